// SPDX-License-Identifier: MIT
#include "vector/core/objects/object_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "tests/support/class_round_trip.h"
#include "tests/vector/core/objects/object_test_classes.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

namespace ko {
namespace {

using test::TTestKind;
using test::TTestPoint;
using test::TTestShape;
using test::TTestSide;
using K = TkoValueKind;

// Wraps a new shape in TkoOwned; with no owner given, the shape stands alone and is freed when the
// handle goes.
TkoOwned<TTestShape> MakeShape(TkoComponent* Owner = nullptr) { return TkoOwned<TTestShape>(new TTestShape(Owner)); }

// Linear search of the record's properties; the first property with that name wins, and null comes
// back when none has it.
const TkoStreamValue* Find(const TkoStreamComponent& R, const std::string& Name) {
  for (const TkoStreamProperty& P : R.Properties)
    if (P.Name == Name) return &P.Value;
  return nullptr;
}

// Property names in record order, so a comparison checks both which properties were written and
// the order they were written in.
std::vector<std::string> Names(const TkoStreamComponent& R) {
  std::vector<std::string> N;
  for (const TkoStreamProperty& P : R.Properties) N.push_back(P.Name);
  return N;
}

// A fresh shape writes nothing, so every name listed below is there only because its value differs
// from the declared default. Tag comes first, then the class's properties in declaration order,
// with Fill's properties flattened under a dotted prefix.
TEST(TkoObjectWriter, WritesOnlyWhatDiffersFromTheDeclaredDefault) {
  auto Shape = MakeShape();
  // A fresh object writes nothing at all.
  EXPECT_EQ(Names(WriteComponentRecord(*Shape)), std::vector<std::string>{});
  // Zero floats whose default is not zero, and everything else that changed.
  Shape->Opacity = 0;
  // Width's declared default is 0.f, so 0 matches it, while Opacity's default is 1.f, so its 0
  // differs and is written.
  Shape->Width = 0;  // its default: not written
  // Scale's default is 1.0, so 0.1 is written.
  Shape->Scale = 0.1;
  Shape->Visible = false;
  // 70000 is past the 16-bit range, and the record is expected to hold it as muValueInt32.
  Shape->Count = 70000;
  Shape->Kind = TTestKind::tkGradient;
  // The default set is {sdLeft, sdTop}; {sdBottom} differs and is written as the list of member
  // names.
  Shape->Sides = {TTestSide::sdBottom};
  // At 256 characters the caption is expected as muValueLString, not a short string kind.
  Shape->Caption = std::string(256, 'c');
  // Non-ASCII wide text is expected as muValueWString.
  Shape->Text = u"Grüße";
  Shape->Fill->Kind = TTestKind::tkGradient;
  // Rect is a data property from TTestBrush::DefineProperties, not a published one, yet it is
  // written in the same dotted form.
  Shape->Fill->Rect = "(0,0,1,1)";
  // The first point's Offset differs from its default of 0, so its record has an Offset. The
  // second point stays untouched but still gets an empty entry (see the Collection[1] check),
  // which keeps the item count.
  static_cast<TTestPoint*>(Shape->Points->Add())->Offset = 0.5f;
  Shape->Points->Add();
  // Set last but written first: Tag leads the record whatever the order of the assignments.
  Shape->SetTag(3);
  const TkoStreamComponent R = WriteComponentRecord(*Shape);
  EXPECT_EQ(Names(R), (std::vector<std::string>{"Tag", "Visible", "Count", "Kind", "Sides", "Opacity", "Scale",
                                                "Caption", "Text", "Fill.Kind", "Fill.Rect", "Points"}));
  EXPECT_EQ(Find(R, "Visible")->Kind, K::muValueFalse);
  EXPECT_EQ(Find(R, "Count")->Kind, K::muValueInt32);
  EXPECT_EQ(Find(R, "Kind")->Bytes, "tkGradient");
  EXPECT_EQ(Find(R, "Sides")->Members, std::vector<std::string>{"sdBottom"});
  // Floats are compared as TkoExtended values, so 0 here is the exact extended zero.
  EXPECT_EQ(Find(R, "Opacity")->Extended, TkoExtended::FromDouble(0.0));
  EXPECT_EQ(Find(R, "Caption")->Kind, K::muValueLString);
  EXPECT_EQ(Find(R, "Text")->Kind, K::muValueWString);
  ASSERT_EQ(Find(R, "Points")->Collection.size(), 2u);
  EXPECT_EQ(Find(R, "Points")->Collection[0].Properties[0].Name, "Offset");
  EXPECT_TRUE(Find(R, "Points")->Collection[1].Properties.empty());
}

// Part properties are compared with the part of a freshly built TTestRow, not with the declared
// defaults. The row constructor sets Count to 5 and Rect, and those values form the baseline.
TEST(TkoObjectWriter, APartIsWrittenWhereItDiffersFromAFreshOwnersPart) {
  TkoOwned<test::TTestRow> Row(new test::TTestRow(nullptr));
  // 1. As the owner made it: nothing, though Count and Rect differ from their defaults.
  EXPECT_TRUE(WriteComponentRecord(*Row).Properties.empty());
  // 2. Back at the declared default, an emptied data property, a changed value: each is written.
  Row->Part->Count = 0;
  // Emptied, Rect differs from the fresh part's "(0,0,1,1)" and is written as an empty value.
  Row->Part->Fill->Rect.clear();
  Row->Part->Caption = "x";
  const TkoStreamComponent Record = WriteComponentRecord(*Row);
  // The order follows the declarations: Count before Caption, and Caption before the Fill
  // sub-object.
  EXPECT_EQ(Names(Record), (std::vector<std::string>{"Part.Count", "Part.Caption", "Part.Fill.Rect"}));
  // 3. Read back into a fresh owner, the part loads while its properties are set and hears
  // Loaded once, after the whole tree.
  TkoOwned<test::TTestRow> Read(new test::TTestRow(nullptr));
  // The record goes to text and back through the text parser before it is read into a second fresh
  // row.
  TkoObjectReader({}).ReadRoot(*Read, ReadTextComponentStream(WriteTextComponentStream(Record)));
  EXPECT_EQ(Read->Part->Count, 0);
  EXPECT_EQ(Read->Part->Caption, "x");
  // The empty Rect from the stream overrides the "(0,0,1,1)" that the constructor put there.
  EXPECT_EQ(Read->Part->Fill->Rect, "");
  // TTestPart::Loaded counts its calls, so 1 shows that it ran once and was not run again per
  // property.
  EXPECT_EQ(Read->Part->LoadedCalls, 1);
  EXPECT_FALSE(Read->Part->IsLoading());
}

// The written value must be 0.1f widened exactly, 0.100000001490116119384765625, not the decimal
// 0.1.
TEST(TkoObjectWriter, WritesTheSingleValueNotTheDecimalOne) {
  auto Shape = MakeShape();
  Shape->Opacity = 0.1f;
  const TkoStreamComponent Record = WriteComponentRecord(*Shape);
  const TkoStreamValue* V = Find(Record, "Opacity");
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->Extended.ToDouble(), 0.100000001490116119384765625);
}

// Form owns every shape built here. The tree is Shape with three children in this order: Child,
// Sibling and Hidden.
TEST(TkoObjectStreams, SaveAndLoadRoundTripEveryKindThroughBothForms) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Shape = new TTestShape(Form.get());
  Shape->SetName("Shape1");
  Shape->Opacity = 0;
  Shape->Scale = 2.5;
  Shape->Count = -7;
  Shape->Kind = TTestKind::tkSolid;
  Shape->Sides = {};
  Shape->Caption = "hello";
  Shape->Text = u"日本";
  // 0x80FF0000 differs from the brush's default of 0xFF000000, so it is written.
  Shape->Fill->Color = 0x80FF0000u;
  Shape->Fill->Rect = "(1,2,3,4)";
  static_cast<TTestPoint*>(Shape->Points->Add())->Offset = 0.25f;
  auto* Child = new TTestShape(Form.get());
  Child->SetName("Child1");
  // Child and Sibling become Shape's first two children; that is why the copies are checked at
  // GetChild(0) and GetChild(1).
  Child->SetParent(Shape);
  Child->Width = 12;
  auto* Sibling = new TTestShape(Form.get());
  Sibling->SetName("Sibling1");
  Sibling->SetParent(Shape);
  // A reference to a sibling, written by name and resolved against the names in the stream.
  Child->SetBuddy(Sibling);
  auto* Hidden = new TTestShape(Form.get());
  Hidden->SetParent(Shape);
  // Unstored, Hidden is left out of both forms, which is why two children come back instead of
  // three.
  Hidden->SetStored(false);

  // Binary first, then text; each pass writes to its own stream and frees its copy.
  for (const bool Text : {false, true}) {
    SCOPED_TRACE(Text ? "text" : "binary");
    std::stringstream Stream;
    if (Text)
      Shape->SaveToStream(Stream);
    else
      Shape->SaveToBinStream(Stream);
    EXPECT_EQ(Shape->GetName(), "Shape1");  // written nameless, the name is kept
    // With a null owner the loaded root belongs to nobody, so it is freed by hand at the end of
    // the pass.
    TkoObject* Loaded = Text ? LoadObjectFromTextStream(nullptr, Stream) : LoadObjectFromBinaryStream(nullptr, Stream);
    ASSERT_NE(Loaded, nullptr);
    auto* Copy = dynamic_cast<TTestShape*>(Loaded);
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->GetName(), "");
    EXPECT_EQ(Copy->Opacity, 0.f);
    EXPECT_EQ(Copy->Scale, 2.5);
    EXPECT_EQ(Copy->Count, -7);
    EXPECT_EQ(Copy->Kind, TTestKind::tkSolid);
    EXPECT_TRUE(Copy->Sides.Empty());
    EXPECT_EQ(Copy->Caption, "hello");
    EXPECT_EQ(Copy->Text, u"日本");
    EXPECT_EQ(Copy->Fill->Color, 0x80FF0000u);
    EXPECT_EQ(Copy->Fill->Rect, "(1,2,3,4)");
    ASSERT_EQ(Copy->Points->Count(), 1);
    EXPECT_EQ(static_cast<TTestPoint*>(Copy->Points->GetItem(0))->Offset, 0.25f);
    // The unstored child is absent; the stored one came along, with a cleared name and
    // its reference resolved against the names as they were read.
    ASSERT_EQ(Copy->GetChildrenCount(), 2);
    auto* CopiedChild = static_cast<TTestShape*>(Copy->GetChild(0));
    EXPECT_EQ(CopiedChild->GetName(), "");
    EXPECT_EQ(CopiedChild->Width, 12.f);
    // The copy's Buddy points at the copy of Sibling, not at the original, even though both copies
    // have cleared names.
    EXPECT_EQ(CopiedChild->GetBuddy(), Copy->GetChild(1));
    // With no owner given, the loaded root becomes the owner of the children read into it.
    EXPECT_EQ(CopiedChild->GetOwner(), Copy);
    TkoPersistent::Free(Copy);
  }
}

// Names are cleared in the copy, but the resource and binding names are carried over.
TEST(TkoObjectStreams, CloneCopiesTheStoredTreeWithEmptyNames) {
  auto Shape = MakeShape();
  Shape->SetName("Original");
  Shape->SetResourceName("style");
  auto* Child = new TTestShape(nullptr);
  Child->SetParent(Shape.get());
  Child->SetName("Inner");
  Child->SetBindingName("value");
  // Clone with a null owner returns an unowned copy, which TkoOwned then frees.
  TkoOwned<TkoObject> Copy(Shape->Clone(nullptr));
  EXPECT_EQ(Copy->GetName(), "");
  EXPECT_EQ(Copy->GetResourceName(), "style");
  ASSERT_EQ(Copy->GetChildrenCount(), 1);
  EXPECT_EQ(Copy->GetChild(0)->GetName(), "");
  EXPECT_EQ(Copy->GetChild(0)->GetBindingName(), "value");
}

// Each bad line is skipped on its own: an unknown property, an unknown enum name, a dotted path
// through a non-object, a boolean given as 7, and a record of an unknown class. Every valid value
// around them still loads.
TEST(TkoObjectReader, SkipsWhatTheClassDoesNotKnowWhenLoading) {
  auto Shape = MakeShape();
  const std::string Text =
      "object TTestShape\r\n"
      "  Count = 5\r\n"
      "  Unknown = 1\r\n"
      "  Kind = tkNoSuchValue\r\n"
      "  Count2.Deep = 3\r\n"
      "  Visible = 7\r\n"
      "  Opacity = 0.5\r\n"
      "  object TNoSuchClass\r\n"
      "  end\r\n"
      "  object TTestShape\r\n"
      "    Caption = 'kept'\r\n"
      "  end\r\n"
      "end\r\n";
  // The text is converted to the binary form first, so this test exercises the binary reader.
  std::istringstream Stream(ObjectTextToBinary(Text));
  Shape->SetName("Named");
  Shape->LoadFromBinStream(Stream);
  EXPECT_EQ(Shape->GetName(), "");  // the name handler clears the root's name too
  EXPECT_EQ(Shape->Count, 5);
  // tkNoSuchValue is skipped, so Kind keeps its default.
  EXPECT_EQ(Shape->Kind, TTestKind::tkNone);
  // 7 is not a boolean value, so Visible stays at its default of true.
  EXPECT_TRUE(Shape->Visible);
  EXPECT_EQ(Shape->Opacity, 0.5f);
  // Only the TTestShape child arrives; the TNoSuchClass record is skipped whole.
  ASSERT_EQ(Shape->GetChildrenCount(), 1);
  EXPECT_EQ(static_cast<TTestShape*>(Shape->GetChild(0))->Caption, "kept");
}

// A reader built with empty options is strict. 99999999999 is beyond the int32 maximum of
// 2147483647, so it throws EReadError.
TEST(TkoObjectReader, CloneAndStrictReadsReportErrors) {
  TkoObjectReader Strict({});
  auto Shape = MakeShape();
  const auto Record = ReadTextComponentStream("object TTestShape\n  Count = 99999999999\nend\n");
  EXPECT_THROW(Strict.ReadRoot(*Shape, Record), EReadError);
  // A reader whose read failed halfway reads the next stream from its start.
  Strict.ReadRoot(*Shape, ReadTextComponentStream("object TTestShape\n  Count = 7\nend\n"));
  EXPECT_EQ(Shape->Count, 7);
  // Values of the tolerated kinds are taken: any integer kind for floats, any string kind.
  TkoObjectReader Reader({});
  // Opacity takes the integer 2, and Caption takes a character code.
  Reader.ReadRoot(*Shape, ReadTextComponentStream("object TTestShape\n  Opacity = 2\n  Caption = #233\nend\n"));
  EXPECT_EQ(Shape->Opacity, 2.f);
  // Code 233 is stored in Caption as its two UTF-8 bytes.
  EXPECT_EQ(Shape->Caption, "\xC3\xA9");
}

// Drives the reader by hand, the way a parser would, and shows that each call takes effect at once
// rather than at the end.
TEST(TkoObjectReader, ReadsEachRecordIntoObjectsAsItArrives) {
  auto Shape = MakeShape();
  TkoObjectReader Reader({});
  // The first record head is applied to this existing object instead of creating a new one.
  Reader.ReadInto(*Shape);
  TkoStreamComponentHead Head;
  Head.ClassName = "TTestShape";
  // A temporary built from Head is passed, so Head stays usable for the nested record below.
  Reader.BeginComponent(TkoStreamComponentHead(Head));
  Reader.Property({"Count", TkoStreamValue::Int(5)});
  EXPECT_EQ(Shape->Count, 5);
  // A head that arrives inside an open record creates a child of the current object.
  Reader.BeginComponent(TkoStreamComponentHead(Head));
  ASSERT_EQ(Shape->GetChildrenCount(), 1);
  Reader.Property({"Caption", TkoStreamValue::String("child")});
  EXPECT_EQ(static_cast<TTestShape*>(Shape->GetChild(0))->Caption, "child");
  Reader.EndComponent();
  Reader.EndComponent();
  // After both records have closed, Root is the object given to ReadInto.
  EXPECT_EQ(Reader.Root(), Shape.get());
}

// Skipped as a read error, or, for a reader that asks, told as objects left out: the
// unknown one and each inside it.
TEST(TkoObjectReader, SkipsTheWholeRecordOfAClassItCannotCreate) {
  // The unknown class wraps a known TTestShape; the inner one must be skipped together with it,
  // while the following sibling is kept.
  constexpr const char* Text =
      "object TTestShape\n"
      "  object TNoSuchClass\n    Count = 1\n    object TTestShape\n      Caption = 'inside'\n    end\n  end\n"
      "  object TTestShape\n    Caption = 'kept'\n  end\n"
      "end\n";
  using TLeftOut = std::vector<std::pair<std::string, bool>>;
  for (const bool Told : {false, true}) {
    SCOPED_TRACE(Told ? "told" : "as errors");
    auto Shape = MakeShape();
    std::vector<std::string> Errors;
    TLeftOut LeftOut;
    // OnError collects each message and returns true, so the read goes on after it.
    TkoReadOptions Options{.ClearNames = true, .OnError = [&](const std::string& Message) {
                             Errors.push_back(Message);
                             return true;
                           }};
    // When OnObjectLeftOut is set, skipped objects are reported through it instead of through
    // OnError.
    if (Told)
      Options.OnObjectLeftOut = [&](const std::string& ClassName, bool Inside) {
        LeftOut.emplace_back(ClassName, Inside);
      };
    TkoObjectReader Reader(std::move(Options));
    Reader.ReadInto(*Shape);
    // The parser feeds each record to Reader as it is parsed.
    ReadTextComponentStream(Text, Reader);
    EXPECT_EQ(Errors, Told ? std::vector<std::string>{} : std::vector<std::string>{"Class TNoSuchClass not found"});
    // The outer unknown class is reported with false and the TTestShape inside it with true.
    EXPECT_EQ(LeftOut, Told ? (TLeftOut{{"TNoSuchClass", false}, {"TTestShape", true}}) : TLeftOut{});
    ASSERT_EQ(Shape->GetChildrenCount(), 1);
    EXPECT_EQ(static_cast<TTestShape*>(Shape->GetChild(0))->Caption, "kept");
  }
}

TEST(TkoObject, LoadFromBinStreamOfAMalformedStreamLeavesTheObjectAsItWas) {
  auto Shape = MakeShape();
  const std::string Binary = ObjectTextToBinary(
      "object TTestShape\n  Count = 5\n  object TTestShape\n  end\n  object TTestShape\n  end\nend\n");
  // Dropping the final byte makes the binary stream end before its last record closes.
  std::istringstream Stream(Binary.substr(0, Binary.size() - 1));
  EXPECT_THROW(Shape->LoadFromBinStream(Stream), EStreamError);
  // The count is compared with a fresh shape's, so a partly read Count of 5 must not remain.
  EXPECT_EQ(Shape->Count, MakeShape()->Count);
  // Two child records came before the cut, yet neither is left attached.
  EXPECT_EQ(Shape->GetChildrenCount(), 0);
}

TEST(TkoObjectReader, StreamsThatCannotBeReadGiveNoObject) {
  const char* Cases[] = {
      "",                                                                   // nothing
      "object TNoSuchClass\nend\n",                                         // unregistered class
      "object TTestShape\n  Count = 1\n",                                   // truncated
      "object TTestShape\n  object TTestShape\n  end\n  Count = 1\nend\n",  // broken after a child
      "object TkoWideStringList\nend\n",                                    // registered, but no object of the tree
  };
  for (const char* Text : Cases) {
    SCOPED_TRACE(Text);
    std::istringstream Stream(Text);
    // LoadObjectFromTextStream answers null for each of these cases instead of throwing.
    EXPECT_EQ(LoadObjectFromTextStream(nullptr, Stream), nullptr);
  }
  // The four bytes TPF1 alone, which the next test expects to fail with BadSignature.
  std::istringstream Binary("TPF1");
  EXPECT_EQ(LoadObjectFromBinaryStream(nullptr, Binary), nullptr);
}

TEST(TkoObjectReader, StreamsThatCannotBeReadTellWhatAndWhere) {
  const std::string Good = ObjectTextToBinary("object TTestShape\n  Count = 5\n  Caption = 'abc'\nend\n");
  // A copy of the good stream in which only the kind byte of Count is changed, to 0x10.
  std::string UnknownKind = Good;
  const size_t Kind = UnknownKind.find('\x02');  // Count's Int8 kind byte
  UnknownKind[Kind] = '\x10';
  struct Case {
    const char* What;
    bool Text;
    std::string Input;
    TkoStreamErrorCode Code;
    int Line;        // text
    int64_t Offset;  // binary, from where the stream was read
  };
  const Case Cases[] = {
      {"a stray character", true, "object TTestShape\n  Count = 1\n  Caption = @\nend\n", TkoStreamErrorCode::BadSyntax,
       3, -1},
      {"a number out of range in a child", true,
       "object TTestShape\n  object TTestShape\n    Count = 99999999999999999999\n  end\nend\n",
       TkoStreamErrorCode::BadValue, 3, -1},
      {"no end", true, "object TTestShape\n  Count = 1\n", TkoStreamErrorCode::BadSyntax, 3, -1},
      {"text after the end", true, "object TTestShape\nend\nend\n", TkoStreamErrorCode::BadValue, 3, -1},
      {"no signature", false, "TPF1", TkoStreamErrorCode::BadSignature, 0, 0},
      {"cut short", false, Good.substr(0, Good.size() - 1), TkoStreamErrorCode::Truncated, 0,
       static_cast<int64_t>(Good.size() - 1)},
      {"an unknown kind", false, UnknownKind, TkoStreamErrorCode::UnknownKind, 0, static_cast<int64_t>(Kind)},
  };
  // The form shows whether a failed read left any component behind.
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Read after a prefix: positions count from where the read began, which is where a
    // failed read leaves the stream.
    std::istringstream Stream("prefix" + C.Input);
    Stream.seekg(6);
    std::optional<EStreamError> Error;
    try {
      // Only the thrown error matters here; any return value is dropped.
      C.Text ? ReadObjectFromTextStream(Form.get(), Stream) : ReadObjectFromBinaryStream(Form.get(), Stream);
    } catch (const EStreamError& E) {
      Error = E;
    }
    ASSERT_TRUE(Error.has_value());
    EXPECT_EQ(Error->Code(), C.Code) << Error->what();
    EXPECT_EQ(Error->Line(), C.Line) << Error->what();
    if (!C.Text) {
      EXPECT_EQ(Error->Offset(), C.Offset) << Error->what();
    }
    EXPECT_EQ(Form->GetComponentCount(), 0) << "nothing is left behind";
    // A failed read puts the stream back at the position it started from.
    EXPECT_EQ(Stream.tellg(), std::streampos(6));
    // The old entry points still answer nothing.
    EXPECT_EQ(C.Text ? LoadObjectFromTextStream(Form.get(), Stream) : LoadObjectFromBinaryStream(Form.get(), Stream),
              nullptr);
  }
}

TEST(TkoObjectReader, ARootThatIsNoRegisteredObjectClassIsAReadError) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  // The first class is unregistered. TkoWideStringList is registered but is no object class, so it
  // cannot be a root.
  for (const char* Text : {"object TNoSuchClass\nend\n", "object TkoWideStringList\nend\n"}) {
    SCOPED_TRACE(Text);
    std::istringstream Stream(Text);
    EXPECT_THROW(ReadObjectFromTextStream(Form.get(), Stream), EReadError);
    // The same two roots in binary form throw the same error.
    std::istringstream Binary(ObjectTextToBinary(Text));
    EXPECT_THROW(ReadObjectFromBinaryStream(Form.get(), Binary), EReadError);
    EXPECT_EQ(Form->GetComponentCount(), 0);
  }
  // What a read can skip it skips, as the old entry points do.
  std::istringstream Stream("object TTestShape\n  Unknown = 1\n  Count = 3\nend\n");
  // The strict entry point throws only for the root class; an unknown property is still skipped,
  // and Count is read.
  TkoOwned<TkoObject> Read(ReadObjectFromTextStream(Form.get(), Stream));
  EXPECT_EQ(static_cast<TTestShape*>(Read.get())->Count, 3);
}

// A form that offers handlers by name to what is streamed into it.
class TTestForm : public TkoComponent {
 public:
  // Handlers are registered by name. "Wrong" takes an int, so it does not fit a notify event, and
  // a stream that names it leaves the event unbound.
  explicit TTestForm(TkoComponent* Owner) : TkoComponent(Owner) {
    Handlers.Add("ShapeClick", TkoNotifyEvent::Bind<&TTestForm::ShapeClick>(this));
    Handlers.Add("Wrong", TkoEvent<int>([](int) {}));
  }
  // The reader finds event handlers in this table when the form is the owner.
  const TkoHandlerTable* GetHandlerTable() const override { return &Handlers; }
  // Counts calls, so the test can see that the bound handler really ran.
  void ShapeClick(TkoPersistent*) { ++Clicks; }
  TkoHandlerTable Handlers;
  int Clicks = 0;
};

TEST(TkoObjectReader, EventsResolveThroughTheFormsHandlers) {
  auto Form = TkoOwned<TTestForm>(new TTestForm(nullptr));
  std::istringstream Stream(
      "object TTestShape\n  OnClick = ShapeClick\n  object TTestShape\n    OnClick = NoSuchHandler\n  end\n"
      "  object TTestShape\n    OnClick = Wrong\n  end\nend\n");
  // The form is passed as owner, so OnClick = ShapeClick resolves through the form's table.
  TkoObject* Loaded = LoadObjectFromTextStream(Form.get(), Stream);
  ASSERT_NE(Loaded, nullptr);
  auto* Shape = static_cast<TTestShape*>(Loaded);
  Shape->OnClick(Shape);
  EXPECT_EQ(Form->Clicks, 1);
  // The bound event keeps the handler's name, and that name is what the writer puts back in the
  // stream.
  EXPECT_EQ(Shape->OnClick.Name(), "ShapeClick");
  // An unknown handler name leaves the event unbound, and so does a handler of the wrong type in
  // the next child.
  EXPECT_FALSE(static_cast<TTestShape*>(Shape->GetChild(0))->OnClick);
  EXPECT_FALSE(static_cast<TTestShape*>(Shape->GetChild(1))->OnClick);
  // Written back by name.
  const TkoStreamComponent Record = WriteComponentRecord(*Shape);
  EXPECT_EQ(Find(Record, "OnClick")->Bytes, "ShapeClick");
}

// B is named after A refers to it, so references are resolved once the whole tree has been read.
// Outside is not in the stream and is found among the owner's components. Nobody matches no name
// and resolves to null.
TEST(TkoObjectReader, ReferencesResolveInTheTreeThenInTheOwner) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Outside = new TTestShape(Form.get());
  Outside->SetName("Outside");
  std::istringstream Stream(
      "object TTestShape\n"
      "  object A: TTestShape\n    Buddy = B\n  end\n"
      "  object B: TTestShape\n    Buddy = Outside\n  end\n"
      "  object C: TTestShape\n    Buddy = Nobody\n  end\n"
      "end\n");
  TkoObject* Loaded = LoadObjectFromTextStream(Form.get(), Stream);
  ASSERT_NE(Loaded, nullptr);
  auto* A = static_cast<TTestShape*>(Loaded->GetChild(0));
  auto* B = static_cast<TTestShape*>(Loaded->GetChild(1));
  auto* C = static_cast<TTestShape*>(Loaded->GetChild(2));
  EXPECT_EQ(A->GetBuddy(), B);  // by the name B had in the stream, though cleared since
  EXPECT_EQ(B->GetBuddy(), Outside);
  EXPECT_EQ(C->GetBuddy(), nullptr);
}

TEST(TkoObjectReader, ParentOnlyMovesObjectsWithinTheTreeRead) {
  // Each stream points a Parent at the object itself, at its own child, from the root,
  // or at an object outside the stream. A strict read throws; a tolerant one skips the
  // value and the tree stays as the records nest it.
  struct Case {
    const char* What;
    const char* Text;
    int ChildrenOfA;
  };
  const Case Cases[] = {
      {"itself", "object TTestShape\n  object A: TTestShape\n    Parent = A\n  end\nend\n", 0},
      {"its own child",
       "object TTestShape\n  object A: TTestShape\n    Parent = B\n    object B: TTestShape\n    end\n  end\nend\n", 1},
      {"the root under its child", "object TTestShape\n  Parent = A\n  object A: TTestShape\n  end\nend\n", 0},
      {"an object outside", "object TTestShape\n  object A: TTestShape\n    Parent = Outside\n  end\nend\n", 0},
  };
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Outside = new TTestShape(Form.get());
  Outside->SetName("Outside");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TkoObjectReader Strict({});
    // Owned by the form and freed right after the expected throw, so each case starts with a fresh
    // root.
    auto* Root = new TTestShape(Form.get());
    EXPECT_THROW(Strict.ReadRoot(*Root, ReadTextComponentStream(C.Text)), EReadError);
    TkoPersistent::Free(Root);

    std::istringstream Stream(C.Text);
    // The tolerant entry point skips the bad Parent and returns the tree.
    TkoObject* Loaded = LoadObjectFromTextStream(Form.get(), Stream);
    ASSERT_NE(Loaded, nullptr);
    EXPECT_EQ(Loaded->GetParent(), nullptr);
    ASSERT_EQ(Loaded->GetChildrenCount(), 1);
    TkoObject* A = Loaded->GetChild(0);
    EXPECT_EQ(A->GetParent(), Loaded);
    // In the "its own child" case B stays under A as its record nests it, so A has 1 child.
    EXPECT_EQ(A->GetChildrenCount(), C.ChildrenOfA);
    // A Parent pointing outside the stream never reparents anything into Outside.
    EXPECT_EQ(Outside->GetChildrenCount(), 0);
    TkoPersistent::Free(Loaded);
  }
  // The object read into keeps its place, also when the stream clears its Parent.
  auto Holder = MakeShape();
  auto* Target = new TTestShape(nullptr);
  Target->SetParent(Holder.get());
  // A tolerant reader that keeps names; returning true from OnError lets the read go on.
  TkoObjectReader Tolerant({.ClearNames = false, .OnError = [](const std::string&) { return true; }});
  Tolerant.ReadRoot(*Target, ReadTextComponentStream("object TTestShape\n  Parent = nil\n  Count = 2\nend\n"));
  EXPECT_EQ(Target->GetParent(), Holder.get());
  EXPECT_EQ(Target->Count, 2);
}

// Every registered class: created, written in both forms, read back into a fresh
// object, every published property compared.
TEST(TkoClassRegistry, EveryRegisteredClassRoundTripsItsPublishedProperties) {
  // Each registered class is checked by the shared support helper; the trace names the class if it
  // fails.
  for (const TkoClassInfo* Class : RegisteredClasses()) {
    SCOPED_TRACE(std::string(Class->Name));
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/vector/controls/styles_test_support.h"
#include "tests/support/recording_canvas.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/stream_text.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::styles_test {
namespace {

// A host with one root control of class T.
template <class T>
struct THosted {
  TkoOwned<TStyledScene> Scene{new TStyledScene(nullptr)};
  T* Control = nullptr;
  THosted() {
    Control = new T(nullptr);
    Control->SetSizeNoUpdate(100, 30);
    Scene->AddObject(Control);
  }
  ~THosted() {
    if (Control) TkoPersistent::Free(Control);
  }
};

float RadiusOf(TkoVisualObject* Style) {
  auto* R = dynamic_cast<TkoRectangle*>(Style);
  return R ? R->GetXRadius() : -1;
}

using StyleLookup = StylesTest;

TEST_F(StyleLookup, AButtonWithoutResourceGetsTheDefaultButtonStyleWithItsName) {
  THosted<TTestButton> H;
  EXPECT_TRUE(H.Control->GetStyleNeeded());
  EXPECT_EQ(H.Control->AppliedStyle(), nullptr);
  H.Control->ApplyResource();
  TkoVisualObject* Style = H.Control->AppliedStyle();
  ASSERT_NE(Style, nullptr);
  EXPECT_FALSE(H.Control->GetStyleNeeded());
  EXPECT_EQ(Style->GetResourceName(), "buttonstyle");
  EXPECT_EQ(&Style->GetClassInfo(), &TkoLayout::ClassInfo);
  EXPECT_EQ(H.Control->GetChild(0), Style);
  EXPECT_EQ(Style->GetAlign(), TkoAlign::maContents);
  EXPECT_FALSE(Style->GetStored());
  EXPECT_TRUE(Style->GetLocked());
  EXPECT_FALSE(Style->GetDesignHide());
  EXPECT_EQ(Style->GetOwner(), H.Control);
  EXPECT_EQ(H.Control->StylesApplied, 1);
  // Parts are found through the control, the style first.
  ASSERT_NE(H.Control->FindResource("text"), nullptr);
  EXPECT_TRUE(H.Control->FindResource("background")->AsVisualObject()->GetLocked());
}

TEST_F(StyleLookup, AStyleNamedByResourceKeepsItsNameOnlyOnTheFirstLookupOfTheProcess) {
  // The first lookup never loads the default style in its first step: the copy comes
  // from the last step, which keeps the name.
  THosted<TTestButton> First;
  First.Control->SetResource("hudbuttonstyle");
  ASSERT_NE(First.Control->AppliedStyle(), nullptr);
  EXPECT_EQ(First.Control->AppliedStyle()->GetResourceName(), "hudbuttonstyle");
  THosted<TTestButton> Second;
  Second.Control->SetResource("hudbuttonstyle");
  ASSERT_NE(Second.Control->AppliedStyle(), nullptr);
  EXPECT_EQ(Second.Control->AppliedStyle()->GetResourceName(), "");
}

TEST_F(StyleLookup, AClassWithoutAStyleOfItsOwnGetsItsParentClassStyle) {
  THosted<TTestPlainButton> H;
  H.Control->ApplyResource();
  ASSERT_NE(H.Control->AppliedStyle(), nullptr);
  EXPECT_EQ(H.Control->AppliedStyle()->GetResourceName(), "buttonstyle");
}

TEST_F(StyleLookup, TheStyleBookWinsOverTheDefaultStyle) {
  TkoOwned<TkoResources> Book(NewStyleBook({{"buttonstyle", 7}, {"panelstyle", 9}}));
  THosted<TTestButton> H;
  H.Scene->Book = Book.get();
  H.Control->ApplyResource();
  EXPECT_EQ(RadiusOf(H.Control->AppliedStyle()), 7);
  EXPECT_EQ(H.Control->AppliedStyle()->GetResourceName(), "buttonstyle");
  // Named by Resource, the book's copy comes from the first step, without its name.
  H.Control->SetResource("PanelStyle");
  EXPECT_EQ(RadiusOf(H.Control->AppliedStyle()), 9);
  EXPECT_EQ(H.Control->AppliedStyle()->GetResourceName(), "");
}

TEST_F(StyleLookup, AStoredObjectAnywhereServesAsAStyleByName) {
  TkoOwned<TkoRectangle> Stored(new TkoRectangle(nullptr));
  Stored->SetResourceName("mystyle");
  Stored->SetXRadius(5);
  THosted<TTestButton> H;
  H.Control->SetResource("mystyle");
  EXPECT_EQ(RadiusOf(H.Control->AppliedStyle()), 5);
  // The applied copy is not stored, so it is never found in its turn.
  EXPECT_EQ(FindResourceObject("mystyle"), Stored.get());
}

TEST_F(StyleLookup, ANonVisualFindGivesNoStyle) {
  TkoOwned<TkoResources> Book(new TkoResources(nullptr));
  auto* Root = new TkoBackground(nullptr);
  auto* Brush = new TkoBrushObject(nullptr);
  Brush->SetResourceName("buttonstyle");
  Root->AddObject(Brush);
  Book->SetResourceRoot(Root);
  THosted<TTestButton> H;
  H.Scene->Book = Book.get();
  H.Control->ApplyResource();
  EXPECT_EQ(H.Control->AppliedStyle(), nullptr);
  EXPECT_EQ(H.Control->GetChildrenCount(), 0);
  EXPECT_FALSE(H.Control->GetStyleNeeded());
}

// Styles that hold controls with styles, as a book may say: Holds[I] lists, for style
// "sI", the styles its controls name (one control each).
struct TNestedStyles {
  const char* Name;
  std::vector<std::vector<int>> Holds;
  int MinApplied, MaxApplied;  // style copies the control ends up holding, its own included
  int MaxObjects;
};

class NestedStyles : public StylesTest, public testing::WithParamInterface<TNestedStyles> {};

int CountApplied(TkoObject& Object) {
  int Count = 0;
  if (auto* Control = dynamic_cast<TkoControl*>(&Object); Control && Control->AppliedStyle()) ++Count;
  for (int I = 0; I < Object.GetChildrenCount(); ++I) Count += CountApplied(*Object.GetChild(I));
  return Count;
}

// Each copy of a style that holds a control naming that same style (directly or through
// others) would bring one more copy, and several such controls multiply the copies at
// each level: a style is never applied inside its own application, and a copy with the
// styles applied inside it stays within a bounded size.
TEST_P(NestedStyles, AreAppliedOnceEachAndWithinABoundedSize) {
  std::vector<TkoOwned<TkoLayout>> Styles;
  for (size_t I = 0; I < GetParam().Holds.size(); ++I) {
    Styles.emplace_back(new TkoLayout(nullptr));
    Styles.back()->SetResourceName("s" + std::to_string(I));
  }
  for (size_t I = 0; I < Styles.size(); ++I)
    for (int Held : GetParam().Holds[I]) {
      auto* Inner = new TTestButton(nullptr);
      Inner->SetResource("s" + std::to_string(Held));
      Inner->SetParent(Styles[I].get());
    }
  THosted<TTestButton> H;
  H.Control->SetResource("s0");
  TkoRecordingCanvas Canvas(100, 30);
  for (int I = 0; I < 3; ++I) H.Control->PaintTo(Canvas, {0, 0, 100, 30});
  for (int I = 0; I < 10; ++I) H.Control->ApplyResource();
  H.Control->PaintTo(Canvas, {0, 0, 100, 30});

  EXPECT_GE(CountApplied(*H.Control), GetParam().MinApplied);
  EXPECT_LE(CountApplied(*H.Control), GetParam().MaxApplied);
  std::vector<TkoObject*> Objects;
  H.Control->AddObjectsToList(Objects);
  EXPECT_LE(static_cast<int>(Objects.size()), GetParam().MaxObjects);
}

// Six levels of five controls each: 5^6 copies of the last one unbounded.
std::vector<std::vector<int>> Fanning(int Levels, int Breadth) {
  std::vector<std::vector<int>> Holds(Levels + 1);
  for (int L = 0; L < Levels; ++L) Holds[L].assign(Breadth, L + 1);
  return Holds;
}

INSTANTIATE_TEST_SUITE_P(StyleLookup, NestedStyles,
                         testing::Values(TNestedStyles{"HoldingItself", {{0}}, 1, 1, 3},
                                         TNestedStyles{"HoldingItselfTwice", {{0, 0}}, 1, 1, 4},
                                         // s0 holds s1, which holds s0 and s1: only the outer s1 copy is made.
                                         TNestedStyles{"InALoopOfTwo", {{1, 1}, {0, 1}}, 3, 3, 10},
                                         // Different styles all the way down still stop at a bounded size.
                                         TNestedStyles{"FanningOut", Fanning(6, 5), 1000, 10000, 10001}),
                         [](const testing::TestParamInfo<TNestedStyles>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST_F(StyleLookup, WithoutAnyStyleTheControlStaysBareAndDoesNotRetry) {
  LibraryContext().Hooks.FindResourceData = nullptr;
  THosted<TTestButton> H;
  H.Control->BeforePaint();
  EXPECT_EQ(H.Control->AppliedStyle(), nullptr);
  EXPECT_FALSE(H.Control->GetStyleNeeded());
  EXPECT_EQ(DefaultStyle(), nullptr);
}

TEST_F(StyleLookup, ChangingResourceReplacesTheStyleAtOnce) {
  THosted<TTestButton> H;
  H.Control->BeforePaint();  // styles are applied lazily, before the first paint
  TkoWeakPtr<TkoVisualObject> Old(H.Control->AppliedStyle());
  ASSERT_TRUE(Old);
  H.Control->SetResource("panelstyle");
  EXPECT_FALSE(Old);
  EXPECT_EQ(H.Control->StylesFreed, 1);
  EXPECT_EQ(H.Control->StylesApplied, 2);
  EXPECT_EQ(&H.Control->AppliedStyle()->GetClassInfo(), &TkoRectangle::ClassInfo);
  EXPECT_EQ(H.Control->GetChildrenCount(), 1);
}

TEST_F(StyleLookup, TheAppliedStyleIsChildZeroAndAbsentFromSavedStreams) {
  THosted<TTestButton> H;
  auto* Own = new TkoRectangle(nullptr);
  H.Control->AddObject(Own);
  H.Control->ApplyResource();
  EXPECT_EQ(H.Control->GetChild(0), H.Control->AppliedStyle());
  EXPECT_EQ(H.Control->GetChild(1), Own);
  const TkoStreamComponent Record = WriteComponentRecord(*H.Control);
  ASSERT_EQ(Record.Children.size(), 1u);
  EXPECT_EQ(Record.Children[0].ClassName, "TkoRectangle");
  std::ostringstream Text;
  H.Control->SaveToStream(Text);
  EXPECT_EQ(Text.str().find("buttonstyle"), std::string::npos);
}

TEST_F(StyleLookup, AStyleCopyFreedWithTheChildrenIsNoLongerApplied) {
  THosted<TTestButton> H;
  H.Control->ApplyResource();
  ASSERT_NE(H.Control->AppliedStyle(), nullptr);
  H.Control->DeleteChildren();
  EXPECT_EQ(H.Control->AppliedStyle(), nullptr);
  EXPECT_EQ(H.Control->StylesFreed, 1);
  EXPECT_EQ(H.Control->FindResource("text"), nullptr);
  H.Control->UpdateStyle();
  EXPECT_NE(H.Control->AppliedStyle(), nullptr);
}

TEST_F(StyleLookup, WhileLoadingResourceIsOnlyStored) {
  std::istringstream In("object TkoButton\r\n  Resource = 'panelstyle'\r\nend\r\n");
  TkoOwned<TkoObject> Read(LoadObjectFromTextStream(nullptr, In));
  auto* Button = dynamic_cast<TkoControl*>(Read.get());
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->GetResource(), "panelstyle");
  EXPECT_EQ(Button->AppliedStyle(), nullptr);
  EXPECT_TRUE(Button->GetStyleNeeded());
}

TEST_F(StyleLookup, ABookThatChangesRestylesItsHosts) {
  TkoOwned<TkoResources> Book(NewStyleBook({{"buttonstyle", 3}}));
  THosted<TTestButton> H;
  H.Scene->Book = Book.get();
  Book->AddScene(H.Scene.get());
  H.Control->ApplyResource();
  EXPECT_EQ(RadiusOf(H.Control->AppliedStyle()), 3);
  // The lines are the tree as text; new lines rebuild the tree and restyle the host.
  Book->UpdateResourceText();
  std::u16string Text = Book->GetResource()->GetTextStr();
  const size_t At = Text.find(u"xRadius = 3");
  ASSERT_NE(At, std::u16string::npos);
  Text.replace(At, 11, u"xRadius = 6");
  Book->GetResource()->SetTextStr(Text);
  EXPECT_EQ(RadiusOf(H.Control->AppliedStyle()), 6);
  // Lines that are no stream empty the book: the default style serves.
  Book->GetResource()->SetTextStr(u"not a stream");
  EXPECT_EQ(Book->GetResourceRoot(), nullptr);
  EXPECT_EQ(&H.Control->AppliedStyle()->GetClassInfo(), &TkoLayout::ClassInfo);
  Book->RemoveScene(H.Scene.get());
  EXPECT_TRUE(Book->GetSceneList().empty());
}

TEST_F(StyleLookup, UpdateResourceTextKeepsTheTree) {
  TkoOwned<TkoResources> Book(NewStyleBook({{"buttonstyle", 3}}));
  TkoObject* Root = Book->GetResourceRoot();
  Book->UpdateResourceText();
  EXPECT_EQ(Book->GetResourceRoot(), Root);
  EXPECT_NE(Book->GetResource()->GetTextStr().find(u"object TkoBackground"), std::u16string::npos);
}

TEST_F(StyleLookup, ResourcesBinRoundTripsTheTreeAndShowsItInTheDesigner) {
  TkoOwned<TkoResources> Book(NewStyleBook({{"buttonstyle", 3}, {"panelstyle", 4}}));
  Book->GetResourceRoot()->GetChild(0)->AsVisualObject()->SetDesignHide(true);
  const TkoStreamComponent Record = WriteComponentRecord(*Book);
  TkoOwned<TkoResources> Read(new TkoResources(nullptr));
  TkoObjectReader({}).ReadRoot(*Read, ReadTextComponentStream(WriteTextComponentStream(Record)));
  TkoObject* Root = Read->GetResourceRoot();
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->GetChildrenCount(), 2);
  EXPECT_EQ(RadiusOf(Root->FindResource("panelstyle")->AsVisualObject()), 4);
  EXPECT_FALSE(Root->GetChild(0)->AsVisualObject()->GetDesignHide());
  // An empty book writes no data.
  TkoOwned<TkoResources> Empty(new TkoResources(nullptr));
  EXPECT_TRUE(WriteComponentRecord(*Empty).Properties.empty());
}

// A book keeps what the read of its tree left out (how many objects, counting those inside
// them, and the first few classes not known, however many there were) for the style
// designer to say; it streams nothing of it, and the next read or tree replaces it.
TEST_F(StyleLookup, ABookKeepsWhatItsReadLeftOutWithoutStreamingIt) {
  std::string Text = "object TkoBackground\n";
  for (int I = 1; I <= 3000; ++I) Text += "  object TNoSuchClass" + std::to_string(I % 7) + "\n  end\n";
  Text += "  object TNoSuchClass0\n    object TkoRectangle\n    end\n  end\n";
  Text += "  object TkoRectangle\n    ResourceName = 'keptstyle'\n  end\nend\n";
  TkoOwned<TkoResources> Book(new TkoResources(nullptr));
  Book->ReadResourcesBin(ObjectTextToBinary(Text));
  ASSERT_NE(Book->GetResourceRoot()->FindResource("keptstyle"), nullptr);
  EXPECT_EQ(Book->GetLeftOut().Count(), 3002u);
  EXPECT_EQ(Book->GetLeftOut().Text(),
            "3002 objects left out; classes not known: \"TNoSuchClass1\", \"TNoSuchClass2\", \"TNoSuchClass3\", "
            "\"TNoSuchClass4\", \"TNoSuchClass5\" and others");
  // What it writes is the tree alone, as a book read without losses writes it.
  TkoOwned<TkoResources> Copy(new TkoResources(nullptr));
  Copy->ReadResourcesBin(Book->WriteResourcesBin());
  EXPECT_TRUE(Copy->GetLeftOut().Empty());
  EXPECT_EQ(WriteTextComponentStream(WriteComponentRecord(*Book)),
            WriteTextComponentStream(WriteComponentRecord(*Copy)));
  // Each read replaces it: the lines' read, a read without losses, a tree set.
  Book->GetResource()->SetTextStr(u"object TkoBackground\n  object TNoSuchShape\n  end\nend\n");
  EXPECT_EQ(Book->GetLeftOut().Text(), "1 object left out; classes not known: \"TNoSuchShape\"");
  Book->ReadResourcesBin(Copy->WriteResourcesBin());
  EXPECT_TRUE(Book->GetLeftOut().Empty());
  Book->GetResource()->SetTextStr(u"object TkoBackground\n  object TNoSuchShape\n  end\nend\n");
  Book->SetResourceRoot(new TkoBackground(nullptr));
  EXPECT_TRUE(Book->GetLeftOut().Empty());
}

// Damaged "ResourcesBin" data is refused with a stream error and the tree stays.
struct TDamage {
  const char* Name;
  std::string (*Make)(const std::string& Good);
  TkoStreamErrorCode Code;
};

const TDamage Damages[] = {
    {"Empty", [](const std::string&) { return std::string(); }, TkoStreamErrorCode::BadSignature},
    {"NoSignature", [](const std::string& G) { return "XPF0" + G.substr(4); }, TkoStreamErrorCode::BadSignature},
    {"CutShort", [](const std::string& G) { return G.substr(0, G.size() - 3); }, TkoStreamErrorCode::Truncated},
    {"NameLongerThanTheData",
     [](const std::string& G) {
       // The length byte of the root's class name, raised beyond what is left.
       std::string D = G.substr(0, 12);
       D[4] = static_cast<char>(200);
       return D;
     },
     TkoStreamErrorCode::Truncated},
    {"BytesAfterTheTree", [](const std::string& G) { return G + "junk"; }, TkoStreamErrorCode::BadValue},
    {"UnknownRootClass",
     [](const std::string& G) {
       std::string D = G;
       D.replace(D.find("TkoBackground"), 13, "TkoBackgroune");
       return D;
     },
     TkoStreamErrorCode::BadValue},
};

class DamagedResourcesBin : public StylesTest, public testing::WithParamInterface<TDamage> {};

TEST_P(DamagedResourcesBin, IsRefusedAndTheTreeStays) {
  TkoOwned<TkoResources> Book(NewStyleBook({{"buttonstyle", 3}}));
  const std::string Good = Book->WriteResourcesBin();
  ASSERT_EQ(Good.substr(0, 4), "TPF0");
  TkoObject* Root = Book->GetResourceRoot();
  try {
    Book->ReadResourcesBin(GetParam().Make(Good));
    ADD_FAILURE() << "damaged data was read";
  } catch (const EStreamError& E) {
    EXPECT_EQ(E.Code(), GetParam().Code) << E.what();
  }
  EXPECT_EQ(Book->GetResourceRoot(), Root);
  // The good data still reads.
  Book->ReadResourcesBin(Good);
  EXPECT_NE(Book->GetResourceRoot()->FindResource("buttonstyle"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(StyleBook, DamagedResourcesBin, testing::ValuesIn(Damages),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(StyleLookup, AFormWithDamagedStyleDataReportsTheErrorToItsReader) {
  TkoOwned<TkoResources> Book(NewStyleBook({{"buttonstyle", 3}}));
  TkoStreamComponent Record = WriteComponentRecord(*Book);
  ASSERT_EQ(Record.Properties.size(), 1u);
  Record.Properties[0].Value.Bytes += "junk";
  std::string Reported;
  TkoOwned<TkoResources> Read(new TkoResources(nullptr));
  TkoObjectReader({.OnError = [&](const std::string& Message) {
    Reported = Message;
    return true;
  }}).ReadRoot(*Read, Record);
  EXPECT_NE(Reported.find("ResourcesBin"), std::string::npos) << Reported;
  EXPECT_EQ(Read->GetResourceRoot(), nullptr);
}

TEST_F(StyleLookup, ABrushObjectTakesItsNameAsResourceNameOnlyWhenItHasNone) {
  TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
  auto* Brush = new TkoBrushObject(Form.get());
  EXPECT_EQ(Brush->GetBrush()->GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Brush->GetBrush()->GetSolidColor(), 0xFFFFFFFFu);
  Brush->SetName("Accent");
  EXPECT_EQ(Brush->GetResourceName(), "Accent");
  Brush->SetName("Other");
  EXPECT_EQ(Brush->GetResourceName(), "Accent");
  // Resource brushes find it by that name.
  TkoBrush Fill(TkoBrushStyle::muBrushResource, 0);
  Fill.GetResource()->SetResourceName("accent");
  EXPECT_EQ(Fill.GetResource()->GetBrush(), Brush->GetBrush());
}

TEST_F(StyleLookup, BoundControlsFollowTheirSourceAndForgetIt) {
  THosted<TTestButton> H;
  auto* Source = new TTestButton(nullptr);
  auto* Bound = new TTestButton(nullptr);
  H.Control->AddObject(Source);
  H.Control->AddObject(Bound);
  Source->Data = std::u16string(u"value");
  Bound->SetBindingSource(Source);
  EXPECT_EQ(Bound->GetBindingSource(), Source);
  ASSERT_EQ(Source->GetBoundControls().size(), 1u);
  EXPECT_EQ(Bound->Data, TkoVariant(std::u16string(u"value")));  // joining sends the data
  Source->Data = int64_t{4};
  Source->NotifyBindingObjects();
  EXPECT_EQ(Bound->Data, TkoVariant(int64_t{4}));
  // Setting the same source again joins nothing twice.
  Bound->SetBindingSource(Source);
  EXPECT_EQ(Source->GetBoundControls().size(), 1u);
  TkoPersistent::Free(Source);
  EXPECT_EQ(Bound->GetBindingSource(), nullptr);
  // A freed bound control leaves its source's list.
  Bound->SetBindingSource(H.Control);
  ASSERT_EQ(H.Control->GetBoundControls().size(), 1u);
  TkoPersistent::Free(Bound);
  EXPECT_TRUE(H.Control->GetBoundControls().empty());
}

TEST_F(StyleLookup, TabOrderIsPublishedAndRestoredByLoading) {
  THosted<TkoControl> H;
  TkoControl* Children[3];
  for (TkoControl*& C : Children) {
    C = new TkoControl(nullptr);
    H.Control->AddObject(C);
  }
  Children[2]->SetTabOrder(0);
  EXPECT_EQ(Children[2]->GetTabOrder(), 0);
  EXPECT_EQ(Children[0]->GetTabOrder(), 1);
  // Read back into a control in a host, whose Loaded puts the tab list in order.
  THosted<TkoControl> Read;
  TkoObjectReader({}).ReadRoot(*Read.Control, WriteComponentRecord(*H.Control));
  ASSERT_EQ(Read.Control->GetChildrenCount(), 3);
  EXPECT_EQ(dynamic_cast<TkoControl*>(Read.Control->GetChild(2))->GetTabOrder(), 0);
  EXPECT_EQ(dynamic_cast<TkoControl*>(Read.Control->GetChild(0))->GetTabOrder(), 1);
  EXPECT_EQ(TkoControl(nullptr).GetTabOrder(), -1);
}

TEST_F(StyleLookup, ContentIsTransparentToStreaming) {
  THosted<TkoControl> H;
  // The control that makes its placeholder keeps it out of streams.
  auto* Content = new TkoContent(nullptr);
  Content->SetStored(false);
  H.Control->AddObject(Content);
  auto* Inner = new TkoRectangle(nullptr);
  Content->AddObject(Inner);
  const TkoStreamComponent Record = WriteComponentRecord(*H.Control);
  ASSERT_EQ(Record.Children.size(), 1u);
  EXPECT_EQ(Record.Children[0].ClassName, "TkoRectangle");
  EXPECT_EQ(Inner->GetParentComponent(), H.Control);
}

TEST_F(StyleLookup, ALoadedControlThatIsTheHostsActiveControlTakesTheFocus) {
  THosted<TkoControl> H;
  H.Control->SetCanFocused(true);
  H.Scene->Active = H.Control;
  H.Control->Loaded();
  EXPECT_EQ(H.Scene->Focused, H.Control);
}

TEST_F(StyleLookup, TakingTheFocusAppliesThePendingStyleFirst) {
  THosted<TTestButton> H;
  H.Control->SetCanFocused(true);
  H.Control->EnterFocus();
  EXPECT_NE(H.Control->AppliedStyle(), nullptr);
  EXPECT_TRUE(H.Control->GetIsFocused());
  // A focused control's new style shows the focus look at once.
  H.Control->SetResource("hudbuttonstyle");
  EXPECT_EQ(H.Control->StylesApplied, 2);
  TkoObject* Glow = nullptr;
  for (int I = 0; I < H.Control->AppliedStyle()->GetChildrenCount(); ++I)
    if (H.Control->AppliedStyle()->GetChild(I)->GetClassInfo().Name == "TkoGlowEffect")
      Glow = H.Control->AppliedStyle()->GetChild(I);
  ASSERT_NE(Glow, nullptr);
  EXPECT_EQ(std::get<int64_t>(Glow->GetClassInfo().FindProperty("Enabled")->Get(*Glow)), 1);
}

TEST_F(StyleLookup, ASceneHostJoinsItsStyleBookAndForgetsItWhenItGoes) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  auto* Book = NewStyleBook({{"buttonstyle", 3}});
  auto* Control = new TTestButton(nullptr);
  Scene->AddObject(Control);
  Scene->SetStyle(Book);
  ASSERT_EQ(Book->GetSceneList().size(), 1u);
  EXPECT_EQ(RadiusOf(Control->AppliedStyle()), 3);  // the host restyled its controls
  // A new tree restyles the host's controls.
  auto* Root = new TkoBackground(nullptr);
  auto* Style = new TkoRectangle(nullptr);
  Style->SetResourceName("buttonstyle");
  Style->SetXRadius(8);
  Root->AddObject(Style);
  Book->SetResourceRoot(Root);
  EXPECT_EQ(RadiusOf(Control->AppliedStyle()), 8);
  TkoPersistent::Free(Book);
  EXPECT_EQ(Scene->GetStyle(), nullptr);
  EXPECT_EQ(&Control->AppliedStyle()->GetClassInfo(), &TkoLayout::ClassInfo);  // the default style again
  // A host that goes first leaves its book.
  TkoOwned<TkoResources> Other(NewStyleBook({}));
  Scene->SetStyle(Other.get());
  Scene.reset();
  EXPECT_TRUE(Other->GetSceneList().empty());
}

}  // namespace
}  // namespace ko::styles_test

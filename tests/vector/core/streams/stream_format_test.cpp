// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

namespace ko {
namespace {

namespace fs = std::filesystem;
using K = TkoValueKind;

// Reads the whole file in binary mode, so CR LF pairs and zero bytes arrive unchanged.
std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// Test data lives under the folder the build passes in ZENTARO_TEST_DATA, in "streams/valid" and
// "streams/malformed".
fs::path StreamData(const char* Name) { return fs::path(ZENTARO_TEST_DATA) / "streams" / Name; }

// Returns the first property of exactly that name; throwing for an absent one fails the test
// instead of reading a wrong value.
const TkoStreamValue& Prop(const TkoStreamComponent& C, const std::string& Name) {
  for (const TkoStreamProperty& P : C.Properties)
    if (P.Name == Name) return P.Value;
  throw std::runtime_error("no property " + Name);
}

// The value in the kind that the text form gives it: smallest integer kind, floats as
// Extended, ASCII texts as String/LString and other texts as WString.
TkoStreamValue Normalised(const TkoStreamValue& V);

// Keeps names and order and normalises each value.
std::vector<TkoStreamProperty> Normalised(const std::vector<TkoStreamProperty>& Properties) {
  std::vector<TkoStreamProperty> R;
  for (const TkoStreamProperty& P : Properties) R.push_back({P.Name, Normalised(P.Value)});
  return R;
}

TkoStreamValue Normalised(const TkoStreamValue& V) {
  // Int picks the smallest integer kind, so a 32-bit value holding 5 becomes Int8, as it would
  // after a text pass.
  if (V.IsInteger()) return TkoStreamValue::Int(V.Integer);
  // A Single is widened to Extended because text writes floats in one form.
  if (V.Kind == K::muValueSingle) return TkoStreamValue::Float(TkoExtended::FromDouble(V.Single));
  if (V.IsString()) {
    const std::u16string T = V.Text();
    // Text whose units are all below 128 becomes an 8-bit String, which itself picks String or
    // LString by length; anything else stays wide.
    if (std::all_of(T.begin(), T.end(), [](char16_t U) { return U < 128; }))
      return TkoStreamValue::String(std::string(T.begin(), T.end()));
    return TkoStreamValue::WideString(T);
  }
  // Other kinds keep their kind; their list items and collection items are normalised in place.
  TkoStreamValue R = V;
  for (TkoStreamValue& Item : R.Items) Item = Normalised(Item);
  for (TkoStreamCollectionItem& Item : R.Collection) {
    // A Null order marks an item without an index and is kept as Null.
    if (Item.Order.Kind != K::muValueNull) Item.Order = Normalised(Item.Order);
    Item.Properties = Normalised(Item.Properties);
  }
  return R;
}

TkoStreamComponent Normalised(const TkoStreamComponent& C) {
  TkoStreamComponent R = C;
  // The position only counts when the ChildPos flag is set.
  if (R.Flags & muFilerChildPos) R.Position = Normalised(R.Position);
  R.Properties = Normalised(C.Properties);
  // Children are normalised depth first with the same rules.
  for (TkoStreamComponent& Child : R.Children) Child = Normalised(Child);
  return R;
}

TEST(BinaryComponentStream, ReadsEveryValueKind) {
  // all_kinds.bin holds one property per value kind the reader knows.
  const TkoStreamComponent Root = ReadBinaryComponentStream(ReadFile(StreamData("valid/all_kinds.bin")));
  EXPECT_EQ(Root.ClassName, "TkoBackground");
  EXPECT_EQ(Root.Name, "");
  EXPECT_EQ(Prop(Root, "Int8").Integer, -5);
  EXPECT_EQ(Prop(Root, "Int16").Integer, 1000);
  EXPECT_EQ(Prop(Root, "Int32").Integer, 100000);
  EXPECT_EQ(Prop(Root, "Int64").Integer, int64_t{1} << 40);
  // Ext holds 0.1f widened, so it matches double{0.1f} exactly, not 0.1.
  EXPECT_EQ(Prop(Root, "Ext").Extended.ToDouble(), double{0.1f});
  EXPECT_EQ(Prop(Root, "Sgl").Single, 1.5f);
  EXPECT_EQ(Prop(Root, "Str").Bytes, "It's");
  EXPECT_EQ(Prop(Root, "LStr").Kind, K::muValueLString);
  // 300 bytes are more than a String holds, so the kind is LString.
  EXPECT_EQ(Prop(Root, "LStr").Bytes, std::string(300, 'a'));
  EXPECT_EQ(Prop(Root, "Ident").Bytes, "muBrushSolid");
  EXPECT_EQ(Prop(Root, "F").Kind, K::muValueFalse);
  EXPECT_EQ(Prop(Root, "Bin").Bytes.size(), 40u);
  EXPECT_EQ(Prop(Root, "Anchors").Members, (std::vector<std::string>{"akLeft", "akTop"}));
  EXPECT_EQ(Prop(Root, "Nil").Kind, K::muValueNil);
  EXPECT_EQ(Prop(Root, "Wide").Wide, u"Grüße\r\n");
  EXPECT_EQ(Prop(Root, "U8").Text(), u"日本");
  const TkoStreamValue& Points = Prop(Root, "Points");
  ASSERT_EQ(Points.Collection.size(), 2u);
  EXPECT_EQ(Points.Collection[0].Order.Integer, 3);
  EXPECT_EQ(Points.Collection[0].Properties[0].Name, "Caption");
  // The second collection item has no order index.
  EXPECT_EQ(Points.Collection[1].Order.Kind, K::muValueNull);
  const TkoStreamValue& Lines = Prop(Root, "Lines.strings");
  ASSERT_EQ(Lines.Items.size(), 3u);
  EXPECT_EQ(Lines.Items[2].Items[0].Kind, K::muValueTrue);
  ASSERT_EQ(Root.Children.size(), 2u);
  // The first child carries a position and the second is marked inherited.
  EXPECT_EQ(Root.Children[0].Flags, muFilerChildPos);
  EXPECT_EQ(Root.Children[0].Position.Integer, 1);
  EXPECT_EQ(Root.Children[0].Name, "Rect1");
  EXPECT_EQ(Root.Children[1].Flags, muFilerInherited);
}

TEST(ObjectBinaryToText, WritesIndentedRecordsWithCrLf) {
  // Nesting indents by two spaces, each line ends with CR LF, and an unnamed object shows only its
  // class.
  EXPECT_EQ(ObjectBinaryToText(ReadFile(StreamData("valid/nested.bin"))),
            "object Scene1: TkoScene\r\n"
            "  Width = 640\r\n"
            "  object Panel: TkoLayout\r\n"
            "    object TkoCircle\r\n"
            "      Opacity = 0.5\r\n"
            "    end\r\n"
            "  end\r\n"
            "end\r\n");
}

TEST(ObjectBinaryToText, WritesEveryValueKind) {
  const std::string Text = ObjectBinaryToText(ReadFile(StreamData("valid/all_kinds.bin")));
  // Each line must occur somewhere in the text; their order is not checked here. Single quotes are
  // doubled, binary data is written as hex, 32 bytes to a line, and characters outside printable
  // ASCII as # codes.
  const char* Lines[] = {
      "object TkoBackground\r\n",
      "  Int8 = -5\r\n",
      "  Int64 = 1099511627776\r\n",
      "  Ext = 0.100000001490116119385\r\n",
      "  Denormal = 4.0E-4951\r\n",
      "  NegZero = -0.0\r\n",
      "  QuietNaN = %7FFFC000000000000000\r\n",
      "  Sgl = 1.5\r\n",
      "  Str = 'It''s'\r\n",
      "  Ident = muBrushSolid\r\n",
      "  F = False\r\n  T = True\r\n",
      ("  Bin = {\r\n    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n    2021222324252627\r\n  "
       "}\r\n"),
      "  Anchors = [akLeft, akTop]\r\n",
      "  Empty = []\r\n",
      "  Nil = nil\r\n",
      "  Points = <\r\n    item [3]\r\n      Caption = 'x'\r\n    end\r\n    item\r\n    end>\r\n",
      "  Wide = 'Gr'#252#223'e'#13#10\r\n",
      "  U8 = #26085#26412\r\n",
      "  Lines.strings = (\r\n    1\r\n    'two'\r\n    (\r\n      True\r\n    )\r\n  )\r\n",
      "  object Rect1: TkoRectangle [1]\r\n  end\r\n",
      "  inherited TkoText\r\n    Text = 'hi'\r\n  end\r\nend\r\n",
  };
  for (const char* Line : Lines) {
    SCOPED_TRACE(Line);
    EXPECT_NE(Text.find(Line), std::string::npos) << Text;
  }
}

TEST(ComponentStreamConversion, RoundTripsEveryValidStreamWithoutLoss) {
  // Every file under valid/ takes part, so a new sample file is tested without a new case.
  for (const auto& Entry : fs::directory_iterator(StreamData("valid"))) {
    SCOPED_TRACE(Entry.path().filename().string());
    const std::string Data = ReadFile(Entry.path());
    std::string Text;
    if (Entry.path().extension() == ".bin") {
      const TkoStreamComponent Original = ReadBinaryComponentStream(Data);
      Text = ObjectBinaryToText(Data);
      const std::string Binary = ObjectTextToBinary(Text);
      // A .bin file must survive text and back, equal to the original once kinds are normalised to
      // what text can express.
      EXPECT_EQ(ReadBinaryComponentStream(Binary), Normalised(Original));
    } else {
      // A text file is first put in the converter's own form by one binary pass.
      Text = ObjectBinaryToText(ObjectTextToBinary(Data));
    }
    // Text the converter wrote reads and writes back to itself.
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(Text)), Text);
  }
}

TEST(TextComponentStream, ReadsHandWrittenText) {
  // Kinds come from the text: non-ASCII text is wide, a small number is Int8 and 0x7FFFFFFF still
  // fits Int32.
  const TkoStreamComponent Root = ReadTextComponentStream(ReadFile(StreamData("valid/handwritten.txt")));
  EXPECT_EQ(Root.Name, "Form");
  EXPECT_EQ(Prop(Root, "Caption").Kind, K::muValueWString);
  EXPECT_EQ(Prop(Root, "Caption").Wide, u"Grüße");
  EXPECT_EQ(Prop(Root, "Hint").Bytes, "It's\r\ntwo lines");
  EXPECT_EQ(Prop(Root, "Opacity").Extended.ToDouble(), 0.5);
  EXPECT_EQ(Prop(Root, "Tag").Kind, K::muValueInt8);
  EXPECT_EQ(Prop(Root, "Big").Kind, K::muValueInt32);
  EXPECT_EQ(Prop(Root, "Big").Integer, 0x7FFFFFFF);
  EXPECT_EQ(Prop(Root, "Fill.Color").Kind, K::muValueIdent);
  EXPECT_EQ(Prop(Root, "Items").Collection.at(0).Order.Integer, 2);
  EXPECT_EQ(Prop(Root, "Data").Bytes, std::string("\x00\xFF\x10", 3));
  ASSERT_EQ(Root.Children.size(), 2u);
  // An inline child with a position of 0.
  EXPECT_EQ(Root.Children[0].Flags, muFilerInline | muFilerChildPos);
  EXPECT_EQ(Root.Children[0].Position.Integer, 0);
  EXPECT_EQ(Root.Children[1].ClassName, "TkoText");
}

TEST(ComponentStreamValue, StringKindFollowsTheLength) {
  // 255 bytes still fit a String; 256 need an LString.
  EXPECT_EQ(TkoStreamValue::String(std::string(255, 'x')).Kind, K::muValueString);
  EXPECT_EQ(TkoStreamValue::String(std::string(256, 'x')).Kind, K::muValueLString);
  const TkoStreamComponent C =
      ReadTextComponentStream("object A: T\n  S = '" + std::string(256, 'x') + "'\n  W = #1000\nend\n");
  // The text reader picks the same kinds: 256 bytes give LString and a character code above 255 a
  // wide string.
  EXPECT_EQ(Prop(C, "S").Kind, K::muValueLString);
  EXPECT_EQ(Prop(C, "W").Kind, K::muValueWString);
  // Each is the smallest kind that holds it: -129 is below the 8-bit range, 40000 above the 16-bit
  // one and 2^31 above the 32-bit maximum.
  const TkoStreamValue Ints[] = {TkoStreamValue::Int(127), TkoStreamValue::Int(-129), TkoStreamValue::Int(40000),
                                 TkoStreamValue::Int(int64_t{1} << 31)};
  EXPECT_EQ(Ints[0].Kind, K::muValueInt8);
  EXPECT_EQ(Ints[1].Kind, K::muValueInt16);
  EXPECT_EQ(Ints[2].Kind, K::muValueInt32);
  EXPECT_EQ(Ints[3].Kind, K::muValueInt64);
}

TEST(ComponentStreamConversion, RefusesNamesThatTextCannotHold) {
  TkoStreamComponent C;
  C.ClassName = "TkoScene";
  // A name with a space cannot be written as a text identifier.
  C.Properties.push_back({"Bad Name", TkoStreamValue::Int(1)});
  EXPECT_THROW(WriteTextComponentStream(C), EStreamError);
  C.Properties = {{"X", TkoStreamValue::Ident("True")}};  // would read back as a boolean
  EXPECT_THROW(WriteTextComponentStream(C), EStreamError);
}

TEST(ComponentStreamConversion, MalformedStreamsGiveClearErrors) {
  struct Case {
    const char* File;
    TkoStreamErrorCode Code;
    int64_t Offset;  // binary: byte offset of the error, -1 for text
    int Line;        // text: line of the error
  };
  using C = TkoStreamErrorCode;
  const Case Cases[] = {
      {"wrong_signature.bin", C::BadSignature, 0, 0},
      {"empty.bin", C::BadSignature, 0, 0},
      {"truncated_signature.bin", C::BadSignature, 0, 0},
      {"truncated_in_name.bin", C::Truncated, 5, 0},
      {"truncated_in_value.bin", C::Truncated, 21, 0},
      {"truncated_no_end.bin", C::Truncated, 15, 0},
      {"unknown_kind_16.bin", C::UnknownKind, 16, 0},
      {"unknown_kind_99.bin", C::UnknownKind, 16, 0},
      {"binary_count_beyond.bin", C::CountBeyondInput, 17, 0},
      {"wide_count_beyond.bin", C::CountBeyondInput, 17, 0},
      {"lstring_count_beyond.bin", C::CountBeyondInput, 17, 0},
      {"deep_lists.bin", C::TooDeep, 216, 0},
      {"deep_children.bin", C::TooDeep, 2204, 0},
      {"empty_class_name.bin", C::BadValue, 5, 0},
      {"collection_bad_item.bin", C::BadValue, 17, 0},
      {"missing_end.txt", C::BadSyntax, -1, 3},
      {"unterminated_string.txt", C::BadSyntax, -1, 2},
      {"odd_hex.txt", C::BadSyntax, -1, 4},
      {"bad_hex_char.txt", C::BadSyntax, -1, 3},
      {"unclosed_binary.txt", C::Truncated, -1, 2},
      {"no_object_keyword.txt", C::BadSyntax, -1, 1},
      {"missing_equals.txt", C::BadSyntax, -1, 2},
      {"integer_too_large.txt", C::BadValue, -1, 2},
      {"float_out_of_range.txt", C::BadValue, -1, 2},
      {"bad_float.txt", C::BadValue, -1, 2},
      {"deep_objects.txt", C::TooDeep, -1, 201},
      {"deep_lists.txt", C::TooDeep, -1, 2},
      {"stray_character.txt", C::BadSyntax, -1, 2},
      {"text_after_end.txt", C::BadValue, -1, 3},
      {"bad_char_code.txt", C::BadSyntax, -1, 2},
      {"unclosed_collection.txt", C::BadSyntax, -1, 5},
      {"empty.txt", C::BadSyntax, -1, 1},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.File);
    const std::string Data = ReadFile(StreamData("malformed") / Row.File);
    const bool Binary = fs::path(Row.File).extension() == ".bin";
    try {
      // Each file goes through the converter for its own format; both throw EStreamError on bad
      // input.
      Binary ? ObjectBinaryToText(Data) : ObjectTextToBinary(Data);
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& E) {
      EXPECT_EQ(E.Code(), Row.Code) << E.what();
      EXPECT_EQ(E.Offset(), Row.Offset) << E.what();
      EXPECT_EQ(E.Line(), Row.Line) << E.what();
      const std::string Where = Binary ? "at byte " + std::to_string(Row.Offset) : "Line " + std::to_string(Row.Line);
      EXPECT_NE(std::string(E.what()).find(Where), std::string::npos) << E.what();
    }
  }
}

// Notes what a reader hands over, in order.
class RecordingSink : public TkoStreamSink {
 public:
  // Logs each record as it arrives: "begin" with the class, a property's name, or "end".
  void BeginComponent(TkoStreamComponentHead&& Head) override { Events.push_back("begin " + Head.ClassName); }
  void Property(TkoStreamProperty&& P) override { Events.push_back(P.Name); }
  void EndComponent() override { Events.push_back("end"); }
  std::vector<std::string> Events;
};

TEST(ComponentStreamReaders, HandOverEachRecordAsTheyReadIt) {
  // Both streams break in the second child: what came before it has already been handed
  // over, so no reader holds a whole stream's records.
  const std::string Text =
      "object TkoScene\n  A = 1\n  object TkoChild\n    B = 'x'\n  end\n  object TkoChild\n    C = (\nend\n";
  const std::string Valid = "object TkoScene\n  A = 1\n  object TkoChild\n    B = 'x'\n  end\nend\n";
  // A valid stream, so the binary case can be cut short.
  const std::string Binary = ObjectTextToBinary(Valid);
  const std::vector<std::string> Before = {"begin TkoScene", "A", "begin TkoChild", "B", "end"};
  {
    RecordingSink Sink;
    // The second child's head was handed over before its unclosed list stopped the reader.
    EXPECT_THROW(ReadTextComponentStream(Text, Sink), EStreamError);
    std::vector<std::string> Begun = Before;
    Begun.push_back("begin TkoChild");
    EXPECT_EQ(Sink.Events, Begun);
  }
  {
    RecordingSink Sink;
    // Cutting the last byte leaves the root's end unread; every record before it reached the sink
    // first.
    EXPECT_THROW(ReadBinaryComponentStream(Binary.substr(0, Binary.size() - 1), Sink), EStreamError);
    EXPECT_EQ(Sink.Events, Before);
  }
  // Whole, the tree built from the handed records is the one the readers give.
  TkoStreamTreeBuilder Tree;
  // The tree builder is a sink too, so the same records rebuild the tree the text reader returns.
  ReadBinaryComponentStream(Binary, Tree);
  EXPECT_EQ(Tree.Take(), ReadTextComponentStream(Valid));
}

TEST(TextComponentStream, RefusesAPropertyAfterAChild) {
  // Records put every property before the children, and the text is read as records.
  try {
    ReadTextComponentStream("object TkoScene\n  object TkoChild\n  end\n  A = 1\nend\n");
    ADD_FAILURE() << "no error";
  } catch (const EStreamError& E) {
    EXPECT_EQ(E.Code(), TkoStreamErrorCode::BadSyntax);
    EXPECT_EQ(E.Line(), 4);
  }
}

TEST(ComponentStreamConversion, ErrorsQuoteABoundedExcerptWithControlCharactersEscaped) {
  const struct {
    const char* Name;
    std::string Text;
    const char* Quoted;
  } Cases[] = {
      {"a number of a million digits", "object X\n  A = " + std::string(1000000, '9') + "\nend\n",
       "\"9999999999999999999999999999999999999999\"... (1000000 bytes)"},
      {"a float of a million digits", "object X\n  A = 1." + std::string(1000000, '9') + "E99999\nend\n",
       "... (1000008 bytes)"},
      {"an escape code", "object X\n  A \x1B[2J= 1\nend\n", "unexpected character \"\\x1B\""},
      {"a NUL byte", std::string("object X\n  A ") + '\0' + "= 1\nend\n", "unexpected character \"\\x00\""},
  };
  // Each message stays under 120 characters: a long token is quoted as its first 40 bytes plus its
  // length, and a control byte as a \x escape; the float case is "1." plus a million nines plus
  // "E99999", 1000008 bytes.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    try {
      ObjectTextToBinary(Case.Text);
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& E) {
      const std::string Message = E.what();
      EXPECT_LT(Message.size(), 120u) << Message;
      EXPECT_NE(Message.find(Case.Quoted), std::string::npos) << Message;
      // Bytes above 127 are negative where char is signed, so only 0 to 31 count as control bytes
      // here.
      EXPECT_TRUE(std::none_of(Message.begin(), Message.end(), [](char C) { return C >= 0 && C < 32; })) << Message;
    }
  }
}

// streamconv, the build tool that compiles resources, run as a process.
class StreamconvTool : public TkoTempFolder {
 protected:
  // Runs the tool through the shell with its error output sent to a file, so both the exit code
  // and the message can be checked.
  int Run(const std::string& Args, std::string* Errors = nullptr) const {
    const std::string Err = Path("streamconv.err");
    const int Status = std::system((Tool() + " " + Args + " 2>" + Err).c_str());
    if (Errors) *Errors = ReadFile(Err);
    // WEXITSTATUS takes the exit code out of the status std::system returns.
    return WEXITSTATUS(Status);
  }
  // The binary is found under the build folder given by ZENTARO_BINARY_DIR.
  static std::string Tool() { return std::string(ZENTARO_BINARY_DIR) + "/tools/streamconv/streamconv"; }
  fs::path Temp(const char* Name) const { return Path(Name); }
};

TEST_F(StreamconvTool, ConvertsBothWaysWithoutLoss) {
  const fs::path In = StreamData("valid/all_kinds.bin");
  // To text, then back to binary, through files in the temp folder.
  ASSERT_EQ(Run("--to-text " + In.string() + " " + Temp("all.txt").string()), 0);
  ASSERT_EQ(Run("--to-binary " + Temp("all.txt").string() + " " + Temp("all.bin").string()), 0);
  // The result equals the original once its kinds are normalised.
  EXPECT_EQ(ReadBinaryComponentStream(ReadFile(Temp("all.bin"))), Normalised(ReadBinaryComponentStream(ReadFile(In))));
}

TEST_F(StreamconvTool, ReportsTheFirstErrorAndWritesNothing) {
  std::string Errors;
  // Removing any old output first makes its absence below show that the failed run wrote nothing.
  fs::remove(Temp("out.txt"));
  EXPECT_EQ(Run("--to-text " + StreamData("malformed/unknown_kind_99.bin").string() + " " + Temp("out.txt").string(),
                &Errors),
            1);
  // Exit code 1 for bad input, with the error's byte offset in the message.
  EXPECT_NE(Errors.find("at byte 16"), std::string::npos) << Errors;
  EXPECT_FALSE(fs::exists(Temp("out.txt")));
  EXPECT_EQ(Run("--to-binary " + StreamData("malformed/missing_equals.txt").string() + " " + Temp("out.bin").string(),
                &Errors),
            1);
  EXPECT_NE(Errors.find("Line 2"), std::string::npos) << Errors;
  // A missing input also gives 1.
  EXPECT_EQ(Run("--to-text " + Temp("missing-file").string() + " " + Temp("x").string(), &Errors), 1);
  // An unknown option gives 2, apart from the 1 of a failed conversion.
  EXPECT_EQ(Run("--sideways a b"), 2);
}

TEST_F(StreamconvTool, RefusesEndlessInputWithAClearMessage) {
  std::string Errors;
  // /dev/zero has no end; the tool names it a character device, exits with 1 and leaves no output
  // file.
  EXPECT_EQ(Run("--to-binary /dev/zero " + Temp("out.bin").string(), &Errors), 1);
  EXPECT_NE(Errors.find("a character device, not a regular file"), std::string::npos) << Errors;
  EXPECT_FALSE(fs::exists(Temp("out.bin")));
}

// An output it cannot write is named as the output, and a pipe as a pipe.
TEST_F(StreamconvTool, AnOutputItCannotWriteIsNamedAsTheOutput) {
  // A pipeline's status is its last command's, here cat's, so the tool's message is checked
  // instead.
  const std::string In = StreamData("valid/all_kinds.bin").string();
  const std::string Err = Temp("streamconv.err").string();
  const struct {
    const char* Name;
    std::string Command;
    std::string Said;
  } Cases[] = {
      {"a pipe", Tool() + " --to-text " + In + " /dev/stdout 2>" + Err + " | cat >/dev/null",
       "streamconv: Cannot write file \"/dev/stdout\": it is a pipe, not a regular file\n"},
      {"a folder", Tool() + " --to-text " + In + " " + Temp("").string() + " 2>" + Err,
       "streamconv: Cannot write file \"" + Temp("").string() + "\": it is a folder\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The exit status of a pipeline is its last command's: the message tells.
    ASSERT_NE(std::system(C.Command.c_str()), -1);
    EXPECT_EQ(ReadFile(Err), C.Said);
  }
  // Run alone gives the folder case's exit code, 1.
  EXPECT_EQ(Run("--to-text " + In + " " + Temp("").string()), 1);
}

// A shell's redirection set up the descriptor a name like /dev/stdout stands for: the
// text goes through it as the shell opened it (appended after ">>", after what the same
// redirection took before it for ">"), and the file behind it is never replaced.
TEST_F(StreamconvTool, WritesThroughTheDescriptorAShellRedirected) {
  const std::string In = StreamData("valid/all_kinds.bin").string();
  // The output written to a plain file is the reference text.
  ASSERT_EQ(Run("--to-text " + In + " " + Temp("plain.txt").string()), 0);
  const std::string Text = ReadFile(Temp("plain.txt"));
  const std::string Log = Temp("log.txt").string();
  const std::string Convert = Tool() + " --to-text " + In + " ";
  const struct {
    const char* Name;
    std::string Command;
  } Cases[] = {
      {"/dev/stdout", Convert + "/dev/stdout >> " + Log},
      {"/dev/fd/1", Convert + "/dev/fd/1 >> " + Log},
      {"/proc/self/fd/1", Convert + "/proc/self/fd/1 >> " + Log},
      {"/dev/stderr", Convert + "/dev/stderr 2>> " + Log},
      {"a link to /dev/stdout",
       "ln -sf /dev/stdout " + Temp("out").string() + " && " + Convert + Temp("out").string() + " >> " + Log},
      {"after what the shell wrote", "{ printf 'before\\n'; " + Convert + "/dev/stdout; } > " + Log},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    {
      // Log starts as "before\n" each time, so writing after existing content can be told from
      // replacing it.
      std::ofstream Out(Log, std::ios::binary | std::ios::trunc);
      Out << "before\n";
    }
    struct stat Before;
    // The inode before the run; a replaced file would get a new one.
    ASSERT_EQ(stat(Log.c_str(), &Before), 0);
    const int Status = std::system(C.Command.c_str());  // through sh -c
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    // The tool's text must follow "before\n" exactly.
    EXPECT_EQ(ReadFile(Log), "before\n" + Text);
    struct stat After;
    ASSERT_EQ(stat(Log.c_str(), &After), 0);
    EXPECT_EQ(After.st_ino, Before.st_ino) << "the file was replaced";
  }
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// Project files: the text form written and read without a window (keys, order, value forms,
// every damaged line refused by number, hostile sizes bounded), saves that replace the old
// file whole or not at all, and the main window saving its look and comments and getting
// them back identical through the real "Save..." and "Load..." buttons.
#include "app/project_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_values.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/gui/qe_gui_image.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/preview_scene.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/lists/list_box.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/effects/effects.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::app_test {
namespace {

using app::EProjectError;
using app::TProject;
using window_test::PumpUntil;
using window_test::Xdotool;

// Reads in binary so CR LF pairs come back untouched; a file that does not exist yields an empty
// string.
std::string ReadAll(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before
// the next line reads or parses it.
void WriteAll(const std::string& File, std::string_view Bytes) { std::ofstream(File, std::ios::binary) << Bytes; }

// Splits on LF, records a failure for each line not ending in CR, then drops the CR; a last line
// without an LF still counts as a line.
std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    EXPECT_TRUE(!Line.empty() && Line.back() == '\r') << "CR LF ends every line: " << Line;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  return Lines;
}

// Comment streams as the window writes them (the text form of a nameless object).
const std::string TextComment = "object TkoText\r\n  Width = 200\r\n  Height = 90\r\n  Text = 'Morvell'\r\nend\r\n";
const std::string ImageComment = "object TkoImage\r\n  Width = 100\r\n  Height = 100\r\nend\r\n";

// A PNG signature and IHDR chunk declaring Width x Height, as hexadecimal digits.
std::string PngHeaderHex(uint32_t Width, uint32_t Height) {
  // The well-known eight-byte PNG signature, then the IHDR chunk's length 13 and type; the
  // explicit size of 16 keeps the embedded zero bytes.
  std::string Bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
  // Width and height are written most significant byte first, so 1000 becomes the bytes 00 00 03
  // E8.
  for (const uint32_t V : {Width, Height})
    for (int Shift = 24; Shift >= 0; Shift -= 8) Bytes += static_cast<char>(V >> Shift & 0xFF);
  // The remaining five IHDR fields follow with no CRC or image data, so only the declared size is
  // present for the reader to judge.
  Bytes += std::string("\x08\x06\0\0\0", 5);
  return app::StringToHex(Bytes);
}

// Every field of the look is set, with negative, fractional and mixed boolean values, so each key
// shows its own written form; the tests below index its lines by KeyOrder position.
TProject SampleProject() {
  TProject P;
  app::TProjectLook& L = P.Look;
  L.Background = true;
  L.Transparent = false;
  L.BackColor = "#FF123456";
  L.Enable3D = true;
  L.Rotate = -12.5f;
  L.Curve = 40;
  L.ScaleX = 120;
  L.Corners = true;
  L.CornerRadius = 17;
  L.CornerType = 2;
  L.CornerTopLeft = false;
  L.CornerTopRight = true;
  L.CornerBottomLeft = true;
  L.CornerBottomRight = false;
  L.Glow = false;
  L.GlowBlur = 7;
  L.GlowColor = "#FF00FF00";
  L.Shadow = true;
  L.ShadowRotate = -20;
  L.ShadowOpacity = 35;
  L.ShadowBlur = 3;
  L.ShadowColor = "#80102030";
  L.Stroke = true;
  L.StrokeWidth = 4;
  L.StrokeColor = "#FFABCDEF";
  L.Reflect = false;
  L.ReflectLength = 30;
  L.ReflectOpacity = 70;
  L.ReflectOffset = -8;
  L.CameraZ = 33.25f;
  L.CameraX = -10;
  // A Y of -12.5 lies inside the camera distance the reader accepts; the damages below show that
  // -5 and -41 are refused.
  L.CameraPos = {0, -12.5f, 0};
  return P;
}

// The key names of the written file, in order.
const char* const KeyOrder[] = {
    "background",    "transparent",  "backcolor",   "3d",          "3drotate",       "3dcurve",         "3dscalex",
    "corners",       "cornerradius", "cornertype",  "cornertl",    "cornertr",       "cornerbl",        "cornerbr",
    "shadow",        "shadowblur",   "shadowcolor", "3dshadow",    "3dshadowrotate", "3dshadowopacity", "3dshadowblur",
    "3dshadowcolor", "stroke",       "strokewidth", "strokecolor", "reflect",        "reflectlen",      "reflectop",
    "reflectoff",    "cameraz",      "camerax",     "camerapos"};

// The line count equals the key count only because no count line is written while Comments is
// empty.
TEST(ProjectFileFormat, WritesEveryKeyInOrderInItsFormAndTheCommentsAfterTheirCount) {
  TProject P = SampleProject();
  const std::vector<std::string> Lines = LinesOf(app::FormatProject(P));
  ASSERT_EQ(Lines.size(), std::size(KeyOrder)) << "no count without comments";
  // Only the text before the first '=' is compared, so this checks names and order while the
  // values are checked by index below.
  for (size_t I = 0; I < Lines.size(); ++I) EXPECT_EQ(Lines[I].substr(0, Lines[I].find('=')), KeyOrder[I]);
  // Booleans are written as True or False, corner flags as 0 or -1, and floats in their shortest
  // form; the key shadow carries Look.Glow, while the 3dshadow keys carry Look.Shadow.
  const std::pair<size_t, const char*> Values[] = {{0, "background=True"},     {1, "transparent=False"},
                                                   {2, "backcolor=#FF123456"}, {4, "3drotate=-12.5"},
                                                   {6, "3dscalex=120"},        {9, "cornertype=2"},
                                                   {10, "cornertl=0"},         {11, "cornertr=-1"},
                                                   {14, "shadow=False"},       {21, "3dshadowcolor=#80102030"},
                                                   {29, "cameraz=33.25"},      {31, "camerapos=(0,-12.5,0)"}};
  for (const auto& [Index, Line] : Values) EXPECT_EQ(Lines[Index], Line);

  P.Look.Rotate = 30;
  P.Comments = {TextComment, ImageComment};
  const std::vector<std::string> WithComments = LinesOf(app::FormatProject(P));
  // Two comments add three lines: the count right after camerapos, at index 32, then one item line
  // each with the comment stream in hexadecimal.
  ASSERT_EQ(WithComments.size(), std::size(KeyOrder) + 3);
  EXPECT_EQ(WithComments[4], "3drotate=30");
  EXPECT_EQ(WithComments[32], "count=2");
  EXPECT_EQ(WithComments[33], "item0=" + app::StringToHex(TextComment));
  EXPECT_EQ(WithComments[34], "item1=" + app::StringToHex(ImageComment));
}

TEST(ProjectFileFormat, ReadsBackExactlyWhatItWrote) {
  TProject P = SampleProject();
  P.Comments = {TextComment, ImageComment};
  const std::string Text = app::FormatProject(P);
  const TProject Read = app::ParseProject(Text);
  EXPECT_EQ(app::FormatProject(Read), Text);
  EXPECT_EQ(Read.Comments, P.Comments);
  EXPECT_EQ(Read.CommentLines, (std::vector<int>{34, 35}));

  // Numbers with more digits than six come back as the same floats.
  P.Look.CameraZ = 1.0f / 3;
  // The Y here is where the camera lands after two wheel notches of 0.4 from -10; MakeALook uses
  // three.
  P.Look.CameraPos = {1e-7f, -10 - 2 * 0.4f, -0.1f};
  const TProject Exact = app::ParseProject(app::FormatProject(P));
  EXPECT_EQ(Exact.Look.CameraZ, 1.0f / 3);
  EXPECT_EQ(Exact.Look.CameraPos.X, 1e-7f);
  EXPECT_EQ(Exact.Look.CameraPos.Y, -10 - 2 * 0.4f);
  EXPECT_EQ(Exact.Look.CameraPos.Z, -0.1f);
}

TEST(ProjectFileFormat, ReadsTheStoredSamplesAndRefusesTheDamagedOnes) {
  const std::string Folder = std::string(ZENTARO_TEST_DATA) + "/projects/";
  const TProject Two = app::ReadProjectFile(Folder + "two_comments.mrvl");
  EXPECT_EQ(Two.Look.ReflectOffset, -12.5f);
  EXPECT_EQ(Two.Look.CameraPos.Y, -17.5f);
  ASSERT_EQ(Two.Comments.size(), 2u);
  EXPECT_EQ(Two.Comments[1].rfind("object TkoImage", 0), 0u);
  // The stored sample is already in the exact written form, so formatting what was read reproduces
  // the file byte for byte.
  EXPECT_EQ(app::FormatProject(Two), ReadAll(Folder + "two_comments.mrvl"));
  EXPECT_TRUE(app::ReadProjectFile(Folder + "no_comments.mrvl").Comments.empty());
  const std::pair<const char*, int> Damaged[] = {{"bad_colour.mrvl", 3}, {"huge_count.mrvl", 33}};
  for (const auto& [Name, Line] : Damaged) {
    try {
      app::ReadProjectFile(Folder + Name);
      ADD_FAILURE() << Name << " was accepted";
    } catch (const EProjectError& E) {
      EXPECT_EQ(E.Line(), Line) << Name << ": " << E.what();
    }
  }  // A comment that makes no comment is left out; the rest of the file loads.
  for (const char* Name : {"oversized_picture.mrvl", "unknown_class.mrvl"}) {
    const TProject Read = app::ReadProjectFile(Folder + Name);
    EXPECT_TRUE(Read.Comments.empty()) << Name;
    ASSERT_EQ(Read.Skipped.Named.size(), 1u) << Name;
    EXPECT_EQ(Read.Skipped.Named.front().rfind("item0 (line 34): ", 0), 0u) << Read.Skipped.Named.front();
  }
}

TEST(ProjectFileFormat, ReadsTheOtherFormsOfBooleansLinesInAnyOrderAndNamesInAnyCase) {
  std::vector<std::string> Lines = LinesOf(app::FormatProject(SampleProject()));
  // Indexes follow KeyOrder: 10 is cornertl, 3 is 3d, 14 is shadow (the glow flag) and 25 is
  // reflect.
  Lines[10] = "cornertl=true";  // a corner flag written as a boolean
  Lines[3] = "3D=0";            // a number for a boolean, the name in upper case
  Lines[14] = "shadow=TRUE";
  Lines[25] = "reflect=2";
  std::string Text;
  // Reversed order with LF-only endings shows that the reader depends neither on key order nor on
  // CR.
  for (auto Line = Lines.rbegin(); Line != Lines.rend(); ++Line) Text += *Line + "\n";  // LF alone, reversed
  // Enable3D must stay false, so of two lines with the same name the first one read wins, and the
  // blank line is passed over.
  Text += "\n3d=1\nsomething=new\n";  // a later line of the same name and an unknown name change nothing
  const TProject Read = app::ParseProject(Text);
  EXPECT_TRUE(Read.Look.CornerTopLeft);
  EXPECT_FALSE(Read.Look.Enable3D);
  EXPECT_TRUE(Read.Look.Glow);
  // The 2 written for reflect reads as true, so any nonzero number counts as a true boolean here.
  EXPECT_TRUE(Read.Look.Reflect);
  // Rotate keeps the sample's -12.5, showing the changed and extra lines disturbed no other key.
  EXPECT_EQ(Read.Look.Rotate, -12.5f);
  EXPECT_TRUE(Read.Comments.empty());
}

// One damaged line (or a file cut short) and the line and words its refusal names.
struct TDamage {
  const char* What;
  // Damage edits the 0-based line vector in place, while Line is the 1-based number the refusal
  // must report.
  std::function<void(std::vector<std::string>&)> Damage;
  int Line;  // 0: the file as a whole
  const char* Says;
};

std::vector<TDamage> Damages() {
  const auto Set = [](size_t Index, std::string Line) {
    return [Index, Line](std::vector<std::string>& Lines) { Lines[Index] = Line; };
  };
  return {
      {"truncated in a value",
       [](auto& L) {
         // Keeps 22 lines and cuts the last, 3dshadowcolor, part way through its colour, so the
         // fault lies in that line rather than in the file as a whole.
         L.resize(22);
         L[21] = "3dshadowcolor=#FF20";
       },
       22, "3dshadowcolor"},
      {"truncated between lines", [](auto& L) { L.resize(20); }, 0, "3dshadowblur"},
      {"wrong header", [](auto& L) { L.insert(L.begin(), "[Morvell project]"); }, 1, "name=value"},
      {"bad colour", Set(2, "backcolor=#FF12345G"), 3, "#AARRGGBB"},
      {"colour name", Set(24, "strokecolor=red"), 25, "#AARRGGBB"},
      {"NaN", Set(4, "3drotate=nan"), 5, "3drotate"},
      {"infinity", Set(29, "cameraz=inf"), 30, "cameraz"},
      {"overflow", Set(8, "cornerradius=1e39"), 9, "cornerradius"},
      {"not a number", Set(23, "strokewidth=ten"), 24, "strokewidth"},
      {"not a boolean", Set(0, "background=maybe"), 1, "\"maybe\" is not a valid boolean"},
      {"missing value", Set(26, "reflectlen="), 27, "reflectlen"},
      {"cornertype above", Set(9, "cornertype=4"), 10, "corner type"},
      {"cornertype below", Set(9, "cornertype=-1"), 10, "corner type"},
      {"cornertype not whole", Set(9, "cornertype=1.5"), 10, "integer"},
      {"camerapos too near", Set(31, "camerapos=(0,-5,0)"), 32, "camera"},
      {"camerapos too far", Set(31, "camerapos=(0,-41,0)"), 32, "camera"},
      {"camerapos aside", Set(31, "camerapos=(1000,-10,0)"), 32, "camera"},
      {"camerapos short", Set(31, "camerapos=(0,-10)"), 32, "(x,y,z)"},
      {"camerapos NaN", Set(31, "camerapos=(0,nan,0)"), 32, "(x,y,z)"},
      {"huge count", [](auto& L) { L.push_back("count=2147483647"); }, 33, "count"},
      {"negative count", [](auto& L) { L.push_back("count=-1"); }, 33, "count"},
      {"count beyond its items",
       [](auto& L) {
         // A count of 2 with only item0 present is refused at the count's line, naming the absent
         // item1.
         L.push_back("count=2");
         L.push_back("item0=" + app::StringToHex(TextComment));
       },
       33, "no item1"},
  };
}

// One comment that makes no comment, and the words that name why it was left out.
struct TUnreadableComment {
  const char* What;
  std::string Hex;
  const char* Says;
};

std::vector<TUnreadableComment> UnreadableComments() {
  // Comment hex-encodes a stream just as the writer does; Picture wraps hex PNG bytes in an
  // image's Bitmap.PNG property.
  const auto Comment = [](const std::string& Stream) { return app::StringToHex(Stream); };
  const auto Picture = [&Comment](const std::string& PngHex) {
    return Comment("object TkoImage\r\n  Bitmap.PNG = {" + PngHex + "}\r\nend\r\n");
  };
  return {
      {"unknown comment class", Comment("object TkoRectangle\r\n  Width = 10\r\nend\r\n"), "TkoRectangle"},
      {"comment holding another object", Comment("object TkoText\r\n  object TkoImage\r\n  end\r\nend\r\n"),
       "no other objects"},
      {"comment that is no stream", Comment("hello"), "readable"},
      {"odd number of hexadecimal digits", Comment(TextComment).substr(1), "odd number"},
      {"text that is not hexadecimal", "th", "\"th\" is not a hexadecimal byte"},
      {"hexadecimal broken part way", Comment(TextComment).replace(10, 2, "4X"), "\"4X\""},
      {"oversized picture", Picture(PngHeaderHex(100000, 100000)), "100000 x 100000"},
      {"picture that is no PNG", Picture("FFD8FFE0"), "no PNG"},
      {"oversized text",
       Comment("object TkoText\r\n  Text = '" + std::string(app::MaxCommentTextLength + 1, 'x') + "'\r\nend\r\n"),
       "longer than"},
      {"huge font", Comment("object TkoText\r\n  Font.Size = 1000000\r\nend\r\n"), "Font.Size"},
      {"number beyond a float in a comment", Comment("object TkoText\r\n  Opacity = 1e4000\r\nend\r\n"), "Opacity"},
  };
}

// Every line, the last one included, ends with CR LF, as in the written form.
std::string Joined(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + "\r\n";
  return Text;
}

TEST(ProjectFileFormat, RefusesEveryDamagedFileNamingTheLineAtFault) {
  for (const TDamage& D : Damages()) {
    SCOPED_TRACE(D.What);
    // Each damage gets a fresh copy of the sample's lines, so no damage carries into the next.
    std::vector<std::string> Lines = LinesOf(app::FormatProject(SampleProject()));
    D.Damage(Lines);
    try {
      app::ParseProject(Joined(Lines));
      ADD_FAILURE() << "accepted";
    } catch (const EProjectError& E) {
      EXPECT_EQ(E.Line(), D.Line) << E.what();
      const std::string Message = E.what();
      if (D.Line > 0) {
        EXPECT_EQ(Message.rfind("Line " + std::to_string(D.Line) + ": ", 0), 0u) << Message;
      }
      EXPECT_NE(Message.find(D.Says), std::string::npos) << Message;
    }
  }
}

// A comment that makes no comment is left out, named with its line and why, between two
// sound ones that still load; the look loads as well.
TEST(ProjectFileFormat, ACommentThatMakesNoCommentIsSkippedNamedAndTheRestLoads) {
  for (const TUnreadableComment& C : UnreadableComments()) {
    SCOPED_TRACE(C.What);
    std::vector<std::string> Lines = LinesOf(app::FormatProject(SampleProject()));
    Lines.push_back("count=3");
    Lines.push_back("item0=" + app::StringToHex(TextComment));
    Lines.push_back("item1=" + C.Hex);
    Lines.push_back("item2=" + app::StringToHex(ImageComment));
    const TProject Read = app::ParseProject(Joined(Lines));
    EXPECT_EQ(Read.Look.Rotate, -12.5f);
    ASSERT_EQ(Read.Comments, (std::vector<std::string>{TextComment, ImageComment}));
    EXPECT_EQ(Read.CommentLines, (std::vector<int>{34, 36}));
    EXPECT_EQ(Read.CommentItems, (std::vector<size_t>{0, 2}));
    // Count is the number left out; Named holds the reasons, which the hostile test shows are
    // capped at MaxNamed.
    ASSERT_EQ(Read.Skipped.Count, 1u);
    ASSERT_EQ(Read.Skipped.Named.size(), 1u);
    const std::string& Skipped = Read.Skipped.Named.front();
    EXPECT_EQ(Skipped.rfind("item1 (line 35): ", 0), 0u) << Skipped;
    EXPECT_NE(Skipped.find(C.Says), std::string::npos) << Skipped;
  }
}

// Each picture within its bound, many could still take gigabytes together: the comments
// past the total are left out and named.
TEST(ProjectFileFormat, CommentsWhosePicturesPassTheTotalAreSkipped) {
  std::vector<std::string> Lines = LinesOf(app::FormatProject(SampleProject()));
  Lines.push_back("count=5");
  for (int I = 0; I < 5; ++I)
    Lines.push_back(
        "item" + std::to_string(I) + "=" +
        app::StringToHex("object TkoImage\r\n  Bitmap.PNG = {" + PngHeaderHex(4096, 4096) + "}\r\nend\r\n"));
  const TProject Read = app::ParseProject(Joined(Lines));
  EXPECT_EQ(Read.Comments.size(), 4u);
  ASSERT_EQ(Read.Skipped.Count, 1u);
  EXPECT_EQ(Read.Skipped.Named.front().rfind("item4 (line 38): ", 0), 0u) << Read.Skipped.Named.front();
  EXPECT_NE(Read.Skipped.Named.front().find("in all"), std::string::npos) << Read.Skipped.Named.front();
}

TEST(ProjectFileFormat, HexTextHasTwoUpperCaseDigitsPerByteAndRefusesBrokenDigits) {
  // Encoding gives two upper-case digits per byte, zero bytes included, while decoding also
  // accepts lower case, as "4a4B" shows.
  EXPECT_EQ(app::StringToHex("a"), "61");
  EXPECT_EQ(app::StringToHex(std::string("\0\xFF\x0A", 3)), "00FF0A");
  std::string All;
  // All 256 byte values make the round trip, so no byte is lost or changed by the hex form.
  for (int B = 0; B < 256; ++B) All += static_cast<char>(B);
  EXPECT_EQ(app::HexToString(app::StringToHex(All)), All);
  EXPECT_EQ(app::HexToString("4a4B"), "JK");
  // An odd length, a non-hex digit, a sign and a leading space each throw EConvertError rather
  // than being skipped or trimmed.
  for (const char* Broken : {"616", "6G", "-1", " 61"}) EXPECT_THROW(app::HexToString(Broken), EConvertError) << Broken;
}

// Files larger or stranger than any the program writes: each is read promptly, its
// comments left out, without taking memory in proportion to what it declares.
class ProjectFileHostile : public TkoTempFolder {};

// ru_maxrss is the peak resident size, which only grows, in kilobytes on Linux; a later value
// minus an earlier one is how far the work in between raised the peak.
long PeakKilobytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

TEST_F(ProjectFileHostile, LargeOrLyingFilesAreRefusedWithoutHangingOrBallooning) {
  const std::string Valid = app::FormatProject(SampleProject());
  // A million items of "00", each one byte that is no stream, so every one must be skipped without
  // keeping a message for each.
  std::string ManyLines = Valid + "count=1000000\r\n";
  for (int I = 0; I < 1000000; ++I) ManyLines += "item" + std::to_string(I) + "=00\r\n";
  // The header declares 0x7FFFFFFF on each side, a picture no reader can allocate.
  const std::string LyingPicture =
      Valid + "count=1\r\nitem0=" +
      app::StringToHex("object TkoImage\r\n  Bitmap.PNG = {" + PngHeaderHex(0x7FFFFFFF, 0x7FFFFFFF) + "}\r\nend\r\n") +
      "\r\n";
  // A hundred thousand object headers with no end, so the reader must bound its nesting depth.
  const std::string Nested = Valid + "count=1\r\nitem0=" + app::StringToHex([] {
                               std::string Deep;
                               for (int I = 0; I < 100000; ++I) Deep += "object TkoText\r\n";
                               return Deep;
                             }()) +
                             "\r\n";
  // Each entry holds the file name, its bytes and how many comments it should skip.
  const std::tuple<const char*, std::string, size_t> Files[] = {
      {"many.mrvl", ManyLines, 1000000}, {"picture.mrvl", LyingPicture, 1}, {"nested.mrvl", Nested, 1}};
  // All three strings are already built, so their memory is counted before Before is taken and
  // only the reads raise the peak.
  const long Before = PeakKilobytes();
  const auto Start = std::chrono::steady_clock::now();
  for (const auto& [Name, Bytes, Skipped] : Files) {
    WriteAll(Path(Name), Bytes);
    const TProject Read = app::ReadProjectFile(Path(Name));
    EXPECT_TRUE(Read.Comments.empty()) << Name;
    EXPECT_EQ(Read.Skipped.Count, Skipped) << Name;
    // Even with a million skipped, the named reasons stay within MaxNamed.
    EXPECT_LE(Read.Skipped.Named.size(), app::TSkippedComments::MaxNamed) << Name;
  }
  // A sparse file beyond the bound is refused before it is read.
  const std::string Huge = Path("huge.mrvl");
  WriteAll(Huge, Valid);
  // truncate extends the file one byte past MaxProjectBytes as a sparse file, so the TooLarge
  // refusal must come from the file's size, not from reading it.
  ASSERT_EQ(truncate(Huge.c_str(), static_cast<off_t>(app::MaxProjectBytes) + 1), 0);
  try {
    app::ReadProjectFile(Huge);
    ADD_FAILURE() << "a file beyond the bound was read";
  } catch (const EFileError& E) {
    EXPECT_EQ(E.GetCode(), TkoFileErrorCode::TooLarge) << E.what();
  }
  // One time bound covers all four reads together.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(60));
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer holds up to 256 MB of freed blocks back
  // ru_maxrss is in kilobytes, so 256 * 1024 is a 256 MB rise in the peak.
  EXPECT_LT(PeakKilobytes() - Before, 256 * 1024) << "kilobytes";
#else
  (void)Before;
#endif
}

// Saving replaces the old file whole or leaves it as it was.
class ProjectFileSave : public TkoTempFolder {};

TEST_F(ProjectFileSave, ReplacesTheOldFileWhole) {
  const std::string File = Path("look.mrvl");
  // "old" differs from the new text, and the single entry afterwards shows the temporary file used
  // by the save is gone.
  WriteAll(File, "old");
  TProject P = SampleProject();
  P.Comments = {TextComment};
  app::WriteProjectFile(File, P);
  EXPECT_EQ(ReadAll(File), app::FormatProject(P));
  EXPECT_EQ(Entries(), std::vector<std::string>{"look.mrvl"});
  // Through a link the file it names is replaced and the link stays.
  std::filesystem::create_symlink("look.mrvl", Path("link.mrvl"));
  app::WriteProjectFile(Path("link.mrvl"), SampleProject());
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.mrvl")));
  EXPECT_EQ(ReadAll(File), app::FormatProject(SampleProject()));
  // The link and the file are the only two entries: no temporary file is left beside them.
  EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(ProjectFileSave, RefusesAFolderOrAPipeAsTheTarget) {
  std::filesystem::create_directory(Path("folder.mrvl"));
  // mkfifo makes a named pipe, a target that exists but is not a regular file.
  ASSERT_EQ(mkfifo(Path("pipe.mrvl").c_str(), 0600), 0);
  const std::pair<const char*, TkoFileErrorCode> Targets[] = {{"folder.mrvl", TkoFileErrorCode::IsFolder},
                                                              {"pipe.mrvl", TkoFileErrorCode::NotRegular}};
  for (const auto& [Name, Code] : Targets) {
    try {
      app::WriteProjectFile(Path(Name), SampleProject());
      ADD_FAILURE() << Name << " was written";
    } catch (const EFileError& E) {
      EXPECT_EQ(E.GetCode(), Code) << E.what();
      // The message names the target, so the user can tell which file failed.
      EXPECT_NE(std::string(E.what()).find(Name), std::string::npos) << E.what();
    }
  }
  // The folder stays empty, so nothing was written inside it under its name.
  EXPECT_TRUE(std::filesystem::is_empty(Path("folder.mrvl")));
  // The two entries are the folder and the pipe.
  EXPECT_EQ(Entries().size(), 2u) << "no temporary file is left";
}

TEST_F(ProjectFileSave, AWriteThatFailsLeavesTheOldFileAndNoTemporaryFile) {
  const std::string File = Path("look.mrvl");
  const std::string Old = app::FormatProject(SampleProject());
  WriteAll(File, Old);
  TProject P = SampleProject();
  // Three comments make the new file longer than the old one plus 10 bytes, so its write must pass
  // the limit.
  P.Comments = {TextComment, ImageComment, TextComment};
  // A file size limit below the new file makes its write fail part way.
  const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit OldLimit{};
  getrlimit(RLIMIT_FSIZE, &OldLimit);
  rlimit Limit = OldLimit;
  // The limit sits 10 bytes past the old file's size, so the old content could be written again
  // but the new file cannot.
  Limit.rlim_cur = Old.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Limit), 0);
  EXPECT_THROW(app::WriteProjectFile(File, P), EFileError);
  // The limit and the handler are restored before the checks, so the checks and later tests run
  // without the small limit.
  setrlimit(RLIMIT_FSIZE, &OldLimit);
  signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(ReadAll(File), Old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"look.mrvl"});
}

// --- the main window ---

class ProjectFileWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // When the base fixture has skipped the test, the window parts cannot be used.
    if (IsSkipped()) return;
    // Without a transparent background the render shows the colour; the default window
    // state of the checks is read back below.
  }

  TkoRectangle* Preview() { return Part<TkoRectangle>("Preview"); }
  // Only text and image children of Preview count as comments; any other child is left out.
  std::vector<TkoVisualObject*> Comments() {
    std::vector<TkoVisualObject*> Found;
    for (int I = 0; I < Preview()->GetChildrenCount(); ++I)
      if (auto* Child = Preview()->GetChild(I)->AsVisualObject();
          Child && (dynamic_cast<TkoText*>(Child) || dynamic_cast<TkoImage*>(Child)))
        Found.push_back(Child);
    return Found;
  }

  // Every setting the window shows and every object it applies them to, as text lines, so
  // that two states compare whole and a difference reads plainly.
  std::vector<std::string> State() {
    std::vector<std::string> S;
    const auto Add = [&S](const std::string& Name, const std::string& Value) { S.push_back(Name + "=" + Value); };
    // Every float in the fewest digits that tell it from its neighbours.
    const auto Number = [](float V) {
      char Buffer[32];
      // to_chars without a precision gives the shortest text that reads back as the same float, so
      // values differing in any bit compare unequal.
      return std::string(Buffer, std::to_chars(Buffer, Buffer + sizeof(Buffer), V).ptr);
    };
    for (const char* Name :
         {"expBackground", "check3D", "checkCorners", "checkGlow", "checkShadow", "checkStroke", "checkReflection"})
      Add(Name, std::to_string(Part<TkoExpander>(Name)->GetIsChecked()));
    for (const char* Name : {"backTransparent", "backColor", "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
      Add(Name, std::to_string(Part<TkoCheckBox>(Name)->GetIsChecked()));
    Add("backColorButton", Part<TkoColorButton>("backColorButton")->GetColor());
    for (const char* Name :
         {"trackRotate", "trackCurving", "trackScaleX", "trackRadius", "glowTrack", "shadowRotate", "shadowOpacity",
          "shadowBlur", "StrokeWidthTrack", "trackReflectionLength", "trackReflectionOpacity", "trackReflectionOffset"})
      Add(Name, Number(Part<TkoCompoundTrackBar>(Name)->GetValue()));
    for (const char* Name : {"glowColorBtn", "shadowColor", "strokeColor"})
      Add(Name, Part<TkoCompoundColorButton>(Name)->GetValue());
    Add("cornerList", std::to_string(Part<TkoListBox>("cornerList")->GetItemIndex()));
    // The scene fill and the checkerboard image's visibility are the visible results of the
    // background settings, beyond the checks that set them.
    Add("scene fill", Main->GetScene().GetFillColor());
    Add("checkerboard", std::to_string(Part<TqeGUIImage>("ImageBack")->GetVisible()));
    auto* Layer = Part<TqeCustomObjectLayer>("PreviewLayer");
    const auto Point = [&Number](const TqePoint& P) { return Number(P.X) + "," + Number(P.Y) + "," + Number(P.Z); };
    Add("layer", Point(Layer->GetRotateAngle()->GetPoint()) + " " + Point(Layer->GetScale()->GetPoint()));
    Add("stroke", std::to_string(static_cast<int>(Preview()->GetStroke()->GetStyle())) + " " +
                      Number(Preview()->GetStrokeThickness()) + " " + Preview()->GetStroke()->GetColor());
    Add("corners", Number(Preview()->GetXRadius()) + " " + Number(Preview()->GetYRadius()) + " " +
                       std::to_string(static_cast<int>(Preview()->GetCornerType())) + " " +
                       std::to_string(Preview()->GetCorners().Bits()));
    auto* Reflection = Part<TkoReflectionEffect>("PreviewReflection");
    Add("reflection", std::to_string(Reflection->GetEnabled()) + " " + Number(Reflection->GetLength()) + " " +
                          Number(Reflection->GetOpacity()) + " " + std::to_string(Reflection->GetOffsetPixels()));
    // Glow rectangles are found by type among PreviewLayout's children, and each glow effect under
    // them adds its softness and colour.
    for (int I = 0; I < Part<TkoVisualObject>("PreviewLayout")->GetChildrenCount(); ++I)
      if (auto* Glow = dynamic_cast<app::TkoGlowRect*>(Part<TkoVisualObject>("PreviewLayout")->GetChild(I))) {
        Add("glow rect", std::to_string(Glow->GetVisible()) + " " + Number(Glow->GetXRadius()) + " " +
                             std::to_string(Glow->GetCorners().Bits()));
        for (int J = 0; J < Glow->GetChildrenCount(); ++J)
          if (auto* Effect = dynamic_cast<TkoGlowEffect*>(Glow->GetChild(J)))
            Add("glow", Number(Effect->GetSoftness()) + " " + Effect->GetGlowColor());
      }
    Add("light", Number(Part<TqeVisualObject>("lightz")->GetRotateAngle()->GetZ()));
    Add("camera", Number(Part<TqeVisualObject>("cameraz")->GetRotateAngle()->GetZ()) + " " +
                      Number(Part<TqeVisualObject>("camerax")->GetRotateAngle()->GetX()) + " " +
                      Point(Part<TqeCamera>("Camera1")->GetPosition()->GetPoint()));
    // Each comment is saved as its own text stream, so its text, font, colours, picture and bounds
    // are all compared.
    for (TkoVisualObject* Comment : Comments()) {
      std::ostringstream Stream;
      Comment->SaveToStream(Stream);
      Add("comment", Stream.str());
    }
    return S;
  }

  // A look far from the one the window starts with, and two comments of every kind of
  // setting: text, font, size, colour, style, picture, place and size.
  void MakeALook() {
    Part<TkoCheckBox>("backColor")->SetIsChecked(true);
    Part<TkoColorButton>("backColorButton")->SetColor("#FF336699");
    Part<TkoCompoundTrackBar>("trackRotate")->SetValue(-25);
    Part<TkoCompoundTrackBar>("trackCurving")->SetValue(40);
    Part<TkoCompoundTrackBar>("trackScaleX")->SetValue(120);
    Part<TkoCompoundTrackBar>("trackRadius")->SetValue(12);
    Part<TkoListBox>("cornerList")->SetItemIndex(3);
    Part<TkoCheckBox>("CheckBox1")->SetIsChecked(false);
    Part<TkoCheckBox>("CheckBox2")->SetIsChecked(true);
    Part<TkoExpander>("checkGlow")->SetIsChecked(false);
    Part<TkoCompoundTrackBar>("glowTrack")->SetValue(9);
    Part<TkoCompoundColorButton>("glowColorBtn")->SetValue("#FF00FF00");
    Part<TkoExpander>("checkShadow")->SetIsChecked(true);
    Part<TkoCompoundTrackBar>("shadowRotate")->SetValue(15);
    Part<TkoCompoundTrackBar>("shadowOpacity")->SetValue(80);
    Part<TkoCompoundTrackBar>("shadowBlur")->SetValue(3);
    Part<TkoCompoundColorButton>("shadowColor")->SetValue("#FF400000");
    Part<TkoCompoundTrackBar>("StrokeWidthTrack")->SetValue(4);
    Part<TkoCompoundColorButton>("strokeColor")->SetValue("#FFFFFF00");
    Part<TkoExpander>("checkStroke")->SetIsChecked(false);
    Part<TkoCompoundTrackBar>("trackReflectionLength")->SetValue(70);
    Part<TkoCompoundTrackBar>("trackReflectionOpacity")->SetValue(20);
    Part<TkoCompoundTrackBar>("trackReflectionOffset")->SetValue(-12);
    Part<TkoExpander>("checkReflection")->SetIsChecked(false);
    Part<TqeVisualObject>("cameraz")->GetRotateAngle()->SetZ(37);
    Part<TqeVisualObject>("camerax")->GetRotateAngle()->SetX(-14);
    Part<TqeCamera>("Camera1")->GetPosition()->SetY(-10 - 3 * 0.4f);  // three wheel notches away

    // The add handler appends the new text comment as Preview's last child, which is why
    // Comments().back() is the one to edit.
    Main->btnAddTextClick(nullptr);
    auto* Text = dynamic_cast<TkoText*>(Comments().back());
    ASSERT_NE(Text, nullptr);
    // Accented letters and a line break check that non-ASCII text and new lines come back
    // unchanged.
    Text->SetText(u"Zentaro \u00E9t\u00E9\nsecond line");
    Text->GetFont()->SetFamily("DejaVu Serif");
    Text->GetFont()->SetSize(31);
    Text->GetFont()->SetStyle(TkoFontStyle::muFontBoldItalic);
    Text->GetFill()->SetColor("#FF804020");
    Text->SetBounds(60, 70, 260, 120);
    Main->btnAddImageCommentClick(nullptr);
    auto* Image = dynamic_cast<TkoImage*>(Comments().back());
    ASSERT_NE(Image, nullptr);
    // The left half is opaque and the right half has alpha 0x80, so both colour and alpha of the
    // picture must come back.
    TkoBitmap Picture(30, 20);
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 30; ++X) Picture.GetScanline(Y)[X] = X < 15 ? 0xFFFF0000u : 0x800000FFu;
    Image->SetBitmap(&Picture);
    Image->SetBounds(300, 200, 90, 60);
  }

  // A real click in the middle of a tool bar button.
  void ClickToolButton(const char* Name) {
    auto* Layer = Part<TqeCustomObjectLayer>("ToolLayer");
    const TkoRect R = Part<TkoVisualObject>(Name)->GetAbsoluteRect();
    // The button's centre in ToolLayer coordinates is converted to screen coordinates for xdotool.
    const TkoPoint P = Layer->LocalToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    // xdotool moves the pointer, waits 0.2 seconds and presses button 1, so the click arrives
    // through the window system as a real event.
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(static_cast<int>(P.X)), std::to_string(static_cast<int>(P.Y)),
                         "sleep", "0.2", "click", "1"}));
  }
};

TEST_F(ProjectFileWindow, ALookSavedAndLoadedBackIsIdentical) {
  MakeALook();
  const std::vector<std::string> Saved = State();
  ASSERT_EQ(Comments().size(), 2u);

  // "Save..." with a name typed without its extension.
  Services.SaveFile = Path("look");
  ClickToolButton("btnSave");
  // The click is handled through the event loop, so PumpUntil runs it until the file exists.
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Path("look.mrvl")); }));
  EXPECT_EQ(Services.FileDialogs.back().Filter, "Morvell|*.mrvl");
  const std::string File = ReadAll(Path("look.mrvl"));
  // 32 look lines, the count and two item lines.
  EXPECT_EQ(LinesOf(File).size(), std::size(KeyOrder) + 3);

  // Everything back to other values, the comments gone, then "Load...".
  for (TkoVisualObject* Comment : Comments()) TkoPersistent::Free(Comment);
  Part<TkoCheckBox>("backTransparent")->SetIsChecked(true);
  Part<TkoExpander>("check3D")->SetIsChecked(false);
  Part<TkoExpander>("checkCorners")->SetIsChecked(true);
  Part<TkoListBox>("cornerList")->SetItemIndex(0);
  for (const char* Name : {"checkGlow", "checkStroke", "checkReflection"}) Part<TkoExpander>(Name)->SetIsChecked(true);
  Part<TkoExpander>("checkShadow")->SetIsChecked(false);
  for (const char* Name : {"glowTrack", "shadowRotate", "shadowOpacity", "StrokeWidthTrack", "trackReflectionOffset"})
    Part<TkoCompoundTrackBar>(Name)->SetValue(0);
  for (const char* Name : {"glowColorBtn", "shadowColor", "strokeColor"})
    Part<TkoCompoundColorButton>(Name)->SetValue("#FF000000");
  Main->HudButton2Click(nullptr);
  Part<TqeCamera>("Camera1")->GetPosition()->SetY(-10);
  // The reset state must differ from the saved one, or the load below would prove nothing.
  ASSERT_NE(State(), Saved);

  Services.OpenFiles = {Path("look.mrvl")};
  ClickToolButton("btnLoad");
  // Loading is driven by the click too, so the loop runs until both comments exist again.
  ASSERT_TRUE(PumpUntil([&] { return Comments().size() == 2; }));
  EXPECT_EQ(Services.FileDialogs.back().Filter, "Morvell|*.mrvl");
  EXPECT_EQ(State(), Saved);
  // An empty status and no message box mean nothing was refused or skipped.
  EXPECT_EQ(Main->GetStatusMessage(), u"");
  EXPECT_TRUE(Services.Messages.empty());
  // The comments come back as the user's own: none framed, each framed by a press on it.
  EXPECT_FALSE(Part<TqeCustomObjectLayer>("PropEdit")->GetVisible());
  for (TkoVisualObject* Comment : Comments()) {
    EXPECT_TRUE(Comment->GetHitTest());
    EXPECT_EQ(Comment->GetOwner(), Main.get());
    // The comment's mouse-down handler is called directly as a left press, which must show the
    // PropEdit frame.
    Comment->GetOnMouseDown()(Comment, TkoMouseButton::mbLeft, {}, 0, 0);
    EXPECT_TRUE(Part<TqeCustomObjectLayer>("PropEdit")->GetVisible());
  }

  // Saved again, the file is the same byte for byte; loaded again, the comments double.
  Services.SaveFile = Path("again.mrvl");
  // Calling the handlers directly runs save and load at once, with no click or pumping needed.
  Main->btnSaveClick(nullptr);
  EXPECT_EQ(ReadAll(Path("again.mrvl")), File);
  Main->btnLoadClick(nullptr);
  // A load adds its comments to those already shown rather than replacing them, so two become
  // four.
  EXPECT_EQ(Comments().size(), 4u);
}

TEST_F(ProjectFileWindow, ADamagedFileChangesNothingAndNamesItsLine) {
  MakeALook();
  Services.SaveFile = Path("good.mrvl");
  Main->btnSaveClick(nullptr);
  const std::vector<std::string> Good = LinesOf(ReadAll(Path("good.mrvl")));
  ASSERT_EQ(Good.size(), std::size(KeyOrder) + 3);
  // Another look on screen, which no damaged file may touch.
  Part<TkoCompoundTrackBar>("trackRotate")->SetValue(50);
  Part<TkoCheckBox>("backTransparent")->SetIsChecked(true);
  const std::vector<std::string> Before = State();

  for (const TDamage& D : Damages()) {
    SCOPED_TRACE(D.What);
    // The good file's first 32 lines, damaged; its comments keep item lines where the
    // damage adds none.
    std::vector<std::string> Lines(Good.begin(), Good.begin() + std::size(KeyOrder));
    // Damages that append lines now add them after the 32 look lines, as in the format tests.
    D.Damage(Lines);
    WriteAll(Path("bad.mrvl"), Joined(Lines));
    Services.Messages.clear();
    Services.OpenFiles = {Path("bad.mrvl")};
    Main->btnLoadClick(nullptr);
    const std::string Status = WideToUtf8(Main->GetStatusMessage());
    // The status begins with the file's name and then, for a line fault, carries the "Line n: "
    // text.
    EXPECT_EQ(Status.rfind("Cannot load the project bad.mrvl: ", 0), 0u) << Status;
    if (D.Line > 0) {
      EXPECT_NE(Status.find("Line " + std::to_string(D.Line) + ": "), std::string::npos) << Status;
    }
    ASSERT_EQ(Services.Messages.size(), 1u);
    // The one message box shows exactly the status text.
    EXPECT_EQ(WideToUtf8(Services.Messages[0]), Status);
    // A refused file leaves every setting and comment as it was.
    EXPECT_EQ(State(), Before);
  }
}

// A comment that makes no comment is left out, and said once by name with its line; the
// look and the other comment load through the real "Load..." button.
TEST_F(ProjectFileWindow, ACommentThatCannotBeMadeIsSkippedNamedAndTheRestLoads) {
  MakeALook();
  Services.SaveFile = Path("good.mrvl");
  Main->btnSaveClick(nullptr);
  const std::vector<std::string> Good = LinesOf(ReadAll(Path("good.mrvl")));
  ASSERT_EQ(Good.size(), std::size(KeyOrder) + 3);
  const std::pair<const char*, std::string> Broken[] = {
      {"a stream of no comment", app::StringToHex("hello")},
      {"text that is not hexadecimal", "th"},
  };
  for (const auto& [What, Hex] : Broken) {
    SCOPED_TRACE(What);
    std::vector<std::string> Lines = Good;
    Lines[std::size(KeyOrder) + 1] = "item0=" + Hex;
    WriteAll(Path("half.mrvl"), Joined(Lines));
    // Comments from the previous round are freed, so only the ones this load makes are counted.
    for (TkoVisualObject* Comment : Comments()) TkoPersistent::Free(Comment);
    Part<TkoCompoundTrackBar>("trackRotate")->SetValue(50);
    Services.Messages.clear();

    Services.OpenFiles = {Path("half.mrvl")};
    ClickToolButton("btnLoad");
    // The message is shown once the load is done, so the loop waits for it.
    ASSERT_TRUE(PumpUntil([&] { return !Services.Messages.empty(); }));
    ASSERT_EQ(Comments().size(), 1u);
    EXPECT_NE(dynamic_cast<TkoImage*>(Comments().front()), nullptr);
    // -25 is the rotation MakeALook saved, so the look loaded although a comment was skipped.
    EXPECT_EQ(Part<TkoCompoundTrackBar>("trackRotate")->GetValue(), -25);
    ASSERT_EQ(Services.Messages.size(), 1u);
    const std::string Message = WideToUtf8(Services.Messages[0]);
    EXPECT_NE(Message.find("half.mrvl"), std::string::npos) << Message;
    // Both the message box and the status name the skipped item and its line.
    EXPECT_NE(Message.find("item0 (line 34)"), std::string::npos) << Message;
    EXPECT_NE(WideToUtf8(Main->GetStatusMessage()).find("item0 (line 34)"), std::string::npos);
  }
}

// A failure whose message runs over three lines (a file name may hold line breaks) shows
// on the status bar's one line, cut with an ellipsis, and whole in the bar's tooltip when
// the mouse rests on it.
TEST_F(ProjectFileWindow, ALongMessageKeepsToTheStatusBarsLineAndShowsWholeInItsTooltip) {
  auto* Layer = Part<TqeCustomObjectLayer>("StatusLayer");
  const TkoRect R = Part<TkoVisualObject>("labelMessage")->GetAbsoluteRect();
  // The label's corners in StatusLayer coordinates become screen coordinates for the screenshots
  // and ink tests.
  const TkoPoint A = Layer->LocalToScreen({R.Left, R.Top}), B = Layer->LocalToScreen({R.Right, R.Bottom});
  const int Left = static_cast<int>(A.X), Top = static_cast<int>(A.Y);
  const int Right = static_cast<int>(B.X), Bottom = static_cast<int>(B.Y);
  // The label's columns, from well above the bar to the window's bottom.
  const TkoIntRect Area = MakeIntRect(Left, Top - 40, Right, Main->GetForm().GetBounds().Bottom);
  ASSERT_TRUE(WaitForFrame());
  // Taken before the failure, this is the reference each later pixel is compared with.
  const window_test::TScreenshot Before("app/status_before", Area);

  const std::string Name = "look of\nspring\nand summer.mrvl";
  WriteAll(Path(Name), "backcolor=red\r\n");
  Services.OpenFiles = {Path(Name)};
  ClickToolButton("btnLoad");
  ASSERT_TRUE(PumpUntil([&] { return !Services.Messages.empty(); }));
  const std::u16string Message = Main->GetStatusMessage();
  EXPECT_EQ(WideToUtf8(Message).rfind("Cannot load the project look of\nspring\nand summer.mrvl: ", 0), 0u);
  ASSERT_TRUE(WaitForFrame());
  const window_test::TScreenshot Window("app/status_long_message", Main->GetForm().GetBounds());
  const window_test::TScreenshot After("app/status_after", Area);
  // A pixel counts as ink when its green channel differs from the earlier shot by more than 60.
  const auto Ink = [&](int X, int Y) {
    return std::abs(app::Green(After.Pixel(X, Y)) - app::Green(Before.Pixel(X, Y))) > 60;
  };
  const auto InkIn = [&](int X0, int Y0, int X1, int Y1) {
    int Count = 0;
    for (int Y = Y0; Y < Y1; ++Y)
      for (int X = X0; X < X1; ++X) Count += Ink(X, Y);
    return Count;
  };
  EXPECT_GT(InkIn(Left, Top, Right, Bottom), 100) << "the message shows " << Window.Path;
  EXPECT_EQ(InkIn(Left, Area.Top, Right, Top), 0) << "nothing above the line " << Window.Path;
  EXPECT_EQ(InkIn(Left, Bottom, Right, Area.Bottom), 0) << "nothing below the line " << Window.Path;
  // It ends with the three dots of an ellipsis: apart, and all on the baseline.
  int Last = Right - 1;
  while (Last > Left && InkIn(Last, Top, Last + 1, Bottom) == 0) --Last;
  int InkTop = Bottom, InkBottom = Top, Dots = 0;
  bool InDot = false;
  // Over the last 11 columns, each start of an inked run counts as one dot, and the rows holding
  // ink give the height of the marks.
  for (int X = Last - 10; X <= Last; ++X) {
    const bool Column = InkIn(X, Top, X + 1, Bottom) > 0;
    Dots += Column && !InDot;
    InDot = Column;
    for (int Y = Top; Y < Bottom; ++Y)
      if (Ink(X, Y)) {
        InkTop = std::min(InkTop, Y);
        InkBottom = std::max(InkBottom, Y);
      }
  }
  EXPECT_EQ(Dots, 3) << Window.Path;
  // Marks at most 3 pixels tall are dots; letters would reach further.
  EXPECT_LE(InkBottom - InkTop, 3) << "dots, not letters " << Window.Path;
  // The marks' top lies below the label's middle, so they sit low on the line as dots do.
  EXPECT_GT(InkTop, (Top + Bottom) / 2) << "on the baseline " << Window.Path;

  // The mouse comes to rest on the message, as a hand moves it.
  const int X = (Left + Right) / 2, Y = (Top + Bottom) / 2;
  // A second, small move follows the first, so the pointer arrives with motion and then rests over
  // the label.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X), std::to_string(Y)}));
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X + 2), std::to_string(Y + 1)}));
  const std::string Whole = WideToUtf8(Message);
  TkoIntRect Tip{};
  // The loop polls for a shown tooltip holding the whole message; an empty rectangle means none is
  // shown yet.
  ASSERT_TRUE(PumpUntil([&] {
    Tip = window_test::ShownTooltip(Whole);
    return Tip.Right > Tip.Left;
  })) << "no tooltip shows the whole message";
  const window_test::TScreenshot Shot("app/status_tooltip", Main->GetForm().GetBounds());
  // The tooltip's top must lie within 40 pixels below the label's bottom.
  EXPECT_LE(Tip.Top, Bottom + 40) << "the tooltip opens by the message " << Shot.Path;
}

// "keep" typed where keep.mrvl exists: the one question is about keep.mrvl, and "no"
// leaves it as it was (the chooser comes back, and is cancelled); "yes" replaces it.
TEST_F(ProjectFileWindow, SaveAsksOnceAboutTheProjectFileItWrites) {
  std::ofstream(Path("keep.mrvl")) << "kept";
  Services.SaveFile = Path("keep");
  Services.MessageAnswer = mrNo;
  ClickToolButton("btnSave");
  // A second file dialog means the chooser came back after the answer "no".
  ASSERT_TRUE(PumpUntil([&] { return Services.FileDialogs.size() == 2; }));
  // The one question names keep.mrvl with its extension, the file the save would write.
  EXPECT_EQ(Services.Messages, std::vector<std::u16string>{u"keep.mrvl already exists. Do you want to replace it?"});
  EXPECT_EQ(ReadAll(Path("keep.mrvl")), "kept");
  Services.Messages.clear();
  Services.MessageAnswer = mrYes;
  ClickToolButton("btnSave");
  ASSERT_TRUE(PumpUntil([&] { return ReadAll(Path("keep.mrvl")) != "kept"; }));
  // After "yes" exactly one question was asked before the file was replaced.
  EXPECT_EQ(Services.Messages.size(), 1u);
  // No file named keep without the extension was created.
  EXPECT_FALSE(std::filesystem::exists(Path("keep")));
}

TEST_F(ProjectFileWindow, ASaveThatCannotBeMadeIsReportedAndWritesNothing) {
  std::filesystem::create_directory(Path("folder.mrvl"));
  Services.SaveFile = Path("folder.mrvl");
  // A folder as the target is refused: the status names the file and the reason, and one message
  // box is shown.
  Main->btnSaveClick(nullptr);
  const std::string Status = WideToUtf8(Main->GetStatusMessage());
  EXPECT_NE(Status.find("Cannot save the project folder.mrvl"), std::string::npos) << Status;
  EXPECT_NE(Status.find("a folder"), std::string::npos) << Status;
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(Path("folder.mrvl")));
  // A cancelled dialog does nothing.
  Services.SaveFile.clear();
  Services.Messages.clear();
  Main->btnSaveClick(nullptr);
  Main->btnLoadClick(nullptr);
  EXPECT_TRUE(Services.Messages.empty());
}

}  // namespace
}  // namespace ko::app_test

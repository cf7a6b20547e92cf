// SPDX-License-Identifier: MIT
// Project files: the look of the main window (every styling setting and the camera) and the
// comments on the picture, as "name=value" lines ended by CR LF. The text form is made and
// read here, apart from the window, so that a file is checked whole before the window
// applies any of it: a damaged file is refused naming its line and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene3d/core/math/qe_math.h"
#include "vector/core/base/errors.h"

namespace ko {
class TkoComponent;
class TkoVisualObject;
}  // namespace ko

namespace ko::app {

// Every setting a project holds, as the window's controls hold them: numbers are track
// values, colours "#AARRGGBB" texts.
struct TProjectLook {
  bool Background = false, Transparent = false;
  std::string BackColor;
  bool Enable3D = false;
  float Rotate = 0, Curve = 0, ScaleX = 0;
  bool Corners = false;
  float CornerRadius = 0;
  int32_t CornerType = 0;
  bool CornerTopLeft = false, CornerTopRight = false, CornerBottomLeft = false, CornerBottomRight = false;
  bool Glow = false;
  float GlowBlur = 0;
  std::string GlowColor;
  bool Shadow = false;
  float ShadowRotate = 0, ShadowOpacity = 0, ShadowBlur = 0;
  std::string ShadowColor;
  bool Stroke = false;
  float StrokeWidth = 0;
  std::string StrokeColor;
  bool Reflect = false;
  float ReflectLength = 0, ReflectOpacity = 0, ReflectOffset = 0;
  float CameraZ = 0, CameraX = 0;
  TqePoint CameraPos{};
};

// The comments a read left out: the first MaxNamed named with their line and why
// ("item1 (line 35): ..."), and how many there were in all.
struct TSkippedComments {
  static constexpr size_t MaxNamed = 10;
  std::vector<std::string> Named;
  size_t Count = 0;
  void Add(std::string Text) {
    if (Named.size() < MaxNamed) Named.push_back(std::move(Text));
    ++Count;
  }
};

struct TProject {
  TProjectLook Look;
  // Each comment as the text component stream of a TkoText or a TkoImage, in paint order.
  std::vector<std::string> Comments;
  // The file's line and item number of each comment when the project was read from one.
  std::vector<int> CommentLines;
  std::vector<size_t> CommentItems;
  // A comment whose hexadecimal text is broken or that is no readable object of a
  // comment's class is left out, and the rest of the project loads.
  TSkippedComments Skipped;
};

// A project file that cannot be read: Line is the 1-based line at fault (0 when the fault
// is the file as a whole), and the message begins "Line <n>: " when there is one.
class EProjectError : public EKoError {
 public:
  EProjectError(int Line, const std::string& Message);
  int Line() const { return Line_; }

 private:
  int Line_;
};

// The file dialogs' filter and the extension a chosen name without one gets.
inline constexpr const char* ProjectFileFilter = "Morvell|*.mrvl";
inline constexpr const char* ProjectFileExtension = "mrvl";

// What a file may hold, so that a small file cannot make the program build something huge.
inline constexpr size_t MaxProjectBytes = size_t{256} << 20;
inline constexpr size_t MaxCommentTextLength = 65536;             // characters of a comment's text
inline constexpr int32_t MaxCommentPictureSide = 4096;            // pixels of a comment's picture
inline constexpr uint64_t MaxCommentPixels = uint64_t{64} << 20;  // of all the comments' pictures together
inline constexpr float MaxCommentExtent = 16384;                  // a comment's width, height and font size
inline constexpr float CameraNearest = -6, CameraFarthest = -40;  // the camera's Y, as the wheel keeps it

// Each byte as two upper-case hexadecimal digits.
std::string StringToHex(std::string_view Text);
// The bytes the digit pairs stand for; EConvertError for an odd length or a non-digit.
std::string HexToString(std::string_view Hex);

// The file's text: the settings in their fixed order, then "count" and the comments when
// there are any.
std::string FormatProject(const TProject& Project);
// Reads and checks every value of Text; EProjectError names the first line at fault. A
// comment that makes no comment (broken hexadecimal text, a stream of no comment) is left
// out and named in Skipped.
TProject ParseProject(std::string_view Text);
// How a skipped comment is named: "item<Index> (line <Line>): <Why>".
std::string SkippedCommentText(size_t Index, int Line, const std::string& Why);

// Writes Project to FileName atomically (a temporary file renamed over it), after checking
// that the file written reads back. A folder, a pipe or a device as the target is refused;
// EProjectError or EFileError say why, and the file is then left as it was.
void WriteProjectFile(const std::string& FileName, const TProject& Project);
// Reads FileName (a regular file of at most MaxProjectBytes) and checks it whole.
TProject ReadProjectFile(const std::string& FileName);

// The comments of Project made into objects owned by Holder, in order (main_form_project);
// one that cannot be made or is no text or picture comment is left out and named in
// Skipped. Whatever was made stays with Holder, which the caller frees.
std::vector<TkoVisualObject*> MakeCommentObjects(const TProject& Project, TkoComponent& Holder,
                                                 TSkippedComments& Skipped);

}  // namespace ko::app

// SPDX-License-Identifier: MIT
// TkoRecordingCanvas: a canvas back end for tests that draws nothing and records every
// call with its arguments in text form and the drawing state it was made with, so scene
// logic is tested without Cairo. TkoRecordingCanvasScope installs it as the default
// canvas class for one test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/font.h"

namespace ko {

// One clipping call, with the matrix in force when it was made.
enum class TkoClipKind : uint8_t { Set, Intersect, Exclude };
struct TkoClipStep {
  TkoClipKind Kind = TkoClipKind::Set;
  std::vector<TkoRect> Rects;
  TkoMatrix Matrix = IdentityMatrix;
  friend bool operator==(const TkoClipStep&, const TkoClipStep&) = default;
};
// The clipping calls since the last ResetClipRect, in order; empty: nothing is clipped.
using TkoRecordedClip = std::vector<TkoClipStep>;

struct TkoRecordedBrush {
  TkoBrushStyle Style = TkoBrushStyle::muBrushNone;
  TkoColor Color = 0;  // GetSolidColor
  friend bool operator==(const TkoRecordedBrush&, const TkoRecordedBrush&) = default;
};

struct TkoRecordedFont {
  std::string Family;
  float Size = 0;
  TkoFontStyle Style = TkoFontStyle::muFontRegular;
  friend bool operator==(const TkoRecordedFont&, const TkoRecordedFont&) = default;
};

// The drawing state of a canvas at one moment.
struct TkoRecordedState {
  TkoMatrix Matrix = IdentityMatrix;
  TkoRecordedClip Clip;
  TkoRecordedBrush Fill;
  TkoRecordedBrush Stroke;
  float StrokeThickness = 0;
  TkoStrokeCap StrokeCap = TkoStrokeCap::muCapFlat;
  TkoStrokeJoin StrokeJoin = TkoStrokeJoin::muJoinMiter;
  TkoStrokeDash StrokeDash = TkoStrokeDash::muDashSolid;
  std::vector<float> DashPattern;
  float DashOffset = 0;
  TkoRecordedFont Font;
  friend bool operator==(const TkoRecordedState&, const TkoRecordedState&) = default;
};

// One call: the operation's name, its arguments as text (rectangles "(l,t,r,b)", points
// "(x,y)", numbers as FloatToDotText, enumerations by name, sets "[a,b]", texts and path
// data quoted, bitmaps "WxH", matrices "[m11,m12,m13;m21,m22,m23;m31,m32,m33]"), the
// opacity of drawing calls, and the state before the call.
struct TkoRecordedCall {
  std::string Name;
  std::string Args;
  std::optional<float> Opacity;
  TkoRecordedState State;
  // "Name(Args)".
  std::string Text() const { return Name + "(" + Args + ")"; }
};

// Records SetMatrix, MultiplyMatrix, SaveCanvas and RestoreCanvas (of the back end's
// part), the clip operations, every drawing and text operation, BeginScene, EndScene,
// FontChanged and the buffer flushes; buffer sizing is not recorded. Its own back-end
// state is the clip, saved and restored as a stack. Text metrics are simple and fixed:
// each UTF-16 unit is Font.Size / 2 wide, a line Font.Size high, aligned in the rectangle.
class TkoRecordingCanvas : public TkoCanvas {
 public:
  TkoRecordingCanvas(std::int32_t Width, std::int32_t Height);  // with a back buffer
  explicit TkoRecordingCanvas(TkoBitmap& Bitmap);
  TkoRecordingCanvas(TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height);

  static std::uint32_t* GetBitmapScanline(TkoBitmap& Bitmap, std::int32_t Row);
  static const TkoCanvasClass CanvasClass;
  // Counts every recording canvas made, for tests of who makes canvases when.
  static inline int InstancesMade = 0;

  std::vector<TkoRecordedCall> Calls;
  // Text() of every call, in order.
  std::vector<std::string> CallTexts() const;
  const TkoRecordedClip& GetClip() const { return Clip_; }
  TkoRecordedState CurrentState() const;

  // BeginScene's answer.
  bool AcceptScene = true;
  // False: the back end has no surface, so SaveCanvas answers -1 and nothing is restored.
  bool HasSurface = true;
  TkoTextRendering TextRendering = TkoTextRendering::muAntiAlias;

  void FontChanged(TkoPersistent* Sender) override;
  bool BeginScene() override;
  void EndScene() override;
  void FlushBuffer(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target) override;
  void FlushBufferRect(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target, const TkoRect& R) override;
  void SetMatrix(const TkoMatrix& M) override;
  void MultiplyMatrix(const TkoMatrix& M) override;
  void SetClipRects(std::span<const TkoRect> Rects) override;
  void IntersectClipRect(const TkoRect& R) override;
  void ExcludeClipRect(const TkoRect& R) override;
  void ResetClipRect() override;
  void DrawLine(const TkoPoint& P1, const TkoPoint& P2, float Opacity) override;
  void FillRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                TkoCornerType CornerType) override;
  void DrawRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                TkoCornerType CornerType) override;
  void FillEllipse(const TkoRect& R, float Opacity) override;
  void DrawEllipse(const TkoRect& R, float Opacity) override;
  // A bounds test: whether P lies in R, edges included.
  bool PointInPath(const TkoPoint& P, const TkoRect& R, const TkoPathData& Path) override;
  void FillPath(const TkoPathData& Path, const TkoRect& R, float Opacity) override;
  void DrawPath(const TkoPathData& Path, const TkoRect& R, float Opacity) override;
  void DrawBitmap(TkoBitmap& Bitmap, const TkoRect& Source, const TkoRect& Destination, float Opacity,
                  bool HighSpeed) override;
  void DrawThumbnail(TkoBitmap& Bitmap, float Width, float Height) override;
  void TileBitmap(TkoBitmap& Bitmap, const TkoRect& R, float Opacity, bool HighSpeed) override;
  void FillText(const TkoRect& R, const TkoRect& ClipRect, const std::u16string& Text, bool WordWrap, float Opacity,
                TkoTextAlign HorzAlign, TkoTextAlign VertAlign) override;
  void MeasureText(TkoRect& R, const TkoRect& ClipRect, const std::u16string& Text, bool WordWrap,
                   TkoTextAlign HorzAlign, TkoTextAlign VertAlign) override;
  // Adds nothing and answers false.
  bool TextToPath(TkoPathData& Path, const TkoRect& R, const std::u16string& Text, bool WordWrap,
                  TkoTextAlign HorzAlign, TkoTextAlign VertAlign) override;
  void SetTextRendering(TkoTextRendering Value) override;

 protected:
  std::int64_t SaveBackEndState() override;
  bool RestoreBackEndState(std::int64_t State) override;

 private:
  void Record(std::string Name, std::string Args, std::optional<float> Opacity = std::nullopt);

  TkoRecordedClip Clip_;
  std::vector<TkoRecordedClip> SavedClips_;  // the back-end states, oldest first
};

// Installs the recording canvas as DefaultCanvasClass and zeroes its instance count;
// puts the previous class back when it ends.
class TkoRecordingCanvasScope {
 public:
  TkoRecordingCanvasScope();
  ~TkoRecordingCanvasScope();
  TkoRecordingCanvasScope(const TkoRecordingCanvasScope&) = delete;
  TkoRecordingCanvasScope& operator=(const TkoRecordingCanvasScope&) = delete;

 private:
  const TkoCanvasClass* Previous_;
};

}  // namespace ko

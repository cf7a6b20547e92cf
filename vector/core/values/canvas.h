// SPDX-License-Identifier: MIT
// TkoCanvas, the drawing contract of the 2D library, the enumerations of its drawing
// state, and DefaultCanvasClass, through which every canvas is made. Back ends (Cairo,
// the recording canvas of the tests) derive from TkoCanvas; nothing here names them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vector/core/base/flag_set.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/values/corners.h"

namespace ko {

class TkoBitmap;
class TkoBrush;
class TkoFont;
class TkoPathData;

enum class TkoStrokeCap : uint8_t { muCapFlat, muCapRound };
inline constexpr std::array<std::string_view, 2> TkoStrokeCapNames = {"muCapFlat", "muCapRound"};
constexpr std::span<const std::string_view> EnumNames(TkoStrokeCap) { return TkoStrokeCapNames; }

enum class TkoStrokeJoin : uint8_t { muJoinMiter, muJoinRound, muJoinBevel };
inline constexpr std::array<std::string_view, 3> TkoStrokeJoinNames = {"muJoinMiter", "muJoinRound", "muJoinBevel"};
constexpr std::span<const std::string_view> EnumNames(TkoStrokeJoin) { return TkoStrokeJoinNames; }

// Every value but muDashCustom comes with its own dash pattern (SetStrokeDash).
enum class TkoStrokeDash : uint8_t {
  muDashSolid,
  muDashDash,
  muDashDot,
  muDashDashDot,
  muDashDashDotDot,
  muDashCustom,
};
inline constexpr std::array<std::string_view, 6> TkoStrokeDashNames = {
    "muDashSolid", "muDashDash", "muDashDot", "muDashDashDot", "muDashDashDotDot", "muDashCustom"};
constexpr std::span<const std::string_view> EnumNames(TkoStrokeDash) { return TkoStrokeDashNames; }

// The sides of a rectangle whose outline DrawRectSides strokes.
enum class TkoSide : uint8_t { muSideTop, muSideLeft, muSideBottom, muSideRight };
inline constexpr std::array<std::string_view, 4> TkoSideNames = {"muSideTop", "muSideLeft", "muSideBottom",
                                                                 "muSideRight"};
constexpr std::span<const std::string_view> EnumNames(TkoSide) { return TkoSideNames; }
using TkoSides = TkoSet<TkoSide>;
inline constexpr TkoSides AllSides{TkoSide::muSideTop, TkoSide::muSideLeft, TkoSide::muSideBottom,
                                   TkoSide::muSideRight};

enum class TkoTextAlign : uint8_t { muTextAlignCenter, muTextAlignNear, muTextAlignFar };
inline constexpr std::array<std::string_view, 3> TkoTextAlignNames = {"muTextAlignCenter", "muTextAlignNear",
                                                                      "muTextAlignFar"};
constexpr std::span<const std::string_view> EnumNames(TkoTextAlign) { return TkoTextAlignNames; }

enum class TkoTextRendering : uint8_t { muAntiAlias, muLowQuality, muClearType };
inline constexpr std::array<std::string_view, 3> TkoTextRenderingNames = {"muAntiAlias", "muLowQuality", "muClearType"};
constexpr std::span<const std::string_view> EnumNames(TkoTextRendering) { return TkoTextRenderingNames; }

// The platform's drawing context that CreateForCanvas draws on. Only a back end knows
// what it is; the core passes it through.
struct TkoPlatformCanvas;

// Pixel memory a back buffer is copied into (a window's image, a layered window's
// pixels): Height rows of Stride pixels, the first Width of each in use.
struct TkoPixelTarget {
  std::uint32_t* Bits = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Stride = 0;
};

// More saved states than this at once means saves without restores; SaveCanvas then
// answers -1 instead of growing without end.
inline constexpr int MaxSavedCanvasStates = 1024;

// TkoCanvas: the drawing state (matrix, fill and stroke brushes, stroke settings, font),
// the saved states by number, and an optional back buffer of premultiplied ARGB pixels
// (TkoBitmap's layout, so a back end wraps it without copying). It owns Fill, Stroke,
// Font, the saved copies and the buffer. Scene hosts, 3D layers and bitmaps own a canvas
// made through DefaultCanvasClass; every 2D object paints through it.
class TkoCanvas : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  ~TkoCanvas() override;
  TkoCanvas(const TkoCanvas&) = delete;
  TkoCanvas& operator=(const TkoCanvas&) = delete;

  // --- virtual operations, in the contract's order ---

  // Font's OnChange: the back end rebuilds its font. Must not throw (RestoreCanvas).
  virtual void FontChanged(TkoPersistent* Sender);
  // A drawing pass; a back end may refuse one by answering false.
  virtual bool BeginScene();
  virtual void EndScene();
  // Copies the whole back buffer to (X, Y) of Target, cut to both; nothing without a buffer.
  virtual void FlushBuffer(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target);
  // Copies the pixels of R (truncated, Right and Bottom plus 1) from the buffer to the same
  // place of Target shifted by (X, Y), cut to both; nothing without a buffer.
  virtual void FlushBufferRect(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target, const TkoRect& R);
  // Frees the back buffer.
  virtual void FreeBuffer();
  // Sizes of 0 or less become 1. A buffered canvas gets a new buffer of pixels 0 unless it
  // has one of that size; raises EOutOfResources "Can't allocate the DIB handle" when no
  // memory can be had, leaving the canvas without a buffer.
  virtual void ResizeBuffer(std::int32_t Width, std::int32_t Height);
  // A class operation: the row's first pixel as the back end sees it. The base has none.
  static std::uint32_t* GetBitmapScanline(TkoBitmap& Bitmap, std::int32_t Row);
  virtual void SetMatrix(const TkoMatrix& M);
  // The back end multiplies its transform by M (M acts first); the stored matrix stays.
  virtual void MultiplyMatrix(const TkoMatrix& M);

  // Saves the drawing state and the back end's (clip, transform) in the first free
  // record; the record's number, or -1 when the back end cannot save (no surface) or
  // MaxSavedCanvasStates records are in use.
  int SaveCanvas();
  // Restores record State and frees it, and frees every record saved after it, whose
  // back-end state the restore discards. Nothing for a number that is not in use. Never
  // throws, so it may run while an exception unwinds (a paint that ran out of memory).
  void RestoreCanvas(int State) noexcept;
  // The saved states not yet restored: 0 between paints.
  int GetSavedStateCount() const;

  // Clips to the union of Rects; no rectangle clips everything away.
  virtual void SetClipRects(std::span<const TkoRect> Rects) = 0;
  virtual void IntersectClipRect(const TkoRect& R) = 0;
  virtual void ExcludeClipRect(const TkoRect& R) = 0;
  // No clipping.
  virtual void ResetClipRect() = 0;
  // Opacities (0..1) multiply the alpha of what is drawn; lengths are in the units of the
  // current matrix.
  virtual void DrawLine(const TkoPoint& P1, const TkoPoint& P2, float Opacity) = 0;
  virtual void FillRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                        TkoCornerType CornerType) = 0;
  virtual void DrawRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                        TkoCornerType CornerType) = 0;
  virtual void FillEllipse(const TkoRect& R, float Opacity) = 0;
  virtual void DrawEllipse(const TkoRect& R, float Opacity) = 0;
  // Whether P lies inside Path scaled from its bounds into R.
  virtual bool PointInPath(const TkoPoint& P, const TkoRect& R, const TkoPathData& Path) = 0;
  // The path is scaled from its own bounds into R.
  virtual void FillPath(const TkoPathData& Path, const TkoRect& R, float Opacity) = 0;
  virtual void DrawPath(const TkoPathData& Path, const TkoRect& R, float Opacity) = 0;
  virtual void DrawBitmap(TkoBitmap& Bitmap, const TkoRect& Source, const TkoRect& Destination, float Opacity,
                          bool HighSpeed) = 0;
  virtual void DrawThumbnail(TkoBitmap& Bitmap, float Width, float Height) = 0;
  // Fills R with the whole bitmap at its own size, repeated from R's top-left corner and
  // cut at R's edges. The base draws one DrawBitmap per tile (at most 65536 in each
  // direction); a back end may fill R with a repeating pattern in one go.
  virtual void TileBitmap(TkoBitmap& Bitmap, const TkoRect& R, float Opacity, bool HighSpeed);
  // Fills the figures of the polygon (every point; (65535, 65535) closes a figure).
  virtual void FillPolygon(const TkoPolygon& Points, float Opacity);
  // Strokes the polygon's lines; only separators close figures.
  virtual void DrawPolygon(const TkoPolygon& Points, float Opacity);
  // ClipRect, the second rectangle of the text operations, is handed through to the
  // back end, which may cut the text to it.
  virtual void FillText(const TkoRect& R, const TkoRect& ClipRect, const std::u16string& Text, bool WordWrap,
                        float Opacity, TkoTextAlign HorzAlign, TkoTextAlign VertAlign) = 0;
  // R becomes the bounds of the text laid out in R.
  virtual void MeasureText(TkoRect& R, const TkoRect& ClipRect, const std::u16string& Text, bool WordWrap,
                           TkoTextAlign HorzAlign, TkoTextAlign VertAlign) = 0;
  virtual bool TextToPath(TkoPathData& Path, const TkoRect& R, const std::u16string& Text, bool WordWrap,
                          TkoTextAlign HorzAlign, TkoTextAlign VertAlign) = 0;
  virtual void SetTextRendering(TkoTextRendering Value) = 0;
  // Text laid out on one line as TextWidth measures it: Offsets gets Text.size() + 1
  // values, the x of the boundary before each UTF-16 unit (and after the last) from the
  // left of the measured rectangle, so Offsets[0] is the space kept before the first glyph
  // and TextWidth(Text) is Offsets.back() + Offsets[0]. Editors place carets and break
  // lines with it. The base measures every prefix; a back end lays the text out once.
  virtual void MeasureBoundaries(std::u16string_view Text, std::vector<float>& Offsets);

  // --- operations built on the virtual ones ---

  // Width x Height pixels of the back buffer to Destination; nothing without a buffer.
  void CopyToBits(std::uint32_t* Destination) const;
  // Writes Value as it is (a pixel, not a colour) into the buffer's pixels of R: Left and
  // Top truncated, Right and Bottom rounded half to even, all cut to the buffer.
  void ClearRect(const TkoRect& R, std::uint32_t Value);
  // The width of Text on one line.
  float TextWidth(const std::u16string& Text);
  // Text on one line of at most Width in the current font: each line break becomes a
  // space, and a line too long is cut and ended by an ellipsis. However long the text,
  // only about as much as Width can show is measured.
  std::u16string FitLine(std::u16string_view Text, float Width);
  // Angles in degrees, clockwise from the positive X axis.
  void FillArc(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle, float Opacity);
  void DrawArc(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle, float Opacity);
  // Sets the dash and, except for muDashCustom, its pattern with offset 0; nothing when
  // the dash is unchanged.
  void SetStrokeDash(TkoStrokeDash Dash);
  // Strokes the outline of R as DrawRect would (same radius reduction and corner pieces
  // for the corners in Corners) but only along the sides in Sides.
  void DrawRectSides(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity, TkoSides Sides,
                     TkoCornerType CornerType);

  // --- drawing state ---

  std::int32_t GetWidth() const { return Width_; }
  std::int32_t GetHeight() const { return Height_; }
  const TkoMatrix& GetMatrix() const { return Matrix_; }
  TkoBrush* GetFill() const { return Fill_.get(); }
  TkoBrush* GetStroke() const { return Stroke_.get(); }
  float GetStrokeThickness() const { return StrokeThickness_; }
  void SetStrokeThickness(float Value) { StrokeThickness_ = Value; }
  TkoStrokeCap GetStrokeCap() const { return StrokeCap_; }
  void SetStrokeCap(TkoStrokeCap Value) { StrokeCap_ = Value; }
  TkoStrokeJoin GetStrokeJoin() const { return StrokeJoin_; }
  void SetStrokeJoin(TkoStrokeJoin Value) { StrokeJoin_ = Value; }
  TkoStrokeDash GetStrokeDash() const { return StrokeDash_; }
  // Dash and gap lengths in units of the stroke width; empty for a solid line.
  const std::vector<float>& GetDashPattern() const { return DashPattern_; }
  void SetDashPattern(std::vector<float> Value) { DashPattern_ = std::move(Value); }
  float GetDashOffset() const { return DashOffset_; }
  void SetDashOffset(float Value) { DashOffset_ = Value; }
  TkoFont* GetFont() const { return Font_.get(); }

  // The bitmap a canvas made for a bitmap draws into; nullptr for the others and once
  // the bitmap is freed.
  TkoBitmap* GetBitmap() const { return Bitmap_.get(); }
  // The context a canvas made for a platform canvas draws on; nullptr for the others.
  TkoPlatformCanvas* GetExternalCanvas() const { return ExternalCanvas_; }
  // Whether the canvas keeps a back buffer; it may still have none after a failed resize.
  bool GetBuffered() const { return Buffered_; }
  // Width x Height pixels, rows from the top; nullptr without a buffer.
  std::uint32_t* GetBufferBits() const { return BufferBits_.get(); }

 protected:
  // CreateWithSize: a back end that keeps a back buffer passes Buffered, and the buffer
  // is made here. Virtual calls from these constructors reach TkoCanvas only, so a back
  // end makes its surface in its own constructor.
  TkoCanvas(std::int32_t Width, std::int32_t Height, bool Buffered);
  // CreateForBitmap: the bitmap's size, no back buffer. The bitmap's block becomes its
  // own, and the bitmap shares it with no other while the canvas lives.
  explicit TkoCanvas(TkoBitmap& Bitmap);
  // CreateForCanvas: the given size as it is, no back buffer.
  TkoCanvas(TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height);

  // The back end's part of SaveCanvas and RestoreCanvas: its own state (clip, transform)
  // under a number of 0 or more, or -1 when it has nothing to save (no surface); then
  // back to such a state, which discards the states saved after it. RestoreBackEndState
  // answers false when it cannot restore; the record then stays as it is. RestoreCanvas
  // calls RestoreBackEndState, SetMatrix and FontChanged, which must not throw there.
  virtual std::int64_t SaveBackEndState() = 0;
  virtual bool RestoreBackEndState(std::int64_t State) = 0;

  // To a TkoBitmap: sized to Width x Height and, for a buffered canvas, given the pixels
  // of the back buffer. Otherwise the base behaviour.
  void AssignTo(TkoPersistent& Target) const override;

  // The bitmap this canvas was made for has replaced its pixel memory (a resize, an
  // assignment, a load): the canvas takes its new size, and a back end draws into the new
  // block from here on.
  virtual void BitmapPixelsReplaced();

 private:
  friend class TkoBitmap;
  struct TSavedState;
  using TPixelBlock = std::unique_ptr<std::uint32_t[]>;

  void CreateDrawingState();
  void CopyToTarget(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom,
                    const TkoPixelTarget& Target, std::int64_t X, std::int64_t Y) const;

  std::int32_t Width_ = 0;
  std::int32_t Height_ = 0;
  TkoMatrix Matrix_ = IdentityMatrix;
  TkoOwned<TkoBrush> Fill_;
  TkoOwned<TkoBrush> Stroke_;
  float StrokeThickness_ = 0;
  TkoStrokeCap StrokeCap_ = TkoStrokeCap::muCapFlat;
  TkoStrokeJoin StrokeJoin_ = TkoStrokeJoin::muJoinMiter;
  TkoStrokeDash StrokeDash_ = TkoStrokeDash::muDashSolid;
  std::vector<float> DashPattern_;
  float DashOffset_ = 0;
  TkoOwned<TkoFont> Font_;
  TkoWeakPtr<TkoBitmap> Bitmap_;
  std::vector<std::unique_ptr<TSavedState>> SavedStates_;
  std::uint64_t SaveSequence_ = 0;  // orders the records, so a restore knows which came later
  TkoPlatformCanvas* ExternalCanvas_ = nullptr;
  bool Buffered_ = false;
  TPixelBlock BufferBits_;
};

// Saves a canvas's drawing state and restores it when the scope ends, also while an
// exception unwinds a paint (RestoreCanvas never throws).
class TkoCanvasSaveScope {
 public:
  explicit TkoCanvasSaveScope(TkoCanvas& Canvas) : Canvas_(Canvas), State_(Canvas.SaveCanvas()) {}
  ~TkoCanvasSaveScope() {
    if (State_ >= 0) Canvas_.RestoreCanvas(State_);
  }
  TkoCanvasSaveScope(const TkoCanvasSaveScope&) = delete;
  TkoCanvasSaveScope& operator=(const TkoCanvasSaveScope&) = delete;

  // False when nothing could be saved (SaveCanvas answered -1).
  bool Saved() const { return State_ >= 0; }

 private:
  TkoCanvas& Canvas_;
  int State_;
};

// A canvas class as start-up installs it: the three constructors of a back end and its
// class operation. MakeCanvasClass<T>() fills one for a class T with these constructors.
struct TkoCanvasClass {
  std::string_view Name;
  TkoOwned<TkoCanvas> (*CreateWithSize)(std::int32_t Width, std::int32_t Height) = nullptr;
  TkoOwned<TkoCanvas> (*CreateForBitmap)(TkoBitmap& Bitmap) = nullptr;
  TkoOwned<TkoCanvas> (*CreateForCanvas)(TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height) = nullptr;
  std::uint32_t* (*GetBitmapScanline)(TkoBitmap& Bitmap, std::int32_t Row) = nullptr;
};

template <class T>
constexpr TkoCanvasClass MakeCanvasClass(std::string_view Name) {
  TkoCanvasClass Class;
  Class.Name = Name;
  Class.CreateWithSize = [](std::int32_t Width, std::int32_t Height) {
    return TkoOwned<TkoCanvas>(new T(Width, Height));
  };
  Class.CreateForBitmap = [](TkoBitmap& Bitmap) { return TkoOwned<TkoCanvas>(new T(Bitmap)); };
  Class.CreateForCanvas = [](TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height) {
    return TkoOwned<TkoCanvas>(new T(Canvas, Width, Height));
  };
  Class.GetBitmapScanline = &T::GetBitmapScanline;
  return Class;
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoCanvasCairo, the 2D library's drawing back end: the drawing contract of TkoCanvas
// realised on Cairo image surfaces, with Pango for text. Start-up installs it as the
// default canvas class (drawing_backend.h); nothing else names it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "vector/core/values/canvas.h"
#include "vector/core/values/font.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace ko {

class TkoBitmap;
class TkoObject;
struct TkoCairoCanvasParts;

// Why a drawing call of a canvas failed, from the Cairo status (converted in one place)
// or the canvas's own checks. Calls report nothing; the canvas remembers the last failure.
enum class TkoCanvasStatus : std::uint8_t {
  Ok,
  GenericError,      // a Cairo failure without a closer match
  InvalidParameter,  // a singular matrix, a dash pattern Cairo cannot use, a size too large
  OutOfMemory,
  WrongState,      // the surface went away (its bitmap's pixels were freed) or the context broke
  NotInitialized,  // text without a started drawing back end
};

// With this back end the platform canvas of CreateForCanvas is a Cairo context (a GTK
// draw handler's): these two convert between them. The canvas holds a reference to the
// context while it lives and hands it back with its own state as it found it.
TkoPlatformCanvas* CairoPlatformCanvas(cairo_t* Context);
cairo_t* PlatformCanvasContext(TkoPlatformCanvas* Canvas);

// TkoCanvasCairo: a canvas that draws with Cairo on one of three surfaces: its own back
// buffer, a TkoBitmap's pixels (wrapped, never copied) or a platform Cairo context. It owns
// its context, the fill brush and pen of the last call, and its Pango context and layout.
// Bitmaps it binds keep their Cairo surface in their Handle until their pixels go.
// Scene hosts, bitmaps and layers make it through DefaultCanvasClass.
class TkoCanvasCairo : public TkoCanvas {
 public:
  static const TkoCanvasClass CanvasClass;

  // CreateWithSize: with its own back buffer.
  TkoCanvasCairo(std::int32_t Width, std::int32_t Height);
  // CreateForBitmap: draws into the bitmap's pixels; no surface when it has none.
  explicit TkoCanvasCairo(TkoBitmap& Bitmap);
  // CreateForCanvas: draws on the Cairo context of Canvas (see CairoPlatformCanvas);
  // no surface when it is nullptr.
  TkoCanvasCairo(TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height);
  ~TkoCanvasCairo() override;

  void FontChanged(TkoPersistent* Sender) override;
  void FlushBuffer(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target) override;
  void FlushBufferRect(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target, const TkoRect& R) override;
  void FreeBuffer() override;
  void ResizeBuffer(std::int32_t Width, std::int32_t Height) override;
  // The row's first pixel, after Cairo has finished its work on the bitmap; nullptr for
  // a row outside the bitmap. Whoever changes pixels there sets the bitmap's NeedUpdate.
  static std::uint32_t* GetBitmapScanline(TkoBitmap& Bitmap, std::int32_t Row);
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
  bool TextToPath(TkoPathData& Path, const TkoRect& R, const std::u16string& Text, bool WordWrap,
                  TkoTextAlign HorzAlign, TkoTextAlign VertAlign) override;
  void SetTextRendering(TkoTextRendering Value) override;
  void MeasureBoundaries(std::u16string_view Text, std::vector<float>& Offsets) override;

  // The brush of the next fill from Fill, for the brush geometry R; PathBuilt says the
  // context holds the path the brush will fill.
  void CreateGdipBrush(const TkoRect& R, float Opacity, bool PathBuilt = false);
  // The pen of the next stroke from Stroke and the stroke settings, for the geometry R.
  void CreateGdipPen(const TkoRect& R, float Opacity);
  // Gives Bitmap (may be nullptr) a Cairo surface over its pixels in its Handle, made
  // again when the bitmap's size changed behind it, and sets its free hook.
  void BindGdipBitmap(TkoBitmap* Bitmap);
  // The free hook: finishes and frees the bitmap's surface and clears the Handle.
  static void FreeGdipBitmap(TkoBitmap* Bitmap);
  // The style bits of a font style: regular 0, bold 1, italic 2, bold italic 3,
  // underline 4, strike-out 8.
  static int GdipFontStyle(TkoFontStyle Style);
  // Fills R with Fill, visual brushes included.
  void FillGdipRect(const TkoRect& R, float Opacity);

  bool HasSurface() const;
  // The context the canvas draws with; nullptr without a surface. Owned by the canvas.
  cairo_t* GetContext() const;
  // The last failure since the canvas was made; Ok when none.
  TkoCanvasStatus GetLastStatus() const { return LastStatus_; }

 protected:
  // A number that holds the surface's generation (a resize to a new size makes a new
  // surface) and the depth of Cairo's state stack.
  std::int64_t SaveBackEndState() override;
  bool RestoreBackEndState(std::int64_t State) override;
  // Draws into the bitmap's new block, the matrix kept; the clip and the saved states of
  // the old surface are gone with it.
  void BitmapPixelsReplaced() override;

 private:
  class TStatusCheck;

  void InitialiseDrawingState();
  void MakeBufferSurface();
  // A context over the pixels of the bitmap the canvas was made for; none when it has none.
  void MakeBitmapSurface();
  void UseContext(cairo_t* Context);
  bool CanDraw() const;
  void CheckContext();
  void Record(TkoCanvasStatus Status);
  void ResetClip();
  void ClipEverything();
  // Fills or strokes the path built on the context, and clears it.
  void FillGdipPath(const TkoRect& R, float Opacity);
  void StrokeGdipPath();
  void FillVisual(const TkoRect& R, float Opacity, bool ClipToPath);
  // Paints R from Pattern with the opacity, and clears the path.
  void PaintPattern(cairo_pattern_t* Pattern, const TkoRect& R, float Opacity);
  void BuildCornerPath(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, TkoCornerType CornerType);
  void EnsureMirroredX(TkoBitmap& Bitmap);
  // Where a text laid out in a rectangle goes: the layout's top-left and its bounds.
  struct TTextPlacement {
    double X = 0;
    double Y = 0;
    TkoRect Bounds;
  };
  bool PrepareText();
  void ResolveFontFamily();
  void ApplyTextRendering(TkoTextRendering Value);
  // The style bits a text call draws with: Font's style, or the first the family has.
  int ChooseFontStyle() const;
  bool LayOutText(const TkoRect& R, const std::u16string& Text, bool WordWrap, TkoTextAlign HorzAlign,
                  TkoTextAlign VertAlign, int Style, TTextPlacement& Placement);
  // The same for text already in UTF-8 without NUL characters.
  bool LayOutUtf8(const TkoRect& R, std::string_view Utf8, bool WordWrap, TkoTextAlign HorzAlign,
                  TkoTextAlign VertAlign, int Style, TTextPlacement& Placement);

  std::unique_ptr<TkoCairoCanvasParts> P_;
  TkoCanvasStatus LastStatus_ = TkoCanvasStatus::Ok;
  TkoTextRendering TextRendering_ = TkoTextRendering::muAntiAlias;
  // The family asked for: "Arial" until the font first changes, then Font's family.
  bool FontFamilyRequested_ = false;
};

}  // namespace ko

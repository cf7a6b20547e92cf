// SPDX-License-Identifier: MIT
#include <array>
#include <cmath>

#include "vector/controls/colors/color_shared_p.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

namespace {

// Half the side of the marker square: the outer square is 10 units across, and the two 1-unit
// shrinks leave a 6-unit coloured centre.
constexpr float MarkerHalfSize = 5;
constexpr float CheckerCell = 10;

}  // namespace

std::int32_t ColorPictureSide(float Length) {
  // Written as a negated comparison so that NaN also yields 0, as do lengths below 1 such as 0.7.
  if (!(Length >= 1)) return 0;
  // Clamping before the cast keeps huge or infinite lengths from converting to an out-of-range
  // int32.
  if (Length >= static_cast<float>(MaxColorPictureSide)) return MaxColorPictureSide;
  // For example, 37.9 gives 37.
  return static_cast<std::int32_t>(std::trunc(Length));
}

void PaintCachedPicture(TkoCanvas& Canvas, TkoOwned<TkoBitmap>& Picture, float Width, float Height, const TkoRect& Area,
                        float Opacity, const TkoPixelColor& PixelColor) {
  // The bitmap is built only when empty and is reused until the caller resets the owner, so
  // callers must reset it whenever the colours change.
  if (!Picture) {
    const std::int32_t W = ColorPictureSide(Width), H = ColorPictureSide(Height);
    // With a zero side, Picture stays empty and nothing is drawn, so a later paint with a usable
    // size tries again.
    if (W == 0 || H == 0) return;
    Picture.reset(new TkoBitmap(W, H));
    for (std::int32_t R = 0; R < H; ++R) {
      std::uint32_t* Row = Picture->GetScanline(R);
      // V runs from 0 to (H-1)/H, so it never reaches 1; with H = 4 it takes 0, 0.25, 0.5 and
      // 0.75.
      const float V = static_cast<float>(R) / static_cast<float>(H);
      for (std::int32_t C = 0; C < W; ++C)
        Row[C] = ColorToPixel(PremultiplyColor(PixelColor(static_cast<float>(C) / static_cast<float>(W), V)));
    }
    Picture->SetNeedUpdate(true);
  }
  // The source is the whole bitmap in pixels, so a picture capped at MaxColorPictureSide is still
  // stretched across a larger Area.
  const TkoRect Source{0, 0, static_cast<float>(Picture->GetWidth()), static_cast<float>(Picture->GetHeight())};
  Canvas.DrawBitmap(*Picture, Source, Area, Opacity, false);
}

void PaintCheckerboard(TkoCanvas& Canvas, const TkoRect& Area, float Width, float Height, float Opacity) {
  // Restoring on return undoes the clip, so it doesn't narrow later painting.
  const TkoCanvasSaveScope Saved(Canvas);
  Canvas.IntersectClipRect(Area);
  SetSolidFill(Canvas, 0xFFFFFFFF);
  FillPlainRect(Canvas, Area, Opacity);
  SetSolidFill(Canvas, CheckerboardColor);
  const int Columns = ColorPictureSide(Width / CheckerCell) + 1, Rows = ColorPictureSide(Height / CheckerCell) + 1;
  for (int I = 0; I <= Columns; ++I)
    for (int J = 0; J <= Rows; ++J) {
      // Cells with an even I + J stay white, so (0, 0) is white and (1, 0) is grey.
      if ((I + J) % 2 == 0) continue;
      const float X = static_cast<float>(I) * CheckerCell, Y = static_cast<float>(J) * CheckerCell;
      const TkoRect Cell{X, Y, X + CheckerCell, Y + CheckerCell};
      // Cells that miss Area are skipped; cells partly inside it are cut by the clip.
      if (RectsOverlap(Cell, Area)) FillPlainRect(Canvas, Cell, Opacity);
    }
}

void PaintColorMarker(TkoCanvas& Canvas, const TkoPoint& Centre, TkoColor Color, float Opacity) {
  TkoRect R{Centre.X - MarkerHalfSize, Centre.Y - MarkerHalfSize, Centre.X + MarkerHalfSize, Centre.Y + MarkerHalfSize};
  SetSolidStroke(Canvas, 0xFF000000, 1);
  DrawPlainRect(Canvas, R, Opacity);
  // Shrinking after the black outline puts the white outline just inside it, and the second shrink
  // puts the fill inside both.
  GrowRect(R, -1, -1);
  SetSolidStroke(Canvas, 0xFFFFFFFF, 1);
  DrawPlainRect(Canvas, R, Opacity);
  GrowRect(R, -1, -1);
  SetSolidFill(Canvas, Color);
  FillPlainRect(Canvas, R, Opacity);
}

void FillPlainRect(TkoCanvas& Canvas, const TkoRect& R, float Opacity) {
  // With both radii 0 the corners are square, whatever the corner type.
  Canvas.FillRect(R, 0, 0, AllCorners, Opacity, TkoCornerType::muCornerRound);
}

void DrawPlainRect(TkoCanvas& Canvas, const TkoRect& R, float Opacity) {
  Canvas.DrawRect(R, 0, 0, AllCorners, Opacity, TkoCornerType::muCornerRound);
}

void SetSolidFill(TkoCanvas& Canvas, TkoColor Color) {
  // The style is set every time, so a fill left in another style by earlier painting still comes
  // out solid.
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetFill()->SetSolidColor(Color);
}

void SetSolidStroke(TkoCanvas& Canvas, TkoColor Color, float Thickness) {
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetStroke()->SetSolidColor(Color);
  Canvas.SetStrokeThickness(Thickness);
}

TkoRect AbsoluteBoundsOf(TkoVisualObject& Object, const TkoRect& R) {
  // All four corners are mapped, not just two, so the bounds stay right where the
  // local-to-absolute mapping turns or skews the rectangle.
  const std::array<TkoPoint, 4> Corners = {
      Object.LocalToAbsolute({R.Left, R.Top}), Object.LocalToAbsolute({R.Left, R.Bottom}),
      Object.LocalToAbsolute({R.Right, R.Bottom}), Object.LocalToAbsolute({R.Right, R.Top})};
  return PointsBounds(Corners);
}

}  // namespace ko

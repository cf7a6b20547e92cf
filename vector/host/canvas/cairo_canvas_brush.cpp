// SPDX-License-Identifier: MIT
// TkoCanvasCairo: the builders of the fill brush and the pen, and the gradient tables.
#include <cmath>

#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/gradient.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/cairo_canvas_p.h"

namespace ko {

namespace {

bool IsUsable(double Value) { return std::isfinite(Value); }

// Fills the gradient table from the gradient's points: one stop per point in order, its
// colour with the opacity at its offset. With EndStops (fills) the first colour is also
// placed at 0 and the last at 1 where the points leave the ends open. The table grows
// with the gradient, so no number of points overflows it.
void FillGradientTables(const TkoGradient& Gradient, float Opacity, bool EndStops,
                        std::vector<TkoGradientStop>& Stops) {
  Stops.clear();
  const TkoGradientPoints& Points = *Gradient.GetPoints();
  const int Count = Points.Count();
  const auto Offset = [](const TkoGradientPoint& P) {
    return IsUsable(P.GetOffset()) ? static_cast<double>(P.GetOffset()) : 0.0;
  };
  const TkoGradientPoint& First = *Points.GetPoint(0);
  const TkoGradientPoint& Last = *Points.GetPoint(Count - 1);
  // The end stops carry the opacity too, or a faded gradient would end in opaque bands.
  if (EndStops && Offset(First) > 0) Stops.push_back({0, ColorWithOpacity(First.GetIntColor(), Opacity)});
  for (int I = 0; I < Count; ++I) {
    const TkoGradientPoint& P = *Points.GetPoint(I);
    Stops.push_back({Offset(P), ColorWithOpacity(P.GetIntColor(), Opacity)});
  }
  if (EndStops && Offset(Last) < 1) Stops.push_back({1, ColorWithOpacity(Last.GetIntColor(), Opacity)});
}

// A linear gradient between the gradient's start and stop positions taken against R's
// Left + Right and Top + Bottom (Right and Bottom, not the width and height: the brush
// geometry of shapes drawn at their own origin, where the two agree).
TkoCairoPattern LinearPattern(const TkoGradient& Gradient, const TkoRect& R,
                              const std::vector<TkoGradientStop>& Stops) {
  const TkoPosition& Start = *Gradient.GetStartPosition();
  const TkoPosition& Stop = *Gradient.GetStopPosition();
  const double X0 = R.Left + static_cast<double>(R.Right) * Start.GetX();
  const double Y0 = R.Top + static_cast<double>(R.Bottom) * Start.GetY();
  const double X1 = R.Left + static_cast<double>(R.Right) * Stop.GetX();
  const double Y1 = R.Top + static_cast<double>(R.Bottom) * Stop.GetY();
  if (!IsUsable(X0) || !IsUsable(Y0) || !IsUsable(X1) || !IsUsable(Y1) || (X0 == X1 && Y0 == Y1)) return {};
  TkoCairoPattern Pattern(cairo_pattern_create_linear(X0, Y0, X1, Y1));
  for (const TkoGradientStop& S : Stops) AddColorStop(Pattern.Get(), S.Offset, S.Color);
  return Pattern;
}

// The gradient on the ellipse inscribed in R, seen through the radial transform: offset
// 0 lies on the outline and offset 1 at the centre; outside the ellipse nothing is painted.
TkoCairoPattern RadialPattern(const TkoGradient& Gradient, const TkoRect& R,
                              const std::vector<TkoGradientStop>& Stops) {
  // The unit square onto R, then the radial transform; the pattern wants the inverse.
  cairo_matrix_t Matrix;
  cairo_matrix_init(&Matrix, static_cast<double>(R.Right) - R.Left, 0, 0, static_cast<double>(R.Bottom) - R.Top, R.Left,
                    R.Top);
  const cairo_matrix_t Transform = ToCairoMatrix(Gradient.GetRadialTransform()->GetMatrix());
  cairo_matrix_multiply(&Matrix, &Matrix, &Transform);
  if (cairo_matrix_invert(&Matrix) != CAIRO_STATUS_SUCCESS) return {};
  TkoCairoPattern Pattern(cairo_pattern_create_radial(0.5, 0.5, 0, 0.5, 0.5, 0.5));
  // Cairo counts from the centre: reversed, so stops at one offset keep their order.
  for (auto S = Stops.rbegin(); S != Stops.rend(); ++S) AddColorStop(Pattern.Get(), 1 - S->Offset, S->Color);
  cairo_pattern_set_matrix(Pattern.Get(), &Matrix);
  cairo_pattern_set_extend(Pattern.Get(), CAIRO_EXTEND_NONE);
  return Pattern;
}

}  // namespace

void TkoCanvasCairo::CreateGdipBrush(const TkoRect& R, float Opacity, bool PathBuilt) {
  P_->FillBrush.Reset();
  TkoBrush& Fill = *GetFill();
  // A resource brush hands its brush over to Fill, so the switch sees the brush it names.
  if (Fill.GetStyle() == TkoBrushStyle::muBrushResource) {
    const TkoBrush* Resolved = Fill.ResolveBrush();
    if (Resolved != &Fill) Fill.Assign(*Resolved);
  }
  const TkoGradient& Gradient = *Fill.GetGradient();
  switch (Fill.GetStyle()) {
    case TkoBrushStyle::muBrushGradient:
      if (Gradient.GetPoints()->Count() >= 2) {
        FillGradientTables(Gradient, Opacity, true, P_->GradientStops);
        if (Gradient.GetStyle() == TkoGradientStyle::muLinearGradient) {
          P_->FillBrush = LinearPattern(Gradient, R, P_->GradientStops);
          if (P_->FillBrush) cairo_pattern_set_extend(P_->FillBrush.Get(), CAIRO_EXTEND_REFLECT);
        } else {
          P_->FillBrush = RadialPattern(Gradient, R, P_->GradientStops);
        }
        if (!P_->FillBrush) Record(TkoCanvasStatus::InvalidParameter);
        break;
      }
      [[fallthrough]];  // fewer than two points: the solid colour
    case TkoBrushStyle::muBrushSolid:
      P_->FillBrush = SolidPattern(ColorWithOpacity(Fill.GetSolidColor(), Opacity));
      break;
    case TkoBrushStyle::muBrushBitmap: {
      // The opacity does not reach bitmap brushes.
      TkoBrushBitmap& Brush = *Fill.GetBitmap();
      TkoBitmap* Bitmap = Brush.GetBitmap();
      if (Bitmap && Bitmap->GetWidth() > 0 && Bitmap->GetHeight() > 0) BindGdipBitmap(Bitmap);
      const auto* Image = Bitmap ? static_cast<TkoCairoBitmap*>(Bitmap->GetHandle()) : nullptr;
      if (!Image) break;
      if (Brush.GetWrapMode() == TkoWrapMode::muWrapTileStretch) {
        // Stretched from the world origin over R's size and half the stroke; nothing beyond.
        const double Half = GetStrokeThickness() / 2.0;
        const double SX = (RectWidth(R) + Half) / Image->Width;
        const double SY = (RectHeight(R) + Half) / Image->Height;
        cairo_matrix_t Matrix;
        cairo_matrix_init_scale(&Matrix, SX, SY);
        if (cairo_matrix_invert(&Matrix) != CAIRO_STATUS_SUCCESS) break;
        P_->FillBrush.Reset(cairo_pattern_create_for_surface(Image->Surface.Get()));
        cairo_pattern_set_matrix(P_->FillBrush.Get(), &Matrix);
        cairo_pattern_set_extend(P_->FillBrush.Get(), CAIRO_EXTEND_NONE);
      } else {
        // Tiles from the world origin; muWrapTileOriginal mirrors every other one left to right.
        // A fill within the first tile's columns (a picture filling its own shape) never
        // reaches a mirrored one: it is spared making the double-width tile, which costs
        // more than the fill itself for a large picture.
        cairo_surface_t* Tile = Image->Surface.Get();
        double Left = 0, Top = 0, Right = 0, Bottom = 0;
        if (PathBuilt) cairo_fill_extents(P_->Context.Get(), &Left, &Top, &Right, &Bottom);
        const bool WithinFirstColumns = PathBuilt && Left >= 0 && Right <= Image->Width && Right > Left;
        if (Brush.GetWrapMode() == TkoWrapMode::muWrapTileOriginal && !WithinFirstColumns) {
          EnsureMirroredX(*Bitmap);
          Tile = Image->MirroredX.Get();
        }
        if (!Tile) break;
        P_->FillBrush.Reset(cairo_pattern_create_for_surface(Tile));
        cairo_pattern_set_extend(P_->FillBrush.Get(), CAIRO_EXTEND_REPEAT);
      }
      cairo_pattern_set_filter(P_->FillBrush.Get(), P_->Filter);
      break;
    }
    case TkoBrushStyle::muBrushNone:
    case TkoBrushStyle::muBrushResource:  // a resource that names no brush
    case TkoBrushStyle::muBrushVisual:    // painted by the fill helpers themselves
      break;
  }
  if (!P_->FillBrush) P_->FillBrush = SolidPattern(0);
}

void TkoCanvasCairo::CreateGdipPen(const TkoRect& R, float Opacity) {
  TkoCairoPen& Pen = P_->Pen;
  Pen.Brush.Reset();
  TkoBrush& Stroke = *GetStroke();
  if (Stroke.GetStyle() == TkoBrushStyle::muBrushResource) {
    const TkoBrush* Resolved = Stroke.ResolveBrush();
    if (Resolved != &Stroke) Stroke.Assign(*Resolved);
  }
  const TkoGradient& Gradient = *Stroke.GetGradient();
  switch (Stroke.GetStyle()) {
    case TkoBrushStyle::muBrushGradient:
      if (Gradient.GetPoints()->Count() >= 2) {
        // Linear for both gradient styles, between the same two points as a fill, tiled.
        // The points already lie in R, so they are not scaled by R's size a second time
        // (that would stretch the gradient far past the stroke, leaving one colour).
        FillGradientTables(Gradient, Opacity, false, P_->GradientStops);
        Pen.Brush = LinearPattern(Gradient, R, P_->GradientStops);
        if (Pen.Brush) cairo_pattern_set_extend(Pen.Brush.Get(), CAIRO_EXTEND_REPEAT);
        if (!Pen.Brush) Record(TkoCanvasStatus::InvalidParameter);
        break;
      }
      [[fallthrough]];
    case TkoBrushStyle::muBrushSolid:
      Pen.Brush = SolidPattern(ColorWithOpacity(Stroke.GetSolidColor(), Opacity));
      break;
    case TkoBrushStyle::muBrushBitmap: {
      TkoBrushBitmap& Brush = *Stroke.GetBitmap();
      TkoBitmap* Bitmap = Brush.GetBitmap();
      if (Bitmap && Bitmap->GetWidth() > 0 && Bitmap->GetHeight() > 0) BindGdipBitmap(Bitmap);
      const auto* Image = Bitmap ? static_cast<TkoCairoBitmap*>(Bitmap->GetHandle()) : nullptr;
      if (!Image) break;
      if (Brush.GetWrapMode() == TkoWrapMode::muWrapTileStretch) {
        cairo_matrix_t Matrix;
        cairo_matrix_init_scale(&Matrix, RectWidth(R) / static_cast<double>(Image->Width),
                                RectHeight(R) / static_cast<double>(Image->Height));
        if (cairo_matrix_invert(&Matrix) != CAIRO_STATUS_SUCCESS) break;
        Pen.Brush.Reset(cairo_pattern_create_for_surface(Image->Surface.Get()));
        cairo_pattern_set_matrix(Pen.Brush.Get(), &Matrix);
        cairo_pattern_set_extend(Pen.Brush.Get(), CAIRO_EXTEND_NONE);
      } else {
        cairo_surface_t* Tile = Image->Surface.Get();
        if (Brush.GetWrapMode() == TkoWrapMode::muWrapTileOriginal) {
          EnsureMirroredX(*Bitmap);
          Tile = Image->MirroredX.Get();
        }
        if (!Tile) break;
        Pen.Brush.Reset(cairo_pattern_create_for_surface(Tile));
        cairo_pattern_set_extend(Pen.Brush.Get(), CAIRO_EXTEND_REPEAT);
      }
      cairo_pattern_set_filter(Pen.Brush.Get(), P_->Filter);
      break;
    }
    case TkoBrushStyle::muBrushNone:
    case TkoBrushStyle::muBrushResource:
    case TkoBrushStyle::muBrushVisual:
      break;
  }
  if (!Pen.Brush) Pen.Brush = SolidPattern(0);

  Pen.Cap = GetStrokeCap() == TkoStrokeCap::muCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
  const std::vector<float>& Pattern = GetDashPattern();
  Pen.Dashes.assign(Pattern.begin(), Pattern.end());
  Pen.DashOffset = Pattern.empty() ? 0 : GetDashOffset();
  switch (GetStrokeJoin()) {
    case TkoStrokeJoin::muJoinMiter:
      Pen.Join = CAIRO_LINE_JOIN_MITER;
      break;
    case TkoStrokeJoin::muJoinRound:
      Pen.Join = CAIRO_LINE_JOIN_ROUND;
      break;
    case TkoStrokeJoin::muJoinBevel:
      Pen.Join = CAIRO_LINE_JOIN_BEVEL;
      break;
  }
  Pen.Width = GetStrokeThickness();
}

void TkoCanvasCairo::StrokeGdipPath() {
  cairo_t* Context = P_->Context.Get();
  const TkoCairoPen& Pen = P_->Pen;
  // A width of 0 or less draws the thinnest line there is: one device pixel, whatever
  // the transform, like the hairline pens of the platforms this library came from.
  const bool Hairline = !(Pen.Width > 0) || !std::isfinite(Pen.Width);
  const double Width = Hairline ? 1.0 : Pen.Width;
  // Dash lengths and the offset are in units of the width.
  std::vector<double>& Dashes = P_->Dashes;
  Dashes.clear();
  bool Usable = true;
  for (const double D : Pen.Dashes) {
    Usable = Usable && D > 0 && std::isfinite(D * Width);
    Dashes.push_back(D * Width);
  }
  const double Offset = Pen.DashOffset * Width;
  if (!Usable || !std::isfinite(Offset)) {
    // Cairo would break the context on such a pattern; the line stays solid.
    Record(TkoCanvasStatus::InvalidParameter);
    Dashes.clear();
  }
  cairo_set_source(Context, Pen.Brush.Get());
  cairo_set_line_cap(Context, Pen.Cap);
  cairo_set_line_join(Context, Pen.Join);
  if (Hairline) {
    // The path is kept in device space, so the width and dashes set now are device units.
    cairo_save(Context);
    cairo_identity_matrix(Context);
  }
  cairo_set_line_width(Context, Width);
  cairo_set_dash(Context, Dashes.data(), static_cast<int>(Dashes.size()), Dashes.empty() ? 0 : Offset);
  cairo_stroke(Context);
  if (Hairline) cairo_restore(Context);
}

int TkoCanvasCairo::GdipFontStyle(TkoFontStyle Style) {
  switch (Style) {
    case TkoFontStyle::muFontRegular:
      return 0;
    case TkoFontStyle::muFontBold:
      return 1;
    case TkoFontStyle::muFontItalic:
      return 2;
    case TkoFontStyle::muFontBoldItalic:
      return 3;
    case TkoFontStyle::muFontUnderline:
      return 4;
    case TkoFontStyle::muFontStrikeout:
      return 8;
  }
  return 0;
}

}  // namespace ko

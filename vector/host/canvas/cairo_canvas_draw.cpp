// SPDX-License-Identifier: MIT
// TkoCanvasCairo: the fill helpers, lines, rectangles with corners, ellipses, path data
// and bitmaps.
#include <cmath>

#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/cairo_canvas_p.h"

namespace ko {

namespace {

// The circle constant of cubic quarter ellipses.
constexpr double Kappa = 0.5522847498307936;

bool HasArea(const TkoRect& R) { return static_cast<double>(RectWidth(R)) * RectHeight(R) != 0; }

// Adds path data, each point passed through Map.
template <class TMap>
void AddPoints(cairo_t* Context, const TkoPathData& Path, TMap Map) {
  const std::vector<TkoPathPoint>& Points = Path.GetPoints();
  const std::size_t Count = Points.size();
  TkoPoint Current;
  bool HasCurrent = false;
  for (std::size_t I = 0; I < Count; ++I) {
    const TkoPathPoint& E = Points[I];
    switch (E.Kind) {
      case TkoPathPointKind::muPathPointMoveTo:
        Current = Map(E.Point);
        cairo_move_to(Context, Current.X, Current.Y);
        HasCurrent = true;
        break;
      case TkoPathPointKind::muPathPointLineTo:
        // With no current point Cairo takes this as a move, which is the start we want.
        Current = Map(E.Point);
        cairo_line_to(Context, Current.X, Current.Y);
        HasCurrent = true;
        break;
      case TkoPathPointKind::muPathPointCurveTo: {
        if (I + 2 >= Count) return;  // not a whole segment
        const TkoPoint C1 = Map(E.Point);
        const TkoPoint C2 = Map(Points[I + 1].Point);
        Current = Map(Points[I + 2].Point);
        cairo_curve_to(Context, C1.X, C1.Y, C2.X, C2.Y, Current.X, Current.Y);
        HasCurrent = true;
        I += 2;
        break;
      }
      case TkoPathPointKind::muPathPointClose:
        if (!HasCurrent) break;
        // Cairo moves to the figure's start on a close; the path's own rule keeps the
        // current point, so a line that follows starts where the figure ended.
        cairo_close_path(Context);
        cairo_move_to(Context, Current.X, Current.Y);
        break;
    }
  }
}

}  // namespace

void AddPathData(cairo_t* Context, const TkoPathData& Path) {
  AddPoints(Context, Path, [](const TkoPoint& P) { return P; });
}

void AddMappedPathData(cairo_t* Context, const TkoPathData& Path, const TkoRect& From, const TkoRect& To) {
  const double SX = static_cast<double>(RectWidth(To)) / RectWidth(From);
  const double SY = static_cast<double>(RectHeight(To)) / RectHeight(From);
  AddPoints(Context, Path, [&](const TkoPoint& P) {
    return TkoPoint{static_cast<float>((P.X - static_cast<double>(From.Left)) * SX + To.Left),
                    static_cast<float>((P.Y - static_cast<double>(From.Top)) * SY + To.Top)};
  });
}

void AddEllipsePath(cairo_t* Context, const TkoRect& R) {
  const double RX = (static_cast<double>(R.Right) - R.Left) / 2;
  const double RY = (static_cast<double>(R.Bottom) - R.Top) / 2;
  const double CX = R.Left + RX;
  const double CY = R.Top + RY;
  const double KX = RX * Kappa;
  const double KY = RY * Kappa;
  cairo_move_to(Context, CX + RX, CY);
  cairo_curve_to(Context, CX + RX, CY + KY, CX + KX, CY + RY, CX, CY + RY);
  cairo_curve_to(Context, CX - KX, CY + RY, CX - RX, CY + KY, CX - RX, CY);
  cairo_curve_to(Context, CX - RX, CY - KY, CX - KX, CY - RY, CX, CY - RY);
  cairo_curve_to(Context, CX + KX, CY - RY, CX + RX, CY - KY, CX + RX, CY);
  cairo_close_path(Context);
}

// --- fill helpers ---

void TkoCanvasCairo::FillGdipRect(const TkoRect& R, float Opacity) {
  if (!CanDraw()) return;
  const TStatusCheck Check(*this);
  const TkoBrushStyle Style = GetFill()->GetStyle();
  if (Style == TkoBrushStyle::muBrushNone) return;
  cairo_t* Context = P_->Context.Get();
  cairo_new_path(Context);
  cairo_rectangle(Context, R.Left, R.Top, static_cast<double>(R.Right) - R.Left, static_cast<double>(R.Bottom) - R.Top);
  if (Style == TkoBrushStyle::muBrushVisual) return FillVisual(R, Opacity, false);
  CreateGdipBrush(R, Opacity, true);
  cairo_set_source(Context, P_->FillBrush.Get());
  cairo_fill(Context);
}

void TkoCanvasCairo::FillGdipPath(const TkoRect& R, float Opacity) {
  cairo_t* Context = P_->Context.Get();
  const TkoBrushStyle Style = GetFill()->GetStyle();
  if (Style == TkoBrushStyle::muBrushNone) return cairo_new_path(Context);
  if (Style == TkoBrushStyle::muBrushVisual) return FillVisual(R, Opacity, true);
  CreateGdipBrush(R, Opacity, true);
  cairo_set_source(Context, P_->FillBrush.Get());
  cairo_fill(Context);
}

void TkoCanvasCairo::FillVisual(const TkoRect& R, float Opacity, bool ClipToPath) {
  cairo_t* Context = P_->Context.Get();
  const TkoCanvasSaveScope Saved(*this);
  // Without a state to go back to, the clip below would outlive the fill.
  if (!Saved.Saved()) return cairo_new_path(Context);
  if (ClipToPath) {
    cairo_clip(Context);  // the path built for the fill, alternate rule
  } else {
    cairo_new_path(Context);
    IntersectClipRect(R);
  }
  TkoObject* Object = GetFill()->GetVisual()->GetVisualObject();
  if (TkoVisualObject* Visual = Object ? Object->AsVisualObject() : nullptr) {
    // The object may stroke with the canvas's settings: they come back as they were.
    const TkoBrush* Stroke = GetStroke();
    TkoOwned<TkoBrush> KeptStroke(new TkoBrush(Stroke->GetDefaultStyle(), Stroke->GetDefaultColor()));
    KeptStroke->Assign(*Stroke);
    const float KeptThickness = GetStrokeThickness();
    Visual->PaintAsBrush(*this, R, Opacity);
    GetStroke()->Assign(*KeptStroke);
    SetStrokeThickness(KeptThickness);
  }
}

void TkoCanvasCairo::BuildCornerPath(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners,
                                     TkoCornerType CornerType) {
  // One figure: the corners top-left, top-right, bottom-right, bottom-left from the
  // shared corner table, joined by the sides, then closed.
  TkoPathData& Path = P_->Corners;
  Path.Clear();
  Path.AddRectangle(R, XRadius, YRadius, Corners, CornerType);
  cairo_new_path(P_->Context.Get());
  AddPathData(P_->Context.Get(), Path);
}

// --- lines, rectangles and ellipses ---

void TkoCanvasCairo::DrawLine(const TkoPoint& P1, const TkoPoint& P2, float Opacity) {
  if (!CanDraw() || GetStroke()->GetStyle() == TkoBrushStyle::muBrushNone) return;
  const TStatusCheck Check(*this);
  CreateGdipPen({P1.X, P1.Y, P2.X, P2.Y}, Opacity);
  cairo_t* Context = P_->Context.Get();
  cairo_new_path(Context);
  cairo_move_to(Context, P1.X, P1.Y);
  cairo_line_to(Context, P2.X, P2.Y);
  StrokeGdipPath();
}

void TkoCanvasCairo::FillRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                              TkoCornerType CornerType) {
  if (!CanDraw() || GetFill()->GetStyle() == TkoBrushStyle::muBrushNone) return;
  if ((XRadius == 0 && YRadius == 0) || Corners.Empty()) return FillGdipRect(R, Opacity);
  const TStatusCheck Check(*this);
  BuildCornerPath(R, XRadius, YRadius, Corners, CornerType);
  FillGdipPath(R, Opacity);
}

void TkoCanvasCairo::DrawRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                              TkoCornerType CornerType) {
  if (!CanDraw() || GetStroke()->GetStyle() == TkoBrushStyle::muBrushNone) return;
  const TStatusCheck Check(*this);
  CreateGdipPen(R, Opacity);
  if (XRadius < 1e-40f && YRadius < 1e-40f) {
    cairo_new_path(P_->Context.Get());
    cairo_rectangle(P_->Context.Get(), R.Left, R.Top, static_cast<double>(R.Right) - R.Left,
                    static_cast<double>(R.Bottom) - R.Top);
  } else {
    BuildCornerPath(R, XRadius, YRadius, Corners, CornerType);
  }
  StrokeGdipPath();
}

void TkoCanvasCairo::FillEllipse(const TkoRect& R, float Opacity) {
  if (!CanDraw() || GetFill()->GetStyle() == TkoBrushStyle::muBrushNone) return;
  const TStatusCheck Check(*this);
  cairo_new_path(P_->Context.Get());
  AddEllipsePath(P_->Context.Get(), R);
  // The brush geometry of an ellipse has its width and height in the Right and Bottom places.
  FillGdipPath({R.Left, R.Top, RectWidth(R), RectHeight(R)}, Opacity);
}

void TkoCanvasCairo::DrawEllipse(const TkoRect& R, float Opacity) {
  if (!CanDraw() || GetStroke()->GetStyle() == TkoBrushStyle::muBrushNone) return;
  const TStatusCheck Check(*this);
  CreateGdipPen(R, Opacity);
  cairo_new_path(P_->Context.Get());
  AddEllipsePath(P_->Context.Get(), R);
  StrokeGdipPath();
}

// --- path data ---

bool TkoCanvasCairo::PointInPath(const TkoPoint& P, const TkoRect& R, const TkoPathData& Path) {
  if (Path.IsEmpty() || !PointInRect(P, R)) return false;
  const TkoRect B = Path.GetBounds();
  if (!HasArea(B)) return false;
  // Neither the transform nor the clip of the canvas takes part.
  cairo_t* Context = ScratchContext(*P_);
  cairo_new_path(Context);
  AddMappedPathData(Context, Path, B, R);
  cairo_set_fill_rule(Context, CAIRO_FILL_RULE_EVEN_ODD);
  const bool Inside = cairo_in_fill(Context, P.X, P.Y);
  cairo_new_path(Context);
  return Inside;
}

void TkoCanvasCairo::FillPath(const TkoPathData& Path, const TkoRect& R, float Opacity) {
  if (!CanDraw() || Path.IsEmpty() || GetFill()->GetStyle() == TkoBrushStyle::muBrushNone) return;
  const TkoRect B = Path.GetBounds();
  if (!HasArea(B)) return;
  const TStatusCheck Check(*this);
  cairo_new_path(P_->Context.Get());
  AddMappedPathData(P_->Context.Get(), Path, B, R);
  FillGdipPath(R, Opacity);
}

void TkoCanvasCairo::DrawPath(const TkoPathData& Path, const TkoRect& R, float Opacity) {
  if (!CanDraw() || Path.IsEmpty() || GetStroke()->GetStyle() == TkoBrushStyle::muBrushNone) return;
  const TkoRect B = Path.GetBounds();
  if (!HasArea(B)) return;
  const TStatusCheck Check(*this);
  // The pen's geometry is the path's own bounds, not R.
  CreateGdipPen(B, Opacity);
  // One stroke for the whole path: each figure is joined at its corners with the stroke
  // join, and a translucent pen covers every pixel once, also where pieces meet.
  cairo_new_path(P_->Context.Get());
  AddMappedPathData(P_->Context.Get(), Path, B, R);
  StrokeGdipPath();
}

// --- bitmaps ---

void TkoCanvasCairo::DrawBitmap(TkoBitmap& Bitmap, const TkoRect& Source, const TkoRect& Destination, float Opacity,
                                bool HighSpeed) {
  // The interpolation stays set for later bitmaps and bitmap brushes.
  P_->Filter = HighSpeed ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD;
  // Opacity 0, negative or NaN leaves nothing to see.
  if (!CanDraw() || !(Opacity > 0)) return;
  const TStatusCheck Check(*this);
  BindGdipBitmap(&Bitmap);
  const auto* Image = static_cast<TkoCairoBitmap*>(Bitmap.GetHandle());
  if (!Image) return;
  // Destination points map onto source pixels.
  const double SX = static_cast<double>(RectWidth(Source)) / RectWidth(Destination);
  const double SY = static_cast<double>(RectHeight(Source)) / RectHeight(Destination);
  cairo_matrix_t Matrix;
  cairo_matrix_init(&Matrix, SX, 0, 0, SY, Source.Left - Destination.Left * SX, Source.Top - Destination.Top * SY);
  if (!IsInvertible(Matrix)) return;
  const TkoCairoPattern Pattern(cairo_pattern_create_for_surface(Image->Surface.Get()));
  cairo_pattern_set_matrix(Pattern.Get(), &Matrix);
  cairo_pattern_set_filter(Pattern.Get(), P_->Filter);
  // Within the picture the edge pixels extend, so a stretched picture keeps firm edges;
  // a source reaching beyond the picture shows nothing there.
  const TkoRect S = NormalizedRect(Source);
  const bool Inside = S.Left >= 0 && S.Top >= 0 && S.Right <= Image->Width && S.Bottom <= Image->Height;
  cairo_pattern_set_extend(Pattern.Get(), Inside ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  PaintPattern(Pattern.Get(), Destination, Opacity);
}

void TkoCanvasCairo::TileBitmap(TkoBitmap& Bitmap, const TkoRect& R, float Opacity, bool HighSpeed) {
  // The interpolation stays set, as DrawBitmap leaves it.
  P_->Filter = HighSpeed ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD;
  if (!CanDraw() || !(Opacity > 0) || !(R.Right > R.Left) || !(R.Bottom > R.Top)) return;
  const TStatusCheck Check(*this);
  BindGdipBitmap(&Bitmap);
  const auto* Image = static_cast<TkoCairoBitmap*>(Bitmap.GetHandle());
  if (!Image) return;
  // One repeating pattern whose first tile starts at R's top-left corner: its cost does
  // not grow with the number of tiles, and a scaled scene shows no seams between them.
  cairo_matrix_t Matrix;
  cairo_matrix_init_translate(&Matrix, -static_cast<double>(R.Left), -static_cast<double>(R.Top));
  const TkoCairoPattern Pattern(cairo_pattern_create_for_surface(Image->Surface.Get()));
  cairo_pattern_set_matrix(Pattern.Get(), &Matrix);
  cairo_pattern_set_filter(Pattern.Get(), P_->Filter);
  cairo_pattern_set_extend(Pattern.Get(), CAIRO_EXTEND_REPEAT);
  PaintPattern(Pattern.Get(), R, Opacity);
}

void TkoCanvasCairo::PaintPattern(cairo_pattern_t* Pattern, const TkoRect& R, float Opacity) {
  cairo_t* Context = P_->Context.Get();
  cairo_new_path(Context);
  cairo_rectangle(Context, R.Left, R.Top, static_cast<double>(R.Right) - R.Left, static_cast<double>(R.Bottom) - R.Top);
  cairo_set_source(Context, Pattern);
  if (Opacity >= 1) {
    cairo_fill(Context);
  } else {
    cairo_save(Context);
    cairo_clip(Context);
    cairo_paint_with_alpha(Context, Opacity);
    cairo_restore(Context);
  }
}

void TkoCanvasCairo::DrawThumbnail(TkoBitmap& Bitmap, float Width, float) {
  // Only a canvas that draws into a bitmap makes thumbnails.
  if (!CanDraw() || !GetBitmap()) return;
  const TStatusCheck Check(*this);
  BindGdipBitmap(&Bitmap);
  const auto* Image = static_cast<TkoCairoBitmap*>(Bitmap.GetHandle());
  if (!Image) return;
  // One scale for both directions keeps the proportions; it stays until the next matrix.
  const double Scale = Width / static_cast<double>(Image->Width);
  cairo_t* Context = P_->Context.Get();
  cairo_matrix_t Matrix;
  cairo_get_matrix(Context, &Matrix);
  cairo_matrix_scale(&Matrix, Scale, Scale);
  if (!IsInvertible(Matrix)) {
    P_->Degenerate = true;
    return Record(TkoCanvasStatus::InvalidParameter);
  }
  cairo_set_matrix(Context, &Matrix);
  const TkoCairoPattern Pattern(cairo_pattern_create_for_surface(Image->Surface.Get()));
  cairo_pattern_set_filter(Pattern.Get(), P_->Filter);
  cairo_new_path(Context);
  cairo_rectangle(Context, 0, 0, Image->Width, Image->Height);
  cairo_set_source(Context, Pattern.Get());
  cairo_fill(Context);
}

}  // namespace ko

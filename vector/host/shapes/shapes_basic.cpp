// SPDX-License-Identifier: MIT
// Lines, ellipses, circles, pies and arcs: their class tables, painting and hit tests.
#include "vector/host/shapes/shapes_basic.h"

#include "vector/core/values/path_data.h"

namespace ko {

// --- class tables ---

const TkoClassInfo TkoLine::ClassInfo = DefineClass<TkoLine, TkoShape>(
    "TkoLine",
    {
        ShapeProperty(TkoShapeRow::Stroke),
        ShapeProperty(TkoShapeRow::StrokeCap),
        ShapeProperty(TkoShapeRow::StrokeDash),
        ShapeProperty(TkoShapeRow::StrokeJoin),
        ShapeProperty(TkoShapeRow::StrokeThickness),
        EnumProp("LineType", &TkoLine::GetLineType, &TkoLine::SetLineType, std::optional(TkoLineType::muLineNormal)),
    });

// The ellipse publishes Fill as well as every stroke row, while the line publishes only the stroke
// rows and its LineType.
const TkoClassInfo TkoEllipse::ClassInfo =
    DefineClass<TkoEllipse, TkoShape>("TkoEllipse", {
                                                        ShapeProperty(TkoShapeRow::Fill),
                                                        ShapeProperty(TkoShapeRow::Stroke),
                                                        ShapeProperty(TkoShapeRow::StrokeCap),
                                                        ShapeProperty(TkoShapeRow::StrokeDash),
                                                        ShapeProperty(TkoShapeRow::StrokeJoin),
                                                        ShapeProperty(TkoShapeRow::StrokeThickness),
                                                    });

// The circle adds no rows of its own and is defined with TkoEllipse as its base.
const TkoClassInfo TkoCircle::ClassInfo = DefineClass<TkoCircle, TkoEllipse>("TkoCircle", {});

// The angle defaults 0 and -90 match the field initialisers, so a new pie or arc writes neither
// angle.
const TkoClassInfo TkoPie::ClassInfo = DefineClass<TkoPie, TkoEllipse>(
    "TkoPie", {
                  FloatProp("StartAngle", &TkoPie::GetStartAngle, &TkoPie::SetStartAngle, std::optional(0.f)),
                  FloatProp("EndAngle", &TkoPie::GetEndAngle, &TkoPie::SetEndAngle, std::optional(-90.f)),
              });

const TkoClassInfo TkoArc::ClassInfo = DefineClass<TkoArc, TkoEllipse>(
    "TkoArc", {
                  FloatProp("StartAngle", &TkoArc::GetStartAngle, &TkoArc::SetStartAngle, std::optional(0.f)),
                  FloatProp("EndAngle", &TkoArc::GetEndAngle, &TkoArc::SetEndAngle, std::optional(-90.f)),
              });

// --- TkoLine ---

TkoLine::TkoLine(TkoComponent* Owner) : TkoShape(Owner) {}

void TkoLine::SetLineType(TkoLineType Value) { SetAndRepaint(LineType_, Value, PictureChange); }

void TkoLine::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const TkoRect R = GetShapeRect();
  const float Opacity = GetAbsoluteOpacity();
  // Every line type starts at the inset top-left corner. Horizontal runs along the top edge,
  // vertical runs down the left edge, and normal runs to the bottom-right corner.
  switch (LineType_) {
    case TkoLineType::muLineHorizontal:
      Canvas->DrawLine({R.Left, R.Top}, {R.Right, R.Top}, Opacity);
      break;
    case TkoLineType::muLineVertical:
      Canvas->DrawLine({R.Left, R.Top}, {R.Left, R.Bottom}, Opacity);
      break;
    case TkoLineType::muLineNormal:
      Canvas->DrawLine({R.Left, R.Top}, {R.Right, R.Bottom}, Opacity);
      break;
  }
}

// --- TkoEllipse ---

TkoEllipse::TkoEllipse(TkoComponent* Owner) : TkoShape(Owner) {}

void TkoEllipse::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const TkoRect R = GetShapeRect();
  const float Opacity = GetAbsoluteOpacity();
  // The ellipse is filled first and then stroked, so the outline lies over the fill.
  Canvas->FillEllipse(R, Opacity);
  Canvas->DrawEllipse(R, Opacity);
}

// Maps the scene point to local coordinates and normalises it to the unit circle. For W 100 and H
// 50, local (100, 25) gives DX 1 and DY 0, which lies on the boundary and so counts as inside.
// Local (0, 0) gives 1 + 1 = 2, which is outside.
bool TkoEllipse::PointInLocalEllipse(float X, float Y) {
  const TkoPoint P = AbsoluteToLocal({X, Y});
  const double W = GetWidth(), H = GetHeight();
  // A zero width or height would divide by zero below, so such an object is never hit.
  if (W * H == 0) return false;
  const double DX = (2.0 * P.X - W) / W;
  const double DY = (2.0 * P.Y - H) / H;
  return DX * DX + DY * DY <= 1;
}

// The test uses the whole local rectangle, not the inset shape rect, so the outer half of a thick
// outline counts too.
bool TkoEllipse::PointInObject(float X, float Y) { return PointInLocalEllipse(X, Y); }

// --- TkoCircle ---

TkoCircle::TkoCircle(TkoComponent* Owner) : TkoEllipse(Owner) {}

void TkoCircle::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // The square starts with the larger side, and FitRect fits it into the shape rectangle.
  const float M = MaxFloat(GetWidth(), GetHeight());
  TkoRect Square{0, 0, M, M};
  FitRect(Square, GetShapeRect());
  const float Opacity = GetAbsoluteOpacity();
  Canvas->FillEllipse(Square, Opacity);
  Canvas->DrawEllipse(Square, Opacity);
}

// --- TkoPie ---

TkoPie::TkoPie(TkoComponent* Owner) : TkoEllipse(Owner) {}

void TkoPie::SetStartAngle(float Value) { SetAndRepaint(StartAngle_, Value, PictureChange); }

void TkoPie::SetEndAngle(float Value) { SetAndRepaint(EndAngle_, Value, PictureChange); }

// The radius is half the size less half the stroke: with W 100 and thickness 4 it is 48, so the
// stroke's outer edge meets the bounds. The sweep is EndAngle minus StartAngle, which is -90 for
// the defaults.
void TkoPie::BuildPath(TkoPathData& Path) {
  const float W = GetWidth(), H = GetHeight(), ST = GetStrokeThickness();
  const TkoPoint Center{W / 2, H / 2};
  Path.MoveTo(Center);
  Path.AddArc(Center, {(W - ST) / 2, (H - ST) / 2}, StartAngle_, EndAngle_ - StartAngle_);
  Path.LineTo(Center);
  Path.ClosePath();
}

void TkoPie::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  TkoPathData Path;
  BuildPath(Path);
  // The path's own bounds go to the canvas with the path, for both the fill and the stroke.
  const TkoRect Bounds = Path.GetBounds();
  const float Opacity = GetAbsoluteOpacity();
  Canvas->FillPath(Path, Bounds, Opacity);
  Canvas->DrawPath(Path, Bounds, Opacity);
}

bool TkoPie::PointInObject(float X, float Y) {
  TkoCanvas* Canvas = GetCanvas();
  // Without a canvas the path test cannot run, so the whole ellipse answers.
  if (!Canvas) return PointInLocalEllipse(X, Y);
  TkoPathData Path;
  BuildPath(Path);
  // The point is tested in local coordinates, the same ones BuildPath uses.
  return Canvas->PointInPath(AbsoluteToLocal({X, Y}), Path.GetBounds(), Path);
}

// --- TkoArc ---

TkoArc::TkoArc(TkoComponent* Owner) : TkoEllipse(Owner) { ResetFillDefaultStyle(TkoBrushStyle::muBrushNone); }

void TkoArc::SetStartAngle(float Value) { SetAndRepaint(StartAngle_, Value, PictureChange); }

void TkoArc::SetEndAngle(float Value) { SetAndRepaint(EndAngle_, Value, PictureChange); }

void TkoArc::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const float W = GetWidth(), H = GetHeight(), ST = GetStrokeThickness();
  const TkoPoint Center{W / 2, H / 2};
  const TkoPoint Radius{(W - ST) / 2, (H - ST) / 2};
  const float Opacity = GetAbsoluteOpacity();
  // Unlike the pie, EndAngle_ goes to the canvas unchanged, as the sweep. The radius is inset by
  // half the stroke, as in BuildPath.
  Canvas->FillArc(Center, Radius, StartAngle_, EndAngle_, Opacity);
  Canvas->DrawArc(Center, Radius, StartAngle_, EndAngle_, Opacity);
}

// Hit testing ignores both the angles and the stroke.
bool TkoArc::PointInObject(float X, float Y) { return PointInLocalEllipse(X, Y); }

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/host/shapes/path_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vector/core/values/path_data.h"
#include "vector/host/shapes/content_shapes_p.h"

namespace ko {

namespace {

// A tiled path is drawn in at most this many tiles; only a path far smaller than a unit
// comes near it, and a loop over more could run for minutes.
constexpr std::int64_t MaxPathTiles = 65536;

// Whether the points (closes aside) differ in X, or in Y: a straight line has no extent
// across itself, although its bounds are padded to 0.001.
struct TExtent {
  bool X = false;
  bool Y = false;
};
TExtent PathExtent(const TkoPathData& Path) {
  TExtent E;
  const TkoPoint* First = nullptr;
  for (const TkoPathPoint& P : Path.GetPoints()) {
    if (P.Kind == TkoPathPointKind::muPathPointClose) continue;
    if (!First) {
      First = &P.Point;
      continue;
    }
    E.X = E.X || P.Point.X != First->X;
    E.Y = E.Y || P.Point.Y != First->Y;
  }
  return E;
}

// The last tile index in one direction: round(Extent / PathSize) as the tiling asks, but
// no tile that starts at or past the object's edge (the clip hides it), and none but the
// first in a direction in which the path has no extent.
std::int64_t LastPathTile(float Extent, float PathSize, bool HasExtent, float First, float Step) {
  std::int64_t Last = LastTileIndex(Extent, PathSize);
  if (!HasExtent || !(Step > 0) || !std::isfinite(Step)) return std::min<std::int64_t>(Last, 0);
  const double Visible = std::ceil((static_cast<double>(Extent) - First) / Step) - 1;
  if (Visible < static_cast<double>(Last))
    Last = Visible < 0 ? std::min<std::int64_t>(Last, 0) : static_cast<std::int64_t>(Visible);
  return Last;
}

}  // namespace

const TkoClassInfo TkoPath::ClassInfo = DefineClass<TkoPath, TkoShape>(
    "TkoPath",
    {
        ObjectProp("Data", &TkoPath::GetPathData),
        ShapeProperty(TkoShapeRow::Fill),
        ShapeProperty(TkoShapeRow::Stroke),
        ShapeProperty(TkoShapeRow::StrokeCap),
        ShapeProperty(TkoShapeRow::StrokeDash),
        ShapeProperty(TkoShapeRow::StrokeJoin),
        ShapeProperty(TkoShapeRow::StrokeThickness),
        EnumProp("WrapMode", &TkoPath::GetWrapMode, &TkoPath::SetWrapMode, std::optional(TkoPathWrap::muPathStretch)),
    });

TkoPath::TkoPath(TkoComponent* Owner) : TkoShape(Owner), Data_(new TkoPathData) {
  Data_->OnChange = TkoNotifyEvent::Bind<&TkoPath::DataChanged>(this);
}

TkoPath::~TkoPath() = default;

void TkoPath::SetPathData(const TkoPathData& Value) { Data_->Assign(Value); }

void TkoPath::SetWrapMode(TkoPathWrap Value) { SetAndRepaint(WrapMode_, Value, PictureChange); }

void TkoPath::Paint() {
  TkoCanvas* C = GetCanvas();
  if (!C) return;
  const float O = GetAbsoluteOpacity();
  const TkoRect L{0, 0, GetWidth(), GetHeight()};
  const TkoRect S = GetShapeRect();
  if (!Data_->IsEmpty()) {
    const TkoRect B = Data_->GetBounds();
    switch (WrapMode_) {
      case TkoPathWrap::muPathOriginal: {
        // The path keeps its own coordinates, shifted by half the stroke width.
        const TkoCanvasSaveScope Saved(*C);
        C->IntersectClipRect(L);
        TkoRect R = B;
        MoveRect(R, S.Left, S.Top);
        C->FillPath(*Data_, R, O);
        C->DrawPath(*Data_, R, O);
        break;
      }
      case TkoPathWrap::muPathFit: {
        TkoRect R = B;
        FitRect(R, S);
        C->FillPath(*Data_, R, O);
        C->DrawPath(*Data_, R, O);
        break;
      }
      case TkoPathWrap::muPathStretch:
        C->FillPath(*Data_, S, O);
        C->DrawPath(*Data_, S, O);
        break;
      case TkoPathWrap::muPathTile:
        PaintTiles(*C, S, O);
        break;
    }
  }
  // Over the path.
  if (ShowsDesignFrame(*this)) DrawDesignFrame(*C, L, O);
}

void TkoPath::PaintTiles(TkoCanvas& C, const TkoRect& S, float O) {
  const float W = GetWidth(), H = GetHeight();
  const TkoCanvasSaveScope Saved(C);
  C.IntersectClipRect({0, 0, W, H});
  const TkoRect B = Data_->GetBounds();
  TkoRect First = B;
  MoveRect(First, S.Left, S.Top);
  // Neighbouring tiles are a stroke width apart.
  const float StepX = RectWidth(First) + 2 * S.Left;
  const float StepY = RectHeight(First) + 2 * S.Top;
  const TExtent Extent = PathExtent(*Data_);
  const std::int64_t LastX = LastPathTile(W, RectWidth(B), Extent.X, First.Left, StepX);
  const std::int64_t LastY = LastPathTile(H, RectHeight(B), Extent.Y, First.Top, StepY);
  std::int64_t Drawn = 0;
  for (std::int64_t I = 0; I <= LastX; ++I)
    for (std::int64_t J = 0; J <= LastY; ++J) {
      if (Drawn++ == MaxPathTiles) return;
      TkoRect R = First;
      MoveRect(R, static_cast<float>(static_cast<double>(StepX) * static_cast<double>(I)),
               static_cast<float>(static_cast<double>(StepY) * static_cast<double>(J)));
      C.FillPath(*Data_, R, O);
      C.DrawPath(*Data_, R, O);
    }
}

bool TkoPath::PointInObject(float X, float Y) {
  TkoCanvas* C = GetCanvas();
  if (!C || Data_->GetCount() <= 1 || IsCollapsed(*this)) return TkoShape::PointInObject(X, Y);
  return C->PointInPath(AbsoluteToLocal({X, Y}), GetShapeRect(), *Data_);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include <cmath>

#include "vector/core/base/unicode.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/shapes/content_shapes_p.h"

namespace ko {

// Needs a scene, so an object outside any scene never shows the frame.
bool ShowsDesignFrame(TkoVisualObject& Object) {
  ImuScene* Scene = Object.GetScene();
  return Scene && Scene->GetDesigning() && !Object.GetLocked() && !Object.GetInPaintTo();
}

void DrawDesignFrame(TkoCanvas& Canvas, const TkoRect& L, float Opacity) {
  TkoRect R = L;
  // With the one-unit stroke centred half a unit inside, the whole line stays within L.
  GrowRect(R, -0.5f, -0.5f);
  Canvas.SetStrokeThickness(1);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDash);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetStroke()->SetSolidColor(0xA0909090u);
  Canvas.DrawRect(R, 0, 0, AllCorners, Opacity, TkoCornerType::muCornerRound);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashSolid);
}

// Compares the magnitude against 1e-40 instead of exact zero.
bool IsCollapsed(TkoVisualObject& Object) { return std::fabs(MatrixDeterminant(Object.GetAbsoluteMatrix())) < 1e-40f; }

std::int64_t LastTileIndex(double Extent, double Size) {
  const double Count = std::rint(Extent / Size);
  // Extent 0 with Size 0 gives NaN here. A positive Extent with Size 0 gives infinity, which the
  // next checks clamp to MaxTileIndex.
  if (std::isnan(Count)) return -1;
  // A negative extent, such as -100 / 30 = -3, gives -1, so no tile is drawn.
  if (Count < -1) return -1;
  if (Count > static_cast<double>(MaxTileIndex)) return MaxTileIndex;
  // For example, 100 / 30 = 3.33 becomes 3.
  return static_cast<std::int64_t>(Count);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoColorBox: a rectangle that shows a colour over a checkerboard, so translucency shows.
// The colour quad writes its colour into it; the brush designer reads it back.
#pragma once

#include "vector/core/base/color.h"
#include "vector/host/shapes/rectangles.h"

namespace ko {

class TkoColorBox : public TkoRectangle {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoColorBox(TkoComponent* Owner);

  // The colour Fill paints with (TkoBrush::GetSolidColor).
  TkoColor GetColor() const;
  // Fill becomes a solid brush of Color.
  void SetColor(TkoColor Color);

  // The checkerboard within the shape rectangle, then the rectangle itself.
  void Paint() override;
};

}  // namespace ko

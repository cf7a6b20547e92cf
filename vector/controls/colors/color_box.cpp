// SPDX-License-Identifier: MIT
#include "vector/controls/colors/color_box.h"

#include "vector/controls/colors/color_shared_p.h"
#include "vector/core/values/canvas.h"

namespace ko {

// Shows its fill colour over a checkerboard. SetColor switches the fill brush to solid style
// before storing the colour. Paint draws the checkerboard first, so a translucent fill lies on top
// of it.
const TkoClassInfo TkoColorBox::ClassInfo = DefineClass<TkoColorBox, TkoRectangle>("TkoColorBox", {});

TkoColorBox::TkoColorBox(TkoComponent* Owner) : TkoRectangle(Owner) {}

TkoColor TkoColorBox::GetColor() const { return GetFill()->GetSolidColor(); }

void TkoColorBox::SetColor(TkoColor Color) {
  TkoBrush* Fill = GetFill();
  Fill->SetStyle(TkoBrushStyle::muBrushSolid);
  Fill->SetSolidColor(Color);
}

void TkoColorBox::Paint() {
  if (TkoCanvas* Canvas = GetCanvas())
    PaintCheckerboard(*Canvas, GetShapeRect(), GetWidth(), GetHeight(), GetAbsoluteOpacity());
  TkoRectangle::Paint();
}

}  // namespace ko

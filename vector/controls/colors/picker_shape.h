// SPDX-License-Identifier: MIT
// TkoPickerShape: what the hue strip and the colour square share. A shape without an
// outline unless one is set, whose picture (cached by the class) fills the area inside the
// outline under a marker; a left press captures the mouse, and each move with the left
// button held and the release pick the value under the pointer. Not registered: it
// publishes nothing of its own and streams as TkoShape.
#pragma once

#include <functional>

#include "vector/core/base/color.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/shapes/shape.h"

namespace ko {

class TkoPickerShape : public TkoShape {
 public:
  explicit TkoPickerShape(TkoComponent* Owner);

 protected:
  // Picks the value under the local point (X, Y).
  virtual void PickAt(float X, float Y) = 0;
  // The area inside the outline: (st, st, Width - st, Height - st).
  TkoRect PictureArea();
  // Picture stretched over PictureArea (made from PixelColor first when there is none), then
  // the marker at Centre filled with Color.
  void PaintPicture(TkoOwned<TkoBitmap>& Picture, const std::function<TkoColor(float U, float V)>& PixelColor,
                    const TkoPoint& Centre, TkoColor Color);

  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  bool Picking_ = false;  // a left press on the shape is being dragged
};

}  // namespace ko

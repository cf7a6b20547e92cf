// SPDX-License-Identifier: MIT
#include "vector/controls/colors/picker_shape.h"

#include "vector/controls/colors/color_shared_p.h"
#include "vector/core/values/canvas.h"

namespace ko {

TkoPickerShape::TkoPickerShape(TkoComponent* Owner) : TkoShape(Owner) {
  // A zero outline makes PictureArea the whole shape until a thickness is set.
  SetStrokeThickness(0);
  // Capture lets moves and the release reach the shape after the pointer leaves it, so a drag can
  // keep picking.
  SetAutoCapture(true);
}

TkoRect TkoPickerShape::PictureArea() {
  const float St = GetStrokeThickness();
  // For example, thickness 2 on a 100 x 50 shape gives (2, 2, 98, 48).
  return {St, St, GetWidth() - St, GetHeight() - St};
}

void TkoPickerShape::PaintPicture(TkoOwned<TkoBitmap>& Picture,
                                  const std::function<TkoColor(float U, float V)>& PixelColor, const TkoPoint& Centre,
                                  TkoColor Color) {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const TkoRect Area = PictureArea();
  const float Opacity = GetAbsoluteOpacity();
  const TkoCanvasSaveScope Saved(*Canvas);
  // The picture's pixel size comes from the area's size through ColorPictureSide; a cached picture
  // is reused as it is.
  PaintCachedPicture(*Canvas, Picture, RectWidth(Area), RectHeight(Area), Area, Opacity, PixelColor);
  PaintColorMarker(*Canvas, Centre, Color, Opacity);
}

void TkoPickerShape::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoShape::MouseDown(Button, Shift, X, Y);
  // The base handler may free the shape, so the flag is set only when it is still alive.
  if (Alive && Button == TkoMouseButton::mbLeft) Picking_ = true;
}

void TkoPickerShape::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoShape::MouseMove(Shift, X, Y, Dx, Dy);
  // Only a drag that began with a press here picks.
  if (Alive && Picking_ && Shift.Contains(TkoShift::ssLeft)) PickAt(X, Y);
}

void TkoPickerShape::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoShape::MouseUp(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft || !Picking_) return;
  // The flag is cleared before picking, so later moves need a fresh press before they pick again.
  Picking_ = false;
  // A click without motion picks too.
  PickAt(X, Y);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// TqeVisualObject: what the scene's input does to an object: presses, clicks and double
// clicks, capture, focus, the context menu, hover and drag states with their trigger
// animations, and the published input events. Every handler may free the object, so
// nothing of it is touched after one returns without checking that it lives.
#include <cmath>
#include <limits>

#include "scene3d/core/objects/qe_visual_object.h"
#include "vector/core/objects/popup_menu.h"

namespace ko {

namespace {

// Whole pixels toward zero, kept inside the integer range.
float TruncPixel(float Value) {
  if (std::isnan(Value)) return 0;
  return static_cast<float>(std::trunc(static_cast<double>(Value)));
}

}  // namespace

void TqeVisualObject::MouseDown3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                                  const TqeVector& RayDir) {
  ImuScene3D* Scene = GetScene();
  if (DragMode_ == TqeDragMode::qeDragAutomatic && Scene) {
    Scene->BeginDragObject(this);
    return;
  }
  const TkoAliveGuard Alive(this);
  if (Scene && !Scene->GetDesigning() && CanFocused_ && !IsFocused_ && Scene->GetFocused() != this) {
    SetFocus();
    if (!Alive) return;
  }
  FireEvent(GetOnMouseDown(), this, Button, Shift, X, Y, RayPos, RayDir);
  if (!Alive) return;
  if (Button == TkoMouseButton::mbRight) {
    // Without a scene there is no control whose screen the menu could open on.
    if (ImuScene3D* Host = GetScene()) {
      const TqePoint P = LocalToAbsolute({X, Y, 0});
      ContextMenu(Host->ClientToScreen({TruncPixel(P.X), TruncPixel(P.Y)}));
    }
    return;
  }
  if (AutoCapture_) Capture();
  if (Shift.Contains(TkoShift::ssDouble)) {
    DblClick();
    if (!Alive) return;
    PressedDouble_ = true;
  } else if (Button == TkoMouseButton::mbLeft) {
    Pressed_ = true;
  }
}

void TqeVisualObject::MouseMove3D(TkoShiftState Shift, float X, float Y, float, float, const TqeVector& RayPos,
                                  const TqeVector& RayDir) {
  FireEvent(GetOnMouseMove(), this, Shift, X, Y, RayPos, RayDir);
}

void TqeVisualObject::MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                                const TqeVector& RayDir) {
  if (AutoCapture_) ReleaseCapture();
  const TkoAliveGuard Alive(this);
  if (Pressed_ && !PressedDouble_ && IsMouseOver_) {
    Pressed_ = false;
    Click();
    // OnClick may have freed the object (a close button): nothing of it is touched.
    if (!Alive) return;
  }
  FireEvent(GetOnMouseUp(), this, Button, Shift, X, Y, RayPos, RayDir);
  if (!Alive) return;
  Pressed_ = false;
  PressedDouble_ = false;
}

void TqeVisualObject::MouseWheel(TkoShiftState Shift, std::int32_t WheelDelta, bool& Handled) {
  if (!GetOnMouseWheel()) return;
  const TqePoint MousePos = GetScene() ? GetScene()->GetMousePos() : TqePoint{};
  FireEvent(GetOnMouseWheel(), this, Shift, WheelDelta, MousePos, Handled);
}

void TqeVisualObject::KeyDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  FireEvent(GetOnKeyDown(), Key, KeyChar, Shift);
}

void TqeVisualObject::KeyUp(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  FireEvent(GetOnKeyUp(), Key, KeyChar, Shift);
}

void TqeVisualObject::Click() { FireEvent(OnClick_, this); }

void TqeVisualObject::DblClick() { FireEvent(OnDblClick_, this); }

void TqeVisualObject::ContextMenu(const TkoPoint& Point) {
  TkoPopupMenu* Menu = PopupMenu_.get();
  if (!Menu) return;
  Menu->SetPopupComponent(this);
  Menu->PopupAt(Point);
}

// --- state flags ---

void TqeVisualObject::MouseEnter() {
  IsMouseOver_ = true;
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsMouseOver");
  if (Alive) Repaint();
}

void TqeVisualObject::MouseLeave() {
  IsMouseOver_ = false;
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsMouseOver");
  if (Alive) Repaint();
}

void TqeVisualObject::EnterFocus() {
  IsFocused_ = true;
  Repaint();
  StartTriggerAnimation(this, "IsFocused");
}

void TqeVisualObject::KillFocus() {
  IsFocused_ = false;
  Repaint();
  StartTriggerAnimation(this, "IsFocused");
}

void TqeVisualObject::DragEnter(const TqeDragObject& Data, const TqePoint& Point) {
  IsDragOver_ = true;
  Repaint();
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsDragOver");
  if (Alive) FireEvent(GetOnDragEnter(), this, Data, Point);
}

void TqeVisualObject::DragOver(const TqeDragObject& Data, const TqePoint& Point, bool& Accept) {
  FireEvent(GetOnDragOver(), this, Data, Point, Accept);
}

void TqeVisualObject::DragDrop(const TqeDragObject& Data, const TqePoint& Point) {
  IsDragOver_ = false;
  Repaint();
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsDragOver");
  if (Alive) FireEvent(GetOnDragDrop(), this, Data, Point);
}

void TqeVisualObject::DragLeave() {
  IsDragOver_ = false;
  Repaint();
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsDragOver");
  if (Alive) FireEvent(GetOnDragLeave(), this);
}

// --- focus and capture ---

void TqeVisualObject::SetFocus() {
  ImuScene3D* Scene = GetScene();
  if (CanFocused_ && !IsFocused_ && Scene && Scene->GetFocused() != this) Scene->SetFocused(this);
}

void TqeVisualObject::Capture() {
  if (ImuScene3D* Scene = GetScene()) Scene->SetCaptured(this);
}

void TqeVisualObject::ReleaseCapture() {
  // Only the object's own capture: another object may hold the mouse by now.
  if (ImuScene3D* Scene = GetScene(); Scene && Scene->GetCaptured() == this) Scene->SetCaptured(nullptr);
}

}  // namespace ko

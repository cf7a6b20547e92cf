// SPDX-License-Identifier: MIT
#include "vector/controls/buttons/custom_button.h"

#include <optional>

#include "vector/controls/control_props_p.h"
#include "vector/core/objects/object_refs.h"
#include "vector/host/scene/host_window.h"

namespace ko {

// Registers the button's properties and builds its press, click and keyboard behaviour on top of
// TkoTextControl. Pressing_ marks a left press in progress, and IsPressed_ is what the style's
// "IsPressed" trigger shows. ShowPressed is the one place that changes IsPressed_ and runs that
// trigger, and it reports whether the button survived. MouseDown starts a press, MouseMove tracks
// the pointer for plain buttons, and MouseUp ends the press before handing the release to the base
// handler. The alive guards after each base call stop field access once a handler has freed the
// button.
const TkoClassInfo TkoCustomButton::ClassInfo = DefineClass<TkoCustomButton, TkoTextControl>(
    "TkoCustomButton",
    {
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        BoolProp("StaysPressed", &TkoCustomButton::GetStaysPressed, &TkoCustomButton::SetStaysPressed,
                 std::optional<bool>()),
        BoolProp("IsPressed", &TkoCustomButton::GetIsPressed, &TkoCustomButton::SetIsPressed, std::optional<bool>()),
        CanFocusedDefault(true),
        BoolProp("DisableFocusEffect", &TkoCustomButton::GetDisableFocusEffect,
                 &TkoCustomButton::SetDisableFocusEffect, false),
        IntProp("ModalResult", &TkoCustomButton::GetModalResult, &TkoCustomButton::SetModalResult,
                std::optional<int32_t>(0)),
        WidthDefault(80),
        HeightDefault(22),
    });

// The constructor repeats the registered defaults (80 by 22, auto-translate, focusable), so a new
// button has them before any stream is read.
TkoCustomButton::TkoCustomButton(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetWidth(80);
  SetHeight(22);
  SetAutoTranslate(true);
  SetAutoCapture(true);
  SetCanFocused(true);
}

bool TkoCustomButton::ShowPressed(bool Value) {
  // The state is stored before the trigger runs, so the trigger animation sees the new value.
  IsPressed_ = Value;
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsPressed");
  return static_cast<bool>(Alive);
}

void TkoCustomButton::SetIsPressed(bool Value) {
  // A plain button ignores changes from outside, so its pressed look follows only the mouse. An
  // unchanged value runs no trigger.
  if (!StaysPressed_ || Value == IsPressed_) return;
  ShowPressed(Value);
}

void TkoCustomButton::SetData(const TkoVariant& Value) {
  // The text is a handle into this process's registry: an unknown, malformed or foreign
  // one (a handler of another kind) changes nothing.
  if (TkoNotifyEvent Handler = GetOnClick(); TakeMethodRef(Value, Handler)) SetOnClick(Handler);
}

void TkoCustomButton::Click() {
  // ModalResult 0 ends nothing. A nonzero result ends the modal form only when the button is in a
  // scene whose form window can be found. The base Click runs in every case.
  if (ModalResult_ != 0)
    if (ImuScene* Scene = GetScene())
      if (TkoHostWindow* Window = FindFormWindow(*Scene)) Window->EndModalForm(ModalResult_);
  TkoTextControl::Click();
}

void TkoCustomButton::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::MouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  Pressing_ = true;
  // Example: a toggle button showing pressed is shown released by this press, while a plain button
  // always shows pressed.
  ShowPressed(StaysPressed_ ? !IsPressed_ : true);
}

void TkoCustomButton::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::MouseMove(Shift, X, Y, Dx, Dy);
  // Only a plain button, dragged with the left button held after its own press, tracks the
  // pointer. Toggle buttons keep their state while dragged.
  if (!Alive || !Shift.Contains(TkoShift::ssLeft) || !Pressing_ || StaysPressed_) return;
  // Local coordinates: on an 80 by 22 button, (40, 10) is inside and (90, 10) is outside, so
  // dragging out shows the button released.
  const bool Inside = X >= 0 && X <= GetWidth() && Y >= 0 && Y <= GetHeight();
  if (Inside != IsPressed_) ShowPressed(Inside);
}

void TkoCustomButton::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  if (Pressing_) {
    Pressing_ = false;
    // A plain button is shown released before the base handler runs, and the base handler is
    // skipped if the trigger freed the button. A toggle button keeps the state MouseDown gave it.
    if (!StaysPressed_ && !ShowPressed(false)) return;
  }
  TkoTextControl::MouseUp(Button, Shift, X, Y);
}

void TkoCustomButton::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::KeyDown(Key, KeyChar, Shift);
  // Key is checked after the base handler, which gets it by reference, so a base handler that
  // changes Key decides whether Enter or Space clicks.
  if (Alive && (Key == VK_RETURN || Key == VK_SPACE)) Click();
}

void TkoCustomButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  // The "IsPressed" trigger runs again after the new style is in place, so the style shows the
  // current pressed state.
  if (Alive) StartTriggerAnimation(this, "IsPressed");
}

}  // namespace ko

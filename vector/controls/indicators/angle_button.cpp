// SPDX-License-Identifier: MIT
#include "vector/controls/indicators/angle_button.h"

#include <cmath>
#include <optional>
#include <string>

#include "vector/controls/control_props_p.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {

const TkoClassInfo TkoAngleButton::ClassInfo = DefineClass<TkoAngleButton, TkoControl>(
    "TkoAngleButton",
    {
        FloatProp("Frequency", &TkoAngleButton::GetFrequency, &TkoAngleButton::SetFrequency, std::optional<float>()),
        BoolProp("Tracking", &TkoAngleButton::GetTracking, &TkoAngleButton::SetTracking, true),
        BoolProp("ShowValue", &TkoAngleButton::GetShowValue, &TkoAngleButton::SetShowValue, false),
        FloatProp("Value", &TkoAngleButton::GetValue, &TkoAngleButton::SetValue, std::optional<float>()),
        EventProp("OnChange", &TkoAngleButton::GetOnChange, &TkoAngleButton::SetOnChange),
        WidthDefault(30),
        HeightDefault(30),
    });

const TkoClassInfo TkoHudAngleButton::ClassInfo =
    DefineClass<TkoHudAngleButton, TkoAngleButton>("TkoHudAngleButton", {});

TkoAngleButton::TkoAngleButton(TkoComponent* Owner) : TkoControl(Owner) {
  SetWidth(30);
  SetHeight(30);
  SetAutoCapture(true);
}

// Snapping works on the quotient: with Frequency 15, an input of 37 gives 37/15 ≈ 2.47, which
// rounds to 2 and stores 30. An input of 37.5 gives 2.5, which also rounds to 2 because ties go to
// even. A Frequency of 0 stores the input as it is.
void TkoAngleButton::SetValue(float X) {
  if (std::isnan(X)) return;
  // nearbyint rounds ties to even in the default rounding mode.
  if (Frequency_ != 0) X = Frequency_ * std::nearbyint(X / Frequency_);
  // Comparing after snapping means that pointer moves which stay inside one step do nothing at
  // all: no tick turn, no text update and no events.
  if (X == Value_) return;
  Value_ = X;
  // Handlers of OnValueChanged may free the control, so OnChange is fired only while the guard
  // still reports the object alive.
  const TkoAliveGuard Alive(this);
  UpdateTick();
  UpdateText();
  FireEvent(OnValueChanged, this);
  // During a drag with Tracking off, OnChange is held back here; MouseUp fires it once if the
  // value ended up different from PressValue_.
  if (!Alive || (Pressed_ && !Tracking_)) return;
  FireEvent(OnChange_, this);
}

void TkoAngleButton::SetShowValue(bool Value) {
  if (Value == ShowValue_) return;
  ShowValue_ = Value;
  UpdateText();
  Repaint();
}

TkoVariant TkoAngleButton::GetData() { return static_cast<double>(Value_); }

void TkoAngleButton::SetData(const TkoVariant& Value) {
  // A method reference is tried first, so such a text is never read as a number; text that is
  // neither leaves the value unchanged.
  if (TakeMethodRef(Value, OnChange_)) return;
  if (const std::optional<double> Number = VariantToNumber(Value)) SetValue(static_cast<float>(*Number));
}

void TkoAngleButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  UpdateTick();
  UpdateText();
}

void TkoAngleButton::UpdateTick() {
  // Without a "tick" part the knob has nothing to turn, so it is only repainted.
  if (auto* Tick = dynamic_cast<TkoVisualObject*>(FindResource("tick")))
    Tick->SetRotateAngle(-Value_);
  else
    Repaint();
}

void TkoAngleButton::UpdateText() {
  std::u16string Text;
  // The text shows the value rounded to a whole degree, widened one ASCII character at a time. For
  // example, 44.6 shows as "45°" and -30 as "-30°".
  for (const char C : std::to_string(static_cast<long long>(std::nearbyint(Value_)))) Text.push_back(C);
  Text.push_back(u'\u00B0');
  if (auto* Track = dynamic_cast<TkoText*>(FindResource("tracktext"))) {
    Track->SetVisible(false);
    Track->SetText(Text);
    Track->SetOpacity(Pressed_ && !Tracking_ ? 1 : 0);
  }
  if (auto* Shown = dynamic_cast<TkoText*>(FindResource("text"))) {
    Shown->SetVisible(ShowValue_);
    Shown->SetText(Text);
    Shown->SetOpacity(ShowValue_ ? 1 : 0);
  }
}

void TkoAngleButton::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  Pressed_ = true;
  LastX_ = X;
  LastY_ = Y;
  // PressValue_ is the baseline that MouseUp compares against to decide whether the drag changed
  // anything.
  PressValue_ = Value_;
  UpdateText();
}

void TkoAngleButton::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseMove(Shift, X, Y, Dx, Dy);
  // The drag continues only while the left button is still down. A move without it keeps Pressed_
  // set until MouseUp.
  if (!Alive || !Pressed_ || !Shift.Contains(TkoShift::ssLeft)) return;
  // The pointer's offset from the knob's centre, in the control's own coordinates.
  const float Ox = X - GetWidth() / 2, Oy = Y - GetHeight() / 2;
  // Exactly at the centre the pointer names no direction: the value stays.
  if (Ox != 0 || Oy != 0) {
    SetValue(VectorAngle(MakeVector(1, 0, 1), MakeVector(Ox, Oy, 1)));
    // SetValue fires events that may free the control.
    if (!Alive) return;
  }
  LastX_ = X;
  LastY_ = Y;
  UpdateText();
}

void TkoAngleButton::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseUp(Button, Shift, X, Y);
  if (!Alive || !Pressed_) return;
  Pressed_ = false;
  UpdateText();
  // With Tracking on, OnChange has already fired during the drag, so a changed drag fires it once
  // more here on release.
  if (Value_ != PressValue_) FireEvent(OnChange_, this);
}

}  // namespace ko

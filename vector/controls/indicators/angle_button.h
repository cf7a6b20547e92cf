// SPDX-License-Identifier: MIT
// TkoAngleButton: a round knob that sets an angle in degrees (0 pointing right, growing
// counter-clockwise on screen) by dragging around its centre. The style's "tick" part is
// turned by -Value; "text" shows the value when ShowValue is set, "tracktext" while a
// drag with Tracking off holds the change back. TkoHudAngleButton: the same in the HUD
// look.
#pragma once

#include "vector/core/controls/control.h"
#include "vector/core/objects/events.h"

namespace ko {

class TkoAngleButton : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoAngleButton(TkoComponent* Owner);

  float GetValue() const { return Value_; }
  // Snaps to Frequency (ties to even); when that differs from Value: stores it, turns the
  // tick, updates the texts and fires OnChange (held back during a drag with Tracking
  // off). NaN is ignored.
  void SetValue(float X);
  float GetFrequency() const { return Frequency_; }
  void SetFrequency(float Value) { Frequency_ = Value; }
  bool GetTracking() const { return Tracking_; }
  void SetTracking(bool Value) { Tracking_ = Value; }
  bool GetShowValue() const { return ShowValue_; }
  void SetShowValue(bool Value);
  bool GetPressed() const { return Pressed_; }
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  // Fires after every change of Value, before OnChange, also during a drag with Tracking
  // off: what shows the value (the compound angle bar's label) follows it. Not published.
  TkoNotifyEvent OnValueChanged;

  TkoVariant GetData() override;
  // A method reference text becomes OnChange; anything else is taken as a number.
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;

 protected:
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  void UpdateTick();
  void UpdateText();

  bool Pressed_ = false;
  TkoNotifyEvent OnChange_;
  float LastX_ = 0, LastY_ = 0;
  float PressValue_ = 0;
  float Value_ = 0;
  float Frequency_ = 0;
  bool Tracking_ = true;
  bool ShowValue_ = false;
};

class TkoHudAngleButton : public TkoAngleButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using TkoAngleButton::TkoAngleButton;
};

}  // namespace ko

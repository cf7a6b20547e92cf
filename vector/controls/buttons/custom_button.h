// SPDX-License-Identifier: MIT
// TkoCustomButton: the press model every button shares. A left press shows the button
// pressed (a toggle button, StaysPressed, flips its state instead), dragging out and back
// in shows it released and pressed again, and the release inside clicks it; Enter and
// Space click a focused button. Its look lives in its style, driven by the "IsPressed",
// "IsMouseOver" and "IsFocused" triggers. A click with a ModalResult ends the modal loop
// of the form that shows the button (through the host's window) before OnClick runs.
#pragma once

#include "vector/controls/text/text_control.h"

namespace ko {

class TkoCustomButton : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCustomButton(TkoComponent* Owner);

  bool GetIsPressed() const { return IsPressed_; }
  // Only a toggle button takes it from outside; the look follows at once.
  void SetIsPressed(bool Value);
  bool GetStaysPressed() const { return StaysPressed_; }
  void SetStaysPressed(bool Value) { StaysPressed_ = Value; }
  int32_t GetModalResult() const { return ModalResult_; }
  void SetModalResult(int32_t Value) { ModalResult_ = Value; }
  bool GetDisableFocusEffect() const { return GetNoFocusTrigger(); }
  void SetDisableFocusEffect(bool Value) { SetNoFocusTrigger(Value); }
  // Between a left press and its release.
  bool GetPressing() const { return Pressing_; }

  // A method reference text sets OnClick (when it stands for a live click handler);
  // anything else, the caption included, is ignored.
  void SetData(const TkoVariant& Value) override;
  void Click() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void ApplyStyle() override;

 protected:
  // Stores the pressed state and runs the "IsPressed" triggers; false when they freed
  // the button.
  bool ShowPressed(bool Value);

 private:
  bool Pressing_ = false;
  bool IsPressed_ = false;
  int32_t ModalResult_ = 0;
  bool StaysPressed_ = false;
};

}  // namespace ko

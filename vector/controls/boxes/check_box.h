// SPDX-License-Identifier: MIT
// The two-state controls: TkoCheckBox (toggled by a click or by Enter and Space),
// TkoPathCheckBox (its check mark drawn from a path of its own) and TkoRadioButton (one
// checked member per group: the radio buttons of one parent with the same GroupName).
// They hold the mouse from a press to the release; the release inside toggles, after
// OnClick. Their styles show "IsChecked", "IsPressed", "IsMouseOver" and "IsFocused".
#pragma once

#include <memory>

#include "vector/controls/text/text_control.h"

namespace ko {

class TkoPathData;

class TkoCheckBox : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCheckBox(TkoComponent* Owner);

  bool GetIsPressed() const { return IsPressed_; }
  bool GetIsChecked() const { return IsChecked_; }
  // When different: stored, the "IsChecked" animations start, OnChange fires.
  virtual void SetIsChecked(bool Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }

  TkoVariant GetData() override { return IsChecked_; }
  // A method reference text becomes OnChange; a boolean (or a number or its text) the
  // checked state; anything else changes nothing.
  void SetData(const TkoVariant& Value) override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  // Enter and Space toggle (the key passes on).
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void ApplyStyle() override;

 protected:
  // Stores the state and tells the style and OnChange.
  void ChangeChecked(bool Value);
  // Stores the state only.
  void ChangeCheckedQuietly(bool Value) { IsChecked_ = Value; }
  void SetPressedLook(bool Value);

 private:
  TkoNotifyEvent OnChange_;
  bool Pressing_ = false;
  bool IsPressed_ = false;
  bool IsChecked_ = false;
};

class TkoPathCheckBox : public TkoCheckBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPathCheckBox(TkoComponent* Owner);
  ~TkoPathCheckBox() override;

  TkoPathData* GetPath() const { return Path_.get(); }
  void SetPath(const TkoPathData& Value);

  // The check box steps, then the "checkmark" part (a path) takes a copy of Path.
  void ApplyStyle() override;

 private:
  void PathChanged(TkoPersistent*);

  std::unique_ptr<TkoPathData> Path_;
};

class TkoRadioButton : public TkoCheckBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoRadioButton(TkoComponent* Owner) : TkoCheckBox(Owner) {}

  const std::string& GetGroupName() const { return GroupName_; }
  void SetGroupName(const std::string& Value) { GroupName_ = Value; }

  // Checking unchecks the other members of the group (after this one is marked, so each
  // sibling's own change is allowed); unchecking is refused while no other member is
  // checked.
  void SetIsChecked(bool Value) override;
  // No keys of its own.
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;

 private:
  std::string GroupName_;
};

class TkoHudCheckBox : public TkoCheckBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoCheckBox::TkoCheckBox;
};

class TkoHudRadioButton : public TkoRadioButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoRadioButton::TkoRadioButton;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// The push buttons: TkoButton (clicked by Enter as the dialog's Default button, by Escape
// as its Cancel button), the round and circle buttons and the HUD ones (which differ only
// by the style they find), TkoPopupButton (a click drops its menu down below it) and
// TkoSpeedButton (a small button that takes no focus).
#pragma once

#include "vector/controls/buttons/custom_button.h"
#include "vector/core/objects/popup_menu.h"

namespace ko {

class TkoButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoButton(TkoComponent* Owner) : TkoCustomButton(Owner) {}

  bool GetDefault() const { return Default_; }
  void SetDefault(bool Value) { Default_ = Value; }
  bool GetCancel() const { return Cancel_; }
  void SetCancel(bool Value) { Cancel_ = Value; }

  // Enter clicks the Default button and Escape the Cancel button, and the key is used up.
  // While another button has the focus, Enter is that button's.
  void DialogKey(uint16_t& Key, TkoShiftState Shift) override;

 private:
  bool Default_ = false;
  bool Cancel_ = false;
};

class TkoRoundButton : public TkoButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoRoundButton(TkoComponent* Owner) : TkoButton(Owner) {}
};

class TkoCircleButton : public TkoButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCircleButton(TkoComponent* Owner);
};

class TkoPopupButton : public TkoButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPopupButton(TkoComponent* Owner) : TkoButton(Owner) {}

  // The button's own menu, shown by a click (not owned; forgotten when it goes). It hides
  // the visual object's context menu of that name, so a right click shows nothing.
  TkoPopupMenu* GetPopupMenu() const { return Menu_.get(); }
  void SetPopupMenu(TkoPopupMenu* Value) { Menu_ = Value; }

  // The click, then the menu with its corner at the button's bottom-left corner.
  void Click() override;

 private:
  TkoWeakPtr<TkoPopupMenu> Menu_;
};

class TkoSpeedButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoSpeedButton(TkoComponent* Owner);
};

class TkoHudButton : public TkoButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudButton(TkoComponent* Owner) : TkoButton(Owner) {}
};

class TkoHudRoundButton : public TkoButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudRoundButton(TkoComponent* Owner) : TkoButton(Owner) {}
};

class TkoHudSpeedButton : public TkoSpeedButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudSpeedButton(TkoComponent* Owner) : TkoSpeedButton(Owner) {}
};

}  // namespace ko

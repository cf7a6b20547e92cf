// SPDX-License-Identifier: MIT
#include "vector/controls/buttons/button.h"

#include "vector/controls/control_props_p.h"
#include "vector/core/objects/popup_menu.h"

namespace ko {

// --- TkoButton ---

const TkoClassInfo TkoButton::ClassInfo = DefineClass<TkoButton, TkoCustomButton>(
    "TkoButton", {
                     BoolProp("Default", &TkoButton::GetDefault, &TkoButton::SetDefault, false),
                     BoolProp("Cancel", &TkoButton::GetCancel, &TkoButton::SetCancel, false),
                 });

// The base class handles the key first; the button then acts only on a key that is still
// unconsumed and matches its Default or Cancel role.
void TkoButton::DialogKey(uint16_t& Key, TkoShiftState Shift) {
  // The base DialogKey may destroy the button, so the guard stops the method before it touches any
  // members.
  const TkoAliveGuard Alive(this);
  TkoCustomButton::DialogKey(Key, Shift);
  if (!Alive) return;
  if (Key == VK_RETURN && Default_) {
    // Enter on a focused button clicks that one (its own KeyDown does).
    ImuScene* Scene = GetScene();
    TkoVisualObject* Focused = Scene ? Scene->GetFocused() : nullptr;
    // If another custom button has the focus, Enter is left as it is for that button; a focused
    // control that is not a button does not stop the Default button.
    if (Focused && Focused != this && dynamic_cast<TkoCustomButton*>(Focused)) return;
    // Setting Key to 0 tells the caller the key has been used up.
    Key = 0;
    Click();
  } else if (Key == VK_ESCAPE && Cancel_) {
    Key = 0;
    Click();
  }
}

const TkoClassInfo TkoRoundButton::ClassInfo = DefineClass<TkoRoundButton, TkoButton>("TkoRoundButton", {});

const TkoClassInfo TkoCircleButton::ClassInfo = DefineClass<TkoCircleButton, TkoButton>("TkoCircleButton",
                                                                                     {WidthDefault(21), HeightDefault(21)});

// The 21 x 21 size matches the width and height defaults in the class table.
TkoCircleButton::TkoCircleButton(TkoComponent* Owner) : TkoButton(Owner) {
  SetWidth(21);
  SetHeight(21);
}

// --- TkoPopupButton ---

const TkoClassInfo TkoPopupButton::ClassInfo = DefineClass<TkoPopupButton, TkoButton>(
    "TkoPopupButton",
    {
        Redeclared(ComponentProp("PopupMenu", &TkoPopupButton::GetPopupMenu, &TkoPopupButton::SetPopupMenu)),
    });

void TkoPopupButton::Click() {
  const TkoAliveGuard Alive(this);
  TkoButton::Click();
  // The click handlers may destroy the button, so the menu is shown only if it still exists.
  if (!Alive) return;
  TkoPopupMenu* Menu = Menu_.get();
  ImuScene* Scene = GetScene();
  // Without a menu or a scene, the click is just an ordinary click.
  if (!Menu || !Scene) return;
  // The button's local point (0, height) is turned into absolute and then into screen coordinates;
  // for a button 22 high, the menu's corner lands 22 below the button's top-left corner.
  const TkoPoint P = Scene->LocalToScreen(LocalToAbsolute({0, GetHeight()}));
  // The menu is told which component popped it up before it is shown.
  Menu->SetPopupComponent(this);
  Menu->PopupAt(P);
}

// --- TkoSpeedButton ---

const TkoClassInfo TkoSpeedButton::ClassInfo = DefineClass<TkoSpeedButton, TkoCustomButton>(
    "TkoSpeedButton",
    {
        CanFocusedDefault(false),
        WidthDefault(22),
        HeightDefault(22),
    });

// The size and the lack of focus match the defaults in the class table.
TkoSpeedButton::TkoSpeedButton(TkoComponent* Owner) : TkoCustomButton(Owner) {
  SetCanFocused(false);
  SetWidth(22);
  SetHeight(22);
}

// --- the HUD buttons ---

const TkoClassInfo TkoHudButton::ClassInfo = DefineClass<TkoHudButton, TkoButton>("TkoHudButton", {});
const TkoClassInfo TkoHudRoundButton::ClassInfo = DefineClass<TkoHudRoundButton, TkoButton>("TkoHudRoundButton", {});
const TkoClassInfo TkoHudSpeedButton::ClassInfo =
    DefineClass<TkoHudSpeedButton, TkoSpeedButton>("TkoHudSpeedButton", {});

}  // namespace ko

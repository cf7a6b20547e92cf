// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/close_button.h"

#include "vector/host/scene/host_window.h"

namespace ko {

const TkoClassInfo TkoCloseButton::ClassInfo = DefineClass<TkoCloseButton, TkoControl>(
    "TkoCloseButton",
    {
        BoolProp("CloseForm", &TkoCloseButton::GetCloseForm, &TkoCloseButton::SetCloseForm, std::optional<bool>(true)),
    });

TkoCloseButton::TkoCloseButton(TkoComponent* Owner) : TkoControl(Owner) {
  SetCanFocused(false);
  // The release after a press always comes back here, so a release elsewhere cannot
  // click it later.
  SetAutoCapture(true);
  SetSizeNoUpdate(20, 20);
}

void TkoCloseButton::Click() {
  const TkoAliveGuard Alive(this);
  TkoControl::Click();
  // The handler may have freed the button or switched CloseForm off.
  if (!Alive || !CloseForm_) return;
  ImuScene* Scene = GetScene();
  if (TkoHostWindow* Window = Scene ? FindFormWindow(*Scene) : nullptr) Window->CloseForm();
}

const TkoClassInfo TkoHudCloseButton::ClassInfo =
    DefineClass<TkoHudCloseButton, TkoCloseButton>("TkoHudCloseButton", {});

}  // namespace ko

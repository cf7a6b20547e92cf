// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/window.h"

#include <optional>

#include "vector/controls/boxes/close_button.h"
#include "vector/controls/control_props_p.h"

namespace ko {

const TkoClassInfo TkoWindow::ClassInfo = DefineClass<TkoWindow, TkoTextControl>(
    "TkoWindow",
    {
        BoolProp("ShowCloseButton", &TkoWindow::GetShowCloseButton, &TkoWindow::SetShowCloseButton,
                 std::optional<bool>(true)),
        BoolProp("ShowSizeGrip", &TkoWindow::GetShowSizeGrip, &TkoWindow::SetShowSizeGrip, std::optional<bool>(true)),
        EventProp("OnCloseClick", &TkoWindow::GetOnCloseClick, &TkoWindow::SetOnCloseClick),
        Redeclared(BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        HitTestDefault(false),
        WidthDefault(200),
        HeightDefault(200),
    });

TkoWindow::TkoWindow(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetAutoTranslate(true);
  SetHitTest(false);
  SetTextAlign(TkoTextAlign::muTextAlignNear);
  SetSizeNoUpdate(200, 200);
}

void TkoWindow::SetShowCloseButton(bool Value) {
  if (Value == ShowCloseButton_) return;
  ShowCloseButton_ = Value;
  SetResource(GetResource());
}

void TkoWindow::SetShowSizeGrip(bool Value) {
  if (Value == ShowSizeGrip_) return;
  ShowSizeGrip_ = Value;
  SetResource(GetResource());
}

void TkoWindow::SetOnCloseClick(TkoNotifyEvent Value) {
  OnCloseClick_ = std::move(Value);
  // A styled close part keeps the handler it was given; give it the new one.
  if (AppliedStyle()) SetResource(GetResource());
}

void TkoWindow::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  if (!Alive) return;
  const bool RunTime = !(GetScene() && GetScene()->GetDesigning());
  if (TkoObject* Found = FindResource("close"); TkoVisualObject* Close = Found ? Found->AsVisualObject() : nullptr) {
    Close->SetVisible(ShowCloseButton_);
    if (auto* Button = dynamic_cast<TkoCloseButton*>(Close); Button && OnCloseClick_) {
      Button->SetCloseForm(false);
      Button->SetOnClick(OnCloseClick_);
    }
    if (RunTime) {
      Close->SetLocked(false);
      Close->SetHitTest(true);
    }
  }
  if (TkoObject* Found = FindResource("sizegrip"); TkoVisualObject* Grip = Found ? Found->AsVisualObject() : nullptr) {
    Grip->SetVisible(ShowSizeGrip_);
    // At run time the scene starts resizing the form from the grip, so it must be hit.
    if (RunTime) {
      Grip->SetLocked(false);
      Grip->SetHitTest(true);
    }
  }
}

}  // namespace ko

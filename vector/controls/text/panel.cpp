// SPDX-License-Identifier: MIT
#include "vector/controls/text/panel.h"

#include <optional>

#include "vector/controls/control_props_p.h"

namespace ko {

// --- TkoPanel ---

const TkoClassInfo TkoPanel::ClassInfo = DefineClass<TkoPanel, TkoControl>("TkoPanel", {WidthDefault(120), HeightDefault(100)});

// Mirrors WidthDefault and HeightDefault in the ClassInfo above.
TkoPanel::TkoPanel(TkoComponent* Owner) : TkoControl(Owner) {
  SetWidth(120);
  SetHeight(100);
}

const TkoClassInfo TkoHudPanel::ClassInfo = DefineClass<TkoHudPanel, TkoPanel>("TkoHudPanel", {});

// --- TkoToolBar ---

const TkoClassInfo TkoToolBar::ClassInfo = DefineClass<TkoToolBar, TkoControl>("TkoToolBar", {HeightDefault(40), AlignDefault(TkoAlign::maTop)});

// Mirrors HeightDefault and AlignDefault: a 40-high band aligned to the top.
TkoToolBar::TkoToolBar(TkoComponent* Owner) : TkoControl(Owner) {
  SetHeight(40);
  SetAlign(TkoAlign::maTop);
}

// --- TkoStatusBar ---

const TkoClassInfo TkoStatusBar::ClassInfo = DefineClass<TkoStatusBar, TkoControl>(
    "TkoStatusBar", {
                        BoolProp("ShowSizeGrip", &TkoStatusBar::GetShowSizeGrip, &TkoStatusBar::SetShowSizeGrip,
                                 std::optional<bool>()),
                        HeightDefault(22),
                        AlignDefault(TkoAlign::maBottom),
                    });

// Mirrors the ClassInfo defaults: a 22-high band aligned to the bottom.
TkoStatusBar::TkoStatusBar(TkoComponent* Owner) : TkoControl(Owner) {
  SetHeight(22);
  SetAlign(TkoAlign::maBottom);
}

// Setting the current resource again reapplies the style, where ApplyStyle shows or hides the
// grip.
void TkoStatusBar::SetShowSizeGrip(bool Value) {
  if (Value == ShowSizeGrip_) return;
  ShowSizeGrip_ = Value;
  SetResource(GetResource());
}

void TkoStatusBar::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  // A style without a "sizegrip" part, or with one that is not visual, leaves nothing to do.
  TkoObject* Found = FindResource("sizegrip");
  TkoVisualObject* Grip = Found ? Found->AsVisualObject() : nullptr;
  if (!Grip) return;
  Grip->SetVisible(ShowSizeGrip_);
  // At run time the scene starts resizing the form from the grip, so it must be hit.
  if (ImuScene* Scene = GetScene(); Scene && !Scene->GetDesigning()) {
    Grip->SetLocked(false);
    Grip->SetHitTest(true);
  }
}

const TkoClassInfo TkoHudStatusBar::ClassInfo = DefineClass<TkoHudStatusBar, TkoStatusBar>("TkoHudStatusBar", {});

// --- TkoSelectionItem ---

const TkoClassInfo TkoSelectionItem::ClassInfo = DefineClass<TkoSelectionItem, TkoControl>("TkoSelectionItem", {HitTestDefault(false)});

TkoSelectionItem::TkoSelectionItem(TkoComponent* Owner) : TkoControl(Owner) { SetHitTest(false); }

// Only the children are skipped while designing; the control's own painting is untouched. A
// control without an owner paints normally.
void TkoSelectionItem::PaintChildren() {
  const TkoComponent* Owner = GetOwner();
  if (Owner && Owner->IsDesigning()) return;
  TkoControl::PaintChildren();
}

}  // namespace ko

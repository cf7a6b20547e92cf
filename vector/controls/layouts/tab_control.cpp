// SPDX-License-Identifier: MIT
#include "vector/controls/layouts/tab_control.h"

#include <algorithm>

#include "vector/controls/control_props_p.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/objects/designer.h"
#include "vector/core/values/canvas.h"

namespace ko {

// --- TkoTabItem ---

const TkoClassInfo TkoTabItem::ClassInfo = DefineClass<TkoTabItem, TkoTextControl>(
    "TkoTabItem", {
                      Redeclared(BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate,
                                          &TkoTextControl::SetAutoTranslate, true)),
                      HeightDefault(20),
                      HitTestDefault(true),
                      ComponentProp("Layout", &TkoTabItem::GetLayout, &TkoTabItem::SetLayout),
                      StateProp("IsSelected", &TkoTabItem::GetIsSelected),
                  });

// The height of 20 matches the HeightDefault(20) in the class info above; the width is left as it
// is.
TkoTabItem::TkoTabItem(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetAutoTranslate(true);
  SetHitTest(true);
  SetSizeNoUpdate(GetWidth(), 20);
}

TkoTabControl* TkoTabItem::TabControl() const { return dynamic_cast<TkoTabControl*>(GetParent()); }

// The flag is stored before the trigger runs, so the "IsSelected" animation and effect both see
// the new value. The animation may free the tab, so the effect runs only if the tab is still
// alive.
void TkoTabItem::SetIsSelected(bool Value) {
  IsSelected_ = Value;
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsSelected");
  if (Alive) ApplyTriggerEffect(this, "IsSelected");
}

// After each restyle, the selected look is worked out again from the control's ItemIndex. This way
// a freshly applied style shows whether this tab is the chosen one.
void TkoTabItem::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  if (!Alive) return;
  const TkoTabControl* Control = TabControl();
  SetIsSelected(Control && Control->GetItemIndex() == Index_);
}

// The base handles the release first. Only a left release on a tab that is still alive then
// changes the control's selection.
void TkoTabItem::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::MouseUp(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  if (TkoTabControl* Control = TabControl()) Control->SetItemIndex(Index_);
}

void TkoTabItem::DesignSelect() {
  if (TkoTabControl* Control = TabControl()) Control->SetItemIndex(Index_);
}

// Does nothing when the tab already has a page or has no parent. The new TkoLayout belongs to the
// tab's owner, sits beside the tab in the tab control, and gets a unique name only when a designer
// is present.
void TkoTabItem::DesignInsert() {
  if (Layout_ || !GetParent()) return;
  auto* Page = new TkoLayout(GetOwner());
  Page->SetParent(GetParent());
  if (TkoDesigner* Hook = Designer()) Page->SetName(Hook->UniqueName(GetOwner(), "TkoLayout"));
  Layout_ = Page;
}

void TkoTabItem::Realign() {
  TkoTextControl::Realign();
  TkoVisualObject* Page = Layout_.get();
  TkoTabControl* Control = TabControl();
  // Realigning_ stops re-entry while the page is being moved and resized. Example: a 200x200
  // control with a 20-high tab and zero margins and padding puts the page at (0,20) with a size of
  // 200x180.
  if (Realigning_ || !Page || !Control) return;
  const TkoFlagScope Realigning(Realigning_, this);
  const TkoRect Margins = Control->GetMarginsRect();
  const TkoRect Padding = Page->GetPaddingRect();
  Page->GetPosition()->SetPoint({Padding.Left + Margins.Left, GetHeight() + Margins.Top + Padding.Top});
  Page->SetWidth(Control->GetWidth() - Margins.Left - Margins.Right - Padding.Left - Padding.Right);
  Page->SetHeight(Control->GetHeight() - GetHeight() - Margins.Top - Margins.Bottom - Padding.Top - Padding.Bottom);
}

// --- TkoTabControl ---

const TkoClassInfo TkoTabControl::ClassInfo = DefineClass<TkoTabControl, TkoControl>(
    "TkoTabControl",
    {
        IntProp("ItemIndex", &TkoTabControl::GetItemIndex, &TkoTabControl::SetItemIndex, std::optional<int32_t>(-1)),
        EventProp("OnChange", &TkoTabControl::GetOnChange, &TkoTabControl::SetOnChange),
        WidthDefault(200),
        HeightDefault(200),
    });

TkoTabControl::TkoTabControl(TkoComponent* Owner) : TkoControl(Owner) {
  SetAutoCapture(true);
  SetSizeNoUpdate(200, 200);
}

// This is a linear search by the index that Realign assigned, not by child position. A hidden tab
// is not renumbered, so it keeps its old index; that is why the first match wins.
TkoTabItem* TkoTabControl::GetTab(int32_t Index) const {
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (auto* Tab = dynamic_cast<TkoTabItem*>(GetChild(I)); Tab && Tab->GetIndex() == Index) return Tab;
  return nullptr;
}

// An equal value changes nothing and fires nothing. A value that no tab holds is still stored and
// still fires OnChange, but no tab gets selected.
void TkoTabControl::SetItemIndex(int32_t Value) {
  if (Value == ItemIndex_) return;
  const TkoAliveGuard Alive(this);
  if (TkoTabItem* Old = GetTab(ItemIndex_)) Old->SetIsSelected(false);
  if (!Alive) return;
  ItemIndex_ = Value;
  // While loading the tabs are still to come; Loaded realigns.
  if (IsLoading()) return;
  // Realign runs before the new tab is marked selected, because Realign uses ItemIndex_ to decide
  // which page is shown.
  Realign();
  if (!Alive) return;
  if (TkoTabItem* New = GetTab(ItemIndex_)) New->SetIsSelected(true);
  if (Alive) FireEvent(OnChange_, this);
}

void TkoTabControl::ApplyStyle() {
  TkoControl::ApplyStyle();
  Realign();
}

void TkoTabControl::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (Alive) Realign();
}

void TkoTabControl::Realign() {
  TkoControl::Realign();
  if (Realigning_) return;
  const TkoFlagScope Realigning(Realigning_, this);
  const TkoAliveGuard Alive(this);
  std::vector<TkoTabItem*> Tabs;
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (auto* Tab = dynamic_cast<TkoTabItem*>(GetChild(I)); Tab && Tab->GetVisible()) Tabs.push_back(Tab);
  // Row becomes the tallest visible tab including its vertical padding. Example: tabs 20 and 24
  // high with no padding give a Row of 24, and both tabs are then set to 24.
  float Row = 0;
  for (size_t I = 0; I < Tabs.size(); ++I) {
    const TkoRect Padding = Tabs[I]->GetPaddingRect();
    Row = std::max(Row, Padding.Top + Tabs[I]->GetHeight() + Padding.Bottom);
    // Visible tabs are renumbered in child order, and these numbers are what ItemIndex refers to.
    Tabs[I]->SetIndex(static_cast<int32_t>(I));
  }
  // The style is the page frame below the tab row.
  if (TkoVisualObject* Frame = AppliedStyle()) {
    const TkoRect Padding = Frame->GetPaddingRect();
    Frame->SetAlign(TkoAlign::maNone);
    Frame->GetPosition()->SetPoint({Padding.Left, Row + Padding.Top});
    Frame->SetWidth(GetWidth() - Padding.Left - Padding.Right);
    Frame->SetHeight(GetHeight() - Row - Padding.Top - Padding.Bottom);
    // The frame is brought to the front before the pages, so the page shown later ends up above
    // the frame.
    Frame->BringToFront();
  }
  float X = 0;
  for (TkoTabItem* Tab : Tabs) {
    // Any call on a tab may free the control, so this check runs on every pass.
    if (!Alive) return;
    const TkoRect Padding = Tab->GetPaddingRect();
    Tab->SetAlign(TkoAlign::maNone);
    Tab->GetPosition()->SetPoint({Padding.Left + X, Padding.Top});
    if (TkoVisualObject* Page = Tab->GetLayout()) {
      const bool Shown = ItemIndex_ == Tab->GetIndex();
      Page->SetAlign(TkoAlign::maNone);
      Page->SetVisible(Shown);
      Page->SetDesignHide(!Shown);
      Page->SetClipChildren(true);
      if (Shown) Page->BringToFront();
    }
    // The tab's height is set before Tab->Realign, because that call places the page below the tab
    // using the tab's height. X then moves past this tab's padded width, for example to 0 and then
    // 80 for tabs 80 wide.
    Tab->SetHeight(Row - Padding.Top - Padding.Bottom);
    Tab->Realign();
    X += Padding.Left + Tab->GetWidth() + Padding.Right;
  }
}

void TkoTabControl::PaintChildren() {
  TkoControl::PaintChildren();
  // The selected tab once more, over its neighbours and the page frame.
  TkoTabItem* Selected = GetTab(ItemIndex_);
  TkoCanvas* Canvas = Selected && Selected->GetVisible() ? Selected->GetCanvas() : nullptr;
  if (!Canvas) return;
  const TkoAliveGuard Alive(Selected);
  // The matrix is set again after BeforePaint, in case that call changed the tab's absolute
  // matrix.
  Canvas->SetMatrix(Selected->GetAbsoluteMatrix());
  Selected->BeforePaint();
  if (!Alive) return;
  Canvas->SetMatrix(Selected->GetAbsoluteMatrix());
  Selected->Paint();
  if (Alive) Selected->PaintChildren();
}

// The HUD variants add no properties of their own.
const TkoClassInfo TkoHudTabControl::ClassInfo = DefineClass<TkoHudTabControl, TkoTabControl>("TkoHudTabControl", {});
const TkoClassInfo TkoHudTabItem::ClassInfo = DefineClass<TkoHudTabItem, TkoTabItem>("TkoHudTabItem", {});

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/controls/lists/combo_box.h"

#include <algorithm>
#include <cwctype>

#include "vector/controls/control_props_p.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/input_events.h"

namespace ko {

namespace {

// However many rows a stream asks for, the popup's window stays of a sane size.
constexpr int32_t MaxDropDownRows = 100;

}  // namespace

// --- TkoComboListBox ---

const TkoClassInfo TkoComboListBox::ClassInfo =
    DefineClass<TkoComboListBox, TkoListBox>("TkoComboListBox", {
                                                                    CanFocusedDefault(false),
                                                                });

TkoComboListBox::TkoComboListBox(TkoComponent* Owner) : TkoListBox(Owner) {
  SetCanFocused(false);
  SetHideSelectionUnfocused(false);
}

void TkoComboListBox::ApplyResource() {
  if (GetStyleNeeded()) TkoListBox::ApplyResource();
}

void TkoComboListBox::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoListBox::MouseUp(Button, Shift, X, Y);
  if (!Alive) return;
  const TkoWeakPtr<TkoPopup> Popup(dynamic_cast<TkoPopup*>(GetParent()));
  TkoComboBox* Combo = ComboBox_.get();
  if (!Popup || !Popup->GetIsOpen() || !Combo) return;
  if (PointInRect({X, Y}, GetLocalRect()))
    if (TkoListBoxItem* Item = ItemByPoint(X, Y)) Combo->SetItemIndex(Item->GetIndex());
  // The change handler may have freed the box, and with it the popup.
  if (TkoPopup* Open = Popup.get()) Open->SetIsOpen(false);
}

TkoComboBox* TkoComboListBox::OpenComboBox() const {
  const auto* Popup = dynamic_cast<TkoPopup*>(GetParent());
  return Popup && Popup->GetIsOpen() ? ComboBox_.get() : nullptr;
}

int32_t TkoComboListBox::NextStartingWith(char16_t Letter) {
  const int32_t Count = GetCount();
  const auto Folded = [](char16_t C) { return std::towlower(static_cast<wint_t>(C)); };
  for (int32_t Step = 1; Step <= Count; ++Step) {
    const int32_t Index = (std::max(GetItemIndex(), -1) + Step) % Count;
    const std::u16string Text = ItemText(Index);
    if (!Text.empty() && Folded(Text[0]) == Folded(Letter)) return Index;
  }
  return -1;
}

void TkoComboListBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  const int32_t Before = GetItemIndex();
  const char16_t Typed = Key == 0 ? KeyChar : 0;
  TkoListBox::KeyDown(Key, KeyChar, Shift);
  if (!Alive) return;
  TkoComboBox* Combo = OpenComboBox();
  if (!Combo) return;
  int32_t Index = GetItemIndex();
  if (Typed >= u' ' && KeyChar == Typed && !Shift.Contains(TkoShift::ssCtrl) && !Shift.Contains(TkoShift::ssAlt)) {
    if (const int32_t Found = NextStartingWith(Typed); Found >= 0) {
      Index = Found;
      KeyChar = 0;
    }
  }
  // The combo box tells its watchers of every move the keys make.
  if (Index != Before && Index >= 0) Combo->SetItemIndex(Index);
}

void TkoComboListBox::DialogKey(uint16_t& Key, TkoShiftState Shift) {
  TkoComboBox* Combo = OpenComboBox();
  if (!Combo || (Key != VK_RETURN && Key != VK_ESCAPE)) {
    TkoListBox::DialogKey(Key, Shift);
    return;
  }
  const TkoWeakPtr<TkoPopup> Popup(dynamic_cast<TkoPopup*>(GetParent()));
  if (Key == VK_ESCAPE && Combo->GetItemIndex() != Combo->OpenIndex_) {
    const int32_t Back = Combo->OpenIndex_;
    Combo->SetItemIndex(Back < Combo->GetCount() ? Back : -1);
  }
  Key = 0;
  // The change handler may have freed the box, and with it the popup.
  if (TkoPopup* Open = Popup.get()) Open->SetIsOpen(false);
}

// --- TkoComboBox ---

const TkoClassInfo TkoComboBox::ClassInfo = DefineClass<TkoComboBox, TkoControl>(
    "TkoComboBox",
    {
        IntProp("DropDownCount", &TkoComboBox::GetDropDownCount, &TkoComboBox::SetDropDownCount,
                std::optional<int32_t>(8)),
        EventProp("OnChange", &TkoComboBox::GetOnChange, &TkoComboBox::SetOnChange),
        EnumProp("Placement", &TkoComboBox::GetPlacement, &TkoComboBox::SetPlacement, std::optional<TkoPlacement>()),
        CanFocusedDefault(true),
        BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger, &TkoVisualObject::SetNoFocusTrigger,
                 std::optional<bool>(false)),
        IntProp("ItemIndex", &TkoComboBox::GetItemIndex, &TkoComboBox::SetItemIndex, std::optional<int32_t>()),
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
        WidthDefault(100),
        HeightDefault(23),
    });

TkoComboBox::TkoComboBox(TkoComponent* Owner) : TkoControl(Owner) {
  SetCanFocused(true);
  // Both are owned as components and never streamed: the box makes them afresh.
  auto* Popup = new TkoPopup(this);
  Popup_ = Popup;
  Popup->SetPlacementTarget(this);
  Popup->SetStaysOpen(false);
  Popup->SetStored(false);
  Popup->SetLocked(true);
  Popup->SetDesignHide(true);
  auto* List = new TkoComboListBox(this);
  List_ = List;
  List->SetParent(Popup);
  List->SetComboBox(this);
  List->SetStored(false);
  List->SetAlign(TkoAlign::maClient);
  SetSizeNoUpdate(100, 23);
}

void TkoComboBox::BeforeDestruction() {
  // An open list goes with its window; the items are freed with the list.
  if (TkoPopup* Popup = Popup_.get()) {
    Popup->SetIsOpen(false);
    TkoPersistent::Free(Popup_.get());
  }
  if (List_) TkoPersistent::Free(List_.get());
  TkoControl::BeforeDestruction();
}

int32_t TkoComboBox::GetItemIndex() const {
  const TkoComboListBox* List = List_.get();
  return List ? List->GetItemIndex() : -1;
}

int32_t TkoComboBox::GetCount() const {
  TkoComboListBox* List = List_.get();
  return List ? List->GetCount() : 0;
}

TkoListBoxItem* TkoComboBox::GetSelected() const {
  const TkoComboListBox* List = List_.get();
  return List ? List->GetSelected() : nullptr;
}

void TkoComboBox::SetItemIndex(int32_t Value) {
  TkoComboListBox* List = List_.get();
  if (!List) return;
  // A stream gives the index before the items it selects.
  if (IsLoading()) {
    List->SetItemIndex(Value);
    return;
  }
  if (Value >= List->GetCount()) return;
  const TkoAliveGuard Alive(this);
  List->SetItemIndex(std::max(Value, -1));
  if (!Alive) return;
  NotifyBindingObjects();
  if (!Alive) return;
  FireEvent(OnChange_, this);
  if (Alive) Repaint();
}

void TkoComboBox::Clear() {
  if (TkoComboListBox* List = List_.get()) List->Clear();
  Repaint();
}

float TkoComboBox::DropDownHeight() const {
  const auto Rows = static_cast<float>(std::clamp(DropDownCount_, 1, MaxDropDownRows));
  const TkoComboListBox* List = List_.get();
  if (List && List->GetItemHeight() > 0) return List->GetItemHeight() * Rows;
  return Rows * std::max(GetHeight() - 4, 1.0f);
}

void TkoComboBox::DropDown() {
  TkoPopup* Popup = Popup_.get();
  TkoComboListBox* List = List_.get();
  if (!Popup || !List) return;
  if (Popup->GetIsOpen()) {
    Popup->SetIsOpen(false);
    return;
  }
  const TkoWeakPtr<TkoComboListBox> Alive(List);
  // A box that is a root of its scene keeps its popup among the roots beside it, where
  // the popup finds the scene's style and text rendering.
  if (ImuScene* Scene = GetScene(); Scene && !GetParent() && !Popup->GetScene()) Scene->AddObject(Popup);
  if (!Alive || !Popup_) return;
  Popup->SetPlacement(Placement_);
  Popup->SetWidth(GetWidth());
  Popup->SetHeight(DropDownHeight());
  List->UpdateStyle();
  if (!Alive || !Popup_) return;
  // The rows come inside the list's frame: its insets around the viewport are added, so
  // the last row shows whole.
  if (const TkoVisualObject* Viewport = List->GetViewport())
    Popup->SetHeight(DropDownHeight() + std::max(List->GetHeight() - Viewport->GetHeight(), 0.0f));
  if (!Alive || !Popup_) return;
  OpenIndex_ = GetItemIndex();
  Popup->SetIsOpen(true);
  // The list takes no focus of its own choosing, yet the keys of its window go to it.
  if (Alive && Popup_ && Popup->GetIsOpen())
    if (ImuScene* Scene = List->GetScene()) Scene->SetFocused(List);
}

void TkoComboBox::ChangeParent() {
  TkoControl::ChangeParent();
  TkoPopup* Popup = Popup_.get();
  // An open popup lives in its window; it comes back to its saved parent when it closes.
  if (Popup && !Popup->GetIsOpen() && Popup->GetParent() != GetParent()) Popup->SetParent(GetParent());
}

void TkoComboBox::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  // The hidden list lays its items out too: the chosen one is drawn at its size.
  if (TkoComboListBox* List = List_.get()) List->ApplyResource();
  if (!Alive) return;
  TkoVisualObject* Style = AppliedStyle();
  auto* Content = Style ? dynamic_cast<TkoContent*>(Style->FindResource("content")) : nullptr;
  Content_ = Content;
  if (!Content) return;
  Content->SetOnPaint(TOnPaintEvent::Bind<&TkoComboBox::PaintContent>(this));
  if (TkoListBoxItem* Item = GetSelected()) Item->SetWidth(Content->GetWidth());
}

void TkoComboBox::FreeStyle() {
  TkoControl::FreeStyle();
  Content_ = nullptr;
}

void TkoComboBox::PaintContent(TkoPersistent* Sender, TkoCanvas* Canvas, const TkoRect& R) {
  TkoListBoxItem* Item = GetSelected();
  if (!Canvas || !Item || IsEmptyRect(R)) return;
  // Styled now, where its parts are laid out: painting lays nothing out.
  const TkoAliveGuard Alive(Item);
  Item->ApplyResource();
  if (!Alive || Item != GetSelected()) return;
  // The part's opacity, which fades with the box's look when it is disabled.
  auto* Part = dynamic_cast<TkoVisualObject*>(Sender);
  const float Opacity = Part ? Part->GetAbsoluteOpacity() : GetAbsoluteOpacity();
  // The item stands in the part at the part's size, clipped to it, and gets back its own
  // size afterwards unless painting freed it. The guard is made first: once the canvas
  // is saved nothing may throw before the restorer stands.
  const TkoAliveGuard ItemAlive(Item);
  struct TRestore {
    TkoCanvas& Canvas;
    int State;
    TkoListBoxItem& Item;
    TkoAliveGuard Alive;
    float Width, Height;
    ~TRestore() {
      if (State >= 0) Canvas.RestoreCanvas(State);
      if (Alive) Item.SetSizeNoUpdate(Width, Height);
    }
  } Restore{*Canvas, Canvas->SaveCanvas(), *Item, ItemAlive, Item->GetWidth(), Item->GetHeight()};
  Canvas->IntersectClipRect(R);
  Item->SetSizeNoUpdate(RectWidth(R), RectHeight(R));
  Item->PaintAsBrush(*Canvas, R, Opacity);
}

void TkoComboBox::Realign() {
  TkoControl::Realign();
  if (Realigning_) return;
  const TkoFlagScope Realigning(Realigning_, this);
  if (TkoPopup* Popup = Popup_.get()) Popup->SetWidth(GetWidth());
  if (TkoComboListBox* List = List_.get()) List->SetWidth(GetWidth());
}

void TkoComboBox::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (Alive && Button == TkoMouseButton::mbLeft) DropDown();
}

void TkoComboBox::MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseWheel(Shift, WheelDelta, Handled);
  if (!Alive) return;
  const int32_t Index = GetItemIndex();
  if (WheelDelta < 0) {
    if (Index < GetCount() - 1) SetItemIndex(Index + 1);
  } else if (Index > 0) {
    SetItemIndex(Index - 1);
  }
  Handled = true;
}

void TkoComboBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoControl::KeyDown(Key, KeyChar, Shift);
  if (!Alive) return;
  const int32_t Count = GetCount();
  if (Count == 0) return;
  const int32_t Index = GetItemIndex();
  switch (Key) {
    case VK_END:
      SetItemIndex(Count - 1);
      break;
    case VK_HOME:
      SetItemIndex(0);
      break;
    case VK_LEFT:
      if (Index > 0) SetItemIndex(Index - 1);
      break;
    case VK_UP:
      if (Index > 0) SetItemIndex(Index - 1);
      if (Alive && GetItemIndex() < 0) SetItemIndex(0);
      break;
    case VK_RIGHT:
      if (Index < Count - 1) SetItemIndex(Index + 1);
      break;
    case VK_DOWN:
      if (Index < Count - 1) SetItemIndex(Index + 1);
      if (Alive && GetItemIndex() > Count - 1) SetItemIndex(Count - 1);
      break;
    default:
      return;
  }
  Key = 0;
}

void TkoComboBox::AddObject(TkoObject* Child) {
  TkoComboListBox* List = List_.get();
  if (List && (dynamic_cast<TkoListBoxItem*>(Child) || dynamic_cast<TkoSelectionItem*>(Child))) {
    Child->AsVisualObject()->SetLocked(IsDesigning());
    List->AddObject(Child);
    return;
  }
  TkoControl::AddObject(Child);
}

void TkoComboBox::DesignClick() {
  TkoPopup* Popup = Popup_.get();
  if (!Popup) return;
  Popup->SetDesignHide(!Popup->GetDesignHide());
  Popup->SetWidth(GetWidth());
  Popup->SetHeight(DropDownHeight());
  Popup->GetPosition()->SetPoint({GetPosition()->GetX(), GetPosition()->GetY() + GetHeight()});
}

void TkoComboBox::GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) {
  TkoControl::GetChildren(Proc, Root);
  TkoComboListBox* List = List_.get();
  TkoScrollContent* Content = List ? List->GetContent() : nullptr;
  if (!Content) return;
  for (int I = 0; I < Content->GetChildrenCount(); ++I)
    if (TkoObject* Child = Content->GetChild(I); Child->GetStored()) Proc(Child);
}

// --- TkoHudComboBox ---

const TkoClassInfo TkoHudComboBox::ClassInfo = DefineClass<TkoHudComboBox, TkoComboBox>("TkoHudComboBox", {});

TkoHudComboBox::TkoHudComboBox(TkoComponent* Owner) : TkoComboBox(Owner) {
  if (TkoComboListBox* List = GetListBox()) List->SetResource("hudcombolistboxstyle");
}

}  // namespace ko

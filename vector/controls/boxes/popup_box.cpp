// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/popup_box.h"

#include <cmath>

#include "vector/controls/control_props_p.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/popup_menu.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/host/scene/platform_services.h"

namespace ko {

namespace {

// The height the menu is centred for, per entry.
constexpr int32_t MenuEntryHeight = 20;

}  // namespace

const TkoClassInfo TkoPopupBox::ClassInfo = DefineClass<TkoPopupBox, TkoCustomButton>(
    "TkoPopupBox",
    {
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
        CanFocusedDefault(true),
        BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger, &TkoVisualObject::SetNoFocusTrigger,
                 std::optional<bool>(false)),
        // The stream keeps Items and ItemIndex; Text follows from them.
        Redeclared(NotStored(WideStringProp("Text", &TkoTextControl::GetText, &TkoTextControl::SetText))),
        ObjectProp("Items", &TkoPopupBox::GetItems),
        IntProp("ItemIndex", &TkoPopupBox::GetItemIndex, &TkoPopupBox::SetItemIndex, std::optional<int32_t>()),
        EventProp("OnChange", &TkoPopupBox::GetOnChange, &TkoPopupBox::SetOnChange),
        HeightDefault(21),
    });
const TkoClassInfo TkoHudPopupBox::ClassInfo = DefineClass<TkoHudPopupBox, TkoPopupBox>("TkoHudPopupBox", {});

// Items_ is owned by the box. Any change to it only repaints; ItemIndex and the shown text stay as
// they were.
TkoPopupBox::TkoPopupBox(TkoComponent* Owner) : TkoCustomButton(Owner), Items_(new TkoWideStringList) {
  SetCanFocused(true);
  SetHeight(21);
  Items_->SetOnChange(TkoNotifyEvent::Bind<&TkoPopupBox::ItemsChanged>(this));
}

TkoPopupBox::~TkoPopupBox() = default;

void TkoPopupBox::SetItems(const TkoWideStringList& Value) { Items_->Assign(Value); }

void TkoPopupBox::ShowItem(int32_t Index) {
  // Calls the base SetText, not this class's, so showing an item does not look its index up again.
  // Index -1 shows empty text.
  TkoTextControl::SetText(Index < 0 ? std::u16string() : Items_->Get(Index));
}

// A negative index or an empty list clears the choice, firing OnChange only if there was one; an
// index past the end is ignored. Example: with 3 items, 5 changes nothing, and -4 from index 1
// gives -1, empty text and OnChange.
void TkoPopupBox::SetItemIndex(int32_t Value) {
  if (Value == ItemIndex_) return;
  if (Value < 0 || Items_->GetCount() == 0) {
    if (ItemIndex_ == -1) return;
    Value = -1;
  } else if (Value >= Items_->GetCount()) {
    return;  // no such item: the box keeps showing its choice
  }
  ItemIndex_ = Value;
  ShowItem(Value);
  FireEvent(OnChange_, this);
}

// Sets the index without firing OnChange. With no items the index is -1, whatever the text.
void TkoPopupBox::SetText(const std::u16string& Value) {
  ItemIndex_ = Items_->GetCount() == 0 ? -1 : Items_->IndexOf(Value);
  ShowItem(ItemIndex_);
}

void TkoPopupBox::SetData(const TkoVariant& Value) {
  if (TakeMethodRef(Value, OnChange_)) return;
  SetText(VariantToWide(Value));
}

void TkoPopupBox::ItemsChanged(TkoPersistent*) { Repaint(); }

// The base Click runs OnClick, which may free the box, before the menu opens.
void TkoPopupBox::Click() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::Click();
  if (Alive) DoPopup();
}

// Past MaxMenuItems entries, the combo box's list is used instead. The menu is made once, on first
// use, and refilled on each popup.
void TkoPopupBox::DoPopup() {
  if (Items_->GetCount() > MaxMenuItems) {
    DropDownList();
    return;
  }
  if (!Menu_) {
    TkoPlatformServices* Services = GetPlatformServices();
    if (!Services) return;
    Menu_.reset(Services->NewPopupMenu(nullptr));
    if (!Menu_) return;
  }
  TkoPopupMenu* Menu = Menu_.get();
  Menu->ClearItems();
  const TkoWeakPtr<TkoPopupBox> Self(this);
  const int32_t Count = Items_->GetCount();
  for (int32_t I = 0; I < Count; ++I) {
    TkoMenuItem Item;
    Item.Caption = Items_->Get(I);
    Item.Checked = I == ItemIndex_;
    Item.Mnemonic = false;  // an item's text shows as it stands
    // Captures a weak reference, so a click after the box is freed does nothing.
    Item.OnClick = [Self, I] {
      if (TkoPopupBox* Box = Self.get()) Box->SetItemIndex(I);
    };
    Menu->AddItem(std::move(Item));
  }
  ImuScene* Scene = GetScene();
  if (!Scene) return;
  // Centres the entries on the box. Height 21 and 5 entries give trunc(10.5 - 50) = -39, so the
  // menu opens 39 above the top.
  const float Y = std::trunc(GetHeight() / 2 - static_cast<float>((Count * MenuEntryHeight) / 2));
  Menu->SetPopupComponent(this);
  Menu->PopupAt(Scene->LocalToScreen(LocalToAbsolute({0, Y})));
}

TkoStringComboBox* TkoPopupBox::NewDropDown() { return new TkoStringComboBox(this); }

// The list is made once, as a hidden, unstored and locked child, so only its drop-down shows.
void TkoPopupBox::DropDownList() {
  TkoStringComboBox* List = DropDown_.get();
  if (!List) {
    List = NewDropDown();
    DropDown_ = List;
    // Only its list shows: the box stands where the combo box would.
    List->SetVisible(false);
    List->SetStored(false);
    List->SetLocked(true);
    List->SetDesignHide(true);
    // The items show as they stand, as in the menu.
    List->SetAutoTranslate(false);
    List->SetParent(this);
    List->SetOnChange(TkoNotifyEvent::Bind<&TkoPopupBox::DropDownChanged>(this));
  }
  // SetItems and SetItemIndex may reach DropDownChanged and free the list, so each later step
  // checks that it is still alive.
  const TkoWeakPtr<TkoStringComboBox> Alive(List);
  List->SetBounds(0, 0, GetWidth(), GetHeight());
  // The list tells the box of the index it is given, which the box has already.
  List->SetItems(*Items_);
  if (Alive) List->SetItemIndex(ItemIndex_);
  if (Alive) List->DropDown();
}

void TkoPopupBox::DropDownChanged(TkoPersistent*) {
  // Passes the list's choice to SetItemIndex, which fires OnChange only when the index differs.
  if (const TkoStringComboBox* List = DropDown_.get()) SetItemIndex(List->GetItemIndex());
}

// The HUD box opens a HUD combo box list.
TkoStringComboBox* TkoHudPopupBox::NewDropDown() { return new TkoHudStringComboBox(this); }

}  // namespace ko

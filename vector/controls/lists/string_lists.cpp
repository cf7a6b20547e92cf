// SPDX-License-Identifier: MIT
#include "vector/controls/lists/string_lists.h"

#include <algorithm>

#include "vector/controls/control_props_p.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"

namespace ko {

namespace {

// A generated item under Parent: never streamed, locked, styled when it is first painted.
TkoListBoxItem* AddStringItem(TkoComponent& Owner, TkoObject& Parent, const std::u16string& Text, float Height,
                              bool AutoTranslate, const std::string& Style) {
  auto* Item = new TkoListBoxItem(&Owner);
  Item->SetAutoTranslate(AutoTranslate);
  Item->SetHeight(Height);
  Item->SetStored(false);
  Item->SetLocked(true);
  Item->SetText(Text);
  Item->SetParent(&Parent);
  // The class's own style is found by name when it is painted; another one is looked up
  // at once, in the list, which decides whether its check box shows.
  if (Style != "listboxitemstyle") Item->SetResource(Style);
  return Item;
}

// Whether List can show its strings as rows: their order, one column of rows of Height
// (or more), no check boxes, whose state the strings do not keep.
bool RowsFit(const TkoListBox& List, float Height) {
  return Height > 0 && List.GetListStyle() == TkoListStyle::muListVertical && !List.GetSorted() &&
         !List.GetShowCheckboxes();
}

// The index a rebuilt list keeps: the old one, lowered to the last item when the list
// got shorter.
int32_t KeptIndex(int32_t Index, int32_t Count) { return Index >= Count ? Count - 1 : Index; }

// Runs Rebuild with the scene's repaint requests held back (when in a scene) and Done
// after it; both are closed also when either throws, so no update is left open.
template <class R, class D>
void InSceneUpdate(ImuScene* Scene, R&& Rebuild, D&& Done) {
  if (Scene) Scene->BeginUpdate();
  struct THold {
    ImuScene* Scene;
    ~THold() {
      if (Scene) Scene->CancelUpdate();
    }
  } Hold{Scene};
  try {
    Rebuild();
  } catch (...) {
    Done();
    throw;
  }
  Done();
}

// The string at Index; the empty text outside the list (as for rows of a list whose
// strings changed inside an update, rebuilt at its end).
std::u16string StringAt(const TkoWideStrings& Items, int32_t Index) {
  return Index >= 0 && Index < Items.GetCount() ? Items.Get(Index) : std::u16string();
}

void PutStringAt(TkoWideStrings& Items, int32_t Index, const TkoVariant& Value) {
  if (Index >= 0 && Index < Items.GetCount()) Items.Put(Index, VariantToWide(Value));
}

}  // namespace

// --- TkoStringListBox ---

const TkoClassInfo TkoStringListBox::ClassInfo = DefineClass<TkoStringListBox, TkoListBox>(
    "TkoStringListBox",
    {
        ResourceDefault("listboxstyle"),
        Redeclared(
            FloatProp("ItemHeight", &TkoListBox::GetItemHeight, &TkoListBox::SetItemHeight, std::optional<float>(19))),
        BoolProp("AutoTranslate", &TkoStringListBox::GetAutoTranslate, &TkoStringListBox::SetAutoTranslate, true),
        EnumProp("TextAlign", &TkoStringListBox::GetTextAlign, &TkoStringListBox::SetTextAlign,
                 std::optional(TkoTextAlign::muTextAlignCenter)),
        ObjectProp("Items", &TkoStringListBox::GetItems),
    });

TkoStringListBox::TkoStringListBox(TkoComponent* Owner) : TkoListBox(Owner), Items_(new TkoWideStringList) {
  Items_->SetOnChange(TkoNotifyEvent::Bind<&TkoStringListBox::ItemsChanged>(this));
  SetItemHeight(19);
  SetResource("listboxstyle");
}

TkoStringListBox::~TkoStringListBox() { Items_->SetOnChange({}); }

void TkoStringListBox::SetTextAlign(TkoTextAlign Value) {
  if (Value == TextAlign_) return;
  TextAlign_ = Value;
  if (!IsLoading()) RebuildItems();
}

void TkoStringListBox::RebuildItems() {
  if (GetUpdateCount() > 0 || IsLoading() || IsDestroying() || !Items_ || Rebuilding_) return;
  const TkoAliveGuard Alive(this);
  TkoScrollBar* H = GetHScrollBar();
  TkoScrollBar* V = GetVScrollBar();
  const float HPos = H ? H->GetValue() : 0;
  const float VPos = V ? V->GetValue() : 0;
  const int32_t Index = GetItemIndex();
  Rebuilding_ = true;
  BeginUpdate();
  InSceneUpdate(
      GetScene(),
      [&] {
        if (RowsFit(*this, GetItemHeight())) {
          SetRows(this, Items_->GetCount(), GetItemHeight());
        } else {
          Clear();
          for (int I = 0; Alive && I < Items_->GetCount(); ++I)
            AddStringItem(*this, *this, Items_->Get(I), GetItemHeight(), AutoTranslate_, ItemStyle_);
        }
        if (!Alive) return;
        // Inside the update: nobody is told.
        const int32_t Kept = KeptIndex(Index, Items_->GetCount());
        if (Kept != GetItemIndex()) SetItemIndex(Kept);
      },
      [&] {
        if (!Alive) return;
        Rebuilding_ = false;
        // The base's: this one would rebuild again.
        TkoListBox::EndUpdate();
        if (!Alive) return;
        if (TkoScrollBar* Bar = GetHScrollBar()) Bar->SetValue(HPos);
        if (TkoScrollBar* Bar = GetVScrollBar()) Bar->SetValue(VPos);
      });
}

TkoListBoxItem* TkoStringListBox::NewRowItem() {
  return AddStringItem(*this, *this, {}, GetItemHeight(), AutoTranslate_, ItemStyle_);
}

void TkoStringListBox::FillRowItem(TkoListBoxItem& Item, int32_t Index) { Item.SetText(RowText(Index)); }

std::u16string TkoStringListBox::RowText(int32_t Index) { return StringAt(*Items_, Index); }

void TkoStringListBox::ItemOptionsChanged() {
  if ((GetRowSource() != nullptr) != RowsFit(*this, GetItemHeight())) RebuildItems();
}

void TkoStringListBox::Loaded() {
  const TkoAliveGuard Alive(this);
  TkoListBox::Loaded();
  if (Alive) ItemOptionsChanged();
}

void TkoStringListBox::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoListBox::ApplyStyle();
  if (Alive) RebuildItems();
}

void TkoStringListBox::EndUpdate() {
  const TkoAliveGuard Alive(this);
  TkoListBox::EndUpdate();
  if (Alive && GetUpdateCount() == 0) RebuildItems();
}

TkoVariant TkoStringListBox::GetData() { return StringAt(*Items_, GetItemIndex()); }

void TkoStringListBox::SetData(const TkoVariant& Value) { PutStringAt(*Items_, GetItemIndex(), Value); }

// --- TkoStringComboBox ---

const TkoClassInfo TkoStringComboBox::ClassInfo = DefineClass<TkoStringComboBox, TkoComboBox>(
    "TkoStringComboBox",
    {
        ResourceDefault("comboboxstyle"),
        BoolProp("AutoTranslate", &TkoStringComboBox::GetAutoTranslate, &TkoStringComboBox::SetAutoTranslate, true),
        EnumProp("TextAlign", &TkoStringComboBox::GetTextAlign, &TkoStringComboBox::SetTextAlign,
                 std::optional(TkoTextAlign::muTextAlignCenter)),
        FloatProp("ItemHeight", &TkoStringComboBox::GetItemHeight, &TkoStringComboBox::SetItemHeight,
                  std::optional<float>()),
        ObjectProp("Items", &TkoStringComboBox::GetItems),
    });

TkoStringComboBox::TkoStringComboBox(TkoComponent* Owner) : TkoComboBox(Owner), Items_(new TkoWideStringList) {
  Items_->SetOnChange(TkoNotifyEvent::Bind<&TkoStringComboBox::ItemsChanged>(this));
  SetResource("comboboxstyle");
}

TkoStringComboBox::~TkoStringComboBox() { Items_->SetOnChange({}); }

void TkoStringComboBox::SetTextAlign(TkoTextAlign Value) {
  if (Value == TextAlign_) return;
  TextAlign_ = Value;
  if (!IsLoading()) RebuildItems();
}

void TkoStringComboBox::SetItemHeight(float Value) {
  if (Value == ItemHeight_) return;
  ItemHeight_ = Value;
  RebuildItems();
}

void TkoStringComboBox::RebuildItems() {
  TkoComboListBox* List = GetListBox();
  if (IsLoading() || IsDestroying() || !Items_ || !List || Rebuilding_) return;
  const TkoAliveGuard Alive(this);
  const TkoWeakPtr<TkoComboListBox> ListAlive(List);
  const int32_t Index = List->GetItemIndex();
  Rebuilding_ = true;
  // The list lays its items out once, at the end.
  List->BeginUpdate();
  InSceneUpdate(
      GetScene(),
      [&] {
        List->SetItemIndex(-1);
        if (RowsFit(*List, ItemHeight_)) {
          List->SetRows(this, Items_->GetCount(), ItemHeight_);
        } else {
          Clear();
          for (int I = 0; Alive && I < Items_->GetCount(); ++I)
            AddStringItem(*this, *this, Items_->Get(I), ItemHeight_, AutoTranslate_, ItemStyle_);
        }
        if (Alive) Realign();
      },
      [&] {
        if (!Alive) return;
        Rebuilding_ = false;
        if (!ListAlive) return;
        List->SetItemIndex(KeptIndex(Index, Items_->GetCount()));
        List->EndUpdate();
      });
  if (Alive) Repaint();
}

TkoListBoxItem* TkoStringComboBox::NewRowItem() {
  return AddStringItem(*this, *this, {}, ItemHeight_, AutoTranslate_, ItemStyle_);
}

void TkoStringComboBox::FillRowItem(TkoListBoxItem& Item, int32_t Index) { Item.SetText(RowText(Index)); }

std::u16string TkoStringComboBox::RowText(int32_t Index) { return StringAt(*Items_, Index); }

void TkoStringComboBox::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoComboBox::ApplyStyle();
  if (Alive) RebuildItems();
}

TkoVariant TkoStringComboBox::GetData() { return StringAt(*Items_, GetItemIndex()); }

void TkoStringComboBox::SetData(const TkoVariant& Value) { PutStringAt(*Items_, GetItemIndex(), Value); }

// --- HUD variants ---

const TkoClassInfo TkoHudStringListBox::ClassInfo =
    DefineClass<TkoHudStringListBox, TkoStringListBox>("TkoHudStringListBox", {ResourceDefault("hudlistboxstyle")});

TkoHudStringListBox::TkoHudStringListBox(TkoComponent* Owner) : TkoStringListBox(Owner) {
  ItemStyle_ = "hudlistboxitemstyle";
  SetResource("hudlistboxstyle");
}

const TkoClassInfo TkoHudStringComboBox::ClassInfo =
    DefineClass<TkoHudStringComboBox, TkoStringComboBox>("TkoHudStringComboBox", {ResourceDefault("hudcomboboxstyle")});

TkoHudStringComboBox::TkoHudStringComboBox(TkoComponent* Owner) : TkoStringComboBox(Owner) {
  ItemStyle_ = "hudlistboxitemstyle";
  SetResource("hudcomboboxstyle");
  if (TkoComboListBox* List = GetListBox()) List->SetResource("hudcombolistboxstyle");
}

}  // namespace ko

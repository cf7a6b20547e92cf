// SPDX-License-Identifier: MIT
#include "vector/controls/lists/list_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vector/controls/boxes/check_box.h"
#include "vector/controls/control_props_p.h"
#include "vector/controls/lists/combo_box.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/tree_move.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/visual/input_events.h"

namespace ko {

namespace {

// Gives nullptr for any child that is not a list box item, including a null child, so callers can
// skip separators and other children in one test.
TkoListBoxItem* AsItem(TkoObject* Object) { return dynamic_cast<TkoListBoxItem*>(Object); }

// Shows or hides the check boxes of the items among Parent's children and, recursively,
// of the items inside them.
void ShowChecks(TkoObject& Parent, bool Visible) {
  // Only item children are visited; a non-item child and whatever lies beneath it are left alone.
  for (int I = 0; I < Parent.GetChildrenCount(); ++I)
    if (TkoListBoxItem* Item = AsItem(Parent.GetChild(I))) {
      // An item with no check part yet (not styled) is skipped here; its ApplyStyle later sets the
      // check's visibility from the list's ShowCheckboxes, so it still ends up matching.
      if (TkoCheckBox* Check = Item->CheckPart()) Check->SetVisible(Visible);
      ShowChecks(*Item, Visible);
    }
}

// The outer extent of an item along one axis: its size and the padding around it.
float OuterHeight(const TkoVisualObject& O) {
  // E.g. a padding of 2 above and 3 below around a 19-high item gives 24. The vertical layout uses
  // this for row heights, and PageStep uses it for line size.
  const TkoRect Pad = O.GetPaddingRect();
  return Pad.Top + O.GetHeight() + Pad.Bottom;
}
// The horizontal twin of OuterHeight, used for the column widths of the horizontal layout and for
// PageStep along a row.
float OuterWidth(const TkoVisualObject& O) {
  const TkoRect Pad = O.GetPaddingRect();
  return Pad.Left + O.GetWidth() + Pad.Right;
}

}  // namespace

// Both strings are converted to UTF-8 and compared twice with TkoTextLess: -1 when A orders first,
// 1 when B does, and 0 when neither orders before the other.
int32_t CompareTextNoCase(const std::u16string& A, const std::u16string& B) {
  const std::string UA = WideToUtf8(A), UB = WideToUtf8(B);
  const TkoTextLess Less;
  return Less(UA, UB) ? -1 : (Less(UB, UA) ? 1 : 0);
}

// The item's top-left corner is mapped through absolute space into the viewport's space, so the
// part is placed by viewport coordinates whatever the nesting. It takes the item's size without
// its padding, and its visibility is set before it moves.
void PlaceHighlight(TkoVisualObject& Part, TkoVisualObject& Viewport, TkoVisualObject& Item, bool Show) {
  Part.SetVisible(Show);
  const TkoPoint P = Viewport.AbsoluteToLocal(Item.LocalToAbsolute({0, 0}));
  Part.SetBounds(P.X, P.Y, Item.GetWidth(), Item.GetHeight());
}

// For each visible bar, the item's far edge is brought in first and its near edge after. When the
// item is larger than the viewport, the near edge wins. E.g. viewport height 100, item corner at Y
// 90, height 19, no padding: bottom 109, so the value grows by 9.
void ScrollItemIntoView(TkoScrollBox& Box, TkoVisualObject& Item) {
  TkoVisualObject* Viewport = Box.GetViewport();
  if (!Viewport) return;
  const TkoAliveGuard Alive(&Box);
  // The item's corner in the viewport's space, wherever the style nests the viewport.
  auto Corner = [&] { return Viewport->AbsoluteToLocal(Item.LocalToAbsolute({0, 0})); };
  // The padding counts toward the item's extent, so the space around it is scrolled into view too.
  const TkoRect Pad = Item.GetPaddingRect();
  // An absent or hidden bar leaves that axis alone.
  if (TkoScrollBar* V = Box.GetVScrollBar(); V && V->GetVisible()) {
    const float Bottom = Corner().Y + Pad.Top + Pad.Bottom + Item.GetHeight();
    if (Bottom > Viewport->GetHeight()) V->SetValue(V->GetValue() + Bottom - Viewport->GetHeight());
    // SetValue runs the scroll-change handlers, which may free the box; past this point nothing of
    // it is touched once it is gone.
    if (!Alive) return;
    // The corner is read again because the first SetValue has moved the content. A top still above
    // the viewport is scrolled down to it, undoing part of the first step.
    if (const float Top = Corner().Y; Top < 0) V->SetValue(V->GetValue() + Top);
    if (!Alive) return;
  }
  // The same two steps along the horizontal axis: right edge first, then left edge.
  if (TkoScrollBar* H = Box.GetHScrollBar(); H && H->GetVisible()) {
    const float Right = Corner().X + Pad.Left + Pad.Right + Item.GetWidth();
    if (Right > Viewport->GetWidth()) H->SetValue(H->GetValue() + Right - Viewport->GetWidth());
    if (!Alive) return;
    if (const float Left = Corner().X; Left < 0) H->SetValue(H->GetValue() + Left);
  }
}

// --- TkoListBoxSelection ---

const TkoClassInfo TkoListBoxSelection::ClassInfo =
    DefineClass<TkoListBoxSelection, TkoSelectionItem>("TkoListBoxSelection", {});

// --- TkoListBoxItem ---

const TkoClassInfo TkoListBoxItem::ClassInfo = DefineClass<TkoListBoxItem, TkoTextControl>(
    "TkoListBoxItem",
    {
        BoolProp("IsChecked", &TkoListBoxItem::GetIsChecked, &TkoListBoxItem::SetIsChecked, std::optional<bool>()),
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        Redeclared(EnumProp("TextAlign", &TkoTextControl::GetTextAlign, &TkoTextControl::SetTextAlign,
                            std::optional(TkoTextAlign::muTextAlignNear))),
        WidthDefault(19),
        HeightDefault(19),
        HitTestDefault(false),
    });

// The 19 by 19 size matches the WidthDefault and HeightDefault declared in ClassInfo.
TkoListBoxItem::TkoListBoxItem(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetTextAlign(TkoTextAlign::muTextAlignNear);
  SetAutoTranslate(true);
  SetSizeNoUpdate(19, 19);
  // The list, not the item, takes the mouse.
  SetHitTest(false);
}

// The walk goes past the direct parent because items sit in the list's scroll content and may nest
// inside other items; the nearest list up the tree is the one returned.
TkoListBox* TkoListBoxItem::ListBox() const {
  for (TkoObject* O = GetParent(); O; O = O->GetParent())
    if (auto* List = dynamic_cast<TkoListBox*>(O)) return List;
  return nullptr;
}

// While the list lives, the item leaves its parent before it is torn down, the list lays out
// again, and the selection is pulled back into range. A list that is itself being destroyed is
// skipped, since it frees every child anyway.
void TkoListBoxItem::BeforeDestruction() {
  if (TkoListBox* List = ListBox(); List && !List->IsDestroying() && GetParent()) {
    const TkoAliveGuard Alive(List);
    GetParent()->RemoveObject(this);
    if (Alive) List->Realign();
    if (Alive) {
      const int32_t Count = List->GetCount();
      // E.g. 3 items with index 2 selected, one freed: the count is 2, so the index becomes 1.
      // Freeing the only item gives -1, which means nothing is selected.
      if (List->GetItemIndex() >= Count) List->SetItemIndex(Count - 1);
    }
  }
  TkoTextControl::BeforeDestruction();
}

// Returns nullptr when the item sits in neither a combo box nor a combo box's list.
TkoComboBox* TkoListBoxItem::ComboBox() const {
  // The combo box's list sits in a popup beside the box, not inside it: the list knows it.
  for (TkoObject* O = GetParent(); O; O = O->GetParent()) {
    if (auto* Combo = dynamic_cast<TkoComboBox*>(O)) return Combo;
    if (auto* List = dynamic_cast<TkoComboListBox*>(O)) return List->GetComboBox();
  }
  return nullptr;
}

// A combo box takes precedence over the list, so an item in a combo's popup list reports the combo
// box as its parent component.
TkoComponent* TkoListBoxItem::GetParentComponent() const {
  if (TkoComboBox* Combo = ComboBox()) return Combo;
  if (TkoListBox* List = ListBox()) return List;
  return TkoTextControl::GetParentComponent();
}

// Syncing_ stays set while the value is pushed to the check part, so CheckClicked, which is bound
// to the check's OnChange, returns early. Without it, a change made in code would select the item
// and fire OnChangeCheck. With no check part, the value waits for the next ApplyStyle.
void TkoListBoxItem::SetIsChecked(bool Value) {
  if (Value == IsChecked_) return;
  IsChecked_ = Value;
  if (TkoCheckBox* Check = Check_.get()) {
    Syncing_ = true;
    Check->SetIsChecked(Value);
    Syncing_ = false;
  }
}

// An item still needing a style is left bare while the list defers item styles, or during painting
// when it lies outside the clip. ApplyItemsInView, or a later paint in view, styles it. Items with
// no list, or already styled, go straight on.
void TkoListBoxItem::ApplyResource() {
  if (GetStyleNeeded())
    if (TkoListBox* List = ListBox(); List && (List->DefersItemStyles() || (Painting_ && !List->ShowsItem(*this))))
      return;
  TkoTextControl::ApplyResource();
}

// Painting_ marks the base class's paint preparation, so ApplyResource can tell painting from
// other styling. TDone clears the flag on return or throw, but not once the item has been freed.
void TkoListBoxItem::BeforePaint() {
  const TkoAliveGuard Alive(this);
  Painting_ = true;
  struct TDone {
    TkoListBoxItem& Item;
    const TkoAliveGuard& Alive;
    ~TDone() {
      if (Alive) Item.Painting_ = false;
    }
  } Done{*this, Alive};
  TkoTextControl::BeforePaint();
}

// The list is told of every styling (ItemStyled) so it can release the style again when the item
// is far out of view. The check part, when the style has one, is then bound to the item.
void TkoListBoxItem::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  if (!Alive) return;
  TkoVisualObject* Style = AppliedStyle();
  if (TkoListBox* List = ListBox(); List && Style) List->ItemStyled(*this);
  auto* Check = Style ? dynamic_cast<TkoCheckBox*>(Style->FindResource("check")) : nullptr;
  if (!Check) return;
  // Check_ is kept so SetIsChecked can push later changes; FreeStyle clears it when the style
  // goes.
  Check_ = Check;
  // The stored state goes to the fresh check part before its OnChange is bound, so this push calls
  // no handler of the item.
  Check->SetIsChecked(IsChecked_);
  // The box's own change, after a click has toggled it (a click event comes before that).
  Check->SetOnChange(TkoNotifyEvent::Bind<&TkoListBoxItem::CheckClicked>(this));
  // Visibility follows the list at styling time, so items styled after SetShowCheckboxes still
  // match it.
  if (TkoListBox* List = ListBox()) Check->SetVisible(List->GetShowCheckboxes());
}

// Check_ is cleared after the style is freed, so no later SetIsChecked reaches the freed part.
void TkoListBoxItem::FreeStyle() {
  TkoTextControl::FreeStyle();
  Check_ = nullptr;
}

// The state is read into IsChecked_ directly, not through SetIsChecked, which would push it back
// to the box. Then the list takes focus, selects this item, and only then hears of the check, so
// its handler sees the item selected. Each step may free the item or the list.
void TkoListBoxItem::CheckClicked(TkoPersistent*) {
  if (Syncing_) return;
  const TkoAliveGuard Alive(this);
  if (TkoCheckBox* Check = Check_.get()) IsChecked_ = Check->GetIsChecked();
  TkoListBox* List = ListBox();
  if (!List) return;
  List->SetFocus();
  if (!Alive) return;
  List->SetItemIndex(Index_);
  if (Alive) List->ChangeCheck(this);
}

// Focusing any control inside an item selects that item in its list.
void TkoListBoxItem::ChildFocused(TkoVisualObject* Child) {
  TkoTextControl::ChildFocused(Child);
  if (TkoListBox* List = ListBox()) List->SetItemIndex(Index_);
}

// In design mode, selecting an item forwards a design click to its combo box, if any, and then
// selects the item in its list. Each call may free the item, hence the guard checks.
void TkoListBoxItem::DesignSelect() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::DesignSelect();
  if (!Alive) return;
  if (TkoComboBox* Combo = ComboBox()) Combo->DesignClick();
  if (!Alive) return;
  if (TkoListBox* List = ListBox()) List->SetItemIndex(Index_);
}

// Inserting an item at design time forwards a design click to its combo box, if any.
void TkoListBoxItem::DesignInsert() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::DesignInsert();
  if (!Alive) return;
  if (TkoComboBox* Combo = ComboBox()) Combo->DesignClick();
}

// --- TkoListBox ---

const TkoClassInfo TkoListBox::ClassInfo = DefineClass<TkoListBox, TkoScrollBox>(
    "TkoListBox",
    {
        IntProp("ItemIndex", &TkoListBox::GetItemIndex, &TkoListBox::SetItemIndex, std::optional<int32_t>()),
        EventProp("OnChange", &TkoListBox::GetOnChange, &TkoListBox::SetOnChange),
        BoolProp("HideSelectionUnfocused", &TkoListBox::GetHideSelectionUnfocused,
                 &TkoListBox::SetHideSelectionUnfocused, true),
        BoolProp("ShowCheckboxes", &TkoListBox::GetShowCheckboxes, &TkoListBox::SetShowCheckboxes, false),
        EventProp("OnChangeCheck", &TkoListBox::GetOnChangeCheck, &TkoListBox::SetOnChangeCheck),
        BoolProp("Sorted", &TkoListBox::GetSorted, &TkoListBox::SetSorted, false),
        EventProp("OnCompare", &TkoListBox::GetOnCompare, &TkoListBox::SetOnCompare),
        IntProp("Columns", &TkoListBox::GetColumns, &TkoListBox::SetColumns, std::optional<int32_t>(1)),
        FloatProp("ItemWidth", &TkoListBox::GetItemWidth, &TkoListBox::SetItemWidth, std::optional<float>()),
        FloatProp("ItemHeight", &TkoListBox::GetItemHeight, &TkoListBox::SetItemHeight, std::optional<float>()),
        EnumProp("ListStyle", &TkoListBox::GetListStyle, &TkoListBox::SetListStyle,
                 std::optional(TkoListStyle::muListVertical)),
        CanFocusedDefault(true),
        BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger, &TkoVisualObject::SetNoFocusTrigger,
                 std::optional<bool>(false)),
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
        WidthDefault(100),
        HeightDefault(100),
    });

// The list can take focus for keyboard moves, and its 100 by 100 size matches the defaults in
// ClassInfo.
TkoListBox::TkoListBox(TkoComponent* Owner) : TkoScrollBox(Owner) {
  SetCanFocused(true);
  SetAutoCapture(true);
  SetSizeNoUpdate(100, 100);
}

// The cached list is rebuilt only when ItemsKnown_ is false. Items are numbered in child order,
// skipping non-items and the child on its way out. E.g. children [item A, separator, item B] give
// A index 0 and B index 1.
const std::vector<TkoListBoxItem*>& TkoListBox::Items() const {
  TkoScrollContent* Content = GetContent();
  // A list coming down frees its content's children without telling it.
  if (!Content || IsDestroying()) {
    // Nothing is cached while there is no content or the list is coming down, so no freed item can
    // be returned.
    Items_.clear();
    ItemsKnown_ = false;
    return Items_;
  }
  // On a cache hit, indexes are trusted as last set.
  if (ItemsKnown_) return Items_;
  Items_.clear();
  for (int I = 0; I < Content->GetChildrenCount(); ++I)
    if (TkoListBoxItem* Item = AsItem(Content->GetChild(I)); Item && Item != Content->GetLeavingChild()) {
      Item->SetIndex(static_cast<int32_t>(Items_.size()));
      Items_.push_back(Item);
    }
  ItemsKnown_ = true;
  return Items_;
}

// In row mode the count is the source's row count, not the number of items made.
int32_t TkoListBox::GetCount() {
  if (Rows_) return RowCount_;
  // A sorted list numbers its items in sorted order, which only the layout pass knows.
  if (Sorted_) LayOutAddedItems();
  return static_cast<int32_t>(Items().size());
}

// An index out of range gives nullptr.
TkoListBoxItem* TkoListBox::GetItem(int32_t Index) const {
  // Asking for a row makes its item: the rows' items are the list's cache, not its state.
  if (Rows_) return const_cast<TkoListBox*>(this)->RowItem(Index);
  // Only a pending layout is run here, so sorted order and indexes agree before the lookup.
  if (Sorted_ && LayoutPending_) const_cast<TkoListBox*>(this)->LayOutAddedItems();
  const std::vector<TkoListBoxItem*>& List = Items();
  return Index >= 0 && Index < static_cast<int32_t>(List.size()) ? List[Index] : nullptr;
}

// In row mode the text comes from the source without making an item; an index out of range gives
// an empty string.
std::u16string TkoListBox::ItemText(int32_t Index) const {
  if (Rows_) return Index >= 0 && Index < RowCount_ ? Rows_->RowText(Index) : std::u16string();
  const TkoListBoxItem* Item = GetItem(Index);
  return Item ? Item->GetText() : std::u16string();
}

// The fast path keeps the cache when the new child is an item at the content's end: with 5 cached
// items it becomes index 5. Any other insert drops the cache, to be rebuilt by Items().
void TkoListBox::ContentChildAdded(TkoObject* Child) {
  // The rows' items are placed by their rows.
  if (MakingRows_) return;
  TkoScrollContent* Content = GetContent();
  TkoListBoxItem* Item = AsItem(Child);
  if (Item && ItemsKnown_ && Content && Content->GetChild(Content->GetChildrenCount() - 1) == Child) {
    Item->SetIndex(static_cast<int32_t>(Items_.size()));
    Items_.push_back(Item);
  } else {
    ItemsKnown_ = false;
  }
  // Until the next layout, ContentChildrenInView answers the whole range, since positions no
  // longer follow child order.
  LaidOut_ = false;
  // A styled item from elsewhere is let go like the list's own.
  if (Item && Item->AppliedStyle()) ItemStyled(*Item);
  // Non-item children go to the scroll box's own handling; only items take the deferred path
  // below.
  if (!Item) {
    TkoScrollBox::ContentChildAdded(Child);
    return;
  }
  // Outside an update, layout waits for the next paint (LayOutAddedItems in BeforePaint), so many
  // items added in a row are laid out once.
  if (GetUpdateCount() > 0 || IsLoading()) return;  // the update's end lays out
  LayoutPending_ = true;
  Repaint();
}

// A row item leaving the content is also dropped from RowItems_, so no freed item is reused for a
// row.
void TkoListBox::ContentChildRemoving(TkoObject* Child) {
  std::erase(RowItems_, Child);
  // Clearing frees the items from the last: each leaves the index in constant time.
  if (ItemsKnown_ && !Items_.empty() && Items_.back() == Child)
    Items_.pop_back();
  else
    ItemsKnown_ = false;
  // The base class hears of the removal after the cache has been adjusted.
  TkoScrollBox::ContentChildRemoving(Child);
  // The children after it move down one place.
  LaidOut_ = false;
}

// It does nothing unless a layout is pending and no update is open; an open update lays out at its
// end.
void TkoListBox::LayOutAddedItems() {
  if (LayoutPending_ && GetUpdateCount() == 0) Realign();
}

// While the counter is raised, items skip styling in ApplyResource and ContentChildrenToStyle
// narrows to the items in view. TDeferred lowers it again on return or throw, unless the list was
// freed. Nested calls add up; only the outermost styles items afterwards.
template <class F>
void TkoListBox::DeferringItemStyles(F&& Restyle) {
  const TkoAliveGuard Alive(this);
  struct TDeferred {
    TkoListBox& List;
    const TkoAliveGuard& Alive;
    ~TDeferred() {
      if (Alive) --List.DeferItemStyles_;
    }
  };
  {
    ++DeferItemStyles_;
    const TDeferred Deferred{*this, Alive};
    Restyle();
  }
  // In a nested call the counter is still above zero, so ApplyItemsInView returns at once and the
  // outermost call does the work.
  if (Alive) ApplyItemsInView();
}

// A restyle of the list itself styles only the items in view, not every item.
void TkoListBox::ApplyResource() {
  DeferringItemStyles([this] { TkoScrollBox::ApplyResource(); });
}

// Nothing is restyled while the list is loading or coming down.
void TkoListBox::UpdateStyle() {
  if (IsLoading() || IsDestroying()) return;
  DeferringItemStyles([this] { TkoScrollBox::UpdateStyle(); });
}

// Layout runs first so the in-view test uses current positions. Then every item in view that still
// needs a style and overlaps the clip is styled. Nothing happens while styles are deferred or when
// there is no content or viewport.
void TkoListBox::ApplyItemsInView() {
  TkoScrollContent* Content = GetContent();
  if (!Content || !GetViewport() || DeferItemStyles_ > 0) return;
  const TkoAliveGuard Alive(this);
  LayOutAddedItems();
  if (!Alive) return;
  // A copy: styling an item may change the list.
  std::vector<TkoWeakPtr<TkoListBoxItem>> Shown;
  const TkoVisualObject::TChildRange View = ContentChildrenInView();
  for (int I = View.First; I < View.End; ++I)
    if (TkoListBoxItem* Item = AsItem(Content->GetChild(I)); Item && Item->GetStyleNeeded() && ShowsItem(*Item))
      Shown.emplace_back(Item);
  for (const TkoWeakPtr<TkoListBoxItem>& Item : Shown)
    if (Alive && Item) Item->ApplyResource();
}

// When the list cannot tell (no content or viewport, layout pending, or the item not a direct
// child of the content), the answer is true, so the item is styled rather than left bare.
// Otherwise the item's rect is tested against the content's clip rect.
bool TkoListBox::ShowsItem(TkoListBoxItem& Item) const {
  TkoScrollContent* Content = GetContent();
  if (!Content || !GetViewport() || LayoutPending_ || Item.GetParent() != Content) return true;
  return RectsOverlap(Item.GetParentedRect(), Content->GetClipRect());
}

// Items far from the view give up their styles, so a long list holds only a few styled items.
// Styled_ is refilled with the items that keep theirs.
void TkoListBox::ReleaseFarItemStyles() {
  // The rows' few items keep their styles as they move from row to row.
  if (Rows_) {
    Styled_.clear();
    return;
  }
  TkoScrollContent* Content = GetContent();
  if (!Content || !GetViewport() || LayoutPending_) return;
  const TkoRect View = Content->GetClipRect();
  const float Width = RectWidth(View), Height = RectHeight(View);
  // Two viewports' room on every side: items about to come into view keep their looks.
  const TkoRect Near{View.Left - 2 * Width, View.Top - 2 * Height, View.Right + 2 * Width, View.Bottom + 2 * Height};
  const TkoListBoxItem* Selected = GetSelected();
  const TkoAliveGuard Alive(this);
  // Only the items that took a style can hold one; each once, however often it took one.
  std::vector<TkoWeakPtr<TkoListBoxItem>> Styled;
  // The swap empties Styled_, so only the items kept below are tracked again.
  Styled.swap(Styled_);
  // Sorting by address and then unique leaves each item once, since ItemStyled adds it at every
  // styling.
  std::sort(Styled.begin(), Styled.end(), [](const auto& A, const auto& B) { return A.get() < B.get(); });
  Styled.erase(
      std::unique(Styled.begin(), Styled.end(), [](const auto& A, const auto& B) { return A.get() == B.get(); }),
      Styled.end());
  for (const TkoWeakPtr<TkoListBoxItem>& Item : Styled) {
    if (!Alive) return;
    // Freed items, items already without a style, and items moved out of the content are dropped
    // from tracking.
    if (!Item || !Item->AppliedStyle() || Item->GetParent() != Content) continue;
    // The selected item always keeps its style.
    if (Item.get() != Selected && !RectsOverlap(Item->GetParentedRect(), Near))
      Item->ReleaseStyle();
    else
      Styled_.push_back(Item);
  }
}

// A binary search finds the children whose spans meet the view along the list's axis. It holds
// only when children lie in child order, so any other case gets the whole range.
TkoVisualObject::TChildRange TkoListBox::ContentChildrenInView() {
  TkoScrollContent* Content = GetContent();
  if (!Content) return {};
  const int Count = Content->GetChildrenCount();
  // The rows' items are about a viewport's worth, in no order.
  if (Rows_ || !LaidOut_ || LayoutPending_ || GetUpdateCount() > 0 || !GetViewport()) return {0, Count};
  const TkoRect View = Content->GetClipRect();
  const bool Vertical = ListStyle_ == TkoListStyle::muListVertical;
  // The place of the first visual child at or after I along the list's axis (children
  // that are no visual objects take the place of the next one): where it starts and ends.
  auto Span = [&](int I) -> std::pair<float, float> {
    // Children that are no visual objects take the next visual child's place. With none left, the
    // span is infinite, so both tests below hold there and the search ends at Count.
    for (; I < Count; ++I)
      if (TkoVisualObject* V = Content->GetChild(I)->AsVisualObject()) {
        const TkoRect R = V->GetParentedRect();
        return Vertical ? std::pair(R.Top, R.Bottom) : std::pair(R.Left, R.Right);
      }
    return {INFINITY, INFINITY};
  };
  // Start and Stop are the view's near and far edges along the list's axis.
  const float Start = Vertical ? View.Top : View.Left, Stop = Vertical ? View.Bottom : View.Right;
  // The first index for which Past holds; Past turns from false to true once along the list.
  auto Bisect = [&](auto&& Past) {
    // A standard lower-bound search that calls Span at each probe; Past must turn from false to
    // true only once along the children.
    int Low = 0, High = Count;
    while (Low < High) {
      const int Mid = Low + (High - Low) / 2;
      if (Past(Span(Mid)))
        High = Mid;
      else
        Low = Mid + 1;
    }
    return Low;
  };
  // First is the first child ending past the view's start; End is the first child starting at or
  // past its stop. E.g. 20-high items from 0 and a view from 50 to 110: First is 2 (40 to 60), End
  // is 6 (starts at 120), so items 2 to 5 are in view.
  int First = Bisect([&](std::pair<float, float> S) { return S.second > Start; });
  int End = Bisect([&](std::pair<float, float> S) { return S.first >= Stop; });
  // Neighbours of another size in the same row or column still show.
  while (First > 0 && Span(First - 1).second > Start) --First;
  while (End < Count && Span(End).first < Stop) ++End;
  // End is raised to First when it falls below it, so the range is never negative.
  return {First, std::max(First, End)};
}

// Only while styles are deferred is the set of children to style narrowed to those in view.
TkoVisualObject::TChildRange TkoListBox::ContentChildrenToStyle() {
  if (DeferItemStyles_ > 0) return ContentChildrenInView();
  return TkoScrollBox::ContentChildrenToStyle();
}

// Layout runs first, so that both the rows made for the view and the far-style release use fresh
// positions; ReleaseFarItemStyles does nothing while a layout is pending.
void TkoListBox::BeforePaint() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::BeforePaint();
  if (Alive) LayOutAddedItems();
  if (Alive) MakeRowsInView();
  if (Alive) ReleaseFarItemStyles();
}

// A null source leaves row mode by clearing, and does nothing otherwise. Entering row mode from
// plain items clears them. Switching sources keeps the row items for reuse but marks them spare
// and hidden. A negative count becomes 0.
void TkoListBox::SetRows(TkoListRowSource* Source, int32_t Count, float Height) {
  if (!Source) {
    if (Rows_) Clear();
    return;
  }
  const TkoAliveGuard Alive(this);
  if (!Rows_) Clear();
  if (!Alive) return;
  Rows_ = Source;
  RowCount_ = std::max(Count, 0);
  RowHeight_ = Height;
  ItemsKnown_ = false;
  AskedRows_.clear();
  ViewFirst_ = ViewEnd_ = 0;
  for (TkoListBoxItem* Item : RowItems_) {
    Item->SetIndex(-1);
    Item->SetVisible(false);
  }
  Realign();
}

// E.g. a 300-wide viewport with 3 columns gives rows 100 wide; with no viewport, the list's own
// width is divided.
float TkoListBox::RowWidth() const {
  if (ItemWidth_ != 0) return ItemWidth_;
  const TkoVisualObject* Viewport = GetViewport();
  return (Viewport ? Viewport->GetWidth() : GetWidth()) / static_cast<float>(std::max(Columns_, 1));
}

// The item's index fixes its grid cell. E.g. 3 columns, width 100, row height 20, index 7: x is
// 100, y is 2 × 20 = 40. The row product is taken in double before it is narrowed to float.
void TkoListBox::PlaceRow(TkoListBoxItem& Item, float Width) {
  const int32_t Columns = std::max(Columns_, 1);
  const int32_t Index = Item.GetIndex();
  Item.SetBounds(static_cast<float>(Index % Columns) * Width,
                 static_cast<float>(static_cast<double>(Index / Columns) * RowHeight()), Width, RowHeight());
}

// The index is set before the source fills the item, and the item is placed before it is shown.
void TkoListBox::ShowRow(TkoListBoxItem& Item, int32_t Index) {
  Item.SetIndex(Index);
  Rows_->FillRowItem(Item, Index);
  PlaceRow(Item, RowWidth());
  Item.SetVisible(true);
}

// A spare item (index -1) comes first. Failing one, the oldest out-of-view asked row is recycled.
// Only then does the source make a new item. MakingRows_ keeps ContentChildAdded from taking the
// new item as a plain item. An item the source did not put in the content is returned as nullptr.
TkoListBoxItem* TkoListBox::SpareRowItem() {
  for (TkoListBoxItem* Item : RowItems_)
    if (Item->GetIndex() < 0) return Item;
  // Rows asked for out of view keep their items while a few more are asked for, so a
  // caller may hold some at once, and a walk over every row makes no more items.
  constexpr size_t KeptAskedRows = 8;
  // Old entries are dropped until fewer than eight remain. An entry for the selected row or a row
  // in view is dropped without reuse, since that item is still shown. An entry whose item was
  // already reused finds nothing and the loop goes on.
  while (AskedRows_.size() >= KeptAskedRows) {
    const int32_t Row = AskedRows_.front();
    AskedRows_.erase(AskedRows_.begin());
    if (Row == ItemIndex_ || (Row >= ViewFirst_ && Row < ViewEnd_)) continue;
    for (TkoListBoxItem* Item : RowItems_)
      if (Item->GetIndex() == Row) return Item;
  }
  TkoScrollContent* Content = GetContent();
  if (!Content) return nullptr;
  const TkoAliveGuard Alive(this);
  // Set only around the source's call, and cleared even when it throws, unless the list was freed.
  MakingRows_ = true;
  TkoListBoxItem* Item = nullptr;
  try {
    Item = Rows_->NewRowItem();
  } catch (...) {
    if (Alive) MakingRows_ = false;
    throw;
  }
  // A list freed inside NewRowItem returns nullptr without touching its members.
  if (!Alive) return nullptr;
  MakingRows_ = false;
  // An item the source did not place in the content is not tracked.
  if (!Item || Item->GetParent() != Content) return nullptr;
  Item->SetIndex(-1);
  Item->SetVisible(false);
  RowItems_.push_back(Item);
  return Item;
}

// An index out of range, or a list coming down, gives nullptr. An index already shown returns its
// item. Otherwise a spare is filled, and a row outside the view is remembered in AskedRows_, so
// MakeRowsInView does not free it at once.
TkoListBoxItem* TkoListBox::RowItem(int32_t Index) {
  if (Index < 0 || Index >= RowCount_ || IsDestroying()) return nullptr;
  for (TkoListBoxItem* Item : RowItems_)
    if (Item->GetIndex() == Index) return Item;
  TkoListBoxItem* Item = SpareRowItem();
  if (!Item || !Rows_) return nullptr;
  ShowRow(*Item, Index);
  if (Index < ViewFirst_ || Index >= ViewEnd_) AskedRows_.push_back(Index);
  return Item;
}

// It does nothing without a source, content, viewport or positive row height, while rows are being
// made, while a layout is pending or an update is open, or while the list comes down.
void TkoListBox::MakeRowsInView() {
  TkoScrollContent* Content = GetContent();
  const float Height = RowHeight();
  if (!Rows_ || MakingRows_ || !Content || !GetViewport() || Height <= 0 || LayoutPending_ || GetUpdateCount() > 0 ||
      IsDestroying())
    return;
  const TkoRect View = Content->GetClipRect();
  const int64_t Columns = std::max(Columns_, 1);
  // Turns a line number into the first row on that line, clamped to 0 through RowCount_. E.g.
  // height 20, 2 columns, view 50 to 130: floor 2 gives row 4 and ceil 7 gives 14, so rows 4 to 13
  // are in view.
  const auto RowAt = [&](double Line) {
    return static_cast<int32_t>(std::clamp<double>(Line * static_cast<double>(Columns), 0, RowCount_));
  };
  ViewFirst_ = RowAt(std::floor(View.Top / Height));
  ViewEnd_ = RowAt(std::ceil(View.Bottom / Height));
  // Items of rows no longer wanted become spare, but the selected row's and those asked for.
  std::vector<TkoListBoxItem*> Shown(static_cast<size_t>(ViewEnd_ - ViewFirst_), nullptr);
  for (TkoListBoxItem* Item : RowItems_) {
    const int32_t Row = Item->GetIndex();
    if (Row >= ViewFirst_ && Row < ViewEnd_)
      Shown[Row - ViewFirst_] = Item;
    else if (Row >= 0 && Row != ItemIndex_ &&
             std::find(AskedRows_.begin(), AskedRows_.end(), Row) == AskedRows_.end()) {
      // The item becomes spare (index -1) and hidden, ready for SpareRowItem.
      Item->SetIndex(-1);
      Item->SetVisible(false);
    }
  }
  const TkoAliveGuard Alive(this);
  // Rows_ is read again each pass, since filling a row calls the source, which may end row mode.
  for (int32_t Row = ViewFirst_; Alive && Rows_ && Row < ViewEnd_; ++Row)
    if (!Shown[Row - ViewFirst_])
      if (TkoListBoxItem* Item = SpareRowItem()) ShowRow(*Item, Row);
}

// The point is mapped into absolute space and must first fall inside the content's seen area. Then
// only the children in view are tested; the first visible item under the point wins.
TkoListBoxItem* TkoListBox::ItemByPoint(float X, float Y) {
  LayOutAddedItems();
  TkoScrollContent* Content = GetContent();
  if (!Content) return nullptr;
  const TkoPoint P = LocalToAbsolute({X, Y});
  // Items scrolled out of the seen window are not under the point.
  if (!Content->PointInObject(P.X, P.Y)) return nullptr;
  const TkoVisualObject::TChildRange View = ContentChildrenInView();
  for (int I = View.First; I < View.End; ++I)
    if (TkoListBoxItem* Item = AsItem(Content->GetChild(I));
        Item && Item->GetVisible() && Item->PointInObject(P.X, P.Y))
      return Item;
  return nullptr;
}

// Hide only matters when there is no item or nowhere to place it: the part is then hidden. With an
// item, the part shows when the list is focused or HideSelectionUnfocused is off.
void TkoListBox::PlaceSelection(TkoListBoxItem* Item, bool Hide) {
  TkoVisualObject* Part = Selection_.get();
  if (!Part) return;
  TkoVisualObject* Viewport = GetViewport();
  if (!Item || !GetContent() || !Viewport) {
    if (Hide) Part->SetVisible(false);
    return;
  }
  PlaceHighlight(*Part, *Viewport, *Item, HideSelectionUnfocused_ ? GetIsFocused() : true);
}

// Nothing scrolls without an item, content and viewport.
void TkoListBox::ScrollIntoView(TkoListBoxItem* Item) {
  if (Item && GetContent() && GetViewport()) ScrollItemIntoView(*this, *Item);
}

// Setting the current index again does nothing, so OnChange is not called; Select always goes on.
void TkoListBox::SetItemIndex(int32_t Value) {
  if (Value == ItemIndex_) return;
  Select(Value);
}

// The value is stored without a range check; an index with no item just leaves the highlight
// unplaced. The old item repaints to drop its selected look. Inside an update, neither the binding
// objects nor OnChange hear of the change.
void TkoListBox::Select(int32_t Value) {
  const TkoAliveGuard Alive(this);
  LayOutAddedItems();
  if (!Alive) return;
  if (TkoListBoxItem* Old = GetSelected()) Old->Repaint();
  ItemIndex_ = Value;
  ScrollIntoView(GetSelected());
  if (!Alive) return;
  if (ItemIndex_ >= 0)
    PlaceSelection(GetSelected(), false);
  else if (TkoVisualObject* Part = Selection_.get())
    Part->SetVisible(false);
  if (GetUpdateCount() > 0) return;
  NotifyBindingObjects();
  if (!Alive) return;
  OnChange_(GetSelected());
}

// Row mode is left first, so GetCount and GetItem below see plain items only. Items are freed from
// the last, and scroll positions go back to 0 before the update ends.
void TkoListBox::Clear() {
  // The rows go one by one inside an update: what the trees they leave have to tell waits
  // until the list is empty and out of it.
  const TkoTreeMove Move;
  const TkoAliveGuard Alive(this);
  if (Rows_) {
    Rows_ = nullptr;
    RowCount_ = 0;
    AskedRows_.clear();
    ItemsKnown_ = false;
  }
  BeginUpdate();
  // Lowered once here, as the freed items would lower it one by one: each of those steps
  // scrolled the selection into view, moving all the items left.
  if (ItemIndex_ >= 0 && GetCount() > 0) Select(-1);
  if (!Alive) return;
  if (TkoScrollContent* Content = GetContent())
    for (int I = Content->GetChildrenCount() - 1; I >= 0 && Alive; --I) {
      // Freeing an item may remove other children too, so the index is checked against the current
      // count.
      if (I >= Content->GetChildrenCount()) continue;
      if (TkoListBoxItem* Item = AsItem(Content->GetChild(I))) TkoPersistent::Free(Item);
    }
  if (!Alive) return;
  // With the list emptied, both bars go back to the start, so new items are shown from the top.
  if (TkoScrollBar* H = GetHScrollBar()) H->SetValue(0);
  if (TkoScrollBar* V = GetVScrollBar()) V->SetValue(0);
  if (Alive) EndUpdate();
}

// Nested items are reached as well; items not yet styled take the value in their ApplyStyle.
void TkoListBox::SetShowCheckboxes(bool Value) {
  if (Value == ShowCheckboxes_) return;
  ShowCheckboxes_ = Value;
  if (TkoScrollContent* Content = GetContent()) ShowChecks(*Content, Value);
  ItemOptionsChanged();
}

// Realign sorts the items when Sorted is on.
void TkoListBox::SetSorted(bool Value) {
  if (Value == Sorted_) return;
  Sorted_ = Value;
  Realign();
  ItemOptionsChanged();
}

// Zero or a negative count of columns becomes 1.
void TkoListBox::SetColumns(int32_t Value) {
  Value = std::max(Value, 1);
  if (Value == Columns_) return;
  Columns_ = Value;
  Realign();
}

// A nonzero width makes the layout derive the column count from the room available.
void TkoListBox::SetItemWidth(float Value) {
  if (Value == ItemWidth_) return;
  ItemWidth_ = Value;
  Realign();
}

// A nonzero height makes every item that height in the vertical layout; in the horizontal one it
// fixes the row height and derives the row count.
void TkoListBox::SetItemHeight(float Value) {
  if (Value == ItemHeight_) return;
  ItemHeight_ = Value;
  Realign();
  ItemOptionsChanged();
}

// A change of direction lays the items out again along the new axis.
void TkoListBox::SetListStyle(TkoListStyle Value) {
  if (Value == ListStyle_) return;
  ListStyle_ = Value;
  Realign();
  ItemOptionsChanged();
}

// The style's "selection" part becomes the highlight. It lets clicks through to the list and stops
// aligning itself, so the bounds from PlaceSelection stand. It is placed at once, or hidden when
// nothing is selected.
void TkoListBox::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::ApplyStyle();
  if (!Alive) return;
  TkoVisualObject* Style = AppliedStyle();
  auto* Part = Style ? dynamic_cast<TkoSelectionItem*>(Style->FindResource("selection")) : nullptr;
  Selection_ = Part;
  if (Part) {
    Part->SetHitTest(false);
    Part->SetAlign(TkoAlign::maNone);
    PlaceSelection(ItemIndex_ >= 0 ? GetSelected() : nullptr, true);
  }
}

// Selection_ is cleared after the style is freed, so nothing reaches the freed part.
void TkoListBox::FreeStyle() {
  TkoScrollBox::FreeStyle();
  Selection_ = nullptr;
}

// Scrolling moves the selected item within the viewport, so the highlight is placed again; in row
// mode the rows now in view are filled first.
void TkoListBox::HScrollChange(TkoPersistent* Sender) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::HScrollChange(Sender);
  if (Alive) MakeRowsInView();
  if (!Alive) return;
  PlaceSelection(ItemIndex_ >= 0 ? GetSelected() : nullptr, false);
}

// The vertical twin: rows in view are filled first, then the highlight follows the item.
void TkoListBox::VScrollChange(TkoPersistent* Sender) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::VScrollChange(Sender);
  if (Alive) MakeRowsInView();
  if (!Alive) return;
  PlaceSelection(ItemIndex_ >= 0 ? GetSelected() : nullptr, false);
}

// Items are reordered among the content's children by OnCompare_.
void TkoListBox::SortItems() {
  if (TkoScrollContent* Content = GetContent()) SortItemChildren(*Content, OnCompare_);
}

// Serves as the list's layout pass. Inside an update, or without a viewport, nothing is laid out
// and the list's own rect is returned. Sorting reorders the children, so the cached indexes are
// dropped.
TkoRect TkoListBox::GetContentBounds() {
  TkoVisualObject* Viewport = GetViewport();
  if (GetUpdateCount() > 0 || !Viewport) return GetLocalRect();
  TkoRect R = Viewport->GetLocalRect();
  if (!GetContent()) return R;
  LayoutPending_ = false;
  if (Rows_) return LayOutRows(R);
  if (Sorted_) {
    SortItems();
    ItemsKnown_ = false;
  }
  R = ListStyle_ == TkoListStyle::muListVertical ? LayOutVertical(R) : LayOutHorizontal(R);
  // The child on its way out still holds its index, which the others take once it is gone.
  LaidOut_ = !GetContent()->GetLeavingChild();
  return R;
}

// E.g. a 250-wide rect with ItemWidth 80 gives 3 columns. A fixed item height applies only to
// items, and a fixed width applies to every visual child.
TkoRect TkoListBox::LayOutVertical(TkoRect R) {
  TkoScrollContent* Content = GetContent();
  // The child on its way out takes no place.
  std::vector<TkoVisualObject*> Children;
  for (int I = 0; I < Content->GetChildrenCount(); ++I)
    if (TkoVisualObject* V = Content->GetChild(I)->AsVisualObject(); V && V != Content->GetLeavingChild())
      Children.push_back(V);
  if (ItemWidth_ != 0) {
    Columns_ = std::max(1, static_cast<int32_t>(std::trunc(RectWidth(R) / ItemWidth_)));
    for (TkoVisualObject* C : Children)
      C->SetBounds(C->GetPositionPoint().X, C->GetPositionPoint().Y, ItemWidth_,
                   ItemHeight_ != 0 ? ItemHeight_ : C->GetHeight());
  } else if (ItemHeight_ != 0) {
    for (TkoVisualObject* C : Children)
      if (AsItem(C)) C->SetBounds(C->GetPositionPoint().X, C->GetPositionPoint().Y, C->GetWidth(), ItemHeight_);
  }
  const int32_t Columns = std::max(Columns_, 1);
  // E.g. 7 children in 3 columns make 3 rows.
  const size_t Rows = (Children.size() + Columns - 1) / Columns;
  // Each row is as high as its highest item; the others grow to it.
  std::vector<float> RowHeight(Rows, 0);
  for (size_t K = 0; K < Children.size(); ++K)
    RowHeight[K / Columns] = std::max(RowHeight[K / Columns], OuterHeight(*Children[K]));
  for (size_t K = 0; K < Children.size(); ++K) {
    TkoVisualObject* C = Children[K];
    // Every child of a row grows to the row's height, less its own padding.
    C->SetHeight(RowHeight[K / Columns] - C->GetPaddingRect().Top - C->GetPaddingRect().Bottom);
  }
  // Columns share the rect's width equally unless a fixed item width is set.
  const float ColumnWidth = ItemWidth_ != 0 ? ItemWidth_ : RectWidth(R) / static_cast<float>(Columns);
  int32_t Index = 0;
  float Top = 0, Sum = 0;
  TkoListBoxItem* Selected = nullptr;
  for (size_t K = 0; K < Children.size(); ++K) {
    TkoVisualObject* C = Children[K];
    const size_t Column = K % Columns;
    // Top grows by the height of the row just finished as each new row starts.
    if (Column == 0 && K > 0) Top += RowHeight[K / Columns - 1];
    const TkoRect Pad = C->GetPaddingRect();
    C->SetBounds(static_cast<float>(Column) * ColumnWidth + Pad.Left, Pad.Top + Top, ColumnWidth, C->GetHeight());
    if (TkoListBoxItem* Item = AsItem(C)) {
      // Indexes follow child order among items only; other visual children take a cell but no
      // index.
      Item->SetIndex(Index++);
      if (Item->GetIndex() == ItemIndex_) Selected = Item;
    }
  }
  for (float H : RowHeight) Sum += H;
  // The content takes its new bounds after this: place the highlight then.
  if (Selected) {
    if (TkoVisualObject* Part = Selection_.get()) Part->SetVisible(HideSelectionUnfocused_ ? GetIsFocused() : true);
  } else if (TkoVisualObject* Part = Selection_.get()) {
    Part->SetVisible(false);
  }
  // An empty list keeps the viewport's height.
  if (Sum > 0) R.Bottom = R.Top + Sum;
  if (ItemWidth_ != 0) R.Right = R.Left + ItemWidth_ * static_cast<float>(Columns);
  return R;
}

// Only rows that have an item are placed. The content's height comes from the line count: 25 rows
// in 2 columns make 13 lines.
TkoRect TkoListBox::LayOutRows(TkoRect R) {
  if (ItemWidth_ != 0) Columns_ = std::max(1, static_cast<int32_t>(std::trunc(RectWidth(R) / ItemWidth_)));
  const int64_t Columns = std::max(Columns_, 1);
  const float Width = ItemWidth_ != 0 ? ItemWidth_ : RectWidth(R) / static_cast<float>(Columns);
  for (TkoListBoxItem* Item : RowItems_)
    if (Item->GetIndex() >= 0) PlaceRow(*Item, Width);
  if (TkoVisualObject* Part = Selection_.get())
    Part->SetVisible(ItemIndex_ >= 0 && ItemIndex_ < RowCount_ && (HideSelectionUnfocused_ ? GetIsFocused() : true));
  const int64_t Lines = (RowCount_ + Columns - 1) / Columns;
  if (Lines > 0) R.Bottom = R.Top + static_cast<float>(static_cast<double>(Lines) * RowHeight());
  if (ItemWidth_ != 0) R.Right = R.Left + ItemWidth_ * static_cast<float>(Columns);
  return R;
}

// Here Columns_ counts rows of the horizontal list. E.g. a height of 100 with no list padding and
// ItemHeight 30 gives 3 rows; items fill each column top to bottom.
TkoRect TkoListBox::LayOutHorizontal(TkoRect R) {
  TkoScrollContent* Content = GetContent();
  std::vector<TkoVisualObject*> Children;
  for (int I = 0; I < Content->GetChildrenCount(); ++I)
    if (TkoVisualObject* V = Content->GetChild(I)->AsVisualObject(); V && V != Content->GetLeavingChild())
      Children.push_back(V);
  if (ItemHeight_ != 0) {
    const float Room = RectHeight(R) - GetPadding()->GetTop() - GetPadding()->GetBottom();
    Columns_ = std::max(1, static_cast<int32_t>(std::trunc(Room / ItemHeight_)));
    for (TkoVisualObject* C : Children)
      C->SetBounds(C->GetPositionPoint().X, C->GetPositionPoint().Y, ItemWidth_ != 0 ? ItemWidth_ : C->GetWidth(),
                   ItemHeight_);
  } else if (ItemWidth_ != 0) {
    for (TkoVisualObject* C : Children)
      C->SetBounds(C->GetPositionPoint().X, C->GetPositionPoint().Y, ItemWidth_, C->GetHeight());
  }
  const int32_t Rows = std::max(Columns_, 1);
  // E.g. 7 children in 3 rows make 3 columns.
  const size_t Cols = (Children.size() + Rows - 1) / Rows;
  std::vector<float> ColumnWidth(Cols, 0);
  for (size_t K = 0; K < Children.size(); ++K)
    ColumnWidth[K / Rows] = std::max(ColumnWidth[K / Rows], OuterWidth(*Children[K]));
  for (size_t K = 0; K < Children.size(); ++K) {
    TkoVisualObject* C = Children[K];
    C->SetWidth(ColumnWidth[K / Rows] - C->GetPaddingRect().Left - C->GetPaddingRect().Right);
  }
  const int32_t Count = GetCount();
  // An index past the last item is pulled back to it; an empty list gives -1.
  if (ItemIndex_ > Count - 1) ItemIndex_ = Count - 1;
  const float RowHeight = ItemHeight_ != 0 ? ItemHeight_ : RectHeight(R) / static_cast<float>(Rows);
  int32_t Index = 0;
  float Left = 0, Sum = 0;
  TkoListBoxItem* Selected = nullptr;
  for (size_t K = 0; K < Children.size(); ++K) {
    TkoVisualObject* C = Children[K];
    const size_t Row = K % Rows;
    if (Row == 0 && K > 0) Left += ColumnWidth[K / Rows - 1];
    const TkoRect Pad = C->GetPaddingRect();
    // Each child takes its column's left edge plus its padding, and the row's full height.
    C->SetBounds(Pad.Left + Left, static_cast<float>(Row) * RowHeight + Pad.Top, C->GetWidth(), RowHeight);
    if (TkoListBoxItem* Item = AsItem(C)) {
      Item->SetIndex(Index++);
      if (Item->GetIndex() == ItemIndex_) Selected = Item;
    }
  }
  for (float W : ColumnWidth) Sum += W;
  if (TkoVisualObject* Part = Selection_.get())
    Part->SetVisible(Selected && (HideSelectionUnfocused_ ? GetIsFocused() : true));
  if (Sum > 0) R.Right = R.Left + Sum;
  if (ItemHeight_ != 0) R.Bottom = R.Top + ItemHeight_ * static_cast<float>(Rows);
  return R;
}

// The base class sees the key first. A pending layout runs, so indexes and counts are current, and
// an empty list ignores keys.
void TkoListBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::KeyDown(Key, KeyChar, Shift);
  if (!Alive) return;
  LayOutAddedItems();
  if (!Alive) return;
  const int32_t Count = GetCount();
  if (Count == 0) return;
  const int32_t Last = Count - 1;
  // Every move lands on an item, so a stored index outside the list comes back into it,
  // and the selection changes once per key (OnChange never sees a passing value).
  auto Go = [&](int32_t Target) { SetItemIndex(std::clamp(Target, 0, Last)); };
  switch (Key) {
    case VK_PRIOR:
      // A page is PageStep items: E.g. index 10 with a step of 8 goes to 2; a step past the start
      // stops at 0.
      Go(ItemIndex_ - PageStep());
      break;
    case VK_NEXT:
      Go(ItemIndex_ + PageStep());
      break;
    case VK_END:
      Go(Last);
      break;
    case VK_HOME:
      Go(0);
      break;
    case VK_LEFT:
      // Left and right move one item in child order, across row ends.
      if (ItemIndex_ > 0) Go(ItemIndex_ - 1);
      break;
    case VK_UP:
      // Up moves one line: E.g. 3 columns, index 4 goes to 1, and index 1 goes to 0 through the
      // clamp.
      if (ItemIndex_ > 0) Go(ItemIndex_ - Columns_);
      break;
    case VK_RIGHT:
      if (ItemIndex_ < Last) Go(ItemIndex_ + 1);
      break;
    case VK_DOWN:
      if (ItemIndex_ < Last) Go(ItemIndex_ + Columns_);
      break;
    default:
      return;
  }
  // A key that moved the selection is marked handled; other keys return earlier and are left as
  // they came.
  Key = 0;
}

// E.g. a 100-high viewport with items 24 high on the outside gives 4 lines; with 2 columns, a page
// is 8 items. The first item stands in when nothing is selected.
int32_t TkoListBox::PageStep() const {
  TkoVisualObject* Viewport = GetViewport();
  TkoListBoxItem* Item = GetSelected();
  if (!Item) Item = GetItem(0);
  if (!Viewport || !Item) return Columns_;
  // Whole lines of the selected item's size in the viewport, at least one.
  const bool Vertical = ListStyle_ == TkoListStyle::muListVertical;
  const float Line = Vertical ? OuterHeight(*Item) : OuterWidth(*Item);
  const float Room = Vertical ? Viewport->GetHeight() : Viewport->GetWidth();
  const int32_t Lines = Line > 0 ? std::max(1, static_cast<int32_t>(std::trunc(Room / Line))) : 1;
  return Lines * Columns_;
}

// A point over no item leaves the selection as it is.
void TkoListBox::SelectAt(float X, float Y) {
  if (TkoListBoxItem* Item = ItemByPoint(X, Y)) SetItemIndex(Item->GetIndex());
}

// Without mouse tracking, a left press selects at once and starts drag-selection, which MouseMove
// continues.
void TkoListBox::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::MouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft || GetMouseTracking()) return;
  MouseSelecting_ = true;
  SelectAt(X, Y);
}

void TkoListBox::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::MouseMove(Shift, X, Y, Dx, Dy);
  // The item under the pointer is selected while the left button stays down after a press on the
  // list.
  if (Alive && MouseSelecting_ && Shift.Contains(TkoShift::ssLeft)) SelectAt(X, Y);
}

// With mouse tracking, only a left click that did not move the content selects, so a drag to
// scroll leaves the selection alone.
void TkoListBox::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::MouseUp(Button, Shift, X, Y);
  if (!Alive) return;
  MouseSelecting_ = false;
  const TkoPoint Step = GetLastStep();
  if (GetMouseTracking() && Button == TkoMouseButton::mbLeft && Step.X == 0 && Step.Y == 0) SelectAt(X, Y);
}

// The selected item's text, or an empty string when nothing is selected.
TkoVariant TkoListBox::GetData() {
  if (TkoListBoxItem* Item = GetSelected()) return Item->GetText();
  return std::u16string();
}

// Without a selection, the value is dropped.
void TkoListBox::SetData(const TkoVariant& Value) {
  if (TkoListBoxItem* Item = GetSelected()) Item->SetText(VariantToWide(Value));
}

// Layout runs first so the highlight lands on the selected item's current place.
void TkoListBox::EnterFocus() {
  TkoScrollBox::EnterFocus();
  LayOutAddedItems();
  if (HideSelectionUnfocused_ && ItemIndex_ >= 0 && Selection_ && GetCount() > 0) PlaceSelection(GetSelected(), false);
}

void TkoListBox::KillFocus() {
  TkoScrollBox::KillFocus();
  if (HideSelectionUnfocused_ && Selection_) Selection_->SetVisible(false);
}

// Items and selection parts go into the scroll content; anything else joins the scroll box itself.
// A selection part lays the list out at once outside an update, while items wait for the deferred
// layout.
void TkoListBox::AddObject(TkoObject* Child) {
  TkoScrollContent* Content = GetContent();
  if (Content && (AsItem(Child) || dynamic_cast<TkoSelectionItem*>(Child))) {
    // What the child's tree hears for leaving its place waits until the list is done.
    const TkoTreeMove Move;
    // The content tells the list (ContentChildAdded), which lays the items out later.
    Content->AddObject(Child);
    if (GetUpdateCount() == 0 && !AsItem(Child)) Realign();
    return;
  }
  TkoScrollBox::AddObject(Child);
}

// After the base realigns, rows in view are filled, and outside an update the highlight follows
// the selected item.
void TkoListBox::Realign() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::Realign();
  if (Alive) MakeRowsInView();
  // The content has its final place now: the highlight follows the selected item.
  if (Alive && GetUpdateCount() == 0 && ItemIndex_ >= 0) PlaceSelection(GetSelected(), true);
}

// --- TkoHorzListBox ---

const TkoClassInfo TkoHorzListBox::ClassInfo = DefineClass<TkoHorzListBox, TkoListBox>(
    "TkoHorzListBox", {
                          ResourceDefault("listboxstyle"),
                          Redeclared(EnumProp("ListStyle", &TkoListBox::GetListStyle, &TkoListBox::SetListStyle,
                                              std::optional(TkoListStyle::muListHorizontal))),
                      });

// A horizontal list box with the "listboxstyle" style; its ListStyle default is redeclared as
// horizontal to match.
TkoHorzListBox::TkoHorzListBox(TkoComponent* Owner) : TkoListBox(Owner) {
  SetResource("listboxstyle");
  SetListStyle(TkoListStyle::muListHorizontal);
}

// --- the HUD kinds ---

const TkoClassInfo TkoHudListBox::ClassInfo = DefineClass<TkoHudListBox, TkoListBox>("TkoHudListBox", {});

// Declares "hudlistboxstyle" as the default resource, matching the style the constructor sets.
const TkoClassInfo TkoHudHorzListBox::ClassInfo =
    DefineClass<TkoHudHorzListBox, TkoHorzListBox>("TkoHudHorzListBox", {ResourceDefault("hudlistboxstyle")});

// The style is set after the horizontal base constructor, replacing its "listboxstyle".
TkoHudHorzListBox::TkoHudHorzListBox(TkoComponent* Owner) : TkoHorzListBox(Owner) { SetResource("hudlistboxstyle"); }

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/controls/tree/tree_view.h"

#include <algorithm>
#include <limits>

#include "vector/controls/boxes/check_box.h"
#include "vector/controls/buttons/custom_button.h"
#include "vector/controls/control_props_p.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/visual/input_events.h"

namespace ko {

namespace {

// How far each level is indented.
constexpr float LevelIndent = 19;

// Objects of class T or one derived from it. Asked for every row on every paint: the class
// metadata answers this faster than a dynamic_cast through the deep class tree.
template <class T>
T* AsKind(TkoObject* Object) {
  // A null object passes through as null. The static_cast is sound because the class metadata has
  // confirmed that the object inherits from T.
  return Object && Object->GetClassInfo().InheritsFrom(T::ClassInfo) ? static_cast<T*>(Object) : nullptr;
}

TkoTreeViewItem* AsItem(TkoObject* Object) { return AsKind<TkoTreeViewItem>(Object); }

// Hides every descendant item of Item.
void HideDescendants(TkoTreeViewItem& Item) {
  // Every level is hidden and made fully transparent, whatever each descendant's own IsExpanded
  // says; LayOutItem restores both when the branch opens.
  for (int32_t I = 0; I < Item.ItemCount(); ++I) {
    TkoTreeViewItem* Child = Item.GetItem(I);
    Child->SetVisible(false);
    Child->SetOpacity(0);
    HideDescendants(*Child);
  }
}

// Holds the host's updates back while it lives (unless they already were).
struct TQuietScene {
  ImuScene* Scene;
  // Updates are disabled only when the host exists and has not disabled them already. A nested
  // scope, or an outer caller who disabled them, is therefore not undone when this scope ends.
  explicit TQuietScene(ImuScene* Host) : Scene(Host && !Host->GetDisableUpdate() ? Host : nullptr) {
    if (Scene) Scene->SetDisableUpdate(true);
  }
  ~TQuietScene() {
    if (Scene) Scene->SetDisableUpdate(false);
  }
  // The scope cannot be copied, so the host's updates are re-enabled only once.
  TQuietScene(const TQuietScene&) = delete;
  TQuietScene& operator=(const TQuietScene&) = delete;
};

// Shows or hides the check boxes of the items among Parent's children and, recursively,
// of the items inside them.
void ShowChecks(TkoObject& Parent, bool Visible) {
  // Only item children are visited, and recursion goes through items only; any other child, such
  // as a selection part, is skipped.
  for (int I = 0; I < Parent.GetChildrenCount(); ++I)
    if (TkoTreeViewItem* Item = AsItem(Parent.GetChild(I))) {
      if (TkoCheckBox* Check = Item->CheckPart()) Check->SetVisible(Visible);
      ShowChecks(*Item, Visible);
    }
}

}  // namespace

// --- TkoTreeViewItemList ---

const std::vector<TkoTreeViewItem*>& TkoTreeViewItemList::Of(const TkoObject& Parent, const TkoObject* Leaving) {
  // The cached list is returned until Forget marks it stale.
  if (Known_) return Items_;
  Items_.clear();
  for (int I = 0; I < Parent.GetChildrenCount(); ++I)
    if (TkoTreeViewItem* Item = AsItem(Parent.GetChild(I)); Item && Item != Leaving) {
      Item->Index_ = static_cast<int32_t>(Items_.size());
      Items_.push_back(Item);
    }
  Known_ = true;
  return Items_;
}

// --- TkoTreeViewSelection ---

const TkoClassInfo TkoTreeViewSelection::ClassInfo =
    DefineClass<TkoTreeViewSelection, TkoSelectionItem>("TkoTreeViewSelection", {});

// --- TkoTreeViewItem ---

const TkoClassInfo TkoTreeViewItem::ClassInfo = DefineClass<TkoTreeViewItem, TkoTextControl>(
    "TkoTreeViewItem",
    {
        BoolProp("IsExpanded", &TkoTreeViewItem::GetIsExpanded, &TkoTreeViewItem::SetIsExpanded, std::optional<bool>()),
        BoolProp("IsChecked", &TkoTreeViewItem::GetIsChecked, &TkoTreeViewItem::SetIsChecked, std::optional<bool>()),
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        Redeclared(EnumProp("TextAlign", &TkoTextControl::GetTextAlign, &TkoTextControl::SetTextAlign,
                            std::optional(TkoTextAlign::muTextAlignNear))),
        HeightDefault(19),
        HitTestDefault(false),
        CanFocusedDefault(false),
    });

// These settings match the defaults registered in ClassInfo: height 19, no hit test, not
// focusable.
TkoTreeViewItem::TkoTreeViewItem(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetAutoTranslate(true);
  SetTextAlign(TkoTextAlign::muTextAlignNear);
  SetSizeNoUpdate(GetWidth(), 19);
  // The tree, not the item, takes the mouse and the focus.
  SetHitTest(false);
  SetCanFocused(false);
}

TkoTreeView* TkoTreeViewItem::TreeView() const {
  // Returns the nearest tree-view ancestor; an item outside any tree gets nullptr.
  for (TkoObject* O = GetParent(); O; O = O->GetParent())
    if (auto* Tree = AsKind<TkoTreeView>(O)) return Tree;
  return nullptr;
}

int32_t TkoTreeViewItem::Level() const {
  int32_t Result = 0;
  // Counts the unbroken run of item ancestors: a top item, whose parent is the content, has level
  // 0, and its child has level 1.
  for (TkoObject* O = GetParent(); O && AsItem(O); O = O->GetParent()) ++Result;
  return Result;
}

int32_t TkoTreeViewItem::GetIndex() {
  if (TkoObject* Parent = GetParent()) {
    // Index_ is refreshed only when the parent's item list is rebuilt, so asking for that list
    // brings it up to date. A detached item returns the index it last had.
    if (TkoTreeViewItem* Item = AsItem(Parent))
      Item->ChildItems();
    else if (TkoTreeView* Tree = TreeView(); Tree && Parent == Tree->GetContent())
      Tree->TopItems();
  }
  return Index_;
}

int32_t TkoTreeViewItem::GetAbsoluteIndex() {
  // Rows() renumbers AbsoluteIndex_ when the rows are stale; while the tree is coming down, the
  // stored number is returned unchanged.
  if (TkoTreeView* Tree = TreeView(); Tree && !Tree->IsDestroying()) Tree->Rows();
  return AbsoluteIndex_;
}

bool TkoTreeViewItem::IsShown() {
  TkoTreeView* Tree = TreeView();
  if (!Tree || Tree->IsDestroying()) return false;
  Tree->Rows();
  // NumberRows stamps an item with the current pass only when all its ancestors are expanded, so
  // an item in a collapsed branch keeps an older RowPass_.
  return RowPass_ == Tree->RowPass_;
}

int32_t TkoTreeViewItem::ItemCount() { return static_cast<int32_t>(ChildItems().size()); }

TkoTreeViewItem* TkoTreeViewItem::GetItem(int32_t Index) {
  const std::vector<TkoTreeViewItem*>& List = ChildItems();
  return Index >= 0 && Index < static_cast<int32_t>(List.size()) ? List[Index] : nullptr;
}

TkoTreeViewItem* TkoTreeViewItem::ItemByPoint(float X, float Y) {
  // The point is taken in absolute coordinates and converted into each child's space before that
  // child's subtree is searched; the search descends only through expanded children.
  const TkoPoint P = LocalToAbsolute({X, Y});
  for (TkoTreeViewItem* Child : ChildItems()) {
    if (!Child->GetVisible()) continue;
    if (Child->PointInObject(P.X, P.Y)) return Child;
    if (Child->IsExpanded_ && Child->ItemCount() > 0) {
      const TkoPoint Inner = Child->AbsoluteToLocal(P);
      if (TkoTreeViewItem* Found = Child->ItemByPoint(Inner.X, Inner.Y)) return Found;
    }
  }
  return nullptr;
}

TkoComponent* TkoTreeViewItem::GetParentComponent() const {
  // Top-level items name the tree, not the content, as their parent component.
  if (TkoTreeView* Tree = TreeView(); Tree && GetParent() == Tree->GetContent()) return Tree;
  return TkoTextControl::GetParentComponent();
}

void TkoTreeViewItem::SetIsExpanded(bool Value) {
  if (Value == IsExpanded_) return;
  IsExpanded_ = Value;
  // While loading, the flag is only stored; the expander and the layout catch up later.
  if (IsLoading()) return;
  const TkoAliveGuard Alive(this);
  ShowExpander();
  if (!Alive) return;
  if (TkoTreeView* Tree = TreeView(); Tree && !Tree->IsDestroying()) {
    // Marks the rows stale; Realign then lays the tree out with the branch opened or closed.
    Tree->ItemsChanged();
    Tree->Realign();
  }
}

void TkoTreeViewItem::SetIsChecked(bool Value) {
  if (Value == IsChecked_) return;
  IsChecked_ = Value;
  if (TkoCheckBox* Check = Check_.get()) {
    // Syncing_ makes CheckClicked ignore the box's change, so setting the value from code neither
    // selects the item nor fires OnChangeCheck.
    Syncing_ = true;
    Check->SetIsChecked(Value);
    Syncing_ = false;
  }
}

void TkoTreeViewItem::ShowExpander() {
  TkoCustomButton* Button = Expander_.get();
  if (!Button) return;
  const bool HasItems = ItemCount() > 0;
  // The expander shows only when the item has child items.
  Button->SetVisible(HasItems);
  if (!HasItems) return;
  const TkoAliveGuard Alive(Button);
  // The button's style is applied first, so the trigger animation has parts to run on.
  Button->ApplyResource();
  if (Alive) Button->StartTriggerAnimation(this, "IsExpanded");
}

void TkoTreeViewItem::ToggleClicked(TkoPersistent*) { SetIsExpanded(!IsExpanded_); }

void TkoTreeViewItem::DesignClick() { SetIsExpanded(!IsExpanded_); }

void TkoTreeViewItem::CheckClicked(TkoPersistent*) {
  // Ignores a change that SetIsChecked made itself.
  if (Syncing_) return;
  const TkoAliveGuard Alive(this);
  if (TkoCheckBox* Check = Check_.get()) IsChecked_ = Check->GetIsChecked();
  TkoTreeView* Tree = TreeView();
  if (!Tree) return;
  const TkoAliveGuard TreeAlive(Tree);
  // Focusing, selecting and firing the event can each free the item or the tree, so both guards
  // are checked between steps.
  Tree->SetFocus();
  if (!Alive || !TreeAlive) return;
  Tree->SetSelected(this);
  if (Alive && TreeAlive) Tree->ChangeCheck(this);
}

void TkoTreeViewItem::Realign() {
  // While the tree holds an update open, the item's own realign is skipped; the end of the update
  // lays the items out.
  if (TkoTreeView* Tree = TreeView(); Tree && Tree->GetUpdateCount() > 0) return;
  TkoTextControl::Realign();
}

void TkoTreeViewItem::ApplyResource() {
  // Style application is held back only when the item needs a style and its tree is alive. While
  // the tree restyles (DeferItemStyles_ above 0), every such item waits. When the call arrives
  // through painting or a parent item's styling, only items the tree shows are styled. A direct
  // call styles the item regardless.
  if (GetStyleNeeded())
    if (TkoTreeView* Tree = TreeView(); Tree && !Tree->IsDestroying()) {
      // Reached through the tree's or a parent item's styling, or painted out of sight.
      auto* ParentItem = AsItem(GetParent());
      const bool Passing = Painting_ || (ParentItem && ParentItem->Styling_);
      if (Tree->DeferItemStyles_ > 0 || (Passing && !Tree->ShowsItem(*this))) return;
    }
  const TkoAliveGuard Alive(this);
  Styling_ = true;
  TkoTextControl::ApplyResource();
  // The flag is cleared only if the item survived its styling.
  if (Alive) Styling_ = false;
}

TkoRect TkoTreeViewItem::GetUpdateRect() {
  // A branch lying wholly above or below the viewport shows nothing: the content clips
  // it away. Said at once, without going through the rows inside it, since painting asks
  // every top-level item for its area (and the content's own area, which bounds the
  // items' in the base, is the whole content, not the part in view). The empty area is
  // inverted: it overlaps nothing and leaves a union as it was.
  if (TkoTreeView* Tree = TreeView(); Tree && Tree->LaysOutRowsOf(*this)) {
    // The clip rect, RowTop_ and SubtreeBottom_ are all in content coordinates. RowTop_ less the
    // top padding is the top edge of the row's slot.
    const TkoRect View = Tree->GetContent()->GetClipRect();
    if (SubtreeBottom_ < View.Top || RowTop_ - GetPaddingRect().Top > View.Bottom) {
      constexpr float Far = std::numeric_limits<float>::max();
      return {Far, Far, -Far, -Far};
    }
  }
  return TkoTextControl::GetUpdateRect();
}

void TkoTreeViewItem::BeforePaint() {
  const TkoAliveGuard Alive(this);
  // Tells ApplyResource that it was reached from painting, so styling of out-of-view items can
  // wait.
  Painting_ = true;
  TkoTextControl::BeforePaint();
  if (Alive) Painting_ = false;
}

void TkoTreeViewItem::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  if (!Alive) return;
  TkoVisualObject* Style = AppliedStyle();
  if (!Style) return;
  // The style's "button" part becomes the expander, and its click toggles IsExpanded.
  if (auto* Button = dynamic_cast<TkoCustomButton*>(Style->FindResource("button"))) {
    Expander_ = Button;
    Button->SetOnClick(TkoNotifyEvent::Bind<&TkoTreeViewItem::ToggleClicked>(this));
    Button->SetCanFocused(false);
    ShowExpander();
    if (!Alive) return;
  }
  // The style's "check" part takes the item's checked state and becomes visible only when the tree
  // shows checkboxes; an item outside a tree keeps it hidden.
  if (auto* Check = dynamic_cast<TkoCheckBox*>(Style->FindResource("check"))) {
    Check_ = Check;
    Check->SetIsChecked(IsChecked_);
    // The box's own change, after a click has toggled it (its click event comes first).
    Check->SetOnChange(TkoNotifyEvent::Bind<&TkoTreeViewItem::CheckClicked>(this));
    TkoTreeView* Tree = TreeView();
    Check->SetVisible(Tree && Tree->GetShowCheckboxes());
  }
}

void TkoTreeViewItem::ChangeParent() {
  // An item moved into a tree takes that tree's ShowCheckboxes setting for itself and its whole
  // subtree.
  TkoTextControl::ChangeParent();
  TkoTreeView* Tree = TreeView();
  if (!Tree || Tree->IsDestroying()) return;
  const bool Show = Tree->GetShowCheckboxes();
  if (TkoCheckBox* Check = Check_.get()) Check->SetVisible(Show);
  ShowChecks(*this, Show);
}

void TkoTreeViewItem::FreeStyle() {
  TkoTextControl::FreeStyle();
  // Both parts belonged to the style just freed, so their weak references are dropped.
  Expander_ = nullptr;
  Check_ = nullptr;
}

void TkoTreeViewItem::ChildAdded(TkoObject* Child) {
  TkoTextControl::ChildAdded(Child);
  // Only an added item invalidates the cached child list and renumbers rows; any other kind of
  // child changes nothing here.
  if (!AsItem(Child)) return;
  Items_.Forget();
  Leaving_ = nullptr;
  if (TkoTreeView* Tree = TreeView(); Tree && !Tree->IsDestroying()) Tree->ItemsChanged();
}

void TkoTreeViewItem::ChildRemoving(TkoObject* Child) {
  if (AsItem(Child)) {
    // Numbered again once the child has gone.
    Items_.Forget();
    Leaving_ = Child;
    if (TkoTreeView* Tree = TreeView(); Tree && !Tree->IsDestroying()) Tree->ItemsChanged();
  }
  TkoTextControl::ChildRemoving(Child);
}

void TkoTreeViewItem::BeforeDestruction() {
  // Drops the tree's selection when the selected item is destroyed, so Selected_ does not outlive
  // it.
  if (TkoTreeView* Tree = TreeView(); Tree && !Tree->IsDestroying() && Tree->Selected_.get() == this)
    Tree->Selected_ = nullptr;
  TkoTextControl::BeforeDestruction();
}

// --- TkoTreeView ---

const TkoClassInfo TkoTreeView::ClassInfo = DefineClass<TkoTreeView, TkoScrollBox>(
    "TkoTreeView",
    {
        EventProp("OnChange", &TkoTreeView::GetOnChange, &TkoTreeView::SetOnChange),
        FloatProp("ItemHeight", &TkoTreeView::GetItemHeight, &TkoTreeView::SetItemHeight, std::optional<float>()),
        BoolProp("HideSelectionUnfocused", &TkoTreeView::GetHideSelectionUnfocused,
                 &TkoTreeView::SetHideSelectionUnfocused, true),
        BoolProp("ShowCheckboxes", &TkoTreeView::GetShowCheckboxes, &TkoTreeView::SetShowCheckboxes, false),
        EventProp("OnChangeCheck", &TkoTreeView::GetOnChangeCheck, &TkoTreeView::SetOnChangeCheck),
        BoolProp("Sorted", &TkoTreeView::GetSorted, &TkoTreeView::SetSorted, false),
        EventProp("OnCompare", &TkoTreeView::GetOnCompare, &TkoTreeView::SetOnCompare),
        CanFocusedDefault(true),
        BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger, &TkoVisualObject::SetNoFocusTrigger,
                 std::optional<bool>(false)),
        WidthDefault(100),
        HeightDefault(100),
    });

TkoTreeView::TkoTreeView(TkoComponent* Owner) : TkoScrollBox(Owner) {
  SetCanFocused(true);
  SetAutoCapture(true);
  SetSizeNoUpdate(100, 100);
}

const std::vector<TkoTreeViewItem*>& TkoTreeView::TopItems() {
  // An empty list is returned when there is no content or the tree is coming down.
  static const std::vector<TkoTreeViewItem*> None;
  TkoScrollContent* Content = GetContent();
  // A tree coming down frees its content's children without telling it.
  if (!Content || IsDestroying()) return None;
  // The content's leaving child is kept out of the list.
  return TopItems_.Of(*Content, Content->GetLeavingChild());
}

const std::vector<TkoTreeViewItem*>& TkoTreeView::Rows() {
  // The cached rows stay until RowsKnown_ is cleared; while the tree is coming down, the old list
  // is returned.
  if (RowsKnown_ || IsDestroying()) return Rows_;
  // A new pass number gives any item not reached this time an outdated stamp, which IsShown and
  // ShowsItem compare against.
  ++RowPass_;
  Rows_.clear();
  for (TkoTreeViewItem* Item : TopItems()) NumberRows(*Item);
  RowsKnown_ = true;
  return Rows_;
}

void TkoTreeView::NumberRows(TkoTreeViewItem& Item) {
  // Rows are numbered in pre-order. With A expanded over A1 and A2, and B collapsed over B1, the
  // rows are A, A1, A2, B; B1 is not numbered.
  Item.AbsoluteIndex_ = static_cast<int32_t>(Rows_.size());
  Item.RowPass_ = RowPass_;
  Rows_.push_back(&Item);
  if (Item.IsExpanded_)
    for (TkoTreeViewItem* Child : Item.ChildItems()) NumberRows(*Child);
}

void TkoTreeView::ItemsChanged() {
  RowsKnown_ = false;
  RowsMoved_ = true;
  // During an update, load or teardown, only the stale flags are set. Otherwise the layout is
  // marked pending and a repaint is requested; BeforePaint, or an earlier query, runs it.
  if (GetUpdateCount() > 0 || IsLoading() || IsDestroying()) return;  // the update's end lays out
  LayoutPending_ = true;
  Repaint();
}

void TkoTreeView::LayOutPending() {
  // Lays out only if a layout is pending and no update is open.
  if (LayoutPending_ && GetUpdateCount() == 0) Realign();
}

int32_t TkoTreeView::GetCount() {
  // When sorted, the pending layout re-sorts the items, so counts and indexes use the settled
  // order.
  if (Sorted_) LayOutPending();
  return static_cast<int32_t>(TopItems().size());
}

TkoTreeViewItem* TkoTreeView::GetItem(int32_t Index) {
  if (Sorted_) LayOutPending();
  const std::vector<TkoTreeViewItem*>& List = TopItems();
  return Index >= 0 && Index < static_cast<int32_t>(List.size()) ? List[Index] : nullptr;
}

int32_t TkoTreeView::GetRowCount() {
  if (Sorted_) LayOutPending();
  return static_cast<int32_t>(Rows().size());
}

TkoTreeViewItem* TkoTreeView::ItemByAbsoluteIndex(int32_t N) {
  if (Sorted_) LayOutPending();
  const std::vector<TkoTreeViewItem*>& List = Rows();
  return N >= 0 && N < static_cast<int32_t>(List.size()) ? List[N] : nullptr;
}

TkoTreeViewItem* TkoTreeView::ItemByPoint(float X, float Y) {
  // Runs any pending layout first, so every RowTop_ is current before the search.
  LayOutPending();
  TkoScrollContent* Content = GetContent();
  if (!Content) return nullptr;
  const TkoPoint P = LocalToAbsolute({X, Y});
  // Items scrolled out of the seen window are not under the point.
  if (!Content->PointInObject(P.X, P.Y)) return nullptr;
  const std::vector<TkoTreeViewItem*>& List = Rows();
  if (!LaidOut_ || List.empty()) return nullptr;
  // The rows go down the content in order: the last one starting above the point, and
  // the one before it when padding makes them overlap.
  const float Y0 = Content->AbsoluteToLocal(P).Y;
  auto It = std::upper_bound(List.begin(), List.end(), Y0,
                             [](float V, const TkoTreeViewItem* Item) { return V < Item->RowTop_; });
  // At most two candidates are tested: the row found and, when padding makes rows overlap, the one
  // before it.
  for (int K = 0; K < 2 && It != List.begin(); ++K) {
    TkoTreeViewItem* Item = *--It;
    if (Item->GetVisible() && Item->PointInObject(P.X, P.Y)) return Item;
  }
  return nullptr;
}

bool TkoTreeView::LaysOutRowsOf(const TkoTreeViewItem& Item) const {
  // Stored row positions are trusted only when the last layout is complete, nothing has moved
  // since, no pass is running, and the item was numbered in the current pass.
  return GetContent() && GetViewport() && !LayoutPending_ && !RowsMoved_ && RowsKnown_ && !InLayoutPass_ &&
         !IsDestroying() && Item.RowPass_ == RowPass_;
}

bool TkoTreeView::ShowsItem(const TkoTreeViewItem& Item) const {
  TkoScrollContent* Content = GetContent();
  // When the layout state is unknown, the item counts as shown, so nothing is skipped wrongly.
  if (!Content || !GetViewport() || LayoutPending_ || !LaidOut_ || !RowsKnown_) return true;
  if (Item.RowPass_ != RowPass_) return false;  // inside a collapsed branch
  const TkoRect View = Content->GetClipRect();
  // The row is shown when it overlaps the visible span. For example, with a view of 100..300, a
  // row at 290 with height 19 is shown.
  return Item.RowTop_ < View.Bottom && Item.RowTop_ + Item.GetHeight() > View.Top;
}

void TkoTreeView::SetSelected(TkoTreeViewItem* Item) {
  if (Item == Selected_.get()) return;
  // An item of another tree is refused, and the selection stays as it was.
  if (Item && Item->TreeView() != this) return;  // another tree's item
  const TkoAliveGuard Alive(this);
  LayOutPending();
  if (!Alive) return;
  // The old item is repainted so its highlighted look goes away.
  if (TkoTreeViewItem* Old = Selected_.get()) Old->Repaint();
  Selected_ = Item;
  if (Item) {
    const TkoAliveGuard ItemAlive(Item);
    std::vector<TkoTreeViewItem*> Closed;
    for (TkoObject* O = Item->GetParent(); O && O != this; O = O->GetParent())
      if (TkoTreeViewItem* Ancestor = AsItem(O); Ancestor && !Ancestor->IsExpanded_) Closed.push_back(Ancestor);
    if (!Closed.empty()) {
      // All at once: a layout between two of them would find the item still hidden and
      // move the selection to an ancestor.
      BeginUpdate();
      for (TkoTreeViewItem* Ancestor : Closed) Ancestor->SetIsExpanded(true);
      if (!Alive) return;
      EndUpdate();
      if (!Alive) return;
    }
    // Scrolls only when the item survived, is still the selection, and no layout pass is running.
    if (ItemAlive && Selected_.get() == Item && !InLayoutPass_ && GetContent()) ScrollItemIntoView(*this, *Item);
    if (!Alive) return;
  }
  PlaceSelection();
  // OnChange also fires when the selection is cleared to nullptr.
  FireEvent(OnChange_, this);
}

void TkoTreeView::PlaceSelection() {
  TkoVisualObject* Part = Selection_.get();
  if (!Part) return;
  TkoVisualObject* Viewport = GetViewport();
  TkoTreeViewItem* Item = Selected_.get();
  // The highlight hides when nothing is selected or the selected item lies inside a collapsed
  // branch.
  if (!Item || !GetContent() || !Viewport || !Item->IsShown()) {
    Part->SetVisible(false);
    return;
  }
  PlaceHighlight(*Part, *Viewport, *Item, HideSelectionUnfocused_ ? GetIsFocused() : true);
}

void TkoTreeView::SelectRow(int32_t Row) {
  // An out-of-range row leaves the selection unchanged.
  if (TkoTreeViewItem* Item = ItemByAbsoluteIndex(Row)) SetSelected(Item);
}

void TkoTreeView::Clear() {
  const TkoAliveGuard Alive(this);
  BeginUpdate();
  if (TkoScrollContent* Content = GetContent())
    for (int I = Content->GetChildrenCount() - 1; I >= 0 && Alive; --I) {
      if (I >= Content->GetChildrenCount()) continue;
      if (TkoTreeViewItem* Item = AsItem(Content->GetChild(I))) TkoPersistent::Free(Item);
    }
  if (!Alive) return;
  // Both scroll positions go back to 0, and the rows are rebuilt when the update ends.
  if (TkoScrollBar* H = GetHScrollBar()) H->SetValue(0);
  if (TkoScrollBar* V = GetVScrollBar(); Alive && V) V->SetValue(0);
  if (!Alive) return;
  RowsKnown_ = false;
  EndUpdate();
}

void TkoTreeView::CollapseAll() {
  const TkoAliveGuard Alive(this);
  BeginUpdate();
  // A copy: collapsing runs the items' triggers.
  const std::vector<TkoTreeViewItem*> Top = TopItems();
  for (TkoTreeViewItem* Item : Top) {
    const TkoAliveGuard ItemAlive(Item);
    if (!Alive) return;
    // Only top items collapse. Deeper items keep their IsExpanded, but the layout hides them under
    // a collapsed ancestor.
    Item->SetIsExpanded(false);
  }
  if (Alive) EndUpdate();
}

void TkoTreeView::SetItemHeight(float Value) {
  if (Value == ItemHeight_) return;
  ItemHeight_ = Value;
  // Realign lays the rows out again at the new height; 0 lets each item keep its own height.
  Realign();
}

void TkoTreeView::SetSorted(bool Value) {
  if (Value == Sorted_) return;
  Sorted_ = Value;
  Realign();
}

void TkoTreeView::SetShowCheckboxes(bool Value) {
  if (Value == ShowCheckboxes_) return;
  ShowCheckboxes_ = Value;
  // Only visibility changes here, so no realign is needed.
  if (TkoScrollContent* Content = GetContent()) ShowChecks(*Content, Value);
}

void TkoTreeView::ChangeCheck(TkoTreeViewItem* Item) { FireEvent(OnChangeCheck_, Item); }

void TkoTreeView::SortItems() {
  TkoScrollContent* Content = GetContent();
  if (!Content) return;
  // Sorts the content's children with OnCompare; the cached top items and rows are then stale.
  SortItemChildren(*Content, OnCompare_);
  TopItems_.Forget();
  RowsKnown_ = false;
}

TkoRect TkoTreeView::GetContentBounds() {
  TkoRect Result = GetLocalRect();
  TkoVisualObject* Viewport = GetViewport();
  TkoScrollContent* Content = GetContent();
  // During an update, or without a viewport, nothing is laid out: the rows are marked stale and
  // the control's own rect is returned.
  if (GetUpdateCount() > 0 || !Viewport) {
    RowsKnown_ = false;
    return Result;
  }
  TkoRect R = Viewport->GetLocalRect();
  if (!Content) return R;
  const TkoAliveGuard Alive(this);
  LayoutPending_ = false;
  InLayoutPass_ = true;
  // Sorting comes before the layout, so rows are placed in the sorted order.
  if (Sorted_) SortItems();
  RowsKnown_ = false;
  const float ViewWidth = Viewport->GetWidth();
  float Y = 0;
  {
    // Each moved row would report its old and new area to the host: the whole tree is
    // repainted once instead.
    const TQuietScene Quiet(GetScene());
    // A copy: laying out shows and hides items, which runs their triggers.
    const std::vector<TkoTreeViewItem*> Top = TopItems();
    for (TkoTreeViewItem* Item : Top) LayOutItem(*Item, 0, 0, ViewWidth, 0, Y);
  }
  if (!Alive) return R;
  Repaint();
  Rows();
  LaidOut_ = true;
  RowsMoved_ = false;
  // The content's height is the sum of all laid-out rows.
  R.Bottom = R.Top + Y;
  // A selected item that a collapsed branch now hides hands the selection to the
  // nearest ancestor still shown.
  if (TkoTreeViewItem* Item = Selected_.get(); Item && Selection_ && !Item->IsShown()) {
    TkoTreeViewItem* Target = nullptr;
    for (TkoObject* O = Item->GetParent(); O && !Target; O = O->GetParent())
      if (TkoTreeViewItem* Ancestor = AsItem(O); Ancestor && Ancestor->IsShown()) Target = Ancestor;
    // When no ancestor is shown, the row at the same absolute index is taken, clamped to the last
    // row. With no rows the index is -1, which gives nullptr and clears the selection.
    if (!Target) Target = ItemByAbsoluteIndex(std::min(Item->AbsoluteIndex_, GetRowCount() - 1));
    SetSelected(Target);
    if (!Alive) return R;
  }
  // The flag stays set through SetSelected above, so that call does not scroll during the layout.
  InLayoutPass_ = false;
  // The content takes its new bounds after this: Realign places the highlight then.
  if (TkoVisualObject* Part = Selection_.get())
    Part->SetVisible(Selected_ && (HideSelectionUnfocused_ ? GetIsFocused() : true));
  // The content is kept at least 1 high.
  if (RectHeight(R) == 0) R.Bottom = R.Top + 1;
  return R;
}

void TkoTreeView::LayOutItem(TkoTreeViewItem& Item, float ParentX, float ParentY, float ViewWidth, float Indent,
                             float& Y) {
  // Left and Top are in content coordinates. The item is placed relative to its parent item by
  // subtracting the parent's Left and Top. For example, a top item at Y 0 with no padding gets (0,
  // 0); its first child, indented 19 and starting at Y 19, gets (19, 19) within it.
  const TkoRect Pad = Item.GetPaddingRect();
  const float Left = Indent + Pad.Left, Top = Y + Pad.Top;
  const float Width = ViewWidth - Pad.Left - Pad.Right - Indent;
  const float Height = ItemHeight_ != 0 ? ItemHeight_ : Item.GetHeight();
  const TkoPoint At = Item.GetPositionPoint();
  // Unchanged rows stay untouched: a pass over a large tree moves only what moved.
  if (At.X != Left - ParentX || At.Y != Top - ParentY || Item.GetWidth() != Width || Item.GetHeight() != Height)
    Item.SetBounds(Left - ParentX, Top - ParentY, Width, Height);
  Item.RowTop_ = Top;
  const bool HasItems = Item.ItemCount() > 0;
  if (TkoCustomButton* Button = Item.ExpanderPart(); Button && Button->GetVisible() != HasItems) Item.ShowExpander();
  // Advances Y by the item's actual height after SetBounds, plus its padding.
  Y += Item.GetHeight() + Pad.Top + Pad.Bottom;
  // Covers only this row for now; an expanded branch pushes it down to its last descendant below.
  Item.SubtreeBottom_ = Y;
  if (!HasItems) return;
  if (!Item.IsExpanded_) {
    HideDescendants(Item);
    return;
  }
  for (int32_t I = 0; I < Item.ItemCount(); ++I) {
    TkoTreeViewItem* Child = Item.GetItem(I);
    // Children of an expanded item are shown and made fully opaque again, undoing HideDescendants.
    Child->SetVisible(true);
    Child->SetOpacity(1);
    LayOutItem(*Child, Left, Top, ViewWidth, Indent + LevelIndent, Y);
  }
  Item.SubtreeBottom_ = Y;
}

void TkoTreeView::Realign() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::Realign();
  // The selection highlight moves after the scroll box has laid the tree out, but not during an
  // update or load.
  if (Alive && GetUpdateCount() == 0 && !IsLoading()) PlaceSelection();
}

void TkoTreeView::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::ApplyStyle();
  if (!Alive) return;
  TkoVisualObject* Style = AppliedStyle();
  auto* Part = Style ? dynamic_cast<TkoSelectionItem*>(Style->FindResource("selection")) : nullptr;
  Selection_ = Part;
  if (!Part) return;
  // Clicks pass through the highlight to the tree, and PlaceHighlight positions the highlight
  // freely.
  Part->SetHitTest(false);
  Part->SetAlign(TkoAlign::maNone);
  PlaceSelection();
}

void TkoTreeView::FreeStyle() {
  TkoScrollBox::FreeStyle();
  Selection_ = nullptr;
}

template <class F>
void TkoTreeView::DeferringItemStyles(F&& Restyle) {
  const TkoAliveGuard Alive(this);
  // A counter, so nested restyles defer until the outermost one ends; then only the rows in view
  // are styled.
  ++DeferItemStyles_;
  Restyle();
  if (!Alive) return;
  --DeferItemStyles_;
  ApplyItemsInView();
}

void TkoTreeView::ApplyResource() {
  DeferringItemStyles([this] { TkoScrollBox::ApplyResource(); });
}

void TkoTreeView::UpdateStyle() {
  if (IsLoading() || IsDestroying()) return;
  DeferringItemStyles([this] { TkoScrollBox::UpdateStyle(); });
}

void TkoTreeView::ApplyItemsInView() {
  // Does nothing while a restyle is deferring item styles.
  if (!GetContent() || !GetViewport() || DeferItemStyles_ > 0) return;
  const TkoAliveGuard Alive(this);
  LayOutPending();
  if (!Alive) return;
  // A copy: styling an item may change the tree.
  std::vector<TkoWeakPtr<TkoTreeViewItem>> Shown;
  for (TkoTreeViewItem* Item : RowsInView())
    if (Item->GetStyleNeeded()) Shown.emplace_back(Item);
  for (const TkoWeakPtr<TkoTreeViewItem>& Item : Shown)
    if (Alive && Item) Item->ApplyResource();
}

std::vector<TkoTreeViewItem*> TkoTreeView::RowsInView() {
  std::vector<TkoTreeViewItem*> Result;
  TkoScrollContent* Content = GetContent();
  const std::vector<TkoTreeViewItem*>& List = Rows();
  if (!Content || !LaidOut_) return Result;
  const TkoRect View = Content->GetClipRect();
  // Finds the first row starting below the view's top and steps back one, so a row that starts
  // above the view but reaches into it is included.
  auto It = std::upper_bound(List.begin(), List.end(), View.Top,
                             [](float V, const TkoTreeViewItem* Item) { return V < Item->RowTop_; });
  if (It != List.begin()) --It;
  for (; It != List.end() && (*It)->RowTop_ < View.Bottom; ++It)
    if (ShowsItem(**It)) Result.push_back(*It);
  return Result;
}

void TkoTreeView::ReleaseFarItemStyles() {
  TkoScrollContent* Content = GetContent();
  if (!Content || !GetViewport() || LayoutPending_ || !LaidOut_) return;
  const TkoRect View = Content->GetClipRect();
  // Two viewports' room above and below: items about to come into view keep their looks.
  const float Height = RectHeight(View);
  // For example, a view of 400..600 keeps the styles of rows overlapping 0..1000; the selected
  // item always keeps its style.
  const float Near = View.Top - 2 * Height, Far = View.Bottom + 2 * Height;
  const TkoTreeViewItem* Selected = Selected_.get();
  const TkoAliveGuard Alive(this);
  std::vector<TkoWeakPtr<TkoTreeViewItem>> Released;
  for (TkoTreeViewItem* Item : Rows())
    if (Item != Selected && Item->AppliedStyle() && (Item->RowTop_ + Item->GetHeight() < Near || Item->RowTop_ > Far))
      Released.emplace_back(Item);
  for (const TkoWeakPtr<TkoTreeViewItem>& Item : Released)
    if (Alive && Item) Item->ReleaseStyle();
}

void TkoTreeView::BeforePaint() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::BeforePaint();
  // Before each paint, the pending layout runs first, then the styles of far-away rows are
  // released.
  if (Alive) LayOutPending();
  if (Alive) ReleaseFarItemStyles();
}

void TkoTreeView::HScrollChange(TkoPersistent* Sender) {
  TkoScrollBox::HScrollChange(Sender);
  // The highlight follows the scrolled content.
  PlaceSelection();
}

void TkoTreeView::VScrollChange(TkoPersistent* Sender) {
  TkoScrollBox::VScrollChange(Sender);
  PlaceSelection();
}

void TkoTreeView::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::KeyDown(Key, KeyChar, Shift);
  if (!Alive) return;
  LayOutPending();
  // A key that moved the selection or expanded an item is consumed by setting it to 0.
  if (Alive && MoveSelection(Key)) Key = 0;
}

bool TkoTreeView::MoveSelection(uint16_t Key) {
  TkoTreeViewItem* Item = Selected_.get();
  // With no items or no selection, no key is handled.
  if (GetCount() == 0 || !Item) return false;
  const int32_t Row = Item->GetAbsoluteIndex();
  const int32_t Last = GetRowCount() - 1;
  switch (Key) {
    case VK_END:
      SelectRow(Last);
      break;
    case VK_HOME:
      SelectRow(0);
      break;
    case VK_UP:
      // Up and Down move through visible rows by absolute index and stop at the first and last
      // row.
      if (Row > 0) SelectRow(Row - 1);
      break;
    case VK_DOWN:
      if (Row < Last) SelectRow(Row + 1);
      break;
    // The keypad plus and minus keys expand or collapse the selected item.
    case VK_ADD:
      Item->SetIsExpanded(true);
      break;
    case VK_SUBTRACT:
      Item->SetIsExpanded(false);
      break;
    default:
      return false;
  }
  return true;
}

void TkoTreeView::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::MouseDown(Button, Shift, X, Y);
  // A left click selects the row under the pointer, or clears the selection when there is none.
  if (Alive && Button == TkoMouseButton::mbLeft) SetSelected(ItemByPoint(X, Y));
}

void TkoTreeView::EnterFocus() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::EnterFocus();
  if (Alive) LayOutPending();
  // With HideSelectionUnfocused, the highlight reappears when focus returns.
  if (Alive && HideSelectionUnfocused_) PlaceSelection();
}

void TkoTreeView::KillFocus() {
  TkoScrollBox::KillFocus();
  if (HideSelectionUnfocused_ && Selection_) Selection_->SetVisible(false);
}

void TkoTreeView::AddObject(TkoObject* Child) {
  TkoScrollContent* Content = GetContent();
  // Items and selection parts go into the scrolled content.
  if (Content && (AsItem(Child) || dynamic_cast<TkoSelectionItem*>(Child))) {
    // The content tells the tree (ContentChildAdded), which lays the items out later.
    Content->AddObject(Child);
    return;
  }
  TkoScrollBox::AddObject(Child);
}

void TkoTreeView::ContentChildAdded(TkoObject* Child) {
  // The cached top items are dropped for any content child; only items also mark the rows stale.
  TopItems_.Forget();
  if (AsItem(Child))
    ItemsChanged();
  else
    TkoScrollBox::ContentChildAdded(Child);
}

void TkoTreeView::ContentChildRemoving(TkoObject* Child) {
  TopItems_.Forget();
  if (AsItem(Child))
    ItemsChanged();
  else
    TkoScrollBox::ContentChildRemoving(Child);
}

void TkoTreeView::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoScrollBox::Notification(Component, Operation);
  // Clears the selection when the selected item is removed as a component.
  if (Operation == TkoOperation::opRemove && Selected_ && static_cast<TkoComponent*>(Selected_.get()) == Component)
    Selected_ = nullptr;
}

}  // namespace ko

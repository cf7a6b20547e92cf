// SPDX-License-Identifier: MIT
// The item tree: TkoTreeView is a scroll box whose content holds TkoTreeViewItem children,
// each of which may hold items of its own. The shown items (those whose ancestors are all
// expanded) are stacked in rows, each level indented by 19; the descendants of collapsed
// items are hidden. One item is selected, by reference, and marked by the style's
// "selection" part; keys, clicks, check boxes and the sorting of the top level act on it.
// Trees of many thousands of items stay quick: items and rows are numbered in one pass
// when asked for (never by walking siblings per item), a layout pass runs once per update,
// and items get their styles only when they are painted inside the viewport.
#pragma once

#include <cstdint>
#include <vector>

#include "vector/controls/scroll/scroll_box.h"
#include "vector/controls/text/panel.h"
#include "vector/controls/text/text_control.h"

namespace ko {

class TkoCheckBox;
class TkoCustomButton;
class TkoTreeView;
class TkoTreeViewItem;

// The order of two items when sorting: the handler stores a negative number, 0 or a
// positive number in its third argument (which starts at 0).
using TOnCompareTreeViewItemEvent = TkoEvent<TkoTreeViewItem*, TkoTreeViewItem*, int32_t&>;

// The highlight of the selected item; found by the tree as its style's "selection" part.
class TkoTreeViewSelection : public TkoSelectionItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoSelectionItem::TkoSelectionItem;
};

// The items among one parent's children, in order, each told its Index; made again only
// after a child came, went or the children were reordered.
class TkoTreeViewItemList {
 public:
  // Leaving: a child on its way out, which still hangs there while its parent is told.
  const std::vector<TkoTreeViewItem*>& Of(const TkoObject& Parent, const TkoObject* Leaving);
  void Forget() { Known_ = false; }

 private:
  std::vector<TkoTreeViewItem*> Items_;
  bool Known_ = false;
};

class TkoTreeViewItem : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoTreeViewItem(TkoComponent* Owner);

  // --- published ---
  bool GetIsExpanded() const { return IsExpanded_; }
  // When different: stored, the expander shows the state and the tree lays out again.
  void SetIsExpanded(bool Value);
  bool GetIsChecked() const { return IsChecked_; }
  // When different: stored and passed to the "check" part.
  void SetIsChecked(bool Value);

  // --- the tree ---
  // The nearest tree view among the ancestors; nullptr outside one.
  TkoTreeView* TreeView() const;
  // The number of item ancestors: 0 for a top-level item.
  int32_t Level() const;
  // The position among its parent's items.
  int32_t GetIndex();
  // The row the item has among all shown items of its tree; a hidden item keeps the row
  // it last had.
  int32_t GetAbsoluteIndex();
  // Whether every item ancestor is expanded, so that the item has a row.
  bool IsShown();
  // The number of items among the children and the one numbered Index (nullptr when none).
  int32_t ItemCount();
  TkoTreeViewItem* GetItem(int32_t Index);
  // The shown item under a point in this item's space, searched among its children and,
  // inside expanded children, among theirs; nullptr when none.
  TkoTreeViewItem* ItemByPoint(float X, float Y);
  TkoCustomButton* ExpanderPart() const { return Expander_.get(); }
  TkoCheckBox* CheckPart() const { return Check_.get(); }

  // --- overrides ---
  // Items are streamed as children of their tree or item, not of the content.
  TkoComponent* GetParentComponent() const override;
  std::string ItemClassName() const override { return "TkoTreeViewItem"; }
  void DesignClick() override;
  // Not while the tree is inside BeginUpdate.
  void Realign() override;
  // The tree's items wait for their styles until they are painted inside its viewport.
  void ApplyResource() override;
  void BeforePaint() override;
  // Joining a tree: the check boxes of a style applied before follow its ShowCheckboxes.
  void ChangeParent() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  TkoRect GetUpdateRect() override;

 protected:
  void ChildAdded(TkoObject* Child) override;
  void ChildRemoving(TkoObject* Child) override;
  // Leaves the tree before dying, so the tree forgets it and lays out again.
  void BeforeDestruction() override;

 private:
  friend class TkoTreeView;
  friend class TkoTreeViewItemList;

  const std::vector<TkoTreeViewItem*>& ChildItems() { return Items_.Of(*this, Leaving_); }
  void ToggleClicked(TkoPersistent* Sender);
  void CheckClicked(TkoPersistent* Sender);
  // Shows the expander when the item has children, and the expanded state on it.
  void ShowExpander();

  bool IsExpanded_ = false;
  bool IsChecked_ = false;
  bool Syncing_ = false;   // the item is passing its state to the check box
  bool Painting_ = false;  // in BeforePaint
  bool Styling_ = false;   // in ApplyResource, which passes on to the children
  // The child item last told to be leaving: compared, never followed.
  const TkoObject* Leaving_ = nullptr;
  int32_t Index_ = 0;
  int32_t AbsoluteIndex_ = 0;
  uint32_t RowPass_ = 0;     // the numbering pass that gave the item its row
  float RowTop_ = 0;         // the top of its row in the content, as last laid out
  float SubtreeBottom_ = 0;  // the bottom of its last shown descendant's row there
  TkoTreeViewItemList Items_;
  TkoWeakPtr<TkoCustomButton> Expander_;  // parts of the applied style
  TkoWeakPtr<TkoCheckBox> Check_;
};

class TkoTreeView : public TkoScrollBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoTreeView(TkoComponent* Owner);

  // --- published ---
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  float GetItemHeight() const { return ItemHeight_; }
  // 0 lets every item keep its own height.
  void SetItemHeight(float Value);
  bool GetHideSelectionUnfocused() const { return HideSelectionUnfocused_; }
  void SetHideSelectionUnfocused(bool Value) { HideSelectionUnfocused_ = Value; }
  bool GetShowCheckboxes() const { return ShowCheckboxes_; }
  // When different: every item's check box (nested items' too) is shown or hidden.
  void SetShowCheckboxes(bool Value);
  const TkoNotifyEvent& GetOnChangeCheck() const { return OnChangeCheck_; }
  void SetOnChangeCheck(TkoNotifyEvent Value) { OnChangeCheck_ = std::move(Value); }
  bool GetSorted() const { return Sorted_; }
  // Sorts the top-level items before each layout pass.
  void SetSorted(bool Value);
  const TOnCompareTreeViewItemEvent& GetOnCompare() const { return OnCompare_; }
  void SetOnCompare(TOnCompareTreeViewItemEvent Value) { OnCompare_ = std::move(Value); }

  // --- items ---
  TkoTreeViewItem* GetSelected() const { return Selected_.get(); }
  // The number of top-level items and the one numbered Index (nullptr when none).
  int32_t GetCount();
  TkoTreeViewItem* GetItem(int32_t Index);
  // The number of shown items (rows) and the one in row N (nullptr when none).
  int32_t GetRowCount();
  TkoTreeViewItem* ItemByAbsoluteIndex(int32_t N);
  // The shown item under a point in the tree's space; nullptr over empty space.
  TkoTreeViewItem* ItemByPoint(float X, float Y);
  TkoVisualObject* SelectionPart() const { return Selection_.get(); }
  // Frees every item and scrolls back to the top.
  void Clear();
  // Collapses every top-level item (deeper items keep their state) in one update.
  void CollapseAll();
  // Whether Item lies in the viewport's window (true while nothing is laid out).
  bool ShowsItem(const TkoTreeViewItem& Item) const;
  // Whether Item has a row of the last layout pass, which still stands.
  bool LaysOutRowsOf(const TkoTreeViewItem& Item) const;

  // --- virtual operations the tree introduces ---
  // Selects Item, expanding its ancestors (in one update, so the item stays selected),
  // scrolls it into view, places the highlight and fires OnChange; nullptr selects none.
  virtual void SetSelected(TkoTreeViewItem* Item);

  // --- overrides ---
  std::string ItemClassName() const override { return "TkoTreeViewItem"; }
  void ApplyStyle() override;
  void FreeStyle() override;
  void HScrollChange(TkoPersistent* Sender) override;
  void VScrollChange(TkoPersistent* Sender) override;
  TkoRect GetContentBounds() override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void EnterFocus() override;
  void KillFocus() override;
  void AddObject(TkoObject* Child) override;
  void ContentChildAdded(TkoObject* Child) override;
  void ContentChildRemoving(TkoObject* Child) override;
  void BeforePaint() override;
  // A copy of a style is large: items get theirs as they come into view (here those in
  // the viewport, and others when they are painted), never all at once.
  void ApplyResource() override;
  void UpdateStyle() override;
  // The highlight follows the selected item once the content has its place.
  void Realign() override;

  // What the items tell their tree.
  void ItemsChanged();
  void ChangeCheck(TkoTreeViewItem* Item);

 protected:
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  // What the tree's keys do to the selected item: End, Home, Up and Down select another
  // row (Up on the first and Down on the last change nothing), keypad plus and minus
  // expand and collapse it. False for other keys, and with no item selected.
  bool MoveSelection(uint16_t Key);

 private:
  friend class TkoTreeViewItem;

  // The top-level items in order, numbered.
  const std::vector<TkoTreeViewItem*>& TopItems();
  // Numbers the shown items in rows when items came, went, or opened or closed since.
  const std::vector<TkoTreeViewItem*>& Rows();
  void NumberRows(TkoTreeViewItem& Item);
  // Runs the layout pass that added items still wait for.
  void LayOutPending();
  void SortItems();
  // Places Item and, when expanded, its children below it; hides a collapsed item's
  // descendants. ParentX/ParentY: the item's parent's origin in the content.
  void LayOutItem(TkoTreeViewItem& Item, float ParentX, float ParentY, float ViewWidth, float Indent, float& Y);
  void PlaceSelection();
  void SelectRow(int32_t Row);
  // Frees the styles of items far out of sight (but the selected one's).
  void ReleaseFarItemStyles();
  // Runs Restyle (the tree's own restyling) with the items' styles held back, then
  // styles the items in the viewport.
  template <class F>
  void DeferringItemStyles(F&& Restyle);
  void ApplyItemsInView();
  // The shown items whose rows lie in the viewport's window.
  std::vector<TkoTreeViewItem*> RowsInView();

  TkoNotifyEvent OnChange_;
  TkoWeakPtr<TkoTreeViewItem> Selected_;
  TkoWeakPtr<TkoVisualObject> Selection_;  // a part of the applied style
  float ItemHeight_ = 0;
  bool HideSelectionUnfocused_ = true;
  bool ShowCheckboxes_ = false;
  TkoNotifyEvent OnChangeCheck_;
  bool Sorted_ = false;
  TOnCompareTreeViewItemEvent OnCompare_;
  TkoTreeViewItemList TopItems_;
  std::vector<TkoTreeViewItem*> Rows_;
  bool RowsKnown_ = false;
  uint32_t RowPass_ = 0;        // counts the numbering passes
  bool LayoutPending_ = false;  // items came since the last layout pass
  bool LaidOut_ = false;        // a layout pass placed the rows
  bool RowsMoved_ = true;       // items came, went, opened or closed since that pass
  bool InLayoutPass_ = false;   // GetContentBounds is placing the rows
  int DeferItemStyles_ = 0;     // the tree's own restyling is under way
};

}  // namespace ko

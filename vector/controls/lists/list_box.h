// SPDX-License-Identifier: MIT
// The item list: TkoListBox is a scroll box whose content holds TkoListBoxItem children,
// laid out in one or more columns (TkoHorzListBox: rows), with one selected item marked by
// the style's "selection" part, keyboard and mouse selection, optional check boxes and
// optional sorting. The selection is an index: removing or re-sorting items keeps the
// index and moves the highlight to whatever item has it now.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vector/controls/scroll/scroll_box.h"
#include "vector/controls/text/panel.h"
#include "vector/controls/text/text_control.h"

namespace ko {

class TkoCheckBox;
class TkoComboBox;
class TkoListBox;

enum class TkoListStyle : uint8_t { muListVertical, muListHorizontal };
inline constexpr std::string_view TkoListStyleNames[] = {"muListVertical", "muListHorizontal"};
constexpr std::span<const std::string_view> EnumNames(TkoListStyle) { return TkoListStyleNames; }

class TkoListBoxItem;

// What the item controls (lists and the tree view) share.
// The order of two item texts without a comparison handler: letters compared without
// their case (the item controls' default sort).
int32_t CompareTextNoCase(const std::u16string& A, const std::u16string& B);
// Puts the highlight Part, a part inside the viewport, over Item wherever the content
// scrolled; Show says whether it is seen.
void PlaceHighlight(TkoVisualObject& Part, TkoVisualObject& Viewport, TkoVisualObject& Item, bool Show);
// Moves Box's visible bars just enough to show the whole Item: first the far edge, then
// the near one, which wins for an item larger than the viewport.
void ScrollItemIntoView(TkoScrollBox& Box, TkoVisualObject& Item);
// Sorts the items of class Item among Content's children by Compare when assigned, else
// by their texts; the sort is safe with any comparison: an inconsistent one leaves some
// order of the same children, never reads past them.
template <class Item>
void SortItemChildren(TkoObject& Content, const TkoEvent<Item*, Item*, int32_t&>& Compare) {
  Content.SortChildren([&Compare](TkoObject* A, TkoObject* B) -> int32_t {
    auto* Item1 = dynamic_cast<Item*>(A);
    auto* Item2 = dynamic_cast<Item*>(B);
    if (!Item1 || !Item2) return 0;
    if (!Compare) return CompareTextNoCase(Item1->GetText(), Item2->GetText());
    int32_t Result = 0;
    Compare(Item1, Item2, Result);
    return Result;
  });
}
// The order of two items when sorting: the handler stores a negative number, 0 or a
// positive number in its third argument (which starts at 0).
using TOnCompareListBoxItemEvent = TkoEvent<TkoListBoxItem*, TkoListBoxItem*, int32_t&>;

// What a list that makes its items only for the rows it shows asks for them (see
// TkoListBox::SetRows).
class TkoListRowSource {
 public:
  // A new item, added to the list as the source adds its items.
  virtual TkoListBoxItem* NewRowItem() = 0;
  // Gives Item, made by NewRowItem, the looks of row Index.
  virtual void FillRowItem(TkoListBoxItem& Item, int32_t Index) = 0;
  // The text of row Index, read without an item.
  virtual std::u16string RowText(int32_t Index) = 0;

 protected:
  ~TkoListRowSource() = default;
};

// The highlight of the selected item; found by the list as its style's "selection" part.
class TkoListBoxSelection : public TkoSelectionItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoSelectionItem::TkoSelectionItem;
};

class TkoListBoxItem : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoListBoxItem(TkoComponent* Owner);

  // The position among the list's items, as the list last numbered them.
  int32_t GetIndex() const { return Index_; }
  void SetIndex(int32_t Value) { Index_ = Value; }
  bool GetIsChecked() const { return IsChecked_; }
  // When different: stored and passed to the "check" part.
  void SetIsChecked(bool Value);
  // The nearest ancestor that is a list box; nullptr outside one.
  TkoListBox* ListBox() const;
  // The combo box whose list holds the item; nullptr outside one.
  TkoComboBox* ComboBox() const;
  TkoCheckBox* CheckPart() const { return Check_.get(); }

  // Items are streamed as children of their combo box or list, not of the content.
  TkoComponent* GetParentComponent() const override;
  // Inside a combo box both show its list in the designer.
  void DesignSelect() override;
  void DesignInsert() override;
  // Focusing a control inside the item selects the item.
  void ChildFocused(TkoVisualObject* Child) override;
  // Inside a list that styles its items as they come into view (ApplyResource and
  // UpdateStyle of the list), an item waits to be shown, and painting styles it only
  // where the viewport shows it (the scene paints the items it clips away too); called on
  // its own, it applies.
  void ApplyResource() override;
  void BeforePaint() override;
  void ApplyStyle() override;
  void FreeStyle() override;

 protected:
  // Leaves the list before dying, so the list re-lays out and keeps its index in range.
  void BeforeDestruction() override;

 private:
  void CheckClicked(TkoPersistent* Sender);

  int32_t Index_ = 0;
  bool IsChecked_ = false;
  bool Syncing_ = false;           // the item is passing its state to the check box
  bool Painting_ = false;          // in BeforePaint
  TkoWeakPtr<TkoCheckBox> Check_;  // a part of the applied style
};

class TkoListBox : public TkoScrollBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoListBox(TkoComponent* Owner);

  // --- published ---
  int32_t GetItemIndex() const { return ItemIndex_; }
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnChangeCheck() const { return OnChangeCheck_; }
  void SetOnChangeCheck(TkoNotifyEvent Value) { OnChangeCheck_ = std::move(Value); }
  const TOnCompareListBoxItemEvent& GetOnCompare() const { return OnCompare_; }
  void SetOnCompare(TOnCompareListBoxItemEvent Value) { OnCompare_ = std::move(Value); }
  bool GetHideSelectionUnfocused() const { return HideSelectionUnfocused_; }
  void SetHideSelectionUnfocused(bool Value) { HideSelectionUnfocused_ = Value; }
  bool GetShowCheckboxes() const { return ShowCheckboxes_; }
  // When different: every item's check box (nested items' too) is shown or hidden.
  void SetShowCheckboxes(bool Value);
  bool GetSorted() const { return Sorted_; }
  void SetSorted(bool Value);
  int32_t GetColumns() const { return Columns_; }
  // Values below 1 become 1.
  void SetColumns(int32_t Value);
  float GetItemWidth() const { return ItemWidth_; }
  void SetItemWidth(float Value);
  float GetItemHeight() const { return ItemHeight_; }
  void SetItemHeight(float Value);
  TkoListStyle GetListStyle() const { return ListStyle_; }
  void SetListStyle(TkoListStyle Value);

  // --- items ---
  // How many items the content holds, numbered 0, 1, ... in its order. The list keeps
  // them in an index, so this and GetItem take constant time (amortised). With rows
  // (SetRows), the number of rows.
  int32_t GetCount();
  // The item numbered Index; nullptr when none is. With rows, the item showing row
  // Index, made (or another recycled) when the row had none: the item stays the row's
  // while it is in view or selected, else until a few more rows out of view were asked
  // for.
  TkoListBoxItem* GetItem(int32_t Index) const;
  // Count rows of Height, in columns of Columns, whose items Source makes and fills only
  // for the rows in view (and the selected row, and rows asked for by GetItem), so a
  // list of any length holds about a viewport of items; they are recycled as the view
  // scrolls. The content's own items are freed first; a new call fills every row again.
  // Rows lie in the order of their numbers, vertically: Sorted, ListStyle and check
  // boxes are for the content's own items. Source nullptr (or Clear) ends the rows.
  void SetRows(TkoListRowSource* Source, int32_t Count, float Height);
  TkoListRowSource* GetRowSource() const { return Rows_; }
  TkoListBoxItem* GetSelected() const { return GetItem(ItemIndex_); }
  // The text of the item numbered Index, the empty text when none is; with rows, the
  // source's, so a search through every row makes no items.
  std::u16string ItemText(int32_t Index) const;
  // The item under a point in the list's space; nullptr over empty space.
  TkoListBoxItem* ItemByPoint(float X, float Y);
  TkoVisualObject* SelectionPart() const { return Selection_.get(); }

  // --- virtual operations the list introduces ---
  // Selects, scrolls the item into view, places the highlight and (outside an update)
  // tells the bound controls and OnChange. Out-of-range values are stored as they are.
  virtual void SetItemIndex(int32_t Value);
  // Frees every item and ends the rows; OnChange does not fire.
  virtual void Clear();

  // --- overrides ---
  std::string ItemClassName() const override { return "TkoListBoxItem"; }
  void ApplyStyle() override;
  void FreeStyle() override;
  void HScrollChange(TkoPersistent* Sender) override;
  void VScrollChange(TkoPersistent* Sender) override;
  TkoRect GetContentBounds() override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  TkoVariant GetData() override;
  void SetData(const TkoVariant& Value) override;
  void EnterFocus() override;
  void KillFocus() override;
  void AddObject(TkoObject* Child) override;
  // The layout pass, then the highlight over the selected item in its final place.
  void Realign() override;
  // Items added outside an update are laid out together, once, before the next paint or
  // whatever needs their places (selecting, hit tests, keys), so adding them one at a
  // time takes constant time each; other children are measured at once.
  void ContentChildAdded(TkoObject* Child) override;
  void ContentChildRemoving(TkoObject* Child) override;
  void BeforePaint() override;
  // A copy of a style is about 25 KB: the items get theirs as they come into view (here
  // those in the viewport, and others when they are painted), never all at once.
  void ApplyResource() override;
  void UpdateStyle() override;
  bool DefersItemStyles() const { return DeferItemStyles_ > 0; }
  // Once laid out, the content's children lie in the order of their places: the window
  // onto them is found by bisection, and painting, styling and hit tests visit only the
  // children in it (all of them while nothing is laid out).
  TkoVisualObject::TChildRange ContentChildrenInView() override;
  // While the list restyles itself, the items in view only: the others are styled as they
  // are painted.
  TkoVisualObject::TChildRange ContentChildrenToStyle() override;
  // Item, one of the list's items, took a style: the list lets it go again once it is far
  // out of sight.
  void ItemStyled(TkoListBoxItem& Item) { Styled_.emplace_back(&Item); }
  // Whether Item, one of the content's items, lies in the viewport's window (true for
  // items deeper down and while nothing is laid out).
  bool ShowsItem(TkoListBoxItem& Item) const;

  void ChangeCheck(TkoListBoxItem* Item) { OnChangeCheck_(Item); }

 protected:
  // What SetItemIndex does, even when Value is the index already: a list whose index
  // read 0 before it had items selects its first item and tells.
  void Select(int32_t Value);
  // Sorted, ListStyle, ShowCheckboxes or ItemHeight changed.
  virtual void ItemOptionsChanged() {}

 private:
  // Puts the highlight over Item (shown by the focus rule); without an item, content or
  // viewport it is hidden when Hide, else left alone.
  void PlaceSelection(TkoListBoxItem* Item, bool Hide);
  // Moves the bars just enough to show the whole item.
  void ScrollIntoView(TkoListBoxItem* Item);
  void SortItems();
  TkoRect LayOutVertical(TkoRect R);
  TkoRect LayOutHorizontal(TkoRect R);
  // How far PageUp and PageDown move: the lines the viewport shows times the columns.
  int32_t PageStep() const;
  // The item under the point selected; empty space selects nothing.
  void SelectAt(float X, float Y);
  // The items of the content in order, numbered; made again when stale.
  const std::vector<TkoListBoxItem*>& Items() const;
  // Runs the layout that added items still wait for.
  void LayOutAddedItems();
  // Runs Restyle (the list's own restyling) with the items' styles held back, then
  // styles the items in the viewport.
  template <class F>
  void DeferringItemStyles(F&& Restyle);
  void ApplyItemsInView();
  // Frees the styles of the items far out of sight (but the selected one's): scrolling
  // through a long list keeps the styles of the items about the viewport only.
  void ReleaseFarItemStyles();
  // The item showing row Index, made or recycled when none does; nullptr out of range.
  TkoListBoxItem* RowItem(int32_t Index);
  // An item showing no row (Index -1, hidden), or a new one from the source; the oldest
  // row asked for out of view gives its item when there is no other.
  TkoListBoxItem* SpareRowItem();
  void ShowRow(TkoListBoxItem& Item, int32_t Index);
  // Puts the item of a row where its row lies.
  void PlaceRow(TkoListBoxItem& Item, float Width);
  float RowWidth() const;
  // Gives the rows in the viewport their items, from those of rows no longer wanted.
  void MakeRowsInView();
  float RowHeight() const { return ItemHeight_ != 0 ? ItemHeight_ : RowHeight_; }
  TkoRect LayOutRows(TkoRect R);

  int32_t ItemIndex_ = 0;
  bool MouseSelecting_ = false;
  TkoNotifyEvent OnChange_;
  bool HideSelectionUnfocused_ = true;
  TkoWeakPtr<TkoVisualObject> Selection_;  // a part of the applied style
  bool ShowCheckboxes_ = false;
  TkoNotifyEvent OnChangeCheck_;
  bool Sorted_ = false;
  TOnCompareListBoxItemEvent OnCompare_;
  int32_t Columns_ = 1;
  float ItemWidth_ = 0;
  float ItemHeight_ = 0;
  TkoListStyle ListStyle_ = TkoListStyle::muListVertical;
  mutable std::vector<TkoListBoxItem*> Items_;
  mutable bool ItemsKnown_ = false;                 // Items_ is the content's items as they stand
  bool LayoutPending_ = false;                      // items were added since the last layout pass
  bool LaidOut_ = false;                            // the content's children lie in order since that pass
  std::vector<TkoWeakPtr<TkoListBoxItem>> Styled_;  // the items that took a style since
                                                    // the last release, some more than once
  int DeferItemStyles_ = 0;                         // the list's own restyling is under way
  TkoListRowSource* Rows_ = nullptr;                // the rows' source; null: the content's own items
  int32_t RowCount_ = 0;
  float RowHeight_ = 0;
  std::vector<TkoListBoxItem*> RowItems_;  // the items made for rows, each showing row
                                           // GetIndex() or none (-1)
  std::vector<int32_t> AskedRows_;         // rows made out of view by GetItem, oldest first
  int32_t ViewFirst_ = 0, ViewEnd_ = 0;    // the rows in the viewport when last made
  bool MakingRows_ = false;
};

class TkoHorzListBox : public TkoListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHorzListBox(TkoComponent* Owner);
};

// The HUD kinds differ only in their style, "hudlistboxstyle".
class TkoHudListBox : public TkoListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoListBox::TkoListBox;
};

class TkoHudHorzListBox : public TkoHorzListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudHorzListBox(TkoComponent* Owner);
};

}  // namespace ko

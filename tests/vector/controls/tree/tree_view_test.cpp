// SPDX-License-Identifier: MIT
// The tree view on the default style in a scene in a fake window: rows, indents and
// hidden branches, expanding and collapsing, the selection (also of items deep inside
// collapsed branches), keys, clicks, sorting of the top level, check boxes, items freed
// while selected, styles given only to the rows in view, and a tree drawn to
// build/screenshots/tree/.
#include "vector/controls/tree/tree_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/buttons/custom_button.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko::controls_test {
namespace {

// Key codes handed to Key(); Left and Right are sent later as the raw numbers 37 and 39 to show
// that the tree passes them on.
constexpr uint16_t VkEnd = 35, VkHome = 36, VkUp = 38, VkDown = 40, VkAdd = 107, VkSubtract = 109;

// The default tree style frames the viewport with 2 on each side: a tree 164 x 100 at
// (10, 10) shows its rows from (12, 12) in a viewport 160 wide and 96 high.
constexpr float TreeW = 164, TreeH = 100, ViewX = 12, ViewY = 12, ViewW = 160;

// Changes and LastSender stay at zero and null until Watch installs the OnChange handler. Each
// test builds its trees in the fixture's scene.
class TreeViewTest : public ControlsTest {
 protected:
  // A (A0, A1 (A1a, A1b), A2), B, C (C0), all collapsed.
  TkoTreeView* MakeTree(float Width = TreeW, float Height = TreeH) {
    auto* Tree = new TkoTreeView(nullptr);
    // With animation off, expanding and collapsing are finished by the time the next line reads
    // the rows or their rectangles.
    Tree->SetAnimated(false);
    TkoTreeViewItem* A = AddItem(*Tree, u"A");
    AddItem(*A, u"A0");
    TkoTreeViewItem* A1 = AddItem(*A, u"A1");
    AddItem(*A1, u"A1a");
    AddItem(*A1, u"A1b");
    AddItem(*A, u"A2");
    AddItem(*Tree, u"B");
    // AddItem returns the new item, so C and its only child C0 are made in one expression.
    AddItem(*AddItem(*Tree, u"C"), u"C0");
    Place(*Tree, 10, 10, Width, Height);
    return Tree;
  }
  // The item is made without an owner and appended to Parent through AddObject. Parent can be the
  // tree itself or another item, since both are used as TkoObject here.
  static TkoTreeViewItem* AddItem(TkoObject& Parent, const std::u16string& Text) {
    auto* Item = new TkoTreeViewItem(nullptr);
    Item->SetText(Text);
    Parent.AddObject(Item);
    return Item;
  }
  // The item with the text, searched depth first through every item.
  static TkoTreeViewItem* Find(TkoTreeView& Tree, const std::u16string& Text) {
    // Top-level items are pushed in reverse so that popping from the back visits them in tree
    // order. The search is pre-order and ignores expansion, so it finds items inside collapsed
    // branches too. With duplicate texts the earliest wins; with no match the result is nullptr.
    std::vector<TkoTreeViewItem*> Open;
    for (int32_t I = Tree.GetCount() - 1; I >= 0; --I) Open.push_back(Tree.GetItem(I));
    while (!Open.empty()) {
      TkoTreeViewItem* Item = Open.back();
      Open.pop_back();
      if (Item->GetText() == Text) return Item;
      for (int32_t I = Item->ItemCount() - 1; I >= 0; --I) Open.push_back(Item->GetItem(I));
    }
    return nullptr;
  }
  // The texts of the shown rows, in order, joined by blanks.
  static std::string Rows(TkoTreeView& Tree) {
    std::string Result;
    // Only GetRowCount rows are read, so children of collapsed branches never appear; an empty
    // tree gives an empty string.
    for (int32_t I = 0; I < Tree.GetRowCount(); ++I)
      Result += (I ? " " : "") + WideToUtf8(Tree.ItemByAbsoluteIndex(I)->GetText());
    return Result;
  }
  static std::string SelectedText(TkoTreeView& Tree) {
    return Tree.GetSelected() ? WideToUtf8(Tree.GetSelected()->GetText()) : "(none)";
  }
  // The item's top-left corner and size in the viewport.
  static TkoRect RowRect(TkoTreeView& Tree, TkoTreeViewItem& Item) {
    // The item's origin goes through absolute coordinates into the viewport's local space, so the
    // frame, any scroll offset and the indentation are all reflected in the result.
    const TkoPoint P = Tree.GetViewport()->AbsoluteToLocal(Item.LocalToAbsolute({0, 0}));
    return {P.X, P.Y, P.X + Item.GetWidth(), P.Y + Item.GetHeight()};
  }
  void Watch(TkoTreeView& Tree) {
    Tree.SetOnChange(TkoNotifyEvent::Handler([this](TkoPersistent* Sender) {
      ++Changes;
      LastSender = Sender;
    }));
  }

  int Changes = 0;
  TkoPersistent* LastSender = nullptr;
};

TEST_F(TreeViewTest, ClassesAreRegisteredAndFindTheirStyles) {
  struct TCase {
    const char* Class;
    const char* Category;
  };
  for (const TCase& C : {TCase{"TkoTreeView", "Trees"}, TCase{"TkoTreeViewItem", "Items"}}) {
    SCOPED_TRACE(C.Class);
    const TkoClassInfo* Class = FindClass(C.Class);
    ASSERT_NE(Class, nullptr);
    bool InCategory = false;
    // The whole registry is scanned because a class may be listed more than once. The check passes
    // if any entry pairs this class with the expected category.
    for (const auto& [Category, Registered] : CategoryRegistry())
      InCategory = InCategory || (Registered == Class && Category == C.Category);
    EXPECT_TRUE(InCategory);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
  EXPECT_NE(FindClass("TkoTreeViewSelection"), nullptr);
  TkoTreeView* Tree = MakeTree();
  // Painting styles the tree, so its selection, expander and check parts exist before they are
  // looked up.
  Window->Paint();
  EXPECT_NE(dynamic_cast<TkoTreeViewSelection*>(Tree->SelectionPart()), nullptr);
  EXPECT_EQ(Tree->ItemClassName(), "TkoTreeViewItem");
  TkoTreeViewItem* A = Tree->GetItem(0);
  EXPECT_EQ(A->ItemClassName(), "TkoTreeViewItem");
  ASSERT_NE(A->ExpanderPart(), nullptr);
  ASSERT_NE(A->CheckPart(), nullptr);
  EXPECT_TRUE(A->ExpanderPart()->GetVisible()) << "A has children";
  ASSERT_NE(Tree->GetItem(1)->ExpanderPart(), nullptr);
  EXPECT_FALSE(Tree->GetItem(1)->ExpanderPart()->GetVisible()) << "B has none";
  EXPECT_FALSE(A->CheckPart()->GetVisible());
  EXPECT_FALSE(A->GetCanFocused());
  EXPECT_FALSE(A->GetHitTest());
  // The default row height of 19 is the step used for every row top and indent in the tests below.
  EXPECT_EQ(A->GetHeight(), 19);
  EXPECT_EQ(A->GetTextAlign(), TkoTextAlign::muTextAlignNear);
  EXPECT_TRUE(Tree->GetCanFocused());
  EXPECT_TRUE(Tree->GetHideSelectionUnfocused());
}

TEST_F(TreeViewTest, RowsIndentEachLevelAndHideCollapsedBranches) {
  struct TCase {
    const char* Expanded;  // texts of the items expanded, in this order
    float ItemHeight;
    const char* Rows;
    const char* Probe;  // an item whose row is checked
    TkoRect ProbeRect;  // in the viewport
  };
  // Rows are 19 high and each level indents 19, with ItemHeight 0 keeping the default. For
  // example, with "A A1" the row A1b is the fifth (top 4 * 19 = 76, bottom 95) at level 2 (left
  // 38). With ItemHeight 25, A2 is the fourth row (top 75, bottom 100) but is still indented 19.
  // "A1" alone opens nothing visible because its parent A stays collapsed.
  const TCase Cases[] = {
      {"", 0, "A B C", "C", {0, 38, ViewW, 57}},
      {"A", 0, "A A0 A1 A2 B C", "A1", {19, 38, ViewW, 57}},
      {"A A1", 0, "A A0 A1 A1a A1b A2 B C", "A1b", {38, 76, ViewW, 95}},
      {"A1", 0, "A B C", "B", {0, 19, ViewW, 38}},
      {"A1 A C", 0, "A A0 A1 A1a A1b A2 B C C0", "C0", {19, 152, ViewW, 171}},
      {"A", 25, "A A0 A1 A2 B C", "A2", {19, 75, ViewW, 100}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Expanded);
    TkoTreeView* Tree = MakeTree();
    Tree->SetItemHeight(C.ItemHeight);
    std::string Names = C.Expanded;
    // Splits the space-separated names; End falls back to the string's length when find gives
    // npos, and an empty string runs no iterations. Items are expanded in the listed order.
    for (size_t At = 0; At < Names.size();) {
      const size_t End = std::min(Names.find(' ', At), Names.size());
      Find(*Tree, Utf8ToWide(Names.substr(At, End - At)))->SetIsExpanded(true);
      At = End + 1;
    }
    EXPECT_EQ(Rows(*Tree), C.Rows);
    TkoTreeViewItem* Probe = Find(*Tree, Utf8ToWide(C.Probe));
    const TkoRect R = RowRect(*Tree, *Probe);
    // In the "A1 A C" case the 9 rows need 171 units, more than the 96-unit viewport, so the
    // vertical scroll bar shows and rows end short of the viewport's right edge by its width.
    const float Bar = Tree->GetVScrollBar()->GetVisible() ? Tree->GetVScrollBar()->GetWidth() : 0;
    EXPECT_FLOAT_EQ(R.Left, C.ProbeRect.Left);
    EXPECT_FLOAT_EQ(R.Top, C.ProbeRect.Top);
    EXPECT_FLOAT_EQ(R.Right, C.ProbeRect.Right - Bar);
    EXPECT_FLOAT_EQ(R.Bottom, C.ProbeRect.Bottom);
    // Every item not in a row is hidden and transparent; every row shows.
    for (const char16_t* Text : {u"A", u"A0", u"A1", u"A1a", u"A1b", u"A2", u"B", u"C", u"C0"}) {
      TkoTreeViewItem* Item = Find(*Tree, Text);
      SCOPED_TRACE(WideToUtf8(Text));
      EXPECT_EQ(Item->IsShown(), Item->GetVisible());
      if (!Item->IsShown()) {
        EXPECT_EQ(Item->GetOpacity(), 0);
      }
    }
    // The row count is the number of blanks in the expected rows plus one; every case has at least
    // one row.
    EXPECT_EQ(Tree->GetRowCount(), static_cast<int32_t>(std::count(C.Rows, C.Rows + strlen(C.Rows), ' ') + 1));
    // Each case frees its tree, so the next one starts from a fresh, fully collapsed tree.
    TkoPersistent::Free(Tree);
  }
}

TEST_F(TreeViewTest, ItemsKnowTheirPlaceInTheTree) {
  TkoTreeView* Tree = MakeTree();
  Find(*Tree, u"A")->SetIsExpanded(true);
  TkoTreeViewItem* A1b = Find(*Tree, u"A1b");
  EXPECT_EQ(A1b->TreeView(), Tree);
  EXPECT_EQ(A1b->Level(), 2);
  EXPECT_EQ(A1b->GetIndex(), 1);
  EXPECT_EQ(Find(*Tree, u"C")->GetIndex(), 2);
  // With A open the rows are A A0 A1 A2 B C, so C is row 5 although its index among its siblings
  // is 2.
  EXPECT_EQ(Find(*Tree, u"C")->GetAbsoluteIndex(), 5);
  EXPECT_EQ(Find(*Tree, u"A")->ItemCount(), 3);
  EXPECT_EQ(Find(*Tree, u"A")->GetItem(3), nullptr);
  EXPECT_EQ(Tree->GetItem(-1), nullptr);
  EXPECT_EQ(Tree->ItemByAbsoluteIndex(6), nullptr);
  // Points in the tree's space and in an item's.
  EXPECT_EQ(Tree->ItemByPoint(50, 2 + 19 * 2 + 5), Find(*Tree, u"A1"));
  TkoTreeViewItem* A = Find(*Tree, u"A");
  // In an item's space its own row is at the top: A covers 0..19, A0 19..38, A1 38..57, so y = 62
  // is A2. Once A1 opens, the same point falls on A1a.
  EXPECT_EQ(A->ItemByPoint(50, 19 * 3 + 5), Find(*Tree, u"A2"));
  Find(*Tree, u"A1")->SetIsExpanded(true);
  EXPECT_EQ(A->ItemByPoint(50, 19 * 3 + 5), Find(*Tree, u"A1a"));
  // An empty tree's content is one unit high.
  Tree->Clear();
  EXPECT_EQ(Tree->GetCount(), 0);
  EXPECT_EQ(Tree->GetRowCount(), 0);
  // The content of an empty tree stays one unit high rather than zero.
  EXPECT_FLOAT_EQ(Tree->GetContent()->GetHeight(), 1);
}

TEST_F(TreeViewTest, CollapsingTheSelectedItemsParentSelectsTheParent) {
  TkoTreeView* Tree = MakeTree();
  Watch(*Tree);
  Find(*Tree, u"A")->SetIsExpanded(true);
  Find(*Tree, u"A1")->SetIsExpanded(true);
  Tree->SetSelected(Find(*Tree, u"A1b"));
  EXPECT_EQ(Changes, 1);
  // Collapsing an ancestor of the selected item moves the selection to that ancestor and fires
  // OnChange a second time, with the tree as sender.
  Find(*Tree, u"A")->SetIsExpanded(false);
  EXPECT_EQ(SelectedText(*Tree), "A");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(LastSender, Tree);
  // CollapseAll leaves deeper items as they were.
  Find(*Tree, u"A")->SetIsExpanded(true);
  Find(*Tree, u"C")->SetIsExpanded(true);
  // Only the top level is collapsed: A1 keeps its expanded flag, so reopening A would show A1's
  // children again.
  Tree->CollapseAll();
  EXPECT_EQ(Rows(*Tree), "A B C");
  EXPECT_TRUE(Find(*Tree, u"A1")->GetIsExpanded());
}

TEST_F(TreeViewTest, SelectingAHiddenDeepItemOpensItsBranchAndKeepsIt) {
  // Ten levels deep below the last of 20 top-level items, everything collapsed.
  auto* Tree = new TCountingLayouts<TkoTreeView>(nullptr);
  Tree->SetAnimated(false);
  for (int I = 0; I < 20; ++I) AddItem(*Tree, u"Top " + Utf8ToWide(std::to_string(I)));
  TkoTreeViewItem* Deep = Tree->GetItem(19);
  // Each pass appends a child to the previous item, so Deep ends as the tenth-level item under Top
  // 19.
  for (int Level = 1; Level <= 10; ++Level) Deep = AddItem(*Deep, u"Level " + Utf8ToWide(std::to_string(Level)));
  Place(*Tree, 10, 10, TreeW, TreeH);
  Window->Paint();
  Watch(*Tree);
  Tree->SetFocus();
  const int Before = Tree->Layouts;
  Tree->SetSelected(Deep);
  EXPECT_EQ(Tree->GetSelected(), Deep);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Tree->Layouts - Before, 1) << "the branch opens in one layout pass";
  EXPECT_TRUE(Deep->IsShown());
  // 20 top-level rows plus the 10 opened levels make 30 rows; Deep is the last, at absolute index
  // 29.
  EXPECT_EQ(Tree->GetRowCount(), 30);
  EXPECT_EQ(Deep->GetAbsoluteIndex(), 29);
  // Scrolled into view, with the highlight over it.
  const TkoRect R = RowRect(*Tree, *Deep);
  EXPECT_GE(R.Top, 0);
  EXPECT_LE(R.Bottom, Tree->GetViewport()->GetHeight());
  TkoVisualObject* Highlight = Tree->SelectionPart();
  ASSERT_NE(Highlight, nullptr);
  EXPECT_TRUE(Highlight->GetVisible());
  // The highlight's position is compared with RowRect's viewport coordinates, so the highlight
  // sits at the row's top-left corner in that same space.
  EXPECT_FLOAT_EQ(Highlight->GetPositionPoint().Y, R.Top);
  EXPECT_FLOAT_EQ(Highlight->GetPositionPoint().X, R.Left);
  // Still selected after the next paint.
  Window->Paint();
  EXPECT_EQ(Tree->GetSelected(), Deep);
}

TEST_F(TreeViewTest, KeysMoveTheSelectionAndOpenOrCloseIt) {
  struct TCase {
    const char* Start;
    uint16_t Key;
    const char* Selected;
    const char* Rows;
  };
  // With A open, the cases cover the edges. Down on C, the last row, and Up on A, the first, leave
  // the selection where it is. End jumps to C, the last row, and Home to A. Add on the leaf B
  // changes nothing, yet the key is still consumed.
  const TCase Cases[] = {
      {"A", VkDown, "A0", "A A0 A1 A2 B C"},         {"C", VkDown, "C", "A A0 A1 A2 B C"},
      {"A0", VkUp, "A", "A A0 A1 A2 B C"},           {"A", VkUp, "A", "A A0 A1 A2 B C"},
      {"A1", VkEnd, "C", "A A0 A1 A2 B C"},          {"B", VkHome, "A", "A A0 A1 A2 B C"},
      {"A1", VkAdd, "A1", "A A0 A1 A1a A1b A2 B C"}, {"A", VkSubtract, "A", "A B C"},
      {"B", VkAdd, "B", "A A0 A1 A2 B C"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Start << " key " << C.Key);
    TkoTreeView* Tree = MakeTree();
    Find(*Tree, u"A")->SetIsExpanded(true);
    Tree->SetFocus();
    Tree->SetSelected(Find(*Tree, Utf8ToWide(C.Start)));
    // Key returns 0 when the control consumes the key, and the key code itself when it passes the
    // key on.
    EXPECT_EQ(Key(C.Key), 0) << "the key is consumed";
    EXPECT_EQ(SelectedText(*Tree), C.Selected);
    EXPECT_EQ(Rows(*Tree), C.Rows);
    TkoPersistent::Free(Tree);
  }
  // Without a selection the keys pass on; Left and Right are not the tree's.
  TkoTreeView* Tree = MakeTree();
  Tree->SetFocus();
  EXPECT_EQ(Key(VkDown), VkDown);
  Tree->SetSelected(Tree->GetItem(0));
  EXPECT_EQ(Key(37), 37);
  EXPECT_EQ(Key(39), 39);
}

TEST_F(TreeViewTest, ClicksSelectTheRowUnderThePointer) {
  TkoTreeView* Tree = MakeTree();
  Window->Paint();
  Watch(*Tree);
  // The point is mid-row of the second row (19..38), which is B.
  ClickAt(ViewX + 80, ViewY + 19 + 9);
  EXPECT_EQ(SelectedText(*Tree), "B");
  EXPECT_EQ(Changes, 1);
  // Below the last row: nothing is selected, and the tree says so.
  ClickAt(ViewX + 80, ViewY + 80);
  EXPECT_EQ(Tree->GetSelected(), nullptr);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(LastSender, Tree);
  EXPECT_FALSE(Tree->SelectionPart()->GetVisible());
  // The expander opens the branch without selecting it.
  ClickAt(ViewX + 9, ViewY + 9);
  EXPECT_TRUE(Tree->GetItem(0)->GetIsExpanded());
  EXPECT_EQ(Tree->GetSelected(), nullptr);
  EXPECT_EQ(Rows(*Tree), "A A0 A1 A2 B C");
  ClickAt(ViewX + 9, ViewY + 9);
  EXPECT_FALSE(Tree->GetItem(0)->GetIsExpanded());
}

TEST_F(TreeViewTest, SortingOrdersTheTopLevelOnly) {
  auto* Tree = new TkoTreeView(nullptr);
  for (const char16_t* Text : {u"pear", u"Apple", u"fig"}) {
    TkoTreeViewItem* Item = AddItem(*Tree, Text);
    for (const char16_t* Child : {u"z", u"b", u"M"}) AddItem(*Item, Child);
    Item->SetIsExpanded(true);
  }
  Place(*Tree, 10, 10, TreeW, TreeH);
  Tree->SetSorted(true);
  // Only the top level is reordered: each fruit's children keep their added order z b M.
  EXPECT_EQ(Rows(*Tree), "Apple z b M fig z b M pear z b M");
  EXPECT_EQ(Tree->GetItem(2)->GetText(), u"pear");
  EXPECT_EQ(Tree->GetItem(2)->GetIndex(), 2);
  // By length, longest first.
  Tree->SetOnCompare(TOnCompareTreeViewItemEvent::Handler([](TkoTreeViewItem* A, TkoTreeViewItem* B, int32_t& Result) {
    // A negative result puts A first, so longer texts come first: Apple (5), pear (4), fig (3).
    Result = static_cast<int32_t>(B->GetText().size()) - static_cast<int32_t>(A->GetText().size());
  }));
  // Realign applies the new comparison to the top level.
  Tree->Realign();
  EXPECT_EQ(WideToUtf8(Tree->GetItem(0)->GetText()), "Apple");
  EXPECT_EQ(WideToUtf8(Tree->GetItem(2)->GetText()), "fig");
}

TEST_F(TreeViewTest, CheckBoxesShowOnEveryLevelAndReport) {
  TkoTreeView* Tree = MakeTree();
  Find(*Tree, u"A")->SetIsExpanded(true);
  Window->Paint();
  Tree->SetShowCheckboxes(true);
  TkoTreeViewItem* A0 = Find(*Tree, u"A0");
  ASSERT_NE(A0->CheckPart(), nullptr);
  EXPECT_TRUE(A0->CheckPart()->GetVisible());
  EXPECT_TRUE(Tree->GetItem(0)->CheckPart()->GetVisible());
  TkoPersistent* Checked = nullptr;
  Tree->SetOnChangeCheck(TkoNotifyEvent::Handler([&](TkoPersistent* Sender) { Checked = Sender; }));
  Watch(*Tree);
  // A0's box: 20 in from its row (indented 19), 18 wide.
  ClickAt(ViewX + 19 + 20 + 9, ViewY + 19 + 9);
  EXPECT_TRUE(A0->GetIsChecked());
  EXPECT_EQ(Checked, A0);
  EXPECT_EQ(Tree->GetSelected(), A0);
  EXPECT_TRUE(Tree->GetIsFocused());
  EXPECT_EQ(Changes, 1);
  // Set in code: the box follows, and no event fires.
  Checked = nullptr;
  // Setting the flag from code updates the box's look but does not raise OnChangeCheck.
  A0->SetIsChecked(false);
  EXPECT_FALSE(A0->CheckPart()->GetIsChecked());
  EXPECT_EQ(Checked, nullptr);
  Tree->SetShowCheckboxes(false);
  EXPECT_FALSE(A0->CheckPart()->GetVisible());
}

TEST_F(TreeViewTest, ItemsStyledBeforeTheyJoinATreeOfCheckBoxesShowTheirBoxes) {
  TkoTreeView* Tree = MakeTree();
  Tree->SetShowCheckboxes(true);
  // Styled outside any tree (their boxes hidden there), then added: an item, and a
  // branch whose child was styled too.
  auto* Loose = new TkoTreeViewItem(nullptr);
  Loose->SetText(u"D");
  // ApplyResource outside any tree creates the check part, but hides it because there is no tree
  // asking for boxes.
  Loose->ApplyResource();
  ASSERT_NE(Loose->CheckPart(), nullptr);
  EXPECT_FALSE(Loose->CheckPart()->GetVisible());
  auto* Branch = new TkoTreeViewItem(nullptr);
  Branch->SetText(u"E");
  TkoTreeViewItem* Leaf = AddItem(*Branch, u"E0");
  Branch->ApplyResource();
  Leaf->ApplyResource();
  Tree->AddObject(Loose);
  Tree->AddObject(Branch);
  Branch->SetIsExpanded(true);
  // The paint styles the items again now that they are in a tree that shows boxes, so every one of
  // them, including the nested E0, shows its box.
  Window->Paint();
  for (TkoTreeViewItem* Item : {Loose, Branch, Leaf}) {
    ASSERT_NE(Item->CheckPart(), nullptr) << WideToUtf8(Item->GetText());
    EXPECT_TRUE(Item->CheckPart()->GetVisible()) << WideToUtf8(Item->GetText());
  }
  // And a tree without them hides the boxes of items that come from one with them.
  auto* Other = new TkoTreeView(nullptr);
  Place(*Other, 10, 250, TreeW, 60);
  // Other never turned boxes on, so adding Loose there hides its box at once, without a paint.
  Other->AddObject(Loose);
  EXPECT_FALSE(Loose->CheckPart()->GetVisible());
}

TEST_F(TreeViewTest, FreedItemsLeaveTheSelectionAndTheRows) {
  TkoTreeView* Tree = MakeTree();
  Find(*Tree, u"A")->SetIsExpanded(true);
  Tree->SetFocus();
  Tree->SetSelected(Find(*Tree, u"A1"));
  // Freeing the selected item clears the selection, removes its row and renumbers the later
  // siblings, so A2's index drops from 2 to 1.
  TkoPersistent::Free(Find(*Tree, u"A1"));
  EXPECT_EQ(Tree->GetSelected(), nullptr);
  EXPECT_EQ(Rows(*Tree), "A A0 A2 B C");
  EXPECT_EQ(Find(*Tree, u"A2")->GetIndex(), 1);
  Window->Paint();
  EXPECT_FALSE(Tree->SelectionPart()->GetVisible());
  // A whole branch with the selection inside, and everything by Clear.
  Tree->SetSelected(Find(*Tree, u"A2"));
  // Freeing A frees its whole branch, including the selected A2 inside it.
  TkoPersistent::Free(Tree->GetItem(0));
  EXPECT_EQ(Tree->GetSelected(), nullptr);
  EXPECT_EQ(Rows(*Tree), "B C");
  Tree->SetSelected(Tree->GetItem(1));
  Tree->Clear();
  EXPECT_EQ(Tree->GetSelected(), nullptr);
  // After Clear there is no selection, so Down is passed on rather than consumed.
  EXPECT_EQ(Key(VkDown), VkDown);
  // This paint runs over the emptied tree after the selected item has been freed.
  Window->Paint();
}

TEST_F(TreeViewTest, ItemsStreamAsTheTreesChildren) {
  TkoTreeView* Tree = MakeTree();
  Find(*Tree, u"A")->SetIsExpanded(true);
  Find(*Tree, u"A1b")->SetIsChecked(true);
  // TkoOwned frees the copy at the end of the test. The copy keeps the expanded and checked flags
  // and the nesting, as the checks below show.
  TkoOwned<TkoObject> Copy(Tree->Clone(nullptr));
  auto* Loaded = dynamic_cast<TkoTreeView*>(Copy.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetCount(), 3);
  EXPECT_EQ(Rows(*Loaded), "A A0 A1 A2 B C");
  EXPECT_TRUE(Find(*Loaded, u"A1b")->GetIsChecked());
  EXPECT_EQ(Find(*Loaded, u"A1b")->Level(), 2);
}

TEST_F(TreeViewTest, OnlyTheRowsInViewAreStyled) {
  auto* Tree = new TkoTreeView(nullptr);
  Tree->SetAnimated(false);
  // BeginUpdate and EndUpdate bracket the 2000 additions and the 40 expansions.
  Tree->BeginUpdate();
  for (int I = 0; I < 40; ++I) {
    TkoTreeViewItem* Branch = AddItem(*Tree, u"Branch " + Utf8ToWide(std::to_string(I)));
    for (int J = 0; J < 50; ++J) AddItem(*Branch, u"Leaf " + Utf8ToWide(std::to_string(J)));
    Branch->SetIsExpanded(true);
  }
  Tree->EndUpdate();
  Place(*Tree, 10, 10, TreeW, TreeH);
  Tree->SetFocus();
  Window->Paint();
  auto Styled = [&] {
    int Count = 0;
    for (int32_t I = 0; I < Tree->GetRowCount(); ++I) Count += Tree->ItemByAbsoluteIndex(I)->AppliedStyle() != nullptr;
    return Count;
  };
  // 40 branches, each with 50 leaves and its own row, make 40 * 51 = 2040 rows.
  EXPECT_EQ(Tree->GetRowCount(), 40 * 51);
  EXPECT_GE(Styled(), 5);
  // The viewport is 96 high and rows 19, about 5.05 rows, so five to seven rows may be partly in
  // view and styled.
  EXPECT_LE(Styled(), 7) << "the rows in the 96 high viewport";
  TkoTreeViewItem* Last = Tree->ItemByAbsoluteIndex(40 * 51 - 1);
  EXPECT_EQ(Last->AppliedStyle(), nullptr);
  // Selecting the last row scrolls it into view. After the paint it is styled, the top rows lose
  // their styles, and at most 16 rows stay styled.
  Tree->SetSelected(Last);
  Window->Paint();
  EXPECT_NE(Last->AppliedStyle(), nullptr);
  EXPECT_EQ(Tree->GetItem(0)->AppliedStyle(), nullptr) << "the top's styles are let go";
  EXPECT_LE(Styled(), 16);
}

TEST_F(TreeViewTest, ATreeIsDrawnWithItsBranchesAndHighlight) {
  // A taller tree (140, so a 136-unit viewport) fits at least seven rows: A A0 A1 A1a A1b A2 B.
  TkoTreeView* Tree = MakeTree(150, 140);
  Find(*Tree, u"A")->SetIsExpanded(true);
  Find(*Tree, u"A1")->SetIsExpanded(true);
  Tree->SetFocus();
  Tree->SetSelected(Find(*Tree, u"A1"));
  Window->Paint();
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "tree";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / "tree_view.png").string()));
  // The coordinates are truncated to whole pixels, and alpha is forced to opaque so that only
  // colour is compared.
  auto Pixel = [&](float X, float Y) {
    return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), static_cast<int32_t>(Y))[static_cast<int32_t>(X)] |
           0xFF000000u;
  };
  // Right of the texts: the selected row (A1, the third) against the first.
  EXPECT_NE(Pixel(130, ViewY + 38 + 9), Pixel(130, ViewY + 9));
  EXPECT_EQ(Pixel(130, ViewY + 9), Pixel(130, ViewY + 19 + 9));
  // The expanders of A and A1 are drawn; B has none.
  auto Drawn = [&](float X, float Y) {
    int Count = 0;
    for (int DY = -4; DY <= 4; ++DY)
      for (int DX = -4; DX <= 4; ++DX) Count += Pixel(X + DX, Y + DY) != Pixel(ViewX + 2, ViewY + 19 * 5 + 2);
    return Count;
  };
  EXPECT_GT(Drawn(ViewX + 9, ViewY + 9), 5);
  EXPECT_GT(Drawn(ViewX + 19 + 9, ViewY + 38 + 9), 5);
  // The seventh row, 19 * 6 down, is B, which has no children, so nothing but background is drawn
  // where its expander would be.
  EXPECT_EQ(Drawn(ViewX + 9, ViewY + 19 * 6 + 9), 0) << "B";
}

}  // namespace
}  // namespace ko::controls_test

// SPDX-License-Identifier: MIT
// The list boxes on the default style in a scene in a fake window: the item layout in one
// and several columns and rows, keys and selection, clicks, sorting (also with a comparison
// that is no order), OnChange, check boxes, and a list drawn to build/screenshots/lists/.
#include "vector/controls/lists/list_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/shapes/shape.h"

namespace ko::controls_test {
namespace {

constexpr uint16_t VkPrior = 33, VkNext = 34, VkEnd = 35, VkHome = 36, VkLeft = 37, VkUp = 38, VkRight = 39,
                   VkDown = 40;

// The default list style frames the viewport with 2 on each side: a list 164 wide shows
// its items in a viewport 160 wide (while no vertical bar is needed).
constexpr float ListW = 164, ListH = 100, ViewW = 160;

class ListBoxTest : public ControlsTest {
 protected:
  template <class T = TkoListBox>
  T* MakeList(int Count, float Width = ListW, float Height = ListH) {
    auto* List = new T(nullptr);
    List->SetAnimated(false);
    for (int I = 0; I < Count; ++I) AddItem(*List, u"Item " + Utf8ToWide(std::to_string(I)));
    Place(*List, 10, 10, Width, Height);
    return List;
  }
  static TkoListBoxItem* AddItem(TkoListBox& List, const std::u16string& Text) {
    auto* Item = new TkoListBoxItem(nullptr);
    Item->SetText(Text);
    List.AddObject(Item);
    return Item;
  }
  // Counts OnChange and keeps the last Sender.
  void Watch(TkoListBox& List) {
    List.SetOnChange(TkoNotifyEvent::Handler([this](TkoPersistent* Sender) {
      ++Changes;
      LastSender = Sender;
    }));
  }
  static std::vector<std::u16string> Texts(TkoListBox& List) {
    std::vector<std::u16string> Result;
    for (int32_t I = 0; I < List.GetCount(); ++I) Result.push_back(List.GetItem(I)->GetText());
    return Result;
  }

  int Changes = 0;
  TkoPersistent* LastSender = nullptr;
};

TEST_F(ListBoxTest, EachClassIsRegisteredAndFindsItsStyle) {
  struct Case {
    const char* Class;
    const char* Category;
  };
  const Case Cases[] = {{"TkoListBox", "Lists"},
                        {"TkoHorzListBox", "Lists"},
                        {"TkoListBoxItem", "Items"},
                        {"TkoHudListBox", "HUD"},
                        {"TkoHudHorzListBox", "HUD"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Class);
    const TkoClassInfo* Class = FindClass(C.Class);
    ASSERT_NE(Class, nullptr);
    bool InCategory = false;
    for (const auto& [Category, Registered] : CategoryRegistry())
      InCategory = InCategory || (Registered == Class && Category == C.Category);
    EXPECT_TRUE(InCategory);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
  EXPECT_NE(FindClass("TkoListBoxSelection"), nullptr);
  struct Made {
    TkoListBox* List;
    const char* Background;  // the fill of the style's "background"
  };
  const Made Lists[] = {{MakeList(1), "#FF404040"},
                        {MakeList<TkoHorzListBox>(1), "#FF404040"},
                        {MakeList<TkoHudListBox>(1), "#82000000"},
                        {MakeList<TkoHudHorzListBox>(1), "#82000000"}};
  for (const auto& [List, Background] : Lists) {
    SCOPED_TRACE(List->GetClassInfo().Name);
    ASSERT_NE(List->AppliedStyle(), nullptr);
    auto* Frame = dynamic_cast<TkoShape*>(List->FindResource("background"));
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->GetFill()->GetColor(), Background);
    EXPECT_NE(dynamic_cast<TkoListBoxSelection*>(List->SelectionPart()), nullptr);
    EXPECT_NE(List->GetItem(0)->CheckPart(), nullptr);
    EXPECT_EQ(List->ItemClassName(), "TkoListBoxItem");
  }
}

TEST_F(ListBoxTest, VerticalLayoutInOneAndSeveralColumns) {
  struct Case {
    const char* Name;
    int Count;
    int32_t Columns;
    float ItemWidth, ItemHeight;
    int32_t ExpectColumns;
    float ContentHeight;
    int Probe;  // an item whose place is checked
    TkoRect ProbeRect;
  };
  const Case Cases[] = {
      {"one column", 3, 1, 0, 0, 1, 57, 2, {0, 38, ViewW, 57}},
      {"fixed height", 3, 1, 0, 25, 1, 75, 1, {0, 25, ViewW, 50}},
      {"two columns", 5, 2, 0, 0, 2, 57, 3, {80, 19, 160, 38}},
      {"columns from the item width", 4, 1, 50, 0, 3, 38, 3, {0, 19, 50, 38}},
      {"one column at least", 2, 1, 500, 0, 1, 38, 1, {0, 19, 500, 38}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoListBox* List = MakeList(C.Count);
    List->SetColumns(C.Columns);
    List->SetItemWidth(C.ItemWidth);
    List->SetItemHeight(C.ItemHeight);
    EXPECT_EQ(List->GetColumns(), C.ExpectColumns);
    EXPECT_FLOAT_EQ(List->GetContent()->GetHeight(), C.ContentHeight);
    TkoListBoxItem* Item = List->GetItem(C.Probe);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->GetParentedRect(), C.ProbeRect);
    TkoPersistent::Free(List);
  }
}

TEST_F(ListBoxTest, HorizontalLayoutFillsRowsThenColumns) {
  // The viewport is 96 high: an item height of 30 gives 3 rows.
  TkoListBox* List = MakeList<TkoHorzListBox>(5, 300, ListH);
  EXPECT_EQ(List->GetListStyle(), TkoListStyle::muListHorizontal);
  List->SetItemWidth(40);
  List->SetItemHeight(30);
  EXPECT_EQ(List->GetColumns(), 3);
  EXPECT_EQ(List->GetItem(2)->GetParentedRect(), (TkoRect{0, 60, 40, 90}));
  EXPECT_EQ(List->GetItem(4)->GetParentedRect(), (TkoRect{40, 30, 80, 60}));
  EXPECT_FLOAT_EQ(List->GetContent()->GetWidth(), 80) << "two columns";
  // A stored index past the end comes back to the last item, without notification.
  Watch(*List);
  List->BeginUpdate();
  List->SetItemIndex(9);
  List->EndUpdate();
  EXPECT_EQ(List->GetItemIndex(), 4);
  EXPECT_EQ(Changes, 0);
}

TEST_F(ListBoxTest, KeysMoveTheSelection) {
  struct Case {
    const char* Name;
    int32_t From;
    uint16_t Key;
    int32_t To;
  };
  // Ten items in three columns: rows 0-2, 3-5, 6-8 and 9; the viewport shows 4 rows of 19.
  const Case Cases[] = {
      {"End selects the last item", 0, VkEnd, 9},
      {"Home", 7, VkHome, 0},
      {"Left", 4, VkLeft, 3},
      {"Left at the first", 0, VkLeft, 0},
      {"Right", 4, VkRight, 5},
      {"Right at the last", 9, VkRight, 9},
      {"Up a row", 4, VkUp, 1},
      {"Up from the first row", 2, VkUp, 0},
      {"Down a row", 4, VkDown, 7},
      {"Down past the last", 8, VkDown, 9},
      {"PageDown", 0, VkNext, 9},
      {"PageUp", 9, VkPrior, 0},
      {"Left from past the end", 12, VkLeft, 9},
  };
  TkoListBox* List = MakeList(10);
  List->SetColumns(3);
  List->SetFocus();
  Watch(*List);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    List->BeginUpdate();
    List->SetItemIndex(C.From);
    List->EndUpdate();
    Changes = 0;
    EXPECT_EQ(Key(C.Key), 0) << "the key is consumed";
    EXPECT_EQ(List->GetItemIndex(), C.To);
    EXPECT_EQ(Changes, C.From == C.To ? 0 : 1) << "one change per key";
  }
  EXPECT_EQ(Key('A'), 'A') << "other keys pass on";
}

TEST_F(ListBoxTest, TheSelectedItemIsScrolledIntoView) {
  // Ten rows of 19 in a viewport 96 high: the last row ends 190 - 96 = 94 below it.
  TkoListBox* List = MakeList(10);
  TkoScrollBar* V = List->GetVScrollBar();
  ASSERT_TRUE(V->GetVisible());
  List->SetFocus();
  Key(VkEnd);
  EXPECT_FLOAT_EQ(V->GetValue(), 94);
  Key(VkUp);
  EXPECT_FLOAT_EQ(V->GetValue(), 94) << "row 8 is in view already";
  List->SetItemIndex(1);
  EXPECT_FLOAT_EQ(V->GetValue(), 19);
  // The highlight stays over the item, wherever the content scrolled.
  const TkoPoint Item = List->GetItem(1)->LocalToAbsolute({0, 0});
  const TkoPoint Part = List->SelectionPart()->LocalToAbsolute({0, 0});
  EXPECT_FLOAT_EQ(Part.Y, Item.Y);
  EXPECT_TRUE(List->SelectionPart()->GetVisible());
}

TEST_F(ListBoxTest, ItemsStreamAsTheListsChildren) {
  TkoListBox* List = MakeList(3);
  List->GetItem(1)->SetIsChecked(true);
  List->SetItemIndex(2);
  TkoOwned<TkoObject> Copy(List->Clone(nullptr));
  auto* Loaded = dynamic_cast<TkoListBox*>(Copy.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetCount(), 3);
  EXPECT_EQ(Texts(*Loaded), Texts(*List));
  EXPECT_TRUE(Loaded->GetItem(1)->GetIsChecked());
  EXPECT_EQ(Loaded->GetItemIndex(), 2);
}

TEST_F(ListBoxTest, SelectionReportsThroughOnChange) {
  auto* List = new TkoListBox(nullptr);
  Place(*List, 10, 10, ListW, ListH);
  Watch(*List);
  AddItem(*List, u"a");
  EXPECT_EQ(List->GetItemIndex(), 0) << "the first item is selected";
  EXPECT_EQ(List->GetSelected()->GetText(), u"a");
  AddItem(*List, u"b");
  AddItem(*List, u"c");
  EXPECT_EQ(Changes, 0);
  List->SetItemIndex(5);
  EXPECT_EQ(List->GetItemIndex(), 5);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(LastSender, nullptr);
  List->SetItemIndex(2);
  EXPECT_EQ(LastSender, List->GetItem(2));
  EXPECT_EQ(List->GetData(), TkoVariant(std::u16string(u"c")));
  // Deleting the selected last item selects the new last one.
  TkoPersistent::Free(List->GetItem(2));
  EXPECT_EQ(List->GetCount(), 2);
  EXPECT_EQ(List->GetItemIndex(), 1);
  EXPECT_EQ(LastSender, List->GetItem(1));
  EXPECT_EQ(Changes, 3);
  List->Clear();
  EXPECT_EQ(List->GetCount(), 0);
  EXPECT_EQ(List->GetItemIndex(), -1);
  EXPECT_EQ(Changes, 3) << "Clear reports nothing";
  EXPECT_EQ(List->GetData(), TkoVariant(std::u16string()));
}

TEST_F(ListBoxTest, ClicksSelectTheItemUnderThePointerOnly) {
  TkoListBox* List = MakeList(3);
  Watch(*List);
  // The viewport starts at (12, 12) in the scene; item 1 covers 19..38 of it.
  ClickAt(50, 12 + 25);
  EXPECT_EQ(List->GetItemIndex(), 1);
  EXPECT_EQ(Changes, 1);
  // Empty space below the items selects nothing and keeps the selection.
  ClickAt(50, 12 + 80);
  EXPECT_EQ(List->GetItemIndex(), 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(List->ItemByPoint(40, 80), nullptr);
  // A drag with the button held selects what it passes.
  Press(50, 12 + 5);
  Drag(50, 12 + 45);
  Release(50, 12 + 45);
  EXPECT_EQ(List->GetItemIndex(), 2);
}

TEST_F(ListBoxTest, SortingOrdersByTextOrOnCompare) {
  TkoListBox* List = MakeList(0);
  for (const char16_t* Text : {u"b", u"A", u"c"}) AddItem(*List, Text);
  List->SetSorted(true);
  EXPECT_EQ(Texts(*List), (std::vector<std::u16string>{u"A", u"b", u"c"}));
  List->SetOnCompare(TOnCompareListBoxItemEvent::Handler([](TkoListBoxItem* A, TkoListBoxItem* B, int32_t& Result) {
    Result = A->GetText() < B->GetText() ? 1 : (B->GetText() < A->GetText() ? -1 : 0);
  }));
  List->Realign();
  EXPECT_EQ(Texts(*List), (std::vector<std::u16string>{u"c", u"b", u"A"}));
}

TEST_F(ListBoxTest, AnInconsistentComparisonKeepsEveryItem) {
  const std::vector<int32_t> Answers[] = {{-1}, {1}, {1, -1}, {-1, -1, 1}, {0, 1, -1, 1, 1}};
  for (const std::vector<int32_t>& Answer : Answers) {
    TkoListBox* List = MakeList(40);
    size_t Calls = 0;
    List->SetOnCompare(TOnCompareListBoxItemEvent::Handler(
        [&](TkoListBoxItem*, TkoListBoxItem*, int32_t& Result) { Result = Answer[Calls++ % Answer.size()]; }));
    List->SetSorted(true);
    const std::vector<std::u16string> Sorted = Texts(*List);
    EXPECT_EQ(std::set<std::u16string>(Sorted.begin(), Sorted.end()).size(), 40u) << "a permutation";
    TkoPersistent::Free(List);
  }
}

TEST_F(ListBoxTest, CheckBoxesShowAndReport) {
  TkoListBox* List = MakeList(2);
  auto* Nested = new TkoListBoxItem(nullptr);
  Nested->SetParent(List->GetItem(1));
  Nested->ApplyResource();
  ASSERT_NE(Nested->CheckPart(), nullptr);
  EXPECT_FALSE(List->GetItem(0)->CheckPart()->GetVisible());
  List->SetShowCheckboxes(true);
  EXPECT_TRUE(List->GetItem(0)->CheckPart()->GetVisible());
  EXPECT_TRUE(Nested->CheckPart()->GetVisible());
  List->SetShowCheckboxes(false);
  EXPECT_FALSE(Nested->CheckPart()->GetVisible());
  TkoPersistent::Free(Nested);
  TkoPersistent* Checked = nullptr;
  List->SetShowCheckboxes(true);
  List->SetOnChangeCheck(TkoNotifyEvent::Handler([&](TkoPersistent* Sender) { Checked = Sender; }));
  // The check box of item 1 (rows of 19 from y = 12).
  ClickAt(12 + 9, 12 + 19 + 9);
  EXPECT_EQ(Checked, List->GetItem(1));
  EXPECT_TRUE(List->GetItem(1)->GetIsChecked());
  EXPECT_EQ(List->GetItemIndex(), 1);
}

using TCountingList = TCountingLayouts<TkoListBox>;

int StyledItems(TkoListBox& List) {
  int Count = 0;
  for (int32_t I = 0; I < List.GetCount(); ++I) Count += List.GetItem(I)->AppliedStyle() != nullptr;
  return Count;
}

// Adding is constant time per item: the items added one by one outside an update are laid
// out together, once, when something needs their places (here the paint).
TEST_F(ListBoxTest, ItemsAddedOneByOneAreLaidOutOnceBeforeThePaint) {
  auto* List = MakeList<TCountingList>(1);
  Window->Paint();
  constexpr int Added = 500;
  const int Before = List->Layouts;
  for (int I = 1; I <= Added; ++I) AddItem(*List, u"Item " + Utf8ToWide(std::to_string(I)));
  EXPECT_EQ(List->Layouts, Before);
  EXPECT_EQ(List->GetCount(), Added + 1);
  EXPECT_EQ(List->GetItem(Added)->GetText(), u"Item 500");
  Window->Paint();
  EXPECT_LE(List->Layouts, Before + 2) << "one pass, measured again at most once when the bar comes";
  EXPECT_EQ(List->GetItem(Added)->GetParentedRect().Top, 19.f * Added);
  ASSERT_NE(List->GetVScrollBar(), nullptr);
  EXPECT_TRUE(List->GetVScrollBar()->GetVisible());
  // Selecting a new item lays out first, so it is scrolled into view at its real place.
  AddItem(*List, u"Last");
  List->SetItemIndex(Added + 1);
  EXPECT_EQ(List->GetSelected()->GetText(), u"Last");
  EXPECT_FLOAT_EQ(List->GetVScrollBar()->GetValue(), 19.f * (Added + 2) - 96);
}

// The index behind GetItem and GetCount follows every way items come and go.
TEST_F(ListBoxTest, ItemsAreNumberedInOrderAfterRemovalsMovesAndSorting) {
  TkoListBox* List = MakeList(6);
  TkoListBox* Other = MakeList(0);
  TkoPersistent::Free(List->GetItem(1));
  List->GetItem(3)->SetParent(Other);  // "Item 4" moves to the other list
  EXPECT_EQ(Texts(*List), (std::vector<std::u16string>{u"Item 0", u"Item 2", u"Item 3", u"Item 5"}));
  EXPECT_EQ(Texts(*Other), (std::vector<std::u16string>{u"Item 4"}));
  AddItem(*List, u"A");
  List->SetSorted(true);
  EXPECT_EQ(Texts(*List), (std::vector<std::u16string>{u"A", u"Item 0", u"Item 2", u"Item 3", u"Item 5"}));
  AddItem(*List, u"B");
  EXPECT_EQ(List->GetItem(1)->GetText(), u"B") << "a sorted list's numbers follow its order";
  for (int32_t I = 0; I < List->GetCount(); ++I) EXPECT_EQ(List->GetItem(I)->GetIndex(), I);
  List->Clear();
  EXPECT_EQ(List->GetCount(), 0);
  EXPECT_EQ(List->GetItem(0), nullptr);
}

// A copy of the item style is large: a list styles the items it shows, and the others as
// they come into view, each with a copy of its own (so one item's look never changes
// another's).
TEST_F(ListBoxTest, OnlyTheItemsShownAreStyled) {
  TkoListBox* List = MakeList(2000);
  List->SetFocus();
  Window->Paint();
  const int Shown = StyledItems(*List);
  EXPECT_GE(Shown, 5);
  EXPECT_LE(Shown, 7) << "the items in the 96 high viewport";
  EXPECT_NE(List->GetItem(0)->AppliedStyle(), nullptr);
  EXPECT_EQ(List->GetItem(1999)->AppliedStyle(), nullptr);
  // The end of the list, selected and drawn: its items get their looks as they are shown.
  List->SetItemIndex(1999);
  Window->Paint();
  EXPECT_NE(List->GetItem(1998)->AppliedStyle(), nullptr);
  EXPECT_NE(List->GetItem(1999)->AppliedStyle(), nullptr);
  EXPECT_LE(StyledItems(*List), 2 * Shown + 1);
  EXPECT_NE(List->GetItem(1998)->AppliedStyle(), List->GetItem(1999)->AppliedStyle());
  // A check box part's state is the item's own.
  List->SetShowCheckboxes(true);
  List->GetItem(1999)->SetIsChecked(true);
  ASSERT_NE(List->GetItem(1998)->CheckPart(), nullptr);
  EXPECT_FALSE(List->GetItem(1998)->CheckPart()->GetIsChecked());
  EXPECT_TRUE(List->GetItem(1999)->CheckPart()->GetIsChecked());
  // The pointer over the check box of the row above the last: only that item's parts
  // follow it.
  Scene->MouseMove(NoShift, 20, 12 + 96 - 29);
  Window->Paint();
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "lists";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / "list_box_scrolled.png").string()));
  auto Pixel = [&](float X, float Y) {
    return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), static_cast<int32_t>(Y))[static_cast<int32_t>(X)] |
           0xFF000000u;
  };
  // The selected last row (the viewport's bottom 19 pixels) is not drawn as the one above.
  EXPECT_NE(Pixel(120, 12 + 96 - 10), Pixel(120, 12 + 96 - 29));
  // Back at the top, its items are styled afresh and the far ones let go.
  List->SetItemIndex(0);
  Window->Paint();
  EXPECT_NE(List->GetItem(1)->AppliedStyle(), nullptr);
  EXPECT_EQ(List->GetItem(1999)->AppliedStyle(), nullptr);
  EXPECT_LE(StyledItems(*List), 2 * Shown + 1);
}

// An item that counts the paints that measure it (a painted container asks every child it
// visits for its area) and the style passes that reach it.
class TCountingItem : public TkoListBoxItem {
 public:
  using TkoListBoxItem::TkoListBoxItem;
  TkoRect GetUpdateRect() override {
    ++Looks;
    return TkoListBoxItem::GetUpdateRect();
  }
  void ApplyResource() override {
    ++Styles;
    TkoListBoxItem::ApplyResource();
  }
  int Looks = 0;
  int Styles = 0;
};

// A paint after a scroll deep into a long list visits the items in the viewport and their
// neighbours only, whether the list has one column, several or runs sideways; the item
// under a point is found among them.
TEST_F(ListBoxTest, APaintVisitsOnlyTheItemsInView) {
  struct TCase {
    const char* Name;
    TkoListStyle Style;
    float ItemWidth;
    int Columns;  // items side by side across the list
    int MostVisited;
  };
  const TCase Cases[] = {{"one column", TkoListStyle::muListVertical, 0, 1, 8},
                         {"three columns", TkoListStyle::muListVertical, 45, 3, 24},
                         {"sideways", TkoListStyle::muListHorizontal, 0, 1, 11}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* List = new TkoListBox(nullptr);
    List->SetAnimated(false);
    List->SetListStyle(Case.Style);
    List->SetItemWidth(Case.ItemWidth);
    std::vector<TCountingItem*> Items;
    // 2,000 rows (or columns), about a thousand pages.
    for (int I = 0; I < 2000 * Case.Columns; ++I) {
      Items.push_back(new TCountingItem(nullptr));
      Items.back()->SetText(u"Item " + Utf8ToWide(std::to_string(I)));
      List->AddObject(Items.back());
    }
    Place(*List, 10, 10, ListW, ListH);
    Window->Paint();
    const bool Vertical = Case.Style == TkoListStyle::muListVertical;
    TkoScrollBar* Bar = Vertical ? List->GetVScrollBar() : List->GetHScrollBar();
    ASSERT_NE(Bar, nullptr);
    ASSERT_TRUE(Bar->GetVisible());
    EXPECT_EQ(List->GetColumns(), Case.Columns);
    // Deep down (which lets the first items' styles go), then one page on.
    Bar->SetValue(19 * 995.5f);
    Window->Paint();
    for (TCountingItem* Item : Items) Item->Looks = Item->Styles = 0;
    Bar->SetValue(19 * 1000.5f);
    Window->Paint();
    const auto Visited = std::count_if(Items.begin(), Items.end(),
                                       [](const TCountingItem* Item) { return Item->Looks + Item->Styles > 0; });
    EXPECT_GE(Visited, Case.Columns * 5);
    EXPECT_LE(Visited, Case.MostVisited);
    // Row (or column) 1000 is half scrolled away at the viewport's corner; 1001 follows.
    const int32_t AtCorner = 1000 * Case.Columns;
    EXPECT_GT(Items[AtCorner]->Looks, 0);
    EXPECT_NE(Items[AtCorner]->AppliedStyle(), nullptr);
    EXPECT_EQ(List->ItemByPoint(2 + 5, 2 + 5), Items[AtCorner]);
    EXPECT_EQ(List->ItemByPoint(2 + 15, 2 + 15), Items[AtCorner + Case.Columns]);
    TkoPersistent::Free(List);
  }
}

TEST_F(ListBoxTest, ASelectedItemIsDrawnHighlighted) {
  for (const float Scale : {1.f, 1.5f}) {
    SCOPED_TRACE(Scale);
    Root->GetScale()->SetPoint({Scale, Scale});
    TkoListBox* List = MakeList(8, 130, 120);
    List->SetColumns(1);
    List->SetFocus();
    List->SetItemIndex(2);
    Window->Paint();
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "lists";
    std::filesystem::create_directories(Folder);
    const std::string Name = Scale == 1 ? "list_box.png" : "list_box_150.png";
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
    auto Pixel = [&](float X, float Y) {
      return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(),
                                               static_cast<int32_t>(Y * Scale))[static_cast<int32_t>(X * Scale)] |
             0xFF000000u;
    };
    // Right of the texts: the selected row (38..57 of the viewport) against row 0.
    EXPECT_NE(Pixel(100, 12 + 47), Pixel(100, 12 + 9));
    EXPECT_EQ(Pixel(100, 12 + 9), Pixel(100, 12 + 28));
    TkoPersistent::Free(List);
    Window->Paint();
  }
}

}  // namespace
}  // namespace ko::controls_test

// SPDX-License-Identifier: MIT
// The string list and string combo boxes on the default style in a scene in a fake
// window: the items made from the strings, the selection kept (and lowered when the list
// gets shorter) without OnChange, one rebuild per update, the bound value, a rebuild
// outside any scene, and one whose item raises; long lists holding items for the rows in
// view only, selecting, keys and streams on them as on short ones.
#include "vector/controls/lists/string_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_popup_window.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/visual/input_events.h"
#include "vector/host/scene/scene.h"

namespace ko::controls_test {
namespace {

class StringListsTest : public ControlsTest {
 protected:
  StringListsTest() { SetEventLoop(&Loop); }
  ~StringListsTest() override {
    Loop.RunIdle();
    SetEventLoop(nullptr);
  }
  static void Assign(TkoWideStrings& Items, std::initializer_list<const char16_t*> Texts) {
    TkoWideStringList Source;
    for (const char16_t* Text : Texts) Source.Add(Text);
    Items.Assign(Source);
  }
  template <class Box>
  static std::u16string TextOf(Box& B, int32_t Index) {
    TkoListBoxItem* Item = B.GetItem(Index);
    return Item ? Item->GetText() : u"<none>";
  }
  // Gives Box the strings "String 0", "String 1", ... at once.
  template <class Box>
  static void Number(Box& B, int Count) {
    TkoWideStringList Made;
    for (int I = 0; I < Count; ++I) Made.Add(Name(I));
    B.SetItems(Made);
  }
  static std::u16string Name(int I) { return u"String " + Utf8ToWide(std::to_string(I)); }
  // The item objects the list holds.
  static std::vector<TkoListBoxItem*> ItemObjects(TkoListBox& List) {
    std::vector<TkoListBoxItem*> Items;
    TkoScrollContent* Content = List.GetContent();
    for (int I = 0; Content && I < Content->GetChildrenCount(); ++I)
      if (auto* Item = dynamic_cast<TkoListBoxItem*>(Content->GetChild(I))) Items.push_back(Item);
    return Items;
  }
  // The rows the list's shown items stand for, in order.
  static std::vector<int32_t> ShownRows(TkoListBox& List) {
    std::vector<int32_t> Rows;
    for (TkoListBoxItem* Item : ItemObjects(List))
      if (Item->GetVisible()) Rows.push_back(Item->GetIndex());
    std::sort(Rows.begin(), Rows.end());
    return Rows;
  }
  // Keeps the scene's picture in build/screenshots/lists/ to be looked at.
  void SaveScene(const char* Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "lists";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
  }
  TkoFakeEventLoop Loop;
  int Changes = 0;
};

TEST_F(StringListsTest, EachClassIsRegisteredAndStreamsItsStrings) {
  const std::pair<const char*, const char*> Classes[] = {{"TkoStringListBox", "Lists"},
                                                         {"TkoStringComboBox", "Lists"},
                                                         {"TkoHudStringListBox", "HUD"},
                                                         {"TkoHudStringComboBox", "HUD"}};
  for (const auto& [Name, Category] : Classes) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr);
    bool InCategory = false;
    for (const auto& [C, Registered] : CategoryRegistry())
      InCategory = InCategory || (Registered == Class && C == Category);
    EXPECT_TRUE(InCategory);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

TEST_F(StringListsTest, TheListBoxMakesItsItemsAndKeepsItsSelectionQuietly) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  Box->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
  Assign(*Box->GetItems(), {u"one", u"two", u"three"});
  ASSERT_EQ(Box->GetCount(), 3);
  for (int32_t I = 0; I < 3; ++I) {
    EXPECT_FLOAT_EQ(Box->GetItem(I)->GetHeight(), 19);
    EXPECT_FALSE(Box->GetItem(I)->GetStored());
  }
  EXPECT_EQ(TextOf(*Box, 2), u"three");
  Box->SetItemIndex(2);
  Changes = 0;
  Box->GetItems()->Put(0, u"uno");
  EXPECT_EQ(TextOf(*Box, 0), u"uno");
  EXPECT_EQ(Box->GetItemIndex(), 2);
  EXPECT_EQ(Changes, 0);
  // Shorter than the selection: the last item is selected, so the highlight shows.
  Box->GetItems()->Delete(2);
  EXPECT_EQ(Box->GetItemIndex(), 1);
  EXPECT_EQ(Box->GetCount(), 2);
  Box->GetItems()->Clear();
  EXPECT_EQ(Box->GetItemIndex(), -1);
  EXPECT_EQ(Changes, 0);
}

TEST_F(StringListsTest, HudItemsAreStyledInTheirListWithoutCheckBoxes) {
  auto* Box = Add<TkoHudStringListBox>(10, 10, 120, 100);
  auto* Combo = Add<TkoHudStringComboBox>(150, 10, 100, 23);
  Assign(*Box->GetItems(), {u"a"});
  Assign(*Combo->GetItems(), {u"a"});
  for (TkoListBoxItem* Item : {Box->GetItem(0), Combo->GetListBox()->GetItem(0)}) {
    ASSERT_NE(Item, nullptr);
    Item->ApplyResource();
    EXPECT_EQ(Item->GetResource(), "hudlistboxitemstyle");
    auto* Check = dynamic_cast<TkoVisualObject*>(Item->FindResource("check"));
    ASSERT_NE(Check, nullptr);
    EXPECT_FALSE(Check->GetVisible());
  }
}

TEST_F(StringListsTest, ChangesInsideAnUpdateRebuildOnceAtItsEnd) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  Box->BeginUpdate();
  Box->BeginUpdate();
  Box->GetItems()->Add(u"a");
  Box->GetItems()->Add(u"b");
  Box->EndUpdate();
  EXPECT_EQ(Box->GetCount(), 0);
  Box->EndUpdate();
  EXPECT_EQ(Box->GetCount(), 2);
  EXPECT_EQ(Box->GetUpdateCount(), 0);
}

// A long list scrolled a page deep paints and styles the rows in its viewport only, and
// finds the row under a point among them.
TEST_F(StringListsTest, ALongListPaintsOnlyTheRowsInView) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  Box->SetAnimated(false);
  TkoWideStringList Many;
  for (int I = 0; I < 5000; ++I) Many.Add(u"String " + Utf8ToWide(std::to_string(I)));
  Box->SetItems(Many);
  Window->Paint();
  TkoScrollBar* Bar = Box->GetVScrollBar();
  ASSERT_NE(Bar, nullptr);
  Bar->SetValue(19 * 2500 + 5);
  Window->Paint();
  // The viewport is 96 high: rows 2500 to 2505 show.
  EXPECT_EQ(ShownRows(*Box), (std::vector<int32_t>{2500, 2501, 2502, 2503, 2504, 2505}));
  int Styled = 0;
  for (TkoListBoxItem* Item : ItemObjects(*Box)) Styled += Item->AppliedStyle() != nullptr;
  EXPECT_LE(Styled, 7) << "the rows shown and the selected first one";
  EXPECT_NE(Box->GetItem(2505)->AppliedStyle(), nullptr);
  TkoListBoxItem* Under = Box->ItemByPoint(2 + 10, 2 + 20);
  ASSERT_NE(Under, nullptr);
  EXPECT_EQ(Under->GetText(), u"String 2501");
}

// A hundred thousand strings: items only for about a viewport, recycled as the list
// scrolls far and back; every row is still reached by GetItem, with its own string.
TEST_F(StringListsTest, ALongListHoldsItemsForTheRowsInViewOnly) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  Box->SetAnimated(false);
  Number(*Box, 100000);
  Window->Paint();
  ASSERT_EQ(Box->GetCount(), 100000);
  EXPECT_EQ(ShownRows(*Box), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_LE(ItemObjects(*Box).size(), 8u);
  TkoScrollBar* Bar = Box->GetVScrollBar();
  ASSERT_NE(Bar, nullptr);
  EXPECT_FLOAT_EQ(Box->GetContent()->GetHeight(), 19 * 100000.f);
  for (const float Far : {19 * 90000.f, 19 * 40000.f + 7, 0.f}) {
    SCOPED_TRACE(Far);
    Bar->SetValue(Far);
    Window->Paint();
    const int32_t Top = static_cast<int32_t>(Far / 19);
    TkoListBoxItem* Under = Box->ItemByPoint(12, 2 + 19 + 1);
    ASSERT_NE(Under, nullptr);
    EXPECT_EQ(Under->GetText(), Name(Top + 1));
    EXPECT_EQ(Under->GetIndex(), Top + 1);
    EXPECT_LE(ItemObjects(*Box).size(), 8u);
    if (Top == 40000) SaveScene("string_list_far.png");
  }
  // Rows asked for out of view: each has its string, a few may be held at once, and a
  // walk over all of them makes no more items than a few.
  TkoListBoxItem* Held = Box->GetItem(10);
  TkoListBoxItem* Other = Box->GetItem(20000);
  ASSERT_NE(Held, nullptr);
  ASSERT_NE(Other, nullptr);
  EXPECT_EQ(Held->GetText(), Name(10));
  EXPECT_EQ(Other->GetText(), Name(20000));
  for (int32_t I = 0; I < 100000; I += 7) ASSERT_EQ(Box->GetItem(I)->GetText(), Name(I)) << I;
  EXPECT_EQ(Box->GetItem(100000), nullptr);
  EXPECT_EQ(Box->GetItem(-1), nullptr);
  EXPECT_LE(ItemObjects(*Box).size(), 20u);
  Window->Paint();
  EXPECT_EQ(ShownRows(*Box).size(), 6u + 8u) << "the rows in view and the last ones asked for";
}

// Selecting by keys and by index on a long list, the highlight's item kept while the list
// scrolls away from it and back, and the index lowered quietly when the list gets shorter.
TEST_F(StringListsTest, ALongListSelectsByKeysAndIndexAsAShortOne) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  Box->SetAnimated(false);
  Number(*Box, 100000);
  Box->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
  Window->Paint();
  Box->SetFocus();
  TkoScrollBar* Bar = Box->GetVScrollBar();
  ASSERT_NE(Bar, nullptr);
  struct Case {
    uint16_t Key;
    int32_t To;
  };
  const Case Cases[] = {{VK_END, 99999}, {VK_PRIOR, 99994}, {VK_UP, 99993}, {VK_HOME, 0}, {VK_NEXT, 5}, {VK_DOWN, 6}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Key);
    Changes = 0;
    EXPECT_EQ(Key(C.Key), 0);
    Window->Paint();
    EXPECT_EQ(Box->GetItemIndex(), C.To);
    EXPECT_EQ(Changes, 1);
    TkoListBoxItem* Selected = Box->GetSelected();
    ASSERT_NE(Selected, nullptr);
    EXPECT_EQ(Selected->GetText(), Name(C.To));
    EXPECT_EQ(VariantToWide(Box->GetData()), Name(C.To));
    EXPECT_TRUE(Box->ShowsItem(*Selected)) << "scrolled into view";
  }
  Box->SetItemIndex(70000);
  TkoListBoxItem* Selected = Box->GetSelected();
  ASSERT_NE(Selected, nullptr);
  EXPECT_GT(Bar->GetValue(), 19 * 69990.f);
  Bar->SetValue(0);
  Window->Paint();
  Bar->SetValue(19 * 30000.f);
  Window->Paint();
  EXPECT_EQ(Box->GetSelected(), Selected) << "the selected row keeps its item";
  EXPECT_EQ(Selected->GetText(), Name(70000));
  EXPECT_EQ(Selected->GetIndex(), 70000);
  Box->GetItems()->Put(70000, u"renamed");
  EXPECT_EQ(Box->GetSelected()->GetText(), u"renamed");
  EXPECT_FLOAT_EQ(Bar->GetValue(), 19 * 30000.f) << "a rebuild keeps the scroll offset";
  Changes = 0;
  Number(*Box, 100);
  EXPECT_EQ(Box->GetItemIndex(), 99);
  EXPECT_EQ(Box->GetSelected()->GetText(), Name(99));
  EXPECT_EQ(Changes, 0);
}

// The combo box shows and moves its selection on a long list as on a short one, its list
// holding items for about a page.
TEST_F(StringListsTest, AComboBoxOnALongListShowsItsSelectedString) {
  auto* Combo = Add<TkoStringComboBox>(20, 20, 100, 23);
  Number(*Combo, 100000);
  Combo->SetItemIndex(70000);
  Window->Paint();
  ASSERT_EQ(Combo->GetCount(), 100000);
  ASSERT_NE(Combo->GetSelected(), nullptr);
  EXPECT_EQ(Combo->GetSelected()->GetText(), Name(70000));
  EXPECT_EQ(VariantToWide(Combo->GetData()), Name(70000));
  Combo->SetFocus();
  Combo->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
  Key(VK_DOWN);
  Window->Paint();
  EXPECT_EQ(Combo->GetItemIndex(), 70001);
  EXPECT_EQ(Combo->GetSelected()->GetText(), Name(70001));
  EXPECT_EQ(Changes, 1);
  EXPECT_LE(ItemObjects(*Combo->GetListBox()).size(), 20u);
  SaveScene("string_combo_far.png");
  Combo->GetItems()->Delete(0);
  EXPECT_EQ(Combo->GetSelected()->GetText(), Name(70002)) << "the index stays, the strings move up";
  Number(*Combo, 10);
  EXPECT_EQ(Combo->GetItemIndex(), 9);
  EXPECT_EQ(Combo->GetSelected()->GetText(), Name(9));
}

// A string combo box that counts the rows its list's items were given.
class TCountingFills : public TkoStringComboBox {
 public:
  using TkoStringComboBox::TkoStringComboBox;
  void FillRowItem(TkoListBoxItem& Item, int32_t Index) override {
    ++Fills;
    Item.SetText(GetItems()->Get(Index));
  }
  int Fills = 0;
};

// A letter typed into the open list of a long combo box finds the next string starting
// with it by reading the strings, filling no items on the way; the texts of rows read so.
TEST_F(StringListsTest, ALetterTypedIntoALongComboListFindsItsString) {
  TFakePopupWindows Windows;
  auto* Combo = Add<TCountingFills>(20, 20, 100, 23);
  TkoWideStringList Made;
  for (int I = 0; I < 100000; ++I) Made.Add(Name(I));
  Made.Put(99990, u"zebra");
  Combo->SetItems(Made);
  Combo->SetItemIndex(3);
  ClickAt(70, 30);
  ASSERT_TRUE(Combo->GetPopup()->GetIsOpen());
  TkoComboListBox* List = Combo->GetListBox();
  const std::vector<int32_t> Before = ShownRows(*List);
  EXPECT_EQ(List->ItemText(5000), Name(5000));
  EXPECT_EQ(List->ItemText(100000), u"");
  EXPECT_EQ(ShownRows(*List), Before) << "reading a text makes no item";
  Combo->Fills = 0;
  Windows.Last->GetScene().KeyPress("z");
  EXPECT_EQ(Combo->GetItemIndex(), 99990);
  EXPECT_EQ(Combo->GetSelected()->GetText(), u"zebra");
  EXPECT_LE(Combo->Fills, 20) << "the rows scrolled to only";
}

// Streams carry the strings and the index, never the items made from them; a long list
// comes back whole.
TEST_F(StringListsTest, ALongListStreamsItsStringsAndIndex) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  Number(*Box, 100000);
  Box->SetItemIndex(65432);
  Window->Paint();
  std::ostringstream Text;
  Box->SaveToStream(Text);
  const std::string Written = Text.str();
  EXPECT_EQ(Written.find("TkoListBoxItem"), std::string::npos);
  std::istringstream In(Written);
  TkoOwned<TkoObject> Copy(LoadObjectFromTextStream(nullptr, In));
  auto* Loaded = dynamic_cast<TkoStringListBox*>(Copy.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetItems()->GetCount(), 100000);
  EXPECT_EQ(Loaded->GetItems()->Get(99999), Name(99999));
  EXPECT_EQ(Loaded->GetItemIndex(), 65432);
  TkoOwned<TkoObject> Clone(Box->Clone(nullptr));
  auto* Cloned = dynamic_cast<TkoStringListBox*>(Clone.get());
  ASSERT_NE(Cloned, nullptr);
  EXPECT_EQ(Cloned->GetItems()->GetCount(), 100000);
  EXPECT_EQ(Cloned->GetItemIndex(), 65432);
}

// Sorting and check boxes want an item for every string (their order and check states
// live in the items); turned off, the list goes back to items for the rows in view.
TEST_F(StringListsTest, SortingOrCheckBoxesMakeAnItemForEveryString) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  Number(*Box, 1000);
  Window->Paint();
  ASSERT_LE(ItemObjects(*Box).size(), 8u);
  Box->SetSorted(true);
  EXPECT_EQ(ItemObjects(*Box).size(), 1000u);
  EXPECT_EQ(Box->GetItem(1)->GetText(), Name(1));
  EXPECT_EQ(Box->GetItem(2)->GetText(), Name(10)) << "in the order of the texts";
  Box->SetSorted(false);
  Window->Paint();
  EXPECT_LE(ItemObjects(*Box).size(), 8u);
  EXPECT_EQ(Box->GetItem(2)->GetText(), Name(2));
  Box->SetShowCheckboxes(true);
  EXPECT_EQ(ItemObjects(*Box).size(), 1000u);
  Box->GetItem(500)->SetIsChecked(true);
  Window->Paint();
  EXPECT_TRUE(Box->GetItem(500)->GetIsChecked());
  Box->SetShowCheckboxes(false);
  Window->Paint();
  EXPECT_LE(ItemObjects(*Box).size(), 8u);
  EXPECT_EQ(Box->GetCount(), 1000);
}

// A string list box that counts how often its content scrolls.
class TCountingScrolls : public TkoStringListBox {
 public:
  using TkoStringListBox::TkoStringListBox;
  void VScrollChange(TkoPersistent* Sender) override {
    ++Scrolls;
    TkoStringListBox::VScrollChange(Sender);
  }
  int Scrolls = 0;
};

// New strings for a sorted list (an item per string) selected far down: the old items go
// without scrolling to each one as the selection is lowered past it.
TEST_F(StringListsTest, RebuildingAListSelectedFarDownScrollsOnce) {
  auto* Box = Add<TCountingScrolls>(10, 10, 120, 100);
  Box->SetAnimated(false);
  Box->SetSorted(true);
  Number(*Box, 3000);
  Box->SetItemIndex(2500);
  Window->Paint();
  ASSERT_GT(Box->GetVScrollBar()->GetValue(), 0);
  Box->Scrolls = 0;
  Changes = 0;
  Box->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
  Number(*Box, 2000);
  EXPECT_LE(Box->Scrolls, 4);
  EXPECT_EQ(Box->GetItemIndex(), 1999);
  EXPECT_EQ(Changes, 0);
}

TEST_F(StringListsTest, TheBoundValueIsTheSelectedString) {
  auto* Box = Add<TkoStringListBox>(10, 10, 120, 100);
  auto* Combo = Add<TkoStringComboBox>(150, 10, 100, 23);
  for (TkoWideStrings* Items : {Box->GetItems(), Combo->GetItems()}) Assign(*Items, {u"x", u"y"});
  for (TkoControl* Control : std::initializer_list<TkoControl*>{Box, Combo}) {
    SCOPED_TRACE(Control->GetClassInfo().Name);
    EXPECT_EQ(VariantToWide(Control->GetData()), u"");
    Control->SetData(TkoVariant(std::u16string(u"z")));
  }
  EXPECT_EQ(Box->GetItems()->GetTextStr(), Combo->GetItems()->GetTextStr());
  EXPECT_EQ(Box->GetItems()->Get(0), u"x");
  Box->SetItemIndex(1);
  Combo->SetItemIndex(1);
  Box->SetData(TkoVariant(std::u16string(u"why")));
  Combo->SetData(TkoVariant(std::u16string(u"why")));
  EXPECT_EQ(VariantToWide(Box->GetData()), u"why");
  EXPECT_EQ(VariantToWide(Combo->GetData()), u"why");
  EXPECT_EQ(TextOf(*Box, 1), u"why");
  EXPECT_EQ(Combo->GetSelected()->GetText(), u"why");
}

TEST_F(StringListsTest, TheComboBoxLowersItsSelectionWhenTheListGetsShorter) {
  auto* Combo = Add<TkoStringComboBox>(20, 20, 100, 23);
  Combo->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
  Assign(*Combo->GetItems(), {u"a", u"b", u"c"});
  ASSERT_EQ(Combo->GetCount(), 3);
  EXPECT_FLOAT_EQ(Combo->GetListBox()->GetItem(0)->GetHeight(), 19);
  Combo->SetItemIndex(2);
  Changes = 0;
  Combo->GetItems()->Put(1, u"bee");
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  Combo->GetItems()->Delete(0);
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  EXPECT_EQ(Combo->GetSelected()->GetText(), u"c");
  EXPECT_EQ(Changes, 0);
  Combo->SetItemHeight(25);
  EXPECT_FLOAT_EQ(Combo->GetListBox()->GetItem(1)->GetHeight(), 25);
}

// A scene that counts its open updates.
class TCountingScene : public TkoScene {
 public:
  using TkoScene::TkoScene;
  void BeginUpdate() override {
    ++Open;
    TkoScene::BeginUpdate();
  }
  void EndUpdate() override {
    --Open;
    TkoScene::EndUpdate();
  }
  void CancelUpdate() override {
    --Open;
    TkoScene::CancelUpdate();
  }
  int Open = 0;
};

TEST_F(StringListsTest, ARebuildOutsideASceneOrOneThatRaisesLeavesNoUpdateOpen) {
  // Outside any scene: items are made all the same.
  TkoOwned<TkoStringListBox> Loose(new TkoStringListBox(nullptr));
  TkoOwned<TkoStringComboBox> LooseCombo(new TkoStringComboBox(nullptr));
  Assign(*Loose->GetItems(), {u"a", u"b"});
  Assign(*LooseCombo->GetItems(), {u"a", u"b"});
  EXPECT_EQ(Loose->GetCount(), 2);
  EXPECT_EQ(LooseCombo->GetCount(), 2);
  // In a scene whose updates are counted, with a handler that raises while the new
  // items are selected.
  TkoOwned<TCountingScene> Counting(new TCountingScene(nullptr));
  Counting->SetBounds(300, 200);
  auto* Box = new TkoStringListBox(nullptr);
  Counting->AddObject(Box);
  auto* Combo = new TkoStringComboBox(nullptr);
  Counting->AddObject(Combo);
  Assign(*Box->GetItems(), {u"a", u"b", u"c"});
  Assign(*Combo->GetItems(), {u"a", u"b", u"c"});
  EXPECT_EQ(Counting->Open, 0);
  Box->SetItemIndex(2);
  Combo->SetItemIndex(2);
  // A sorting handler that raises while the shorter list is laid out.
  const TOnCompareListBoxItemEvent Raising(
      [](TkoListBoxItem*, TkoListBoxItem*, int32_t&) { throw std::runtime_error("compare"); });
  TkoWideStringList Fewer;
  Fewer.Add(u"b");
  Fewer.Add(u"a");
  for (TkoListBox* List : {static_cast<TkoListBox*>(Box), static_cast<TkoListBox*>(Combo->GetListBox())}) {
    List->SetSorted(true);
    List->SetOnCompare(Raising);
  }
  EXPECT_THROW(Box->GetItems()->Assign(Fewer), std::runtime_error);
  EXPECT_EQ(Counting->Open, 0);
  EXPECT_EQ(Box->GetUpdateCount(), 0);
  EXPECT_THROW(Combo->GetItems()->Assign(Fewer), std::runtime_error);
  EXPECT_EQ(Counting->Open, 0);
  EXPECT_EQ(Combo->GetListBox()->GetUpdateCount(), 0);
  // Both still rebuild afterwards.
  Box->SetOnCompare({});
  Combo->GetListBox()->SetOnCompare({});
  Box->GetItems()->Add(u"c");
  Combo->GetItems()->Add(u"c");
  EXPECT_EQ(Box->GetCount(), 3);
  EXPECT_EQ(Combo->GetCount(), 3);
}

}  // namespace
}  // namespace ko::controls_test

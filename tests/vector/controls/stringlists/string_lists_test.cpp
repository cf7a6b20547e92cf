// SPDX-License-Identifier: MIT
// The string list and string combo boxes on the default style in a scene in a fake
// window: the items made from the strings, the selection kept (and lowered when the list
// gets shorter) without OnChange, one rebuild per update, the bound value, a rebuild
// outside any scene, and one whose item raises.
#include "vector/controls/lists/string_lists.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/variant_text.h"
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
  const TkoVisualObject::TChildRange View = Box->GetContent()->ChildrenToPaint();
  EXPECT_EQ(View.First, 2500);
  EXPECT_EQ(View.End, 2506);
  int Styled = 0;
  for (int32_t I = 0; I < Box->GetCount(); ++I) Styled += Box->GetItem(I)->AppliedStyle() != nullptr;
  EXPECT_LE(Styled, 7) << "the rows shown and the selected first one";
  EXPECT_NE(Box->GetItem(2505)->AppliedStyle(), nullptr);
  TkoListBoxItem* Under = Box->ItemByPoint(2 + 10, 2 + 20);
  ASSERT_NE(Under, nullptr);
  EXPECT_EQ(Under->GetText(), u"String 2501");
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

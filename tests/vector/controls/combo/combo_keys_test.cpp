// SPDX-License-Identifier: MIT
// The combo box's open list on the default style, its popup in a fake window: the keys
// that move and choose inside it, Enter and Escape, a typed first letter, and a combo box
// that is itself a root of its scene.
#include <gtest/gtest.h>

#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_popup_window.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/lists/combo_box.h"
#include "vector/core/visual/input_events.h"

namespace ko::controls_test {
namespace {

class ComboKeysTest : public ControlsTest {
 protected:
  ComboKeysTest() { SetEventLoop(&Loop); }
  ~ComboKeysTest() override {
    Loop.RunIdle();
    SetEventLoop(nullptr);
  }
  static void Fill(TkoComboBox& Combo, std::initializer_list<const char16_t*> Texts) {
    for (const char16_t* Text : Texts) {
      auto* Item = new TkoListBoxItem(nullptr);
      Item->SetText(Text);
      Combo.AddObject(Item);
    }
  }
  // Twenty items "i0".."i19", a few with other first letters; the list shows 8 rows.
  TkoComboBox* MakeOpenCombo(int32_t Index) {
    Combo = Add<TkoComboBox>(20, 20, 100, 23);
    Fill(*Combo, {u"apple", u"Banana", u"cherry", u"avocado", u"blueberry"});
    for (int I = 5; I < 20; ++I) {
      auto* Item = new TkoListBoxItem(nullptr);
      Item->SetText(u"i" + Utf8ToWide(std::to_string(I)));
      Combo->AddObject(Item);
    }
    Combo->SetItemIndex(Index);
    Combo->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
    ClickAt(70, 30);
    return Combo;
  }
  // A key in the open popup's scene, as its window hands it on; what is left of it.
  uint16_t PopupKey(uint16_t Code) {
    EXPECT_NE(Windows.Last, nullptr);
    Windows.Last->GetScene().KeyDown(Code, NoShift);
    return Code;
  }
  void PopupType(const char* Utf8) { Windows.Last->GetScene().KeyPress(Utf8); }
  bool IsOpen() const { return Combo->GetPopup()->GetIsOpen(); }

  TkoFakeEventLoop Loop;
  TFakePopupWindows Windows;
  TkoComboBox* Combo = nullptr;
  int Changes = 0;
};

TEST_F(ComboKeysTest, MovingKeysInTheOpenListChooseAndTellEachMove) {
  struct Case {
    int32_t From;
    uint16_t Key;
    int32_t To;
  };
  const Case Cases[] = {
      {3, VK_DOWN, 4}, {0, VK_UP, 0},   {5, VK_UP, 4},     {-1, VK_DOWN, 0},  {2, VK_HOME, 0},
      {2, VK_END, 19}, {0, VK_NEXT, 8}, {15, VK_NEXT, 19}, {12, VK_PRIOR, 4}, {3, VK_PRIOR, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.From << " key " << C.Key);
    MakeOpenCombo(C.From);
    ASSERT_TRUE(IsOpen());
    Changes = 0;
    EXPECT_EQ(PopupKey(C.Key), 0) << "the key is taken";
    EXPECT_EQ(Combo->GetItemIndex(), C.To);
    EXPECT_EQ(Changes, C.From == C.To ? 0 : 1);
    EXPECT_TRUE(IsOpen()) << "moving keeps the list open";
    TkoPersistent::Free(Combo);
    Loop.RunIdle();
  }
}

TEST_F(ComboKeysTest, EnterKeepsTheChoiceAndEscapeTakesItBack) {
  MakeOpenCombo(1);
  PopupKey(VK_DOWN);
  PopupKey(VK_DOWN);
  EXPECT_EQ(PopupKey(VK_RETURN), 0);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Combo->GetItemIndex(), 3);
  Loop.RunIdle();
  // Opened again at 3: moves, then Escape returns to 3 and tells it once more.
  ClickAt(70, 30);
  ASSERT_TRUE(IsOpen());
  PopupKey(VK_END);
  Changes = 0;
  EXPECT_EQ(PopupKey(VK_ESCAPE), 0);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Combo->GetItemIndex(), 3);
  EXPECT_EQ(Changes, 1);
  Loop.RunIdle();
  // Escape without a move closes and tells nobody.
  ClickAt(70, 30);
  Changes = 0;
  PopupKey(VK_ESCAPE);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Changes, 0);
}

TEST_F(ComboKeysTest, ATypedLetterGoesToTheNextItemStartingWithItInEitherCase) {
  MakeOpenCombo(0);  // apple
  PopupType("a");
  EXPECT_EQ(Combo->GetItemIndex(), 3);  // avocado
  PopupType("A");
  EXPECT_EQ(Combo->GetItemIndex(), 0) << "round the end";
  PopupType("b");
  EXPECT_EQ(Combo->GetItemIndex(), 1);  // Banana
  Changes = 0;
  PopupType("z");
  EXPECT_EQ(Combo->GetItemIndex(), 1) << "no item starts with it";
  EXPECT_EQ(Changes, 0);
  EXPECT_TRUE(IsOpen());
}

TEST_F(ComboKeysTest, AComboBoxThatIsARootOfItsSceneOpensItsList) {
  // A style book of the scene's own, which the list's window must look in too.
  UseStyleBook(*Scene, [](TkoObject&) {});
  auto* Own = new TkoComboBox(nullptr);
  Fill(*Own, {u"one", u"two"});
  Own->SetBounds(150, 20, 100, 23);
  Scene->AddObject(Own);
  Own->ApplyResource();
  ClickAt(200, 30);
  ASSERT_TRUE(Own->GetPopup()->GetIsOpen());
  ASSERT_NE(Windows.Last, nullptr);
  EXPECT_EQ(Own->GetListBox()->GetScene(), static_cast<ImuScene*>(&Windows.Last->GetScene()));
  EXPECT_EQ(Windows.Last->Bounds.Top, 43);
  EXPECT_EQ(Windows.Last->GetScene().GetStyle(), Scene->GetStyle());
  // Styled like any other: its rows show.
  EXPECT_GT(Own->GetListBox()->GetItem(1)->GetHeight(), 0);
  uint16_t Down = VK_DOWN;
  Windows.Last->GetScene().KeyDown(Down, NoShift);
  EXPECT_EQ(Own->GetItemIndex(), 1);
  uint16_t Enter = VK_RETURN;
  Windows.Last->GetScene().KeyDown(Enter, NoShift);
  EXPECT_FALSE(Own->GetPopup()->GetIsOpen());
  Loop.RunIdle();
  // Closed, it waits beside the box among the scene's roots, and opens again.
  ClickAt(200, 30);
  EXPECT_TRUE(Own->GetPopup()->GetIsOpen());
}

}  // namespace
}  // namespace ko::controls_test

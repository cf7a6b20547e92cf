// SPDX-License-Identifier: MIT
// The combo box's list dropped down in a real popup window on the X server, driven by
// xdotool's mouse and keyboard; one combo box a child, one a root of its scene.
#include <string>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/combo_box.h"

namespace ko::window_test {
namespace {

// Fixture for a combo box whose list opens in a real popup window, driven through xdotool mouse
// and key events sent to the X server.
class ComboWindowTest : public WindowFixture {
 protected:
  // The test fonts and the vector library start before the window fixture, and TearDown stops them
  // in the reverse order.
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  // Builds a combo box of twelve items with no parent, 120 by 23 at (X, Y); each test attaches it
  // either under Root or directly to the Scene.
  static TkoComboBox* MakeCombo(float X, float Y) {
    auto* Combo = new TkoComboBox(nullptr);
    for (const char* Text :
         {"apple", "banana", "cherry", "date", "elder", "fig", "grape", "kiwi", "lime", "mango", "nut", "olive"}) {
      auto* Item = new TkoListBoxItem(nullptr);
      Item->SetText(Utf8ToWide(Text));
      Combo->AddObject(Item);
    }
    Combo->SetBounds(X, Y, 120, 23);
    return Combo;
  }
  // Maps scene coordinates to screen coordinates, then waits 0.1 s between the pointer move and
  // the click.
  bool ClickAt(float X, float Y) {
    return Xdotool({"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(Y)), "sleep", "0.1", "click", "1"});
  }
  // Sends the named keys 60 ms apart.
  bool Keys(std::initializer_list<const char*> Names) {
    std::vector<std::string> Args{"key", "--delay", "60"};
    for (const char* Name : Names) Args.emplace_back(Name);
    return Xdotool(Args);
  }
};

TEST_F(ComboWindowTest, KeysInTheOpenListChooseAndCloseIt) {
  TkoComboBox* Combo = MakeCombo(20, 20);
  Combo->SetParent(Root);
  Combo->ApplyResource();
  Combo->SetItemIndex(0);
  int Changes = 0;
  Combo->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  ASSERT_TRUE(WaitForFrame(*Control));
  // (60, 31) lies inside the box, which spans 20 to 140 across and 20 to 43 down.
  ASSERT_TRUE(ClickAt(60, 31));
  ASSERT_TRUE(WaitUntilOpen(*Combo->GetPopup()));
  // The index goes from 0 to 1, then 2, then 10 after a page of 8, then 9, firing OnChange four
  // times.
  ASSERT_TRUE(Keys({"Down", "Down", "Next", "Up"}));
  ASSERT_TRUE(PumpUntil([&] { return Changes == 4; }, 2000)) << Changes;
  TScreenshot Open("combo_open_list");
  EXPECT_EQ(Combo->GetItemIndex(), 9);  // a page is 8 rows
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(WaitUntilClosed(*Combo->GetPopup()));
  EXPECT_EQ(Combo->GetItemIndex(), 9);
  // Open again: a typed letter, then Escape takes it back.
  ASSERT_TRUE(ClickAt(60, 31));
  ASSERT_TRUE(WaitUntilOpen(*Combo->GetPopup()));
  // "c" jumps to "cherry", index 2; Escape then restores 9, the index before the list opened.
  ASSERT_TRUE(Keys({"c"}));
  ASSERT_TRUE(PumpUntil([&] { return Combo->GetItemIndex() == 2; }, 2000)) << Combo->GetItemIndex();
  ASSERT_TRUE(Keys({"Escape"}));
  ASSERT_TRUE(PumpUntil([&] { return !Combo->GetPopup()->GetIsOpen(); }, 2000));
  EXPECT_EQ(Combo->GetItemIndex(), 9);
}

TEST_F(ComboWindowTest, AComboBoxThatIsARootOfItsSceneOpensItsList) {
  TkoComboBox* Combo = MakeCombo(200, 20);
  Scene->AddObject(Combo);
  Combo->ApplyResource();
  Combo->Repaint();
  ASSERT_TRUE(WaitForFrame(*Control));
  ASSERT_TRUE(ClickAt(240, 31));
  ASSERT_TRUE(WaitUntilOpen(*Combo->GetPopup()));
  TScreenshot Open("combo_root_open_list");
  // "f" picks "fig", index 5.
  ASSERT_TRUE(Keys({"f", "Return"}));
  ASSERT_TRUE(WaitUntilClosed(*Combo->GetPopup()));
  EXPECT_EQ(Combo->GetItemIndex(), 5);
  // A click on a row of the list chooses it.
  ASSERT_TRUE(ClickAt(240, 31));
  ASSERT_TRUE(WaitUntilOpen(*Combo->GetPopup()));
  const float RowH = Combo->GetListBox()->GetItem(0)->GetHeight();
  // The y offset starts one below the box's bottom edge at 43 (20 + 23) and adds 1.5 row heights,
  // aiming at the middle of the second row, index 1.
  ASSERT_TRUE(ClickAt(240, 43 + 1 + RowH * 1.5f));
  ASSERT_TRUE(PumpUntil([&] { return !Combo->GetPopup()->GetIsOpen(); }, 2000));
  EXPECT_EQ(Combo->GetItemIndex(), 1);
}

}  // namespace
}  // namespace ko::window_test

// SPDX-License-Identifier: MIT
// The tree view in a real window on the X server, driven by xdotool's mouse and keyboard:
// a click on an expander, a click on a row, and the tree's keys.
#include <string>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/tree/tree_view.h"
#include "vector/core/base/unicode.h"

namespace ko::window_test {
namespace {

class TreeWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  static TkoTreeViewItem* AddItem(TkoObject& Parent, const char* Text) {
    auto* Item = new TkoTreeViewItem(nullptr);
    Item->SetText(Utf8ToWide(Text));
    Parent.AddObject(Item);
    return Item;
  }
  bool ClickAt(float X, float Y) {
    return Xdotool({"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(Y)), "sleep", "0.1", "click", "1"});
  }
  bool Keys(std::initializer_list<const char*> Names) {
    std::vector<std::string> Args{"key", "--delay", "60"};
    for (const char* Name : Names) Args.emplace_back(Name);
    return Xdotool(Args);
  }
  static std::string Selected(TkoTreeView& Tree) {
    return Tree.GetSelected() ? WideToUtf8(Tree.GetSelected()->GetText()) : "(none)";
  }
};

TEST_F(TreeWindowTest, AnExpanderClickOpensTheBranchAndKeysWalkIt) {
  // fruit (apple, pear (conference, williams)), vegetables (leek); rows 19 high from
  // (22, 22): the tree at (20, 20) frames its viewport with 2.
  auto* Tree = new TkoTreeView(nullptr);
  Tree->SetAnimated(false);
  TkoTreeViewItem* Fruit = AddItem(*Tree, "fruit");
  AddItem(*Fruit, "apple");
  TkoTreeViewItem* Pear = AddItem(*Fruit, "pear");
  AddItem(*Pear, "conference");
  AddItem(*Pear, "williams");
  AddItem(*AddItem(*Tree, "vegetables"), "leek");
  Tree->SetBounds(20, 20, 200, 160);
  Tree->SetParent(Root);
  Tree->ApplyResource();
  int Changes = 0;
  Tree->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  ASSERT_TRUE(WaitForFrame(*Control));
  // The expander at the left of the first row.
  ASSERT_TRUE(ClickAt(22 + 9, 22 + 9));
  ASSERT_TRUE(PumpUntil([&] { return Fruit->GetIsExpanded(); }, 2000));
  EXPECT_EQ(Tree->GetRowCount(), 4);
  EXPECT_EQ(Tree->GetSelected(), nullptr) << "the expander does not select";
  // A click on the third row's text selects pear and focuses the tree.
  ASSERT_TRUE(ClickAt(22 + 80, 22 + 38 + 9));
  ASSERT_TRUE(PumpUntil([&] { return Tree->GetSelected() == Pear; }, 2000)) << Selected(*Tree);
  EXPECT_TRUE(Tree->GetIsFocused());
  // Keypad plus opens pear; Down twice walks into it; End and Home jump; minus closes.
  ASSERT_TRUE(Keys({"KP_Add", "Down", "Down"}));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Tree) == "williams"; }, 2000)) << Selected(*Tree);
  EXPECT_TRUE(Pear->GetIsExpanded());
  TScreenshot Open("tree_open_branch");
  ASSERT_TRUE(Keys({"End"}));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Tree) == "vegetables"; }, 2000)) << Selected(*Tree);
  ASSERT_TRUE(Keys({"Up", "Up"}));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Tree) == "conference"; }, 2000)) << Selected(*Tree);
  ASSERT_TRUE(Keys({"Home", "KP_Subtract"}));
  ASSERT_TRUE(PumpUntil([&] { return !Fruit->GetIsExpanded(); }, 2000));
  EXPECT_EQ(Selected(*Tree), "fruit");
  EXPECT_EQ(Tree->GetRowCount(), 2);
  EXPECT_EQ(Changes, 7);
}

}  // namespace
}  // namespace ko::window_test

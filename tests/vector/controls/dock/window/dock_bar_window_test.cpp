// SPDX-License-Identifier: MIT
// The dock bar in a real window on the X server: its items swell and settle under
// xdotool's moving pointer.
#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/dock/dock_bar.h"
#include "vector/controls/library_startup.h"
#include "vector/core/values/brush.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::window_test {
namespace {

class DockBarWindowTest : public WindowFixture {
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
};

TEST_F(DockBarWindowTest, ItemsSwellUnderTheMovingPointerAndSettleWhenItLeaves) {
  // A 400 x 120 bar with five items that leave the pointer to the bar.
  auto* Bar = new TkoDockBar(nullptr);
  Bar->SetBounds(0, 0, 400, 120);
  Bar->SetParent(Root);
  std::vector<TkoRectangle*> Items;
  for (int I = 0; I < 5; ++I) {
    auto* Item = new TkoRectangle(nullptr);
    Item->SetBounds(static_cast<float>(I), 0, 32, 32);
    Item->SetHitTest(false);
    Item->GetFill()->SetSolidColor(0xFF3D8BF2);
    Item->SetParent(Bar);
    Items.push_back(Item);
  }
  Bar->ApplyResource();
  Bar->Realign();
  Bar->Repaint();
  ASSERT_TRUE(WaitForFrame(*Control));
  // At rest: 160 wide, centred, standing on the bottom edge.
  ASSERT_FLOAT_EQ(Items[0]->GetPositionPoint().X, 120);
  ASSERT_FLOAT_EQ(Items[2]->GetWidth(), 32);
  // The pointer comes in from the left along the row and stops over the middle item's centre.
  const std::string Y = std::to_string(ScreenY(105));
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(60)), Y, "sleep", "0.1", "mousemove",
                       std::to_string(ScreenX(110)), Y, "sleep", "0.1", "mousemove", std::to_string(ScreenX(200)), Y}));
  ASSERT_TRUE(PumpUntil([&] { return Items[2]->GetWidth() == 64; }, 3000)) << Items[2]->GetWidth();
  EXPECT_TRUE(PumpUntil([&] { return Items[2]->GetHeight() == 64 && Items[2]->GetPositionPoint().Y == 120 - 64 - 1; }));
  EXPECT_FLOAT_EQ(Items[2]->GetHeight(), 64);
  EXPECT_FLOAT_EQ(Items[2]->GetPositionPoint().Y, 120 - 64 - 1);
  // The neighbours swell less, the outer ones less again, symmetrically; the row stays centred.
  EXPECT_GT(Items[1]->GetWidth(), 32);
  EXPECT_LT(Items[1]->GetWidth(), 64);
  EXPECT_LT(Items[0]->GetWidth(), Items[1]->GetWidth());
  EXPECT_NEAR(Items[1]->GetWidth(), Items[3]->GetWidth(), 1e-3);
  const float Left = Items[0]->GetPositionPoint().X;
  const float Right = Items[4]->GetPositionPoint().X + Items[4]->GetWidth();
  EXPECT_NEAR((Left + Right) / 2, 200, 1e-3);
  TScreenshot Shot("dock_bar_swell");
  // Away from the bar every item settles back to rest.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(200)), std::to_string(ScreenY(300))}));
  ASSERT_TRUE(PumpUntil([&] { return Items[2]->GetWidth() == 32; }, 3000)) << Items[2]->GetWidth();
  for (TkoRectangle* Item : Items) {
    EXPECT_FLOAT_EQ(Item->GetWidth(), 32);
    EXPECT_FLOAT_EQ(Item->GetPositionPoint().Y, 120 - 32);
  }
}

}  // namespace
}  // namespace ko::window_test

// SPDX-License-Identifier: MIT
// The tab control on the default style in a scene in a fake window: the tabs' places and
// numbers, which page shows for each selection, selecting by click, OnChange, and the
// selected tab drawn over the page frame.
#include "vector/controls/layouts/tab_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/objects/class_registry.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko::controls_test {
namespace {

class TabControlTest : public ControlsTest {
 protected:
  // Three tabs 49, 44 and 64 wide, each with its page, in a 200 x 150 control at (10, 10).
  void SetUp() override {
    Tabs = Add<TkoTabControl>(10, 10, 200, 150);
    Tabs->SetOnChange(TkoNotifyEvent([this](TkoPersistent* Sender) {
      ++Changes;
      EXPECT_EQ(Sender, Tabs);
    }));
    for (float Width : {49.f, 44.f, 64.f}) {
      auto* Page = new TkoLayout(nullptr);
      Page->SetParent(Tabs);
      auto* Tab = new TkoTabItem(nullptr);
      Tab->SetParent(Tabs);
      Tab->SetWidth(Width);
      Tab->SetLayout(Page);
      Tab->ApplyResource();
      Items.push_back(Tab);
      Pages.push_back(Page);
    }
    Tabs->Realign();
  }
  std::vector<bool> Shown() const {
    std::vector<bool> Result;
    for (TkoVisualObject* Page : Pages) Result.push_back(Page->GetVisible());
    return Result;
  }
  std::vector<bool> Selected() const {
    std::vector<bool> Result;
    for (TkoTabItem* Tab : Items) Result.push_back(Tab->GetIsSelected());
    return Result;
  }

  TkoTabControl* Tabs = nullptr;
  std::vector<TkoTabItem*> Items;
  std::vector<TkoVisualObject*> Pages;
  int Changes = 0;
};

TEST_F(TabControlTest, EachClassIsRegistered) {
  const std::pair<const char*, const char*> Classes[] = {
      {"TkoTabControl", "Controls"}, {"TkoHudTabControl", "HUD"}, {"TkoTabItem", "Items"}, {"TkoHudTabItem", "Items"}};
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
  EXPECT_EQ(TkoHudTabControl(nullptr).ItemClassName(), "TkoHudTabItem");
}

TEST_F(TabControlTest, TabsLieInARowAndTheirPagesBelowIt) {
  const float Xs[] = {0, 49, 93};
  for (size_t I = 0; I < Items.size(); ++I) {
    EXPECT_FLOAT_EQ(Items[I]->GetPositionPoint().X, Xs[I]);
    EXPECT_FLOAT_EQ(Items[I]->GetPositionPoint().Y, 0);
    EXPECT_EQ(Items[I]->GetIndex(), static_cast<int32_t>(I));
    EXPECT_EQ(Pages[I]->GetPositionPoint(), (TkoPoint{0, 20}));
    EXPECT_FLOAT_EQ(Pages[I]->GetWidth(), 200);
    EXPECT_FLOAT_EQ(Pages[I]->GetHeight(), 130);
  }
  // The page frame (the style) fills the rest below the row.
  TkoVisualObject* Frame = Tabs->AppliedStyle();
  ASSERT_NE(Frame, nullptr);
  EXPECT_FLOAT_EQ(Frame->GetPositionPoint().Y, 20);
  EXPECT_FLOAT_EQ(Frame->GetHeight(), 130);
}

TEST_F(TabControlTest, OnlyTheSelectedTabsPageShows) {
  EXPECT_EQ(Tabs->GetItemIndex(), -1);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false})) << "a new control shows no page";
  struct Case {
    int32_t Index;
    std::vector<bool> Shown;
    int Changes;
  };
  const Case Cases[] = {
      {1, {false, true, false}, 1}, {1, {false, true, false}, 0},  {2, {false, false, true}, 1},
      {0, {true, false, false}, 1}, {5, {false, false, false}, 1}, {-1, {false, false, false}, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Index);
    Changes = 0;
    Tabs->SetItemIndex(C.Index);
    EXPECT_EQ(Shown(), C.Shown);
    EXPECT_EQ(Selected(), C.Shown);
    EXPECT_EQ(Changes, C.Changes);
    for (size_t I = 0; I < Pages.size(); ++I) EXPECT_EQ(Pages[I]->GetDesignHide(), !C.Shown[I]);
  }
}

TEST_F(TabControlTest, HidingATabRenumbersTheOthersAndClicksSelect) {
  Tabs->SetItemIndex(0);
  Items[0]->SetVisible(false);
  Tabs->Realign();
  EXPECT_EQ(Items[1]->GetIndex(), 0);
  EXPECT_EQ(Items[2]->GetIndex(), 1);
  EXPECT_FLOAT_EQ(Items[1]->GetPositionPoint().X, 0);
  EXPECT_TRUE(Pages[0]->GetVisible()) << "a hidden tab's page keeps its last visibility";
  EXPECT_TRUE(Pages[1]->GetVisible()) << "the tab now numbered 0 is the selected one";
  // A click on the third tab (now at 44..108 in the row) selects it.
  ClickAt(10 + 70, 10 + 10);
  EXPECT_EQ(Tabs->GetItemIndex(), 1);
  EXPECT_TRUE(Items[2]->GetIsSelected());
  EXPECT_TRUE(Pages[2]->GetVisible());
  EXPECT_FALSE(Pages[1]->GetVisible());
}

TEST_F(TabControlTest, TheSelectedTabIsDrawnOverThePageFrame) {
  // A tab that reaches down into the frame: where they overlap, the selected tab shows.
  Items[1]->GetPadding()->SetBottom(-10);
  Tabs->SetItemIndex(1);
  Window->Paint();
  TkoBitmap& Picture = Scene->GetBackBuffer();
  const auto Pixel = [&](int X, int Y) { return TkoCanvasCairo::GetBitmapScanline(Picture, Y)[X]; };
  // Inside the selected tab's lower part, below the tab row: the tab's fill, not the frame's.
  const uint32_t Frame = Pixel(10 + 150, 10 + 60);
  const uint32_t Overlap = Pixel(10 + 70, 10 + 25);
  EXPECT_NE(Overlap, Frame);
}

}  // namespace
}  // namespace ko::controls_test

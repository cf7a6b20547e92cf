// SPDX-License-Identifier: MIT
// The progress bar's indicator, the scroll bar's value model with its inner track and
// step buttons, the close button and the size grip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/boxes/close_button.h"
#include "vector/controls/boxes/size_grip.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/controls/tracks/progress_bar.h"
#include "vector/controls/tracks/scroll_bar.h"

namespace ko::controls_test {
namespace {

using BarsTest = ControlsTest;

// Returns null when the control has no applied style yet, when the style holds no resource of that
// name, or when AsVisualObject gives null. Several tests dereference the result without checking,
// so they depend on the default style containing that name.
TkoVisualObject* Part(TkoControl& Control, const char* Name) {
  TkoObject* Found = Control.AppliedStyle() ? Control.AppliedStyle()->FindResource(Name) : nullptr;
  return Found ? Found->AsVisualObject() : nullptr;
}

TEST_F(BarsTest, TheProgressIndicatorSpansTheValuesShareOfItsTrack) {
  struct Case {
    TkoOrientation Orientation;
    float Value, Length;
    bool Visible;
  };
  // The default style's indicators keep 1 unit from the track's edge: 198 of 200 to fill.
  const Case Cases[] = {
      {TkoOrientation::muHorizontal, 25, 49.5f, true}, {TkoOrientation::muHorizontal, 100, 198, true},
      {TkoOrientation::muHorizontal, 1, 1.98f, false},  // too short to show
      {TkoOrientation::muHorizontal, 150, 198, true},   // past Max: full, never past the track
      {TkoOrientation::muVertical, 50, 99, true},       {TkoOrientation::muVertical, -10, 0, false},
  };
  // Each case builds a fresh bar, 200 long along its orientation and 20 across, and frees it at
  // the end, so no value or orientation carries over between cases.
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "value " << C.Value);
    const bool Horizontal = C.Orientation == TkoOrientation::muHorizontal;
    auto* Bar = new TkoProgressBar(nullptr);
    Bar->SetOrientation(C.Orientation);
    Bar->SetBounds(0, 0, Horizontal ? 200 : 20, Horizontal ? 20 : 200);
    Bar->SetParent(Root);
    // Painting first applies the style, so the indicator and track parts exist for Part to find
    // before SetValue runs.
    Window->Paint();
    Bar->SetValue(C.Value);
    TkoVisualObject* Shown = Part(*Bar, Horizontal ? "hindicator" : "vindicator");
    TkoVisualObject* Other = Part(*Bar, Horizontal ? "vtrack" : "htrack");
    ASSERT_TRUE(Shown && Other);
    // Only the length along the orientation is checked. For example, 25 of the default range of
    // 100 is a quarter of the 198 units that can be filled, which is 49.5.
    EXPECT_FLOAT_EQ(Horizontal ? Shown->GetWidth() : Shown->GetHeight(), C.Length);
    EXPECT_EQ(Shown->GetVisible(), C.Visible);
    EXPECT_FALSE(Other->GetVisible());
    TkoPersistent::Free(Bar);
  }
}

// The orientation is switched away and back, with a Realign after each switch. The parts of the
// horizontal orientation must show again, and the vertical track must stay hidden.
TEST_F(BarsTest, TurningAProgressBarBackShowsItsTrackAgain) {
  auto* Bar = Add<TkoProgressBar>(0, 0, 200, 20);
  Bar->SetValue(50);
  Bar->SetOrientation(TkoOrientation::muVertical);
  Bar->Realign();
  EXPECT_FALSE(Part(*Bar, "htrack")->GetVisible());
  Bar->SetOrientation(TkoOrientation::muHorizontal);
  Bar->Realign();
  EXPECT_TRUE(Part(*Bar, "htrack")->GetVisible());
  EXPECT_FALSE(Part(*Bar, "vtrack")->GetVisible());
  EXPECT_TRUE(Part(*Bar, "hindicator")->GetVisible());
}

// The OnChange handler is set before SetViewportSize. The value is still 0 then and nothing is
// recorded. Setting 95 with a page of 20 is clamped to 100 − 20 = 80, and that is the first
// recorded change.
TEST_F(BarsTest, TheScrollBarOwnsTheValueAndItsTrackAndButtonsReportBack) {
  auto* Bar = Add<TkoScrollBar>(0, 0, 200, 18);
  Window->Paint();  // styles the inner track and buttons
  std::vector<float> Changes;
  Bar->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { Changes.push_back(Bar->GetValue()); }));
  Bar->SetViewportSize(20);
  Bar->SetValue(95);
  EXPECT_EQ(Bar->GetValue(), 80);
  // 1. The inner track mirrors the range; only the bar's own orientation shows.
  auto* Track = dynamic_cast<TkoCustomTrack*>(Part(*Bar, "htrack"));
  ASSERT_NE(Track, nullptr);
  EXPECT_EQ(Track->GetValue(), 80);
  EXPECT_EQ(Track->GetViewportSize(), 20);
  EXPECT_FALSE(Part(*Bar, "vtrack")->GetVisible());
  // 2. The step buttons.
  TkoVisualObject* Left = Part(*Bar, "leftbutton");
  ASSERT_NE(Left, nullptr);
  EXPECT_FALSE(Part(*Bar, "topbutton")->GetVisible());
  const TkoPoint OnLeft = Left->LocalToAbsolute({Left->GetWidth() / 2, Left->GetHeight() / 2});
  // A click on the left step button moves the value back by one, from 80 to 79, and the bar's
  // handler records it.
  ClickAt(OnLeft.X, OnLeft.Y);
  EXPECT_EQ(Bar->GetValue(), 79);
  // 3. A page click on the track, before its thumb.
  const TkoPoint TrackStart = Track->LocalToAbsolute({2, Track->GetHeight() / 2});
  // The click lands before the thumb, so the value moves back by a page of 20, from 79 to 59. The
  // inner track follows the bar.
  ClickAt(TrackStart.X, TrackStart.Y);
  EXPECT_EQ(Bar->GetValue(), 59);
  EXPECT_EQ(Track->GetValue(), 59);
  EXPECT_EQ(Changes, (std::vector<float>{80, 79, 59}));
  // 4. Min above Value moves it up at once.
  Bar->SetMin(70);
  EXPECT_EQ(Bar->GetValue(), 70);
  // 5. Vertical: the other track and buttons show.
  Bar->SetOrientation(TkoOrientation::muVertical);
  EXPECT_TRUE(Part(*Bar, "vtrack")->GetVisible());
  EXPECT_FALSE(Part(*Bar, "htrack")->GetVisible());
  EXPECT_TRUE(Part(*Bar, "bottombutton")->GetVisible());
}

TEST_F(BarsTest, TheCloseButtonClosesTheFormAfterAClickInsideIt) {
  struct Case {
    const char* What;
    bool CloseForm, HasForm;
    float ReleaseX;
    int Clicks, Closes;
  };
  // A release at x 60 falls outside the 20 × 20 button, so there is no click and no close. With
  // CloseForm off, or with no form, the click still fires but nothing closes.
  const Case Cases[] = {
      {"release inside", true, true, 10, 1, 1},
      {"release outside", true, true, 60, 0, 0},
      {"CloseForm off", false, true, 10, 1, 0},
      {"no form", true, false, 10, 1, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // FormCloses is reset for every case, because each case adds a new button at the same place
    // and counts only its own closes.
    Window->FormCloses = 0;
    Window->HasForm = C.HasForm;
    auto* Button = Add<TkoCloseButton>(0, 0, 20, 20);
    Button->SetCloseForm(C.CloseForm);
    int Clicks = 0;
    Button->SetOnClick(TkoNotifyEvent([&](TkoPersistent*) {
      ++Clicks;
      // The handler sees no close yet, which shows that the form is closed only after OnClick
      // returns.
      EXPECT_EQ(Window->FormCloses, 0) << "the form closes after the handler";
    }));
    Press(10, 10);
    Drag(C.ReleaseX, 10);
    Release(C.ReleaseX, 10);
    EXPECT_EQ(Clicks, C.Clicks);
    EXPECT_EQ(Window->FormCloses, C.Closes);
    TkoPersistent::Free(Button);
  }
}

TEST_F(BarsTest, AReleaseOverTheCloseButtonAfterAPressElsewhereClosesNothing) {
  auto* Button = Add<TkoCloseButton>(0, 0, 20, 20);
  // This first click shows that this button closes the form when pressed and released on it, so
  // the later unchanged count comes from the press being elsewhere.
  ClickAt(10, 10);
  ASSERT_EQ(Window->FormCloses, 1);
  Press(250, 150);  // an empty spot
  Release(10, 10);
  EXPECT_EQ(Window->FormCloses, 1);
  EXPECT_NE(Button, nullptr);
}

// The grip covers 280..296 × 180..196, and a press at its centre (288, 188) starts one window
// resize. Once the scene is flagged as designing, the same press must not start another.
TEST_F(BarsTest, PressingASizeGripResizesTheWindowAtRunTimeOnly) {
  auto* Grip = Add<TkoSizeGrip>(280, 180, 16, 16);
  Press(288, 188);
  EXPECT_EQ(Window->FormResizes, 1);
  Release(288, 188);
  Scene->SetDesigningFlag(true);
  Press(288, 188);
  EXPECT_EQ(Window->FormResizes, 1);
  EXPECT_NE(Grip, nullptr);
}

}  // namespace
}  // namespace ko::controls_test

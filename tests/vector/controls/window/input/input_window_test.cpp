// SPDX-License-Identifier: MIT
// The styled controls in a real window on the X server under real mouse input from
// xdotool: quick double clicks on buttons and scroll arrows, and the number box's drag
// threshold, which comes from GTK's settings.
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/host/scene/platform_services.h"

namespace ko::window_test {
namespace {

class ControlsInputWindowTest : public WindowFixture {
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
  template <class T>
  T* AddControl(float X, float Y, float Width, float Height) {
    auto* Made = new T(nullptr);
    Made->SetBounds(X, Y, Width, Height);
    Made->SetParent(Root);
    Made->ApplyResource();
    Made->Repaint();
    return Made;
  }
  // Two presses 80 ms apart at a client point: GTK reports a double click.
  bool DoubleClickAt(float X, float Y) {
    return Xdotool({"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(Y)), "sleep", "0.2", "click",
                    "--repeat", "2", "--delay", "80", "1"});
  }
};

TEST_F(ControlsInputWindowTest, EachPressOfAQuickDoubleClickIsAClickWhereNothingTakesDoubleClicks) {
  auto* Plain = AddControl<TkoButton>(20, 20, 100, 28);
  int PlainClicks = 0;
  Plain->SetOnClick(TkoNotifyEvent([&](TkoPersistent*) { ++PlainClicks; }));
  // A button that does take double clicks gets one click and one double click.
  auto* Taking = AddControl<TkoButton>(140, 20, 100, 28);
  int TakingClicks = 0, TakingDoubles = 0;
  Taking->SetOnClick(TkoNotifyEvent([&](TkoPersistent*) { ++TakingClicks; }));
  Taking->SetOnDblClick(TkoNotifyEvent([&](TkoPersistent*) { ++TakingDoubles; }));
  // A button that stays pressed toggles once a press: twice is up again.
  auto* Toggle = AddControl<TkoSpeedButton>(260, 20, 100, 28);
  Toggle->SetStaysPressed(true);
  // The scroll bar's lower arrow steps once a press.
  auto* Bar = AddControl<TkoScrollBar>(20, 80, 16, 150);
  Bar->SetOrientation(TkoOrientation::muVertical);
  Bar->SetMax(100);
  Bar->SetSmallChange(5);
  Bar->ApplyResource();
  ASSERT_TRUE(WaitForFrame(*Control));
  ASSERT_TRUE(DoubleClickAt(70, 34));
  ASSERT_TRUE(PumpUntil([&] { return PlainClicks >= 2; }, 2000)) << PlainClicks;
  ASSERT_TRUE(DoubleClickAt(190, 34));
  ASSERT_TRUE(PumpUntil([&] { return TakingDoubles >= 1; }, 2000));
  ASSERT_TRUE(DoubleClickAt(310, 34));
  ASSERT_TRUE(DoubleClickAt(28, 80 + 150 - 8));
  ASSERT_TRUE(PumpUntil([&] { return Bar->GetValue() >= 10; }, 2000)) << Bar->GetValue();
  // A fixed wait: no further click may come, which no event shows.
  Pump(300);
  EXPECT_EQ(PlainClicks, 2);
  EXPECT_EQ(TakingClicks, 1);
  EXPECT_EQ(TakingDoubles, 1);
  EXPECT_FALSE(Toggle->GetIsPressed());
  EXPECT_EQ(Bar->GetValue(), 10.f);
  TScreenshot Shot("controls_input_double_clicks");
}

TEST_F(ControlsInputWindowTest, TheNumberBoxDragsOnlyPastGtksDragThreshold) {
  g_object_set(gtk_settings_get_default(), "gtk-dnd-drag-threshold", 6, nullptr);
  EXPECT_EQ(DragThreshold(), 6);
  auto* Box = AddControl<TkoNumberBox>(40, 40, 120, 28);
  Box->SetMax(100);
  int Changes = 0;
  Box->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  ASSERT_TRUE(WaitForFrame(*Control));
  const std::string X = std::to_string(ScreenX(100)), Y = std::to_string(ScreenY(54));
  // A click with a twitch of the hand changes nothing.
  ASSERT_TRUE(Xdotool(
      {"mousemove", X,         Y,   "sleep", "0.1", "mousedown",          "1",  "sleep", "0.1", "mousemove_relative",
       "--",        "1",       "0", "sleep", "0.1", "mousemove_relative", "--", "3",     "-2",  "sleep",
       "0.1",       "mouseup", "1"}));
  // A fixed wait: the value must not change, which no event shows.
  Pump(200);
  EXPECT_EQ(Box->GetValue(), 0.f);
  EXPECT_EQ(Changes, 0);
  // A drag to the right past the threshold steps the value once a move after it.
  ASSERT_TRUE(Xdotool({"mousemove", X,
                       Y,           "sleep",
                       "0.1",       "mousedown",
                       "1",         "sleep",
                       "0.1",       "mousemove_relative",
                       "--",        "4",
                       "0",         "sleep",
                       "0.1",       "mousemove_relative",
                       "--",        "4",
                       "0",         "sleep",
                       "0.1",       "mousemove_relative",
                       "--",        "4",
                       "0",         "sleep",
                       "0.1",       "mouseup",
                       "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Changes == 1; }, 2000));
  EXPECT_EQ(Box->GetValue(), 2.f);  // 4 is no drag yet; 8 and 12 are a step each
  EXPECT_FALSE(Box->GetDragging());
}

}  // namespace
}  // namespace ko::window_test

// SPDX-License-Identifier: MIT
// The pointer's state in a real window on the X server: the hover after a drag released
// outside the window, and sideways and touchpad scrolling reaching the scene.
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

#include "tests/platform/window/window_test_support.h"

namespace ko::window_test {
namespace {

std::string Num(int Value) { return std::to_string(Value); }

// Records each wheel turn it handles: the delta, and whether Shift came with it.
class TWheelObject : public scene_test::TLoggingObject {
 public:
  using TLoggingObject::TLoggingObject;
  void MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) override {
    Turns.emplace_back(WheelDelta, Shift.Contains(TkoShift::ssShift));
    Handled = true;
  }
  std::vector<std::pair<int32_t, bool>> Turns;
};

class PointerWindowTest : public WindowFixture {
 protected:
  // A 200 x 200 object at (50, 50) that handles the wheel.
  TWheelObject* AddWheelObject() {
    auto* Wheel = new TWheelObject("w", &Log);
    Wheel->SetSizeNoUpdate(200, 200);
    Wheel->GetPosition()->SetPoint({50, 50});
    Wheel->SetParent(Root);
    return Wheel;
  }
};

TEST_F(PointerWindowTest, TheHoverEndsWhenADragIsReleasedOutsideTheWindow) {
  scene_test::TLoggingObject* A = Add("a", 40, 40, 100, 60, 0xFF4080C0u);
  A->SetAutoCapture(true);
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(50)), Num(ScreenY(50))}));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetHovered() == A; }));
  ASSERT_TRUE(
      Xdotool({"mousedown", "1", "mousemove", Num(ScreenX(600)), Num(ScreenY(400)), "sleep", "0.1", "mouseup", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return Scene->GetHovered() == nullptr; }));
  const std::vector<std::string> Events = TakeLog();
  EXPECT_NE(std::find(Events.begin(), Events.end(), "a.MouseLeave"), Events.end());
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
}

TEST_F(PointerWindowTest, SidewaysWheelTurnsReachTheSceneWithShift) {
  TWheelObject* Wheel = AddWheelObject();
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(100)), Num(ScreenY(100))}));
  // Buttons 4 to 7: up, down, left and right.
  ASSERT_TRUE(Xdotool({"click", "4", "click", "5", "click", "6", "click", "7"}));
  ASSERT_TRUE(PumpUntil([&] { return Wheel->Turns.size() >= 4; }));
  EXPECT_EQ(Wheel->Turns,
            (std::vector<std::pair<int32_t, bool>>{{120, false}, {-120, false}, {120, true}, {-120, true}}));
}

TEST_F(PointerWindowTest, ATouchpadsSmallScrollsAddUpToWheelTurns) {
  TWheelObject* Wheel = AddWheelObject();
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(100)), Num(ScreenY(100))}));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetHovered() == Wheel; }));
  GtkWidget* Widget = Control->GetHandle();
  // A touchpad scrolling slowly down: 192 moves of a 128th of a notch each (less than one
  // unit of the wheel's delta apiece), then the end of the scroll.
  auto Send = [&](double DeltaY, bool Stop) {
    GdkEvent* Event = gdk_event_new(GDK_SCROLL);
    Event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Widget)));
    Event->scroll.direction = GDK_SCROLL_SMOOTH;
    Event->scroll.delta_y = DeltaY;
    Event->scroll.x = 100;
    Event->scroll.y = 100;
    Event->scroll.is_stop = Stop;
    gtk_widget_event(Widget, Event);
    gdk_event_free(Event);
  };
  for (int I = 0; I < 192; ++I) Send(1.0 / 128, false);
  Send(0, true);
  int32_t Sum = 0;
  for (const auto& [Delta, Sideways] : Wheel->Turns) {
    Sum += Delta;
    EXPECT_FALSE(Sideways);
  }
  EXPECT_EQ(Sum, -180);  // one notch and a half down
}

}  // namespace
}  // namespace ko::window_test

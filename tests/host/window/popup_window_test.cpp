// SPDX-License-Identifier: MIT
// A popup in a real window: it opens beside its target on the screen and closes on a
// real click outside it.
#include "platform/popup_window.h"

#include <gtk/gtk.h>

#include "tests/host/window/window_test_support.h"

namespace ko::window_test {
namespace {

using PopupWindowTest = WindowFixture;

TEST_F(PopupWindowTest, OpensBesideItsTargetAndClosesOnAClickOutside) {
  scene_test::TLoggingObject* Target = Add("target", 40, 40, 120, 30, 0xFF4080C0u);
  auto* Popup = new TkoPopup(nullptr);
  Popup->SetSizeNoUpdate(120, 80);
  Popup->SetParent(Root);
  auto* Content = scene_test::MakeObject("content", &Log, 0, 0, 120, 80);
  Content->Color = 0xFFF0A020u;
  Content->SetParent(Popup);
  Popup->SetPlacementTarget(Target);
  Popup->Popup();
  ASSERT_TRUE(Popup->GetIsOpen());
  auto* Window = dynamic_cast<TkoGtkPopupWindow*>(Popup->GetPopupWindow());
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Content->Paints > 0; }));
  Pump(200);
  // Below the target: its left edge, its bottom edge.
  int X = 0, Y = 0;
  gtk_window_get_position(GTK_WINDOW(Window->GetForm().GetHandle()), &X, &Y);
  EXPECT_EQ(X, ScreenX(40));
  EXPECT_EQ(Y, ScreenY(70));
  {
    const TScreenshot Shot("popup_open");
    EXPECT_EQ(Shot.Pixel(ScreenX(100), ScreenY(110)), 0xFFF0A020u) << Shot.Path;
    EXPECT_EQ(Shot.Pixel(ScreenX(100), ScreenY(55)), 0xFF4080C0u) << Shot.Path;
  }
  // A click inside reaches the popup's content and keeps it open.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(100)), std::to_string(ScreenY(110)), "click", "1"}));
  EXPECT_TRUE(Popup->GetIsOpen());
  EXPECT_NE(std::find(Log.begin(), Log.end(), "content.Click"), Log.end());
  // A click outside closes it.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(350)), std::to_string(ScreenY(250)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return !Popup->GetIsOpen(); }));
  EXPECT_EQ(Popup->GetParent(), Root);
  Pump(200);
  const TScreenshot Shot("popup_closed");
  EXPECT_EQ(Shot.Pixel(ScreenX(100), ScreenY(110)), 0xFFFFFFFFu) << Shot.Path;
}

}  // namespace
}  // namespace ko::window_test

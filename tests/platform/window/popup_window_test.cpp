// SPDX-License-Identifier: MIT
// A popup in a real window: it opens beside its target on the screen and closes on a
// real click outside it.
#include "platform/popup_window.h"

#include <gtk/gtk.h>

#include "tests/platform/window/window_test_support.h"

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
  // Below the target: its left edge, its bottom edge.
  int X = 0, Y = 0;
  PumpUntil([&] {
    gtk_window_get_position(GTK_WINDOW(Window->GetForm().GetHandle()), &X, &Y);
    return X == ScreenX(40) && Y == ScreenY(70);
  });
  EXPECT_EQ(X, ScreenX(40));
  EXPECT_EQ(Y, ScreenY(70));
  // The popup and its form are separate windows, painted each in its own time.
  ASSERT_TRUE(WaitForScreen(ScreenX(100), ScreenY(110), 0xFFF0A020u));
  ASSERT_TRUE(WaitForScreen(ScreenX(100), ScreenY(55), 0xFF4080C0u));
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
  WaitForScreen(ScreenX(100), ScreenY(110), 0xFFFFFFFFu);
  const TScreenshot Shot("popup_closed");
  EXPECT_EQ(Shot.Pixel(ScreenX(100), ScreenY(110)), 0xFFFFFFFFu) << Shot.Path;
}

// A popup shown modally in a real window: it paints, takes a real click on its OK part
// and returns that part's modal result, with or without a timer of the library running
// beside it (the message popup follows its form on one; a plain popup has none).
struct TModalCase {
  const char* Name;
  bool MessagePopup;
};

class PopupModalWindowTest : public WindowFixture, public ::testing::WithParamInterface<TModalCase> {};

TEST_P(PopupModalWindowTest, PaintsAndEndsWithTheResultOfAClickOnOk) {
  TkoPopup* Popup = GetParam().MessagePopup ? new TkoMessagePopup(nullptr) : new TkoPopup(nullptr);
  Popup->SetSizeNoUpdate(200, 80);
  Popup->SetParent(Root);
  auto* Panel = scene_test::MakeObject("panel", &Log, 0, 0, 200, 80);
  Panel->Color = 0xFF30A050u;
  Panel->SetHitTest(false);
  Panel->SetParent(Popup);
  auto* Ok = scene_test::MakeObject("ok", &Log, 120, 44, 64, 24);
  Ok->Color = 0xFFF0A020u;
  Ok->SetParent(Popup);
  // What a button with a modal result does.
  Ok->SetOnClick(TkoNotifyEvent([Ok](TkoPersistent*) {
    if (TkoHostWindow* Window = Ok->GetScene() ? FindFormWindow(*Ok->GetScene()) : nullptr) Window->EndModalForm(mrOk);
  }));
  uint32_t PanelPixel = 0;
  bool Clicked = false;
  TkoApplication::Instance()->GetEventLoop().Post([&] {
    auto* Window = dynamic_cast<TkoGtkPopupWindow*>(Popup->GetPopupWindow());
    if (!Window || !PumpUntil([&] { return Ok->Paints > 0; })) return;
    int X = 0, Y = 0;
    gtk_window_get_position(GTK_WINDOW(Window->GetForm().GetHandle()), &X, &Y);
    // The screen shows the popup once the X server has drawn what GTK sent.
    PumpUntil([&] {
      PanelPixel = TScreenshot("popup_modal", MakeIntRect(X, Y, X + 200, Y + 80)).Pixel(X + 20, Y + 20);
      return PanelPixel == Panel->Color;
    });
    Clicked = Xdotool({"mousemove", std::to_string(X + 150), std::to_string(Y + 56), "click", "1"});
  });
  // Whatever happens, the test ends: a loop still running after this long is stuck.
  const guint Guard = g_timeout_add_seconds(
      20,
      +[](gpointer Data) -> gboolean {
        static_cast<TkoPopup*>(Data)->PopupModal();  // a second call ends the running loop
        return G_SOURCE_REMOVE;
      },
      Popup);
  const int Result = Popup->PopupModal();
  if (Result != mrCancel) g_source_remove(Guard);
  EXPECT_EQ(PanelPixel, Panel->Color);
  EXPECT_TRUE(Clicked);
  EXPECT_EQ(Result, mrOk);
  EXPECT_NE(std::find(Log.begin(), Log.end(), "ok.Click"), Log.end());
  EXPECT_EQ(Popup->GetPopupWindow(), nullptr);
  EXPECT_EQ(Popup->GetParent(), Root);
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupModalWindowTest,
                         ::testing::Values(TModalCase{"MessagePopup", true}, TModalCase{"PlainPopup", false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace ko::window_test

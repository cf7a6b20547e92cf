// SPDX-License-Identifier: MIT
// The 2D scene in a real window on the X server, driven by real input from xdotool:
// dirty-rectangle repaint, clicks, capture across the window's edge, focus and Tab
// order, typed characters and the input method, moving the form.
#include <gtk/gtk.h>

#include "tests/platform/window/spare_keys.h"
#include "tests/platform/window/window_test_support.h"

namespace ko::window_test {
namespace {

using SceneWindowTest = WindowFixture;

std::string Num(int Value) { return std::to_string(Value); }

TEST_F(SceneWindowTest, AChangeRepaintsOnlyItsDirtyRectangle) {
  // A scene full of shapes, and one that changes.
  for (int I = 0; I < 12; ++I) Add("shape" + Num(I), 10.f + 30 * I, 200, 25, 25, 0xFF3060A0u);
  scene_test::TLoggingObject* Changing = Add("changing", 50, 50, 40, 30, 0xFF00A000u);
  ASSERT_TRUE(WaitForPaint(Control->GetPaintCount()));
  ASSERT_TRUE(WaitForScreen(ScreenX(70), ScreenY(65), 0xFF00A000u));
  // The rectangles go straight into the window: what is outside them stays on screen.
  EXPECT_TRUE(Control->PaintsDirectly());
  const int64_t Paints = Control->GetPaintCount();
  const int64_t Flushes = Control->GetFlushCount();
  int OtherPaints = 0;
  for (int I = 0; I < Root->GetChildrenCount(); ++I)
    if (auto* O = dynamic_cast<scene_test::TLoggingObject*>(Root->GetChild(I)); O && O != Changing)
      OtherPaints += O->Paints;

  Changing->Color = 0xFFE02020u;
  Changing->Repaint();
  ASSERT_TRUE(WaitForPaint(Paints));
  ASSERT_TRUE(WaitForScreen(ScreenX(70), ScreenY(65), 0xFFE02020u));
  EXPECT_EQ(Control->GetLastRegion(), (std::vector<TkoIntRect>{{50, 50, 91, 81}}));
  EXPECT_EQ(Control->GetFlushCount(), Flushes + 1);
  int OtherPaintsAfter = 0;
  for (int I = 0; I < Root->GetChildrenCount(); ++I)
    if (auto* O = dynamic_cast<scene_test::TLoggingObject*>(Root->GetChild(I)); O && O != Changing)
      OtherPaintsAfter += O->Paints;
  EXPECT_EQ(OtherPaintsAfter, OtherPaints);

  const TScreenshot Shot("dirty_repaint");
  EXPECT_EQ(Shot.Pixel(ScreenX(70), ScreenY(65)), 0xFFE02020u) << Shot.Path;
  EXPECT_EQ(Shot.Pixel(ScreenX(22), ScreenY(212)), 0xFF3060A0u) << Shot.Path;
  EXPECT_EQ(Shot.Pixel(ScreenX(300), ScreenY(100)), 0xFFFFFFFFu) << Shot.Path;
}

TEST_F(SceneWindowTest, ARealClickReachesTheObjectUnderIt) {
  Add("a", 40, 40, 100, 60, 0xFF4080C0u);
  Add("b", 200, 40, 100, 60, 0xFF40C080u);
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(250)), Num(ScreenY(70)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Log.size() >= 3 && Log.back() == "b.Click"; }));
  const std::vector<std::string> Events = TakeLog();
  EXPECT_NE(std::find(Events.begin(), Events.end(), "b.MouseDown(50,30)"), Events.end());
  EXPECT_NE(std::find(Events.begin(), Events.end(), "b.MouseUp(50,30)"), Events.end());
  for (const std::string& E : Events) EXPECT_EQ(E.rfind("a.", 0), std::string::npos) << E;
}

TEST_F(SceneWindowTest, AnExceptionFromAHandlerIsReportedAndTheProgramGoesOn) {
  std::vector<std::string> Reported;
  const TkoUnhandledExceptionHandler Previous =
      SetUnhandledExceptionHandler([&](const std::string& Message) { Reported.push_back(Message); });
  scene_test::TLoggingObject* A = Add("a", 40, 40, 100, 60, 0xFF4080C0u);
  Add("b", 200, 40, 100, 60, 0xFF40C080u);
  A->SetOnClick(TkoNotifyEvent([](TkoPersistent*) { throw EKoError("The picture cannot be read"); }));
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(60)), Num(ScreenY(60)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return !Reported.empty(); }));
  EXPECT_EQ(Reported, std::vector<std::string>{"The picture cannot be read"});
  // The window still takes input.
  TakeLog();
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(250)), Num(ScreenY(70)), "click", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return !Log.empty() && Log.back() == "b.Click"; }));

  // A paint that throws ends as a paint: afterwards nothing is copied into its context.
  A->SetOnPaint(TOnPaintEvent([](TkoPersistent*, TkoCanvas*, const TkoRect&) { throw EKoError("paint failed"); }));
  const int64_t Paints = Control->GetPaintCount();
  A->Repaint();
  ASSERT_TRUE(PumpUntil([&] { return Control->GetPaintCount() > Paints && Reported.size() >= 2; }));
  EXPECT_EQ(Reported.back(), "paint failed");
  A->SetOnPaint(nullptr);
  const int64_t Flushes = Control->GetFlushCount();
  Control->FlushRect(Scene->GetBackBuffer(), MakeIntRect(0, 0, 10, 10));
  EXPECT_EQ(Control->GetFlushCount(), Flushes);
  SetUnhandledExceptionHandler(Previous);
}

TEST_F(SceneWindowTest, TheCapturedObjectFollowsTheMouseAcrossTheWindowsEdge) {
  scene_test::TLoggingObject* A = Add("a", 40, 40, 100, 60, 0xFF4080C0u);
  A->SetAutoCapture(true);
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(50)), Num(ScreenY(50)), "mousedown", "1"}));
  EXPECT_EQ(Scene->GetCaptured(), A);
  TakeLog();
  // Far outside the form, then released there.
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(600)), Num(ScreenY(400)), "sleep", "0.1", "mouseup", "1"}));
  // The release, then the hover's end outside the window.
  ASSERT_TRUE(PumpUntil([&] { return !Log.empty() && Log.back() == "a.MouseLeave"; }));
  const std::vector<std::string> Events = TakeLog();
  EXPECT_NE(std::find(Events.begin(), Events.end(), "a.MouseMove(560,360)"), Events.end());
  EXPECT_EQ(Events.end()[-2], "a.MouseUp(560,360)");
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
}

TEST_F(SceneWindowTest, TabAndShiftTabMoveTheFocusAndCharactersArriveWhole) {
  scene_test::TLoggingObject* A = Add("a", 40, 40, 60, 40, 0xFF4080C0u);
  scene_test::TLoggingObject* B = Add("b", 140, 40, 60, 40, 0xFF40C080u);
  A->SetCanFocused(true);
  B->SetCanFocused(true);
  // A click on an empty spot gives the window the keyboard focus.
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(300)), Num(ScreenY(250)), "click", "1"}));
  ASSERT_TRUE(Control->GetFocused());
  ASSERT_TRUE(Xdotool({"key", "Tab"}));
  EXPECT_EQ(Scene->GetFocused(), A);
  ASSERT_TRUE(Xdotool({"key", "Tab"}));
  EXPECT_EQ(Scene->GetFocused(), B);
  ASSERT_TRUE(Xdotool({"key", "Tab"}));
  EXPECT_EQ(Scene->GetFocused(), A);
  ASSERT_TRUE(Xdotool({"key", "shift+Tab"}));
  EXPECT_EQ(Scene->GetFocused(), B);
  // é and U+1F600, which the keyboard has no keys for.
  const TSpareKeys Spare({"eacute", "U1F600"});
  ASSERT_TRUE(Spare.Ready());
  ASSERT_TRUE(Xdotool({"key", "--delay", "150", "eacute", "U1F600"}));
  ASSERT_TRUE(PumpUntil([&] { return B->Characters.size() >= 3; }));
  EXPECT_EQ(B->Characters, (std::vector<char16_t>{0x00E9, 0xD83D, 0xDE00}));
}

// GTK's own input method, whatever the desktop runs, so the composition is known.
class InputMethodWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
    WindowFixture::SetUp();
  }
};

TEST_F(InputMethodWindowTest, DeadKeysComposeAndOtherScriptsArriveWhileEditingKeysStayKeys) {
  scene_test::TLoggingObject* A = Add("a", 40, 40, 60, 40, 0xFF4080C0u);
  A->SetCanFocused(true);
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(300)), Num(ScreenY(250)), "click", "1"}));
  ASSERT_TRUE(Xdotool({"key", "Tab"}));
  ASSERT_EQ(Scene->GetFocused(), A);
  TakeLog();
  // A dead acute and "e" compose one "é"; "日" comes through a spare key code.
  const TSpareKeys Spare({"dead_acute", "U65E5"});
  ASSERT_TRUE(Spare.Ready());
  ASSERT_TRUE(Xdotool({"key", "--delay", "150", "dead_acute", "e"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "150", "\xE6\x97\xA5"}));
  ASSERT_TRUE(Xdotool({"key", "BackSpace"}));
  ASSERT_TRUE(PumpUntil([&] { return A->Characters.size() >= 3; }));
  EXPECT_EQ(A->Characters, (std::vector<char16_t>{0x00E9, 0x65E5, 8}));
  // Backspace still came as its key code first.
  const std::vector<std::string> Events = TakeLog();
  EXPECT_NE(std::find(Events.begin(), Events.end(), "a.KeyDown(8,0)"), Events.end());
}

TEST_F(SceneWindowTest, APressOnAnEmptySpotDragsTheForm) {
  Add("a", 40, 40, 60, 40, 0xFF4080C0u);
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(300)), Num(ScreenY(200)), "mousedown", "1", "sleep", "0.1", "mousemove",
                       Num(ScreenX(310)), Num(ScreenY(200)), "sleep", "0.1", "mousemove", Num(ScreenX(330)),
                       Num(ScreenY(200)), "sleep", "0.1", "mouseup", "1"}));
  PumpUntil([&] { return Control->ClientToScreen({0, 0}).X == FormLeft + 30; });
  const TkoPoint Origin = Control->ClientToScreen({0, 0});
  EXPECT_EQ(Origin.X, FormLeft + 30);
  EXPECT_EQ(Origin.Y, FormTop);
  const TScreenshot Shot("form_moved");
  EXPECT_EQ(Shot.Pixel(FormLeft + 30 + 70, FormTop + 60), 0xFF4080C0u) << Shot.Path;
}

TEST_F(SceneWindowTest, TheWindowRunsTheCloseStepOfItsForm) {
  int Closes = 0;
  Form->OnClose = [&] { ++Closes; };
  ASSERT_TRUE(Form->GetVisible());
  EXPECT_TRUE(Control->CloseForm());
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Form->GetVisible());
}

}  // namespace
}  // namespace ko::window_test

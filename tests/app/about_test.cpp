// SPDX-License-Identifier: MIT
// The about panel: it flies in to its pose over the window, flies out on "Close" before
// the click returns, survives being shown again or its window being freed while it flies
// out, and its two link lines glow under the mouse and open our web pages.
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/text/text_control.h"
#include "vector/host/effects/effects.h"

namespace ko::app_test {
namespace {

using window_test::PumpUntil;
using window_test::TScreenshot;

class AboutTest : public MainWindowTest {
 protected:
  TqeCustomObjectLayer* Layer() { return Part<TqeCustomObjectLayer>("DialogLayer"); }
  float ToolBarHeight() { return Part<TqeCustomObjectLayer>("ToolLayer")->GetHeight(); }
  bool AnyAnimation() {
    for (int I = 0; I < Layer()->GetChildrenCount(); ++I)
      if (auto* A = dynamic_cast<ImuAnimation3D*>(Layer()->GetChild(I)); A && A->GetRunning()) return true;
    return false;
  }
  // Clicks the window point (X, Y) with the real mouse.
  void ClickAt(float X, float Y) {
    ASSERT_TRUE(
        window_test::Xdotool({"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(Y)), "click", "1"}));
  }
  void ClickAbout() {
    const TkoRect R = Part<TkoVisualObject>("btnAbout")->GetAbsoluteRect();
    ClickAt((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  // The window point of a point of the shown panel (its layer flat at the front).
  float PanelX(float X) { return Layer()->GetPosition()->GetX() - Layer()->GetWidth() / 2 + X; }
  float PanelY(float Y) { return Layer()->GetPosition()->GetY() - Layer()->GetHeight() / 2 + Y; }
  void ExpectShownPose() {
    ASSERT_TRUE(PumpUntil([&] { return !AnyAnimation(); }));
    TqeCustomObjectLayer* L = Layer();
    EXPECT_TRUE(L->GetVisible());
    EXPECT_FLOAT_EQ(L->GetPosition()->GetX(), Main->GetScene().GetWidth() / 2.0f);
    EXPECT_FLOAT_EQ(L->GetPosition()->GetY(), std::trunc(206 / 2.0f) + ToolBarHeight());
    EXPECT_FLOAT_EQ(L->GetPosition()->GetZ(), 0);
    EXPECT_FLOAT_EQ(L->GetRotateAngle()->GetX(), 0);
    EXPECT_FLOAT_EQ(L->GetOpacity(), 0.95f);
    EXPECT_TRUE(Part<TkoVisualObject>("About")->GetVisible());
  }
  // Gives the window a client area of Width x Height (the least it takes when smaller) and
  // waits until its scene has that size.
  void Resize(int Width, int Height) {
    Main->GetForm().SetBounds(60, 40, Width, Height);
    const int W = std::max(Width, Main->MinClientWidth()), H = std::max(Height, Main->MinClientHeight());
    ASSERT_TRUE(PumpUntil([&] { return Main->GetScene().GetWidth() == W && Main->GetScene().GetHeight() == H; }));
    ASSERT_TRUE(WaitForFrame());
  }
  // Runs Action once, about Ms milliseconds from now, from the event loop.
  static void After(int Ms, std::function<void()>* Action) {
    g_timeout_add(
        Ms,
        [](gpointer Data) -> gboolean {
          (*static_cast<std::function<void()>*>(Data))();
          return G_SOURCE_REMOVE;
        },
        Action);
  }
};

TEST_F(AboutTest, FliesInToItsPoseAndCloseReturnsOnceItHasFlownOut) {
  EXPECT_EQ(Part<TkoTextControl>("labelVersion")->GetText(), u"Version 1.00");
  EXPECT_FALSE(Layer()->GetVisible());
  ClickAbout();
  EXPECT_TRUE(Layer()->GetVisible());
  ExpectShownPose();
  ASSERT_TRUE(WaitForFrame());
  TScreenshot("app/about", Main->GetForm().GetBounds());

  Main->aboutBtnOkClick(nullptr);
  EXPECT_FALSE(Layer()->GetVisible());
  EXPECT_FLOAT_EQ(Layer()->GetPosition()->GetY(), ToolBarHeight() - 103);
  EXPECT_FLOAT_EQ(Layer()->GetPosition()->GetZ(), 500);
  EXPECT_FLOAT_EQ(Layer()->GetOpacity(), 0);

  // The real "Close" button too.
  ClickAbout();
  ExpectShownPose();
  ClickAt(PanelX(295 + 40), PanelY(164 + 14));
  EXPECT_TRUE(PumpUntil([&] { return !Layer()->GetVisible(); }));
}

TEST_F(AboutTest, ShownTwiceQuicklyEndsInTheSamePose) {
  ClickAbout();
  // The second press comes once the first has started the flight.
  ASSERT_TRUE(PumpUntil([&] { return Layer()->GetVisible(); }));
  ClickAbout();
  ExpectShownPose();
}

TEST_F(AboutTest, ShownWhileFlyingOutFliesInAgainFromTheStartAndStays) {
  ClickAbout();
  ExpectShownPose();
  bool ShownAgain = false;
  std::function<void()> Show = [&] {
    Main->btnAboutClick(nullptr);
    ShownAgain = true;
    // The fly-in starts over from far behind, tipped back.
    EXPECT_FLOAT_EQ(Layer()->GetPosition()->GetZ(), 500);
    EXPECT_FLOAT_EQ(Layer()->GetRotateAngle()->GetX(), -90);
    EXPECT_FLOAT_EQ(Layer()->GetPosition()->GetY(), -100);
    EXPECT_FLOAT_EQ(Layer()->GetOpacity(), 0);
  };
  After(150, &Show);
  Main->aboutBtnOkClick(nullptr);
  ASSERT_TRUE(ShownAgain);
  EXPECT_TRUE(Layer()->GetVisible());
  ExpectShownPose();
}

TEST_F(AboutTest, TheWindowFreedWhileThePanelFliesOutIsLeftAlone) {
  ClickAbout();
  ExpectShownPose();
  std::function<void()> Free = [&] {
    Main->GetForm().Close();
    Main.reset();
  };
  After(150, &Free);
  app::TfrmMain* Window = Main.get();
  Window->aboutBtnOkClick(nullptr);  // returns once the window is gone
  EXPECT_EQ(Main.get(), nullptr);
}

// Closed, not freed, while the panel flies out: the flight still ends, "Close" returns and
// the window is left whole, the panel hidden.
TEST_F(AboutTest, TheWindowClosedWhileThePanelFliesOutIsLeftWholeWithThePanelHidden) {
  ClickAbout();
  ExpectShownPose();
  bool Closed = false;
  Main->OnClosed = [&] { Closed = true; };
  std::function<void()> Close = [&] { Main->GetForm().Close(); };
  After(150, &Close);
  Main->aboutBtnOkClick(nullptr);
  EXPECT_TRUE(Closed);
  EXPECT_FALSE(Main->GetForm().GetVisible());
  EXPECT_FALSE(Layer()->GetVisible());
  EXPECT_FALSE(AnyAnimation());
  EXPECT_FLOAT_EQ(Layer()->GetPosition()->GetZ(), 500);
  EXPECT_FLOAT_EQ(Layer()->GetOpacity(), 0);
}

// A real press on "About" while the panel flies out brings it back to stay.
TEST_F(AboutTest, ARealPressOnAboutWhileThePanelFliesOutBringsItBack) {
  ClickAbout();
  ExpectShownPose();
  std::function<void()> Press = [&] { ClickAbout(); };
  After(150, &Press);
  Main->aboutBtnOkClick(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Layer()->GetVisible(); }));
  ExpectShownPose();
  // A fixed wait: the panel must stay, which no event shows.
  window_test::Pump(600);
  EXPECT_TRUE(Layer()->GetVisible());
}

TEST_F(AboutTest, LinkLinesGlowUnderTheMouseAndOpenOurPages) {
  ClickAbout();
  ExpectShownPose();
  struct TCase {
    const char* Line;
    const char* Page;
  };
  for (const TCase& Case :
       {TCase{"Label13", app::TfrmMain::ProjectPage}, {"Label14", app::TfrmMain::DocumentationPage}}) {
    SCOPED_TRACE(Case.Line);
    auto* Line = Part<TkoVisualObject>(Case.Line);
    TkoEffect* Glow = nullptr;
    for (int I = 0; I < Line->GetChildrenCount(); ++I)
      if (auto* E = dynamic_cast<TkoGlowEffect*>(Line->GetChild(I))) Glow = E;
    ASSERT_NE(Glow, nullptr);
    EXPECT_FALSE(Glow->GetEnabled());
    const float X = PanelX(Line->GetPosition()->GetX() + Line->GetWidth() - 20);
    const float Y = PanelY(Line->GetPosition()->GetY() + Line->GetHeight() / 2);
    ASSERT_TRUE(window_test::Xdotool({"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(Y))}));
    EXPECT_TRUE(PumpUntil([&] { return Glow->GetEnabled(); }));
    Services.OpenedUris.clear();
    ASSERT_TRUE(window_test::Xdotool({"click", "1"}));
    EXPECT_TRUE(PumpUntil([&] { return Services.OpenedUris.size() == 1; }));
    EXPECT_EQ(Services.OpenedUris, std::vector<std::string>{Case.Page});
    ASSERT_TRUE(window_test::Xdotool({"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(PanelY(-30)))}));
    EXPECT_TRUE(PumpUntil([&] { return !Glow->GetEnabled(); }));
  }
}

// Shown in a wide window that is then narrowed to the least it takes: the panel stays in
// the middle, inside the window between the bars, and "Close" closes it.
TEST_F(AboutTest, ANarrowedWindowKeepsThePanelInsideInTheMiddleAndItsCloseWorks) {
  Resize(1240, 700);
  ClickAbout();
  ExpectShownPose();
  Resize(300, 200);
  const TkoIntRect Bounds = Main->GetForm().GetBounds();
  EXPECT_EQ(Bounds.Right - Bounds.Left, Main->MinClientWidth());
  EXPECT_EQ(Bounds.Bottom - Bounds.Top, Main->MinClientHeight());
  const float Width = Main->GetScene().GetWidth(), Height = Main->GetScene().GetHeight();
  EXPECT_FLOAT_EQ(Layer()->GetPosition()->GetX(), Width / 2);
  EXPECT_GE(PanelX(0), 0);
  EXPECT_LE(PanelX(Layer()->GetWidth()), Width);
  EXPECT_GE(PanelY(0), ToolBarHeight());
  EXPECT_LE(PanelY(Layer()->GetHeight()), Height - Part<TqeCustomObjectLayer>("StatusLayer")->GetHeight());
  ASSERT_TRUE(WaitForFrame());
  TScreenshot("app/minimum_size_about", Main->GetForm().GetBounds());
  const float Curving = Part<TkoCompoundTrackBar>("trackCurving")->GetValue();
  ClickAt(PanelX(295 + 40), PanelY(164 + 14));
  EXPECT_TRUE(PumpUntil([&] { return !Layer()->GetVisible(); }));
  EXPECT_EQ(Part<TkoCompoundTrackBar>("trackCurving")->GetValue(), Curving);
}

// Over the styling panel, the shown panel is drawn above it and takes every click on it:
// none reaches a control under it.
TEST_F(AboutTest, NoClickOnTheShownPanelReachesAControlUnderIt) {
  ClickAbout();
  ExpectShownPose();
  auto* Setup = Part<TqeCustomObjectLayer>("SetupLayer");
  // The panel moved over the styling panel, its right edge at the window's.
  Layer()->GetPosition()->SetX(Main->GetScene().GetWidth() - Layer()->GetWidth() / 2);
  ASSERT_TRUE(WaitForFrame());
  const float SetupLeft = Setup->GetPosition()->GetX() - Setup->GetWidth() / 2;
  const float SetupTop = Setup->GetPosition()->GetY() - Setup->GetHeight() / 2;
  // Every track of the styling panel whose middle lies on the panel, away from "Close".
  int Tried = 0;
  for (const char* Name : {"trackRotate", "trackCurving", "trackScaleX", "StrokeWidthTrack", "trackRadius"}) {
    auto* Track = Part<TkoCompoundTrackBar>(Name);
    const TkoRect R = Track->GetAbsoluteRect();
    const float X = SetupLeft + (R.Left + R.Right) / 2 + 20, Y = SetupTop + (R.Top + R.Bottom) / 2;
    const float PX = X - PanelX(0), PY = Y - PanelY(0);
    if (PX < 0 || PY < 0 || PX > Layer()->GetWidth() || PY > 150) continue;
    SCOPED_TRACE(Name);
    ++Tried;
    const float Before = Track->GetValue();
    ClickAt(X, Y);
    // A fixed wait: the value must not change, which no event shows.
    window_test::Pump(100);
    EXPECT_EQ(Track->GetValue(), Before);
    EXPECT_TRUE(Layer()->GetVisible());
  }
  EXPECT_GT(Tried, 0);
}

TEST_F(AboutTest, EscapeClosesThePanel) {
  ClickAbout();
  ExpectShownPose();
  ASSERT_TRUE(window_test::Xdotool({"key", "Escape"}));
  EXPECT_TRUE(PumpUntil([&] { return !Layer()->GetVisible(); }));
  EXPECT_FLOAT_EQ(Layer()->GetOpacity(), 0);
}

}  // namespace
}  // namespace ko::app_test

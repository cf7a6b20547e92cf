// SPDX-License-Identifier: MIT
// A transparent scene on a borderless form: without a compositing manager (Xvfb has
// none) the form stays opaque and shows the whole buffer over black; its repaints go
// through one coalesced redraw. With one, the scene makes its form layered itself, and
// clicks where it shows nothing reach the window beneath.
#include <gtk/gtk.h>

#include <algorithm>

#include "tests/platform/window/compositing_manager.h"
#include "tests/platform/window/window_test_support.h"

namespace ko::window_test {
namespace {

using LayeredWindowTest = WindowFixture;

TEST_F(LayeredWindowTest, ATransparentSceneOnAFormWithoutCompositingIsOpaque) {
  // The fixture's scene becomes transparent; the window is made again, as the host's
  // layered form is set up when its window is created.
  Control.reset();
  Form = std::make_unique<TkoForm>();
  Form->SetBorderStyle(TkoBorderStyle::bsNone);
  Form->SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
  EXPECT_FALSE(Form->SetTransparent(true));
  TkoBrush None(TkoBrushStyle::muBrushNone, 0);
  Scene->SetFill(&None);
  Scene->SetTransparency(true);
  Control = std::make_unique<TkoSceneControl>(Scene.get());
  Form->SetControl(Control.get());
  scene_test::TLoggingObject* Half = Add("half", 40, 40, 100, 60, 0x80FF0000u);  // half-transparent red
  Add("solid", 200, 40, 100, 60, 0xFF2040C0u);
  Form->Show();
  ASSERT_TRUE(Scene->IsLayered());
  ASSERT_TRUE(PumpUntil([&] { return Control->GetPaintCount() > 0 && Half->Paints > 0; }));
  EXPECT_FALSE(Control->PaintsDirectly()) << "a layered scene is painted with its alpha";
  ASSERT_TRUE(WaitForScreen(ScreenX(250), ScreenY(70), 0xFF2040C0u));
  const int64_t Draws = Scene->GetDrawCount();
  for (int I = 0; I < 10; ++I) Scene->AddUpdateRect(MakeRect(200.f + I, 40, 210.f + I, 50));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetDrawCount() > Draws; }));
  // Every request was made before the loop ran: one redraw answers them all.
  Application()->ProcessMessages();
  EXPECT_EQ(Scene->GetDrawCount(), Draws + 1);
  const TScreenshot Shot("layered_opaque");
  EXPECT_EQ(Shot.Pixel(ScreenX(250), ScreenY(70)), 0xFF2040C0u) << Shot.Path;
  EXPECT_EQ(Shot.Pixel(ScreenX(350), ScreenY(200)), 0xFF000000u) << Shot.Path;
  // Half-transparent red over black.
  const uint32_t Red = (Shot.Pixel(ScreenX(90), ScreenY(70)) >> 16) & 0xFF;
  EXPECT_NEAR(Red, 0x80, 2) << Shot.Path;
}

TEST_F(LayeredWindowTest, ATransparentSceneMakesItsFormLayeredAndLetsClicksThroughWhereItShowsNothing) {
  const TCompositingManager Manager;
  ASSERT_TRUE(Manager.Running());
  // Beneath: the fixture's form, covered by an object that takes clicks.
  Add("below", 0, 0, FormWidth, FormHeight, 0xFF2040C0u);
  // Above, at the same place: a plain form showing a transparent scene with one object.
  TkoForm Top;
  Top.SetBorderStyle(TkoBorderStyle::bsNone);
  Top.SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
  const TkoOwned<TkoScene> Glass(new TkoScene(nullptr));
  TkoBrush None(TkoBrushStyle::muBrushNone, 0);
  Glass->SetFill(&None);
  Glass->SetTransparency(true);
  auto* GlassRoot = new TkoVisualObject(nullptr);
  GlassRoot->SetHitTest(false);
  Glass->AddObject(GlassRoot);
  scene_test::TLoggingObject* Shown = scene_test::MakeObject("shown", &Log, 40, 40, 100, 60);
  Shown->Color = 0xFFF0A020u;
  Shown->SetParent(GlassRoot);
  TkoSceneControl GlassControl(Glass.get());
  Top.SetControl(&GlassControl);
  Top.Show();
  EXPECT_TRUE(Top.GetTransparent()) << "the scene makes its form layered";
  ASSERT_TRUE(PumpUntil([&] { return Glass->IsLayered() && Shown->Paints > 0 && GlassControl.GetPaintCount() > 0; }));
  ASSERT_TRUE(PumpUntil([&] {
    return TScreenshot("layered_composited").Pixel(ScreenX(90), ScreenY(70)) == Shown->Color;
  })) << "the drawn object shows";
  TakeLog();
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(90)), std::to_string(ScreenY(70)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return std::find(Log.begin(), Log.end(), "shown.Click") != Log.end(); }));
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "below.Click"), Log.end());
  TakeLog();
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(300)), std::to_string(ScreenY(200)), "click", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return std::find(Log.begin(), Log.end(), "below.Click") != Log.end(); }))
      << "a click where the scene shows nothing reaches the window beneath";
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "shown.Click"), Log.end());
  // Where an object goes, clicks pass through from its repaint on.
  const int64_t Draws = Glass->GetDrawCount();
  Shown->SetVisible(false);
  ASSERT_TRUE(PumpUntil([&] { return Glass->GetDrawCount() > Draws; }));
  TakeLog();
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(90)), std::to_string(ScreenY(70)), "click", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return std::find(Log.begin(), Log.end(), "below.Click") != Log.end(); }));
}

}  // namespace
}  // namespace ko::window_test

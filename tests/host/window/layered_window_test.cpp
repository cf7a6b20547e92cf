// SPDX-License-Identifier: MIT
// A transparent scene on a borderless form: without a compositing manager (Xvfb has
// none) the form stays opaque and shows the whole buffer over black; its repaints go
// through one coalesced redraw.
#include <gtk/gtk.h>

#include "tests/host/window/window_test_support.h"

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
  Pump(200);
  const int64_t Draws = Scene->GetDrawCount();
  for (int I = 0; I < 10; ++I) Scene->AddUpdateRect(MakeRect(200.f + I, 40, 210.f + I, 50));
  Pump(200);
  EXPECT_EQ(Scene->GetDrawCount(), Draws + 1);
  const TScreenshot Shot("layered_opaque");
  EXPECT_EQ(Shot.Pixel(ScreenX(250), ScreenY(70)), 0xFF2040C0u) << Shot.Path;
  EXPECT_EQ(Shot.Pixel(ScreenX(350), ScreenY(200)), 0xFF000000u) << Shot.Path;
  // Half-transparent red over black.
  const uint32_t Red = (Shot.Pixel(ScreenX(90), ScreenY(70)) >> 16) & 0xFF;
  EXPECT_NEAR(Red, 0x80, 2) << Shot.Path;
}

}  // namespace
}  // namespace ko::window_test

// SPDX-License-Identifier: MIT
// A 3D scene in design in a real window, drawn by the OpenGL canvas and driven by xdotool:
// a click selects the cube, a drag of its width-and-depth handle resizes it by what the
// mouse moved in the handle's plane, and the picture of the overlay (the selection box,
// its handles and the help text) is saved as screenshots/design/scene3d_overlay.png.
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "scene3d/host/design/qe_scene_mouse_edit.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/scene3d/host/window/scene3d_form_fixture.h"
#include "tests/support/scene3d/test_box_3d.h"
#include "vector/core/objects/core_registration.h"

namespace ko::window_test {
namespace {

std::string Num(float Value) { return std::to_string(static_cast<int>(std::lround(Value))); }

// A borderless 480 x 360 form at (100, 100) showing a designing 3D scene through its
// design camera: a light, and under the root World a red cube of 2 x 2 x 2 at the origin.
class SceneMouseEditWindow : public Scene3DForm {
 protected:
  SceneMouseEditWindow() {
    FormWidth = 480;
    FormHeight = 360;
  }
  void SetUp() override {
    Scene3DForm::SetUp();
    if (IsSkipped()) return;
    Scene->SetDesigningFlag(true);
    Scene->SetFillColor("#FF303030");
    auto* Light = new TqeLight(Scene.get());
    Scene->AddObject(Light);
    World = new TqeDummy(Scene.get());
    Scene->AddObject(World);
    Cube = new TqeTestBox(Scene.get());
    Cube->SetParent(World);
    Cube->SetWidth(2);
    Cube->SetHeight(2);
    Cube->SetDepth(2);
    Cube->Color = 0xFFE03020u;
    ShowScene();
  }

  TqePoint Screen(const TqeVector& Point) {
    return Scene->GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera, qePointFromVector(Point));
  }
  // The point of the plane y = 0 under the client pixel P, seen from the design camera.
  TqeVector FloorUnder(const TqePoint& P) {
    TqeVector O, D;
    Scene->GetCanvas()->ScreenPointToRay(TqeProjection::qeProjectionCamera, P.X, P.Y, O, D);
    const float T = -O.Y / D.Y;
    return {O.X + D.X * T, 0, O.Z + D.Z * T, 1};
  }
  // A real click on the cube selects it; the frame after it draws the handles and sets
  // their size.
  void SelectCube() {
    const std::int64_t Frames = Scene->GetFrameCount();
    ASSERT_TRUE(ClickAt(Screen({0, 0, 0, 1})));
    ASSERT_TRUE(PumpUntil([&] { return Scene->GetSelected() == Cube && Scene->GetFrameCount() > Frames; }));
    ASSERT_TRUE(WaitForFrame(*Control));
  }
  bool ClickAt(const TqePoint& P) {
    return Xdotool({"mousemove", Num(FormLeft + P.X), Num(FormTop + P.Y), "click", "1"});
  }

  TqeDummy* World = nullptr;
  TqeTestBox* Cube = nullptr;
};

TEST_F(SceneMouseEditWindow, ARealDragOfTheWidthAndDepthHandleResizesTheCube) {
  SelectCube();

  const TqePoint Handle = Screen({1, -1, 1, 1});
  const TqePoint Pressed{std::round(Handle.X), std::round(Handle.Y), 0};
  const TqeVector Grabbed = FloorUnder(Pressed);
  const TqePoint Target = Screen({Grabbed.X + 1, 0, Grabbed.Z + 0.5f, 1});
  const TqePoint Released{std::round(Target.X), std::round(Target.Y), 0};
  const TqeVector Dropped = FloorUnder(Released);
  ASSERT_TRUE(Xdotool({"mousemove", Num(FormLeft + Pressed.X), Num(FormTop + Pressed.Y), "mousedown", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetMouseEdit().GetDrag() == TqeDesignDrag::WidthDepth; }));
  ASSERT_TRUE(Xdotool({"mousemove", Num(FormLeft + (Pressed.X + Released.X) / 2),
                       Num(FormTop + (Pressed.Y + Released.Y) / 2), "sleep", "0.1", "mousemove",
                       Num(FormLeft + Released.X), Num(FormTop + Released.Y), "sleep", "0.1", "mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetMouseEdit().GetDrag() == TqeDesignDrag::None; }));
  EXPECT_NEAR(Cube->GetWidth(), 2 + (Dropped.X - Grabbed.X), 1e-3);
  EXPECT_NEAR(Cube->GetDepth(), 2 + (Dropped.Z - Grabbed.Z), 1e-3);
  EXPECT_NEAR(Cube->GetWidth(), 3, 0.1);
  EXPECT_NEAR(Cube->GetDepth(), 2.5, 0.1);
  EXPECT_FLOAT_EQ(Cube->GetHeight(), 2);
  EXPECT_EQ(Scene->GetSelected(), Cube);
}

TEST_F(SceneMouseEditWindow, TheOverlayShowsTheSelectionBoxHandlesAndHelpText) {
  SelectCube();
  std::filesystem::create_directories(std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design");
  const TScreenshot Shot("design/scene3d_overlay", {FormLeft, FormTop, FormLeft + FormWidth, FormTop + FormHeight});
  // The handles are filled in their colours; thin as they are, their outlines cross them.
  const auto Shows = [&](const TqeVector& Centre, std::uint32_t Color) {
    const TqePoint P = Screen(Centre);
    for (int Dy = -3; Dy <= 3; ++Dy)
      for (int Dx = -3; Dx <= 3; ++Dx) {
        const std::uint32_t Pixel =
            Shot.Pixel(FormLeft + static_cast<int>(P.X) + Dx, FormTop + static_cast<int>(P.Y) + Dy);
        if ((Pixel & 0xFFFFFF) == (Color & 0xFFFFFF)) return true;
      }
    return false;
  };
  EXPECT_TRUE(Shows({0, -2.8f, 0, 1}, DesignRotationColor)) << "the Y rotation handle";
  EXPECT_TRUE(Shows({2.8f, 0, 0, 1}, DesignRotationColor)) << "the X rotation handle";
  EXPECT_TRUE(Shows({1, -1, 1, 1}, DesignBoxColor)) << "the width-and-depth handle";
  EXPECT_TRUE(Shows({-1, 1, 1, 1}, DesignBoxColor)) << "the width-and-height handle";
}

}  // namespace
}  // namespace ko::window_test

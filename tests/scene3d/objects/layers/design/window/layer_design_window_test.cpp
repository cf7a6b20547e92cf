// SPDX-License-Identifier: MIT
// Design-time editing of an object layer in a real window with real input (xdotool): the
// 3D scene, drawn by OpenGL, hands the mouse to a designing screen panel, which maps it
// onto its 2D plane; a click selects a box and a drag of its bottom-right grip resizes it.
#include <gtk/gtk.h>

#include <string>

#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/scene3d/host/window/scene3d_form_fixture.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/core_registration.h"
#include "vector/host/scene/design/scene_design.h"

namespace ko::window_test {
namespace {

std::string Num(float Value) { return std::to_string(static_cast<int>(Value)); }

// A borderless 400 x 300 form at (100, 100) showing a 3D scene with a 200 x 100 screen
// panel at (50, 50), owned by a form in design state; its root holds a box at (40, 20)
// of 60 x 40.
class LayerDesignWindow : public Scene3DForm {
 protected:
  static constexpr float PanelLeft = 50, PanelTop = 50;

  void SetUp() override {
    Scene3DForm::SetUp();
    if (IsSkipped()) return;
    RegisterVectorControlClasses();
    Scene->SetUsingDesignCamera(false);
    World = new TqeDummy(Scene.get());
    World->SetHitTest(false);
    Scene->AddObject(World);
    Designed->SetDesigning(true);
    Layer = new TqeGUIObjectLayer(Designed.get());
    Layer->SetParent(World);
    Layer->SetWidth(200);
    Layer->SetHeight(100);
    Layer->GetPosition()->SetPoint({PanelLeft + 100, PanelTop + 50, 0});
    auto* Root = new TkoLayout(Designed.get());
    Layer->AddObject(static_cast<TkoObject*>(Root));
    Box = new TkoLayout(Designed.get());
    Box->SetParent(Root);
    Box->SetBounds(40, 20, 60, 40);
    ShowScene();
  }
  void TearDown() override {
    Control.reset();
    Scene.reset();
    Designed.reset();
    Scene3DForm::TearDown();
  }
  // Moves the pointer over a layer pixel.
  bool MoveTo(float X, float Y) {
    return Xdotool({"mousemove", Num(FormLeft + PanelLeft + X), Num(FormTop + PanelTop + Y)});
  }

  TkoOwned<TkoComponent> Designed{new TkoComponent(nullptr)};
  TqeDummy* World = nullptr;
  TqeGUIObjectLayer* Layer = nullptr;
  TkoLayout* Box = nullptr;
};

TEST_F(LayerDesignWindow, DraggingTheBottomRightGripResizesTheSelection) {
  ASSERT_TRUE(MoveTo(70, 40));
  ASSERT_TRUE(Xdotool({"click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Layer->GetSelected() == Box; }));
  ASSERT_TRUE(MoveTo(100, 60));  // the bottom-right grip
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Layer->GetDesign().GetDrag() == TkoDesignDrag::BottomRight; }));
  for (const auto& [X, Y] : {std::pair{110, 66}, std::pair{125, 75}, std::pair{140, 80}}) ASSERT_TRUE(MoveTo(X, Y));
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return Box->GetWidth() == 100 && Box->GetHeight() == 60; }))
      << Box->GetWidth() << " x " << Box->GetHeight();
  EXPECT_EQ(Layer->GetDesign().GetDrag(), TkoDesignDrag::None);
  ASSERT_TRUE(WaitForFrame(*Control));
  const TScreenshot Shot("design/object_layer_grip_drag",
                         MakeIntRect(FormLeft, FormTop, FormLeft + FormWidth, FormTop + FormHeight));
  // The frame's bottom-right grip now sits at (140, 80) of the panel: white inside.
  EXPECT_EQ(Shot.Pixel(static_cast<int>(FormLeft + PanelLeft + 139), static_cast<int>(FormTop + PanelTop + 79)),
            0xFFFFFFFFu);
}

}  // namespace
}  // namespace ko::window_test

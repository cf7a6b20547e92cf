// SPDX-License-Identifier: MIT
// What the object layer's design tests share: a 200 x 100 screen panel with its top-left
// corner at (100, 50) of the 800 x 600 test scene, owned by a form in design state, with
// a TkoLayout root filling it; the designer hook records what it is told. Presses, moves
// and releases go to the scene at client points, so the layer maps the 3D view's rays
// onto its own 2D plane as it does at run time.
#pragma once

#include <string>

#include "scene3d/objects/layers/design/qe_object_layer_design.h"
#include "scene3d/objects/layers/qe_layer_registration.h"
#include "tests/scene3d/objects/layers/input_fixture.h"
#include "tests/vector/host/scene/design/design_test_support.h"
#include "vector/controls/controls_registration.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/controls/control_registration.h"

namespace ko {

using scene_test::TRecordingDesigner;

class LayerDesign : public LayerInput {
 protected:
  static constexpr float Left = 100, Top = 50;

  void SetUp() override {
    LayerInput::SetUp();
    RegisterVectorControlClasses();
    RegisterStyledControlClasses();
    RegisterScene3DLayerClasses();
    SetDesigner(Hook.get());
    Form->SetDesigning(true);
    Layer = NewLayer();
    Root = new TkoLayout(Form.get());
    Layer->AddObject(static_cast<TkoObject*>(Root));
  }
  void TearDown() override {
    SetDesigner(nullptr);
    LayerInput::TearDown();
    Form.reset();
  }
  // A designing 200 x 100 panel at (Left, Top), in the scene, without roots.
  TqeGUIObjectLayer* NewLayer() {
    auto* New = new TqeGUIObjectLayer(Form.get());
    New->SetParent(World);
    New->SetWidth(200);
    New->SetHeight(100);
    New->GetPosition()->SetPoint({Left + 100, Top + 50, 0});
    return New;
  }
  TkoSceneDesign& Design() { return Layer->GetDesign(); }
  // A layout of the root (or of Parent), in layer pixels.
  TkoLayout* AddBox(const std::string& Name, float X, float Y, float W, float H, TkoVisualObject* Parent = nullptr) {
    auto* Box = new TkoLayout(Form.get());
    Box->SetName(Name);
    Box->SetParent(Parent ? Parent : Root);
    Box->SetBounds(X, Y, W, H);
    return Box;
  }
  // Mouse input at layer pixels, through the scene.
  void Press(float X, float Y, TkoShiftState Shift = {}, TkoMouseButton Button = TkoMouseButton::mbLeft) {
    Scene->MouseDown(Button, Shift, Left + X, Top + Y);
  }
  void DragTo(float X, float Y, TkoShiftState Shift = {}) {
    Shift.Include(TkoShift::ssLeft);
    Scene->MouseMove(Shift, Left + X, Top + Y);
  }
  void Release(float X, float Y) { Scene->MouseUp(TkoMouseButton::mbLeft, {}, Left + X, Top + Y); }
  void Click(float X, float Y, TkoShiftState Shift = {}) {
    Press(X, Y, Shift);
    Release(X, Y);
  }

  TkoOwned<TRecordingDesigner> Hook{new TRecordingDesigner};
  TkoOwned<TkoComponent> Form{new TkoComponent(nullptr)};
  TqeGUIObjectLayer* Layer = nullptr;
  TkoLayout* Root = nullptr;
};

}  // namespace ko

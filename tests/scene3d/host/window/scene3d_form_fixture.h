// SPDX-License-Identifier: MIT
// A borderless form at (100, 100), 400 x 300 unless a fixture sets another size before
// SetUp, for a 3D scene in a real window: the 3D library started once, the scene made with
// the clear colour Fill, and shown in the form by ShowScene once a test has filled it.
// Skipped without an X display or OpenGL.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "tests/platform/window/window_test_support.h"
#include "vector/core/objects/core_registration.h"

namespace ko::window_test {

class Scene3DForm : public ::testing::Test {
 protected:
  static constexpr int FormLeft = 100, FormTop = 100;
  int FormWidth = 400, FormHeight = 300;
  static constexpr TqeColor Fill = 0xFF203040u;

  void SetUp() override {
    if (!TkoApplication::DisplayAvailable()) GTEST_SKIP() << "no X display";
    static const bool HasGL = [] {
      RegisterVectorCoreClasses();
      return StartScene3DLibrary();
    }();
    if (!HasGL) GTEST_SKIP() << "no OpenGL context";
    Application();  // the application exists from here on
    Form = std::make_unique<TkoForm>();
    Form->SetBorderStyle(TkoBorderStyle::bsNone);
    Form->SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
    Scene.reset(new TqeScene(nullptr));
    Scene->SetFillColor(qeColorToText(Fill));
  }
  // Shows the scene in the form and waits for its first frame.
  void ShowScene() {
    Control = std::make_unique<TkoSceneControl>(Scene.get());
    Form->SetControl(Control.get());
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Control->GetPaintCount() > 0 && Scene->GetWidth() == FormWidth; }));
    ASSERT_TRUE(Scene->GetCanvasError().empty()) << Scene->GetCanvasError();
    ASSERT_TRUE(WaitForFrame(*Control));
  }
  void TearDown() override {
    Control.reset();
    Scene.reset();
    Form.reset();
    // What the freed window left for the loop runs before the next test.
    if (TkoApplication::DisplayAvailable()) Application()->ProcessMessages();
  }

  std::unique_ptr<TkoForm> Form;
  TkoOwned<TqeScene> Scene;
  std::unique_ptr<TkoSceneControl> Control;
};

}  // namespace ko::window_test

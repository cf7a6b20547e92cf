// SPDX-License-Identifier: MIT
// A 3D scene of 800 x 600 in a fake window on the recording 3D canvas, with the fake
// event loop current: a camera root at (0, -10, 0) looking along +Y (the scene's Camera,
// the design camera not used) and the root World (a dummy, the scene's GetRoot) holding a
// box of 2 x 2 x 2 at the origin.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene3d/host/qe_scene.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_host_window.h"
#include "tests/support/scene3d/recording_canvas_3d.h"
#include "tests/support/scene3d/test_box_3d.h"

namespace ko {

class Scene3DHost : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScene3DTestClasses();
    TqeRecordingCanvas::AcceptScenes = true;
    TqeRecordingCanvas::Painter = nullptr;
    TqeScene::EndObjectDrag();
    Scene->SetBounds(800, 600);
    Scene->SetUsingDesignCamera(false);
    Camera = MakeRoot<TqeCamera>("Cam");
    Scene->SetCamera(Camera);
    World = MakeRoot<TqeDummy>("World");
    Box = Make<TqeTestBox>("Box");
    Box->SetWidth(2);
    Box->SetHeight(2);
    Box->SetDepth(2);
    Window = std::make_unique<TkoFakeHostWindow>(*Scene);
  }
  void TearDown() override {
    Window.reset();
    Scene.reset();
    TqeScene::EndObjectDrag();
  }

  // Owned by the scene, under Parent (World when none is given).
  template <class T>
  T* Make(const std::string& Name, TqeObject* Parent = nullptr) {
    auto* O = new T(Scene.get());
    O->SetName(Name);
    O->SetParent(Parent ? Parent : World);
    return O;
  }
  template <class T>
  T* MakeRoot(const std::string& Name) {
    auto* O = new T(Scene.get());
    O->SetName(Name);
    Scene->AddObject(O);
    return O;
  }
  TqeRecordingCanvas& Canvas() { return static_cast<TqeRecordingCanvas&>(*Scene->GetCanvas()); }
  // The pixel of the object's centre through the scene's camera.
  TqePoint Project(TqeVisualObject& Object) {
    return Scene->GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera,
                                             qePointFromVector(Object.GetAbsolutePosition()));
  }

  TqeRecordingCanvasScope Canvas3D;
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop LoopScope{Loop};
  TkoOwned<TqeScene> Scene{new TqeScene(nullptr)};
  std::unique_ptr<TkoFakeHostWindow> Window;
  TqeCamera* Camera = nullptr;
  TqeDummy* World = nullptr;
  TqeTestBox* Box = nullptr;
};

}  // namespace ko

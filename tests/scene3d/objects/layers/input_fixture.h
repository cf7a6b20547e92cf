// SPDX-License-Identifier: MIT
// A 3D scene of 800 x 600 in a fake window on the recording 3D canvas, with the fake
// event loop current, whose root World (a dummy, the scene's GetRoot) holds screen
// panels: object layers whose 2D trees are logging objects (the 2D host tests' own), so
// that scenarios drive the scene with client points and read what the 2D objects got.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/vector/host/scene/scene_test_objects.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_host_window.h"
#include "tests/support/scene3d/recording_canvas_3d.h"
#include "vector/core/visual/size_grip.h"

namespace ko {

using scene_test::TLoggingObject;

// A size grip: a logging object with the grip's marker.
class TTestGrip : public TLoggingObject, public ImuSizeGrip {
 public:
  using TLoggingObject::TLoggingObject;
};

class LayerInput : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScene3DTestClasses();
    TqeRecordingCanvas::AcceptScenes = true;
    TqeRecordingCanvas::Painter = nullptr;
    TqeScene::EndObjectDrag();
    Scene->SetBounds(800, 600);
    World = new TqeDummy(Scene.get());
    World->SetName("World");
    World->SetHitTest(false);
    Scene->AddObject(World);
    Window = std::make_unique<TkoFakeHostWindow>(*Scene);
  }
  void TearDown() override {
    Window.reset();
    Scene.reset();
    TqeScene::EndObjectDrag();
  }

  // A screen panel of Width x Height pixels with its top-left corner at (Left, Top), whose
  // root fills it and lets the mouse through to its children.
  TqeGUIObjectLayer* AddLayer(const std::string& Name, float Left, float Top, float Width, float Height) {
    auto* Layer = new TqeGUIObjectLayer(Scene.get());
    Layer->SetName(Name);
    Layer->SetParent(World);
    Layer->SetWidth(Width);
    Layer->SetHeight(Height);
    Layer->GetPosition()->SetPoint({Left + Width / 2, Top + Height / 2, 0});
    auto* Root = new TkoVisualObject(nullptr);
    Root->SetHitTest(false);
    Layer->AddObject(static_cast<TkoObject*>(Root));
    return Layer;
  }
  // A logging 2D object at (X, Y) of the layer's first root (or of Parent).
  template <class T = TLoggingObject>
  T* Add2D(TqeCustomObjectLayer& Layer, const std::string& Name, float X, float Y, float Width, float Height,
           TkoVisualObject* Parent = nullptr) {
    auto* Object = new T(Name, &Log);
    Object->SetSizeNoUpdate(Width, Height);
    Object->GetPosition()->SetPoint({X, Y});
    Object->SetParent(Parent ? static_cast<TkoObject*>(Parent) : Layer.GetRoot());
    return Object;
  }
  std::vector<std::string> TakeLog() { return std::exchange(Log, {}); }

  TqeRecordingCanvasScope Canvas3D;
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop LoopScope{Loop};
  TkoOwned<TqeScene> Scene{new TqeScene(nullptr)};
  std::unique_ptr<TkoFakeHostWindow> Window;
  TqeDummy* World = nullptr;
  std::vector<std::string> Log;
};

}  // namespace ko

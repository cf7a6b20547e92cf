// SPDX-License-Identifier: MIT
// Shared set-up of the text and outline object tests: the classes registered, a root
// dummy whose children are drawn, on the recording canvas of a fake scene or on the
// OpenGL canvas of a bitmap through a camera on -Y looking at the origin (local X to the
// right, Z up). Pictures are saved under build/screenshots/shapes3d/.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/shapes/qe_shape_registration.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/scene3d/gl/gl_test_support.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {

// The text objects in a fake scene with a recording canvas.
class TextObjectsTest : public testing::Test {
 public:
  void SetUp() override;
  template <class T>
  T* Make() {
    auto* O = new T(Scene.get());
    Scene->AddRoot(O);
    return O;
  }
  TqeRecordingCanvas& Canvas() { return Scene->Canvas(); }
  // One Render of Object on a freshly reset canvas, with its matrix and material set as
  // the scene's drawing sets them; the calls it made are left in Canvas().Calls.
  void RenderOnce(TqeVisualObject& Object);

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
};

// The text objects drawn by the OpenGL canvas into a bitmap and read back.
class TextObjectsGL : public GLTest {
 public:
  void SetUp() override;
  // One frame of Root's children seen by the camera at (0, -Distance, 0).
  void Draw(TqeBitmap& Target, float Distance = 10, TqeColor Background = 0xFF000000u);
  static void Save(const TqeBitmap& Bitmap, const std::string& Name);

  TkoOwned<TqeDummy> Root{new TqeDummy(nullptr)};
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// A small scene built like the main window's preview, drawn headless by the OpenGL canvas:
// a camera in front, a light under a dummy, and under PreviewDummy an object layer of 5 x 7
// units at 200 pixels a unit (1000 x 1400) holding an opaque picture with two rounded
// corners in its upper part, whose OnBeforePaint draws the projected shadow while Shadow
// is set. Pictures go to build/screenshots/app/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/projected_shadow.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::app {

class PreviewScene : public ::testing::Test {
 protected:
  // The picture's rectangle in the layer's 2D pixels.
  static constexpr TkoRect PictureRect{80, 80, 920, 758};
  static constexpr TqeColor PictureColor = 0xFFD0D0D0u;

  void SetUp() override;

  // The scene as the camera sees it, shaped like PreviewDummy's screen bounds (no cropping).
  TkoOwned<TkoBitmap> Frame(TqeColor ClearColor, std::int32_t Size = 400);

  TkoOwned<TqeFakeScene> Scene;
  TqeDummy* CameraX = nullptr;
  TqeCamera* Camera = nullptr;
  TqeDummy* LightZ = nullptr;
  TqeLight* Light = nullptr;
  TqeDummy* PreviewDummy = nullptr;
  TqeObjectLayer* Layer = nullptr;
  TkoRectangle* Picture = nullptr;
  // The look the layer's OnBeforePaint draws the shadow with; none while empty.
  std::optional<TShadowLook> Shadow;
};

void SaveScreenshot(const TkoBitmap& Bitmap, const std::string& Name);
// Whether A and B have the same size and the same pixels.
bool SamePixels(const TkoBitmap& A, const TkoBitmap& B);

// Channels of a premultiplied pixel.
inline int Alpha(std::uint32_t P) { return static_cast<int>(P >> 24); }
inline int Red(std::uint32_t P) { return static_cast<int>((P >> 16) & 0xFF); }
inline int Green(std::uint32_t P) { return static_cast<int>((P >> 8) & 0xFF); }
inline int Blue(std::uint32_t P) { return static_cast<int>(P & 0xFF); }

}  // namespace ko::app

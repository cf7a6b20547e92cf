// SPDX-License-Identifier: MIT
// Shared set-up of the OpenGL canvas tests: the GL back end started once per program
// (a missing EGL display fails every test loudly, it never skips), bitmap canvases,
// one frame with the scene's defaults, pixel probes and read-back pictures saved as PNG
// under build/screenshots/gl/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/gl/qe_canvas_gl.h"

namespace ko {

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // A bitmap canvas of the bitmap's size.
  TqeCanvasGL& CanvasOf(TqeBitmap& Bitmap);
  // ResetFrameState, BeginScene, the scene's default states (screen projection when
  // asked), Clear, Draw, EndScene.
  static void Frame(TqeCanvas& Canvas, const std::function<void()>& Draw, TqeColor ClearColor = 0, bool Screen = false,
                    bool Lighting = false);
  // Pixel (X, Y) of the bitmap, premultiplied ARGB.
  static std::uint32_t Pixel(const TqeBitmap& Bitmap, int X, int Y);
  static void SavePng(const TqeBitmap& Bitmap, const std::string& Name);
};

// One quad of two triangles, in the canvas's pixels under the screen projection (corners
// on pixel boundaries: Direct3D's pixel centres are whole numbers), with texture
// coordinates 0..1.
void ScreenQuad(TqeCanvas& Canvas, float Left, float Top, float Right, float Bottom, TqeColor Color);

// An unlit material with Texture in Mode and a white diffuse colour, applied at once.
void UseTexture(TqeCanvas& Canvas, TqeBitmap* Texture, TqeTexMode Mode = TqeTexMode::qeTexReplace);

// Channels of a premultiplied pixel.
inline int Alpha(std::uint32_t P) { return static_cast<int>(P >> 24); }
inline int Red(std::uint32_t P) { return static_cast<int>((P >> 16) & 0xFF); }
inline int Green(std::uint32_t P) { return static_cast<int>((P >> 8) & 0xFF); }
inline int Blue(std::uint32_t P) { return static_cast<int>(P & 0xFF); }

// Each channel within Tolerance of Expected's.
::testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance = 1);

}  // namespace ko

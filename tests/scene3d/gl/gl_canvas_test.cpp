// SPDX-License-Identifier: MIT
// The OpenGL canvas: device, frame, clear, read-back and textured drawing.
#include <gtest/gtest.h>

#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/gl/gl_context.h"
#include "tests/scene3d/gl/gl_test_support.h"

namespace ko {

using CanvasGL = GLTest;

TEST_F(CanvasGL, BitmapCanvasHasADeviceAndNoMultisampling) {
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  EXPECT_EQ(Canvas.GetSamples(), 0);
  EXPECT_EQ(Canvas.GetLastError(), TqeGraphicsError::None);
  EXPECT_EQ(MaxTextureSize, qeGLContext()->GetMaxTextureSize());
}

TEST_F(CanvasGL, ClearFillsTheBitmapPremultipliedAndTransparentClearsAreZero) {
  TqeBitmap Target(4, 3);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas, [] {}, 0x80FF0000u);
  EXPECT_TRUE(PixelNear(Pixel(Target, 0, 0), 0x80800000u));
  EXPECT_TRUE(PixelNear(Pixel(Target, 3, 2), 0x80800000u));
  Frame(
      Canvas, [] {}, 0x00FFFFFFu);
  EXPECT_EQ(Pixel(Target, 1, 1), 0u);
}

TEST_F(CanvasGL, ReadBackPutsTheTopRowFirst) {
  TqeBitmap Target(20, 10);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  // A red band over the top three rows, a blue one over the left two columns below it.
  Frame(
      Canvas,
      [&] {
        ScreenQuad(Canvas, 0, 0, 20, 3, 0xFFFF0000u);
        ScreenQuad(Canvas, 0, 3, 2, 10, 0xFF0000FFu);
      },
      0xFF000000u, true);
  SavePng(Target, "read_back_orientation");
  EXPECT_EQ(Pixel(Target, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(Target, 19, 2), 0xFFFF0000u);
  EXPECT_EQ(Pixel(Target, 19, 3), 0xFF000000u);
  EXPECT_EQ(Pixel(Target, 1, 9), 0xFF0000FFu);
  EXPECT_EQ(Pixel(Target, 2, 9), 0xFF000000u);
}

TEST_F(CanvasGL, ScreenAlignedQuadMapsEachTexelToOnePixel) {
  // A 4 x 4 texture of distinct texels drawn on a 4 x 4 quad at (3, 2): every pixel is
  // its texel exactly, with the linear filter too.
  TqeBitmap Texture(4, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X)
      Texture.GetBits()[Y * 4 + X] =
          0xFF000000u | static_cast<std::uint32_t>(X * 60) << 16 | static_cast<std::uint32_t>(Y * 60) << 8 | 0x20u;
  TqeBitmap Target(10, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  TqeMeshData Quad;
  Quad.Vertices = {
      {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {1, 1, 0, 0, 0, -1, 1, 1}, {0, 1, 0, 0, 0, -1, 0, 1}};
  Quad.Indices = {0, 1, 2, 0, 2, 3};
  Frame(
      Canvas,
      [&] {
        TqeMaterial& Material = *Canvas.GetMaterial();
        Material.SetDiffuseColor(0xFFFFFFFFu);
        Material.SetBitmapMode(TqeTexMode::qeTexReplace);
        Material.SetLighting(false);
        Material.SetTexture(&Texture);
        // FillMesh puts the corners on pixel boundaries itself.
        Canvas.FillMesh({3, 2, 0, 1}, {4, 4, 1, 0}, Quad, 1);
      },
      0xFF000000u, true);
  SavePng(Target, "texels_on_pixels");
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 10; ++X) {
      SCOPED_TRACE(testing::Message() << "pixel " << X << ", " << Y);
      const bool Inside = X >= 3 && X < 7 && Y >= 2 && Y < 6;
      EXPECT_EQ(Pixel(Target, X, Y), Inside ? Texture.GetBits()[(Y - 2) * 4 + (X - 3)] : 0xFF000000u);
    }
}

TEST_F(CanvasGL, ModulateMultipliesTheTextureByTheVertexColour) {
  TqeBitmap Texture(2, 2);
  std::fill_n(Texture.GetBits(), 4, 0xFFFF8040u);
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        TqeMaterial& Material = *Canvas.GetMaterial();
        Material.SetBitmapMode(TqeTexMode::qeTexModulate);
        Material.SetLighting(false);
        Material.SetTexture(&Texture);
        // Half-bright green-grey: (128, 255, 128) straight, opaque.
        ScreenQuad(Canvas, 0, 0, 8, 8, 0xFF80FF80u);
      },
      0xFF000000u, true);
  SavePng(Target, "texture_modulate");
  // (255 x 128, 128 x 255, 64 x 128) / 255 = (128, 128, 32).
  EXPECT_TRUE(PixelNear(Pixel(Target, 4, 4), 0xFF808020u));
}

}  // namespace ko

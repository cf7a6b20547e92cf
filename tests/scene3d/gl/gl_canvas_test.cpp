// SPDX-License-Identifier: MIT
// The OpenGL canvas: device, frame, clear, read-back and textured drawing.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/gl/gl_context.h"
#include "tests/scene3d/gl/gl_test_support.h"

namespace ko {

using CanvasGL = GLTest;

TEST_F(CanvasGL, BitmapCanvasHasADeviceAndSamplesAsTheBestWindow) {
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  // The bitmap canvas must have at least four samples, or the device's maximum if that is lower.
  EXPECT_GE(Canvas.GetSamples(), std::min(4, qeGLContext()->GetMaxSamples()));
  EXPECT_EQ(Canvas.GetLastError(), TqeGraphicsError::None);
  // The fixture's MaxTextureSize must match the limit the GL context reports.
  EXPECT_EQ(MaxTextureSize, qeGLContext()->GetMaxTextureSize());
}

TEST_F(CanvasGL, ClearFillsTheBitmapPremultipliedAndTransparentClearsAreZero) {
  TqeBitmap Target(4, 3);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas, [] {}, 0x80FF0000u);
  // The straight clear colour has alpha 0x80 = 128 and red 255, so premultiplied red is 255 × 128
  // / 255 = 128, giving 0x80800000 in both corners.
  EXPECT_TRUE(PixelNear(Pixel(Target, 0, 0), 0x80800000u));
  EXPECT_TRUE(PixelNear(Pixel(Target, 3, 2), 0x80800000u));
  Frame(
      Canvas, [] {}, 0x00FFFFFFu);
  // With alpha zero, premultiplying zeroes every channel, so the white in the clear colour does
  // not survive.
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
  // Row 3 is the first row below the red band (rows 0 to 2) and right of the blue band, so it
  // shows the clear colour.
  EXPECT_EQ(Pixel(Target, 19, 3), 0xFF000000u);
  EXPECT_EQ(Pixel(Target, 1, 9), 0xFF0000FFu);
  // Column 2 is just past the blue band's two columns, so any off-by-one in the read-back would
  // show here.
  EXPECT_EQ(Pixel(Target, 2, 9), 0xFF000000u);
}

TEST_F(CanvasGL, ScreenAlignedQuadMapsEachTexelToOnePixel) {
  // A 4 x 4 texture of distinct texels drawn on a 4 x 4 quad at (3, 2): every pixel is
  // its texel exactly, with the linear filter too.
  TqeBitmap Texture(4, 4);
  // Every texel gets its own red (X × 60) and green (Y × 60) values over a fixed blue, so a
  // shifted, flipped or blended sample cannot pass. For example, texel (3, 3) is 0xFFB4B420.
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X)
      Texture.GetBits()[Y * 4 + X] =
          0xFF000000u | static_cast<std::uint32_t>(X * 60) << 16 | static_cast<std::uint32_t>(Y * 60) << 8 | 0x20u;
  // The target is larger than the quad, so the border checks that nothing lands outside it.
  TqeBitmap Target(10, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  TqeMeshData Quad;
  Quad.Vertices = {
      {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {1, 1, 0, 0, 0, -1, 1, 1}, {0, 1, 0, 0, 0, -1, 0, 1}};
  // The two triangles 0-1-2 and 0-2-3 together cover the unit square once.
  Quad.Indices = {0, 1, 2, 0, 2, 3};
  Frame(
      Canvas,
      [&] {
        UseTexture(Canvas, &Texture);
        // FillMesh puts the corners on pixel boundaries itself.
        Canvas.FillMesh({3, 2, 0, 1}, {4, 4, 1, 0}, Quad, 1);
      },
      0xFF000000u, true);
  SavePng(Target, "texels_on_pixels");
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 10; ++X) {
      SCOPED_TRACE(testing::Message() << "pixel " << X << ", " << Y);
      const bool Inside = X >= 3 && X < 7 && Y >= 2 && Y < 6;
      // Inside pixels map back to texel index (Y − 2) × 4 + (X − 3); for example, pixel (6, 5)
      // maps to texel 15. All other pixels must keep the opaque black clear colour.
      EXPECT_EQ(Pixel(Target, X, Y), Inside ? Texture.GetBits()[(Y - 2) * 4 + (X - 3)] : 0xFF000000u);
    }
}

TEST_F(CanvasGL, AMeshWithAnIndexPastItsVerticesDrawsNothing) {
  TqeBitmap Texture(2, 2);
  std::fill_n(Texture.GetBits(), 4, 0xFFFFFFFFu);
  TqeBitmap Target(10, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  TqeMeshData Quad;
  Quad.Vertices = {
      {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {1, 1, 0, 0, 0, -1, 1, 1}, {0, 1, 0, 0, 0, -1, 0, 1}};
  // Both draw paths: held in buffers of its own (camera), streamed (screen).
  for (const bool Screen : {false, true}) {
    // Index 4 is one past the last of the four vertices, and 65535 is the largest 16-bit index;
    // each one must stop the whole draw.
    for (const std::uint16_t Bad : {std::uint16_t{4}, std::uint16_t{65535}}) {
      Quad.Indices = {0, 1, 2, 0, 2, Bad};
      Frame(
          Canvas,
          [&] {
            UseTexture(Canvas, &Texture);
            Canvas.FillMesh({3, 2, 0, 1}, {4, 4, 1, 0}, Quad, 1);
          },
          0xFF000000u, Screen);
      // The assertion stops at the first pixel that is not the clear colour, naming the pixel and
      // the bad index.
      for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 10; ++X) ASSERT_EQ(Pixel(Target, X, Y), 0xFF000000u) << X << "," << Y << " " << Bad;
    }
  }
  // The same mesh mended draws.
  Quad.Indices = {0, 1, 2, 0, 2, 3};
  Frame(
      Canvas,
      [&] {
        UseTexture(Canvas, &Texture);
        Canvas.FillMesh({3, 2, 0, 1}, {4, 4, 1, 0}, Quad, 1);
      },
      0xFF000000u, true);
  // Pixel (4, 3) lies inside the quad at (3, 2), so with valid indices it shows the white texture.
  EXPECT_EQ(Pixel(Target, 4, 3), 0xFFFFFFFFu);
}

TEST_F(CanvasGL, ModulateMultipliesTheTextureByTheVertexColour) {
  TqeBitmap Texture(2, 2);
  std::fill_n(Texture.GetBits(), 4, 0xFFFF8040u);
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        // In modulate mode the vertex colour from ScreenQuad scales the texture colour instead of
        // being replaced by it.
        UseTexture(Canvas, &Texture, TqeTexMode::qeTexModulate);
        // Half-bright green-grey: (128, 255, 128) straight, opaque.
        ScreenQuad(Canvas, 0, 0, 8, 8, 0xFF80FF80u);
      },
      0xFF000000u, true);
  SavePng(Target, "texture_modulate");
  // (255 x 128, 128 x 255, 64 x 128) / 255 = (128, 128, 32).
  EXPECT_TRUE(PixelNear(Pixel(Target, 4, 4), 0xFF808020u));
}

TEST_F(CanvasGL, LitTexturedCubeThroughTheCamera) {
  // A look at the whole pipeline: a checked cube turned towards a camera at (0, -6, 2),
  // lit by a light along the view, with a wire cube around it.
  TqeBitmap Checks(8, 8);
  // The checks are 2 × 2 cells. For example, X = 2, Y = 0 gives (1 + 0) % 2 = 1, which is white,
  // while X = 0, Y = 0 gives blue.
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) Checks.GetBits()[Y * 8 + X] = ((X / 2 + Y / 2) % 2) ? 0xFFFFFFFFu : 0xFF3060C0u;
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  TqeBitmap Target(240, 160);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Canvas.SetAmbientColor(0xFF202020u);
  // The view, light and lighting are set after ResetFrameState and before BeginScene.
  Canvas.ResetFrameState();
  Canvas.SetViewMatrix(qeMatrixLookAtDirRH({0, -6, 2, 1}, {0, 6, -2, 0}, {0, 0, 1, 0}));
  Canvas.AddLight(Sun.get());
  Canvas.SetLighting(true);
  // This test asserts BeginScene rather than expecting it, because none of the drawing after it
  // means anything without a started scene.
  ASSERT_TRUE(Canvas.BeginScene());
  using RS = TqeRenderState;
  for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsZTestOn, RS::qeRsLightingOn,
                   RS::qeRsFilterNearest, RS::qeRsCullCCW})
    Canvas.SetRenderState(Entry);
  Canvas.Clear(0xFF102030u);
  Canvas.SetMatrix(qeMatrixMultiply(qeRotationMatrix({0, 0, 1, 0}, 0.6f), qeRotationMatrix({1, 0, 0, 0}, 0.3f)));
  TqeMaterial& M = *Canvas.GetMaterial();
  M.SetBitmapTileX(2);
  M.SetTexture(&Checks);
  M.SetDiffuseColor(0xFFFFFFFFu);
  Canvas.FillCube({0, 0, 0, 1}, {2, 2, 2, 0}, 1);
  // Without a texture and with lighting off, the wire cube is drawn in the flat amber diffuse
  // colour.
  M.SetTexture(nullptr);
  M.SetLighting(false);
  M.SetDiffuseColor(0xFFFFC000u);
  Canvas.DrawCube({0, 0, 0, 1}, {2.4f, 2.4f, 2.4f, 0}, 1);
  Canvas.EndScene();
  SavePng(Target, "lit_textured_cube");
  // The corner pixel (2, 2) lies outside both cubes, so it keeps the clear colour.
  EXPECT_EQ(Pixel(Target, 2, 2), 0xFF102030u);
  // The centre of the 240 × 160 target is covered by the cube, so something must have been drawn
  // there.
  EXPECT_NE(Pixel(Target, 120, 80), 0xFF102030u);
}

}  // namespace ko

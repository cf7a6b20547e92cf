// SPDX-License-Identifier: MIT
#include "tests/scene3d/gl/gl_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "scene3d/gl/gl_context.h"
#include "scene3d/gl/qe_gl_library.h"
#include "vector/host/codec/image_codec.h"

namespace ko {

// Ready is a function-local static, so the codec registration and the GL start-up run on the first
// test only. Every later test reuses the stored result and fails again when it was false. The
// codec is registered before the GL back end starts.
void GLTest::SetUp() {
  static const bool Ready = [] {
    RegisterImageCodec();
    return InitializeScene3DGL();
  }();
  // CI must see a missing display, so this fails instead of skipping.
  ASSERT_TRUE(Ready) << "no OpenGL context: " << qeGLContextErrorMessage();
}

TqeCanvasGL& GLTest::CanvasOf(TqeBitmap& Bitmap) {
  // The canvas is the one the bitmap hands out. A HasDevice failure is reported together with the
  // canvas's last error message.
  auto* Canvas = dynamic_cast<TqeCanvasGL*>(Bitmap.GetCanvas());
  EXPECT_NE(Canvas, nullptr);
  EXPECT_TRUE(Canvas->HasDevice()) << Canvas->GetLastErrorMessage();
  return *Canvas;
}

void GLTest::Frame(TqeCanvas& Canvas, const std::function<void()>& Draw, TqeColor ClearColor, bool Screen,
                   bool Lighting) {
  // ResetFrameState and the frame-wide lighting switch come before BeginScene, and the default
  // entries come after it. The render tests show that SetLighting(false) holds even though
  // qeRsLightingOn is among those entries.
  Canvas.ResetFrameState();
  Canvas.SetLighting(Lighting);
  // ASSERT_TRUE returns from this void function on failure, so Draw and EndScene are both skipped
  // when BeginScene fails.
  ASSERT_TRUE(Canvas.BeginScene());
  using RS = TqeRenderState;
  for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsZTestOn, RS::qeRsLightingOn,
                   RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsBlendAlpha, RS::qeRsTextureOff})
    Canvas.SetRenderState(Entry);
  // The clear follows the default states. The screen projection and identity matrix are set after
  // it, so Draw starts under them.
  Canvas.Clear(ClearColor);
  if (Screen) {
    Canvas.SetRenderState(RS::qeRsScreenProjection);
    Canvas.SetMatrix(IdentityMatrix3D);
  }
  Draw();
  Canvas.EndScene();
}

// The index is computed in size_t rather than int. X and Y must lie inside the bitmap. For
// example, (4, 8) in a 16-wide bitmap reads element 8 x 16 + 4 = 132.
std::uint32_t GLTest::Pixel(const TqeBitmap& Bitmap, int X, int Y) {
  return Bitmap.GetBits()[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Bitmap.GetWidth()) +
                          static_cast<std::size_t>(X)];
}

void GLTest::SavePng(const TqeBitmap& Bitmap, const std::string& Name) {
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "gl";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Bitmap.Pixels().SaveToFile((Folder / (Name + ".png")).string()));
  // Small pictures also enlarged eight times, pixel for pixel, to look at.
  const std::int32_t W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
  // The enlarged copy is made only when both sides are at most 64. A 16 x 16 picture gets a 128 x
  // 128 copy, while a 200 x 4 one gets none.
  if (W > 64 || H > 64) return;
  TkoBitmap Large(W * 8, H * 8);
  for (std::int32_t Y = 0; Y < H * 8; ++Y)
    for (std::int32_t X = 0; X < W * 8; ++X) Large.GetScanline(Y)[X] = Bitmap.GetBits()[(Y / 8) * W + X / 8];
  EXPECT_TRUE(Large.SaveToFile((Folder / (Name + "_x8.png")).string()));
}

void ScreenQuad(TqeCanvas& Canvas, float Left, float Top, float Right, float Bottom, TqeColor Color) {
  // Shifting by half a pixel puts the quad's edges between pixel centres. Left 0 becomes -0.5, so
  // pixel 0 is covered and pixel Right is not.
  const float L = Left - 0.5f, T = Top - 0.5f, R = Right - 0.5f, B = Bottom - 0.5f;
  // Clockwise on screen (Y down), as Direct3D's front faces are.
  const TqeColorTexVertexNormal Vertices[4] = {{L, T, 0, 0, 0, -1, Color, 0, 0},
                                               {R, T, 0, 0, 0, -1, Color, 1, 0},
                                               {R, B, 0, 0, 0, -1, Color, 1, 1},
                                               {L, B, 0, 0, 0, -1, Color, 0, 1}};
  const std::uint16_t Indices[6] = {0, 1, 2, 0, 2, 3};
  Canvas.DrawTrianglesList(Vertices, Indices, 1);
}

void UseTexture(TqeCanvas& Canvas, TqeBitmap* Texture, TqeTexMode Mode) {
  TqeMaterial& M = *Canvas.GetMaterial();
  M.SetLighting(false);
  M.SetBitmapMode(Mode);
  M.SetTexture(Texture);
  // The frame's first colour fires the material's change even when the rest is as before.
  M.SetDiffuseColor(0xFFFFFFFEu);
  M.SetDiffuseColor(0xFFFFFFFFu);
}

::testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance) {
  // Alpha, red, green and blue are compared in turn, and the first channel beyond Tolerance fails
  // with both pixels in hex. For example, 0xFF80007E against 0xFF80007F passes at tolerance 1.
  for (int Shift : {24, 16, 8, 0}) {
    const int A = static_cast<int>((Actual >> Shift) & 0xFF), E = static_cast<int>((Expected >> Shift) & 0xFF);
    if (std::abs(A - E) > Tolerance) {
      char Text[64];
      std::snprintf(Text, sizeof Text, "%08X, expected %08X", Actual, Expected);
      return ::testing::AssertionFailure() << Text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ko

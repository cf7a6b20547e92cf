// SPDX-License-Identifier: MIT
// What large pictures cost the 3D library: a 3D bitmap holds its decoded picture once, and
// a texture beyond the device is reduced on its way to the device without a copy of the
// picture, whole or reduced. Every allocation of this program is counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_image_codec.h"
#include "tests/scene3d/gl/gl_test_support.h"
#include "tests/support/counted_allocations.h"

namespace ko {
namespace {

using test::PeakOf;

constexpr std::int32_t Side = 2048;  // 16 MB of pixels: large beside everything else counted
constexpr std::int64_t PictureBytes = std::int64_t{Side} * Side * 4;
constexpr std::int64_t MiB = 1 << 20;

using PictureMemory = GLTest;

TEST_F(PictureMemory, A3DBitmapHoldsItsDecodedPictureOnce) {
  std::string Png;
  {
    TkoBitmap Picture(Side, Side);
    Picture.Clear(0xFF336699u);
    std::ostringstream Out;
    ASSERT_TRUE(Picture.SaveToStream(Out));
    Png = std::move(Out).str();
  }
  const std::string File = testing::TempDir() + "picture_memory.png";
  std::ofstream(File, std::ios::binary) << Png;
  const struct {
    const char* Way;
    std::function<bool(TqeBitmap&)> Load;
  } Ways[] = {
      {"the bitmap's stream",
       [&](TqeBitmap& B) {
         std::istringstream In(Png);
         return B.LoadFromStream(In);
       }},
      {"the codec's stream",
       [&](TqeBitmap& B) {
         std::istringstream In(Png);
         return CreateDefault3DFilter()->LoadFromStream(In, B);
       }},
      {"the codec's file", [&](TqeBitmap& B) { return CreateDefault3DFilter()->LoadFromFile(File, B, 0); }},
  };
  for (const auto& W : Ways) {
    SCOPED_TRACE(W.Way);
    TkoOwned<TqeBitmap> Bitmap(new TqeBitmap(1, 1));
    const std::int64_t Used = PeakOf([&] { EXPECT_TRUE(W.Load(*Bitmap)); });
    ASSERT_EQ(Bitmap->GetWidth(), Side);
    EXPECT_EQ(Bitmap->GetBits()[Side * Side - 1], 0xFF336699u);
    EXPECT_LT(Used, PictureBytes + 2 * MiB);
  }
  std::remove(File.c_str());
}

TEST_F(PictureMemory, ATextureBeyondTheDeviceIsReducedWithoutACopy) {
  // Left half red, right half blue, with the device's limit lowered to a quarter.
  TkoOwned<TqeBitmap> Texture(new TqeBitmap(Side, Side));
  for (std::int32_t Y = 0; Y < Side; ++Y)
    for (std::int32_t X = 0; X < Side; ++X) Texture->GetBits()[Y * Side + X] = X < Side / 2 ? 0xFFFF0000u : 0xFF0000FFu;
  constexpr std::int32_t Limit = Side / 4;
  const std::int32_t Saved = MaxTextureSize;
  MaxTextureSize = Limit;
  TqeBitmap Target(Limit, Limit);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  const auto DrawTextured = [&](TqeBitmap* Bitmap) {
    Frame(
        Canvas,
        [&] {
          Canvas.SetRenderState(TqeRenderState::qeRsFilterNearest);
          UseTexture(Canvas, Bitmap);
          ScreenQuad(Canvas, 0, 0, Limit, Limit, 0xFFFFFFFFu);
        },
        0xFF000000u, true);
  };
  // Not counted: the device makes the render target's memory on its first frame, and the
  // driver compiles its shaders for this drawing on first use (megabytes, on this thread).
  // A texture of the same size that the device takes as it is draws that frame.
  TkoOwned<TqeBitmap> Fitting(new TqeBitmap(Limit, Limit));
  DrawTextured(Fitting.get());
  const std::int64_t Used = PeakOf([&] { DrawTextured(Texture.get()); });
  MaxTextureSize = Saved;
  EXPECT_EQ(Canvas.GetTextureSize(Texture.get()).X, Limit);
  EXPECT_LT(Used, std::int64_t{Limit} * Limit * 4) << "less than the reduced picture itself";
  SavePng(Target, "texture_reduced");
  for (const std::int32_t Y : {0, Limit / 2, Limit - 1}) {
    EXPECT_EQ(Pixel(Target, 0, Y), 0xFFFF0000u);
    EXPECT_EQ(Pixel(Target, Limit / 2 - 1, Y), 0xFFFF0000u);
    EXPECT_EQ(Pixel(Target, Limit / 2, Y), 0xFF0000FFu);
    EXPECT_EQ(Pixel(Target, Limit - 1, Y), 0xFF0000FFu);
  }
}

}  // namespace
}  // namespace ko

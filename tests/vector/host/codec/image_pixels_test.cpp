// SPDX-License-Identifier: MIT
#include "vector/host/codec/image_pixels.h"

#include <gtest/gtest.h>

#include "tests/vector/host/codec/picture_bytes.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_resample.h"

namespace ko {
namespace {

using test::PixelsOf;
using test::SetPixels;

TEST(ImagePixels, PremultiplyingRoundsEachChannelToNearest) {
  std::uint32_t Pixels[] = {0xFF123456, 0x80FF8040, 0x00FFFFFF, 0x01FFFFFF, 0x80010101};
  PremultiplyPixels(Pixels, std::size(Pixels));
  // 255·128/255 = 128, 128·128/255 = 64.25, 64·128/255 = 32.1; 1·128/255 = 0.5 rounds up.
  EXPECT_EQ(Pixels[0], 0xFF123456u);
  EXPECT_EQ(Pixels[1], 0x80804020u);
  // Alpha zero clears every colour channel, whatever value it held before.
  EXPECT_EQ(Pixels[2], 0x00000000u);
  // With alpha 1, each channel becomes 255·1/255 = 1 exactly.
  EXPECT_EQ(Pixels[3], 0x01010101u);
  EXPECT_EQ(Pixels[4], 0x80010101u);
}

TEST(ImagePixels, UnpremultiplyingThenPremultiplyingGivesEveryPixelBack) {
  // Every alpha with every channel value it allows.
  std::vector<std::uint32_t> Pixels;
  // Each channel (C, A − C and C / 2) is at most A, so every pixel is valid premultiplied input.
  // Summing A + 1 choices of C over all alphas gives 32896 pixels, and every one must come back
  // bit for bit.
  for (std::uint32_t A = 0; A < 256; ++A)
    for (std::uint32_t C = 0; C <= A; ++C) Pixels.push_back(A << 24 | C << 16 | (A - C) << 8 | C / 2);
  std::vector<std::uint32_t> Plain(Pixels.size());
  UnpremultiplyPixels(Pixels.data(), Plain.data(), Pixels.size());
  PremultiplyPixels(Plain.data(), Plain.size());
  EXPECT_EQ(Plain, Pixels);
}

TEST(ImagePixels, UnpremultiplyingClampsChannelsAboveAlpha) {
  const std::uint32_t In[] = {0x40FF0020, 0x00123456};
  std::uint32_t Out[2];
  UnpremultiplyPixels(In, Out, 2);
  // 0x20·255/0x40 = 127.5, rounded to 128; 0xFF is above alpha and clamps to 255.
  EXPECT_EQ(Out[0], 0x40FF0080u);
  // Alpha zero gives an all-zero pixel, since no colour can be recovered from it.
  EXPECT_EQ(Out[1], 0x00000000u);
}

TEST(ImagePixels, OrientingRearrangesThePixels) {
  // 3 x 2:  1 2 3
  //         4 5 6
  TkoBitmap Source;
  SetPixels(Source, 3, 2, {1, 2, 3, 4, 5, 6});
  struct Case {
    int Orientation;
    std::int32_t Width;
    std::vector<std::uint32_t> Pixels;
  };
  // Values 5 to 8 swap the sides, so the 3 x 2 source becomes 2 wide. Orientation 6 turns it
  // clockwise: the left column, read upward as 4 then 1, becomes the top row. Value 0 leaves the
  // pixels as they are.
  const Case Cases[] = {
      {1, 3, {1, 2, 3, 4, 5, 6}}, {2, 3, {3, 2, 1, 6, 5, 4}}, {3, 3, {6, 5, 4, 3, 2, 1}},
      {4, 3, {4, 5, 6, 1, 2, 3}}, {5, 2, {1, 4, 2, 5, 3, 6}}, {6, 2, {4, 1, 5, 2, 6, 3}},
      {7, 2, {6, 3, 5, 2, 4, 1}}, {8, 2, {3, 6, 2, 5, 1, 4}}, {0, 3, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Orientation);
    TkoBitmap Target;
    OrientBitmap(Source, C.Orientation, Target);
    EXPECT_EQ(Target.GetWidth(), C.Width);
    EXPECT_EQ(PixelsOf(Target), C.Pixels);
  }
}

TEST(ImagePixels, ComposedOrientationsShowAsBothInTurn) {
  TkoBitmap Source;
  SetPixels(Source, 3, 2, {1, 2, 3, 4, 5, 6});
  // All 64 pairs are checked. ComposeOrientations must return the single orientation whose width
  // and pixels equal those from applying First and then Then.
  for (int First = 1; First <= 8; ++First) {
    for (int Then = 1; Then <= 8; ++Then) {
      SCOPED_TRACE(testing::Message() << First << " then " << Then);
      TkoBitmap Between, Both, Once;
      OrientBitmap(Source, First, Between);
      OrientBitmap(Between, Then, Both);
      OrientBitmap(Source, ComposeOrientations(First, Then), Once);
      EXPECT_EQ(Once.GetWidth(), Both.GetWidth());
      EXPECT_EQ(PixelsOf(Once), PixelsOf(Both));
    }
  }
}

TEST(ImagePixels, TheSizeCheckNamesWhatIsWrong) {
  // The cap is 16384·16384 = 268435456 pixels, and an empty string means the size is accepted. One
  // more row beyond the cap is refused.
  EXPECT_EQ(CheckPictureSize(16384, 16384), "");  // exactly the cap
  EXPECT_EQ(CheckPictureSize(16384, 16385), "The picture is too large: 16384 x 16385 pixels (at most 268435456)");
  EXPECT_EQ(CheckPictureSize(0, 5), "The picture has no pixels (0 x 5)");
  // A width at the top of the 32-bit range must still be reported as too large, with its full
  // value in the message.
  EXPECT_EQ(CheckPictureSize(4294967295, 1), "The picture is too large: 4294967295 x 1 pixels (at most 268435456)");
}

TEST(ResampleArea, AveragesTheAreaEachTargetPixelCovers) {
  struct Case {
    const char* Name;
    std::int32_t SourceWidth, SourceHeight;
    std::vector<std::uint32_t> Source;
    std::int32_t Width, Height;
    std::vector<std::uint32_t> Expected;
  };
  // In the 2 x 2 case, two black and two white pixels average 127.5 per channel, which rounds to
  // 0x80.
  const Case Cases[] = {
      {"2 x 2 to 1", 2, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}, 1, 1, {0xFF808080}},
      // Thirds: pixel 0 covers source [0, 1.5): 1 of black and 0.5 of 0xFF, 85 on average.
      {"3 to 2", 3, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000}, 2, 1, {0xFF555555, 0xFF555555}},
      // Transparent pixels weigh nothing in colour: premultiplied averages stay exact.
      {"transparent", 2, 1, {0x00000000, 0xFFFF0000}, 1, 1, {0x80800000}},
      {"same size", 2, 1, {0x80402010, 0xFF123456}, 2, 1, {0x80402010, 0xFF123456}},
      // Enlarging by 2 blends at pixel boundaries only: each target pixel lies in one source pixel.
      {"1 to 2", 1, 1, {0xFF204060}, 2, 2, {0xFF204060, 0xFF204060, 0xFF204060, 0xFF204060}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoBitmap Source;
    SetPixels(Source, C.SourceWidth, C.SourceHeight, C.Source);
    // The target is sized beforehand, and ResampleArea takes the output dimensions from it.
    TkoBitmap Target(C.Width, C.Height);
    ResampleArea(Source, Target);
    EXPECT_EQ(PixelsOf(Target), C.Expected);
  }
}

}  // namespace
}  // namespace ko

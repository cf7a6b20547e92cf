// SPDX-License-Identifier: MIT
#include "vector/host/effects/stack_blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vector/core/values/bitmap.h"
#include "vector/host/effects/stack_blur_p.h"

namespace ko {
namespace {

using TPixels = std::vector<std::uint32_t>;

// The blur written out as its definition: for every pixel and channel the weighted sum
// over i = -R ... R with weight R + 1 - |i|, positions clamped to the picture, divided by
// (R + 1)^2 and rounded down; first along the rows, then along the columns of that result.
TPixels ReferenceBlur(const TPixels& In, int Width, int Height, int Radius) {
  if (Radius < 1) return In;
  const long Divisor = static_cast<long>(Radius + 1) * (Radius + 1);
  const auto At = [](const TPixels& P, int Width_, int X, int Y, int C) {
    return static_cast<long>((P[static_cast<std::size_t>(Y * Width_ + X)] >> (8 * C)) & 255);
  };
  TPixels Rows(In.size()), Out(In.size());
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      std::uint32_t Pixel = 0;
      for (int C = 0; C < 4; ++C) {
        long Sum = 0;
        for (int I = -Radius; I <= Radius; ++I)
          Sum += At(In, Width, std::clamp(X + I, 0, Width - 1), Y, C) * (Radius + 1 - std::abs(I));
        Pixel |= static_cast<std::uint32_t>(Sum / Divisor) << (8 * C);
      }
      Rows[static_cast<std::size_t>(Y * Width + X)] = Pixel;
    }
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      std::uint32_t Pixel = 0;
      for (int C = 0; C < 4; ++C) {
        long Sum = 0;
        for (int I = -Radius; I <= Radius; ++I)
          Sum += At(Rows, Width, X, std::clamp(Y + I, 0, Height - 1), C) * (Radius + 1 - std::abs(I));
        Pixel |= static_cast<std::uint32_t>(Sum / Divisor) << (8 * C);
      }
      Out[static_cast<std::size_t>(Y * Width + X)] = Pixel;
    }
  return Out;
}

// Premultiplied pixels: random alpha, each colour channel at most the alpha. A quarter of
// the pixels are transparent and a quarter opaque, as around a shape's outline.
TPixels RandomPixels(int Width, int Height, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  TPixels Pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
  for (std::uint32_t& Pixel : Pixels) {
    std::uint32_t Alpha = Random() % 256;
    if (Random() % 4 == 0)
      Alpha = 0;
    else if (Random() % 3 == 0)
      Alpha = 255;
    Pixel = Alpha << 24;
    for (int C = 0; C < 3; ++C) Pixel |= (Random() % (Alpha + 1)) << (8 * C);
  }
  return Pixels;
}

TPixels Blurred(TPixels Pixels, int Width, int Height, int Radius) {
  StackBlur(Pixels.data(), Width, Height, Radius);
  return Pixels;
}

struct TBlurCase {
  int Width, Height, Radius;
  std::string Name() const {
    return std::to_string(Width) + " x " + std::to_string(Height) + ", radius " + std::to_string(Radius);
  }
};

// Thin, square and uneven pictures, radii from 1 to far past the picture.
const TBlurCase BlurCases[] = {{1, 1, 1},   {1, 1, 50},   {2, 7, 1},    {7, 2, 1},   {2, 7, 3},    {7, 2, 3},
                               {2, 7, 9},   {7, 2, 9},    {1, 13, 2},   {13, 1, 2},  {1, 13, 20},  {13, 1, 20},
                               {5, 5, 1},   {5, 5, 2},    {5, 5, 4},    {5, 5, 5},   {5, 5, 6},    {9, 8, 30},
                               {16, 3, 2},  {17, 6, 3},   {21, 11, 4},  {37, 23, 5}, {37, 23, 17}, {64, 40, 8},
                               {40, 64, 8}, {33, 19, 95}, {20, 3, 254}, {9, 5, 600}, {3, 40, 1000}};

TEST(StackBlur, MatchesTheKernelsDefinitionExactly) {
  std::uint32_t Seed = 1;
  for (const TBlurCase& Case : BlurCases) {
    SCOPED_TRACE(Case.Name());
    const TPixels In = RandomPixels(Case.Width, Case.Height, Seed++);
    EXPECT_EQ(Blurred(In, Case.Width, Case.Height, Case.Radius),
              ReferenceBlur(In, Case.Width, Case.Height, Case.Radius));
  }
}

TEST(StackBlurMask, GivesEachByteTheAlphaTheBlurOfAPictureGives) {
  std::uint32_t Seed = 100;
  for (const TBlurCase& Case : BlurCases) {
    SCOPED_TRACE(Case.Name());
    const TPixels In = RandomPixels(Case.Width, Case.Height, Seed++);
    std::vector<std::uint8_t> Mask(In.size()), Expected(In.size());
    const TPixels Reference = ReferenceBlur(In, Case.Width, Case.Height, Case.Radius);
    for (std::size_t I = 0; I < In.size(); ++I) {
      Mask[I] = static_cast<std::uint8_t>(In[I] >> 24);
      Expected[I] = static_cast<std::uint8_t>(Reference[I] >> 24);
    }
    StackBlurMask(Mask.data(), Case.Width, Case.Height, Case.Radius);
    EXPECT_EQ(Mask, Expected);
  }
  std::vector<std::uint8_t> Two{0, 255};
  StackBlurMask(Two.data(), 2, 1, 0);
  StackBlurMask(Two.data(), 0, 1, 3);
  StackBlurMask(nullptr, 2, 1, 3);
  EXPECT_EQ(Two, (std::vector<std::uint8_t>{0, 255})) << "no radius, no size or no mask changes nothing";
}

TEST(StackBlurDivider, DividesEveryWeightedSumExactlyForEveryRadius) {
  // n -> floor(n * Multiplier / 2^Shift) never decreases, so being right on both sides of
  // every step of the quotient (q D - 1 and q D) makes it right for every sum 0 ... 255 D.
  for (int Radius = 1; Radius <= MaxStackBlurRadius; ++Radius) {
    const TStackBlurDivider Divider = MakeStackBlurDivider(Radius);
    const std::uint32_t D = static_cast<std::uint32_t>((Radius + 1) * (Radius + 1));
    ASSERT_EQ(DivideWeightedSum(0, Divider), 0u) << "radius " << Radius;
    for (std::uint32_t Q = 1; Q <= 255; ++Q) {
      ASSERT_EQ(DivideWeightedSum(Q * D - 1, Divider), Q - 1) << "radius " << Radius;
      ASSERT_EQ(DivideWeightedSum(Q * D, Divider), Q) << "radius " << Radius;
    }
  }
}

TEST(StackBlur, SpreadsOneOpaquePixelOverATriangularSquare) {
  TPixels Pixels(5 * 5, 0);
  Pixels[2 * 5 + 2] = 0xFFFFFFFF;
  // Rows: 255/4 = 63, 510/4 = 127, 63. Columns of that: 63/4 = 15, 126/4 = 31, 127/4 = 31,
  // 254/4 = 63.
  const TPixels Expected = {0, 0,          0,          0,          0,  //
                            0, 0x0F0F0F0F, 0x1F1F1F1F, 0x0F0F0F0F, 0,  //
                            0, 0x1F1F1F1F, 0x3F3F3F3F, 0x1F1F1F1F, 0,  //
                            0, 0x0F0F0F0F, 0x1F1F1F1F, 0x0F0F0F0F, 0,  //
                            0, 0,          0,          0,          0};
  EXPECT_EQ(Blurred(Pixels, 5, 5, 1), Expected);
}

TEST(StackBlur, ClampsPositionsPastTheEdgesToTheEdgePixel) {
  // One row of 3 with radius 2, weights 1 2 3 2 1 over 9: at x = 0 the positions -2 ... 2
  // hold 90, 90, 90, 0, 0: (90 + 180 + 270) / 9 = 60; at x = 1: 90 + 180 + 0 + 0 + 0 = 270,
  // 30; at x = 2: 90 + 0 + 0 + 0 + 0 = 10. The column pass of one row changes nothing.
  const TPixels In = {0x5A5A5A5A, 0, 0};
  EXPECT_EQ(Blurred(In, 3, 1, 2), (TPixels{0x3C3C3C3C, 0x1E1E1E1E, 0x0A0A0A0A}));
  // The same along a column.
  EXPECT_EQ(Blurred(In, 1, 3, 2), (TPixels{0x3C3C3C3C, 0x1E1E1E1E, 0x0A0A0A0A}));
}

TEST(StackBlur, LeavesASinglePixelAsItIsForAnyRadius) {
  for (const int Radius : {1, 2, 135, 254, MaxStackBlurRadius, INT_MAX}) {
    SCOPED_TRACE(Radius);
    EXPECT_EQ(Blurred({0x80402010}, 1, 1, Radius), TPixels{0x80402010});
  }
}

TEST(StackBlur, LeavesUniformPicturesUnchanged) {
  for (const std::uint32_t Color : {0xFF3366CCu, 0xFFFFFFFFu, 0x80402010u, 0u}) {
    for (const int Radius : {1, 8, 95, 254, MaxStackBlurRadius}) {
      SCOPED_TRACE(std::to_string(Color) + ", radius " + std::to_string(Radius));
      const TPixels Uniform(23 * 17, Color);
      EXPECT_EQ(Blurred(Uniform, 23, 17, Radius), Uniform);
    }
  }
}

TEST(StackBlur, DoesNothingForARadiusBelowOne) {
  const TPixels In = RandomPixels(6, 4, 7);
  for (const int Radius : {0, -1, -2047, INT_MIN}) {
    SCOPED_TRACE(Radius);
    EXPECT_EQ(Blurred(In, 6, 4, Radius), In);
  }
}

TEST(StackBlur, DoesNothingWithoutPixels) {
  StackBlur(nullptr, 10, 10, 3);
  TPixels In = {0xFF0000FF, 0};
  StackBlur(In.data(), 0, 2, 3);
  StackBlur(In.data(), 2, 0, 3);
  StackBlur(In.data(), -2, 1, 3);
  EXPECT_EQ(In, (TPixels{0xFF0000FF, 0}));
}

TEST(StackBlur, BlursARadiusAboveTheLargestAsTheLargest) {
  const TPixels In = RandomPixels(30, 4, 11);
  const TPixels Largest = ReferenceBlur(In, 30, 4, MaxStackBlurRadius);
  for (const int Radius : {MaxStackBlurRadius + 1, 100000, INT_MAX}) {
    SCOPED_TRACE(Radius);
    EXPECT_EQ(Blurred(In, 30, 4, Radius), Largest);
  }
}

TEST(StackBlur, WithoutAlphaKeepsEachAlphaAndHoldsColoursWithinIt) {
  // Row pass, radius 1: blue 255·3/4 = 191 at x = 0, 255/4 = 63 at x = 1, 0 at x = 2. With
  // alpha the pixels become 191, 63 and 0 in every channel; without, the alpha stays
  // 255, 0, 0 and the blue of x = 1 is held at its alpha 0.
  const TPixels In = {0xFF0000FF, 0, 0};
  TPixels WithAlpha = In, WithoutAlpha = In;
  StackBlur(WithAlpha.data(), 3, 1, 1, true);
  StackBlur(WithoutAlpha.data(), 3, 1, 1, false);
  EXPECT_EQ(WithAlpha, (TPixels{0xBF0000BF, 0x3F00003F, 0}));
  EXPECT_EQ(WithoutAlpha, (TPixels{0xFF0000BF, 0, 0}));
}

TEST(StackBlur, WithoutAlphaBlursTheColoursAsWithAlphaHeldWithinEachOriginalAlpha) {
  struct TCase {
    int Width, Height, Radius;
  };
  const TCase Cases[] = {{7, 2, 3}, {13, 1, 20}, {37, 23, 5}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Width) + " x " + std::to_string(Case.Height) + ", radius " +
                 std::to_string(Case.Radius));
    const TPixels In = RandomPixels(Case.Width, Case.Height, 99);
    const TPixels Full = ReferenceBlur(In, Case.Width, Case.Height, Case.Radius);
    TPixels Expected(In.size());
    for (std::size_t I = 0; I < In.size(); ++I) {
      const std::uint32_t Alpha = In[I] >> 24;
      Expected[I] = Alpha << 24;
      for (int C = 0; C < 3; ++C) Expected[I] |= std::min((Full[I] >> (8 * C)) & 255, Alpha) << (8 * C);
    }
    TPixels Out = In;
    StackBlur(Out.data(), Case.Width, Case.Height, Case.Radius, false);
    EXPECT_EQ(Out, Expected);
  }
}

TEST(StackBlur, BlursABitmapInPlaceAndMarksItForTheBackEnd) {
  TkoBitmap Bitmap(5, 5);
  Bitmap.GetScanline(2)[2] = 0xFFFFFFFF;
  Bitmap.SetNeedUpdate(false);
  StackBlur(Bitmap, 1);
  EXPECT_TRUE(Bitmap.GetNeedUpdate());
  EXPECT_EQ(Bitmap.GetScanline(2)[2], 0x3F3F3F3Fu);
  EXPECT_EQ(Bitmap.GetScanline(1)[1], 0x0F0F0F0Fu);
  EXPECT_EQ(Bitmap.GetScanline(0)[0], 0u);

  // A radius below 1 leaves the bitmap untouched, the flag included.
  Bitmap.SetNeedUpdate(false);
  StackBlur(Bitmap, 0);
  EXPECT_FALSE(Bitmap.GetNeedUpdate());
  EXPECT_EQ(Bitmap.GetScanline(2)[2], 0x3F3F3F3Fu);

  TkoBitmap Empty;
  StackBlur(Empty, 5);
  EXPECT_TRUE(Empty.IsEmpty());
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/host/codec/color_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ko {
namespace {

using TColors = std::vector<TkoColor>;

// 4096 opaque colours, each once, in row order of a 64 x 64 picture.
TColors Gradient() {
  TColors Colors;
  // Red is 4X and green 4Y, each 0..252 in steps of 4, so no two of the 4096 pixels share a
  // colour; blue, 2(X + Y), stays below 256 because X + Y is at most 126.
  for (std::uint32_t Y = 0; Y < 64; ++Y)
    for (std::uint32_t X = 0; X < 64; ++X) Colors.push_back(0xFF000000u | X * 4 << 16 | Y * 4 << 8 | (X + Y) * 2);
  return Colors;
}

TEST(TkoColorQuantizer, KeepsFewColoursExactlyInValueOrder) {
  const TColors Colors = {0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF, 0xFF000080, 0xFF00FF00};
  TkoColorQuantizer Quantizer(Colors, 255);
  EXPECT_TRUE(Quantizer.IsExact());
  // Three distinct colours fit under the limit, so they are kept as they are, sorted by their
  // 32-bit value: 0xFF000080 < 0xFF00FF00 < 0xFFFFFFFF.
  EXPECT_EQ(Quantizer.GetPalette(), (TColors{0xFF000080, 0xFF00FF00, 0xFFFFFFFF}));
  // The picture is 5 x 1 and not dithered; 3 is the index given to pixels left out of the palette,
  // and since every pixel here is opaque it never appears.
  EXPECT_EQ(Quantizer.MapPixels(Colors, 5, 1, false, 3), (std::vector<std::uint8_t>{2, 1, 2, 0, 1}));
}

TEST(TkoColorQuantizer, LeavesOutColoursBelowHalfOpacityAndCountsTheRestAsOpaque) {
  const TColors Colors = {0x7FFF0000, 0x80FF0000, 0x00000000, 0xFF0000FF};
  TkoColorQuantizer Quantizer(Colors, 255);
  // 0x7F is below half of 0xFF and is left out, while 0x80 counts as opaque red, and its palette
  // entry gets alpha 0xFF.
  EXPECT_EQ(Quantizer.GetPalette(), (TColors{0xFF0000FF, 0xFFFF0000}));
  // Laid out 2 x 2, the half-transparent red and the fully transparent pixel both take the given
  // index 9.
  EXPECT_EQ(Quantizer.MapPixels(Colors, 2, 2, false, 9), (std::vector<std::uint8_t>{9, 1, 9, 0}));
}

TEST(TkoColorQuantizer, NeverExceedsTheColourLimit) {
  const TColors Colors = Gradient();
  for (const int Limit : {255, 256, 16, 2}) {
    SCOPED_TRACE(Limit);
    TkoColorQuantizer Quantizer(Colors, Limit);
    // The gradient's 4096 colours are more than any of these limits, so the palette is never
    // exact.
    EXPECT_FALSE(Quantizer.IsExact());
    EXPECT_LE(Quantizer.GetPalette().size(), static_cast<size_t>(Limit));
    // For a limit of 2, three quarters is 6 / 4 = 1 in integer division, so one entry already
    // passes.
    EXPECT_GE(Quantizer.GetPalette().size(), static_cast<size_t>(Limit) * 3 / 4);  // the limit is used
    const std::vector<std::uint8_t> Indexes = Quantizer.MapPixels(Colors, 64, 64, true, 255);
    ASSERT_EQ(Indexes.size(), Colors.size());
    for (const std::uint8_t Index : Indexes) ASSERT_LT(Index, Quantizer.GetPalette().size());
  }
}

TEST(TkoColorQuantizer, ALimitOfOneGivesTheMeanColour) {
  // Limits outside 1..256 are clamped.
  for (const int Limit : {1, 0, -5}) {
    TkoColorQuantizer Quantizer(TColors{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, Limit);
    // Black and white average to 127.5, which rounds to 0x80 in each channel.
    EXPECT_EQ(Quantizer.GetPalette(), TColors{0xFF808080});
  }
}

TEST(TkoColorQuantizer, EachEntryIsTheMeanOfTheColoursItStandsFor) {
  // 10 and 12 share a histogram cell; red is far away.
  const TColors Colors = {0xFF0A0A0A, 0xFF0A0A0A, 0xFF0A0A0A, 0xFF0C0C0C, 0xFFC80000, 0xFFC80000};
  TkoColorQuantizer Quantizer(Colors, 2);
  // The dark entry is (3 x 10 + 12) / 4 = 10.5, rounded to 11 (0x0B): each sample is weighted by
  // how often it occurs.
  EXPECT_EQ(Quantizer.GetPalette(), (TColors{0xFF0B0B0B, 0xFFC80000}));
}

TEST(TkoColorQuantizer, IsDeterministicAndIgnoresPixelOrder) {
  const TColors Colors = Gradient();
  TColors Reversed(Colors.rbegin(), Colors.rend());
  TkoColorQuantizer First(Colors, 255);
  TkoColorQuantizer Second(Colors, 255);
  TkoColorQuantizer Backwards(Reversed, 255);
  EXPECT_EQ(First.GetPalette(), Second.GetPalette());
  EXPECT_EQ(First.GetPalette(), Backwards.GetPalette());
  // Only the two same-order runs are compared here, because the mapped indexes follow each pixel's
  // place in the 64 x 64 layout.
  EXPECT_EQ(First.MapPixels(Colors, 64, 64, true, 255), Second.MapPixels(Colors, 64, 64, true, 255));
}

TEST(TkoColorQuantizer, NearestIndexPicksTheClosestEntry) {
  TkoColorQuantizer Quantizer(TColors{0xFF000000, 0xFFFF0000, 0xFFFFFFFF}, 255);
  struct Case {
    TkoColor Color;
    std::uint8_t Index;
  };
  const Case Cases[] = {
      {0xFF200000, 0}, {0xFFC81E1E, 1}, {0xFFE0E0E0, 2}, {0x00FF0000, 1},  // alpha is ignored
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Color);
    // 0xC81E1E, that is (200, 30, 30), lies nearer red than black or white. NearestIndex maps even
    // a fully transparent colour, which MapPixels would leave out.
    EXPECT_EQ(Quantizer.NearestIndex(C.Color), C.Index);
  }
}

TEST(TkoColorQuantizer, DitheringMixesEntriesToMatchTheMeanColour) {
  TkoColorQuantizer Quantizer(TColors{0xFF000000, 0xFFFFFFFF}, 255);
  const TColors Grey(256, 0xFF808080);
  const std::vector<std::uint8_t> Plain = Quantizer.MapPixels(Grey, 16, 16, false, 2);
  // 128 is 128 from black but 127 from white, so without dithering all 256 pixels go to white.
  EXPECT_EQ(std::count(Plain.begin(), Plain.end(), 1), 256);  // 128 is nearer white
  const std::vector<std::uint8_t> Dithered = Quantizer.MapPixels(Grey, 16, 16, true, 2);
  const auto Whites = std::count(Dithered.begin(), Dithered.end(), 1);
  // With dithering about half of the 256 pixels should be white; the range 120..136 allows for how
  // the errors spread.
  EXPECT_GE(Whites, 120);
  EXPECT_LE(Whites, 136);
}

TEST(TkoColorQuantizer, DitheringLeavesTransparentPixelsAlone) {
  const TColors Colors = {0xFF0000FF, 0x00000000, 0xFF00FF00, 0x40FFFFFF};
  TkoColorQuantizer Quantizer(Colors, 255);
  // 0x40FFFFFF is below half opacity, so it takes index 7 like the transparent pixel, and
  // dithering puts none of its error on the others. Blue sorts before green, so it is entry 0.
  EXPECT_EQ(Quantizer.MapPixels(Colors, 2, 2, true, 7), (std::vector<std::uint8_t>{0, 7, 1, 7}));
}

TEST(TkoColorQuantizer, APictureWithNothingOpaqueHasAnEmptyPalette) {
  const TColors Colors(4, 0);
  TkoColorQuantizer Quantizer(Colors, 255);
  EXPECT_TRUE(Quantizer.GetPalette().empty());
  // With an empty palette every pixel gets the given index, here 0.
  EXPECT_EQ(Quantizer.MapPixels(Colors, 2, 2, true, 0), std::vector<std::uint8_t>(4, 0));
  EXPECT_TRUE(TkoColorQuantizer({}, 255).GetPalette().empty());
}

}  // namespace
}  // namespace ko

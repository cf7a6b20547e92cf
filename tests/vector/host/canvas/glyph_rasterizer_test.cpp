// SPDX-License-Identifier: MIT
// Single glyphs measured and drawn for the 3D canvas's glyph atlases; fonts pinned to
// DejaVu by the test environment.
#include "vector/host/canvas/glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/vector/host/canvas/canvas_test_support.h"
#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

TEST(TkoGlyphRasterizer, RefusesSizesNoCellCouldHold) {
  TkoGlyphRasterizer R;
  // Zero, a negative size and one past MaxPixelSize are each refused.
  for (const std::int32_t Size : {0, -12, TkoGlyphRasterizer::MaxPixelSize + 1})
    EXPECT_FALSE(R.Open("Tahoma", Size, false, false)) << Size;
  // The failed opens leave R unopened, so measuring gives a zero advance rather than a stale
  // result.
  EXPECT_EQ(R.Measure(u'A').Advance, 0) << "a rasterizer that failed to open measures nothing";
  ASSERT_TRUE(R.Open("Tahoma", 20, false, false));
  EXPECT_GE(R.GetHeight(), 20);
  // For a 20-pixel face the ascent lies above half the line height but below the whole of it.
  EXPECT_GT(R.GetAscent(), R.GetHeight() / 2);
  EXPECT_LT(R.GetAscent(), R.GetHeight());
}

TEST(TkoGlyphRasterizer, MeasuresInkAndAdvanceInWholePixels) {
  TkoGlyphRasterizer R;
  ASSERT_TRUE(R.Open("tahoma", 20, false, false));
  const TkoGlyphMetrics Space = R.Measure(u' ');
  EXPECT_GT(Space.Advance, 0);
  EXPECT_EQ(Space.InkLeft, 0);
  EXPECT_EQ(Space.InkWidth, Space.Advance) << "a glyph without ink spans its advance";
  const TkoGlyphMetrics L = R.Measure(u'l');
  EXPECT_GT(L.InkWidth, 0);
  EXPECT_LT(L.InkWidth, L.Advance);
  EXPECT_GT(L.InkLeft, 0);
  // 0xD800 is a high surrogate with no partner, so it must measure exactly like U+FFFD.
  EXPECT_EQ(R.Measure(0xD800).Advance, R.Measure(0xFFFD).Advance) << "a lone surrogate is the replacement character";
  TkoGlyphRasterizer Bold;
  ASSERT_TRUE(Bold.Open("Tahoma", 20, true, false));
  EXPECT_GT(Bold.Measure(u'W').Advance, R.Measure(u'W').Advance);
}

TEST(TkoGlyphRasterizer, DrawsWhiteCoverageOnlyInsideTheCell) {
  TkoGlyphRasterizer R;
  ASSERT_TRUE(R.Open("Tahoma", 24, false, false));
  const TkoGlyphMetrics M = R.Measure(u'M');
  TkoBitmap B(64, 64);
  // The cell leaves a pixel free on both sides of the ink.
  const TkoGlyphPlacement G{u'M', 10, 5, M.InkWidth + 2, R.GetHeight(), 10 + 1 - M.InkLeft};
  R.Draw(B, std::span(&G, 1));
  int Opaque = 0;
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 64; ++X) {
      const std::uint32_t P = B.GetScanline(Y)[X];
      const std::uint32_t A = P >> 24;
      // Coverage is drawn as premultiplied white, so every channel equals alpha: alpha 0x80 must
      // give 0x80808080.
      EXPECT_EQ(P, A * 0x01010101u) << X << "," << Y;
      const bool InCell = X >= G.Left && X < G.Left + G.Width && Y >= G.Top && Y < G.Top + G.Height;
      if (!InCell) {
        EXPECT_EQ(P, 0u) << X << "," << Y;
      }
      if (A == 255) ++Opaque;
      // Columns 10 and Left + Width - 1 are the free margins on each side of the ink, so they must
      // stay fully transparent.
      if (X == G.Left || X == G.Left + G.Width - 1) {
        EXPECT_EQ(A, 0u) << "the margin column " << X << "," << Y;
      }
    }
  EXPECT_GT(Opaque, 20) << "the stems of the M are solid";
}

}  // namespace
}  // namespace ko

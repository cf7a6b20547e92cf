// SPDX-License-Identifier: MIT
// The input shape of a window with per-pixel alpha: the pixels it shows, as GDK reads them
// from a whole surface, kept up to date from the changed rectangles alone.
#include "platform/input_shape.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

using TPattern = std::function<uint32_t(int32_t X, int32_t Y)>;

void Fill(TkoBitmap& Bitmap, const TkoIntRect& R, const TPattern& Pattern) {
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
    for (int32_t X = R.Left; X < R.Right; ++X) Bitmap.GetBits()[Y * Bitmap.GetWidth() + X] = Pattern(X, Y);
}

void Paint(TkoBitmap& Bitmap, const TPattern& Pattern) {
  Fill(Bitmap, MakeIntRect(0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()), Pattern);
}

// What GDK makes of the whole buffer: the reference.
cairo_region_t* GdkShape(TkoBitmap& Bitmap) {
  cairo_surface_t* Surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Bitmap.GetBits()), CAIRO_FORMAT_ARGB32,
                                          Bitmap.GetWidth(), Bitmap.GetHeight(), Bitmap.GetWidth() * 4);
  cairo_region_t* Region = gdk_cairo_region_create_from_surface(Surface);
  cairo_surface_destroy(Surface);
  return Region;
}

bool SameAsGdk(TkoBitmap& Bitmap, const cairo_region_t* Region) {
  cairo_region_t* Expected = GdkShape(Bitmap);
  // Empty regions compare unequal when their (meaningless) extents differ.
  const bool Same =
      cairo_region_is_empty(Expected) ? cairo_region_is_empty(Region) : cairo_region_equal(Expected, Region);
  cairo_region_destroy(Expected);
  return Same;
}

bool IsExactly(const cairo_region_t* Region, const cairo_rectangle_int_t& R) {
  cairo_region_t* Expected = cairo_region_create_rectangle(&R);
  const bool Same = cairo_region_equal(Expected, Region);
  cairo_region_destroy(Expected);
  return Same;
}

// Alpha only matters: the low bytes of a shown pixel may be anything, even 0. (GDK counts
// a pixel from half opacity on, so the patterns stay clear of fainter ones.)
const TPattern Nothing = [](int32_t, int32_t) { return 0u; };
const TPattern Everything = [](int32_t, int32_t) { return 0x80000000u; };
const TPattern Checkers = [](int32_t X, int32_t Y) { return ((X / 3 + Y / 2) % 2) ? 0xFF102030u : 0x00FFFFFFu; };
// Dense text: short strokes, rows alike for a few lines, then different.
const TPattern Text = [](int32_t X, int32_t Y) {
  const bool Ink = (Y % 12) < 9 && ((X * 7 + (Y / 3) * 5) % 11) < 4 && (X / 40) % 5 != 4;
  return Ink ? 0x80000000u : 0u;
};

struct TShapeCase {
  const char* Name;
  int32_t Width, Height;
  TPattern Pattern;
};

class InputShapeTest : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(InputShapeTest, TheWholeBufferGivesGdksShape) {
  TkoBitmap Bitmap(GetParam().Width, GetParam().Height);
  Paint(Bitmap, GetParam().Pattern);
  TkoInputShape Shape;
  EXPECT_TRUE(Shape.Update(Bitmap, {}));
  EXPECT_TRUE(SameAsGdk(Bitmap, Shape.GetRegion()));
}

TEST_P(InputShapeTest, ChangedRectanglesAloneBringItUpToDate) {
  TkoBitmap Bitmap(GetParam().Width, GetParam().Height);
  Paint(Bitmap, GetParam().Pattern);
  TkoInputShape Shape;
  Shape.Update(Bitmap, {});
  // Pixels change in a few rectangles, overlapping, one reaching beyond the buffer.
  const std::vector<TkoIntRect> Changed = {MakeIntRect(5, 3, 40, 17), MakeIntRect(30, 10, 70, 12),
                                           MakeIntRect(-10, 0, 12, 1000)};
  const TPattern Flipped = [&](int32_t X, int32_t Y) {
    return (GetParam().Pattern(X, Y) >> 24) ? 0u : 0xFF000000u | static_cast<uint32_t>(X + Y);
  };
  for (const TkoIntRect& R : Changed) {
    TkoIntRect Inside;
    if (IntersectIntRects(R, MakeIntRect(0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()), Inside))
      Fill(Bitmap, Inside, Flipped);
  }
  EXPECT_TRUE(Shape.Update(Bitmap, Changed));
  EXPECT_TRUE(SameAsGdk(Bitmap, Shape.GetRegion()));
  // Naming them again changes nothing.
  EXPECT_FALSE(Shape.Update(Bitmap, Changed));
}

INSTANTIATE_TEST_SUITE_P(Buffers, InputShapeTest,
                         ::testing::Values(TShapeCase{"Nothing", 90, 60, Nothing},
                                           TShapeCase{"Everything", 90, 60, Everything},
                                           TShapeCase{"Checkers", 90, 60, Checkers}, TShapeCase{"Text", 90, 60, Text},
                                           TShapeCase{"OnePixel", 1, 1, Everything}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TkoInputShape, AFaintPixelTakesThePointerToo) {
  // Only where the window shows nothing at all do clicks pass through: a soft shadow's
  // faint edge is part of the window.
  TkoBitmap Bitmap(3, 3);
  Paint(Bitmap, Nothing);
  Bitmap.GetBits()[4] = 0x01000000u;
  TkoInputShape Shape;
  Shape.Update(Bitmap, {});
  EXPECT_TRUE(IsExactly(Shape.GetRegion(), {1, 1, 1, 1}));
}

TEST(TkoInputShape, PixelsOutsideTheChangedRectanglesAreNotRead) {
  TkoBitmap Bitmap(50, 40);
  Paint(Bitmap, Nothing);
  TkoInputShape Shape;
  Shape.Update(Bitmap, {});
  Fill(Bitmap, MakeIntRect(0, 0, 50, 40), Everything);
  // Only a changed rectangle that really changes the shape reports a change.
  EXPECT_FALSE(Shape.Update(Bitmap, {}));
  EXPECT_TRUE(Shape.Update(Bitmap, {MakeIntRect(10, 10, 20, 15)}));
  EXPECT_TRUE(IsExactly(Shape.GetRegion(), {10, 10, 10, 5}));
}

TEST(TkoInputShape, ABufferOfAnotherSizeIsReadWhole) {
  TkoBitmap Small(20, 10);
  Paint(Small, Everything);
  TkoInputShape Shape;
  Shape.Update(Small, {});
  TkoBitmap Large(60, 30);
  Paint(Large, Checkers);
  EXPECT_TRUE(Shape.Update(Large, {}));
  EXPECT_TRUE(SameAsGdk(Large, Shape.GetRegion()));
  // After a reset the first update reports a change even when the shape is empty.
  TkoBitmap Empty(60, 30);
  Paint(Empty, Nothing);
  Shape.Reset();
  EXPECT_TRUE(Shape.Update(Empty, {}));
  EXPECT_TRUE(cairo_region_is_empty(Shape.GetRegion()));
}

}  // namespace
}  // namespace ko

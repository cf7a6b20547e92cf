// SPDX-License-Identifier: MIT
#include "tests/vector/host/canvas/canvas_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/drawing_backend_environment.h"

namespace ko::test {

namespace {

// Registers the drawing back end environment while static objects are built, so gtest sets it up
// before any test of a program that links this file; gtest takes ownership of the environment, and
// the variable only exists so the call runs.
[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

// Takes the 8-bit channel at Shift (24 alpha, 16 red, 8 green, 0 blue), e.g. Channel(0xFF102030,
// 8) is 0x20.
int Channel(std::uint32_t Pixel, int Shift) { return static_cast<int>((Pixel >> Shift) & 0xFFu); }

}  // namespace

std::uint32_t PixelAt(const TkoCanvas& Canvas, int X, int Y) {
  // Rows are read as Width pixels each, one after another; the product is widened before
  // multiplying, and X and Y must lie inside the canvas because nothing here checks them.
  return Canvas.GetBufferBits()[static_cast<std::ptrdiff_t>(Y) * Canvas.GetWidth() + X];
}

std::uint32_t PixelAt(const TkoBitmap& Bitmap, int X, int Y) { return Bitmap.GetScanline(Y)[X]; }

std::string PixelText(std::uint32_t Pixel) {
  char Text[16];
  // Gives '#' and eight upper-case hex digits, e.g. 0xFF00FF00 becomes "#FF00FF00", which fits the
  // 16 bytes with its terminator.
  std::snprintf(Text, sizeof Text, "#%08X", Pixel);
  return Text;
}

testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance) {
  // Each channel is compared on its own: 0xFF7F0000 against 0xFF800000 passes with tolerance 2,
  // since red differs by 1 and the rest by 0.
  for (const int Shift : {24, 16, 8, 0})
    if (std::abs(Channel(Actual, Shift) - Channel(Expected, Shift)) > Tolerance)
      return testing::AssertionFailure() << PixelText(Actual) << " is not within " << Tolerance << " of "
                                         << PixelText(Expected);
  return testing::AssertionSuccess();
}

TInkBounds InkBounds(const TkoCanvas& Canvas) {
  // Left and Top start at the far edges and Right and Bottom at zero, so the first inked pixel
  // sets all four.
  TInkBounds B{Canvas.GetWidth(), Canvas.GetHeight(), 0, 0};
  bool Any = false;
  for (int Y = 0; Y < Canvas.GetHeight(); ++Y)
    for (int X = 0; X < Canvas.GetWidth(); ++X) {
      // Any non-zero alpha counts as ink, however faint.
      if ((PixelAt(Canvas, X, Y) >> 24) == 0) continue;
      Any = true;
      B.Left = std::min(B.Left, X);
      B.Top = std::min(B.Top, Y);
      B.Right = std::max(B.Right, X + 1);
      B.Bottom = std::max(B.Bottom, Y + 1);
    }
  // With no ink, B would still hold (Width, Height, 0, 0), so the all-zero bounds are returned
  // instead.
  return Any ? B : TInkBounds{};
}

// The object has no owner, the solid brush is held by Brush_, and the object takes Name as its
// resource name.
TCanvasBrushObject::TCanvasBrushObject(const std::string& Name, TkoColor Color)
    : TkoObject(nullptr), Brush_(new TkoBrush(TkoBrushStyle::muBrushSolid, Color)) {
  SetResourceName(Name);
}

}  // namespace ko::test

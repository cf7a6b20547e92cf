// SPDX-License-Identifier: MIT
// What the canvas tests share: pixel probes on a canvas's back buffer or a bitmap, and
// a named brush object for resource brushes. The drawing back end is started for the
// whole program, with fontconfig pinned to the DejaVu fonts of tests/data/fonts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/objects/object.h"

namespace ko::test {

constexpr std::uint32_t Transparent = 0x00000000u;
constexpr std::uint32_t OpaqueBlack = 0xFF000000u;
constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;
constexpr std::uint32_t OpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t OpaqueGreen = 0xFF00FF00u;
constexpr std::uint32_t OpaqueBlue = 0xFF0000FFu;

// The premultiplied pixel at (X, Y) of a canvas's back buffer or of a bitmap.
std::uint32_t PixelAt(const TkoCanvas& Canvas, int X, int Y);
std::uint32_t PixelAt(const TkoBitmap& Bitmap, int X, int Y);

// Every channel of Actual within Tolerance of Expected.
testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance = 2);
std::string PixelText(std::uint32_t Pixel);

// The bounds of the pixels with any alpha: (Left, Top, Right, Bottom), Right and Bottom
// exclusive; all 0 when there are none.
struct TInkBounds {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TInkBounds InkBounds(const TkoCanvas& Canvas);

// A named brush object, as the style book's brush objects are.
class TCanvasBrushObject : public TkoObject, public TkoBrushSource {
 public:
  TCanvasBrushObject(const std::string& Name, TkoColor Color);
  TkoBrush* GetBrush() const override { return Brush_.get(); }

 private:
  TkoOwned<TkoBrush> Brush_;
};

}  // namespace ko::test

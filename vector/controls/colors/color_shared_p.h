// SPDX-License-Identifier: MIT
// What the colour controls share: they paint themselves, without a style, from pictures
// they cache and small markers drawn over them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "vector/core/base/color.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoBitmap;
class TkoCanvas;
class TkoVisualObject;

// The largest side of a cached picture: a larger control stretches a picture this size.
inline constexpr std::int32_t MaxColorPictureSide = 4096;
// The light grey of the checkerboard that shows through translucent colours.
inline constexpr TkoColor CheckerboardColor = 0xFFD3D3D3;

// Value held within 0..1; a value that is no number becomes 0.
inline float ClampUnit(float Value) { return Value >= 0 ? (Value > 1 ? 1 : Value) : 0; }

// The pixel count of a cached picture's side covering Length units: Length truncated,
// 0 where nothing fits (also for a length that is no number), at most MaxColorPictureSide.
std::int32_t ColorPictureSide(float Length);
// The colour of a picture's pixel from its place: column / width and row / height.
using TkoPixelColor = std::function<TkoColor(float U, float V)>;
// Draws Picture stretched into Area, first making it, when there is none, Width by Height
// units large (ColorPictureSide of each) from PixelColor. Nothing is made or drawn where
// no pixel fits.
void PaintCachedPicture(TkoCanvas& Canvas, TkoOwned<TkoBitmap>& Picture, float Width, float Height, const TkoRect& Area,
                        float Opacity, const TkoPixelColor& PixelColor);
// Fills Area white and lays over it the grey squares (i * 10, j * 10, + 10, + 10) with
// i + j odd of a checkerboard covering (0, 0, Width, Height), clipped to Area.
void PaintCheckerboard(TkoCanvas& Canvas, const TkoRect& Area, float Width, float Height, float Opacity);
// The square of half-size 5 around Centre outlined in black, shrunk by 1 outlined in
// white, shrunk by 1 again filled with Color.
void PaintColorMarker(TkoCanvas& Canvas, const TkoPoint& Centre, TkoColor Color, float Opacity);
// R filled or outlined with the canvas's brushes, square-cornered.
void FillPlainRect(TkoCanvas& Canvas, const TkoRect& R, float Opacity);
void DrawPlainRect(TkoCanvas& Canvas, const TkoRect& R, float Opacity);
void SetSolidFill(TkoCanvas& Canvas, TkoColor Color);
void SetSolidStroke(TkoCanvas& Canvas, TkoColor Color, float Thickness);
// The host-coordinate bounds of the local rectangle R of Object.
TkoRect AbsoluteBoundsOf(TkoVisualObject& Object, const TkoRect& R);

}  // namespace ko

// SPDX-License-Identifier: MIT
// Helpers that the text, image and path shapes share: the dashed frame that marks
// pictures and paths at design time, and the tile counts of the tiled wrap modes.
#pragma once

#include <cstdint>
#include <string>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/variant_text.h"

namespace ko {

class TkoCanvas;
class TkoVisualObject;

// In a designing host, for an object that is neither locked nor painted into another
// canvas: pictures and paths mark their area with a frame there.
bool ShowsDesignFrame(TkoVisualObject& Object);
// The local rectangle L shrunk by 0.5, stroked 1 unit wide, dashed, in #A0909090; the
// canvas's dash is solid again afterwards.
void DrawDesignFrame(TkoCanvas& Canvas, const TkoRect& L, float Opacity);

// A scale of 0 collapses the object: its matrix has no inverse, so no host point maps
// into it (AbsoluteToLocal would hand the point back unchanged).
bool IsCollapsed(TkoVisualObject& Object);

// No tile loop runs past this index in either direction, so absurd sizes cannot make a
// loop without end or overflow an integer.
inline constexpr std::int64_t MaxTileIndex = 65536;

// round(Extent / Size), halves to even, clamped to -1 … MaxTileIndex: the last index of
// a tile loop that starts at 0. -1 (no tile) when the quotient is not a number.
std::int64_t LastTileIndex(double Extent, double Size);

}  // namespace ko

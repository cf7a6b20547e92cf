// SPDX-License-Identifier: MIT
// The corners of a rectangle that get a corner piece, and the shape of that piece. Path
// data builds corners, the canvas draws them and the rectangle shapes publish them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vector/core/base/flag_set.h"

namespace ko {

enum class TkoCorner : uint8_t { muCornerTopLeft, muCornerTopRight, muCornerBottomLeft, muCornerBottomRight };
inline constexpr std::array<std::string_view, 4> TkoCornerNames = {"muCornerTopLeft", "muCornerTopRight",
                                                                   "muCornerBottomLeft", "muCornerBottomRight"};
constexpr std::span<const std::string_view> EnumNames(TkoCorner) { return TkoCornerNames; }

using TkoCorners = TkoSet<TkoCorner>;
inline constexpr TkoCorners AllCorners{TkoCorner::muCornerTopLeft, TkoCorner::muCornerTopRight,
                                       TkoCorner::muCornerBottomLeft, TkoCorner::muCornerBottomRight};

enum class TkoCornerType : uint8_t { muCornerRound, muCornerBevel, muCornerInnerRound, muCornerInnerLine };
inline constexpr std::array<std::string_view, 4> TkoCornerTypeNames = {"muCornerRound", "muCornerBevel",
                                                                       "muCornerInnerRound", "muCornerInnerLine"};
constexpr std::span<const std::string_view> EnumNames(TkoCornerType) { return TkoCornerTypeNames; }

}  // namespace ko

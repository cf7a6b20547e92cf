// SPDX-License-Identifier: MIT
// StackBlur's division, shared with its tests: a weighted sum over the window divided by
// (R + 1)^2 and rounded down, done as a multiplication by a precomputed reciprocal.
#pragma once

#include <cstdint>

namespace ko {

// For a divisor D >= 2 with l = ceil(log2 D) and every n < 2^(8 + l) (every weighted sum
// of byte values, at most 255 D), floor(n / D) = floor(n * Multiplier / 2^Shift), with
// Shift = 8 + 2 l and Multiplier = ceil(2^Shift / D) (Granlund and Montgomery, 1994).
// Multiplier fits 32 bits and the product 64 bits while l <= 23.
struct TStackBlurDivider {
  std::uint32_t Multiplier;
  std::uint32_t Shift;
};

// The divider for (Radius + 1)^2, 1 <= Radius <= MaxStackBlurRadius.
TStackBlurDivider MakeStackBlurDivider(std::int32_t Radius);

inline std::uint32_t DivideWeightedSum(std::uint32_t Sum, const TStackBlurDivider& Divider) {
  return static_cast<std::uint32_t>((std::uint64_t{Sum} * Divider.Multiplier) >> Divider.Shift);
}

}  // namespace ko

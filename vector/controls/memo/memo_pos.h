// SPDX-License-Identifier: MIT
// A place in a memo's display lines.
#pragma once

#include <cstdint>

namespace ko {

// Line is a display line index and Column the number of UTF-16 units of that line before
// the place, both from 0.
struct TkoMemoPos {
  std::int32_t Line = 0;
  std::int32_t Column = 0;
  friend bool operator==(const TkoMemoPos&, const TkoMemoPos&) = default;
};

inline TkoMemoPos MakeMemoPos(std::int32_t Line, std::int32_t Column) { return {Line, Column}; }

}  // namespace ko

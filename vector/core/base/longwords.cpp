// SPDX-License-Identifier: MIT
#include "vector/core/base/longwords.h"

#include <algorithm>
#include <cstring>

namespace ko {

void MoveLongwords(const std::uint32_t* Source, std::uint32_t* Destination, std::ptrdiff_t Count) {
  if (Count <= 0) return;
  std::memmove(Destination, Source, static_cast<std::size_t>(Count) * sizeof(std::uint32_t));
}

void FillLongwords(std::uint32_t* Destination, std::ptrdiff_t Count, std::uint32_t Value) {
  if (Count <= 0) return;
  std::fill_n(Destination, Count, Value);
}

void FillLongwordRect(std::uint32_t* Bits, int Width, int Height, int Left, int Top, int Right, int Bottom,
                      std::uint32_t Value) {
  // A negative Left or Top would write before the buffer; keep the fill inside it.
  Left = std::max(Left, 0);
  Top = std::max(Top, 0);
  Right = std::min(Right, Width);
  Bottom = std::min(Bottom, Height);
  Top = std::min(Top, Bottom);
  if (Right <= Left || Bottom <= Top) return;
  for (int Row = Top; Row < Bottom; ++Row)
    FillLongwords(Bits + static_cast<std::ptrdiff_t>(Row) * Width + Left, Right - Left, Value);
}

bool IsWindows2000OrLater() {
  // Every supported Linux desktop can make per-pixel-alpha (RGBA visual) windows; whether
  // they are composited is the scene host's concern.
  return true;
}

}  // namespace ko

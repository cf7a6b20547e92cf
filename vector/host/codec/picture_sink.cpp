// SPDX-License-Identifier: MIT
#include "vector/host/codec/picture_sink.h"

#include <cstring>

namespace ko {

// Composing Orientation first and then Turn_ gives one walk that takes each stored pixel straight
// to its final place.
void TkoBitmapSink::Begin(std::int32_t Width, std::int32_t Height, int Orientation) {
  StoredWidth_ = Width;
  StoredHeight_ = Height;
  Walk_ = OrientationWalk(ComposeOrientations(Orientation, Turn_), Width, Height);
  // A fresh block: pixels of an earlier Begin must not show through.
  Picture_.SetSize(0, 0);
  Picture_.SetSize(Walk_.Width, Walk_.Height);
}

void TkoBitmapSink::Put(std::int32_t Y, std::int32_t X, std::int32_t Step, const std::uint32_t* Pixels,
                        std::int32_t Count) noexcept {
  std::uint32_t* Out = Picture_.GetBits();
  const std::ptrdiff_t StepX = Walk_.StepX * Step;
  // Stored pixel (X, Y) lands at this index, and each later pixel of the run is Walk_.StepX times
  // Step further on.
  std::ptrdiff_t Index = Walk_.Origin + X * Walk_.StepX + Y * Walk_.StepY;
  // A product of 1 means the run lands on consecutive indices, so one memcpy places all Count
  // pixels.
  if (StepX == 1) {
    std::memcpy(Out + Index, Pixels, static_cast<std::size_t>(Count) * sizeof(std::uint32_t));
    return;
  }
  for (std::int32_t I = 0; I < Count; ++I, Index += StepX) Out[Index] = Pixels[I];
}

void TkoBitmapSink::Finish(TkoBitmap& Out) { Out.MovePixelsFrom(Picture_); }

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoScratch: memory a pixel pass borrows from its thread and leaves there for the next
// pass. On some virtual machines the first touch of a page costs tens of microseconds, so
// a blur that took fresh megabytes at every repaint spent more time being given pages
// than blurring them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ko {

// The passes that borrow; each has one block per thread.
enum class TkoScratchSlot { AlphaMask, BlurredMask, MaskLanes, ThumbnailSums, Count };

// Borrows the calling thread's block of Slot, at least Bytes long (in whole 32-bit words),
// its contents unspecified. The block stays with the thread when the borrow ends, unless
// it is larger than KeepBytes. A slot is borrowed once at a time on a thread.
class TkoScratch {
 public:
  static constexpr std::size_t KeepBytes = std::size_t{32} << 20;

  TkoScratch(TkoScratchSlot Slot, std::size_t Bytes);
  ~TkoScratch();
  TkoScratch(const TkoScratch&) = delete;
  TkoScratch& operator=(const TkoScratch&) = delete;

  std::uint8_t* Bytes() const { return reinterpret_cast<std::uint8_t*>(Words_); }
  std::uint32_t* Words() const { return Words_; }

 private:
  TkoScratchSlot Slot_;
  std::uint32_t* Words_;
};

}  // namespace ko

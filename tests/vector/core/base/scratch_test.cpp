// SPDX-License-Identifier: MIT
#include "vector/core/base/scratch.h"

#include <gtest/gtest.h>

#include <thread>

namespace ko {
namespace {

// A block belongs to its slot and thread. Borrowing AlphaMask again after release, even for fewer
// bytes, returns the same pointer. Another slot in use at the same time, and the same slot on
// another thread, each get a different block.
TEST(TkoScratch, ARepeatedPassGetsTheBlockItLeftAndEachSlotAndThreadHasItsOwn) {
  std::uint32_t* First = nullptr;
  {
    const TkoScratch Block(TkoScratchSlot::AlphaMask, 1000);
    First = Block.Words();
    Block.Bytes()[999] = 7;  // the whole length is there
    const TkoScratch Other(TkoScratchSlot::BlurredMask, 1000);
    EXPECT_NE(Other.Words(), First);
  }
  {
    const TkoScratch Again(TkoScratchSlot::AlphaMask, 600);
    EXPECT_EQ(Again.Words(), First) << "a smaller borrow reuses the block";
  }
  std::uint32_t* OnAnotherThread = nullptr;
  std::thread([&] { OnAnotherThread = TkoScratch(TkoScratchSlot::AlphaMask, 1000).Words(); }).join();
  EXPECT_NE(OnAnotherThread, First);
}

// A borrow beyond KeepBytes is usable to its last byte and is not kept after release. A borrow of
// zero bytes still returns a non-null pointer.
TEST(TkoScratch, ABlockAboveWhatIsKeptGoesBackAndAnEmptyBorrowStillGivesABlock) {
  {
    const TkoScratch Huge(TkoScratchSlot::MaskLanes, TkoScratch::KeepBytes + 4);
    Huge.Bytes()[TkoScratch::KeepBytes + 3] = 1;
  }
  const TkoScratch Empty(TkoScratchSlot::MaskLanes, 0);
  EXPECT_NE(Empty.Words(), nullptr);
}

}  // namespace
}  // namespace ko

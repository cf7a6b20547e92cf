// SPDX-License-Identifier: MIT
#include "vector/core/base/scratch.h"

#include <cassert>
#include <memory>

namespace ko {

namespace {

struct TBlock {
  std::unique_ptr<std::uint32_t[]> Words;
  std::size_t Count = 0;  // in words
  bool Borrowed = false;
};

// thread_local gives each thread its own blocks, so no lock is needed; they are freed when the
// thread ends.
TBlock& BlockOf(TkoScratchSlot Slot) {
  thread_local TBlock Blocks[static_cast<std::size_t>(TkoScratchSlot::Count)];
  return Blocks[static_cast<std::size_t>(Slot)];
}

}  // namespace

TkoScratch::TkoScratch(TkoScratchSlot Slot, std::size_t Bytes) : Slot_(Slot) {
  TBlock& Block = BlockOf(Slot);
  assert(!Block.Borrowed && "a scratch slot is borrowed once at a time");
  // Rounds up to whole words: 10 bytes give 3.
  const std::size_t Count = (Bytes + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
  // A smaller request reuses the larger block; a request of 0 bytes still allocates one word.
  if (Count > Block.Count || !Block.Words) {
    Block.Words.reset();  // the old block goes before the larger one comes
    Block.Words.reset(new std::uint32_t[Count == 0 ? 1 : Count]);
    Block.Count = Count;
  }
  Block.Borrowed = true;
  Words_ = Block.Words.get();
}

TkoScratch::~TkoScratch() {
  TBlock& Block = BlockOf(Slot_);
  Block.Borrowed = false;
  // Blocks above KeepBytes (32 MiB) are released here; smaller ones stay for the next borrow on
  // this thread.
  if (Block.Count * sizeof(std::uint32_t) > KeepBytes) {
    Block.Words.reset();
    Block.Count = 0;
  }
}

}  // namespace ko

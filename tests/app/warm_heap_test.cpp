// SPDX-License-Identifier: MIT
// KeepHeapWarm: a block of the reserve's size, asked for once the worker is done, reuses
// pages the process already has instead of faulting in fresh ones.
#include "app/warm_heap.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ko::app {
namespace {

long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

TEST(KeepHeapWarm, ALaterBlockOfTheReservesSizeFindsItsPagesAlreadyThere) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator takes no heap settings";
#endif
  constexpr std::size_t Bytes = std::size_t{8} << 20;
  const std::size_t FreeBefore = mallinfo2().fordblks;
  ASSERT_TRUE(KeepHeapWarm(Bytes));
  // The worker frees the touched reserve into the heap; a minute is far more than it takes.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (mallinfo2().fordblks < FreeBefore + Bytes && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(mallinfo2().fordblks, FreeBefore + Bytes);
  const auto Pages = static_cast<long>(Bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  const long Before = MinorFaults();
  auto* Block = static_cast<volatile unsigned char*>(std::malloc(Bytes - 4096));
  ASSERT_NE(Block, nullptr);
  for (std::size_t I = 0; I < Bytes - 4096; I += 4096) Block[I] = 1;
  const long Faults = MinorFaults() - Before;
  std::free(const_cast<unsigned char*>(Block));
  EXPECT_LT(Faults, Pages / 8) << "of " << Pages << " pages";
}

TEST(KeepHeapWarm, AReserveAsLargeAsTheLargestHeapBlockIsRefused) { EXPECT_FALSE(KeepHeapWarm(std::size_t{32} << 20)); }

}  // namespace
}  // namespace ko::app

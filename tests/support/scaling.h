// SPDX-License-Identifier: MIT
// Scaling checks for readers of outside input: the same work at N and at 4N, its processor
// time (of the calling thread) and its peak of counted memory each growing about as much as
// N, both within a fixed budget at 4N. Quadratic work grows 16-fold, so the checks allow 8:
// far from both, and the least of three runs is taken, so a busy machine does not make them
// flake. Times below a floor count as the floor: fixed costs and timer grain dominate there.
// The work runs once at 4N before it is measured, and the heap keeps what it grew to, so
// the page faults of fresh memory (slow on a virtual machine) do not count as work.
// Includes counted_allocations.h, so include it in exactly one file of a test program.
#pragma once

#include <gtest/gtest.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/counted_allocations.h"

namespace ko::test {

struct TScalingCost {
  double CpuSeconds = 0;
  std::int64_t PeakBytes = 0;
};

inline double ThreadCpuSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// Freed memory stays in the heap instead of going back to the system (which the next run
// would fault in again); without effect under a sanitizer's allocator.
inline void KeepFreedMemory() {
  static const bool Kept = (mallopt(M_TRIM_THRESHOLD, 1 << 30), mallopt(M_MMAP_THRESHOLD, 32 << 20), true);
  (void)Kept;
}

// The least processor time and the least peak of three runs of Run(Count).
template <class TRun>
TScalingCost ScalingCostOf(TRun&& Run, int Count) {
  TScalingCost Least{std::numeric_limits<double>::max(), std::numeric_limits<std::int64_t>::max()};
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    const double Start = ThreadCpuSeconds();
    const std::int64_t Peak = PeakOf([&] { Run(Count); });
    Least.CpuSeconds = std::min(Least.CpuSeconds, ThreadCpuSeconds() - Start);
    Least.PeakBytes = std::min(Least.PeakBytes, Peak);
  }
  return Least;
}

struct TScalingBudget {
  double CpuSeconds;       // at 4N
  std::int64_t PeakBytes;  // at 4N
};

// Runs Run at Count and 4 x Count and checks that both costs grow about linearly and stay
// within Budget at the larger count.
template <class TRun>
void ExpectLinearScaling(const std::string& What, TRun&& Run, int Count, TScalingBudget Budget) {
  SCOPED_TRACE(What);
  constexpr double CpuFloor = 0.02;                          // seconds
  constexpr std::int64_t PeakFloor = std::int64_t{1} << 20;  // bytes
  KeepFreedMemory();
  Run(4 * Count);  // the heap grows to what the largest run needs
  const TScalingCost Small = ScalingCostOf(Run, Count);
  const TScalingCost Large = ScalingCostOf(Run, 4 * Count);
  EXPECT_LE(Large.CpuSeconds, 8 * std::max(Small.CpuSeconds, CpuFloor))
      << "processor time " << Small.CpuSeconds << " s at " << Count << ", " << Large.CpuSeconds << " s at "
      << 4 * Count;
  EXPECT_LE(Large.PeakBytes, 8 * std::max(Small.PeakBytes, PeakFloor))
      << "peak memory " << Small.PeakBytes << " bytes at " << Count << ", " << Large.PeakBytes << " bytes at "
      << 4 * Count;
  EXPECT_LE(Large.CpuSeconds, Budget.CpuSeconds) << "processor time at " << 4 * Count;
  EXPECT_LE(Large.PeakBytes, Budget.PeakBytes) << "peak memory at " << 4 * Count;
}

}  // namespace ko::test

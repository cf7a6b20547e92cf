// SPDX-License-Identifier: MIT
#include "tests/faults/fail_allocation.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before the one that fails (0: none fails); only this thread's count.
thread_local long AllocationsBeforeFailure = 0;
// When set, every allocation on this thread fails until the guard is destroyed.
thread_local bool FailEveryAllocation = false;
// Set on the first failed allocation and left set until the next TFailAllocation is built.
thread_local bool FailureFired = false;

// N counts down, so with N=3 the first two calls take it to 2 and then 1, and the third takes it
// to 0 and fails. Afterwards the count stays at 0, so only that one allocation fails.
bool ShouldFail() {
  if (FailEveryAllocation) return FailureFired = true;
  if (AllocationsBeforeFailure == 0) return false;
  if (--AllocationsBeforeFailure > 0) return false;
  return FailureFired = true;
}

void* Allocate(std::size_t Size, std::size_t Alignment, bool Throw) {
  void* Memory = nullptr;
  // Plain new passes Alignment 0 and takes the malloc branch. A zero Size asks malloc for 1 byte.
  // aligned_alloc gets Size rounded up to a multiple of Alignment: Size 10 with Alignment 32 asks
  // for 32.
  if (!ShouldFail())
    Memory = Alignment <= alignof(std::max_align_t)
                 ? std::malloc(Size ? Size : 1)
                 : std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
  // The nothrow forms return null instead of throwing.
  if (!Memory && Throw) throw std::bad_alloc();
  return Memory;
}

}  // namespace

// Every replaceable form of new funnels into Allocate, so all of them count towards the failure.
void* operator new(std::size_t Size) { return Allocate(Size, 0, true); }
void* operator new[](std::size_t Size) { return Allocate(Size, 0, true); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return Allocate(Size, 0, false); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return Allocate(Size, 0, false); }
void* operator new(std::size_t Size, std::align_val_t A) { return Allocate(Size, static_cast<std::size_t>(A), true); }
void* operator new[](std::size_t Size, std::align_val_t A) { return Allocate(Size, static_cast<std::size_t>(A), true); }
void* operator new(std::size_t Size, std::align_val_t A, const std::nothrow_t&) noexcept {
  return Allocate(Size, static_cast<std::size_t>(A), false);
}
void* operator new[](std::size_t Size, std::align_val_t A, const std::nothrow_t&) noexcept {
  return Allocate(Size, static_cast<std::size_t>(A), false);
}
// Memory from both malloc and aligned_alloc is released with free, and releasing it never calls
// Allocate.
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, std::align_val_t, const std::nothrow_t&) noexcept { std::free(P); }

namespace ko {

TFailAllocation::TFailAllocation(long N) {
  FailureFired = false;
  AllocationsBeforeFailure = N;
  // N 0 means every allocation fails, not none.
  FailEveryAllocation = N == 0;
}

// The fired flag is kept, so Fired still reports the failure after this guard is gone.
TFailAllocation::~TFailAllocation() {
  AllocationsBeforeFailure = 0;
  FailEveryAllocation = false;
}

bool TFailAllocation::Fired() const { return FailureFired; }

}  // namespace ko

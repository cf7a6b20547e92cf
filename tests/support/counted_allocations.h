// SPDX-License-Identifier: MIT
// Counts every allocation through operator new of the test program whose one source file
// includes this header (it replaces the global operators: include it in exactly one file
// of a program): what is held now and the most held since the last PeakOf began. Pixels,
// rows, buffers and encoded bytes all go through operator new, so a picture copied once
// too often shows as a peak of twice the picture.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace ko::test {

inline std::atomic<std::int64_t> AllocatedNow{0};
inline std::atomic<std::int64_t> AllocatedPeak{0};

// The peak of counted memory above what was held before Body ran.
template <class TBody>
std::int64_t PeakOf(TBody&& Body) {
  const std::int64_t Before = AllocatedNow.load();
  AllocatedPeak = Before;
  Body();
  return AllocatedPeak.load() - Before;
}

namespace counted {

inline void* Counted(void* Memory) {
  if (!Memory) return nullptr;
  const std::int64_t Now = AllocatedNow += static_cast<std::int64_t>(malloc_usable_size(Memory));
  std::int64_t Seen = AllocatedPeak.load();
  while (Now > Seen && !AllocatedPeak.compare_exchange_weak(Seen, Now)) {
  }
  return Memory;
}

inline void Release(void* Memory) noexcept {
  if (!Memory) return;
  AllocatedNow -= static_cast<std::int64_t>(malloc_usable_size(Memory));
  std::free(Memory);
}

inline void* Allocate(std::size_t Size, std::size_t Alignment, bool Throw) {
  void* Memory = Alignment <= alignof(std::max_align_t)
                     ? std::malloc(Size ? Size : 1)
                     : std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
  if (!Memory && Throw) throw std::bad_alloc();
  return Counted(Memory);
}

}  // namespace counted
}  // namespace ko::test

void* operator new(std::size_t Size) { return ko::test::counted::Allocate(Size, 0, true); }
void* operator new[](std::size_t Size) { return ko::test::counted::Allocate(Size, 0, true); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  return ko::test::counted::Allocate(Size, 0, false);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
  return ko::test::counted::Allocate(Size, 0, false);
}
void* operator new(std::size_t Size, std::align_val_t A) {
  return ko::test::counted::Allocate(Size, static_cast<std::size_t>(A), true);
}
void* operator new[](std::size_t Size, std::align_val_t A) {
  return ko::test::counted::Allocate(Size, static_cast<std::size_t>(A), true);
}
void* operator new(std::size_t Size, std::align_val_t A, const std::nothrow_t&) noexcept {
  return ko::test::counted::Allocate(Size, static_cast<std::size_t>(A), false);
}
void* operator new[](std::size_t Size, std::align_val_t A, const std::nothrow_t&) noexcept {
  return ko::test::counted::Allocate(Size, static_cast<std::size_t>(A), false);
}
void operator delete(void* P) noexcept { ko::test::counted::Release(P); }
void operator delete[](void* P) noexcept { ko::test::counted::Release(P); }
void operator delete(void* P, std::size_t) noexcept { ko::test::counted::Release(P); }
void operator delete[](void* P, std::size_t) noexcept { ko::test::counted::Release(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { ko::test::counted::Release(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { ko::test::counted::Release(P); }
void operator delete(void* P, std::align_val_t) noexcept { ko::test::counted::Release(P); }
void operator delete[](void* P, std::align_val_t) noexcept { ko::test::counted::Release(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { ko::test::counted::Release(P); }
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept { ko::test::counted::Release(P); }
void operator delete(void* P, std::align_val_t, const std::nothrow_t&) noexcept { ko::test::counted::Release(P); }
void operator delete[](void* P, std::align_val_t, const std::nothrow_t&) noexcept { ko::test::counted::Release(P); }

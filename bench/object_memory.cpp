// SPDX-License-Identifier: MIT
// What one object of the 2D tree costs: its size and the heap it holds once made, for a
// plain visual object, a rectangle (two brushes) and a solid brush, and the heap that
// 10,000 rectangles under one root hold. Counts the usable size of every block operator
// new hands out and takes back.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "vector/core/values/brush.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/shapes/rectangles.h"

namespace {

size_t Live = 0;

void* Take(std::size_t Size, std::size_t Alignment = alignof(std::max_align_t)) {
  void* P = Alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment)
                : std::malloc(Size ? Size : 1);
  if (!P) throw std::bad_alloc();
  Live += malloc_usable_size(P);
  return P;
}

void Give(void* P) {
  if (P) Live -= malloc_usable_size(P);
  std::free(P);
}

template <class F>
size_t HeapOf(F&& Make) {
  const size_t Before = Live;
  Make();
  return Live - Before;
}

}  // namespace

void* operator new(std::size_t Size) { return Take(Size); }
void* operator new[](std::size_t Size) { return Take(Size); }
void* operator new(std::size_t Size, std::align_val_t A) { return Take(Size, static_cast<std::size_t>(A)); }
void* operator new[](std::size_t Size, std::align_val_t A) { return Take(Size, static_cast<std::size_t>(A)); }
void operator delete(void* P) noexcept { Give(P); }
void operator delete[](void* P) noexcept { Give(P); }
void operator delete(void* P, std::size_t) noexcept { Give(P); }
void operator delete[](void* P, std::size_t) noexcept { Give(P); }
void operator delete(void* P, std::align_val_t) noexcept { Give(P); }
void operator delete[](void* P, std::align_val_t) noexcept { Give(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { Give(P); }
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept { Give(P); }

int main() {
  using namespace ko;
  // The first object also makes the library's process-wide lists: not counted.
  TkoPersistent::Free(new TkoRectangle(nullptr));
  ko::TkoVisualObject* Visual = nullptr;
  ko::TkoRectangle* Rectangle = nullptr;
  ko::TkoBrush* Brush = nullptr;
  const size_t VisualHeap = HeapOf([&] { Visual = new TkoVisualObject(nullptr); });
  const size_t RectangleHeap = HeapOf([&] { Rectangle = new TkoRectangle(nullptr); });
  const size_t BrushHeap = HeapOf([&] { Brush = new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFFFFFFFFu); });
  std::printf("%-28s %8s %22s\n", "", "sizeof", "heap (object included)");
  std::printf("%-28s %8zu %22zu\n", "TkoVisualObject", sizeof(TkoVisualObject), VisualHeap);
  std::printf("%-28s %8zu %22zu\n", "TkoRectangle", sizeof(TkoRectangle), RectangleHeap);
  std::printf("%-28s %8zu %22zu\n", "TkoBrush (solid)", sizeof(TkoBrush), BrushHeap);
  TkoPersistent::Free(Visual);
  TkoPersistent::Free(Rectangle);
  TkoPersistent::Free(Brush);

  constexpr int Count = 10000;
  TkoOwned<TkoVisualObject> Root;
  const size_t Many = HeapOf([&] {
    Root.reset(new TkoVisualObject(nullptr));
    for (int I = 0; I < Count; ++I) (new TkoRectangle(Root.get()))->SetParent(Root.get());
  });
  std::printf("%d rectangles under one root: %zu bytes of heap (%zu each)\n", Count, Many, Many / Count);
  return 0;
}

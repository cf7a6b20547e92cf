// SPDX-License-Identifier: MIT
#include "vector/core/objects/object_list.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>
#include <utility>

#include "vector/core/base/errors.h"

namespace ko {

const TkoClassInfo TkoObjectList::ClassInfo = DefineClass<TkoObjectList, TkoPersistent>("TkoObjectList", {});

void QuickSortItems(TkoPersistent** Items, int32_t L, int32_t R, const TkoListSortCompare& Compare) {
  // Hoare partition around the middle entry. The bounds in the scans cost nothing for a
  // consistent order (the scans stop inside L..R anyway) and keep a bad comparison from
  // running off the array. Recursing into the smaller part keeps the stack depth
  // logarithmic; the parts are disjoint, so the order of sorting them does not matter.
  while (L < R) {
    int32_t I = L;
    int32_t J = R;
    TkoPersistent* const Pivot = Items[L + (R - L) / 2];
    do {
      while (I < R && Compare(Items[I], Pivot) < 0) ++I;
      while (J > L && Compare(Items[J], Pivot) > 0) --J;
      if (I <= J) {
        std::swap(Items[I], Items[J]);
        ++I;
        --J;
      }
    } while (I <= J);
    if (J - L < R - I) {
      if (L < J) QuickSortItems(Items, L, J, Compare);
      L = I;
    } else {
      if (I < R) QuickSortItems(Items, I, R, Compare);
      R = J;
    }
  }
}

// By Delta, or by half the capacity once that is more: a list that grows to n entries
// copies O(n) references in all, not O(n²) as a fixed step would.
void TkoObjectList::Grow() { SetCapacity(Capacity_ + std::max(Delta_, Capacity_ / 2)); }

int32_t TkoObjectList::Add(TkoPersistent* P) {
  if (Count_ == Capacity_) Grow();
  Items_[Count_] = P;
  return Count_++;
}

void TkoObjectList::Insert(int32_t Index, TkoPersistent* P) {
  assert(Index >= 0 && Index <= Count_ && "TkoObjectList::Insert: index out of range");
  if (Index < 0 || Index > Count_) return;
  if (Count_ == Capacity_) Grow();
  TkoPersistent** const Items = Items_.get();
  std::copy_backward(Items + Index, Items + Count_, Items + Count_ + 1);
  Items[Index] = P;
  ++Count_;
}

void TkoObjectList::Delete(int32_t Index) {
  assert(Index >= 0 && Index < Count_ && "TkoObjectList::Delete: index out of range");
  if (Index < 0 || Index >= Count_) return;
  TkoPersistent** const Items = Items_.get();
  std::copy(Items + Index + 1, Items + Count_, Items + Index);
  --Count_;
}

int32_t TkoObjectList::Remove(TkoPersistent* P) {
  const int32_t I = IndexOf(P);
  if (I >= 0) Delete(I);
  return I;
}

TkoPersistent* TkoObjectList::GetItem(int32_t Index) const {
  assert(Index >= 0 && Index < Count_ && "TkoObjectList::GetItem: index out of range");
  if (Index < 0 || Index >= Count_) return nullptr;
  return Items_[Index];
}

int32_t TkoObjectList::IndexOf(const TkoPersistent* P) const {
  // Child lists are searched on every unlink: four entries per pass, then the rest.
  const TkoPersistent* const* Items = Items_.get();
  const int32_t Blocked = Count_ - Count_ % 4;
  int32_t I = 0;
  for (; I < Blocked; I += 4) {
    if (Items[I] == P) return I;
    if (Items[I + 1] == P) return I + 1;
    if (Items[I + 2] == P) return I + 2;
    if (Items[I + 3] == P) return I + 3;
  }
  for (; I < Count_; ++I)
    if (Items[I] == P) return I;
  return -1;
}

int32_t TkoObjectList::LastIndexOf(const TkoPersistent* P) const {
  for (int32_t I = Count_ - 1; I >= 0; --I)
    if (Items_[I] == P) return I;
  return -1;
}

void TkoObjectList::Pack() {
  TkoPersistent** const Items = Items_.get();
  TkoPersistent** const End = std::remove(Items, Items + Count_, nullptr);
  Count_ = static_cast<int32_t>(End - Items);
}

void TkoObjectList::Reverse() { std::reverse(Items_.get(), Items_.get() + Count_); }

void TkoObjectList::Sort(const TkoListSortCompare& Compare) {
  if (Count_ < 2) return;
  QuickSortItems(Items_.get(), 0, Count_ - 1, Compare);
}

void TkoObjectList::SetCapacity(int32_t N) {
  assert(N >= 0 && "TkoObjectList::SetCapacity: negative capacity");
  if (N < 0) N = 0;
  if (N == Capacity_) return;
  if (N < Count_) Count_ = N;
  std::unique_ptr<TkoPersistent*[]> Items;
  if (N > 0) {
    Items = std::make_unique<TkoPersistent*[]>(static_cast<size_t>(N));  // all nullptr
    std::copy(Items_.get(), Items_.get() + Count_, Items.get());
  }
  Items_ = std::move(Items);
  Capacity_ = N;
}

void TkoObjectList::SetCount(int32_t N) {
  assert(N >= 0 && "TkoObjectList::SetCount: negative count");
  if (N < 0) N = 0;
  if (N > Capacity_) SetCapacity(N);
  if (N > Count_) std::fill(Items_.get() + Count_, Items_.get() + N, nullptr);
  Count_ = N;
}

void TkoObjectList::Error() { throw EListError("List index error"); }

void TkoObjectList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TkoObjectList::ClearAndFreeItems() {
  FreeItems();
  Clear();
}

void TkoObjectList::FreeItems() {
  // What this call has freed: an entry that refers to one of them (a reference stored
  // twice, or one that shifted down while others left) is never freed again, and
  // becomes nullptr so that nothing dangling stays behind.
  std::unordered_set<const TkoPersistent*> Freed;
  for (int32_t I = Count_ - 1; I >= 0; --I) {
    // Freeing may have taken entries out of this list (a child leaves its parent).
    if (I >= Count_) continue;
    TkoPersistent* const Object = Items_[I];
    if (!Object) continue;
    if (Freed.contains(Object)) {
      Items_[I] = nullptr;
      continue;
    }
    Freed.insert(Object);
    TkoPersistent::Free(Object);
    if (I < Count_ && Items_[I] == Object) Items_[I] = nullptr;
  }
  for (int32_t I = 0; I < Count_; ++I)
    if (Items_[I] && Freed.contains(Items_[I])) Items_[I] = nullptr;
}

void TkoObjectList::FreeWithItems(TkoObjectList*& List) {
  if (!List) return;
  TkoObjectList* const Doomed = std::exchange(List, nullptr);
  Doomed->ClearAndFreeItems();
  TkoPersistent::Free(Doomed);
}

void TkoObjectList::BeforeDestruction() {
  Clear();
  TkoPersistent::BeforeDestruction();
}

}  // namespace ko

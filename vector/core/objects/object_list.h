// SPDX-License-Identifier: MIT
// TkoObjectList: the growable array of untyped object references in which every object
// of the 2D and 3D trees keeps its children and the 3D layers keep their lists. It owns
// its array, not the objects: only FreeItems and the calls built on it free them.
// Callers static_cast the entries to the type they stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/persistent.h"

namespace ko {

// Negative when A belongs before B, 0 when they are equal in order, positive otherwise.
// A std::function so that a comparison may carry its context (a camera, a sort key
// table); plain functions and captureless lambdas convert to it unchanged.
using TkoListSortCompare = std::function<int32_t(TkoPersistent* A, TkoPersistent* B)>;

// Sorts Items[L..R] in place (not stable). A comparison that is not a consistent order
// leaves the entries in some order but never reads outside L..R.
void QuickSortItems(TkoPersistent** Items, int32_t L, int32_t R, const TkoListSortCompare& Compare);

class TkoObjectList : public TkoPersistent {
 public:
  static constexpr int32_t DefaultDelta = 16;

  TkoObjectList() = default;
  // Frees the array, never the objects.
  ~TkoObjectList() override = default;

  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Indexes are the caller's contract (0..Count-1, 0..Count for Insert): an index
  // outside it asserts in debug builds and is ignored (nullptr for GetItem) otherwise.
  int32_t Add(TkoPersistent* P);
  void Insert(int32_t Index, TkoPersistent* P);
  void Delete(int32_t Index);
  // Deletes the first entry equal to P; returns its index or -1.
  int32_t Remove(TkoPersistent* P);
  TkoPersistent* GetItem(int32_t Index) const;
  int32_t IndexOf(const TkoPersistent* P) const;
  // The last index whose entry equals P, or -1: for entries that most often sit near the
  // end (a child that leaves its parent is mostly the newest).
  int32_t LastIndexOf(const TkoPersistent* P) const;
  // Drops every nullptr entry, keeping the order of the rest and the capacity.
  void Pack();
  // Turns the order round in place (allocates nothing).
  void Reverse();
  void Sort(const TkoListSortCompare& Compare);

  int32_t Count() const { return Count_; }
  int32_t Capacity() const { return Capacity_; }
  int32_t Delta() const { return Delta_; }
  // Least growth step of Add and Insert (a full list grows by this or by half its
  // capacity, whichever is more); a step below 1 counts as 1.
  void SetDelta(int32_t Value) { Delta_ = Value < 1 ? 1 : Value; }
  // Reallocates to exactly N references, cutting Count to N when it is larger.
  void SetCapacity(int32_t N);
  // Grows the capacity to exactly N when needed; new entries are nullptr.
  void SetCount(int32_t N);

  // Raises EListError "List index error"; no operation of the list calls it.
  virtual void Error();
  // Empties the list and frees the array; the objects stay alive.
  virtual void Clear();
  virtual void ClearAndFreeItems();

  // Frees every object in the list, from the last entry to the first. An object may take
  // itself or others out of this list while it is freed, and may be in it more than
  // once: each object is freed once. Objects that stay in the list leave nullptr behind
  // them, never a dangling reference.
  void FreeItems();

  // When List is not nullptr: ClearAndFreeItems, free the list and set List to nullptr.
  static void FreeWithItems(TkoObjectList*& List);

 protected:
  // Clears through the virtual Clear while overrides are still reached.
  void BeforeDestruction() override;

 private:
  void Grow();

  std::unique_ptr<TkoPersistent*[]> Items_;
  int32_t Count_ = 0;
  int32_t Capacity_ = 0;
  int32_t Delta_ = DefaultDelta;
};

}  // namespace ko

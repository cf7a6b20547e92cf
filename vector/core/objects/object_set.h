// SPDX-License-Identifier: MIT
// TkoObjectSet: references in the order they were added, each at most once, with
// constant-time add, lookup and removal. The lists that objects join and leave by the
// thousand (owned components, free notifications, the global object list) are sets of
// this kind, so building or freeing a scene never searches a list once per object.
// Each entry may carry a value beside its reference (a weak reference, say).
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ko {

struct TkoNoValue {};

template <class T, class V = TkoNoValue>
class TkoObjectSet {
 public:
  struct Entry {
    T* Object = nullptr;  // nullptr: a hole left by a removal
    [[no_unique_address]] V Value{};
  };

  size_t Count() const { return Index_.size(); }
  bool Empty() const { return Index_.empty(); }
  bool Contains(const T* Object) const { return Index_.contains(Object); }

  // Appends Object unless it is there already; true when it was added.
  // Memory running out leaves the set as it was.
  bool Add(T* Object, V Value = {}) {
    if (!Object || Index_.contains(Object)) return false;
    Entries_.push_back({Object, std::move(Value)});
    try {
      Index_.emplace(Object, Entries_.size() - 1);
    } catch (...) {
      Entries_.pop_back();
      throw;
    }
    return true;
  }

  // The value beside Object, or nullptr when Object is not in the set.
  V* Find(const T* Object) {
    const auto It = Index_.find(Object);
    return It == Index_.end() ? nullptr : &Entries_[It->second].Value;
  }

  // Takes Object out; true when it was there. The others keep their order.
  bool Remove(const T* Object) {
    const auto It = Index_.find(Object);
    if (It == Index_.end()) return false;
    Entries_[It->second] = Entry{};
    Index_.erase(It);
    // The newest entry stays at the back, so Last and a walk from the back cost nothing
    // extra; holes inside are squeezed out once they outnumber the entries.
    while (!Entries_.empty() && !Entries_.back().Object) Entries_.pop_back();
    if (Walks_ == 0 && Entries_.size() > 2 * Index_.size() + 8) Squeeze();
    return true;
  }

  // The newest entry, or nullptr when the set is empty.
  T* Last() const { return Entries_.empty() ? nullptr : Entries_.back().Object; }

  void Clear() {
    Entries_.clear();
    Index_.clear();
  }

  // Visits the entries from the oldest to the newest. Visit must not change the set;
  // walks that may change it go over Objects() or Entries().
  template <class F>
  void ForEach(F&& Visit) const {
    for (const Entry& E : Entries_)
      if (E.Object) Visit(E.Object);
  }

  // Visits the entries there when the walk starts, from the oldest to the newest, without
  // a copy (so it works when memory has run out). Visit may add and remove entries:
  // removed ones are not visited, and the set is squeezed only after the walk.
  template <class F>
  void ForEachChanging(F&& Visit) {
    ++Walks_;
    struct TEnd {
      TkoObjectSet& Set;
      ~TEnd() {
        if (--Set.Walks_ == 0 && Set.Entries_.size() > 2 * Set.Index_.size() + 8) Set.Squeeze();
      }
    } End{*this};
    for (size_t I = 0, Stop = Entries_.size(); I < Stop && I < Entries_.size(); ++I)
      if (T* Object = Entries_[I].Object) Visit(Object);
  }

  // The references, or the entries, in order: a copy, for walks that change the set.
  std::vector<T*> Objects() const {
    std::vector<T*> Result;
    Result.reserve(Index_.size());
    ForEach([&](T* Object) { Result.push_back(Object); });
    return Result;
  }
  std::vector<Entry> Entries() const {
    std::vector<Entry> Result;
    Result.reserve(Index_.size());
    for (const Entry& E : Entries_)
      if (E.Object) Result.push_back(E);
    return Result;
  }

 private:
  void Squeeze() {
    size_t Kept = 0;
    for (Entry& E : Entries_) {
      if (!E.Object) continue;
      Index_[E.Object] = Kept;
      if (&Entries_[Kept] != &E) Entries_[Kept] = std::move(E);
      ++Kept;
    }
    Entries_.resize(Kept);
  }

  std::vector<Entry> Entries_;
  std::unordered_map<const T*, size_t> Index_;
  int Walks_ = 0;  // ForEachChanging walks under way: no squeezing meanwhile
};

}  // namespace ko

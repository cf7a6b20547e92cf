// SPDX-License-Identifier: MIT
// The Tab walk the scene hosts share (2D and 3D): every entry of a tab list is tried
// once, starting after (Backward: before) the current entry and wrapping around, so that
// Tab moves with one or two entries too and Shift+Tab wraps from the first to the last.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ko {

// Focus is called on the first entry Qualifies accepts; false when none does. Current may
// be nullptr or an object not in List (then the walk starts at either end).
template <class T, class Q, class F>
bool MoveTabFocus(const std::vector<T*>& List, const T* Current, bool Backward, Q&& Qualifies, F&& Focus) {
  const int Count = static_cast<int>(List.size());
  if (Count == 0) return false;
  const auto Found = std::find(List.begin(), List.end(), Current);
  const int Index = (Current && Found != List.end()) ? static_cast<int>(Found - List.begin()) : -1;
  const auto TryRange = [&](int From, int To, int Step) {
    for (int I = From; Step > 0 ? I <= To : I >= To; I += Step) {
      T* Entry = List[static_cast<std::size_t>(I)];
      if (Qualifies(Entry)) {
        Focus(Entry);
        return true;
      }
    }
    return false;
  };
  if (!Backward) {
    const int Start = Index + 1;
    if (Start < Count && TryRange(Start, Count - 1, 1)) return true;
    return Start > 0 && TryRange(0, std::min(Start, Count) - 1, 1);
  }
  const int Start = Index < 0 ? Count - 1 : Index - 1;
  if (Start >= 0 && TryRange(Start, 0, -1)) return true;
  return Start < Count - 1 && TryRange(Count - 1, Start + 1, -1);
}

}  // namespace ko

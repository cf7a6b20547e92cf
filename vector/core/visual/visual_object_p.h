// SPDX-License-Identifier: MIT
// Helpers the visual object's source files share.
#pragma once

#include <utility>

#include "vector/core/visual/visual_object.h"

namespace ko {

// Writes a position without firing its OnChange; the caller rebuilds the matrix.
inline void SetPointQuietly(TkoPosition& Position, const TkoPoint& Value) {
  TkoNotifyEvent Saved = std::exchange(Position.OnChange, nullptr);
  Position.SetPoint(Value);
  Position.OnChange = std::move(Saved);
}

template <class F>
void TkoVisualObject::ForEachVisualChild(F&& Visit) const {
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TkoVisualObject* C = GetChild(I)->AsVisualObject()) Visit(*C);
}

}  // namespace ko

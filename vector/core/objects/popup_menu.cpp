// SPDX-License-Identifier: MIT
#include "vector/core/objects/popup_menu.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace ko {

const TkoClassInfo TkoPopupMenu::ClassInfo = DefineClass<TkoPopupMenu, TkoComponent>("TkoPopupMenu", {});

namespace {

int32_t RoundToInt32(float Value) {
  // Goes through double so any float fits. Under the default rounding mode, halves go to even: 2.5
  // becomes 2 and 3.5 becomes 4.
  const double R = std::nearbyint(static_cast<double>(Value));
  if (std::isnan(R)) return 0;
  // Out-of-range values are clamped: 3e9 gives 2147483647, and -inf gives the minimum.
  if (R <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (R >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(R);
}

}  // namespace

void TkoPopupMenu::PopupAt(const TkoPoint& P) { Popup(RoundToInt32(P.X), RoundToInt32(P.Y)); }

void TkoPopupMenu::AddItem(std::u16string Caption, std::function<void()> OnClick) {
  // The new item is enabled, unchecked and marks a mnemonic, as TkoMenuItem's defaults give.
  Items_.push_back({std::move(Caption), std::move(OnClick)});
}

void TkoPopupMenu::SetItemEnabled(size_t Index, bool Value) {
  // The index is checked only in builds with asserts.
  assert(Index < Items_.size() && "SetItemEnabled: no item at that index");
  Items_[Index].Enabled = Value;
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/objects/popup_menu.h"

#include <cassert>

namespace ko {

const TkoClassInfo TkoPopupMenu::ClassInfo = DefineClass<TkoPopupMenu, TkoComponent>("TkoPopupMenu", {});

void TkoPopupMenu::AddItem(std::u16string Caption, std::function<void()> OnClick) {
  Items_.push_back({std::move(Caption), std::move(OnClick)});
}

void TkoPopupMenu::SetItemEnabled(size_t Index, bool Value) {
  assert(Index < Items_.size() && "SetItemEnabled: no item at that index");
  Items_[Index].Enabled = Value;
}

}  // namespace ko

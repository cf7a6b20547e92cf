// SPDX-License-Identifier: MIT
#include "vector/core/objects/popup_menu.h"

namespace ko {

const TkoClassInfo TkoPopupMenu::ClassInfo = DefineClass<TkoPopupMenu, TkoComponent>("TkoPopupMenu", {});

}  // namespace ko

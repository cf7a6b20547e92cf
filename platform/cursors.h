// SPDX-License-Identifier: MIT
// The component library's cursor numbers as the names of the cursor theme (CSS names).
#pragma once

#include "vector/core/visual/visual_object.h"

namespace ko {

// The theme name of Cursor; nullptr for crDefault and unknown numbers (the window's own).
const char* CursorName(TkoCursor Cursor);

}  // namespace ko

// SPDX-License-Identifier: MIT
// Key codes and modifier states of GDK translated to the values the library uses: the
// component library's key codes (the Windows virtual-key numbers) and TkoShiftState.
#pragma once

#include <cstdint>
#include <string>

#include "vector/core/visual/input_events.h"

namespace ko {

// The key code of a GDK key value; 0 for keys without one.
uint16_t KeyCodeFromKeyval(unsigned Keyval);
// The shift state of a GDK modifier mask.
TkoShiftState ShiftFromModifiers(unsigned State);
// The character a key press types, as UTF-8: empty for keys that type none. With Ctrl,
// letters give their control codes (Ctrl+V is 22), as the component library hands them on.
std::string KeyPressText(unsigned Keyval, unsigned State);

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "platform/cursors.h"

namespace ko {

// Maps each cursor number the switch lists to a cursor theme name. -11 and -17 share the name
// "wait". Any number not listed, including -5 and every positive one, gives nullptr; SetCursor
// then sets no cursor, so the window shows its parent's cursor.
const char* CursorName(TkoCursor Cursor) {
  switch (Cursor) {
    case -1:
      return "none";
    case -2:
      return "default";
    case -3:
      return "crosshair";
    case -4:
      return "text";
    case -6:
      return "nesw-resize";
    case -7:
      return "ns-resize";
    case -8:
      return "nwse-resize";
    case -9:
      return "ew-resize";
    case -10:
      return "n-resize";
    case -11:
      return "wait";
    case -12:
      return "grabbing";
    case -13:
      return "no-drop";
    case -14:
      return "col-resize";
    case -15:
      return "row-resize";
    case -16:
      return "copy";
    case -17:
      return "wait";
    case -18:
      return "not-allowed";
    case -19:
      return "progress";
    case -20:
      return "help";
    case -21:
      return "pointer";
    case -22:
      return "move";
    default:
      return nullptr;
  }
}

}  // namespace ko

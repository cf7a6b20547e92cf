// SPDX-License-Identifier: MIT
// What mouse, key and drag input carries to the 2D and 3D objects: the mouse buttons,
// the shift state, the drag record a host hands to drop targets, and the event types
// objects publish. Hosts fill them from the platform's input; objects only read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vector/core/objects/events.h"
#include "vector/core/base/flag_set.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/object.h"

namespace ko {

class TkoPersistent;

enum class TkoMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// The keys and buttons held during an input event; ssDouble marks the second press of a
// double click, ssMeta the platform's Meta (command) modifier.
enum class TkoShift : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssMeta };
using TkoShiftState = TkoSet<TkoShift>;

// Key codes of the component library (the Windows virtual-key numbers) that hosts and
// controls handle; Key in the key events is one of these or another such number.
inline constexpr uint16_t VK_BACK = 8;
inline constexpr uint16_t VK_TAB = 9;
inline constexpr uint16_t VK_RETURN = 13;
inline constexpr uint16_t VK_ESCAPE = 27;
inline constexpr uint16_t VK_SPACE = 32;
inline constexpr uint16_t VK_PRIOR = 33;
inline constexpr uint16_t VK_NEXT = 34;
inline constexpr uint16_t VK_END = 35;
inline constexpr uint16_t VK_HOME = 36;
inline constexpr uint16_t VK_LEFT = 37;
inline constexpr uint16_t VK_UP = 38;
inline constexpr uint16_t VK_RIGHT = 39;
inline constexpr uint16_t VK_DOWN = 40;
inline constexpr uint16_t VK_INSERT = 45;
inline constexpr uint16_t VK_DELETE = 46;
inline constexpr uint16_t VK_ADD = 107;
inline constexpr uint16_t VK_SUBTRACT = 109;

// The drag record of a host: the dragged 2D object of a drag an object started
// (BeginDragObject), the dropped file names of a drop from another program, and the
// first file name or the dropped text as Data (unassigned otherwise).
struct TkoDragObject {
  TkoPersistent* Source = nullptr;  // not owned
  std::vector<std::u16string> Files;
  TkoVariant Data;
};

// Coordinates are in the object's own space unless a type says otherwise.
using TkoMouseEvent = TkoEvent<TkoPersistent*, TkoMouseButton, TkoShiftState, float, float>;
using TkoMouseMoveEvent = TkoEvent<TkoPersistent*, TkoShiftState, float, float, float, float>;
// Sender, Shift, WheelDelta, the host's last mouse position (host coordinates), Handled.
using TkoMouseWheelEvent = TkoEvent<TkoPersistent*, TkoShiftState, int32_t, const TkoPoint&, bool&>;
// Key (a 16-bit key code, 0 for a character), KeyChar (0 for a key), Shift; no sender.
using TkoKeyEvent = TkoEvent<uint16_t&, char16_t&, TkoShiftState>;
// The point of the drag events is in host coordinates.
using TkoDragEnterEvent = TkoEvent<TkoPersistent*, const TkoDragObject&, const TkoPoint&>;
using TkoDragOverEvent = TkoEvent<TkoPersistent*, const TkoDragObject&, const TkoPoint&, bool&>;
using TkoDragDropEvent = TkoEvent<TkoPersistent*, const TkoDragObject&, const TkoPoint&>;
using TkoDragLeaveEvent = TkoEvent<TkoPersistent*>;

}  // namespace ko

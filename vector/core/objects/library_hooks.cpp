// SPDX-License-Identifier: MIT
#include "vector/core/objects/library_hooks.h"

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/library_context.h"

namespace ko {

bool IsControlClass(const TkoClassInfo& Class) {
  const TkoClassInfo* Control = LibraryContext().Hooks.ControlClass;
  // An unset ControlClass hook means the styled-control layer never registered, so every class
  // answers false without calling InheritsFrom.
  return Control && Class.InheritsFrom(*Control);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/controls/control_registration.h"

#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"

namespace ko {

void RegisterVectorControlClasses() {
  // Streamed by name only: no design menu offers them.
  RegisterClass(TkoResources::ClassInfo);
  RegisterClass(TkoContent::ClassInfo);
  RegisterClass(TkoControl::ClassInfo);
  RegisterObjectClasses("Resources", {&TkoBrushObject::ClassInfo});
  RegisterObjectClasses("Windows", {&TkoBackground::ClassInfo});
  LibraryContext().Hooks.ControlClass = &TkoControl::ClassInfo;
}

}  // namespace ko

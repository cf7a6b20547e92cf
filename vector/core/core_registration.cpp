// SPDX-License-Identifier: MIT
#include "vector/core/core_registration.h"

#include "vector/core/bitmap.h"
#include "vector/core/bounds.h"
#include "vector/core/brush.h"
#include "vector/core/class_registry.h"
#include "vector/core/gradient.h"
#include "vector/core/object.h"
#include "vector/core/path_data.h"
#include "vector/core/position.h"
#include "vector/core/wide_strings.h"

namespace ko {

// Adds each class to the by-name registry only, so streams can create them by class name, but no
// category pair is made. Registering a class twice keeps its first entry.
void RegisterVectorCoreClasses() {
  // Streamed by name only: no design menu offers them.
  RegisterClass(TkoWideStrings::ClassInfo);
  RegisterClass(TkoWideStringList::ClassInfo);
  RegisterClass(TkoBitmap::ClassInfo);
  RegisterClass(TkoPathData::ClassInfo);
  RegisterClass(TkoBrush::ClassInfo);
  RegisterClass(TkoBounds::ClassInfo);
  RegisterClass(TkoPosition::ClassInfo);
  RegisterClass(TkoGradient::ClassInfo);
  RegisterClass(TkoGradientPoints::ClassInfo);
  RegisterClass(TkoGradientPoint::ClassInfo);
  RegisterClass(TkoVisual::ClassInfo);
  // Each call adds an entry keyed by the class's own name, so the order of these calls does not
  // change any lookup.
  RegisterClass(TkoObject::ClassInfo);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/objects/core_registration.h"

#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/lang.h"
#include "vector/core/values/gradient.h"
#include "vector/core/objects/object.h"
#include "vector/core/values/path_data.h"
#include "vector/core/values/position.h"
#include "vector/core/objects/wide_strings.h"

namespace ko {

// Each call hands one class's ClassInfo, the static description each streamable class defines, to
// the class registry, which streams use to create objects by class name.
void RegisterVectorCoreClasses() {
  // Streamed by name only: no design menu offers them.
  RegisterClass(TkoWideStrings::ClassInfo);
  RegisterClass(TkoWideStringList::ClassInfo);
  RegisterClass(TkoBitmap::ClassInfo);
  RegisterClass(TkoPathData::ClassInfo);
  RegisterClass(TkoBrush::ClassInfo);
  RegisterClass(TkoBounds::ClassInfo);
  RegisterClass(TkoPosition::ClassInfo);
  // The gradient's point collection and its single points are registered along with the gradient,
  // so the nested point records a streamed gradient holds can be created by their class names too.
  RegisterClass(TkoGradient::ClassInfo);
  RegisterClass(TkoGradientPoints::ClassInfo);
  RegisterClass(TkoGradientPoint::ClassInfo);
  RegisterClass(TkoVisual::ClassInfo);
  RegisterClass(TkoObject::ClassInfo);
  RegisterClass(TkoLang::ClassInfo);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_shape_registration.h"

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/shapes/qe_shape.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

void RegisterShapeObjects() { RegisterClass(TqeShape::ClassInfo); }

}  // namespace ko

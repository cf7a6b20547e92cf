// SPDX-License-Identifier: MIT
// Registration for the 3D tests: the vector core's and the 3D core's classes, as the
// libraries' start-up registers them.
#pragma once

#include "scene3d/core/objects/qe_library.h"
#include "vector/core/objects/core_registration.h"

namespace ko {

inline void RegisterScene3DTestClasses() {
  RegisterVectorCoreClasses();
  RegisterScene3DCoreClasses();
}

}  // namespace ko

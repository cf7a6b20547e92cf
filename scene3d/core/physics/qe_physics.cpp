// SPDX-License-Identifier: MIT
#include "scene3d/core/physics/qe_physics.h"

namespace ko {

TqePhysicsClass DefaultPhysicsClass = nullptr;

}  // namespace ko

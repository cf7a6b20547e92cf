// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_shape_registration.h"

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "scene3d/objects/shapes/qe_shape.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

void RegisterShapeObjects() {
  RegisterObjects("Shapes", {&TqePlane::ClassInfo, &TqeCube::ClassInfo, &TqeMesh::ClassInfo, &TqeSphere::ClassInfo,
                             &TqeCylinder::ClassInfo, &TqeRoundCube::ClassInfo, &TqeCone::ClassInfo,
                             &TqeGrid::ClassInfo, &TqeStrokeCube::ClassInfo});
  RegisterClass(TqeShape::ClassInfo);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_shape_registration.h"

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "scene3d/objects/shapes/qe_shape.h"
#include "scene3d/objects/text/qe_flat_objects.h"
#include "scene3d/objects/text/qe_shape3d.h"
#include "scene3d/objects/text/qe_textbox.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

void RegisterShapeObjects() {
  // Each group takes the addresses of static class infos, so the pointers stay valid for as long
  // as the registry holds them.
  RegisterObjects("Shapes",
                  {&TqePlane::ClassInfo, &TqeCube::ClassInfo, &TqeMesh::ClassInfo, &TqeSphere::ClassInfo,
                   &TqeCylinder::ClassInfo, &TqeRoundCube::ClassInfo, &TqeCone::ClassInfo, &TqeText::ClassInfo,
                   &TqeImage::ClassInfo, &TqeGrid::ClassInfo, &TqeStrokeCube::ClassInfo});
  // These four classes all derive from TqeShape3D, whose base is registered below.
  RegisterObjects("3D",
                  {&TqeText3D::ClassInfo, &TqePath3D::ClassInfo, &TqeRectangle3D::ClassInfo, &TqeEllipse3D::ClassInfo});
  // The bases are streamed by name only: they are not offered on their own.
  RegisterClass(TqeShape::ClassInfo);
  // Without this, a stream that names TqeShape3D could not be resolved to a class, even though the
  // palette never offers it.
  RegisterClass(TqeShape3D::ClassInfo);
  // The 3D text box is grouped with the controls rather than with the shapes.
  RegisterObjects("Controls", {&TqeTextBox3D::ClassInfo});
}

}  // namespace ko

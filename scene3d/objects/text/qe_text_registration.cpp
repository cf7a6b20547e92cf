// SPDX-License-Identifier: MIT
#include "scene3d/objects/text/qe_text_registration.h"

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/text/qe_flat_objects.h"
#include "scene3d/objects/text/qe_shape3d.h"
#include "scene3d/objects/text/qe_textbox.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

// Each category's classes are registered under its name; TqeShape3D is left out of every category
// list.
void RegisterTextObjects() {
  RegisterObjects("Shapes", {&TqeText::ClassInfo, &TqeImage::ClassInfo});
  RegisterObjects("3D",
                  {&TqeText3D::ClassInfo, &TqePath3D::ClassInfo, &TqeRectangle3D::ClassInfo, &TqeEllipse3D::ClassInfo});
  RegisterObjects("Controls", {&TqeTextBox3D::ClassInfo});
  // The base is registered by its class name alone, so shapes can be streamed by name without the
  // base being offered as an object of its own.
  RegisterClass(TqeShape3D::ClassInfo);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "scene3d/objects/layers/qe_layer_registration.h"

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

// Registration under "Shapes" and "GUI" offers the camera and the screen variants of each layer in
// those groups.
void RegisterScene3DLayerClasses() {
  RegisterObjects("Shapes", {&TqeCanvasLayer::ClassInfo, &TqeObjectLayer::ClassInfo});
  RegisterObjects("GUI", {&TqeGUICanvasLayer::ClassInfo, &TqeGUIObjectLayer::ClassInfo});
  // These classes are registered without a group, so they are known by name but are listed under
  // none.
  RegisterClass(TqeMULayer::ClassInfo);
  RegisterClass(TqeScreenMULayer::ClassInfo);
}

}  // namespace ko

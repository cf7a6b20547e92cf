// SPDX-License-Identifier: MIT
#include "vector/host/scene/scene_registration.h"

#include "vector/core/objects/class_registry.h"
#include "vector/host/scene/frame.h"
#include "vector/host/scene/popup.h"
#include "vector/host/scene/scene.h"

namespace ko {

// Registers the custom scene and scene base by name alone, then the frame under "Layout" and both
// popup classes under "Popup".
void RegisterSceneHostClasses() {
  RegisterClass(TkoCustomScene::ClassInfo);
  RegisterClass(TkoScene::ClassInfo);
  RegisterObjectClasses("Layout", {&TkoFrame::ClassInfo});
  RegisterObjectClasses("Popup", {&TkoPopup::ClassInfo, &TkoMessagePopup::ClassInfo});
}

}  // namespace ko

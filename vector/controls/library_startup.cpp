// SPDX-License-Identifier: MIT
#include "vector/controls/library_startup.h"

#include "vector/controls/controls_registration.h"
#include "vector/controls/properties/property_tree.h"
#include "vector/core/animation/animation_registration.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/canvas/drawing_backend.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/effects/effect_registration.h"
#include "vector/host/scene/scene_registration.h"
#include "vector/host/shapes/shape_registration.h"

namespace ko {

void StartVectorLibrary() {
  // Every class by name, and under its palette category where a designer offers it.
  RegisterVectorCoreClasses();
  RegisterVectorControlClasses();
  RegisterAnimationClasses();
  RegisterEffectClasses();
  RegisterShapeClasses();
  RegisterSceneHostClasses();
  RegisterStyledControlClasses();
  // (The translation table and the frame register here once they exist.)

  // The default codec, then the default canvas unless one is installed already; the
  // back end's start also loads the font map.
  RegisterImageCodec();
  StartDrawingBackend();
}

void StopVectorLibrary() {
  FinalizeVectorLibrary();
  // The design layer's editors go with the library's other hooks.
  InspectorEditors() = {};
  StopDrawingBackend();
}

}  // namespace ko

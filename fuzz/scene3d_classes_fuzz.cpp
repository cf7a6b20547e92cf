// SPDX-License-Identifier: MIT
// Scene files from outside with every 3D class the program registers (shapes, layers,
// screen panels, animations, particles): loading never crashes or hangs, and what was read
// writes again. Before the first input, a scene holding one object of each registered class
// is read and written, so every replay goes through all of them.
#include <cstdint>
#include <sstream>
#include <string>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/objects/qe_object.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/animation/qe_ani.h"
#include "scene3d/objects/gui/qe_controls.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "scene3d/objects/layers/qe_layer.h"
#include "scene3d/objects/layers/qe_layer_registration.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "scene3d/objects/shapes/qe_shape_registration.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/core_registration.h"
#include "vector/host/shapes/shape_registration.h"

namespace {

void ReadAndWrite(const std::string& Text) {
  std::istringstream Stream(Text);
  if (ko::TqeObject* Object = ko::CreateObjectFromStream(nullptr, Stream)) {
    std::ostringstream Out;
    Object->SaveToStream(Out);
    ko::TkoPersistent::Free(Object);
  }
  // An emitter or animation started the 3D clock, which only a scene's end would free.
  ko::FreeAniThread3D();
}

// The registration of the 3D library's start-up, without its OpenGL context.
bool RegisterEveryClass() {
  ko::RegisterVectorCoreClasses();
  ko::RegisterVectorControlClasses();
  ko::RegisterShapeClasses();
  ko::RegisterScene3DCoreClasses(
      {&ko::TqeScene::ClassInfo, &ko::TqeCustomLayer::ClassInfo, &ko::TqeCustomBufferLayer::ClassInfo},
      {&ko::TqeBufferLayer::ClassInfo});
  ko::RegisterScene3DLayerClasses();
  ko::RegisterShapeObjects();
  ko::RegisterScene3DControlClasses();
  ko::RegisterScene3DAnimationClasses();
  ko::RegisterDynamicsObjects();
  std::string Every = "object TqeDummy\n";
  for (const auto& Registered : ko::qeObjectRegistry())
    Every += "  object " + std::string(Registered.second->Name) + "\n  end\n";
  ReadAndWrite(Every + "end\n");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = RegisterEveryClass();
  (void)Registered;
  ReadAndWrite(std::string(reinterpret_cast<const char*>(Data), Size));
  return 0;
}

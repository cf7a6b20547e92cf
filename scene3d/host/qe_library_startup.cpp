// SPDX-License-Identifier: MIT
#include "scene3d/host/qe_library_startup.h"

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/gl/qe_gl_library.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/animation/qe_ani.h"
#include "scene3d/objects/gui/qe_controls.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "scene3d/objects/layers/qe_layer.h"
#include "scene3d/objects/layers/qe_layer_registration.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "scene3d/objects/physics/qe_bullet_physics.h"
#include "scene3d/objects/shapes/qe_shape_registration.h"

namespace ko {

// Registration runs in a fixed order, and no registering step's result is checked; the answer
// comes only from starting the OpenGL back end.
bool StartScene3DLibrary() {
  // The scene and the two layer bases go in the first list, and the buffer layer alone goes in the
  // second.
  RegisterScene3DCoreClasses({&TqeScene::ClassInfo, &TqeCustomLayer::ClassInfo, &TqeCustomBufferLayer::ClassInfo},
                             {&TqeBufferLayer::ClassInfo});
  RegisterScene3DLayerClasses();
  RegisterShapeObjects();
  RegisterScene3DControlClasses();
  RegisterScene3DAnimationClasses();
  RegisterDynamicsObjects();
  RegisterBulletPhysics();
  return InitializeScene3DGL();
}

void StopScene3DLibrary() {
  // Shutdown undoes start-up in reverse: the physics class goes first, then the back end, and the
  // library's process-wide state last.
  DefaultPhysicsClass = nullptr;
  FinalizeScene3DGL();
  FinalizeScene3DLibrary();
}

}  // namespace ko

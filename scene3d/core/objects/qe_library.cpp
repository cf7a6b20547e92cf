// SPDX-License-Identifier: MIT
#include "scene3d/core/objects/qe_library.h"

#include <algorithm>
#include <memory>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_object.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_bitmap_list.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/core/values/qe_values.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

namespace {
std::unique_ptr<TqeLibraryContext>& ContextHolder() {
  static std::unique_ptr<TqeLibraryContext> Context;
  return Context;
}
}  // namespace

// Makes the context on the first call; after FinalizeScene3DLibrary the next call makes a fresh,
// empty one, so every earlier registration is gone.
TqeLibraryContext& Scene3DContext() {
  auto& Holder = ContextHolder();
  if (!Holder) Holder = std::make_unique<TqeLibraryContext>();
  return *Holder;
}

// The clock goes first because the context holds its only pointer (AnimationClock) and is dropped
// just after.
void FinalizeScene3DLibrary() {
  FreeAniThread3D();
  ContextHolder().reset();
}

// Duplicates are found by class pointer alone, in a linear scan: registering a class under
// "Shapes" after "Scene" keeps ("Scene", class), and its later category is ignored.
void RegisterObject(const std::string& Category, const TkoClassInfo& Class) {
  auto& Registry = Scene3DContext().ObjectRegistry;
  // Start-up may run twice (tests do); a class keeps one pair.
  if (std::any_of(Registry.begin(), Registry.end(), [&](const auto& Entry) { return Entry.second == &Class; })) return;
  Registry.emplace_back(Category, &Class);
}

// Only the category pair is skipped for a class seen before; RegisterClass still runs for every
// class on every call.
void RegisterObjects(const std::string& Category, std::initializer_list<const TkoClassInfo*> Classes) {
  for (const TkoClassInfo* Class : Classes) {
    RegisterObject(Category, *Class);
    RegisterClass(*Class);
  }
}

// Reading the registry also creates the context if there is none yet.
const std::vector<std::pair<std::string, const TkoClassInfo*>>& qeObjectRegistry() {
  return Scene3DContext().ObjectRegistry;
}

void RegisterScene3DCoreClasses(std::initializer_list<const TkoClassInfo*> UnitBases,
                                std::initializer_list<const TkoClassInfo*> Shapes) {
  // Streamed by name only: no design menu offers them.
  for (const TkoClassInfo* Class : {&TqeBitmap::ClassInfo, &TqePosition::ClassInfo, &TqeMeshData::ClassInfo,
                                    &TqeMaterial::ClassInfo, &TqeBitmapRect::ClassInfo, &TqeBounds::ClassInfo,
                                    &TqeFont::ClassInfo, &TqeObject::ClassInfo, &TqeVisualObject::ClassInfo})
    RegisterClass(*Class);
  // The unit bases come after TqeObject and TqeVisualObject, the core bases they build on.
  for (const TkoClassInfo* Class : UnitBases) RegisterClass(*Class);
  for (const TkoClassInfo* Class :
       {&TqeBitmapStream::ClassInfo, &TqeBitmapCollection::ClassInfo, &TqeBitmapList::ClassInfo})
    RegisterClass(*Class);
  // The design menu lists its categories in the order of their first registration.
  RegisterObjects("Scene",
                  {&TqeCamera::ClassInfo, &TqeLight::ClassInfo, &TqeDummy::ClassInfo, &TqeProxyObject::ClassInfo});
  RegisterObjects("Objects", {&TqeBitmapObject::ClassInfo});
  // With an empty Shapes list no "Shapes" pair is added, so that category does not exist in the
  // registry.
  RegisterObjects("Shapes", Shapes);
}

void TqeDesigner::RegisterScene(TqeScene* Scene) {
  // Linear search: a scene already in the list keeps its first place, and a second registration
  // adds nothing.
  if (std::find(Scenes_.begin(), Scenes_.end(), Scene) == Scenes_.end()) Scenes_.push_back(Scene);
}

void TqeDesigner::UnregisterScene(TqeScene* Scene) {
  std::erase(Scenes_, Scene);
  // When the last scene leaves, the list's storage is given back too.
  if (Scenes_.empty()) Scenes_.shrink_to_fit();
}

}  // namespace ko

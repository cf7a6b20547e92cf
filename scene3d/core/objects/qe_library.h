// SPDX-License-Identifier: MIT
// The process-wide state of the 3D library in one place: the category registry of the
// 3D design menu, the named-bitmap list, the designer hook and the animation clock.
// Made on first use; FinalizeScene3DLibrary frees it at shutdown. Classes are registered
// by explicit registration functions that the library's start-up calls, never by static
// initialisers.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ko {

struct TkoClassInfo;
class TkoComponent;
class ImuBitmapProvider;
class TqeObject;
class TqeVisualObject;
class TqeAniThread;
class TqeScene;

// The design-time hook of the 3D library; the design-time layer installs one.
class TqeDesigner {
 public:
  virtual ~TqeDesigner() = default;
  // Whether Object is among the selected objects of the form Owner.
  virtual bool IsSelected(TkoComponent* Owner, TqeVisualObject* Object) = 0;
  // Makes Object (nullptr allowed) the form's selection. The base does nothing.
  virtual void SelectObject(TkoComponent*, TqeObject*) {}
  // Makes Object the form's selection with Others selected too (Ctrl+clicks in a scene).
  // The base selects Object alone.
  virtual void SelectObjects(TkoComponent* Owner, TqeObject* Object, const std::vector<TqeObject*>&) {
    SelectObject(Owner, Object);
  }
  // The design the form Owner owns has changed. The base does nothing.
  virtual void Modified(TkoComponent*) {}
  // A component name not yet used within Owner for a new object of the class; empty (the
  // base) leaves the object nameless.
  virtual std::string UniqueName(TkoComponent*, const std::string&) { return {}; }
  // Scenes register while they live: once each, in order.
  void RegisterScene(TqeScene* Scene);
  void UnregisterScene(TqeScene* Scene);
  const std::vector<TqeScene*>& GetScenes() const { return Scenes_; }

 private:
  std::vector<TqeScene*> Scenes_;
};

struct TqeLibraryContext {
  // (category, class) in registration order; a class keeps its first pair.
  std::vector<std::pair<std::string, const TkoClassInfo*>> ObjectRegistry;
  // (name, provider) in the order providers were made.
  std::vector<std::pair<std::string, ImuBitmapProvider*>> BitmapResources;
  TqeDesigner* Designer = nullptr;         // not owned
  TqeAniThread* AnimationClock = nullptr;  // owned: FreeAniThread3D frees it
  int SceneCount = 0;                      // live 3D scenes: the last one frees the clock
};

TqeLibraryContext& Scene3DContext();
void FinalizeScene3DLibrary();

// Appends the (category, class) pair to the 3D registry.
void RegisterObject(const std::string& Category, const TkoClassInfo& Class);
// For each class in order: its category pair, then its streaming registration.
void RegisterObjects(const std::string& Category, std::initializer_list<const TkoClassInfo*> Classes);
const std::vector<std::pair<std::string, const TkoClassInfo*>>& qeObjectRegistry();

// Registers the 3D core's classes in start-up order: for streaming only the value
// classes, the base classes (TqeObject, then UnitBases: the scene and layer bases of the
// units above the core), the bitmap list; then the scene objects under "Scene", the
// bitmap object under "Objects" and Shapes under "Shapes". StartScene3DLibrary passes
// the units' classes; the core alone registers without them.
void RegisterScene3DCoreClasses(std::initializer_list<const TkoClassInfo*> UnitBases = {},
                                std::initializer_list<const TkoClassInfo*> Shapes = {});

}  // namespace ko

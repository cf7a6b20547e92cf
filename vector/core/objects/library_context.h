// SPDX-License-Identifier: MIT
// The process-wide state of the 2D library in one place: the streaming class registry,
// the category registry, the global object list, the host list, the reference handles,
// the upper layers' hooks and the core's services (library_hooks.h). Made on first use;
// FinalizeVectorLibrary frees it at shutdown.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_hooks.h"
#include "vector/core/objects/object_set.h"
#include "vector/core/objects/persistent.h"

namespace ko {

struct TkoClassInfo;
class TkoObject;
class ImuScene;
class TkoWideStringList;

struct TkoLibraryContext {
  std::map<std::string, const TkoClassInfo*, TkoTextLess> Classes;
  std::vector<std::pair<std::string, const TkoClassInfo*>> Categories;  // sorted by category
  TkoObjectSet<TkoObject> GlobalObjects;                                // creation order
  // The stored objects with a resource name, by name, each list by creation serial.
  std::map<std::string, std::map<uint64_t, TkoObject*>, TkoTextLess> StoredResources;
  uint64_t NextObjectSerial = 1;
  std::vector<ImuScene*> SceneInstances;
  std::unordered_map<uint32_t, TkoWeakPtr<TkoPersistent>> ObjectRefs;
  std::unordered_map<const TkoPersistent*, uint32_t> ObjectRefHandles;
  size_t ObjectRefsSweepAt = 64;  // the size at which entries of freed objects are dropped
  std::vector<std::any> MethodRefs;
  uint32_t NextObjectRef = 1;
  TkoLibraryHooks Hooks;
  TkoLibraryServices Services;
  // The default style tree (control.h), read by the first lookup that needs it; owned here.
  TkoObject* DefaultStyle = nullptr;
  // The translation (translation.h): the texts collected while collecting, the installed
  // source=translation lines, and whether that translation is being removed.
  TkoOwned<TkoWideStringList> CollectedStrings;
  TkoOwned<TkoWideStringList> Translation;
  bool RemovingTranslation = false;
};

TkoLibraryContext& LibraryContext();
// Frees the default style, the animation clock, stops every timer and frees the context
// (hooks included); the next use makes a fresh one.
void FinalizeVectorLibrary();

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/objects/designer.h"

#include <algorithm>

#include "vector/core/objects/library_context.h"

namespace ko {

// The empty list gives TkoDesigner no streamed properties beyond its base class's.
const TkoClassInfo TkoDesigner::ClassInfo = DefineClass<TkoDesigner, TkoComponent>("TkoDesigner", {});

TkoDesigner::TkoDesigner(TkoComponent* Owner) : TkoComponent(Owner) {}

TkoDesigner::~TkoDesigner() = default;

void TkoDesigner::RegisterScene(TkoComponent* Scene) {
  // The vector is made only on the first registration, and the lookup that skips a scene already
  // listed is linear in the number of registered scenes.
  if (!Scenes_) Scenes_ = std::make_unique<std::vector<TkoComponent*>>();
  if (std::find(Scenes_->begin(), Scenes_->end(), Scene) == Scenes_->end()) Scenes_->push_back(Scene);
}

void TkoDesigner::UnregisterScene(TkoComponent* Scene) {
  if (!Scenes_) return;
  std::erase(*Scenes_, Scene);
  // Dropping the emptied vector returns GetScenes to nullptr, so a null pointer alone tells
  // callers that no scene is registered.
  if (Scenes_->empty()) Scenes_.reset();
}

bool TkoDesigner::EditStyle(TkoResources*, const std::string&) { return false; }

std::any TkoDesigner::FindMethod(const std::string&) { return {}; }

std::string TkoDesigner::GetMethodName(const std::any&) { return {}; }

TkoDesigner* Designer() { return LibraryContext().Hooks.Designer.get(); }

void SetDesigner(TkoDesigner* Value) { LibraryContext().Hooks.Designer = Value; }

}  // namespace ko

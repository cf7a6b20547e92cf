// SPDX-License-Identifier: MIT
#include "tests/support/fake_scene.h"

#include <algorithm>
#include <initializer_list>

#include "vector/core/visual/visual_object.h"

namespace ko {

void TkoFakeScene::AddObject(TkoObject* Object) {
  if (!Object) return;
  // The object is taken off any parent first, so it is a root of this scene and not also a child
  // elsewhere.
  if (Object->GetParent()) Object->SetParent(nullptr);
  Roots.push_back(Object);
  Object->SetScene(this);
  // A real visual object only: some tests mark plain objects as visual.
  if (auto* Visual = dynamic_cast<TkoVisualObject*>(Object); Visual && !IsDestroying()) {
    // This runs only for a real TkoVisualObject, and never while the scene is being destroyed.
    Visual->RecalcUpdateRect();
    Visual->RecalcAbsolute();
    Visual->Repaint();
  }
}

void TkoFakeScene::RemoveObject(TkoObject* Object) {
  // On an empty Roots this returns before touching the object. Past this check, Object must not be
  // null.
  if (Roots.empty()) return;
  Object->SetScene(nullptr);
  // The notice comes before the erase, so the captured, focused, selected, insertion and design
  // references are cleared while the object is still listed.
  Notification(Object, TkoOperation::opRemove);
  std::erase(Roots, Object);
}

void TkoFakeScene::SetFocused(TkoVisualObject* Object) {
  // Without RouteFocus the pointer is only stored: neither object is told, even when it is the
  // same one.
  if (!RouteFocus) {
    Focused = Object;
    return;
  }
  // Focusing the object that already has focus sends neither KillFocus nor EnterFocus.
  if (Object == Focused) return;
  if (Focused) Focused->KillFocus();
  Focused = Object;
  if (Object) Object->EnterFocus();
}

void TkoFakeScene::Notification(TkoComponent* Component, TkoOperation Operation) {
  if (Operation == TkoOperation::opRemove) {
    Removed.push_back(Component);
    // Each of the five references is compared with the departing component as a TkoComponent
    // pointer and nulled on a match, so none of them is left pointing at it.
    for (TkoVisualObject** Reference : {&Captured, &Focused, &Selected, &PlaceObject, &DesignRoot})
      if (*Reference && static_cast<TkoComponent*>(*Reference) == Component) *Reference = nullptr;
  }
  TkoComponent::Notification(Component, Operation);
}

void TkoFakeScene::BeforeDestruction() {
  RemoveSceneInstance(this);
  // The roots go with their host.
  while (!Roots.empty()) Free(Roots.back());
  TkoComponent::BeforeDestruction();
}

}  // namespace ko

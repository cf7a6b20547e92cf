// SPDX-License-Identifier: MIT
#include "tests/support/scene3d/fake_scene_3d.h"

#include <algorithm>

#include "scene3d/core/objects/qe_visual_object.h"
#include "vector/core/objects/tree_move.h"

namespace ko {

// The recording canvas gets a null handle, no transparency and low quality, at the same fixed size
// the scene reports through GetWidth and GetHeight.
TqeFakeScene::TqeFakeScene(std::int32_t Width, std::int32_t Height)
    : TkoComponent(nullptr),
      Width_(Width),
      Height_(Height),
      Canvas_(new TqeRecordingCanvas(nullptr, Width, Height, false, TqeQuality::qeLowQuality)) {}

TqeFakeScene::~TqeFakeScene() = default;

// Frees roots from the back until the list is empty, so the loop ends only because freeing a root
// takes it out of Roots, as RemoveObject does.
void TqeFakeScene::BeforeDestruction() {
  // The roots go with the scene, as a form frees what it owns.
  while (!Roots.empty()) TkoPersistent::Free(Roots.back());
  TkoComponent::BeforeDestruction();
}

void TqeFakeScene::AddObject(TqeObject* Object) {
  const TkoTreeMove Move;
  // A repeated add keeps a single entry in Roots but still relinks the object and propagates the
  // scene again.
  if (std::find(Roots.begin(), Roots.end(), Object) == Roots.end()) Roots.push_back(Object);
  Object->SetSceneLink(this);
  Object->PropagateScene();
}

void TqeFakeScene::RemoveObject(TqeObject* Object) { std::erase(Roots, Object); }

void TqeFakeScene::SetFocused(TqeVisualObject* Object) {
  TqeVisualObject* Old = Focused.get();
  // Setting the already focused object again sends neither KillFocus nor EnterFocus.
  if (Old == Object) return;
  Focused = Object;
  if (Old) Old->KillFocus();
  // EnterFocus is sent only if Focused still holds Object after the old object's KillFocus ran, so
  // a KillFocus that moves or clears the focus wins.
  if (Object && Focused.get() == Object) Object->EnterFocus();
}

void TqeFakeScene::ObjectLeft(TqeObject* Object) {
  // Focused and Captured are each checked, and only a pointer that refers to Object is cleared.
  for (TkoWeakPtr<TqeVisualObject>* Ref : {&Focused, &Captured})
    if (Ref->get() && static_cast<TqeObject*>(Ref->get()) == Object) *Ref = nullptr;
}

}  // namespace ko

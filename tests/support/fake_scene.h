// SPDX-License-Identifier: MIT
// TkoFakeScene: a host for object-tree tests. It keeps its roots, records the update
// rectangles and notifications it receives, and answers the rest with plain fields. A
// visual root is marked, recomputed and repainted when it is added, as hosts do; a
// removed component is forgotten as captured, focused, selected or design object.
#pragma once

#include <vector>

#include "vector/core/objects/component.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/scene_interface.h"

namespace ko {

class TkoFakeScene : public TkoComponent, public ImuScene {
 public:
  explicit TkoFakeScene(TkoComponent* Owner) : TkoComponent(Owner) { AddSceneInstance(this); }

  std::vector<TkoObject*> Roots;
  std::vector<TkoRect> UpdateRects;
  std::vector<TkoComponent*> Removed;  // components this host was told are going
  bool DisableUpdate = false;
  bool Designing = false;
  TkoVisualObject* Captured = nullptr;
  TkoVisualObject* Focused = nullptr;
  TkoPoint MousePos{};
  TkoVisualObject* Selected = nullptr;     // the design-time selection
  TkoVisualObject* PlaceObject = nullptr;  // the design-time insertion parent
  TkoCanvas* Canvas = nullptr;             // not owned
  // When set, SetFocused tells the old object KillFocus and the new one EnterFocus.
  bool RouteFocus = false;
  bool AnimatedCaret = false;
  TkoPoint ScreenOrigin{};  // LocalToScreen adds it
  TkoVisualObject* DesignRoot = nullptr;
  std::vector<TkoVisualObject*> DragObjects;  // what BeginDragObject was asked to drag

  void AddObject(TkoObject* Object) override;
  void RemoveObject(TkoObject* Object) override;
  void BeginUpdate() override { DisableUpdate = true; }
  void EndUpdate() override { DisableUpdate = false; }
  void CancelUpdate() override { DisableUpdate = false; }
  bool BeginWindowDrag() override { return false; }
  bool BeginWindowResize() override { return false; }
  void AddUpdateRect(const TkoRect& R) override { UpdateRects.push_back(R); }
  void InsertObject(const std::string&) override {}
  TkoControl* GetActiveControl() override { return nullptr; }
  bool GetDisableUpdate() override { return DisableUpdate; }
  void SetDisableUpdate(bool Value) override { DisableUpdate = Value; }
  bool GetDesigning() override { return Designing; }
  TkoCanvas* GetCanvas() override { return Canvas; }
  TkoObject* GetRoot() override { return Roots.empty() ? nullptr : Roots.front(); }
  TkoComponent* GetOwner() override { return TkoComponent::GetOwner(); }
  TkoComponent* GetComponent() override { return this; }
  TkoResources* GetStyle() override { return nullptr; }
  void SetStyle(TkoResources*) override {}
  bool GetTransparency() override { return false; }
  void UpdateStyles() override {
    if (!Roots.empty()) Roots.front()->UpdateStyle();
  }
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void ObjectLeft(TkoObject* Object) override { Notification(Object, TkoOperation::opRemove); }
  TkoTextRendering GetTextRendering() override { return TkoTextRendering{}; }
  TkoVisualObject* GetSelected() override { return Selected; }
  TkoVisualObject* GetPlaceObject() override { return PlaceObject; }
  int GetUpdateRectsCount() override { return static_cast<int>(UpdateRects.size()); }
  TkoRect GetUpdateRect(int Index) override { return UpdateRects.at(static_cast<size_t>(Index)); }
  void SetCaptured(TkoVisualObject* Object) override { Captured = Object; }
  TkoVisualObject* GetCaptured() override { return Captured; }
  void SetFocused(TkoVisualObject* Object) override;
  TkoVisualObject* GetFocused() override { return Focused; }
  void SetDesignRoot(TkoVisualObject* Object) override { DesignRoot = Object; }
  TkoPoint GetMousePos() override { return MousePos; }
  TkoPoint LocalToScreen(const TkoPoint& P) override { return {P.X + ScreenOrigin.X, P.Y + ScreenOrigin.Y}; }
  void BeginDragObject(TkoVisualObject* Object) override { DragObjects.push_back(Object); }
  void SetSelected(TkoVisualObject*) override {}
  bool GetAnimatedCaret() override { return AnimatedCaret; }

 protected:
  void BeforeDestruction() override;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// Drag and drop of the 3D scene: files and text dropped from other programs, and 3D
// objects of this program dragged over a scene, reach the nearest object under the mouse
// that accepts them (screen-projected objects first). One drag runs at a time, so its
// target is process-wide; it is a weak reference, forgotten when its object is freed.
// Objects always get the point in their own coordinates.
#include "scene3d/host/qe_scene.h"

namespace ko {

namespace {

struct TDragState {
  TkoWeakPtr<TqeVisualObject> DropTarget;  // has had DragEnter and no DragLeave yet
  TkoWeakPtr<TkoPersistent> Dragged;       // the 3D or 2D object a drag of this program carries
};

TDragState& DragState() {
  static TDragState State;
  return State;
}

TqePoint ClientPoint(const TkoPoint& P) { return {P.X, P.Y, 0}; }

// The target changes to Target: the old one gets DragLeave, the new one DragEnter.
void SwitchDropTarget(TqeVisualObject* Target, const TqeDragObject& Data, const TqePoint& P) {
  TDragState& State = DragState();
  if (State.DropTarget.get() == Target) return;
  if (TqeVisualObject* Old = State.DropTarget.get()) {
    State.DropTarget = nullptr;
    Old->DragLeave();
  }
  State.DropTarget = Target;
  // DragLeave may have freed the new target.
  if (TqeVisualObject* New = State.DropTarget.get()) New->DragEnter(Data, New->AbsoluteToLocal(P));
}

}  // namespace

TqeVisualObject* TqeScene::GetDropTargetObject() { return DragState().DropTarget.get(); }
TkoPersistent* TqeScene::GetDraggedObject() { return DragState().Dragged.get(); }

void TqeScene::EndObjectDrag() {
  DragState().Dragged = nullptr;
  DragState().DropTarget = nullptr;
}

TqeVisualObject* TqeScene::FindDropTarget(const TqePoint& P, const TqeDragObject& Data) {
  TqeVisualObject* Root = GetRoot();
  if (!Root) return nullptr;
  const TkoWeakPtr<TqeVisualObject> Live(Root);
  float Distance = 65535;
  if (TqeVisualObject* Target = Root->DropTargetByPoint(P, TqeProjection::qeProjectionScreen, Data, Distance))
    return Target;
  // An object's DragOver may have freed the root.
  if (!Live.get()) return nullptr;
  Distance = 65535;
  return Root->DropTargetByPoint(P, TqeProjection::qeProjectionCamera, Data, Distance);
}

TqeDragObject TqeScene::ReadDropData() const { return DropActive_ ? DropDragObject(DropData_) : TqeDragObject{}; }

bool TqeScene::DragEnter(const TkoDropData& Data) {
  if (!GetRoot()) return false;
  DropData_ = Data;
  DropActive_ = true;
  // A target left over from a drag that ended elsewhere gets no stale DragLeave.
  DragState().DropTarget = nullptr;
  return true;
}

bool TqeScene::DragOver(const TkoPoint& P) {
  if (!DropActive_) return false;
  const TkoAliveGuard Alive(this);
  const TqePoint Point = ClientPoint(P);
  const TqeDragObject Data = ReadDropData();
  TqeVisualObject* Target = FindDropTarget(Point, Data);
  if (!Alive) return false;
  SwitchDropTarget(Target, Data, Point);
  return Alive && DragState().DropTarget.get() != nullptr;
}

void TqeScene::DragLeave() {
  if (TqeVisualObject* Target = DragState().DropTarget.get()) {
    DragState().DropTarget = nullptr;
    Target->DragLeave();
  }
  DropData_ = {};
  DropActive_ = false;
}

void TqeScene::Drop(const TkoPoint& P) {
  TqeVisualObject* Target = DragState().DropTarget.get();
  const TqeDragObject Data = ReadDropData();
  // Forgotten first: after a drop the target gets no DragLeave, and the next drag starts
  // with no target.
  DragState().DropTarget = nullptr;
  DropData_ = {};
  DropActive_ = false;
  if (Target) Target->DragDrop(Data, Target->AbsoluteToLocal(ClientPoint(P)));
}

// --- drags of objects of this program ---

void TqeScene::BeginDragObject(TkoPersistent* Object) {
  if (!Object) return;
  DragState().Dragged = Object;
  DragState().DropTarget = nullptr;
  if (Window_) Window_->BeginObjectDrag();
}

bool TqeScene::SceneDragOver(const TkoPoint& P) {
  if (!GetRoot()) return false;
  const TkoAliveGuard Alive(this);
  const TqePoint Point = ClientPoint(P);
  TqeDragObject Data;
  Data.Source = DragState().Dragged.get();
  const TkoWeakPtr<TqeVisualObject> Target(FindDropTarget(Point, Data));
  if (!Alive) return false;
  // An object is never dropped on itself.
  if (Target.get() && Target.get() == DragState().Dragged.get()) return false;
  bool Accept = false;
  if (TqeVisualObject* Current = DragState().DropTarget.get()) {
    Current->DragOver(Data, Current->AbsoluteToLocal(Point), Accept);
    if (!Alive) return false;
  }
  SwitchDropTarget(Target.get(), Data, Point);
  if (!DragState().DropTarget.get()) Accept = false;
  return Accept;
}

void TqeScene::SceneDragDrop(const TkoPoint& P) {
  TqeVisualObject* Target = DragState().DropTarget.get();
  TqeDragObject Data;
  Data.Source = DragState().Dragged.get();
  EndObjectDrag();
  if (Target) Target->DragDrop(Data, Target->AbsoluteToLocal(ClientPoint(P)));
}

}  // namespace ko

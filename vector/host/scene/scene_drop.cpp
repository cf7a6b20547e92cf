// SPDX-License-Identifier: MIT
// Drag and drop of the scene host: files and text dropped from other programs, and
// objects of this program dragged over a host, reach the object under the mouse that
// accepts them. One drag runs at a time, so its target is process-wide; it is a weak
// reference, forgotten when its object is freed.
#include "vector/host/scene/scene.h"

namespace ko {

namespace {

struct TDragState {
  TkoWeakPtr<TkoVisualObject> DropTarget;  // has had DragEnter and no DragLeave yet
  TkoWeakPtr<TkoVisualObject> Dragged;     // the object a drag of this program carries
};

TDragState& DragState() {
  static TDragState State;
  return State;
}

// The target changes to Target: the old one gets DragLeave, the new one DragEnter.
void SwitchDropTarget(TkoVisualObject* Target, const TkoDragObject& Data, const TkoPoint& P) {
  TDragState& State = DragState();
  if (State.DropTarget.get() == Target) return;
  if (TkoVisualObject* Old = State.DropTarget.get()) {
    State.DropTarget = nullptr;
    Old->DragLeave();
  }
  State.DropTarget = Target;
  // DragLeave may have freed the new target.
  if (TkoVisualObject* New = State.DropTarget.get()) New->DragEnter(Data, P);
}

}  // namespace

TkoVisualObject* TkoCustomScene::GetDropTargetObject() { return DragState().DropTarget.get(); }
TkoVisualObject* TkoCustomScene::GetDraggedObject() { return DragState().Dragged.get(); }

void TkoCustomScene::EndObjectDrag() {
  DragState().Dragged = nullptr;
  DragState().DropTarget = nullptr;
}

TkoDragObject TkoCustomScene::ReadDropData() const { return DropActive_ ? DropDragObject(DropData_) : TkoDragObject{}; }

bool TkoCustomScene::DragEnter(const TkoDropData& Data) {
  if (!dynamic_cast<TkoVisualObject*>(GetRoot())) return false;
  DropData_ = Data;
  DropActive_ = true;
  // A target left over from a drag that ended elsewhere gets no stale DragLeave.
  DragState().DropTarget = nullptr;
  return true;
}

bool TkoCustomScene::DragOver(const TkoPoint& P) {
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  if (!DropActive_ || !Root) return false;
  const TkoAliveGuard Alive(this);
  const TkoDragObject Data = ReadDropData();
  TkoVisualObject* Target = Root->FindDropTarget(P, Data);
  if (!Alive) return false;
  SwitchDropTarget(Target, Data, P);
  return Alive && DragState().DropTarget.get() != nullptr;
}

void TkoCustomScene::DragLeave() {
  if (TkoVisualObject* Target = DragState().DropTarget.get()) {
    DragState().DropTarget = nullptr;
    Target->DragLeave();
  }
  DropData_ = {};
  DropActive_ = false;
}

void TkoCustomScene::Drop(const TkoPoint& P) {
  TkoVisualObject* Target = DragState().DropTarget.get();
  const TkoDragObject Data = ReadDropData();
  // Forgotten first: after a drop the target gets no DragLeave.
  DragState().DropTarget = nullptr;
  DropData_ = {};
  DropActive_ = false;
  if (Target) Target->DragDrop(Data, P);
}

// --- drags of objects of this program ---

void TkoCustomScene::BeginDragObject(TkoVisualObject* Object) {
  if (!Object) return;
  DragState().Dragged = Object;
  DragState().DropTarget = nullptr;
  if (Window_) Window_->BeginObjectDrag();
}

TkoDragObject TkoCustomScene::SceneDragData() const {
  TkoDragObject Data;
  Data.Source = DragState().Dragged.get();
  return Data;
}

bool TkoCustomScene::SceneDragOver(const TkoPoint& P) {
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  if (!Root) return false;
  const TkoAliveGuard Alive(this);
  const TkoDragObject Data = SceneDragData();
  TkoVisualObject* Target = Root->FindDropTarget(P, Data);
  if (!Alive) return false;
  // An object is not dropped onto itself.
  if (Target && Target == DragState().Dragged.get()) return false;
  bool Accept = false;
  if (TkoVisualObject* Current = DragState().DropTarget.get()) Current->DragOver(Data, P, Accept);
  SwitchDropTarget(Target, Data, P);
  if (!DragState().DropTarget.get()) Accept = false;
  return Accept;
}

void TkoCustomScene::SceneDragDrop(const TkoPoint& P) {
  TkoVisualObject* Target = DragState().DropTarget.get();
  const TkoDragObject Data = SceneDragData();
  EndObjectDrag();
  if (Target) Target->DragDrop(Data, P);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "scene3d/core/objects/qe_object.h"

#include <istream>
#include <ostream>

#include "scene3d/core/objects/qe_visual_object.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/tree_move.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

namespace ko {

TqeFloatAnimationMaker FloatAnimationMaker3D = nullptr;

const TkoClassInfo TqeObject::ClassInfo = DefineClass<TqeObject, TkoComponent>(
    "TqeObject", {
                     NotStored(ComponentProp("Parent", &TqeObject::GetParent, &TqeObject::SetParent)),
                     StringProp("ResourceName", &TqeObject::GetResourceName, &TqeObject::SetResourceName),
                     EventProp("OnTick", &TqeObject::GetOnTick, &TqeObject::SetOnTick),
                 });

// A 3D object does not hear of its siblings' insertion and removal: a form or a scene file
// owns them by the thousand, and telling each of every other would make building, reading
// and freeing n objects cost n squared. Its references to other objects go through free
// notification (camera target, proxy source) or weak references.
TqeObject::TqeObject(TkoComponent* Owner) : TkoComponent(Owner, false) {}

TqeObject::~TqeObject() {
  // A constructor that threw never reached Free: the object leaves its parent and host
  // and frees the children it had taken, so nothing keeps a reference to it.
  if (!IsDestroying()) {
    MarkDead();
    TqeObject::BeforeDestruction();
  }
}

// Visits the children while this object lives; the count is read again on every step,
// so a visit that frees children never reads past the shrunken list.
template <class F>
void TqeObject::ForEachChildWhileAlive(F&& Visit) {
  const TkoAliveGuard Alive(this);
  for (int I = 0; Alive && I < GetChildrenCount(); ++I) Visit(GetChild(I));
}

TqeObject* TqeObject::GetChild(int Index) const {
  if (!Children_ || Index < 0 || Index >= Children_->Count()) return nullptr;
  return static_cast<TqeObject*>(Children_->GetItem(Index));
}

void TqeObject::SetParent(TqeObject* Value) {
  const TkoTreeMove Move;
  if (Parent_)
    Parent_->RemoveObject(this);
  else if (Scene_)
    Scene_->RemoveObject(this);
  Parent_ = Value;
  if (Value) {
    Value->AddObject(this);
    PropagateScene();
  } else {
    // Out of every tree is out of every scene: nothing may reach the scene it left, which
    // can be freed before it (a body there, its RemoveObject when this object goes).
    SetSceneLink(nullptr);
    PropagateScene();
  }
}

void TqeObject::LeaveParent() {
  if (!Parent_) return;
  Parent_->RemoveObject(this);
  Parent_ = nullptr;
}

void TqeObject::SetResourceName(const std::string& Value) { ResourceName_ = Value; }

void TqeObject::ProcessTick(float Time, float DeltaTime) {
  const TkoAliveGuard Alive(this);
  for (int I = GetChildrenCount() - 1; I >= 0 && Alive; --I) {
    // A tick may free children: read the index again against the current count.
    if (TqeObject* Child = GetChild(I)) Child->ProcessTick(Time, DeltaTime);
  }
  if (Alive) OnTick_(this, Time, DeltaTime);
}

void TqeObject::AddObject(TqeObject* Child) {
  if (!Child) return;
  const TkoTreeMove Move;
  if (!Children_) Children_.reset(new TkoObjectList);
  Children_->Add(Child);
  Child->Parent_ = this;
  // Only the new subtree takes the host: walking the siblings too would make adding n
  // children cost n squared.
  Child->PropagateScene();
  ChildAdded(Child);
}

void TqeObject::RemoveObject(TqeObject* Child) {
  // Children mostly leave from the end (an owner frees its components newest first), so
  // the search starts there.
  if (Children_)
    if (const int32_t Index = Children_->LastIndexOf(Child); Index >= 0) Children_->Delete(Index);
  ChildRemoved(Child);
}

void TqeObject::DeleteChildren() {
  if (!Children_) return;
  // Child 0 goes first, as ever; the list is turned round in place so that each child
  // leaves from its end instead of moving every other one down. Nothing here allocates:
  // freeing must work when memory has run out.
  Children_->Reverse();
  while (Children_->Count() > 0) {
    const int32_t Last = Children_->Count() - 1;
    auto* Child = static_cast<TqeObject*>(Children_->GetItem(Last));
    Children_->Delete(Last);
    Child->Parent_ = nullptr;
    Free(Child);
  }
  Children_.reset();
}

void TqeObject::CollectObjects(std::vector<TqeObject*>& List) {
  List.push_back(this);
  for (int I = 0; I < GetChildrenCount(); ++I) GetChild(I)->CollectObjects(List);
}

void TqeObject::PropagateScene() {
  if (Parent_) SetSceneLink(Parent_->Scene_);
  for (int I = 0; I < GetChildrenCount(); ++I) GetChild(I)->PropagateScene();
  if (Scene_) InScene();
}

void TqeObject::BringToFront() {
  if (!Parent_ || !Parent_->Children_) return;
  Parent_->Children_->Remove(this);
  Parent_->Children_->Add(this);
  if (TqeVisualObject* Self = GetVisual()) Self->Repaint();
}

void TqeObject::SendToBack() {
  if (!Parent_ || !Parent_->Children_) return;
  Parent_->Children_->Remove(this);
  Parent_->Children_->Insert(0, this);
  if (TqeVisualObject* Self = GetVisual()) Self->Repaint();
}

// --- animations ---

void TqeObject::StartAnimation(const std::string& Name) {
  ForEachChildWhileAlive([&](TqeObject* C) {
    auto* A = dynamic_cast<ImuAnimation3D*>(C);
    if (A && (SameText(C->GetName(), Name) || SameText(C->ResourceName_, Name))) A->Start();
  });
}

void TqeObject::StopAnimation(const std::string& Name) {
  ForEachChildWhileAlive([&](TqeObject* C) {
    auto* A = dynamic_cast<ImuAnimation3D*>(C);
    if (A && (SameText(C->GetName(), Name) || SameText(C->ResourceName_, Name))) A->Stop();
  });
}

void TqeObject::StartTriggerAnimation(TqeObject* Instance, const std::string& PropertyName) {
  StopTriggerAnimation(Instance);
  ForEachChildWhileAlive([&](TqeObject* C) {
    if (auto* A = dynamic_cast<ImuAnimation3D*>(C))
      A->StartTrigger(Instance, PropertyName);
    else if (C->ForwardsTriggers())
      C->StartTriggerAnimation(Instance, PropertyName);
  });
}

void TqeObject::StopTriggerAnimation(TqeObject* Instance) {
  ForEachChildWhileAlive([&](TqeObject* C) {
    if (auto* A = dynamic_cast<ImuAnimation3D*>(C)) {
      if (!A->GetTrigger().empty()) A->Stop();
    } else if (C->ForwardsTriggers()) {
      C->StopTriggerAnimation(Instance);
    }
  });
}

void TqeObject::StopPropertyAnimation(const std::string& PropertyName) {
  // Stopping may fire OnFinish, which frees animations (the one stopped, or others):
  // gather the matches first and stop those still alive.
  std::vector<TkoWeakPtr<TqeObject>> Matches;
  for (int I = 0; I < GetChildrenCount(); ++I) {
    TqeObject* C = GetChild(I);
    auto* A = dynamic_cast<ImuAnimation3D*>(C);
    if (A && !A->GetAnimatedProperty().empty() && SameText(A->GetAnimatedProperty(), PropertyName))
      Matches.emplace_back(C);
  }
  for (const auto& Match : Matches)
    if (TqeObject* C = Match.get()) dynamic_cast<ImuAnimation3D*>(C)->Stop();
}

namespace {

// Starts a float animation of Object's PropertyName, stopping the one running; the
// animation while it still runs (empty when the value was set at once).
TkoWeakPtr<TqeObject> StartFloatAnimation(TqeObject& Object, const std::string& PropertyName, float NewValue,
                                          float Duration) {
  const TkoAliveGuard Alive(&Object);
  Object.StopPropertyAnimation(PropertyName);
  if (!Alive) return {};
  if (!FloatAnimationMaker3D) {
    // No animation layer: the property takes its end value at once.
    const TkoPropertyPath Path = ResolvePropertyPath(Object, PropertyName);
    if (Path.Target && Path.Prop && Path.Prop->Kind == TkoPropKind::Float && Path.Prop->Set)
      Path.Prop->Set(*Path.Target, static_cast<double>(NewValue));
    return {};
  }
  TqeObject* Animation = FloatAnimationMaker3D(Object, PropertyName, NewValue, Duration);
  if (!Animation) return {};
  Animation->SetParent(&Object);
  const TkoWeakPtr<TqeObject> Running(Animation);
  // An immediate animation frees itself inside Start: only the weak reference is kept.
  if (auto* A = dynamic_cast<ImuAnimation3D*>(Animation)) A->Start();
  return Running;
}

}  // namespace

void TqeObject::AnimateFloat(const std::string& PropertyName, float NewValue, float Duration) {
  StartFloatAnimation(*this, PropertyName, NewValue, Duration);
}

void TqeObject::AnimateFloatWait(const std::string& PropertyName, float NewValue, float Duration) {
  const TkoWeakPtr<TqeObject> Animation = StartFloatAnimation(*this, PropertyName, NewValue, Duration);
  // The animation frees itself when it ends or is stopped; handlers run meanwhile may
  // free it, this object or the whole window with it, so only the weak reference is read.
  while (Animation) {
    auto* A = dynamic_cast<ImuAnimation3D*>(Animation.get());
    if (!A || !A->GetRunning()) return;
    TkoEventLoop* Loop = GetEventLoop();
    if (!Loop || !Loop->RunOnce()) return;  // nothing can end it: do not spin
  }
}

// --- streaming ---

void TqeObject::GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) {
  TkoComponent::GetChildren(Proc, Root);
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeObject* C = GetChild(I); C->Stored_) Proc(C);
}

void TqeObject::SetParentComponent(TkoComponent* Value) {
  const TkoTreeMove Move;
  if (Parent_) Parent_->RemoveObject(this);
  Parent_ = nullptr;
  if (auto* O = dynamic_cast<TqeObject*>(Value)) {
    O->AddObject(this);
  } else if (auto* Host = dynamic_cast<ImuScene3D*>(Value)) {
    Scene_ = Host;
    Host->AddObject(this);
  }
}

TkoComponent* TqeObject::GetParentComponent() const {
  if (Parent_) return Parent_;
  return Scene_ ? Scene_->GetComponent() : nullptr;
}

void TqeObject::SaveToStream(std::ostream& Stream) {
  TkoStreamComponent Record = WriteComponentRecord(*this);
  Record.Name.clear();  // the root is always written nameless
  const std::string Text = WriteTextComponentStream(Record);
  Stream.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  if (!Stream) throw EFileError("Stream write error");
}

void TqeObject::LoadFromBinStream(std::istream& Stream) {
  const TkoStreamComponent Record = ReadBinaryComponentStream(ReadStreamBytes(Stream, kMaxStreamBytes));
  TkoObjectReader({.ClearNames = true, .OnError = {}}).ReadRoot(*this, Record);
}

void TqeObject::BeforeDestruction() {
  if (Parent_)
    Parent_->RemoveObject(this);
  else if (Scene_)
    Scene_->RemoveObject(this);
  Parent_ = nullptr;
  Scene_ = nullptr;
  DeleteChildren();
  TkoComponent::BeforeDestruction();
}

TqeObject* ReadObject3DFromTextStream(TkoComponent* Owner, std::istream& Stream) {
  static const TkoRootClass Object3DRoot{TqeObject::ClassInfo, "a 3D object"};
  return static_cast<TqeObject*>(
      ReadComponentFromTextStream(Owner, Stream, Object3DRoot, {.ClearNames = true, .OnError = {}}));
}

TqeObject* CreateObjectFromStream(TkoComponent* Owner, std::istream& Stream) {
  try {
    return ReadObject3DFromTextStream(Owner, Stream);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace ko

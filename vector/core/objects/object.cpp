// SPDX-License-Identifier: MIT
#include "vector/core/objects/object.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "vector/core/animation/animation.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/tree_move.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"
#include "vector/core/visual/effect.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

const TkoClassInfo TkoObject::ClassInfo = DefineClass<TkoObject, TkoComponent>(
    "TkoObject", {
                     StringProp("ResourceName", &TkoObject::GetResourceName, &TkoObject::SetResourceName),
                     StringProp("BindingName", &TkoObject::GetBindingName, &TkoObject::SetBindingName),
                     NotStored(ComponentProp("Parent", &TkoObject::GetParent, &TkoObject::SetParent)),
                 });

TkoObject::TkoObject(TkoComponent* Owner) : TkoComponent(Owner, false), Serial_(LibraryContext().NextObjectSerial++) {
  AddResourceObject(this);
}

TkoObject::~TkoObject() {
  // A constructor that threw never reached Free: the object leaves the global lists, its
  // parent and its host, and frees the children it had taken.
  if (!IsDestroying()) {
    MarkDead();
    TkoObject::BeforeDestruction();
  }
}

namespace {
// Refuses to put Child under Parent when Parent is Child or lies below it: the tree
// would become a loop that every walk down it follows for ever.
void RefuseCycle(const TkoObject* Parent, const TkoObject* Child) {
  for (const TkoObject* P = Parent; P; P = P->GetParent())
    if (P == Child)
      throw EComponentError("Cannot place " + std::string(Child->ClassName()) +
                            " under itself or one of its descendants");
}
}  // namespace

// Visits the children while this object lives: a visit may free it (an animation or a
// handler it starts), and then the walk ends without touching it.
template <class F>
void TkoObject::ForEachChildWhileAlive(F&& Visit) {
  const TkoAliveGuard Alive(this);
  for (int I = 0; Alive && I < GetChildrenCount();) {
    const TkoWeakPtr<TkoObject> Child(GetChild(I));
    Visit(Child.get());
    // A child that was freed or left moved its successors down: the next one is at I now.
    if (Child && Child->GetParent() == this) ++I;
  }
}

template <class F>
void TkoObject::ForEachChild(F&& Visit) const {
  if (!Children_) return;
  for (int I = 0; I < Children_->Count(); ++I) Visit(static_cast<TkoObject*>(Children_->GetItem(I)));
}

void TkoObject::SetResourceName(const std::string& Value) {
  if (Value == ResourceName_) return;
  LeaveResourceIndex();
  ResourceName_ = Value;
  JoinResourceIndex();
}

void TkoObject::JoinResourceIndex() {
  // Only while in the global list: an object that has left it is being freed.
  if (Stored_ && !ResourceName_.empty() && LibraryContext().GlobalObjects.Contains(this))
    LibraryContext().StoredResources[ResourceName_].emplace(Serial_, this);
}

void TkoObject::LeaveResourceIndex() {
  if (!Stored_ || ResourceName_.empty()) return;
  auto& Index = LibraryContext().StoredResources;
  const auto It = Index.find(ResourceName_);
  if (It == Index.end()) return;
  It->second.erase(Serial_);
  if (It->second.empty()) Index.erase(It);
}

void TkoObject::SetBindingName(const std::string& Value) {
  if (Value != BindingName_) BindingName_ = Value;
}

void TkoObject::SetStored(bool Value) {
  if (Value != Stored_) {
    LeaveResourceIndex();
    Stored_ = Value;
    JoinResourceIndex();
  }
  ForEachChild([&](TkoObject* C) { C->SetStored(Value); });
}

TkoObject* TkoObject::GetChild(int Index) const {
  if (!Children_ || Index < 0 || Index >= Children_->Count()) return nullptr;
  return static_cast<TkoObject*>(Children_->GetItem(Index));
}

void TkoObject::ChangeParent() {}

void TkoObject::SetParent(TkoObject* Value) {
  if (Value == Parent_) return;
  RefuseCycle(Value, this);
  const TkoTreeMove Move;
  if (Parent_)
    Parent_->RemoveObject(this);
  else if (Scene_)
    Scene_->RemoveObject(this);
  Parent_ = nullptr;
  if (Value) {
    Value->AddObject(this);
    ChangeParent();
  }
}

void TkoObject::SetScene(ImuScene* Scene) {
  Scene_ = Scene;
  ForEachChild([&](TkoObject* C) { C->SetScene(Scene); });
}

void TkoObject::AddObject(TkoObject* Child) {
  if (!Child) return;
  RefuseCycle(this, Child);
  const TkoTreeMove Move;
  if (Child->Parent_)
    Child->Parent_->RemoveObject(Child);
  else if (Child->Scene_)
    Child->Scene_->RemoveObject(Child);
  if (!Children_) Children_ = new TkoObjectList;
  Children_->Add(Child);
  Child->Parent_ = this;
  // The whole subtree takes this host, so a subtree moved between hosts keeps no
  // link to the old one.
  Child->SetScene(Scene_);
  Child->ChangeParent();
  // Only an effect child changes whether the object has effects: any other leaves the
  // answer cached, so adding many children costs no walk over them each.
  if (dynamic_cast<TkoEffect*>(Child)) EffectsChanged_ = true;
  ChildAdded(Child);
  Child->AttachedToParent();
}

void TkoObject::RemoveObject(TkoObject* Child) {
  // Children mostly leave from the end (freed newest first), so the search starts there.
  if (!Child || !Children_ || Children_->LastIndexOf(Child) < 0) return;
  const TkoTreeMove Move;
  ChildRemoving(Child);
  Child->Parent_ = nullptr;
  // A detached subtree keeps no link to a host that may go away before it comes back.
  Child->SetScene(nullptr);
  if (const int32_t Index = Children_->LastIndexOf(Child); Index >= 0) Children_->Delete(Index);
  if (dynamic_cast<TkoEffect*>(Child)) EffectsChanged_ = true;
}

void TkoObject::DeleteChildren() {
  if (!Children_) return;
  // Child 0 goes first, as ever; the list is turned round in place so that each child
  // leaves from its end instead of moving every other one down. Nothing here allocates:
  // freeing must work when memory has run out.
  Children_->Reverse();
  while (Children_->Count() > 0) {
    const int32_t Last = Children_->Count() - 1;
    auto* Child = static_cast<TkoObject*>(Children_->GetItem(Last));
    Children_->Delete(Last);
    Child->Parent_ = nullptr;
    Free(Child);
  }
  delete Children_;
  Children_ = nullptr;
}

TkoVariant TkoObject::GetBinding(const std::string& Name) {
  TkoObject* Target = FindBinding(Name);
  return Target ? Target->GetData() : TkoVariant(std::u16string());
}

void TkoObject::SetBinding(const std::string& Name, const TkoVariant& Value) {
  TkoObject* Target = FindBinding(Name);
  if (!Target) return;
  try {
    Target->SetData(Value);
  } catch (const std::exception&) {
    // A value the target cannot take leaves it as it was.
  }
}

TkoVariant TkoObject::GetData() { return Utf8ToWide(GetName()); }

void TkoObject::SetData(const TkoVariant&) {}

TkoObject* TkoObject::FindBinding(const std::string& Name) {
  if (SameText(BindingName_, Name)) return this;
  TkoObject* Found = nullptr;
  ForEachChild([&](TkoObject* C) {
    if (!Found) Found = SameText(C->BindingName_, Name) ? C : C->FindBinding(Name);
  });
  return Found;
}

TkoObject* TkoObject::FindResource(const std::string& Name) {
  if (Name.empty()) return nullptr;
  TkoObject* Found = nullptr;
  ForEachChild([&](TkoObject* C) {
    if (!Found) Found = SameText(C->ResourceName_, Name) ? C : C->FindResource(Name);
  });
  return Found;
}

void TkoObject::UpdateStyle() {
  if (IsLoading() || IsDestroying()) return;
  ForEachChild([](TkoObject* C) { C->UpdateStyle(); });
}

void TkoObject::AddObjectsToList(std::vector<TkoObject*>& List) {
  List.push_back(this);
  ForEachChild([&](TkoObject* C) { C->AddObjectsToList(List); });
}

void TkoObject::AddControlsToList(std::vector<TkoObject*>& List) {
  // Controls are the styled-control layer's classes; without it no object is one.
  const std::function<void(TkoObject*)> Collect = [&](TkoObject* O) {
    if (IsControlClass(O->GetClassInfo())) List.push_back(O);
    O->ForEachChild(Collect);
  };
  Collect(this);
}

void TkoObject::SortChildren(const std::function<int32_t(TkoObject*, TkoObject*)>& Compare) {
  if (!Children_) return;
  Children_->Sort([&](TkoPersistent* A, TkoPersistent* B) {
    return Compare(static_cast<TkoObject*>(A), static_cast<TkoObject*>(B));
  });
}

void TkoObject::BringToFront() {
  if (!Parent_ || !Parent_->Children_) return;
  Parent_->Children_->Remove(this);
  Parent_->Children_->Add(this);
  if (TkoVisualObject* Self = AsVisualObject()) Self->Repaint();
}

void TkoObject::SendToBack() {
  if (!Parent_ || !Parent_->Children_) return;
  Parent_->Children_->Remove(this);
  Parent_->Children_->Insert(0, this);
  if (TkoVisualObject* P = Parent_->AsVisualObject()) P->Realign();
}

void TkoObject::AddFreeNotify(TkoPersistent* Object) {
  if (!Object) return;
  if (!NotifyList_) NotifyList_ = std::make_unique<TkoObjectSet<TkoPersistent, TkoWeakPtr<TkoPersistent>>>();
  if (TkoWeakPtr<TkoPersistent>* Known = NotifyList_->Find(Object)) {
    // A target that died without leaving, its address taken since by this one.
    if (!*Known) *Known = Object;
    return;
  }
  NotifyList_->Add(Object, Object);
}

void TkoObject::RemoveFreeNotify(TkoPersistent* Object) {
  if (NotifyList_) NotifyList_->Remove(Object);
}

// --- triggers ---

void TkoObject::StartTriggerAnimation(TkoObject* Instance, const std::string& PropertyName) {
  StopTriggerAnimation(Instance);
  ForEachChildWhileAlive([&](TkoObject* C) {
    if (auto* A = dynamic_cast<TkoAnimation*>(C))
      A->StartTrigger(Instance, PropertyName);
    else if (C->ForwardsTriggers())
      C->StartTriggerAnimation(Instance, PropertyName);
  });
}

void TkoObject::StartTriggerAnimationWait(TkoObject* Instance, const std::string& PropertyName) {
  StopTriggerAnimation(Instance);
  ForEachChildWhileAlive([&](TkoObject* C) {
    if (auto* A = dynamic_cast<TkoAnimation*>(C)) {
      const TkoWeakPtr<TkoAnimation> Animation(A);
      A->StartTrigger(Instance, PropertyName);
      // OnFinish may have freed it already (an immediate start finishes inside StartTrigger).
      if (Animation) Animation->WaitUntilStopped();
    } else if (C->ForwardsTriggers()) {
      C->StartTriggerAnimationWait(Instance, PropertyName);
    }
  });
}

void TkoObject::StopTriggerAnimation(TkoObject* Instance) {
  ForEachChildWhileAlive([&](TkoObject* C) {
    if (auto* A = dynamic_cast<TkoAnimation*>(C)) {
      if (!A->GetTrigger().empty()) A->Stop();
    } else if (C->ForwardsTriggers()) {
      C->StopTriggerAnimation(Instance);
    }
  });
}

void TkoObject::ApplyTriggerEffect(TkoObject* Instance, const std::string& PropertyName) {
  ForEachChildWhileAlive([&](TkoObject* C) {
    if (auto* E = dynamic_cast<TkoEffect*>(C))
      E->ApplyTrigger(Instance, PropertyName);
    else if (C->ForwardsTriggers())
      C->ApplyTriggerEffect(Instance, PropertyName);
  });
}

void TkoObject::StartAnimation(const std::string& Name) {
  ForEachChildWhileAlive([&](TkoObject* C) {
    if (auto* A = dynamic_cast<TkoAnimation*>(C); A && SameText(A->GetName(), Name)) A->Start();
  });
}

void TkoObject::StopAnimation(const std::string& Name) {
  ForEachChildWhileAlive([&](TkoObject* C) {
    if (auto* A = dynamic_cast<TkoAnimation*>(C); A && SameText(A->GetName(), Name)) A->Stop();
  });
}

// --- streaming ---

void TkoObject::GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent*) {
  if (StreamingRole() == TkoStreamingRole::Content) return;
  ForEachChild([&](TkoObject* C) {
    if (C->StreamingRole() == TkoStreamingRole::Content)
      C->ForEachChild([&](TkoObject* Inner) {
        if (Inner->Stored_) Proc(Inner);
      });
    if (C->Stored_) Proc(C);
  });
}

void TkoObject::SetParentComponent(TkoComponent* Value) {
  const TkoTreeMove Move;
  if (Parent_)
    SetParent(nullptr);
  else if (Scene_)
    Scene_->RemoveObject(this);
  if (auto* O = dynamic_cast<TkoObject*>(Value))
    O->AddObject(this);
  else if (auto* Host = dynamic_cast<ImuScene*>(Value))
    Host->AddObject(this);
}

TkoComponent* TkoObject::GetParentComponent() const {
  if (Parent_) {
    if (Parent_->StreamingRole() != TkoStreamingRole::Normal) return Parent_->Parent_;
    return Parent_;
  }
  return Scene_ ? Scene_->GetComponent() : nullptr;
}

void TkoObject::SaveToBinStream(std::ostream& Stream) {
  TkoStreamComponent Record = WriteComponentRecord(*this);
  Record.Name.clear();  // the root is always written nameless
  const std::string Bytes = WriteBinaryComponentStream(Record);
  Stream.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Stream) throw EFileError("Stream write error");
}

void TkoObject::SaveToStream(std::ostream& Stream) {
  TkoStreamComponent Record = WriteComponentRecord(*this);
  Record.Name.clear();
  const std::string Text = WriteTextComponentStream(Record);
  Stream.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  if (!Stream) throw EFileError("Stream write error");
}

namespace {
// The bytes from the stream's position to its end, and that position.
std::string RestOfStream(std::istream& Stream, std::streampos& Start) {
  Start = Stream.tellg();
  return ReadStreamBytes(Stream, kMaxStreamBytes);
}

// Streams read into objects skip the properties and values they cannot take, and leave
// out objects of classes not registered, counted in LeftOut when given.
TkoReadOptions SkippingReadErrors(TkoObjectsLeftOut* LeftOut = nullptr) {
  TkoReadOptions Options{.ClearNames = true, .OnError = [](const std::string&) { return true; }};
  if (LeftOut) Options.OnObjectLeftOut = LeftOut->Listener();
  return Options;
}
}  // namespace

void TkoObject::LoadFromBinStream(std::istream& Stream) {
  std::streampos Start;
  const std::string Bytes = RestOfStream(Stream, Start);
  const size_t Length = ReadBinaryStreamInto(*this, Bytes, SkippingReadErrors());
  Stream.clear();
  Stream.seekg(Start + static_cast<std::streamoff>(Length));
}

TkoObject* TkoObject::Clone(TkoComponent* Owner) {
  const TkoStreamComponent Record = WriteComponentRecord(*this);
  const TkoClassInfo& Class = GetClassInfo();
  if (!Class.Create) throw EReadError("Class " + std::string(Class.Name) + " cannot be created");
  TkoComponent* Copy = Class.Create(Owner);
  try {
    TkoObjectReader Reader({.ClearNames = true, .OnError = {}});
    Reader.ReadRoot(*Copy, Record);
  } catch (...) {
    Free(Copy);
    throw;
  }
  return static_cast<TkoObject*>(Copy);
}

namespace {
const TkoRootClass ObjectRoot{TkoObject::ClassInfo, "a 2D object"};
}  // namespace

TkoObject* ReadObjectFromTextStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut) {
  return static_cast<TkoObject*>(ReadComponentFromTextStream(Owner, Stream, ObjectRoot, SkippingReadErrors(LeftOut)));
}

TkoObject* ReadObjectFromBinaryStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut) {
  return static_cast<TkoObject*>(ReadComponentFromBinaryStream(Owner, Stream, ObjectRoot, SkippingReadErrors(LeftOut)));
}

TkoObject* LoadObjectFromTextStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut) {
  try {
    return ReadObjectFromTextStream(Owner, Stream, LeftOut);
  } catch (const std::exception&) {
    return nullptr;
  }
}

TkoObject* LoadObjectFromBinaryStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut) {
  try {
    return ReadObjectFromBinaryStream(Owner, Stream, LeftOut);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// --- destruction ---

void TkoObject::BeforeDestruction() {
  if (Scene_) Scene_->Notification(this, TkoOperation::opRemove);
  // Entries may free or unregister others while told: work on the list taken (which no
  // one else reaches, so it is walked without a copy), skip the dead.
  if (const auto Notify = std::move(NotifyList_)) {
    Notify->ForEach([&](TkoPersistent* Object) {
      TkoPersistent* Entry = Notify->Find(Object)->get();
      if (auto* O = dynamic_cast<TkoObject*>(Entry))
        O->Notification(this, TkoOperation::opRemove);
      else if (auto* T = dynamic_cast<TkoFreeNotifyTarget*>(Entry))
        T->ObjectFreed(this);
    });
  }
  LeaveResourceIndex();
  LibraryContext().GlobalObjects.Remove(this);
  if (Parent_)
    Parent_->RemoveObject(this);
  else if (Scene_)
    Scene_->RemoveObject(this);
  Scene_ = nullptr;
  DeleteChildren();
  TkoComponent::BeforeDestruction();
}

// --- global lists ---

void AddResourceObject(TkoObject* Object) { LibraryContext().GlobalObjects.Add(Object); }

TkoObject* FindResourceObject(const std::string& Name) {
  const auto& Index = LibraryContext().StoredResources;
  const auto It = Index.find(Name);
  return It == Index.end() ? nullptr : It->second.rbegin()->second;
}

void AddSceneInstance(ImuScene* Scene) {
  auto& Scenes = LibraryContext().SceneInstances;
  if (std::find(Scenes.begin(), Scenes.end(), Scene) == Scenes.end()) Scenes.push_back(Scene);
}

void RemoveSceneInstance(ImuScene* Scene) { std::erase(LibraryContext().SceneInstances, Scene); }

const std::vector<ImuScene*>& SceneInstances() { return LibraryContext().SceneInstances; }

}  // namespace ko

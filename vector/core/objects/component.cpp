// SPDX-License-Identifier: MIT
#include "vector/core/objects/component.h"

#include <algorithm>
#include <cassert>

#include "vector/core/base/errors.h"

namespace ko {

const TkoClassInfo TkoComponent::ClassInfo = DefineClass<TkoComponent, TkoPersistent>(
    "TkoComponent", {
                        // The name stands in the component record itself, never as a property.
                        NotStored(StringProp("Name", &TkoComponent::GetName, &TkoComponent::SetName)),
                        IntProp("Tag", &TkoComponent::GetTag, &TkoComponent::SetTag, std::optional<int32_t>(0)),
                    });

const std::any* TkoHandlerTable::Find(std::string_view Name) const {
  const auto It = Handlers_.find(Name);
  return It == Handlers_.end() ? nullptr : &It->second;
}

bool IsValidComponentName(std::string_view Name) {
  if (Name.empty()) return true;
  const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (!Letter(Name[0])) return false;
  return std::all_of(Name.begin(), Name.end(), [&](char C) { return Letter(C) || (C >= '0' && C <= '9'); });
}

TkoComponent::TkoComponent(TkoComponent* Owner) {
  if (Owner) Owner->InsertComponent(this);
}

TkoComponent::~TkoComponent() {
  assert(Components_.empty() && "TkoComponent: destroyed without Free (owned components left)");
}

void TkoComponent::SetName(const std::string& Value) {
  if (Value == Name_) return;
  if (!IsValidComponentName(Value)) throw EComponentError("\"" + Value + "\" is not a valid component name");
  if (Owner_ && !Value.empty()) {
    const TkoComponent* Other = Owner_->FindComponent(Value);
    if (Other && Other != this) throw EComponentError("A component named " + Value + " already exists");
  }
  Name_ = Value;
}

void TkoComponent::SetDesigning(bool Value, bool IncludeOwned) {
  if (Value)
    State_.Include(TkoComponentState::csDesigning);
  else
    State_.Exclude(TkoComponentState::csDesigning);
  if (IncludeOwned)
    for (TkoComponent* C : Components_) C->SetDesigning(Value, true);
}

void TkoComponent::Loaded() { State_.Exclude(TkoComponentState::csLoading); }

TkoComponent* TkoComponent::FindComponent(std::string_view Name) const {
  if (Name.empty()) return nullptr;
  for (TkoComponent* C : Components_)
    if (SameText(C->Name_, Name)) return C;
  return nullptr;
}

void TkoComponent::InsertComponent(TkoComponent* Component) {
  if (!Component || Component->Owner_ == this) return;
  if (Component->Owner_) Component->Owner_->RemoveComponent(Component);
  if (!Component->Name_.empty() && FindComponent(Component->Name_))
    throw EComponentError("A component named " + Component->Name_ + " already exists");
  Components_.push_back(Component);
  Component->Owner_ = this;
  if (IsDesigning()) Component->SetDesigning(true);
  Notification(Component, TkoOperation::opInsert);
}

void TkoComponent::RemoveComponent(TkoComponent* Component) {
  if (!Component || Component->Owner_ != this) return;
  Notification(Component, TkoOperation::opRemove);
  std::erase(Components_, Component);
  Component->Owner_ = nullptr;
}

void TkoComponent::FreeNotification(TkoComponent* Component) {
  if (!Component || Component == this) return;
  if (std::find(FreeNotifies_.begin(), FreeNotifies_.end(), Component) == FreeNotifies_.end())
    FreeNotifies_.push_back(Component);
  if (std::find(Component->FreeNotifies_.begin(), Component->FreeNotifies_.end(), this) ==
      Component->FreeNotifies_.end())
    Component->FreeNotifies_.push_back(this);
}

void TkoComponent::RemoveFreeNotification(TkoComponent* Component) {
  if (!Component) return;
  std::erase(FreeNotifies_, Component);
  std::erase(Component->FreeNotifies_, this);
}

void TkoComponent::Notification(TkoComponent* Component, TkoOperation Operation) {
  if (Operation == TkoOperation::opRemove && Component) RemoveFreeNotification(Component);
  // A copy: a component told of a removal may free others it owns.
  const std::vector<TkoComponent*> Owned = Components_;
  for (TkoComponent* C : Owned)
    if (C != Component && std::find(Components_.begin(), Components_.end(), C) != Components_.end())
      C->Notification(Component, Operation);
}

void TkoComponent::GetChildren(const std::function<void(TkoComponent*)>&, TkoComponent*) {}

void TkoComponent::DestroyComponents() {
  while (!Components_.empty()) {
    TkoComponent* C = Components_.back();
    RemoveComponent(C);
    Free(C);
  }
}

void TkoComponent::BeforeDestruction() {
  State_.Include(TkoComponentState::csDestroying);
  while (!FreeNotifies_.empty()) {
    TkoComponent* Other = FreeNotifies_.back();
    FreeNotifies_.pop_back();
    std::erase(Other->FreeNotifies_, this);
    Other->Notification(this, TkoOperation::opRemove);
  }
  DestroyComponents();
  if (Owner_) Owner_->RemoveComponent(this);
}

}  // namespace ko

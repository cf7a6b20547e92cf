// SPDX-License-Identifier: MIT
#include "vector/core/objects/component.h"

#include <algorithm>
#include <cassert>

#include "vector/core/base/errors.h"

namespace ko {

// Name is never written as a property, and Tag's declared default of 0 means a tag still at zero
// is not written.
const TkoClassInfo TkoComponent::ClassInfo = DefineClass<TkoComponent, TkoPersistent>(
    "TkoComponent", {
                        // The name stands in the component record itself, never as a property.
                        NotStored(StringProp("Name", &TkoComponent::GetName, &TkoComponent::SetName)),
                        IntProp("Tag", &TkoComponent::GetTag, &TkoComponent::SetTag, std::optional<int32_t>(0)),
                    });

// Handlers are keyed by name; a name with no entry gives nullptr rather than an empty std::any.
const std::any* TkoHandlerTable::Find(std::string_view Name) const {
  const auto It = Handlers_.find(Name);
  return It == Handlers_.end() ? nullptr : &It->second;
}

// The empty name is allowed and leaves the component unnamed. Otherwise the name takes an ASCII
// letter or underscore first, then letters, digits or underscores: "Button1" and "_x" pass, while
// "1Button", "My-Button" and any non-ASCII byte fail.
bool IsValidComponentName(std::string_view Name) {
  if (Name.empty()) return true;
  const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (!Letter(Name[0])) return false;
  return std::all_of(Name.begin(), Name.end(), [&](char C) { return Letter(C) || (C >= '0' && C <= '9'); });
}

// By default a component is added to its owner's Listeners and hears about its siblings being
// inserted and removed.
TkoComponent::TkoComponent(TkoComponent* Owner) : TkoComponent(Owner, true) {}

// With HearsSiblings false the component is still owned and named but is kept out of the owner's
// Listeners.
TkoComponent::TkoComponent(TkoComponent* Owner, bool HearsSiblings) : HearsSiblings_(HearsSiblings) {
  if (!Owner) return;
  try {
    // InsertComponent sets Owner_ only after the entries are in place. So Owner_ is set in the
    // handler only when a later step, such as a listener's opInsert notification, threw.
    Owner->InsertComponent(this);
  } catch (...) {
    // No destructor runs for a constructor that throws here: leave the owner now.
    if (Owner_) Owner_->RemoveComponent(this);
    throw;
  }
}

TkoComponent::~TkoComponent() {
  // A constructor that threw never reached Free: undo what construction did so far (the
  // owner's entry, owned parts, pairings), so the owner is left as it was.
  if (!IsDestroying()) {
    MarkDead();
    // The qualified call runs this class's teardown without virtual dispatch, since the derived
    // parts are already gone by now.
    TkoComponent::BeforeDestruction();
  }
  // BeforeDestruction frees every owned component through DestroyComponents, so a count above zero
  // here means that step was skipped.
  assert(GetComponentCount() == 0 && "TkoComponent: destroyed without Free (owned components left)");
}

// A failed check throws before anything changes, so the name and the owner's Names map stay as
// they were. Renaming "A" to "B" erases "A" and maps "B" to this; setting the same name returns
// early.
void TkoComponent::SetName(const std::string& Value) {
  if (Value == Name_) return;
  if (!IsValidComponentName(Value)) throw EComponentError("\"" + Value + "\" is not a valid component name");
  if (Owner_ && !Value.empty()) {
    const TkoComponent* Other = Owner_->FindComponent(Value);
    if (Other && Other != this) throw EComponentError("A component named " + Value + " already exists");
  }
  if (Owner_) {
    auto& Names = Owner_->Owned_->Names;
    if (!Name_.empty()) Names.erase(Name_);
    if (!Value.empty()) Names.insert_or_assign(Value, this);
  }
  Name_ = Value;
}

void TkoComponent::SetDesigning(bool Value, bool IncludeOwned) {
  if (Value)
    State_.Include(TkoComponentState::csDesigning);
  else
    State_.Exclude(TkoComponentState::csDesigning);
  // Owned components follow only when IncludeOwned is set, and each passes true to its own
  // children so the whole subtree changes.
  if (IncludeOwned && Owned_) Owned_->Components.ForEach([&](TkoComponent* C) { C->SetDesigning(Value, true); });
}

// Only this component's loading flag is cleared; owned components are not touched.
void TkoComponent::Loaded() { State_.Exclude(TkoComponentState::csLoading); }

std::vector<TkoComponent*> TkoComponent::GetComponents() const {
  return Owned_ ? Owned_->Components.Objects() : std::vector<TkoComponent*>();
}

// An empty name never matches, so unnamed components can only be reached through GetComponents.
TkoComponent* TkoComponent::FindComponent(std::string_view Name) const {
  if (Name.empty() || !Owned_) return nullptr;
  const auto It = Owned_->Names.find(Name);
  return It == Owned_->Names.end() ? nullptr : It->second;
}

void TkoComponent::InsertComponent(TkoComponent* Component) {
  if (!Component || Component->Owner_ == this) return;
  // The name clash is checked before the component leaves its old owner, so a throw leaves it
  // where it was.
  if (!Component->Name_.empty() && FindComponent(Component->Name_))
    throw EComponentError("A component named " + Component->Name_ + " already exists");
  if (Component->Owner_) Component->Owner_->RemoveComponent(Component);
  if (!Owned_) Owned_ = std::make_unique<TOwned>();
  // All or nothing: memory running out leaves both owners as they were.
  Owned_->Components.Add(Component);
  try {
    if (Component->HearsSiblings_) Owned_->Listeners.Add(Component);
    if (!Component->Name_.empty()) Owned_->Names.emplace(Component->Name_, Component);
  } catch (...) {
    Owned_->Components.Remove(Component);
    Owned_->Listeners.Remove(Component);
    throw;
  }
  // Owner_ is set last, after every entry is in place, which is what the constructor's handler
  // relies on.
  Component->Owner_ = this;
  if (IsDesigning()) Component->SetDesigning(true);
  // Listeners are told of the new component; the loop skips the component itself.
  Notification(Component, TkoOperation::opInsert);
}

void TkoComponent::RemoveComponent(TkoComponent* Component) {
  if (!Component || Component->Owner_ != this) return;
  // Listeners are told while the component is still owned, and this call also drops any
  // free-notification pairing between owner and component.
  Notification(Component, TkoOperation::opRemove);
  Owned_->Components.Remove(Component);
  Owned_->Listeners.Remove(Component);
  if (!Component->Name_.empty()) Owned_->Names.erase(Component->Name_);
  Component->Owner_ = nullptr;
}

// The pairing is two-way and ignores null or self, so whichever of the two is freed first tells
// the other in BeforeDestruction.
void TkoComponent::FreeNotification(TkoComponent* Component) {
  if (!Component || Component == this) return;
  if (!FreeNotifies_) FreeNotifies_ = std::make_unique<TkoObjectSet<TkoComponent>>();
  if (!Component->FreeNotifies_) Component->FreeNotifies_ = std::make_unique<TkoObjectSet<TkoComponent>>();
  FreeNotifies_->Add(Component);
  Component->FreeNotifies_->Add(this);
}

void TkoComponent::RemoveFreeNotification(TkoComponent* Component) {
  if (!Component) return;
  if (FreeNotifies_) FreeNotifies_->Remove(Component);
  if (Component->FreeNotifies_) Component->FreeNotifies_->Remove(this);
}

void TkoComponent::Notification(TkoComponent* Component, TkoOperation Operation) {
  // A removed component's pairing with this one is dropped first, so freeing it later sends no
  // second notice here.
  if (Operation == TkoOperation::opRemove && Component) RemoveFreeNotification(Component);
  if (!Owned_ || Owned_->Listeners.Empty()) return;
  // A component told of a removal may free others it owns: the walk allows for it
  // without a copy, so freeing allocates nothing.
  Owned_->Listeners.ForEachChanging([&](TkoComponent* C) {
    if (C != Component) C->Notification(Component, Operation);
  });
}

// A plain component has no children to enumerate; overrides supply them.
void TkoComponent::GetChildren(const std::function<void(TkoComponent*)>&, TkoComponent*) {}

void TkoComponent::DestroyComponents() {
  // The newest first, each leaving before it is freed.
  while (TkoComponent* C = Owned_ ? Owned_->Components.Last() : nullptr) {
    RemoveComponent(C);
    Free(C);
  }
}

// Order matters here. Paired components are told first, then owned components are freed, then this
// leaves its owner, which sends opRemove to the owner's listeners.
void TkoComponent::BeforeDestruction() {
  State_.Include(TkoComponentState::csDestroying);
  // Last is read again on each pass because the notified component may change this set. For
  // example, with A paired to B, freeing A unpairs both sides and then calls B->Notification(A,
  // opRemove).
  while (TkoComponent* Other = FreeNotifies_ ? FreeNotifies_->Last() : nullptr) {
    FreeNotifies_->Remove(Other);
    Other->FreeNotifies_->Remove(this);
    Other->Notification(this, TkoOperation::opRemove);
  }
  DestroyComponents();
  if (Owner_) Owner_->RemoveComponent(this);
}

}  // namespace ko

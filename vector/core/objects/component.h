// SPDX-License-Identifier: MIT
// TkoComponent: a named object with an owner. The owner (a form, or the root of a tree
// read from a stream) frees the components it owns; components tell each other when
// they go (free notification), so references never dangle. Streams create components
// by class name and walk them through the streaming hooks below.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/base/flag_set.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/object_set.h"
#include "vector/core/objects/persistent.h"

namespace ko {

enum class TkoComponentState : uint8_t { csLoading, csDestroying, csDesigning };
enum class TkoOperation : uint8_t { opInsert, opRemove };

// The handlers a form offers to the components streamed into it, by handler name.
class TkoHandlerTable {
 public:
  template <class... Args>
  void Add(const std::string& Name, const TkoEvent<Args...>& Handler) {
    Handlers_[Name] = Handler.WithName(Name);
  }
  // The handler (a TkoEvent of its own type), or nullptr.
  const std::any* Find(std::string_view Name) const;

 private:
  std::map<std::string, std::any, TkoTextLess> Handlers_;
};

class TkoComponent : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoComponent(TkoComponent* Owner);

  TkoComponent* GetOwner() const { return Owner_; }
  const std::string& GetName() const { return Name_; }
  // Empty, or an identifier unique among the owner's components (case-insensitive);
  // anything else throws EComponentError.
  virtual void SetName(const std::string& Value);
  int32_t GetTag() const { return Tag_; }
  void SetTag(int32_t Value) { Tag_ = Value; }

  TkoSet<TkoComponentState> GetComponentState() const { return State_; }
  bool InState(TkoComponentState S) const { return State_.Contains(S); }
  bool IsLoading() const { return InState(TkoComponentState::csLoading); }
  bool IsDestroying() const { return InState(TkoComponentState::csDestroying); }
  bool IsDesigning() const { return InState(TkoComponentState::csDesigning); }
  void SetDesigning(bool Value, bool IncludeOwned = true);
  // The stream reader brackets reading with these; Loaded clears csLoading.
  void BeginLoading() { State_.Include(TkoComponentState::csLoading); }
  virtual void Loaded();

  // Owned components, in the order they were inserted (a copy). Inserting, removing
  // and finding by name take constant or logarithmic time, whatever the count.
  std::vector<TkoComponent*> GetComponents() const;
  int GetComponentCount() const { return Owned_ ? static_cast<int>(Owned_->Components.Count()) : 0; }
  TkoComponent* FindComponent(std::string_view Name) const;
  // Takes Component from its owner, if any; a name taken among this one's components
  // throws EComponentError and leaves Component where it was.
  void InsertComponent(TkoComponent* Component);
  void RemoveComponent(TkoComponent* Component);

  // Asks Component to call Notification(this, opRemove) when this one goes, and the other
  // way round: each side forgets the other when either is freed.
  void FreeNotification(TkoComponent* Component);
  void RemoveFreeNotification(TkoComponent* Component);
  // A component that was inserted or is going away; the base forgets a removed
  // component's free notification and passes the news on to the owned components that
  // hear of their siblings (see the protected constructor).
  virtual void Notification(TkoComponent* Component, TkoOperation Operation);

  // Streaming hooks. GetChildren passes the components a stream holds as this one's
  // children; GetParentComponent is the component a child's record stands under.
  virtual void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root);
  virtual TkoComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual void SetParentComponent(TkoComponent*) {}

  // The handlers that event properties of components read into this one resolve to.
  virtual const TkoHandlerTable* GetHandlerTable() const { return nullptr; }

 protected:
  // HearsSiblings false: the owner does not pass the insertion and removal of its other
  // components on to this one. Objects of the 2D tree are made so: a scene owns them by
  // the thousand, and telling each of every sibling would take quadratic time; they keep
  // their references through free notification or weak references instead.
  TkoComponent(TkoComponent* Owner, bool HearsSiblings);
  ~TkoComponent() override;  // components die through Free
  void BeforeDestruction() override;
  void DestroyComponents();

 private:
  TkoComponent* Owner_ = nullptr;
  std::string Name_;
  int32_t Tag_ = 0;
  TkoSet<TkoComponentState> State_;
  bool HearsSiblings_ = true;
  // What an owner keeps of its components; made by the first insertion.
  struct TOwned {
    TkoObjectSet<TkoComponent> Components;
    TkoObjectSet<TkoComponent> Listeners;  // the components that hear of their siblings
    std::map<std::string, TkoComponent*, TkoTextLess> Names;
  };
  std::unique_ptr<TOwned> Owned_;
  std::unique_ptr<TkoObjectSet<TkoComponent>> FreeNotifies_;  // made by the first pairing
};

// True for names a component may carry: empty, or a letter or "_" followed by letters,
// digits and "_".
bool IsValidComponentName(std::string_view Name);

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoObject: the node of every 2D object tree (shapes, controls, layouts, effects,
// animations, style parts). It owns its ordered children (index 0 is painted first),
// knows its parent and the host of its tree (ImuScene), carries resource and binding
// names, dispatches state triggers to its animation and effect children, and saves,
// loads and clones its subtree through component streams.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "vector/core/animation/easing.h"
#include "vector/core/objects/component.h"
#include "vector/core/objects/object_list.h"
#include "vector/core/objects/object_set.h"
#include "vector/core/objects/scene_interface.h"

namespace ko {

class TkoObjectsLeftOut;
class TkoVisualObject;

// The value that bindings and data-aware controls exchange.
using TkoVariant = std::variant<std::monostate, bool, int64_t, double, std::u16string>;

// Something other than a TkoObject that must forget an object when it is freed (brush
// sources, brush resources). It registers through TkoObject::AddFreeNotify.
class TkoFreeNotifyTarget {
 public:
  virtual void ObjectFreed(TkoObject* Object) = 0;

 protected:
  ~TkoFreeNotifyTarget() = default;
};

// How the streaming hooks treat an object: content placeholders of styled controls are
// transparent (their children stream as the control's), and the children of a combo's
// list box name the combo as their streaming parent.
enum class TkoStreamingRole : uint8_t { Normal, Content, PassThroughParent };

class TkoObject : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoObject(TkoComponent* Owner);
  ~TkoObject() override;

  const std::string& GetResourceName() const { return ResourceName_; }
  void SetResourceName(const std::string& Value);
  const std::string& GetBindingName() const { return BindingName_; }
  void SetBindingName(const std::string& Value);
  TkoObject* GetParent() const { return Parent_; }
  ImuScene* GetScene() const { return Scene_; }
  bool GetStored() const { return Stored_; }
  // Sets Stored on the object and every descendant.
  void SetStored(bool Value);
  TkoPersistent* GetTagObject() const { return TagObject_; }
  void SetTagObject(TkoPersistent* Value) { TagObject_ = Value; }
  bool GetEffectsDisabled() const { return EffectsDisabled_; }
  void SetEffectsDisabled(bool Value) { EffectsDisabled_ = Value; }
  bool IsVisual() const { return Visual_ != nullptr; }
  TkoVisualObject* AsVisualObject() const { return Visual_; }

  // Virtual operations, in the order the tree introduces them.
  virtual void ChangeParent();
  // A parent that is the object itself or one of its descendants throws EComponentError
  // and changes nothing.
  virtual void SetParent(TkoObject* Value);
  virtual TkoVariant GetBinding(const std::string& Name);
  virtual void SetBinding(const std::string& Name, const TkoVariant& Value);
  virtual TkoVariant GetData();
  virtual void SetData(const TkoVariant& Value);
  virtual std::string ItemClassName() const { return {}; }
  // Appends Child, which leaves its old parent (or its host's roots) first, so it is in
  // one child list only. A child that is this object or one of its ancestors throws
  // EComponentError and changes nothing.
  virtual void AddObject(TkoObject* Child);
  virtual void RemoveObject(TkoObject* Child);
  virtual void DeleteChildren();
  virtual TkoObject* FindResource(const std::string& Name);
  virtual void UpdateStyle();
  virtual void StartAnimation(const std::string& Name);
  virtual void StopAnimation(const std::string& Name);
  virtual void StartTriggerAnimation(TkoObject* Instance, const std::string& PropertyName);
  virtual void StartTriggerAnimationWait(TkoObject* Instance, const std::string& PropertyName);
  virtual void StopTriggerAnimation(TkoObject* Instance);
  virtual void ApplyTriggerEffect(TkoObject* Instance, const std::string& PropertyName);

  TkoObject* GetChild(int Index) const;
  int GetChildrenCount() const { return Children_ ? Children_->Count() : 0; }
  TkoObject* FindBinding(const std::string& Name);
  // Gives the object and every descendant this host link.
  void SetScene(ImuScene* Scene);
  // Appends the object and its descendants (controls only), pre-order.
  void AddObjectsToList(std::vector<TkoObject*>& List);
  void AddControlsToList(std::vector<TkoObject*>& List);
  void SortChildren(const std::function<int32_t(TkoObject*, TkoObject*)>& Compare);
  void BringToFront();
  void SendToBack();
  void AddFreeNotify(TkoPersistent* Object);
  void RemoveFreeNotify(TkoPersistent* Object);

  // Animates the float property at PropertyName (a dotted path such as "Position.Y")
  // from its current value to NewValue over Duration seconds with a float animation
  // child that frees itself when it finishes; returns at once.
  void AnimateFloat(const std::string& PropertyName, float NewValue, float Duration = 0.2f,
                    TkoAnimationType AnimationType = TkoAnimationType::muAnimationIn,
                    TkoInterpolationType Interpolation = TkoInterpolationType::muInterpolationLinear);
  // The same, returning when the animation has finished (the event loop runs meanwhile,
  // and may free this object).
  void AnimateFloatWait(const std::string& PropertyName, float NewValue, float Duration = 0.2f,
                        TkoAnimationType AnimationType = TkoAnimationType::muAnimationIn,
                        TkoInterpolationType Interpolation = TkoInterpolationType::muInterpolationLinear);

  // The subtree as a text or binary component stream; the root is written nameless.
  void SaveToStream(std::ostream& Stream);
  void SaveToBinStream(std::ostream& Stream);
  // Reads a binary stream from the current position into this object, clearing every
  // component name read and skipping what the classes do not know.
  void LoadFromBinStream(std::istream& Stream);
  // A deep copy of the stored subtree with empty component names; read errors propagate.
  TkoObject* Clone(TkoComponent* Owner);

  // Streaming hooks.
  void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) override;
  void SetParentComponent(TkoComponent* Value) override;
  TkoComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  virtual TkoStreamingRole StreamingRole() const { return TkoStreamingRole::Normal; }

 protected:
  void BeforeDestruction() override;

  // Hooks for visual objects: a child was added (after the tree links are made), a
  // child is about to be removed, and this object was attached to a parent.
  virtual void ChildAdded(TkoObject*) {}
  virtual void ChildRemoving(TkoObject*) {}
  virtual void AttachedToParent() {}
  // True for style parts (locked, not hit-testable) that pass trigger dispatch on.
  virtual bool ForwardsTriggers() const { return false; }

  // The visual object's constructor registers itself, so IsVisual needs no cast.
  void SetVisual(TkoVisualObject* Self) { Visual_ = Self; }

  bool EffectsChanged_ = true;
  bool HasEffectCache_ = false;

 private:
  template <class F>
  void ForEachChild(F&& Visit) const;
  template <class F>
  void ForEachChildWhileAlive(F&& Visit);
  // The global index of stored objects by resource name holds this object exactly while
  // it is stored and has a resource name.
  void JoinResourceIndex();
  void LeaveResourceIndex();

  bool Stored_ = true;
  TkoVisualObject* Visual_ = nullptr;
  bool EffectsDisabled_ = false;
  std::string ResourceName_;
  std::string BindingName_;
  uint64_t Serial_;  // creation order, for the newest-first resource lookup
  // Made by the first AddFreeNotify; the weak reference skips a target freed first.
  std::unique_ptr<TkoObjectSet<TkoPersistent, TkoWeakPtr<TkoPersistent>>> NotifyList_;
  TkoPersistent* TagObject_ = nullptr;
  TkoObject* Parent_ = nullptr;
  ImuScene* Scene_ = nullptr;
  TkoObjectList* Children_ = nullptr;  // made by the first AddObject, freed by DeleteChildren
};

// Process-wide lists of objects and hosts.
void AddResourceObject(TkoObject* Object);
// The newest stored object whose ResourceName matches (without regard to case).
TkoObject* FindResourceObject(const std::string& Name);
void AddSceneInstance(ImuScene* Scene);
void RemoveSceneInstance(ImuScene* Scene);
const std::vector<ImuScene*>& SceneInstances();

// Objects made from a stream by its root's class name; nullptr on any error. Objects of
// classes not registered are left out, and counted in LeftOut when given.
TkoObject* LoadObjectFromTextStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut = nullptr);
TkoObject* LoadObjectFromBinaryStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut = nullptr);

}  // namespace ko

// SPDX-License-Identifier: MIT
// TqeObject: the node of every 3D object tree. It owns its ordered children (index 0 is
// drawn and laid out first), knows its parent and the scene of its tree (ImuScene3D),
// passes time ticks down the tree, starts and stops its animation children, and saves
// and loads its subtree through component streams. Visual objects, cameras, lights,
// layers, shapes and animations derive from it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "scene3d/core/math/qe_math.h"
#include "vector/core/objects/component.h"
#include "vector/core/objects/object_list.h"

namespace ko {

class TqeObject;
class TqeVisualObject;
class TqeCanvas;
class TqeCamera;
class TqePhysics;

// The scene control that hosts a 3D tree, as its objects see it.
class ImuScene3D {
 public:
  // The scene's list of root objects.
  virtual void AddObject(TqeObject* Object) = 0;
  virtual void RemoveObject(TqeObject* Object) = 0;
  virtual int GetRootCount() = 0;
  virtual TqeObject* GetRootObject(int Index) = 0;
  // Asks for a new frame.
  virtual void InvalidateScene() = 0;
  virtual bool GetDesigning() = 0;
  virtual bool GetRealTime() = 0;
  virtual bool GetInvisibleAtRuntime() = 0;
  virtual TqeCanvas* GetCanvas() = 0;
  // The control's size in pixels.
  virtual std::int32_t GetWidth() = 0;
  virtual std::int32_t GetHeight() = 0;
  virtual TqeVisualObject* GetSelected() = 0;
  virtual bool GetLighting() = 0;
  virtual TqeColor GetAmbientColor() = 0;
  virtual TqeCamera* GetDesignCamera() = 0;
  virtual void SetDesignCamera(TqeCamera* Camera) = 0;
  // The control as a component (the streaming parent of the roots) and the form it is on.
  virtual TkoComponent* GetComponent() = 0;
  virtual TkoComponent* GetOwner() = 0;
  // Input: the object with the keyboard focus (SetFocused tells the old one KillFocus and
  // the new one EnterFocus), and the one that holds the mouse (the control's mouse
  // capture follows it). Both read nullptr once their object is freed.
  virtual TqeVisualObject* GetFocused() = 0;
  virtual void SetFocused(TqeVisualObject* Object) = 0;
  virtual TqeVisualObject* GetCaptured() = 0;
  virtual void SetCaptured(TqeVisualObject* Object) = 0;
  virtual TqeVisualObject* GetActiveControl() = 0;
  // Object has left the scene's tree (taken out of it, or moved into another scene's,
  // inside a TkoTreeMove): the scene takes back the focus and the hover it gave it, forgets
  // each reference it holds to it and lets go of a capture it held.
  virtual void ObjectLeft(TqeObject* Object) = 0;
  // The last mouse point in client pixels (Z 0).
  virtual TqePoint GetMousePos() = 0;
  virtual TkoPoint ClientToScreen(const TkoPoint& P) = 0;
  // Starts a drag of the window system that carries Object: a 3D object, or a 2D object
  // of a layer in this scene.
  virtual void BeginDragObject(TkoPersistent* Object) = 0;
  // Whether a press on empty space moves the form, and the moves and resizes of the form
  // that follow the pressed button (false when the form cannot follow).
  virtual bool GetAllowDrag() const = 0;
  virtual bool BeginWindowDrag() = 0;
  virtual bool BeginWindowResize() = 0;
  // The physics engine, nullptr while the scene has none; CreatePhysics makes it from
  // DefaultPhysicsClass (qe_physics.h) when there is none. A scene without physics
  // keeps these.
  virtual TqePhysics* GetPhysics() { return nullptr; }
  virtual void CreatePhysics() {}

 protected:
  ~ImuScene3D() = default;
};

// What the tree asks of its animation children; the 3D animations implement it.
class ImuAnimation3D {
 public:
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Starts the animation when its Trigger matches the state of Instance.
  virtual void StartTrigger(TqeObject* Instance, const std::string& PropertyName) = 0;
  virtual std::string GetTrigger() const = 0;
  virtual bool GetRunning() const = 0;
  // The property a float or colour animation drives; empty for the other kinds.
  virtual std::string GetAnimatedProperty() const = 0;

 protected:
  ~ImuAnimation3D() = default;
};

// Makes a float animation child of Target, owned by it, that animates PropertyName from
// its current value to StopValue over Duration seconds and frees itself when it finishes;
// the caller starts it. The 3D animation layer installs one.
using TqeFloatAnimationMaker = TqeObject* (*)(TqeObject& Target, const std::string& PropertyName, float StopValue,
                                              float Duration);
extern TqeFloatAnimationMaker FloatAnimationMaker3D;

// OnTick: the object, the time and the time since the last tick, in seconds.
using TqeProcessTickEvent = TkoEvent<TkoPersistent*, float, float>;

class TqeObject : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeObject(TkoComponent* Owner);

  TqeObject* GetParent() const { return Parent_; }
  ImuScene3D* GetScene() const { return Scene_; }
  // Links the object to a scene (the scene sets it on its roots); children follow on
  // PropagateScene. An object that had another scene left it: the old scene forgets it
  // (ObjectLeft), then the object lets go of what it had there (SceneLeft).
  void SetSceneLink(ImuScene3D* Scene) {
    if (Scene == Scene_) return;
    ImuScene3D* const Old = Scene_;
    Scene_ = Scene;
    if (!Old) return;
    Old->ObjectLeft(this);
    SceneLeft(*Old);
  }
  bool GetStored() const { return Stored_; }
  void SetStored(bool Value) { Stored_ = Value; }
  const std::string& GetResourceName() const { return ResourceName_; }
  const TqeProcessTickEvent& GetOnTick() const { return OnTick_; }
  void SetOnTick(TqeProcessTickEvent Value) { OnTick_ = std::move(Value); }

  // --- virtual operations, in the order the tree introduces them ---
  // Leaves the current parent (or the scene's roots) and joins Value; setting the same
  // parent again moves the object to the end of its children. The object and its children
  // take Value's scene: none for nullptr or a parent outside every scene.
  virtual void SetParent(TqeObject* Value);
  // Leaves the parent and keeps the scene link: for a host that makes the object one of its
  // roots at once, so that its bodies move there with their velocity.
  void LeaveParent();
  virtual void SetResourceName(const std::string& Value);
  // The children from the last to the first, then OnTick.
  virtual void ProcessTick(float Time, float DeltaTime);
  virtual void AddObject(TqeObject* Child);
  // Detaches Child; its Parent and Scene links stay as they are.
  virtual void RemoveObject(TqeObject* Child);
  virtual void DeleteChildren();
  // The object and its descendants, pre-order.
  virtual void CollectObjects(std::vector<TqeObject*>& List);
  // The direct animation children whose Name or ResourceName equals Name (any case).
  virtual void StartAnimation(const std::string& Name);
  virtual void StopAnimation(const std::string& Name);
  // Stops the trigger animations, then lets each animation child (and each locked
  // decoration child that is not hit-testable) react to the state of Instance.
  virtual void StartTriggerAnimation(TqeObject* Instance, const std::string& PropertyName);
  virtual void StopTriggerAnimation(TqeObject* Instance);

  // --- the tree ---
  // nullptr when there is no child at Index.
  TqeObject* GetChild(int Index) const;
  int GetChildrenCount() const { return Children_ ? Children_->Count() : 0; }
  bool IsVisual() const { return Visual_ != nullptr; }
  TqeVisualObject* GetVisual() const { return Visual_; }
  void BringToFront();
  void SendToBack();
  // Brings the Scene link of the object and its descendants in line with the parent's.
  void PropagateScene();

  // Stops the float and colour animation children that animate PropertyName.
  void StopPropertyAnimation(const std::string& PropertyName);
  // Animates a float property (a dotted path such as "Position.Y") to NewValue over
  // Duration seconds and returns at once; without an animation layer the value is set.
  void AnimateFloat(const std::string& PropertyName, float NewValue, float Duration);
  // The same, returning when the animation has ended or was stopped; the event loop runs
  // meanwhile and may free this object.
  void AnimateFloatWait(const std::string& PropertyName, float NewValue, float Duration);

  // The object and its stored descendants as a text component stream, the root nameless.
  void SaveToStream(std::ostream& Stream);
  // Reads a binary component stream into this object, clearing every name read; read
  // errors propagate.
  void LoadFromBinStream(std::istream& Stream);

  // Streaming hooks.
  void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) override;
  void SetParentComponent(TkoComponent* Value) override;
  TkoComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

 protected:
  ~TqeObject() override;
  void BeforeDestruction() override;
  // Hooks for visual objects: a child joined (after the links are made), a child left.
  virtual void ChildAdded(TqeObject*) {}
  virtual void ChildRemoved(TqeObject*) {}
  // The object is in a scene after its links were brought in line (PropagateScene):
  // it joined one, or moved within it.
  virtual void InScene() {}
  // The object's scene link moved from Old to its current scene, or to none; InScene
  // follows when it has one.
  virtual void SceneLeft(ImuScene3D& Old) { (void)Old; }
  // Trigger dispatch passes through such children (locked decoration parts).
  virtual bool ForwardsTriggers() const { return false; }
  // The visual object's constructor registers itself, so IsVisual needs no cast.
  void SetVisual(TqeVisualObject* Self) { Visual_ = Self; }

 private:
  template <class F>
  void ForEachChildWhileAlive(F&& Visit);

  TqeObject* Parent_ = nullptr;
  ImuScene3D* Scene_ = nullptr;
  bool Stored_ = true;
  std::string ResourceName_;
  TqeProcessTickEvent OnTick_;
  TkoOwned<TkoObjectList> Children_;  // made by the first AddObject
  TqeVisualObject* Visual_ = nullptr;
};

// Reads a text component stream whose root is a registered 3D object class, owned by
// Owner, all names cleared. Throws EReadError when the root is no 3D object or its class
// is unknown, and the stream errors of damaged text; nothing is left behind on failure.
TqeObject* ReadObject3DFromTextStream(TkoComponent* Owner, std::istream& Stream);
// The same, nullptr on any error (scene files and pasting).
TqeObject* CreateObjectFromStream(TkoComponent* Owner, std::istream& Stream);

}  // namespace ko

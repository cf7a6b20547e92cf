// SPDX-License-Identifier: MIT
// ImuScene: the only way 2D objects reach the host of their tree (a 2D scene control or
// a 3D layer showing a 2D tree): repaint requests, the canvas, capture, focus, the
// style book and the design state. Objects never know which kind of host they live in.
// The methods keep the order in which hosts implement them.
#pragma once

#include <cstdint>
#include <string>

#include "vector/core/base/geometry.h"

namespace ko {

class TkoObject;
class TkoVisualObject;
class TkoControl;
class TkoCanvas;
class TkoResources;
class TkoComponent;
enum class TkoOperation : uint8_t;
enum class TkoTextRendering : uint8_t;

// Up to this many dirty rectangles a host paints one by one; more it paints as their union.
inline constexpr int MaxSeparateUpdateRects = 20;

class ImuScene {
 public:
  virtual void AddObject(TkoObject* Object) = 0;
  virtual void RemoveObject(TkoObject* Object) = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void CancelUpdate() = 0;
  virtual bool BeginWindowDrag() = 0;
  virtual bool BeginWindowResize() = 0;
  virtual void AddUpdateRect(const TkoRect& R) = 0;
  virtual void InsertObject(const std::string& ClassName) = 0;
  virtual TkoControl* GetActiveControl() = 0;
  virtual bool GetDisableUpdate() = 0;
  virtual void SetDisableUpdate(bool Value) = 0;
  virtual bool GetDesigning() = 0;
  virtual TkoCanvas* GetCanvas() = 0;
  virtual TkoObject* GetRoot() = 0;
  virtual TkoComponent* GetOwner() = 0;
  virtual TkoComponent* GetComponent() = 0;
  virtual TkoResources* GetStyle() = 0;
  virtual void SetStyle(TkoResources* Value) = 0;
  virtual bool GetTransparency() = 0;
  virtual void UpdateStyles() = 0;
  virtual void Notification(TkoComponent* Component, TkoOperation Operation) = 0;
  // Object has left the host's tree alive (taken out of it, or moved into another host's
  // tree, inside a TkoTreeMove): the host takes back the focus and the hover it gave it,
  // then forgets it as it forgets a component that goes (Notification).
  virtual void ObjectLeft(TkoObject* Object) = 0;
  virtual TkoTextRendering GetTextRendering() = 0;
  virtual TkoVisualObject* GetSelected() = 0;
  virtual TkoVisualObject* GetPlaceObject() = 0;
  virtual int GetUpdateRectsCount() = 0;
  virtual TkoRect GetUpdateRect(int Index) = 0;
  virtual void SetCaptured(TkoVisualObject* Object) = 0;
  virtual TkoVisualObject* GetCaptured() = 0;
  virtual void SetFocused(TkoVisualObject* Object) = 0;
  virtual TkoVisualObject* GetFocused() = 0;
  virtual void SetDesignRoot(TkoVisualObject* Object) = 0;
  virtual TkoPoint GetMousePos() = 0;
  virtual TkoPoint LocalToScreen(const TkoPoint& P) = 0;
  virtual void BeginDragObject(TkoVisualObject* Object) = 0;
  virtual void SetSelected(TkoVisualObject* Object) = 0;
  virtual bool GetAnimatedCaret() = 0;

 protected:
  // Hosts are components owned by their forms; nobody deletes them through this interface.
  ~ImuScene() = default;
};

}  // namespace ko

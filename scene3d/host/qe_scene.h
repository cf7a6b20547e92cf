// SPDX-License-Identifier: MIT
// TqeScene: the host of a 3D object tree in a window. It keeps the root objects and the
// hidden design rig (two dummies carrying the design camera), owns a 3D canvas while its
// window exists, and draws the whole tree in one frame (camera, lights, clear, the roots
// with their children in list order) that is read back into a back buffer the window
// shows. It routes mouse, wheel and keys to the objects (picking with the pick ray in
// object space, capture, hover, focus, Tab order), moves the form on a press on empty
// space when AllowDrag is set, runs the real-time loop on the event loop's idle time, and
// hands drops from other programs and object drags to the object under the mouse that
// accepts them. The window is a TkoHostWindow the platform attaches (the same GTK control
// as the 2D host); without one the host draws nothing and drops repaint requests.
// Frames are in qe_scene.cpp, input in qe_scene_input.cpp, drops in qe_scene_drop.cpp;
// while designing, input and the frame's overlay go to design/qe_scene_mouse_edit.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/objects/qe_visual_object.h"
#include "scene3d/core/physics/qe_physics.h"
#include "scene3d/host/design/qe_scene_mouse_edit.h"
#include "vector/core/objects/component.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/visual/host_book.h"
#include "vector/host/scene/host_window.h"

namespace ko {

class TqeScene;
class TqeGrid;

class TqeScene : public TkoComponent, public ImuScene3D, public ImuWindowScene {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeScene(TkoComponent* Owner);

  // --- published properties ---
  bool GetAlignRoot() const { return AlignRoot_; }
  void SetAlignRoot(bool Value) { AlignRoot_ = Value; }
  bool GetAllowDrag() const override { return AllowDrag_; }
  void SetAllowDrag(bool Value) { AllowDrag_ = Value; }
  TqeVisualObject* GetActiveControl() override { return Book_.ActiveControl.get(); }
  TqeVisualObject* GetActiveControlValue() const { return Book_.ActiveControl.get(); }
  // Focuses the object, except while loading.
  void SetActiveControl(TqeVisualObject* Value);
  bool GetLighting() override { return Lighting_; }
  bool GetLightingValue() const { return Lighting_; }
  void SetLighting(bool Value) { Lighting_ = Value; }
  TqeQuality GetQuality() const { return Quality_; }
  // Also the canvas's, when one exists.
  void SetQuality(TqeQuality Value);
  // "#AARRGGBB"; a changed colour invalidates the scene.
  std::string GetFillColor() const;
  void SetFillColor(const std::string& Value);
  std::string GetAmbientColorText() const;
  void SetAmbientColorText(const std::string& Value);
  TqeColor GetFillColorValue() const { return FillColor_; }
  TqeCamera* GetCamera() const { return Camera_.get(); }
  void SetCamera(TqeCamera* Value) { Camera_ = Value; }
  bool GetTransparency() const { return Transparency_; }
  // Takes effect when the window is attached.
  void SetTransparency(bool Value) { Transparency_ = Value; }
  bool GetRealTime() override { return RealTime_; }
  bool GetRealTimeValue() const { return RealTime_; }
  // Starts or stops the real-time loop (never while designing).
  void SetRealTime(bool Value);
  std::int32_t GetRealTimeSleep() const { return RealTimeSleep_; }
  void SetRealTimeSleep(std::int32_t Value) { RealTimeSleep_ = Value; }
  bool GetInvisibleAtRuntime() override { return InvisibleAtRuntime_; }
  bool GetInvisibleAtRuntimeValue() const { return InvisibleAtRuntime_; }
  void SetInvisibleAtRuntime(bool Value) { InvisibleAtRuntime_ = Value; }
  bool GetUsingDesignCamera() const { return UsingDesignCamera_; }
  void SetUsingDesignCamera(bool Value) { UsingDesignCamera_ = Value; }
  bool GetTabStop() const { return TabStop_; }
  void SetTabStop(bool Value) { TabStop_ = Value; }
  // The control's own mouse events, raised before the scene routes the input (client
  // coordinates).
  const TkoMouseEvent& GetOnMouseDown() const { return OnMouseDown_; }
  void SetOnMouseDown(TkoMouseEvent Value) { OnMouseDown_ = std::move(Value); }
  const TkoMouseMoveEvent& GetOnMouseMove() const { return OnMouseMove_; }
  void SetOnMouseMove(TkoMouseMoveEvent Value) { OnMouseMove_ = std::move(Value); }
  const TkoMouseEvent& GetOnMouseUp() const { return OnMouseUp_; }
  void SetOnMouseUp(TkoMouseEvent Value) { OnMouseUp_ = std::move(Value); }
  const TkoMouseWheelEvent& GetOnMouseWheel() const { return OnMouseWheel_; }
  void SetOnMouseWheel(TkoMouseWheelEvent Value) { OnMouseWheel_ = std::move(Value); }

  // --- roots ---
  // The last root that is a visual object and not locked: where new objects go.
  TqeVisualObject* GetRoot();
  bool GetDesigningFlag() const { return Designing_; }
  // Design mode, for scenes made outside a form designer (tests, editors).
  void SetDesigningFlag(bool Value);
  TqeDummy* GetDesignRigZ() const { return DesignRigZ_.get(); }
  TqeDummy* GetDesignRigX() const { return DesignRigX_.get(); }
  // The hidden design camera (not a scene camera chosen for the design view).
  TqeCamera* GetHiddenDesignCamera() const { return HiddenDesignCamera_.get(); }
  // The hidden grid of the design view (visible only while designing).
  TqeGrid* GetDesignGrid() const { return DesignGrid_.get(); }
  // The selection's going is heard, so the designer hook never keeps it once freed.
  void SetSelected(TqeVisualObject* Value);
  // Design-time mouse editing and the overlay of the selection (design/qe_scene_mouse_edit).
  TqeSceneMouseEdit& GetMouseEdit() { return *MouseEdit_; }
  // The form designer's hit test: 1, so that it passes every mouse message over the scene
  // to the scene, which edits its tree itself.
  int DesignHitTest(const TkoPoint&) const { return 1; }

  // --- design settings and the design menu (design/qe_design_menu.cpp) ---
  // Builds the design menu at the last mouse point and hands it to the presenter.
  void ShowDesignMenu();
  bool GetSnapGridShow() const { return SnapGridShow_; }
  // Shows the design grid (opacity 1) or hides it (opacity 0).
  void SetSnapGridShow(bool Value);
  bool GetSnapToGrid() const { return SnapToGrid_; }
  void SetSnapToGrid(bool Value) { SnapToGrid_ = Value; }
  bool GetSnapToLines() const { return SnapToLines_; }
  void SetSnapToLines(bool Value) { SnapToLines_ = Value; }
  // The inherited data properties, then always the design view (the design camera's
  // distance and the rig's two turns) and the three snapping switches.
  void DefineProperties(TkoFiler& Filer) override;

  // --- frames ---
  // One frame: the tree drawn through the view camera; a layered scene reads it back into
  // the back buffer and hands it to its window. Not nested; nothing without a canvas.
  virtual void RenderScene();
  // The camera the frame is seen through: the design camera while designing or with
  // UsingDesignCamera, else Camera.
  TqeCamera* ViewCamera();
  // How many frames were drawn, and how many were read back into the back buffer.
  std::int64_t GetFrameCount() const { return FrameCount_; }
  // Why no canvas could be made for the window; empty when one was.
  const std::string& GetCanvasError() const { return CanvasError_; }
  TqePhysics* GetPhysics() override { return Physics_.get(); }
  // Makes the physics engine from DefaultPhysicsClass when there is none.
  void CreatePhysics() override;

  // --- the real-time loop ---
  // One pass: the clock, every root's tick, the physics worlds, a frame shown in the
  // window, then RealTimeSleep milliseconds of sleep.
  void RealTimeStep();
  float GetCurrentTime() const { return CurrentTime_; }
  float GetDeltaTime() const { return DeltaTime_; }
  // The event loop's idle handler of the loop; 0 while none runs.
  std::uint32_t GetRealTimeHandler() const { return RealTimeHandler_; }

  // --- input, in client pixels (qe_scene_input.cpp) ---
  // The pick: screen-projected objects first, then the nearest ray hit, later roots
  // before earlier ones; the root itself for empty space when it is hit-testable, the
  // scene is not designing and AllowDrag is off.
  TqeVisualObject* ObjectByPoint(float X, float Y);
  TqeVisualObject* GetHovered() const { return Book_.Hovered.get(); }
  bool GetMovingWindow() const { return MovingWindow_; }
  bool GetResizingWindow() const { return ResizingWindow_; }
  // Moves the focus to the next (Backward: previous) qualifying visible object.
  void MoveFocus(bool Backward);
  bool BeginWindowDrag() override;
  bool BeginWindowResize() override;
  // Grid snapping of a mouse coordinate (off at run time unless switched on).
  float SnapToGridValue(float V) const;

  // --- drags of objects of this program (qe_scene_drop.cpp) ---
  // The object a drag of this program carries, and the one the drag is over now.
  static TkoPersistent* GetDraggedObject();
  static TqeVisualObject* GetDropTargetObject();
  static void EndObjectDrag();

  // --- ImuWindowScene ---
  void SetWindow(TkoHostWindow* Window) override;
  TkoHostWindow* GetWindow() const override { return Window_; }
  void SetBounds(std::int32_t Width, std::int32_t Height) override;
  void Paint(const std::vector<TkoIntRect>& Region) override;
  void Redraw() override;
  bool WantsLayeredForm() const override { return Transparency_ && !Designing_; }
  bool IsLayered() const override;
  // The last frame, read from the canvas first when it is still there only.
  TkoBitmap& GetBackBuffer() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  bool MouseWheel(TkoShiftState Shift, std::int32_t WheelDelta) override;
  void MouseExit() override;
  void KeyDown(std::uint16_t& Key, TkoShiftState Shift) override;
  void KeyPress(const std::string& Utf8) override;
  void KeyUp(std::uint16_t& Key, TkoShiftState Shift) override;
  bool HintAt(const TkoPoint& P, std::u16string& Hint, TkoIntRect& Rect) override;
  bool DragEnter(const TkoDropData& Data) override;
  bool DragOver(const TkoPoint& P) override;
  void DragLeave() override;
  void Drop(const TkoPoint& P) override;
  bool ObjectDragActive() const override { return GetDraggedObject() != nullptr; }
  bool SceneDragOver(const TkoPoint& P) override;
  void SceneDragDrop(const TkoPoint& P) override;
  void ObjectDragEnded() override { EndObjectDrag(); }

  // --- ImuScene3D ---
  void AddObject(TqeObject* Object) override;
  void RemoveObject(TqeObject* Object) override;
  int GetRootCount() override { return static_cast<int>(Book_.Roots.size()); }
  TqeObject* GetRootObject(int Index) override;
  void InvalidateScene() override;
  bool GetDesigning() override { return Designing_; }
  TqeCanvas* GetCanvas() override { return Canvas_.get(); }
  std::int32_t GetWidth() override { return Width_; }
  std::int32_t GetHeight() override { return Height_; }
  TqeVisualObject* GetSelected() override { return Book_.Selected.get(); }
  TqeColor GetAmbientColor() override { return AmbientColor_; }
  // The scene camera chosen for the design view while it lives, else the hidden one.
  TqeCamera* GetDesignCamera() override;
  void SetDesignCamera(TqeCamera* Camera) override;
  TkoComponent* GetComponent() override { return this; }
  TkoComponent* GetOwner() override { return TkoComponent::GetOwner(); }
  TqeVisualObject* GetFocused() override { return Book_.Focused.get(); }
  void SetFocused(TqeVisualObject* Object) override;
  TqeVisualObject* GetCaptured() override { return Book_.Captured.get(); }
  void SetCaptured(TqeVisualObject* Object) override;
  void ObjectLeft(TqeObject* Object) override;
  TqePoint GetMousePos() override { return MousePos_; }
  TkoPoint ClientToScreen(const TkoPoint& P) override;
  void BeginDragObject(TkoPersistent* Object) override;

  void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) override;

 protected:
  void BeforeDestruction() override;
  void Notification(TkoComponent* Component, TkoOperation Operation) override;

 private:
  friend class TqeSceneMouseEdit;
  void CreateCanvas();
  // Reads the last frame into the back buffer when it is behind.
  void CatchUpBackBuffer();
  // Paint's work: the frame drawn when it is not valid, then Region shown.
  void PaintRegion(const std::vector<TkoIntRect>& Region, const TkoAliveGuard& Alive);
  // Requests are dropped while loading, destroying or windowless.
  bool AcceptsRequests() const;
  void StopRealTimeHandler();
  // The hovered object changes to Object (nullptr: none), with MouseLeave and MouseEnter.
  void SetHovered(TqeVisualObject* Object);
  // The object's local point of the client point, and the pick ray through it in the
  // object's own space.
  void LocalInput(TqeVisualObject& Object, const TqePoint& P, TqePoint& Local, TqeVector& RayPos, TqeVector& RayDir);
  // The key-down and key-up routing with a given key and character.
  void ProcessCharDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift);
  void ProcessCharUp(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift);
  TqeVisualObject* FindDropTarget(const TqePoint& P, const TqeDragObject& Data);
  TqeDragObject ReadDropData() const;

  TkoHostWindow* Window_ = nullptr;  // attached by the platform, not owned
  TkoShiftState KeyShift_;
  TkoOwned<TqeCanvas> Canvas_;
  std::string CanvasError_;
  TkoBitmap BackBuffer_;
  bool FrameValid_ = false;  // a frame was drawn since the last request
  // The last frame is still only on the canvas: an opaque window's paint reads it straight
  // into memory the window shows, and the back buffer reads it when asked.
  bool BackBufferBehind_ = false;
  std::int64_t FrameCount_ = 0;
  // Roots and the objects holding capture, hover, focus and the selection.
  TkoHostBook<TqeObject, TqeVisualObject, ImuScene3D> Book_;
  TqePoint LastMousePoint_, MousePos_, DragStart_;
  bool MovingWindow_ = false, ResizingWindow_ = false;
  bool Designing_ = false;
  bool Transparency_ = false, AllowDrag_ = false;
  bool SnapToGrid_ = false, SnapToLines_ = true, SnapGridShow_ = true;
  float GridSize_ = 0.25f;
  bool AlignRoot_ = true;
  bool Rendering_ = false;
  TkoWeakPtr<TqeCamera> Camera_;
  TkoWeakPtr<TqeCamera> DesignCamera_;  // a scene camera chosen for the design view
  TkoWeakPtr<TqeCamera> HiddenDesignCamera_;
  TkoWeakPtr<TqeDummy> DesignRigZ_, DesignRigX_;
  TkoWeakPtr<TqeGrid> DesignGrid_;
  TqeColor FillColor_ = 0xFF303030u, AmbientColor_ = 0xFF202020u;
  bool Lighting_ = true;
  TqeQuality Quality_ = TqeQuality::qeLowQuality;
  bool RealTime_ = false;
  double RealTimeStart_ = 0;  // the loop's clock at the first step; kept in double
  bool RealTimeStarted_ = false;
  float CurrentTime_ = 0, DeltaTime_ = 0;
  std::uint32_t RealTimeHandler_ = 0;
  std::unique_ptr<TqePhysics> Physics_;
  std::int32_t RealTimeSleep_ = 0;
  bool InvisibleAtRuntime_ = false, UsingDesignCamera_ = true;
  bool TabStop_ = false;
  std::int32_t Width_ = 100, Height_ = 100;
  TkoMouseEvent OnMouseDown_, OnMouseUp_;
  TkoMouseMoveEvent OnMouseMove_;
  TkoMouseWheelEvent OnMouseWheel_;
  TkoDropData DropData_;  // held from DragEnter to DragLeave or Drop
  bool DropActive_ = false;
  std::unique_ptr<TqeSceneMouseEdit> MouseEdit_;
};

}  // namespace ko

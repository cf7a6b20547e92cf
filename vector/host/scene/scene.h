// SPDX-License-Identifier: MIT
// TkoCustomScene: the host of a 2D object tree in a window. It keeps the root objects,
// owns the back buffer (a TkoBitmap drawn by the default canvas) and repaints only the
// dirty rectangles objects report through ImuScene; it routes mouse, wheel and keys to
// the objects (capture, hover, focus, Tab order), moves and resizes a borderless form,
// and hands drops from other programs and object drags to the objects under the mouse.
// The window is a TkoHostWindow the platform attaches; without one the host draws
// nothing and drops repaint requests. TkoScene adds nothing but the published
// properties. Repaint is in scene.cpp, input in scene_input.cpp, drops in scene_drop.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/component.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/host_book.h"
#include "vector/core/visual/size_grip.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/scene/design/design_host.h"
#include "vector/host/scene/host_window.h"

namespace ko {

class TkoFrame;
class TkoSceneDesign;

class TkoCustomScene : public TkoComponent, public ImuScene, public ImuWindowScene, private TkoDesignHost {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCustomScene(TkoComponent* Owner);
  ~TkoCustomScene() override;

  // --- the window ---
  // Attaches the platform's window (the window now exists) or detaches it (nullptr).
  void SetWindow(TkoHostWindow* Window) override;
  TkoHostWindow* GetWindow() const override { return Window_; }
  int32_t GetWidth() const { return Width_; }
  int32_t GetHeight() const { return Height_; }
  // The control's new client size: the back buffer and the first root follow.
  void SetBounds(int32_t Width, int32_t Height) override;
  // The window shows again: everything is repainted.
  void ShowingChanged();
  // The window's paint with its update region: repaint those rectangles and copy them.
  void Paint(const std::vector<TkoIntRect>& Region) override;
  // The coalesced redraw the host posted for a layered form.
  void Redraw() override;
  // The layered case: transparent, at run time, directly on a form.
  bool WantsLayeredForm() const override { return Transparency_ && !Designing_; }
  bool IsLayered() const override;
  TkoBitmap& GetBackBuffer() override { return BackBuffer_; }

  // --- repaint ---
  // Repaints UpdateRects into the back buffer and shows them; empties the list.
  virtual void Draw();
  int GetRootCount() const { return static_cast<int>(Book_.Roots.size()); }
  TkoObject* GetRootAt(int Index) const { return Book_.Roots.at(static_cast<size_t>(Index)); }
  // Fits the first root to the client area.
  void RealignRoot();
  // How many times Draw painted, and how many rectangles it showed in all (tests and
  // the benchmark read them).
  int64_t GetDrawCount() const { return DrawCount_; }
  int64_t GetShownRectCount() const { return ShownRectCount_; }

  // --- published properties ---
  TkoBrush* GetFill() const { return Fill_.get(); }
  // Copies Value into the host's own brush.
  void SetFill(TkoBrush* Value);
  bool IsTransparent() const { return Transparency_; }
  void SetTransparency(bool Value);
  TkoTextRendering GetTextRenderingValue() const { return TextRendering_; }
  void SetTextRendering(TkoTextRendering Value);
  bool GetAnimatedCaretValue() const { return AnimatedCaret_; }
  void SetAnimatedCaret(bool Value) { AnimatedCaret_ = Value; }
  TkoControl* GetActiveControlValue() const;
  // Focuses the control, except while loading.
  void SetActiveControl(TkoControl* Value);
  TkoResources* GetStyleValue() const { return Book_.Style; }
  bool GetDesigningFlag() const { return Designing_; }
  void SetDesigningFlag(bool Value) { Designing_ = Value; }

  // --- design-time editing (design/scene_design.h) ---
  TkoSceneDesign& GetDesign() { return *Design_; }
  // Builds the design menu from the current state and shows it at the cursor.
  void ShowDesignMenu();
  // The form designer's hit test at a client point: 1 when the host takes the click.
  int DesignHitTest(const TkoPoint& P);
  void DefineProperties(TkoFiler& Filer) override;

  // --- frames (frame.h writes these) ---
  // The frame that shows this host's root; the host does not paint itself meanwhile
  // (except while designing). nullptr when none.
  TkoFrame* GetFrame() const { return Frame_; }
  void SetFrame(TkoFrame* Value);
  // The new instance of this host's form that a frame made to get a host of its own;
  // the frame's side frees it. nullptr otherwise.
  TkoComponent* GetFrameForm() const { return FrameForm_; }
  void SetFrameForm(TkoComponent* Value) { FrameForm_ = Value; }

  // --- input, called by the platform with client coordinates ---
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  // True when an object handled the wheel.
  bool MouseWheel(TkoShiftState Shift, int32_t WheelDelta) override;
  // The pointer left the window: the hovered object gets MouseLeave.
  void MouseExit() override;
  void KeyDown(uint16_t& Key, TkoShiftState Shift) override;
  // The text a key press produced (UTF-8): its first character reaches the focused object
  // whole, also outside the Basic Multilingual Plane (as a surrogate pair).
  void KeyPress(const std::string& Utf8) override;
  void TextInput(const std::string& Utf8) override;
  bool GetCaretRect(TkoIntRect& Rect) override;
  void KeyUp(uint16_t& Key, TkoShiftState Shift) override;
  // The hint of the object under P: false when it shows none.
  bool HintAt(const TkoPoint& P, std::u16string& Hint, TkoIntRect& Rect) override;
  // The object under P (host coordinates), the last root first; nullptr when none. With
  // ForHint, the object whose hint shows there (HintObjectByPoint).
  TkoVisualObject* ObjectAtPoint(const TkoPoint& P, bool ForHint = false);
  TkoVisualObject* GetHovered() const { return Book_.Hovered.get(); }
  bool GetMovingWindow() const { return MovingWindow_; }
  bool GetResizingWindow() const { return ResizingWindow_; }
  // Moves the focus to the next (Backward: previous) qualifying entry of the tab list.
  void MoveFocus(bool Backward);

  // --- drops from other programs, in client coordinates ---
  // False (refused) when the host has no visual first root.
  bool DragEnter(const TkoDropData& Data) override;
  // True when an object under P accepts the drop.
  bool DragOver(const TkoPoint& P) override;
  void DragLeave() override;
  void Drop(const TkoPoint& P) override;
  // --- drags of objects of this program, over this host ---
  bool SceneDragOver(const TkoPoint& P) override;
  void SceneDragDrop(const TkoPoint& P) override;
  // The drag of an object ended (dropped or cancelled).
  static void EndObjectDrag();
  // The object that has a drag over it now; nullptr outside a drag.
  static TkoVisualObject* GetDropTargetObject();
  // The object a drag of this program carries; nullptr when none.
  static TkoVisualObject* GetDraggedObject();
  bool ObjectDragActive() const override { return GetDraggedObject() != nullptr; }
  void ObjectDragEnded() override { EndObjectDrag(); }

  // --- ImuScene ---
  void AddObject(TkoObject* Object) override;
  void RemoveObject(TkoObject* Object) override;
  void BeginUpdate() override { DisableUpdate_ = true; }
  void EndUpdate() override;
  void CancelUpdate() override { DisableUpdate_ = false; }
  bool BeginWindowDrag() override;
  bool BeginWindowResize() override;
  void AddUpdateRect(const TkoRect& R) override;
  void InsertObject(const std::string& ClassName) override;
  TkoControl* GetActiveControl() override { return GetActiveControlValue(); }
  bool GetDisableUpdate() override { return DisableUpdate_; }
  void SetDisableUpdate(bool Value) override { DisableUpdate_ = Value; }
  bool GetDesigning() override { return Designing_; }
  TkoCanvas* GetCanvas() override { return BackBuffer_.GetCanvas(); }
  TkoObject* GetRoot() override { return Book_.Roots.empty() ? nullptr : Book_.Roots.front(); }
  TkoComponent* GetOwner() override { return TkoComponent::GetOwner(); }
  TkoComponent* GetComponent() override { return this; }
  TkoResources* GetStyle() override { return Book_.Style; }
  void SetStyle(TkoResources* Value) override;
  bool GetTransparency() override { return Transparency_; }
  void UpdateStyles() override;
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void ObjectLeft(TkoObject* Object) override;
  TkoTextRendering GetTextRendering() override { return TextRendering_; }
  TkoVisualObject* GetSelected() override { return Book_.Selected.get(); }
  TkoVisualObject* GetPlaceObject() override;
  int GetUpdateRectsCount() override { return static_cast<int>(Book_.UpdateRects.size()); }
  TkoRect GetUpdateRect(int Index) override { return Book_.UpdateRects.at(static_cast<size_t>(Index)); }
  void SetCaptured(TkoVisualObject* Object) override;
  TkoVisualObject* GetCaptured() override { return Book_.Captured.get(); }
  void SetFocused(TkoVisualObject* Object) override;
  TkoVisualObject* GetFocused() override { return Book_.Focused.get(); }
  void SetDesignRoot(TkoVisualObject* Object) override { Book_.DesignRoot = Object; }
  TkoPoint GetMousePos() override { return MousePos_; }
  TkoPoint LocalToScreen(const TkoPoint& P) override;
  void BeginDragObject(TkoVisualObject* Object) override;
  void SetSelected(TkoVisualObject* Object) override;
  bool GetAnimatedCaret() override { return AnimatedCaret_; }

  void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) override;
  void Loaded() override;

 protected:
  void BeforeDestruction() override;

 private:
  // --- TkoDesignHost, in client pixels ---
  ImuScene& DesignScene() override { return *this; }
  TkoPersistent& DesignPersistent() override { return *this; }
  TBook& DesignBook() override { return Book_; }
  TkoPoint DesignPoint() const override { return LastMousePoint_; }
  TkoPoint& DesignMousePos() override { return MousePos_; }
  TkoPoint& DesignDragStart() override { return DragStart_; }
  TkoRect DesignArea() const override;
  TkoVisualObject* DesignObjectAt(const TkoPoint& P) override { return ObjectAtPoint(P); }
  void DesignRealignRoot() override { RealignRoot(); }
  TkoObject* DesignNewRoot(TkoComponent* Owner) override;
  void DesignShowMenu() override { ShowDesignMenu(); }
  void DesignRepaint() override { Draw(); }
  std::string DesignFileFilter() const override;

  void FillChanged(TkoPersistent*);
  // Requests are dropped while loading, destroying, windowless or updates are off.
  bool AcceptsUpdates() const;
  void PaintRoots();
  // Draw's frame: the background, the roots and the overlays into the back buffer, which
  // then goes to the window.
  void DrawFrame(const TkoAliveGuard& Alive);
  void ClearPixels(const TkoRect& R, uint32_t Value);
  void ClearDeadReferences();
  // The hovered object changes to Object (nullptr: none), with MouseLeave and MouseEnter.
  void SetHovered(TkoVisualObject* Object);
  // The size grip answers this: the one control that resizes the host's form.
  static bool IsSizeGrip(TkoVisualObject* Object);
  TkoDragObject ReadDropData() const;
  TkoDragObject SceneDragData() const;

  TkoHostWindow* Window_ = nullptr;  // attached by the platform, not owned
  TkoShiftState KeyShift_;
  TkoBitmap BackBuffer_;
  bool DisableUpdate_ = false;
  // Roots, style book, dirty rectangles and the objects holding capture, hover and focus.
  TkoHostBook<TkoObject, TkoVisualObject, ImuScene> Book_;
  TkoPoint LastMousePoint_;
  TkoPoint MousePos_;
  TkoPoint DragStart_;
  bool MovingWindow_ = false;
  bool ResizingWindow_ = false;
  bool Designing_ = false;
  TkoOwned<TkoBrush> Fill_;
  bool Transparency_ = false;
  TkoFrame* Frame_ = nullptr;  // not owned: the frame clears it before it goes
  TkoComponent* FrameForm_ = nullptr;
  TkoTextRendering TextRendering_ = TkoTextRendering::muAntiAlias;
  bool AnimatedCaret_ = true;
  int32_t Width_ = 100;
  int32_t Height_ = 100;
  TkoDropData DropData_;  // held from DragEnter to DragLeave or Drop
  bool DropActive_ = false;
  int64_t DrawCount_ = 0;
  int64_t ShownRectCount_ = 0;
  std::unique_ptr<TkoSceneDesign> Design_;
};

// TkoScene: the scene host with its published properties, registered by name.
class TkoScene : public TkoCustomScene {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoScene(TkoComponent* Owner) : TkoCustomScene(Owner) {}
};

}  // namespace ko

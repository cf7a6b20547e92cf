// SPDX-License-Identifier: MIT
// TqeCustomObjectLayer: a buffer layer that hosts a tree of 2D objects as the 2D scene
// control does, and shows it as its texture; the second ImuScene host. Objects report
// update rectangles in bitmap pixels; each 3D frame the layer paints them into its own 2D
// canvas (made by the default canvas class, clipped to the dirty rectangles), copies the
// back buffer into the bitmap and lets the texture be uploaded once. It owns its roots,
// its Fill brush and its canvas. Hosting, painting and the scene interface are in
// qe_object_layer.cpp; input, focus and drags in qe_object_layer_input.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/host_book.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoControl;
class TkoResources;
class TkoSceneDesign;
class TqeObjectLayerDesign;

class TqeCustomObjectLayer : public TqeCustomBufferLayer, public ImuScene {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeCustomObjectLayer(TkoComponent* Owner);
  ~TqeCustomObjectLayer() override;

  // The 3D tree's children and the scene's, beside the 2D roots of ImuScene.
  using TqeCustomBufferLayer::AddObject;
  using TqeCustomBufferLayer::RemoveObject;

  // --- hosting and painting ---
  // Paints the dirty rectangles into the 2D canvas and empties the list; nothing while
  // painting already. Rectangles added while it paints are kept for the next paint. The
  // time it takes counts toward the 2D budget of the frame being drawn; Render leaves
  // the painting to the next frame when other layers spent that budget (once in a row).
  virtual void PaintToBuffer();
  // Fits the first root to the bitmap (divided by the root's scale).
  void RealignRoot();
  int GetRootCount() const { return static_cast<int>(Book_.Roots.size()); }
  TkoObject* GetRootAt(int Index) const { return Book_.Roots.at(static_cast<std::size_t>(Index)); }
  // The 2D canvas; nullptr when the layer has no bitmap.
  TkoCanvas* GetCanvas2D() const { return Canvas2D_.get(); }

  // --- published properties ---
  TkoBrush* GetFill() const { return Fill_.get(); }
  // Copies Value into the layer's own brush.
  void SetFill(TkoBrush* Value);
  TkoTextRendering GetTextRenderingValue() const { return TextRendering_; }
  void SetTextRendering(TkoTextRendering Value);
  bool GetAnimatedCaretValue() const { return AnimatedCaret_; }
  void SetAnimatedCaret(bool Value) { AnimatedCaret_ = Value; }
  TkoControl* GetActiveControlValue() const;
  // Focuses the control unless loading.
  void SetActiveControl(TkoControl* Value);
  TkoResources* GetStyleValue() const { return Book_.Style; }
  bool GetAllowDrag() const { return AllowDrag_; }
  void SetAllowDrag(bool Value) { AllowDrag_ = Value; }

  // --- overrides of the 3D object ---
  void BeforePaint() override;
  void Render() override;
  void SetVisible(bool Value) override;
  void Loaded() override;
  void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) override;

  // --- input (qe_object_layer_input.cpp) ---
  void LayerMouseMove(TkoShiftState Shift, float X, float Y) override;
  void LayerMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void LayerMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  // Hit only where a 2D object lies, unless the layer holds the mouse, may be dragged as a
  // whole or is designed: clicks on empty parts go to what is behind.
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
  // A release the layer cannot place still reaches the 2D object holding the capture.
  void MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                 const TqeVector& RayDir) override;
  void MouseWheel(TkoShiftState Shift, std::int32_t WheelDelta, bool& Handled) override;
  // Keys go to the focused 2D object only; the layer's own key events are not raised.
  void KeyDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void KeyUp(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void MouseLeave() override;
  // Focuses the first control of the tab order, unless a 2D object has the focus already.
  void EnterFocus() override;
  void KillFocus() override;
  // In the scene's Tab cycle the layer stands for its first root's tab order.
  void CollectVisibleObjects(std::vector<TkoComponent*>& List) override;
  // The hint of the 2D object under the mouse, at that object's rectangle.
  bool HintShow(TqeHintInfo& HintInfo) override;
  void DragOver(const TqeDragObject& Data, const TqePoint& Point, bool& Accept) override;
  void DragDrop(const TqeDragObject& Data, const TqePoint& Point) override;
  void DragLeave() override;
  // The hosted tree needs the point on the layer's surface: a captured ray off the quad
  // meets the surface's plane, not the face of the ten-fold box, whose points lie off the
  // surface and would shift the position with the ray's slant.
  bool LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, TqeVector& Local) override;
  // The 2D object under the layer point (bitmap pixels): the roots from the last to the
  // first; a root that is not a visual object ends the search. With ForHint, the object
  // whose hint shows there (HintObjectByPoint).
  TkoVisualObject* ObjectAtPoint(const TkoPoint& P, bool ForHint = false);
  // The 2D object under the mouse; nullptr when none.
  TkoVisualObject* GetHovered() const { return Book_.Hovered.get(); }
  // The current 2D drop target of a drag over object layers; nullptr once it or its layer
  // is gone.
  static TkoVisualObject* GetDropTarget();

  // --- design-time editing of the 2D tree (design/qe_object_layer_design.h) ---
  TkoSceneDesign& GetDesign();
  // The stored snapping settings; snapping to the grid also holds at run time.
  void DefineProperties(TkoFiler& Filer) override;

  // --- ImuScene ---
  void AddObject(TkoObject* Object) override;
  void RemoveObject(TkoObject* Object) override;
  void BeginUpdate() override { DisableUpdate_ = true; }
  // Clears DisableUpdate, marks the whole layer dirty and paints at once.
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
  TkoCanvas* GetCanvas() override { return Canvas2D_.get(); }
  TkoObject* GetRoot() override { return Book_.Roots.empty() ? nullptr : Book_.Roots.front(); }
  TkoComponent* GetOwner() override { return TkoComponent::GetOwner(); }
  TkoComponent* GetComponent() override { return this; }
  TkoResources* GetStyle() override { return Book_.Style; }
  void SetStyle(TkoResources* Value) override;
  bool GetTransparency() override { return false; }
  void UpdateStyles() override;
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void ObjectLeft(TkoObject* Object) override;
  TkoTextRendering GetTextRendering() override { return TextRendering_; }
  TkoVisualObject* GetSelected() override { return Book_.Selected.get(); }
  TkoVisualObject* GetPlaceObject() override;
  int GetUpdateRectsCount() override { return static_cast<int>(Book_.UpdateRects.size()); }
  TkoRect GetUpdateRect(int Index) override { return Book_.UpdateRects.at(static_cast<std::size_t>(Index)); }
  // The layer holds the 3D capture while a 2D object holds the 2D one.
  void SetCaptured(TkoVisualObject* Object) override;
  TkoVisualObject* GetCaptured() override { return Book_.Captured.get(); }
  // A focused 2D object gives its layer the 3D focus.
  void SetFocused(TkoVisualObject* Object) override;
  TkoVisualObject* GetFocused() override { return Book_.Focused.get(); }
  void SetDesignRoot(TkoVisualObject* Object) override { Book_.DesignRoot = Object; }
  TkoPoint GetMousePos() override { return MousePos_; }
  TkoPoint LocalToScreen(const TkoPoint& P) override;
  void BeginDragObject(TkoVisualObject* Object) override;
  void SetSelected(TkoVisualObject* Object) override;
  bool GetAnimatedCaret() override { return AnimatedCaret_; }

 protected:
  void BeforeDestruction() override;

  // Roots, style book, dirty rectangles and the 2D objects holding capture, hover and
  // focus.
  TkoHostBook<TkoObject, TkoVisualObject, ImuScene> Book_;
  // Input state, kept by the input routing: the last mouse position in bitmap pixels, and
  // the drags of the layer itself.
  TkoPoint MousePos_{}, DownPos_{};
  bool MovingLayer_ = false, ResizingLayer_ = false;
  bool AllowDrag_ = false;
  std::int16_t SavedCursor_ = 0;
  // A resize by the mouse: the size in the layer's units, (Width, Height) on the screen or
  // (Width, Depth) in space, and the top-left corner of a screen layer when it started.
  TkoPoint ResizeStart_{}, ResizeTopLeft_{};
  bool ReleaseDelivered_ = false;  // a release reached LayerMouseUp

 private:
  friend class TqeObjectLayerDesign;
  void SetHovered(TkoVisualObject* Object);
  // A layer position snapped to the design grid when snapping to the grid is on.
  TkoPoint SnapToGrid(const TkoPoint& P);
  // The release to the captured 2D object, or to the one under MousePos.
  void ReleaseAtMousePos(TkoMouseButton Button, TkoShiftState Shift);
  // A move of DX, DY bitmap pixels as a local direction on the layer's surface.
  TqeVector PixelsToLocal(float DX, float DY);
  TqeVector LocalToParentVector(const TqeVector& V);
  void MoveLayerBy(float DX, float DY);
  void ResizeLayerBy(float DX, float DY);
  // The local point of a layer point, and the layer point under a client point.
  TqeVector LayerToLocal(const TkoPoint& P);
  bool ClientToLayer(const TkoPoint& Client, TkoPoint& P);
  void SwitchDropTarget(TkoVisualObject* Target, const TkoDragObject& Data, const TkoPoint& P);

  void FillChanged(TkoPersistent*);
  // Makes or resizes the 2D canvas to the bitmap's size; a size that cannot be had leaves
  // the layer without a canvas, once.
  void ResizeCanvas();
  void AddWholeLayer();
  void PaintRoots(const std::vector<TkoRect>& Rects);
  // Whether Render leaves this frame's painting to the next (asked for once this one
  // is shown).
  bool PutOffPaint();
  // PaintToBuffer's frame: the background, the roots and the overlays into Canvas.
  void PaintFrame(TkoCanvas& Canvas, const TkoAliveGuard& Alive);
  void LoadedTimer();

  TkoOwned<TkoCanvas> Canvas2D_;
  bool DisableUpdate_ = false;
  bool Designing_ = false;
  TkoOwned<TkoBrush> Fill_;
  TkoTextRendering TextRendering_ = TkoTextRendering::muAntiAlias;
  bool AnimatedCaret_ = true;
  bool BufferPainted_ = false;  // the back buffer changed since it was copied to the bitmap
  bool PaintPutOff_ = false;    // the last frame left the painting to a later one
  bool HoldsPicture_ = false;   // the buffer holds a picture painted since it was made
  std::uint32_t LoadTimer_ = 0;
  std::int32_t RefusedCanvasWidth_ = -1, RefusedCanvasHeight_ = -1;
  std::unique_ptr<TqeObjectLayerDesign> Design_;
};

// A camera-projected object layer in space: 8 x 8 units (480 x 480 pixels).
class TqeObjectLayer : public TqeCustomObjectLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeObjectLayer(TkoComponent* Owner) : TqeCustomObjectLayer(Owner) {}
};

// A screen panel of 256 x 256 pixels that writes no depth.
class TqeGUIObjectLayer : public TqeCustomObjectLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeGUIObjectLayer(TkoComponent* Owner);
};

// Older names, kept so that streams naming them still load.
class TqeMULayer : public TqeCustomObjectLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeMULayer(TkoComponent* Owner) : TqeCustomObjectLayer(Owner) {}
};

class TqeScreenMULayer : public TqeGUIObjectLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeScreenMULayer(TkoComponent* Owner) : TqeGUIObjectLayer(Owner) {}
};

}  // namespace ko

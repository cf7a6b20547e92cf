// SPDX-License-Identifier: MIT
// TqeVisualObject: the 3D object with a place, a rotation (kept as a quaternion), a
// scale, a box size, a visibility, an opacity and a place in a layout. Its box is centred
// on its local origin; Position is the box centre in the parent's coordinates. Matrices
// use row vectors: a point p of the object is p x LocalMatrix in its parent and
// p x AbsoluteMatrix in the world.
//
// Transforms, conversions and setters are in qe_visual_object.cpp, the layout of children
// (Align, and LayerAlign for screen layers) in qe_visual_align.cpp, drawing, picking and
// rendering to a bitmap in qe_visual_render.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/core/math/qe_math.h"
#include "scene3d/core/objects/qe_object.h"
#include "scene3d/core/physics/qe_physics.h"
#include "scene3d/core/values/qe_values.h"
#include "vector/core/objects/popup_menu.h"
#include "vector/core/visual/input_events.h"

namespace ko {

class TkoBitmap;
class TkoComponent;
class TqeBitmap;

// How the parent lays the object out inside its 3D box.
enum class TqeAlign : uint8_t {
  qeNone,
  qeTop,
  qeBottom,
  qeLeft,
  qeRight,
  qeClient,
  qeTopLeft,
  qeTopRight,
  qeBottomLeft,
  qeBottomRight,
  qeMostLeft,
  qeMostRight,
  qeCenter,
  qeVertCenter,
  qeHorzCenter,
  qeHorizontal,
  qeVertical,
  qeScale,
  qeContents,
};
inline constexpr std::array<std::string_view, 19> TqeAlignNames = {
    "qeNone",       "qeTop",        "qeBottom",      "qeLeft",     "qeRight",     "qeClient", "qeTopLeft",
    "qeTopRight",   "qeBottomLeft", "qeBottomRight", "qeMostLeft", "qeMostRight", "qeCenter", "qeVertCenter",
    "qeHorzCenter", "qeHorizontal", "qeVertical",    "qeScale",    "qeContents"};
constexpr std::span<const std::string_view> EnumNames(TqeAlign) { return TqeAlignNames; }

// How a screen layer is laid out in its parent's rectangle (or the scene's pixels).
enum class TqeLayerAlign : uint8_t {
  qeLayerNone,
  qeLayerMostTop,
  qeLayerMostBottom,
  qeLayerMostLeft,
  qeLayerMostRight,
  qeLayerTop,
  qeLayerBottom,
  qeLayerLeft,
  qeLayerRight,
  qeLayerClient,
  qeLayerCenter,
  qeLayerContents,
};
inline constexpr std::array<std::string_view, 12> TqeLayerAlignNames = {
    "qeLayerNone",   "qeLayerMostTop", "qeLayerMostBottom", "qeLayerMostLeft", "qeLayerMostRight", "qeLayerTop",
    "qeLayerBottom", "qeLayerLeft",    "qeLayerRight",      "qeLayerClient",   "qeLayerCenter",    "qeLayerContents"};
constexpr std::span<const std::string_view> EnumNames(TqeLayerAlign) { return TqeLayerAlignNames; }

enum class TqeDragMode : uint8_t { qeDragManual, qeDragAutomatic };
inline constexpr std::array<std::string_view, 2> TqeDragModeNames = {"qeDragManual", "qeDragAutomatic"};
constexpr std::span<const std::string_view> EnumNames(TqeDragMode) { return TqeDragModeNames; }

// The Tag of a scene's hidden design objects, which picking, streaming and symbols skip.
inline constexpr std::int32_t DesignHiddenTag = 65534;

using TqePaintEvent = TkoEvent<TkoPersistent*, TqeCanvas*>;
using TqeCollisionEvent = TkoEvent<TkoPersistent*, TqeVisualObject*, const TqeVector&, const TqeVector&>;

// The drag record is the one the 2D hosts hand their objects: the dragged object, the
// dropped file names, and the first name or the dropped text as Data.
using TqeDragObject = TkoDragObject;
// X and Y are the object's local point; RayPos and RayDir the pick ray in its own space.
using TqeMouseEvent =
    TkoEvent<TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&, const TqeVector&>;
using TqeMouseMoveEvent = TkoEvent<TkoPersistent*, TkoShiftState, float, float, const TqeVector&, const TqeVector&>;
// MousePos is the scene's last mouse point, (0, 0, 0) without a scene.
using TqeMouseWheelEvent = TkoEvent<TkoPersistent*, TkoShiftState, std::int32_t, const TqePoint&, bool&>;
using TqeKeyEvent = TkoKeyEvent;
// The drag point is in the object's own coordinates.
using TqeDragEnterEvent = TkoEvent<TkoPersistent*, const TqeDragObject&, const TqePoint&>;
using TqeDragOverEvent = TkoEvent<TkoPersistent*, const TqeDragObject&, const TqePoint&, bool&>;
using TqeDragDropEvent = TqeDragEnterEvent;
using TqeDragLeaveEvent = TkoEvent<TkoPersistent*>;

// What the scene asks an object before it shows a hint: the mouse point (client pixels),
// and the text and the client rectangle the object may fill in (HintShow).
struct TqeHintInfo {
  TkoPoint CursorPos{};
  std::u16string HintStr;
  TkoIntRect CursorRect{};
};

// The input handlers of a 3D object. Most objects have none, so the table is made by
// the first handler set.
struct TqeInputEvents {
  TqeDragEnterEvent OnDragEnter;
  TqeDragLeaveEvent OnDragLeave;
  TqeDragOverEvent OnDragOver;
  TqeDragDropEvent OnDragDrop;
  TqeMouseEvent OnMouseDown;
  TqeMouseEvent OnMouseUp;
  TqeMouseMoveEvent OnMouseMove;
  TqeMouseWheelEvent OnMouseWheel;
  TqeKeyEvent OnKeyDown;
  TqeKeyEvent OnKeyUp;
};

class TqeVisualObject : public TqeObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeVisualObject(TkoComponent* Owner);
  ~TqeVisualObject() override;

  void Loaded() override;
  void DefineProperties(TkoFiler& Filer) override;
  void ProcessTick(float Time, float DeltaTime) override;

  // --- published properties ---
  TqePosition* GetPosition() const { return Position_.get(); }
  TqePosition* GetScale() const { return Scale_.get(); }
  TqePosition* GetRotateAngle() const { return RotateAngle_.get(); }
  TqePosition* GetVelocity() const { return Velocity_.get(); }
  TqeBounds* GetMargins() const { return Margins_.get(); }
  TqeBounds* GetPadding() const { return Padding_.get(); }
  float GetWidth() const { return Width_; }
  float GetHeight() const { return Height_; }
  float GetDepth() const { return Depth_; }
  virtual void SetWidth(float Value);
  virtual void SetHeight(float Value);
  virtual void SetDepth(float Value);
  bool GetVisible() const { return Visible_; }
  bool GetIsVisible() const { return Visible_; }
  virtual void SetVisible(bool Value);
  float GetOpacity() const { return Opacity_; }
  // Clamped to 0..1 (NaN gives 0).
  void SetOpacity(float Value);
  bool GetLocked() const { return Locked_; }
  void SetLocked(bool Value) { Locked_ = Value; }
  bool GetHitTest() const { return HitTest_; }
  // The class's default HitTest: streams hold HitTest only when it differs.
  virtual bool HitTestDefault() const { return true; }
  void SetHitTest(bool Value) { HitTest_ = Value; }
  bool GetDesignHide() const { return DesignHide_; }
  void SetDesignHide(bool Value);
  bool GetTwoSide() const { return TwoSide_; }
  void SetTwoSide(bool Value) { TwoSide_ = Value; }
  bool GetZWrite() const { return ZWrite_; }
  void SetZWrite(bool Value);
  std::int16_t GetCursor() const { return Cursor_; }
  void SetCursor(std::int16_t Value) { Cursor_ = Value; }
  TqeDragMode GetDragMode() const { return DragMode_; }
  void SetDragMode(TqeDragMode Value) { DragMode_ = Value; }
  bool GetDragDisableHighlight() const { return DragDisableHighlight_; }
  void SetDragDisableHighlight(bool Value) { DragDisableHighlight_ = Value; }
  const std::u16string& GetHint() const { return Hint_; }
  void SetHint(const std::u16string& Value) { Hint_ = Value; }
  bool GetShowHint() const { return ShowHint_; }
  void SetShowHint(bool Value) { ShowHint_ = Value; }
  TqeAlign GetAlign() const { return Align_; }
  void SetAlign(TqeAlign Value);
  bool GetDynamic() const { return Dynamic_; }
  // Dynamic and Collider make the body again (RecreateBody).
  void SetDynamic(bool Value);
  bool GetCollider() const { return Collider_; }
  void SetCollider(bool Value);
  bool GetColliseTrack() const { return ColliseTrack_; }
  void SetColliseTrack(bool Value) { ColliseTrack_ = Value; }
  // The physics body's handle; 0 while the object has none.
  std::int32_t GetBody() const { return Body_; }
  bool GetCanFocused() const { return CanFocused_; }
  void SetCanFocused(bool Value) { CanFocused_ = Value; }
  bool GetIsMouseOver() const { return IsMouseOver_; }
  bool GetIsFocused() const { return IsFocused_; }
  bool GetIsDragOver() const { return IsDragOver_; }
  const TqePaintEvent& GetOnBeforePaint() const { return OnBeforePaint_; }
  void SetOnBeforePaint(TqePaintEvent Value) { OnBeforePaint_ = std::move(Value); }
  const TqePaintEvent& GetOnPaint() const { return OnPaint_; }
  void SetOnPaint(TqePaintEvent Value) { OnPaint_ = std::move(Value); }
  const TqeCollisionEvent& GetOnCollision() const { return OnCollision_; }
  void SetOnCollision(TqeCollisionEvent Value) { OnCollision_ = std::move(Value); }
  const TkoNotifyEvent& GetOnClick() const { return OnClick_; }
  void SetOnClick(TkoNotifyEvent Value) { OnClick_ = std::move(Value); }
  const TkoNotifyEvent& GetOnDblClick() const { return OnDblClick_; }
  void SetOnDblClick(TkoNotifyEvent Value) { OnDblClick_ = std::move(Value); }
  const TqeDragEnterEvent& GetOnDragEnter() const { return EventOf(&TqeInputEvents::OnDragEnter); }
  void SetOnDragEnter(TqeDragEnterEvent Value) { SetEvent(&TqeInputEvents::OnDragEnter, std::move(Value)); }
  const TqeDragLeaveEvent& GetOnDragLeave() const { return EventOf(&TqeInputEvents::OnDragLeave); }
  void SetOnDragLeave(TqeDragLeaveEvent Value) { SetEvent(&TqeInputEvents::OnDragLeave, std::move(Value)); }
  const TqeDragOverEvent& GetOnDragOver() const { return EventOf(&TqeInputEvents::OnDragOver); }
  void SetOnDragOver(TqeDragOverEvent Value) { SetEvent(&TqeInputEvents::OnDragOver, std::move(Value)); }
  const TqeDragDropEvent& GetOnDragDrop() const { return EventOf(&TqeInputEvents::OnDragDrop); }
  void SetOnDragDrop(TqeDragDropEvent Value) { SetEvent(&TqeInputEvents::OnDragDrop, std::move(Value)); }
  const TqeMouseEvent& GetOnMouseDown() const { return EventOf(&TqeInputEvents::OnMouseDown); }
  void SetOnMouseDown(TqeMouseEvent Value) { SetEvent(&TqeInputEvents::OnMouseDown, std::move(Value)); }
  const TqeMouseEvent& GetOnMouseUp() const { return EventOf(&TqeInputEvents::OnMouseUp); }
  void SetOnMouseUp(TqeMouseEvent Value) { SetEvent(&TqeInputEvents::OnMouseUp, std::move(Value)); }
  const TqeMouseMoveEvent& GetOnMouseMove() const { return EventOf(&TqeInputEvents::OnMouseMove); }
  void SetOnMouseMove(TqeMouseMoveEvent Value) { SetEvent(&TqeInputEvents::OnMouseMove, std::move(Value)); }
  const TqeMouseWheelEvent& GetOnMouseWheel() const { return EventOf(&TqeInputEvents::OnMouseWheel); }
  void SetOnMouseWheel(TqeMouseWheelEvent Value) { SetEvent(&TqeInputEvents::OnMouseWheel, std::move(Value)); }
  const TqeKeyEvent& GetOnKeyDown() const { return EventOf(&TqeInputEvents::OnKeyDown); }
  void SetOnKeyDown(TqeKeyEvent Value) { SetEvent(&TqeInputEvents::OnKeyDown, std::move(Value)); }
  const TqeKeyEvent& GetOnKeyUp() const { return EventOf(&TqeInputEvents::OnKeyUp); }
  void SetOnKeyUp(TqeKeyEvent Value) { SetEvent(&TqeInputEvents::OnKeyUp, std::move(Value)); }

  // --- unpublished state ---
  const TqeQuaternion& GetQuaternion() const { return Quaternion_; }
  void SetQuaternion(const TqeQuaternion& Q);
  TqeProjection GetProjection() const { return Projection_; }
  // On the object and its whole visual subtree, then Repaint.
  void SetProjection(TqeProjection Value);
  bool GetAutoCapture() const { return AutoCapture_; }
  void SetAutoCapture(bool Value) { AutoCapture_ = Value; }
  bool GetDesignSizeHandles() const { return DesignSizeHandles_; }
  void SetDesignSizeHandles(bool Value) { DesignSizeHandles_ = Value; }
  bool GetDesignRotateHandles() const { return DesignRotateHandles_; }
  void SetDesignRotateHandles(bool Value) { DesignRotateHandles_ = Value; }
  bool GetDesignInteractive() const { return DesignInteractive_; }
  void SetDesignInteractive(bool Value) { DesignInteractive_ = Value; }
  float GetLastWidth() const { return LastWidth_; }
  float GetLastHeight() const { return LastHeight_; }
  float GetLastDepth() const { return LastDepth_; }
  const TqeMatrix& GetLocalMatrix() const { return LocalMatrix_; }
  TqeCanvas* GetPaintCanvas() const { return PaintCanvas_; }
  // The visual parent, or nullptr.
  TqeVisualObject* GetVisualParent() const;

  // --- matrices and conversions ---
  virtual const TqeMatrix& GetAbsoluteMatrix();
  virtual float GetAbsoluteOpacity();
  virtual void RecalcOpacity();
  TqeVector GetAbsoluteRight() { return GetAbsoluteMatrix().Row(0); }
  TqeVector GetAbsoluteDirection() { return GetAbsoluteMatrix().Row(1); }
  TqeVector GetAbsoluteUp() { return GetAbsoluteMatrix().Row(2); }
  TqeVector GetAbsolutePosition();
  TqeMatrix GetInverseAbsoluteMatrix();
  // Rebuilds LocalMatrix from the rotation, scale and position, then RecalcAbsolute and Repaint.
  virtual void MatrixChanged(TkoPersistent* Sender = nullptr);
  virtual void RecalcAbsolute();
  virtual TqePoint AbsoluteToLocal(const TqePoint& P);
  virtual TqePoint LocalToAbsolute(const TqePoint& P);
  // The vector times the inverse or the absolute matrix; W 0 for a direction, 1 for a point.
  virtual TqeVector AbsoluteToLocalVector(const TqeVector& V);
  virtual TqeVector LocalToAbsoluteVector(const TqeVector& V);

  // --- layout ---
  // Lays out the children: screen layers by LayerAlign, the others by Align.
  virtual void Realign();
  void RealignLayers();
  // A screen layer and its layout rule; the layer classes override these.
  virtual bool IsLayer() const { return false; }
  virtual TqeLayerAlign GetLayerAlign() const { return TqeLayerAlign::qeLayerNone; }
  // Whether the object's place follows a layout rule, so that its coming or going moves
  // its siblings.
  bool MovesSiblings() const;

  // Asks the scene for a new frame (not while invisible, destroyed or in real time).
  void Repaint();

  // --- design hooks ---
  virtual void DesignSelect() {}
  virtual void DesignClick() {}

  // --- input, focus and drags (qe_visual_input.cpp) ---
  // The scene calls these with the object's local point and the pick ray in its own space.
  virtual void MouseDown3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                           const TqeVector& RayDir);
  virtual void MouseMove3D(TkoShiftState Shift, float X, float Y, float Dx, float Dy, const TqeVector& RayPos,
                           const TqeVector& RayDir);
  virtual void MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                         const TqeVector& RayDir);
  virtual void MouseWheel(TkoShiftState Shift, std::int32_t WheelDelta, bool& Handled);
  virtual void KeyDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift);
  virtual void KeyUp(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void EnterFocus();
  virtual void KillFocus();
  virtual void Click();
  virtual void DblClick();
  // Point in screen pixels.
  virtual void ContextMenu(const TkoPoint& Point);
  virtual void DragEnter(const TqeDragObject& Data, const TqePoint& Point);
  virtual void DragOver(const TqeDragObject& Data, const TqePoint& Point, bool& Accept);
  virtual void DragDrop(const TqeDragObject& Data, const TqePoint& Point);
  virtual void DragLeave();
  // True when the object filled in HintInfo's text and rectangle itself; false lets the
  // scene show Hint around the mouse.
  virtual bool HintShow(TqeHintInfo&) { return false; }
  void SetFocus();
  void Capture();
  void ReleaseCapture();
  TkoPopupMenu* GetPopupMenu() const { return PopupMenu_.get(); }
  void SetPopupMenu(TkoPopupMenu* Value) { PopupMenu_ = Value; }
  bool GetPressed() const { return Pressed_; }
  bool GetPressedDouble() const { return PressedDouble_; }

  // --- drawing (qe_visual_render.cpp) ---
  // PaintCanvas when set, else the scene's canvas; nullptr without either.
  TqeCanvas* GetCanvas() const;
  // On the object and every visual descendant.
  void SetPaintCanvas(TqeCanvas* Canvas);
  virtual void SetupLights();
  virtual void BeforePaint();
  virtual void Render() {}
  virtual void AfterPaint() {}
  // Draws the visual children in list order with their render states and overlays.
  virtual void RenderChildren();
  // The object's box projected to the scene control's pixels; empty without a canvas.
  TkoRect GetScreenBounds();
  bool IsHitTestable() const;
  // The ray in the object's own space; on a hit true and Hit in world space. Here always
  // true with the object's world position.
  virtual bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit);
  // The nearest hit-testable object of the subtree under the pixel (X, Y) for the given
  // projection, closer than Distance (which it lowers); nullptr when none.
  TqeVisualObject* ObjectByPoint(TqeProjection Projection, float& Distance, float X, float Y);
  // The same walk for a drop: the nearest object hit also has to accept Data (DragOver);
  // a nearer object that refuses hides those behind it.
  TqeVisualObject* DropTargetByPoint(const TqePoint& Point, TqeProjection Projection, const TqeDragObject& Data,
                                     float& Distance);
  // The scene's Tab cycle: the visible object and its visible descendants, pre-order. An
  // entry is a 3D object or a 2D control (a TkoVisualObject) that a layer hosts.
  virtual void CollectVisibleObjects(std::vector<TkoComponent*>& List);
  virtual void DoCollision(TqeVisualObject* Other, const TqeVector& Point, const TqeVector& Normal);
  // Renders the object and its children into Bitmap, shaped like its screen bounds and
  // scaled to fill Width x Height in one direction (at most MaxTextureSize). False when
  // nothing could be drawn: a size of 0 or less, no screen bounds or none within the
  // scene's, no canvas or a frame
  // that could not begin. The scene gets its canvas back on every path, exceptions included.
  bool RenderOffscreen(TqeBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TqeColor ClearColor);
  // The same into a 2D bitmap; with Crop the drawn content alone is fitted into exactly
  // Width x Height on ClearColor. False, with Bitmap untouched, for a size of 0 or less or
  // above MaxTextureSize, when RenderOffscreen fails or (with Crop) nothing visible is drawn.
  bool PaintToBitmap(TkoBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TqeColor ClearColor, bool Crop);
  // The same, rendering through Scratch. With Crop both of its frames (the whole object, then
  // the part its content covers, each widened to the proportions of Width x Height) are
  // Width x Height, so Scratch keeps one canvas over them and over later renders of that
  // size: a caller rendering many pictures keeps one Scratch for all of them.
  bool PaintToBitmap(TkoBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TqeColor ClearColor, bool Crop,
                     TqeBitmap& Scratch);

  // The box test of the scene objects: the face the ray enters within 0.501 of each half
  // size, ahead of the origin; Hit in world space.
  bool BoxRayIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit);

  // --- physics ---
  // Makes the scene's engine when it has none (not in a scene invisible at run time),
  // then, when Dynamic or Collider is set and the object has no body yet, a box body of
  // the object's size. The body follows the object: MatrixChanged moves a Dynamic body,
  // GetAbsoluteMatrix a Collider's; each tick a Dynamic object takes the body's place and
  // turn, and a ColliseTrack object looks for collisions (DoCollision).
  virtual void CreateBody();
  // Releases the body; Body is 0 afterwards.
  void DestroyBody();
  // CreateBody on the object and every visual descendant.
  void CreateBodies();
  // DestroyBody and CreateBody, except while designing, loading or invisible at run time.
  void RecreateBody();

 protected:
  void ChildAdded(TqeObject* Child) override;
  void ChildRemoved(TqeObject* Child) override;
  // A Dynamic or Collider object made or read outside the scene gets its body now.
  void InScene() override;
  // The body goes with the object: out of the old scene's engine, into the new one's with
  // the velocity it had.
  void SceneLeft(ImuScene3D& Old) override;
  bool ForwardsTriggers() const override { return Locked_ && !HitTest_; }
  void BeforeDestruction() override;
  void SetIsDragOver(bool Value) { IsDragOver_ = Value; }
  bool SceneDesigning() const;
  // The object's render states and world matrix on Canvas, then its drawing hooks.
  void PaintSelf(TqeCanvas& Canvas);
  // The engine's body maker: what CreateBody does with the engine's Create...Body. The
  // shaped primitives pass HonourInvisible false, making engine and body also in a scene
  // invisible at run time.
  void MakeBody(TqePhysicsId (TqePhysics::*Create)(TqeVisualObject&, const TqeVector&), bool HonourInvisible);

  // Raw access for the proxy, which draws a source as if it stood in its own place.
  friend class TqeProxyObject;

 private:
  void RotateXChanged(TkoPersistent*);
  void RotateYChanged(TkoPersistent*);
  void RotateZChanged(TkoPersistent*);
  void RotateChanged(float Current, float Previous, const TqeVector& Axis, float Sign, int AxisIndex);
  void MarginsChanged(TkoPersistent*) { Realign(); }
  void PaddingChanged(TkoPersistent*);
  void SizeChanged();
  // The scene's engine when the object has a body, else nullptr.
  TqePhysics* BodyPhysics() const;
  // Takes the body's matrix (place and turn, without scale) as the absolute matrix.
  void FollowBody(const TqeMatrix& Body);
  // The screen bounds where RenderOffscreen can render them: false when empty or beside the scene.
  bool OffscreenBounds(TkoRect& Bounds);
  // Renders Region of the screen (screen pixels, in the proportions of Width x Height) into
  // Bitmap, sized Width x Height.
  bool RenderRegion(TqeBitmap& Bitmap, const TkoRect& Region, std::int32_t Width, std::int32_t Height,
                    TqeColor ClearColor);
  void AlignPass(TqeAlign Align, float (&Box)[6]);
  void AlignChild(TqeVisualObject& C, TqeAlign Align, float (&Box)[6]);
  void LayerPass(TqeLayerAlign Align, float (&Free)[4], const float (&Full)[4]);
  // The pick of ObjectByPoint, and of DropTargetByPoint when Data is given.
  TqeVisualObject* PickWalk(TqeProjection Projection, float& Distance, float X, float Y, const TqeDragObject* Data);
  template <class E>
  const E& EventOf(E TqeInputEvents::*Slot) const {
    return InputEvents_ ? (*InputEvents_).*Slot : UnsetEvent<E>();
  }
  template <class E>
  void SetEvent(E TqeInputEvents::*Slot, E Value) {
    if (!InputEvents_) {
      if (Value.Empty()) return;
      InputEvents_ = std::make_unique<TqeInputEvents>();
    }
    (*InputEvents_).*Slot = std::move(Value);
  }

  bool AutoCapture_ = false;
  TqeCanvas* PaintCanvas_ = nullptr;
  TqeQuaternion Quaternion_ = IdentityQuaternion;
  bool IsMouseOver_ = false, IsFocused_ = false, IsDragOver_ = false;
  TqeProjection Projection_ = TqeProjection::qeProjectionCamera;
  float LastHeight_ = 1, LastWidth_ = 1, LastDepth_ = 1;
  TqeMatrix LocalMatrix_ = IdentityMatrix3D;
  TqeMatrix AbsoluteMatrix_ = IdentityMatrix3D;
  bool AbsoluteMatrixDirty_ = true;
  bool Realigning_ = false;
  bool DesignSizeHandles_ = true, DesignRotateHandles_ = true, DesignInteractive_ = false;
  float AbsoluteOpacity_ = 1;
  bool AbsoluteOpacityDirty_ = true;

  std::int16_t Cursor_ = 0;
  TqeDragMode DragMode_ = TqeDragMode::qeDragManual;
  bool DragDisableHighlight_ = false;
  TkoOwned<TqePosition> Position_, Scale_, RotateAngle_, Velocity_;
  TkoOwned<TqeBounds> Margins_, Padding_;
  bool Locked_ = false;
  float Width_ = 1, Height_ = 1, Depth_ = 1;
  bool DesignHide_ = false;
  float Opacity_ = 1;
  bool HitTest_ = true;
  std::u16string Hint_;
  bool ShowHint_ = false, TwoSide_ = false, Visible_ = true, ZWrite_ = true;
  TqeAlign Align_ = TqeAlign::qeNone;
  bool Dynamic_ = false, Collider_ = false, ColliseTrack_ = false;
  std::int32_t Body_ = 0;
  bool CanFocused_ = false;
  TqePaintEvent OnBeforePaint_, OnPaint_;
  TqeCollisionEvent OnCollision_;
  TkoNotifyEvent OnClick_, OnDblClick_;
  std::unique_ptr<TqeInputEvents> InputEvents_;  // made by the first handler set
  TkoWeakPtr<TkoPopupMenu> PopupMenu_;           // not owned
  bool Pressed_ = false, PressedDouble_ = false;
};

// The published properties of layout and physics that only some classes publish (the
// dummy, the proxy, the shapes and the layers), with HitTest's class default.
std::vector<TkoPropInfo> LayoutAndPhysicsProperties();

// The scene's pick over its roots: from the last root to the first, skipping roots that
// are not visual objects, hidden design objects, invisible roots (unless designing) and
// locked roots while designing; in each root the screen-projected hit wins, then the
// nearest camera-projected hit other than Root (the scene's own root, which only answers
// for the empty space). nullptr when no root answers; Searched tells whether any root
// was searched.
TqeVisualObject* PickObjectInRoots(ImuScene3D& Scene, float X, float Y, TqeVisualObject* Root = nullptr,
                                   bool* Searched = nullptr);

// One frame of the scene on its canvas, in the order every back end relies on: reset,
// lighting, ambient colour and Camera (when given), the lights of the visible roots,
// BeginScene, the frame's render states, Clear(FillColor), each visible visual root with
// its children in list order, Overlays (when given: what the host draws over the tree),
// and EndScene (also when BeginScene failed). Returns BeginScene's answer: false when
// nothing was drawn.
bool RenderSceneFrame(ImuScene3D& Scene, TqeCamera* Camera, TqeColor FillColor,
                      const std::function<void(TqeCanvas&)>& Overlays = {});

}  // namespace ko

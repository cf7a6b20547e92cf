// SPDX-License-Identifier: MIT
// The 2D visual object, its alignment rule (TkoAlign) and the caches it keeps. Geometry
// and matrices are in visual_object.cpp, painting in visual_object_paint.cpp, the layout
// of aligned children in visual_object_align.cpp, input, focus, drag and the caret in
// visual_object_input.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vector/core/base/color.h"
#include "vector/core/base/flag_set.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/object.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/position.h"
#include "vector/core/visual/input_events.h"

namespace ko {

class TkoBitmap;
class TkoBrush;
class TkoCanvas;
class TkoEffect;
class TkoPopupMenu;

// How a parent lays out a child (Realign).
enum class TkoAlign : uint8_t {
  maNone,
  maTop,
  maBottom,
  maLeft,
  maRight,
  maClient,
  maTopLeft,
  maTopRight,
  maBottomLeft,
  maBottomRight,
  maMostTop,
  maMostBottom,
  maMostLeft,
  maMostRight,
  maCenter,
  maVertCenter,
  maHorzCenter,
  maHorizontal,
  maVertical,
  maScale,
  maFit,
  maContents,
};
inline constexpr std::array<std::string_view, 22> TkoAlignNames = {
    "maNone",     "maTop",       "maBottom",     "maLeft",        "maRight",      "maClient",
    "maTopLeft",  "maTopRight",  "maBottomLeft", "maBottomRight", "maMostTop",    "maMostBottom",
    "maMostLeft", "maMostRight", "maCenter",     "maVertCenter",  "maHorzCenter", "maHorizontal",
    "maVertical", "maScale",     "maFit",        "maContents"};
constexpr std::span<const std::string_view> EnumNames(TkoAlign) { return TkoAlignNames; }

enum class TkoDragMode : uint8_t { muDragManual, muDragAutomatic };
inline constexpr std::array<std::string_view, 2> TkoDragModeNames = {"muDragManual", "muDragAutomatic"};
constexpr std::span<const std::string_view> EnumNames(TkoDragMode) { return TkoDragModeNames; }

// The component library's cursor numbers; 0 is the default cursor.
using TkoCursor = int16_t;
inline constexpr TkoCursor crDefault = 0;

// The caches of a visual object that a change marks for recomputation.
enum class TkoVisualDirty : uint8_t {
  Matrix,           // AbsoluteMatrix
  Opacity,          // AbsoluteOpacity
  UpdateRect,       // the update rectangle
  EffectBitmap,     // the picture the effects work on
  AbsoluteEnabled,  // enabled as a whole
};
using TkoVisualDirtySet = TkoSet<TkoVisualDirty>;

// What a change of the object's look marks (SetAndRepaint): the effect pictures that
// show the object; with AreaChange also the area it covers.
inline constexpr TkoVisualDirtySet PictureChange{TkoVisualDirty::EffectBitmap};
inline constexpr TkoVisualDirtySet AreaChange{TkoVisualDirty::EffectBitmap, TkoVisualDirty::UpdateRect};

// OnPaint: the object, the canvas it paints on and its local rectangle.
using TOnPaintEvent = TkoEvent<TkoPersistent*, TkoCanvas*, const TkoRect&>;

// A visual object's event handlers. Most objects have none, so the table is made by the
// first handler set and an object without it reads every event as unset.
struct TkoVisualEvents {
  TOnPaintEvent OnPaint;
  TkoMouseEvent OnMouseDown;
  TkoMouseMoveEvent OnMouseMove;
  TkoMouseEvent OnMouseUp;
  TkoMouseWheelEvent OnMouseWheel;
  TkoNotifyEvent OnClick;
  TkoNotifyEvent OnDblClick;
  TkoNotifyEvent OnMouseEnter;
  TkoNotifyEvent OnMouseLeave;
  TkoKeyEvent OnKeyDown;
  TkoKeyEvent OnKeyUp;
  TkoDragEnterEvent OnDragEnter;
  TkoDragOverEvent OnDragOver;
  TkoDragDropEvent OnDragDrop;
  TkoDragLeaveEvent OnDragLeave;
};

// TkoVisualObject: the object with a size, a place, a transform, an opacity and a look;
// every shape, layout and control derives from it. It owns its Position, Scale,
// RotateCenter, Margins and Padding, its cached matrices, opacity and update rectangle,
// and the picture its effect children work on. Hosts (ImuScene) paint the roots and each
// object paints its children; hosts and ancestors call the invalidation operations.
class TkoVisualObject : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoVisualObject(TkoComponent* Owner);
  ~TkoVisualObject() override;

  void Loaded() override;
  void DeleteChildren() override;

  // --- published properties ---
  // Position, Scale, RotateCenter, Margins and Padding are made on first use: most objects
  // keep them at their defaults, which the value readers below, layout, painting and
  // streaming read without making the part.
  TkoPosition* GetPosition() const;
  TkoPosition* GetScale() const;
  float GetRotateAngle() const { return RotateAngle_; }
  // Folds the angle with NormalizeAngle and rebuilds the matrix.
  void SetRotateAngle(float Value);
  TkoPosition* GetRotateCenter() const;
  float GetWidth() const { return Width_; }
  float GetHeight() const { return Height_; }
  TkoAlign GetAlign() const { return Align_; }
  TkoBounds* GetMargins() const;
  TkoBounds* GetPadding() const;
  // The parts' values, read without making them: until made, Position (0, 0), Scale
  // (1, 1), RotateCenter (0.5, 0.5), Margins and Padding empty.
  TkoPoint GetPositionPoint() const { return WrittenPosition().GetPoint(); }
  TkoPoint GetScalePoint() const { return WrittenScale().GetPoint(); }
  TkoPoint GetRotateCenterPoint() const { return WrittenRotateCenter().GetPoint(); }
  TkoRect GetMarginsRect() const { return WrittenMargins().GetRect(); }
  TkoRect GetPaddingRect() const { return WrittenPadding().GetRect(); }
  bool GetVisible() const { return Visible_; }
  bool IsVisible() const { return Visible_; }
  // Reports the area the object leaves or takes, and runs the "IsVisible" triggers.
  void SetVisible(bool Value);
  // Hides or shows the object for one painting pass (a background's style under its
  // fill): nothing is reported, no trigger runs.
  void SetVisibleQuietly(bool Value) { Visible_ = Value; }
  bool GetEnabled() const { return Enabled_; }
  void SetEnabled(bool Value);
  float GetOpacity() const { return Opacity_; }
  // Clamped to 0..1.
  void SetOpacity(float Value);
  bool GetHitTest() const { return HitTest_; }
  void SetHitTest(bool Value) { HitTest_ = Value; }
  bool GetClipChildren() const { return ClipChildren_; }
  void SetClipChildren(bool Value);
  bool GetClipParent() const { return ClipParent_; }
  void SetClipParent(bool Value) { ClipParent_ = Value; }
  bool GetCanClipped() const { return CanClipped_; }
  void SetCanClipped(bool Value) { CanClipped_ = Value; }
  bool GetLocked() const { return Locked_; }
  void SetLocked(bool Value) { Locked_ = Value; }
  // Locked on the object and every visual descendant (applying a style).
  void SetLockedTree(bool Value);
  bool GetDesignHide() const { return DesignHide_; }
  void SetDesignHide(bool Value);
  // DesignHide on the object and every visual descendant (style books).
  void SetDesignHideTree(bool Value);
  // Set by objects that the design host selects without a frame and grips (the
  // selection point handle), read by the host's design code.
  bool GetDesignFlag() const { return DesignFlag_; }
  void SetDesignFlag(bool Value) { DesignFlag_ = Value; }
  TkoCursor GetCursor() const { return Cursor_; }
  void SetCursor(TkoCursor Value) { Cursor_ = Value; }
  TkoDragMode GetDragMode() const { return DragMode_; }
  void SetDragMode(TkoDragMode Value) { DragMode_ = Value; }
  bool GetDragDisableHighlight() const { return DragDisableHighlight_; }
  void SetDragDisableHighlight(bool Value) { DragDisableHighlight_ = Value; }
  const std::u16string& GetHint() const { return Hint_; }
  void SetHint(const std::u16string& Value) { Hint_ = Value; }
  bool GetShowHint() const { return ShowHint_; }
  void SetShowHint(bool Value) { ShowHint_ = Value; }
  TkoPopupMenu* GetPopupMenu() const { return PopupMenu_.get(); }
  // Asks the menu to tell this object when it goes, and forgets the previous one.
  void SetPopupMenu(TkoPopupMenu* Value);
  // State that triggers read; input and focus handling keep it.
  bool GetIsMouseOver() const { return IsMouseOver_; }
  bool GetIsFocused() const { return IsFocused_; }
  bool GetIsDragOver() const { return IsDragOver_; }
  const TOnPaintEvent& GetOnPaint() const { return EventOf(&TkoVisualEvents::OnPaint); }
  void SetOnPaint(TOnPaintEvent Value) { SetEvent(&TkoVisualEvents::OnPaint, std::move(Value)); }
  const TkoMouseEvent& GetOnMouseDown() const { return EventOf(&TkoVisualEvents::OnMouseDown); }
  void SetOnMouseDown(TkoMouseEvent Value) { SetEvent(&TkoVisualEvents::OnMouseDown, std::move(Value)); }
  const TkoMouseMoveEvent& GetOnMouseMove() const { return EventOf(&TkoVisualEvents::OnMouseMove); }
  void SetOnMouseMove(TkoMouseMoveEvent Value) { SetEvent(&TkoVisualEvents::OnMouseMove, std::move(Value)); }
  const TkoMouseEvent& GetOnMouseUp() const { return EventOf(&TkoVisualEvents::OnMouseUp); }
  void SetOnMouseUp(TkoMouseEvent Value) { SetEvent(&TkoVisualEvents::OnMouseUp, std::move(Value)); }
  const TkoMouseWheelEvent& GetOnMouseWheel() const { return EventOf(&TkoVisualEvents::OnMouseWheel); }
  void SetOnMouseWheel(TkoMouseWheelEvent Value) { SetEvent(&TkoVisualEvents::OnMouseWheel, std::move(Value)); }
  const TkoNotifyEvent& GetOnClick() const { return EventOf(&TkoVisualEvents::OnClick); }
  void SetOnClick(TkoNotifyEvent Value) { SetEvent(&TkoVisualEvents::OnClick, std::move(Value)); }
  const TkoNotifyEvent& GetOnDblClick() const { return EventOf(&TkoVisualEvents::OnDblClick); }
  void SetOnDblClick(TkoNotifyEvent Value) { SetEvent(&TkoVisualEvents::OnDblClick, std::move(Value)); }
  const TkoNotifyEvent& GetOnMouseEnter() const { return EventOf(&TkoVisualEvents::OnMouseEnter); }
  void SetOnMouseEnter(TkoNotifyEvent Value) { SetEvent(&TkoVisualEvents::OnMouseEnter, std::move(Value)); }
  const TkoNotifyEvent& GetOnMouseLeave() const { return EventOf(&TkoVisualEvents::OnMouseLeave); }
  void SetOnMouseLeave(TkoNotifyEvent Value) { SetEvent(&TkoVisualEvents::OnMouseLeave, std::move(Value)); }
  const TkoKeyEvent& GetOnKeyDown() const { return EventOf(&TkoVisualEvents::OnKeyDown); }
  void SetOnKeyDown(TkoKeyEvent Value) { SetEvent(&TkoVisualEvents::OnKeyDown, std::move(Value)); }
  const TkoKeyEvent& GetOnKeyUp() const { return EventOf(&TkoVisualEvents::OnKeyUp); }
  void SetOnKeyUp(TkoKeyEvent Value) { SetEvent(&TkoVisualEvents::OnKeyUp, std::move(Value)); }
  const TkoDragEnterEvent& GetOnDragEnter() const { return EventOf(&TkoVisualEvents::OnDragEnter); }
  void SetOnDragEnter(TkoDragEnterEvent Value) { SetEvent(&TkoVisualEvents::OnDragEnter, std::move(Value)); }
  const TkoDragOverEvent& GetOnDragOver() const { return EventOf(&TkoVisualEvents::OnDragOver); }
  void SetOnDragOver(TkoDragOverEvent Value) { SetEvent(&TkoVisualEvents::OnDragOver, std::move(Value)); }
  const TkoDragDropEvent& GetOnDragDrop() const { return EventOf(&TkoVisualEvents::OnDragDrop); }
  void SetOnDragDrop(TkoDragDropEvent Value) { SetEvent(&TkoVisualEvents::OnDragDrop, std::move(Value)); }
  const TkoDragLeaveEvent& GetOnDragLeave() const { return EventOf(&TkoVisualEvents::OnDragLeave); }
  void SetOnDragLeave(TkoDragLeaveEvent Value) { SetEvent(&TkoVisualEvents::OnDragLeave, std::move(Value)); }

  // --- unpublished state ---
  bool GetCanFocused() const { return CanFocused_; }
  void SetCanFocused(bool Value) { CanFocused_ = Value; }
  bool GetAutoCapture() const { return AutoCapture_; }
  void SetAutoCapture(bool Value) { AutoCapture_ = Value; }
  bool GetNoFocusTrigger() const { return NoFocusTrigger_; }
  void SetNoFocusTrigger(bool Value) { NoFocusTrigger_ = Value; }
  bool GetInPaintTo() const { return InPaintTo_; }
  bool IsDirty(TkoVisualDirty Cache) const { return Dirty_.Contains(Cache); }
  float GetLastWidth() const { return LastWidth_; }
  float GetLastHeight() const { return LastHeight_; }
  const TkoMatrix& GetLocalMatrix() const { return LocalMatrix_; }
  // The visual children in tab order.
  const std::vector<TkoVisualObject*>& GetTabList() const { return TabList_; }
  // The index in the visual parent's tab list; -1 without a visual parent.
  int16_t GetTabOrder() const;
  // While loading: kept for the parent's Loaded. Otherwise moves the object in the
  // parent's tab list to Value clamped to the list.
  void SetTabOrder(int16_t Value);
  int16_t GetLoadedTabOrder() const { return LoadedTabOrder_; }
  // Pressed: from a left press to the release; PressedDouble: from the second press of a
  // double click to the release, on an object that handles double clicks.
  bool GetPressed() const { return Pressed_; }
  bool GetPressedDouble() const { return PressedDouble_; }
  // The text caret: nullptr until created, and while no rectangle class is registered.
  TkoVisualObject* GetCaret() const { return Caret_.get(); }
  // The canvas painting goes to: the one PaintTo lent, else the host's; nullptr without a host.
  TkoCanvas* GetCanvas() const;

  // --- virtual operations, in the order the class introduces them ---
  virtual void SetHeight(float Value);
  virtual void SetWidth(float Value);
  virtual void SetAlign(TkoAlign Value);
  // The bounds of the four corners in host coordinates.
  virtual TkoRect GetAbsoluteRect();
  // Cached; recomputed after a change of the object or an ancestor.
  virtual TkoMatrix GetAbsoluteMatrix();
  // What this object adds between itself and its children (scrolling containers).
  virtual TkoMatrix GetChildrenMatrix();
  // Scale times the Scale of every visual ancestor, component by component.
  virtual TkoPoint GetAbsoluteScale();
  virtual TkoRect GetLocalRect();
  // The host-coordinate area a repaint of the object covers (cached).
  virtual TkoRect GetUpdateRect();
  virtual TkoRect GetBoundsRect();
  // (X, Y, X + Width, Y + Height) with Position; rotation and scale ignored.
  virtual TkoRect GetParentedRect();
  virtual TkoRect GetClipRect();
  // The local rectangle united with the area of every enabled effect.
  virtual TkoRect GetEffectsRect();
  virtual bool GetAbsoluteEnabled();
  // Sizes the object to R (in its own space), keeping the rotation centre where R puts it.
  virtual void SetBoundsRect(const TkoRect& R);
  virtual float GetAbsoluteOpacity();
  // Design-time hooks; the design host calls them.
  virtual void DesignSelect() {}
  virtual void DesignClick() {}
  virtual void DesignInsert() {}
  // Input, focus and drag: hosts call these with points in the object's own space.
  virtual void Click();
  virtual void DblClick();
  // Whether the second press of a double click is a double click only, with no click of its
  // own: where nothing handles double clicks (OnDblClick unset) it is a click too, so quick
  // presses on buttons and arrows are not lost.
  virtual bool HandlesDblClick() const;
  virtual void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  virtual void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy);
  virtual void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  virtual void MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled);
  virtual void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift);
  virtual void KeyUp(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift);
  // Offers the key to each visible, enabled visual child in turn until Key becomes 0.
  virtual void DialogKey(uint16_t& Key, TkoShiftState Shift);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Shows PopupMenu at the screen point P, rounded.
  virtual void ContextMenu(const TkoPoint& P);
  // The drag events; points in host coordinates.
  virtual void DragEnter(const TkoDragObject& Data, const TkoPoint& Point);
  virtual void DragOver(const TkoDragObject& Data, const TkoPoint& Point, bool& Accept);
  virtual void DragDrop(const TkoDragObject& Data, const TkoPoint& Point);
  virtual void DragLeave();
  // A visual descendant took the focus (list items select themselves).
  virtual void ChildFocused(TkoVisualObject*) {}
  // The host calls these when its focused object changes (ImuScene::SetFocused).
  virtual void EnterFocus();
  virtual void KillFocus();
  // Asks every visual child to apply its pending style.
  virtual void ApplyResource();
  // Painting hooks: shapes and controls draw themselves on GetCanvas in local coordinates.
  virtual void BeforePaint() {}
  virtual void Paint() {}
  virtual void AfterPaint() {}
  virtual void PaintChildren();
  // The children PaintChildren visits, by index: [First, End). All of them here; a
  // container that knows which of its many children its clip window shows narrows it.
  struct TChildRange {
    int First = 0;
    int End = 0;
  };
  virtual TChildRange ChildrenToPaint() { return {0, GetChildrenCount()}; }
  // Marks the absolute matrix of the object and its visual descendants for recomputation.
  virtual void RecalcAbsolute();
  virtual TkoPoint AbsoluteToLocal(const TkoPoint& P);
  virtual TkoPoint LocalToAbsolute(const TkoPoint& P);
  virtual TkoVector AbsoluteToLocalVector(const TkoVector& V);
  virtual TkoVector LocalToAbsoluteVector(const TkoVector& V);
  // The deepest hittable object under the host point (X, Y), the top-most first.
  virtual TkoVisualObject* ObjectByPoint(float X, float Y);
  // The object whose hint shows at the host point: as ObjectByPoint, and at run time an
  // object that shows a hint counts though it takes no hits (a label's cut text).
  TkoVisualObject* HintObjectByPoint(float X, float Y);
  // The host point mapped into the object lies strictly inside its local rectangle.
  virtual bool PointInObject(float X, float Y);
  // Lays out the children by their Align.
  virtual void Realign();
  // Marks the absolute opacity of the object and its visual descendants.
  virtual void RecalcOpacity();

  // --- geometry ---
  // Rebuilds LocalMatrix from Position, Scale, RotateCenter and RotateAngle, marks the
  // subtree's matrices and update rectangles, and reports the old and the new area.
  void MatrixChanged();
  void SetBounds(float X, float Y, float Width, float Height);
  // Stores the size (and the size remembered by Realign); nothing else happens.
  void SetSizeNoUpdate(float Width, float Height);
  void DisableRealign() { Realigning_ = true; }
  void EnableRealign() { Realigning_ = false; }

  // --- repaint and caches ---
  // Reports GetUpdateRect to the host, unless the object or its host is quiet.
  void Repaint();
  // The setter of every property that changes how the object looks: nothing when the
  // value is unchanged; else store it and LookChanged(Marks). Marks names the caches the
  // change makes stale (PictureChange or AreaChange); with UpdateRect the old area is
  // reported first. True when the value changed.
  template <class T>
  bool SetAndRepaint(T& Field, const T& Value, TkoVisualDirtySet Marks) {
    if (Field == Value) return false;
    if (Marks.Contains(TkoVisualDirty::UpdateRect)) Repaint();
    Field = Value;
    LookChanged(Marks);
    return true;
  }
  // The object's look changed: marks the caches in Marks and repaints. EffectBitmap marks
  // the effect pictures of the object and of every visual ancestor with effects (each
  // shows the object); UpdateRect marks the area. Objects that keep pictures of their own
  // drawing mark them too.
  virtual void LookChanged(TkoVisualDirtySet Marks);
  // Marks the update rectangle of the object, its visual ancestors and its visual
  // descendants.
  void RecalcUpdateRect();
  bool GetAbsoluteVisible();
  // A TkoEffect child that is enabled or has a trigger (cached; false with EffectsDisabled).
  bool HasEffects();
  bool HasPaintReplacingEffect();
  bool HasAfterPaintEffect();
  // Marks the effect pictures of the object (when it has effects) and of every visual
  // ancestor that has effects.
  void UpdateEffects();
  // An effect child's settings changed: rebuild its pictures.
  void InvalidateEffectBitmap() { Dirty_.Include(TkoVisualDirty::EffectBitmap); }
  // An effect child was switched on: ask the children again whether effects exist.
  void MarkEffectsChanged() { EffectsChanged_ = true; }

  // --- input and focus ---
  // At run time HitTest; while the host designs, neither Locked nor DesignHide.
  bool IsHitTestable() const;
  // The deepest object under the host point P that accepts Data (DragOver); nullptr
  // when none does.
  TkoVisualObject* FindDropTarget(const TkoPoint& P, const TkoDragObject& Data);
  // Asks the host for the focus, when the object can take it.
  void SetFocus();
  void Capture();
  // Releases the capture when this object holds it.
  void ReleaseCapture();
  // Appends the tab list; when Recursive, each entry's own tab list after it, depth first.
  void GetTabOrderList(std::vector<TkoVisualObject*>& List, bool Recursive);

  // --- the text caret (a child rectangle, blinking when the host animates carets) ---
  void CreateCaret();
  void ShowCaret();
  void HideCaret();
  // Whole units: each coordinate rounded to the nearest.
  void SetCaretPosition(const TkoPoint& P);
  void SetCaretSize(const TkoPoint& P);
  void SetCaretColor(TkoColor Color);

  // --- painting into another canvas ---
  // Draws the object and its subtree into Canvas, scaled into Rect, as a child of Parent
  // (nullptr: as a root). Everything is put back afterwards, also when painting throws.
  void PaintTo(TkoCanvas& Canvas, const TkoRect& Rect, TkoObject* Parent = nullptr);
  // Draws the object with its subtree into R on Canvas at Opacity instead of its own, as
  // the fill of a visual brush shows it; nothing is reported to the host. An object that
  // is being painted so already (a brush showing itself or an ancestor) paints nothing.
  void PaintAsBrush(TkoCanvas& Canvas, const TkoRect& R, float Opacity);
  // Draws the effect pictures (each effect keeps its own), rebuilding them when they are
  // out of date.
  void PaintEffects();

 protected:
  void ChildAdded(TkoObject* Child) override;
  void ChildRemoving(TkoObject* Child) override;
  void AttachedToParent() override;
  bool ForwardsTriggers() const override { return Locked_ && !HitTest_; }
  // Forgets PopupMenu when it goes.
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void BeforeDestruction() override;

  // True for containers that realign when a child's size changes, whatever its Align
  // (the content of scroll boxes).
  virtual bool RealignsOnChildResize() const { return false; }

  // The visual parent: the real one, or the one PaintTo lends while it runs.
  TkoVisualObject* VisualParent() const;
  // The absolute rectangle united with those of the visible visual descendants, not
  // below an object that clips its children.
  TkoRect GetSubtreeRect();
  void MarkDirty(TkoVisualDirty Cache) { Dirty_.Include(Cache); }

  // State that triggers read, kept by the input, focus and drag handling.
  bool IsMouseOver_ = false;
  bool IsFocused_ = false;
  bool IsDragOver_ = false;
  bool Pressed_ = false;
  bool PressedDouble_ = false;

 private:
  friend class TPaintToScope;

  // Write the point without firing the part's OnChange (the caller rebuilds the matrix);
  // the part is made only for a point other than the one it holds.
  void SetPositionQuietly(const TkoPoint& Value);
  void SetScaleQuietly(const TkoPoint& Value);
  // The parts as streams write them, without making them.
  const TkoPosition& WrittenPosition() const;
  const TkoPosition& WrittenScale() const;
  const TkoPosition& WrittenRotateCenter() const;
  const TkoBounds& WrittenMargins() const;
  const TkoBounds& WrittenPadding() const;
  void PositionChanged(TkoPersistent*) { MatrixChanged(); }
  void MarginsChanged(TkoPersistent*) { Realign(); }
  void PaddingChanged(TkoPersistent*);
  // Repaints happen when there is a host whose updates are on, outside PaintTo.
  bool RepaintsNow() const;
  bool SceneDesigning() const;
  // ObjectByPoint, or with ForHint HintObjectByPoint.
  TkoVisualObject* PickByPoint(float X, float Y, bool ForHint);
  // A negative size stored while the host designs becomes positive and mirrors Scale.
  void MirrorNegativeWidth();
  void MirrorNegativeHeight();
  // After a size change: mark, report the new area, realign parent and self.
  void SizeChanged();
  void RecalcEnabled();
  // PaintChildren's work for one child that needs painting.
  void PaintChild(TkoVisualObject& Child, TkoCanvas& Canvas);
  void SetInPaintToTree(bool Value);
  // PaintTo, the object standing in Base (nullptr: the canvas's own space) without a Parent.
  void PaintInto(TkoCanvas& Canvas, const TkoRect& Rect, TkoObject* Parent, const TkoMatrix* Base);
  // RecalcUpdateRect's work below the ancestors: the object and its visual descendants.
  void MarkUpdateRectTree();
  void SetTempCanvasTree(TkoCanvas* Value);
  void RecomputeAbsoluteTree();
  template <class F>
  void ForEachVisualChild(F&& Visit) const;
  // Realign's passes; a pass tells whether it had children to align.
  bool AlignPass(TkoAlign Align, TkoRect& Free);
  void AlignChild(TkoVisualObject& Child, TkoAlign Align, TkoRect& Free);
  // Input helpers.
  bool IsDisabledControl();
  void MoveInTabList(TkoVisualObject* Child, int Index);
  // Loaded's part: reorders the tab list by the children's LoadedTabOrder.
  void ApplyLoadedTabOrder();
  // A child leaves this tree: the host drops its references to the child's subtree.
  void ChildLeavesHost(TkoObject* Child);
  // The caret's fill and stroke brushes, reached through its published properties.
  TkoBrush* CaretBrush(const char* Name) const;

  // Input state.
  bool HitTest_ = true;
  bool ClipChildren_ = false;
  bool AutoCapture_ = false;
  mutable TkoOwned<TkoBounds> Margins_;  // made on first use, as the other parts
  TkoAlign Align_ = TkoAlign::maNone;
  mutable TkoOwned<TkoBounds> Padding_;
  TkoCanvas* TempCanvas_ = nullptr;  // lent by PaintTo, not owned
  float RotateAngle_ = 0;
  mutable TkoOwned<TkoPosition> Position_, Scale_, RotateCenter_;
  bool CanFocused_ = false;
  bool NoFocusTrigger_ = false;
  bool ClipParent_ = false;
  bool DesignHide_ = false;
  bool DesignFlag_ = false;
  bool CanClipped_ = true;
  TkoCursor Cursor_ = crDefault;
  TkoDragMode DragMode_ = TkoDragMode::muDragManual;
  bool DragDisableHighlight_ = false;
  std::u16string Hint_;
  bool ShowHint_ = false;
  bool Enabled_ = true;
  bool AbsoluteEnabled_ = true;
  std::vector<TkoVisualObject*> TabList_;  // not owned: the children are
  float Height_ = 50, LastHeight_ = 50, Width_ = 50, LastWidth_ = 50;
  bool Visible_ = true;
  TkoMatrix LocalMatrix_ = IdentityMatrix;
  TkoMatrix AbsoluteMatrix_ = IdentityMatrix;
  bool Realigning_ = false;
  bool Locked_ = false;
  float Opacity_ = 1;
  float AbsoluteOpacity_ = 1;
  bool InPaintTo_ = false;
  bool DeletingChildren_ = false;  // the whole area is repainted once, not child by child
  bool PaintingAsBrush_ = false;
  TkoRect UpdateRectCache_;
  // The cache holds an area once computed; a cache never computed is never reported.
  bool UpdateRectComputed_ = false;
  TkoVisualDirtySet Dirty_{TkoVisualDirty::Matrix, TkoVisualDirty::Opacity, TkoVisualDirty::UpdateRect,
                           TkoVisualDirty::EffectBitmap, TkoVisualDirty::AbsoluteEnabled};
  // PaintTo paints the object as a child of another parent without touching the tree.
  bool PaintToParentActive_ = false;
  TkoObject* PaintToParent_ = nullptr;
  // Without a parent: the matrix the painted object stands in (a visual brush's).
  const TkoMatrix* PaintToBase_ = nullptr;

  // Input, focus, drag and caret.
  TkoWeakPtr<TkoPopupMenu> PopupMenu_;  // not owned
  int16_t LoadedTabOrder_ = -1;
  TkoWeakPtr<TkoVisualObject> Caret_;        // a child owned by this object
  std::unique_ptr<TkoVisualEvents> Events_;  // made by the first handler set

  template <class E>
  const E& EventOf(E TkoVisualEvents::*Slot) const {
    return Events_ ? (*Events_).*Slot : UnsetEvent<E>();
  }
  template <class E>
  void SetEvent(E TkoVisualEvents::*Slot, E Value) {
    if (!Events_) {
      if (Value.Empty()) return;
      Events_ = std::make_unique<TkoVisualEvents>();
    }
    (*Events_).*Slot = std::move(Value);
  }
};

// A host's dirty rectangle R widened to whole pixels (the near edges floored, the far ones
// floored and increased by 1) and clipped to the host's Width x Height area; false when no
// pixel of the area is left. The test comes before the widening: a rectangle just left of
// or above the area would otherwise grow into it.
bool WidenUpdateRect(const TkoRect& R, std::int32_t Width, std::int32_t Height, TkoRect& Widened);
// Whether a host's background Fill paints nothing (no brush, or a solid colour of alpha
// 0), so the host clears its dirty rectangles instead.
bool HostFillClears(const TkoBrush& Fill);
// The pen a host hands its roots: thickness 1, flat caps, mitre joins, solid dashes,
// solid stroke and fill brushes.
void ResetHostPen(TkoCanvas& Canvas);

// Paints a host's roots as both hosts do: each root that is a visible visual object and
// touches one of Rects, in list order, gets its matrix on Canvas, BeforePaint, Paint,
// AfterPaint, its children and OnPaint. Roots that leave the list meanwhile are skipped;
// the walk stops when Host is freed.
void PaintHostRoots(const std::vector<TkoObject*>& Roots, std::span<const TkoRect> Rects, TkoCanvas& Canvas,
                    const TkoPersistent& Host);

}  // namespace ko

// SPDX-License-Identifier: MIT
// The 2D visual object, its alignment rule (TkoAlign) and the caches it keeps. Geometry
// and matrices are in visual_object.cpp, painting in visual_object_paint.cpp, the layout
// of aligned children in visual_object_align.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vector/core/bounds.h"
#include "vector/core/flag_set.h"
#include "vector/core/geometry.h"
#include "vector/core/object.h"
#include "vector/core/position.h"

namespace ko {

class TkoBitmap;
class TkoCanvas;
class TkoEffect;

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

// OnPaint: the object, the canvas it paints on and its local rectangle.
using TOnPaintEvent = TkoEvent<TkoPersistent*, TkoCanvas*, const TkoRect&>;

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
  TkoPosition* GetPosition() const { return Position_.get(); }
  TkoPosition* GetScale() const { return Scale_.get(); }
  float GetRotateAngle() const { return RotateAngle_; }
  // Folds the angle with NormalizeAngle and rebuilds the matrix.
  void SetRotateAngle(float Value);
  TkoPosition* GetRotateCenter() const { return RotateCenter_.get(); }
  float GetWidth() const { return Width_; }
  float GetHeight() const { return Height_; }
  TkoAlign GetAlign() const { return Align_; }
  TkoBounds* GetMargins() const { return Margins_.get(); }
  TkoBounds* GetPadding() const { return Padding_.get(); }
  bool GetVisible() const { return Visible_; }
  bool IsVisible() const { return Visible_; }
  // Reports the area the object leaves or takes, and runs the "IsVisible" triggers.
  void SetVisible(bool Value);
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
  // State that triggers read; input and focus handling keep it.
  bool GetIsMouseOver() const { return IsMouseOver_; }
  bool GetIsFocused() const { return IsFocused_; }
  bool GetIsDragOver() const { return IsDragOver_; }
  const TOnPaintEvent& GetOnPaint() const { return OnPaint_; }
  void SetOnPaint(TOnPaintEvent Value) { OnPaint_ = std::move(Value); }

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
  // The picture the effects work on; nullptr until the first effect is painted.
  TkoBitmap* GetEffectBitmap() const { return EffectBitmap_.get(); }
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
  // (Input, focus and drag operations come here.)
  // Asks every visual child to apply its pending style.
  virtual void ApplyResource();
  // Painting hooks: shapes and controls draw themselves on GetCanvas in local coordinates.
  virtual void BeforePaint() {}
  virtual void Paint() {}
  virtual void AfterPaint() {}
  virtual void PaintChildren();
  // Marks the absolute matrix of the object and its visual descendants for recomputation.
  virtual void RecalcAbsolute();
  virtual TkoPoint AbsoluteToLocal(const TkoPoint& P);
  virtual TkoPoint LocalToAbsolute(const TkoPoint& P);
  virtual TkoVector AbsoluteToLocalVector(const TkoVector& V);
  virtual TkoVector LocalToAbsoluteVector(const TkoVector& V);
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
  // Marks the update rectangle of the object, its visual parent and its visual descendants.
  void RecalcUpdateRect();
  bool GetAbsoluteVisible();
  // A TkoEffect child that is enabled or has a trigger (cached; false with EffectsDisabled).
  bool HasEffects();
  bool HasPaintReplacingEffect();
  bool HasAfterPaintEffect();
  // Marks the effect picture of the object (when it has effects) and of every visual
  // ancestor that has effects.
  void UpdateEffects();
  // An effect child's settings changed: rebuild the picture.
  void InvalidateEffectBitmap() { Dirty_.Include(TkoVisualDirty::EffectBitmap); }
  // An effect child was switched on: ask the children again whether effects exist.
  void MarkEffectsChanged() { EffectsChanged_ = true; }

  // --- painting into another canvas ---
  // Draws the object and its subtree into Canvas, scaled into Rect, as a child of Parent
  // (nullptr: as a root). Everything is put back afterwards, also when painting throws.
  void PaintTo(TkoCanvas& Canvas, const TkoRect& Rect, TkoObject* Parent = nullptr);
  // Draws the effect pictures, rebuilding them when they are out of date.
  void PaintEffects();

 protected:
  void ChildAdded(TkoObject* Child) override;
  void ChildRemoving(TkoObject* Child) override;
  void AttachedToParent() override;
  bool ForwardsTriggers() const override { return Locked_ && !HitTest_; }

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

 private:
  friend class TPaintToScope;

  void PositionChanged(TkoPersistent*) { MatrixChanged(); }
  void MarginsChanged(TkoPersistent*) { Realign(); }
  void PaddingChanged(TkoPersistent*);
  // Repaints happen when there is a host whose updates are on, outside PaintTo.
  bool RepaintsNow() const;
  bool SceneDesigning() const;
  // A negative size stored while the host designs becomes positive and mirrors Scale.
  void MirrorNegativeWidth();
  void MirrorNegativeHeight();
  // After a size change: mark, report the new area, realign parent and self.
  void SizeChanged();
  void RecalcEnabled();
  // PaintChildren's work for one child that needs painting.
  void PaintChild(TkoVisualObject& Child, TkoCanvas& Canvas);
  void SetInPaintToTree(bool Value);
  void SetTempCanvasTree(TkoCanvas* Value);
  void RecomputeAbsoluteTree();
  template <class F>
  void ForEachVisualChild(F&& Visit) const;
  // Realign's passes.
  void AlignPass(TkoAlign Align, TkoRect& Free);
  void AlignChild(TkoVisualObject& Child, TkoAlign Align, TkoRect& Free);

  // Input state.
  bool HitTest_ = true;
  bool ClipChildren_ = false;
  bool AutoCapture_ = false;
  TkoOwned<TkoBounds> Margins_;
  TkoAlign Align_ = TkoAlign::maNone;
  TkoOwned<TkoBounds> Padding_;
  TkoCanvas* TempCanvas_ = nullptr;  // lent by PaintTo, not owned
  float RotateAngle_ = 0;
  TkoOwned<TkoPosition> Position_, Scale_, RotateCenter_;
  bool CanFocused_ = false;
  bool NoFocusTrigger_ = false;
  bool ClipParent_ = false;
  bool DesignHide_ = false;
  TOnPaintEvent OnPaint_;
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
  TkoOwned<TkoBitmap> EffectBitmap_;  // made by the first effect painted
  bool Locked_ = false;
  float Opacity_ = 1;
  float AbsoluteOpacity_ = 1;
  bool InPaintTo_ = false;
  TkoRect UpdateRectCache_;
  // The cache holds an area once computed; a cache never computed is never reported.
  bool UpdateRectComputed_ = false;
  TkoVisualDirtySet Dirty_{TkoVisualDirty::Matrix, TkoVisualDirty::Opacity, TkoVisualDirty::UpdateRect,
                           TkoVisualDirty::EffectBitmap, TkoVisualDirty::AbsoluteEnabled};
  // PaintTo paints the object as a child of another parent without touching the tree.
  bool PaintToParentActive_ = false;
  TkoObject* PaintToParent_ = nullptr;
};

}  // namespace ko

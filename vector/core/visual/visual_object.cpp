// SPDX-License-Identifier: MIT
// TkoVisualObject: construction, published properties, matrices, coordinate conversions,
// rectangles, the size and position setters and the tree hooks.
#include "vector/core/visual/visual_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "vector/core/objects/designer.h"
#include "vector/core/objects/popup_menu.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/visual/effect.h"
#include "vector/core/visual/visual_object_p.h"

namespace ko {

namespace {

TkoMatrix TranslationMatrix(float X, float Y) { return {1, 0, 0, 0, 1, 0, X, Y, 1}; }

}  // namespace

const TkoClassInfo TkoVisualObject::ClassInfo = DefineClass<TkoVisualObject, TkoObject>(
    "TkoVisualObject",
    {
        ObjectProp("Position", &TkoVisualObject::GetPosition, &TkoVisualObject::WrittenPosition),
        ObjectProp("Scale", &TkoVisualObject::GetScale, &TkoVisualObject::WrittenScale),
        FloatProp("RotateAngle", &TkoVisualObject::GetRotateAngle, &TkoVisualObject::SetRotateAngle,
                  std::optional(0.f)),
        ObjectProp("RotateCenter", &TkoVisualObject::GetRotateCenter, &TkoVisualObject::WrittenRotateCenter),
        FloatProp("Width", &TkoVisualObject::GetWidth, &TkoVisualObject::SetWidth, std::optional(50.f)),
        FloatProp("Height", &TkoVisualObject::GetHeight, &TkoVisualObject::SetHeight, std::optional(50.f)),
        EnumProp("Align", &TkoVisualObject::GetAlign, &TkoVisualObject::SetAlign, std::optional(TkoAlign::maNone)),
        ObjectProp("Margins", &TkoVisualObject::GetMargins, &TkoVisualObject::WrittenMargins),
        ObjectProp("Padding", &TkoVisualObject::GetPadding, &TkoVisualObject::WrittenPadding),
        BoolProp("Visible", &TkoVisualObject::GetVisible, &TkoVisualObject::SetVisible, true),
        StateProp("IsVisible", &TkoVisualObject::IsVisible),
        BoolProp("Enabled", &TkoVisualObject::GetEnabled, &TkoVisualObject::SetEnabled, true),
        FloatProp("Opacity", &TkoVisualObject::GetOpacity, &TkoVisualObject::SetOpacity, std::optional(1.f)),
        BoolProp("HitTest", &TkoVisualObject::GetHitTest, &TkoVisualObject::SetHitTest, true),
        BoolProp("ClipChildren", &TkoVisualObject::GetClipChildren, &TkoVisualObject::SetClipChildren, false),
        BoolProp("ClipParent", &TkoVisualObject::GetClipParent, &TkoVisualObject::SetClipParent, false),
        BoolProp("CanClipped", &TkoVisualObject::GetCanClipped, &TkoVisualObject::SetCanClipped, true),
        BoolProp("Locked", &TkoVisualObject::GetLocked, &TkoVisualObject::SetLocked, false),
        BoolProp("DesignHide", &TkoVisualObject::GetDesignHide, &TkoVisualObject::SetDesignHide, false),
        IntProp("Cursor", &TkoVisualObject::GetCursor, &TkoVisualObject::SetCursor, std::optional(crDefault)),
        EnumProp("DragMode", &TkoVisualObject::GetDragMode, &TkoVisualObject::SetDragMode,
                 std::optional(TkoDragMode::muDragManual)),
        BoolProp("DragDisableHighlight", &TkoVisualObject::GetDragDisableHighlight,
                 &TkoVisualObject::SetDragDisableHighlight, false),
        WideStringProp("Hint", &TkoVisualObject::GetHint, &TkoVisualObject::SetHint),
        BoolProp("ShowHint", &TkoVisualObject::GetShowHint, &TkoVisualObject::SetShowHint, false),
        ComponentProp("PopupMenu", &TkoVisualObject::GetPopupMenu, &TkoVisualObject::SetPopupMenu),
        StateProp("IsMouseOver", &TkoVisualObject::GetIsMouseOver),
        StateProp("IsFocused", &TkoVisualObject::GetIsFocused),
        StateProp("IsDragOver", &TkoVisualObject::GetIsDragOver),
        EventProp("OnMouseDown", &TkoVisualObject::GetOnMouseDown, &TkoVisualObject::SetOnMouseDown),
        EventProp("OnMouseMove", &TkoVisualObject::GetOnMouseMove, &TkoVisualObject::SetOnMouseMove),
        EventProp("OnMouseUp", &TkoVisualObject::GetOnMouseUp, &TkoVisualObject::SetOnMouseUp),
        EventProp("OnMouseWheel", &TkoVisualObject::GetOnMouseWheel, &TkoVisualObject::SetOnMouseWheel),
        EventProp("OnClick", &TkoVisualObject::GetOnClick, &TkoVisualObject::SetOnClick),
        EventProp("OnDblClick", &TkoVisualObject::GetOnDblClick, &TkoVisualObject::SetOnDblClick),
        EventProp("OnMouseEnter", &TkoVisualObject::GetOnMouseEnter, &TkoVisualObject::SetOnMouseEnter),
        EventProp("OnMouseLeave", &TkoVisualObject::GetOnMouseLeave, &TkoVisualObject::SetOnMouseLeave),
        EventProp("OnPaint", &TkoVisualObject::GetOnPaint, &TkoVisualObject::SetOnPaint),
        EventProp("OnKeyDown", &TkoVisualObject::GetOnKeyDown, &TkoVisualObject::SetOnKeyDown),
        EventProp("OnKeyUp", &TkoVisualObject::GetOnKeyUp, &TkoVisualObject::SetOnKeyUp),
        EventProp("OnDragEnter", &TkoVisualObject::GetOnDragEnter, &TkoVisualObject::SetOnDragEnter),
        EventProp("OnDragOver", &TkoVisualObject::GetOnDragOver, &TkoVisualObject::SetOnDragOver),
        EventProp("OnDragDrop", &TkoVisualObject::GetOnDragDrop, &TkoVisualObject::SetOnDragDrop),
        EventProp("OnDragLeave", &TkoVisualObject::GetOnDragLeave, &TkoVisualObject::SetOnDragLeave),
    });

TkoVisualObject::TkoVisualObject(TkoComponent* Owner) : TkoObject(Owner) { SetVisual(this); }

// --- the parts, made on first use ---

namespace {

// Makes Part with its default and connects it to Handler of Owner, unless made already.
template <auto Handler, class T, class D>
T* MadePart(TkoOwned<T>& Part, const D& Default, const TkoVisualObject& Owner) {
  if (!Part) {
    Part.reset(new T(Default));
    Part->OnChange = TkoNotifyEvent::Bind<Handler>(const_cast<TkoVisualObject*>(&Owner));
  }
  return Part.get();
}

// A part as streams write it: the part, or while it is not made one at its default (which
// writes nothing of its own, and what an ancestor's part differs in).
template <class T, class D>
const T& WrittenPart(const TkoOwned<T>& Part, const D& Default) {
  return Part ? *Part : Default;
}

// The parts at their defaults, made on first need (whatever the order in which the
// program's statics start) and never changed: streams and readers only read them.
TkoPosition& DefaultPosition() {
  static TkoPosition Part({0, 0});
  return Part;
}
TkoPosition& DefaultScale() {
  static TkoPosition Part({1, 1});
  return Part;
}
TkoPosition& DefaultRotateCenter() {
  static TkoPosition Part({0.5f, 0.5f});
  return Part;
}
TkoBounds& DefaultBounds() {
  static TkoBounds Part;
  return Part;
}

}  // namespace

TkoPosition* TkoVisualObject::GetPosition() const {
  return MadePart<&TkoVisualObject::PositionChanged>(Position_, DefaultPosition().GetDefaultValue(), *this);
}
TkoPosition* TkoVisualObject::GetScale() const {
  return MadePart<&TkoVisualObject::PositionChanged>(Scale_, DefaultScale().GetDefaultValue(), *this);
}
TkoPosition* TkoVisualObject::GetRotateCenter() const {
  return MadePart<&TkoVisualObject::PositionChanged>(RotateCenter_, DefaultRotateCenter().GetDefaultValue(), *this);
}
TkoBounds* TkoVisualObject::GetMargins() const {
  return MadePart<&TkoVisualObject::MarginsChanged>(Margins_, DefaultBounds().GetDefaultValue(), *this);
}
TkoBounds* TkoVisualObject::GetPadding() const {
  return MadePart<&TkoVisualObject::PaddingChanged>(Padding_, DefaultBounds().GetDefaultValue(), *this);
}
const TkoPosition& TkoVisualObject::WrittenPosition() const { return WrittenPart(Position_, DefaultPosition()); }
const TkoPosition& TkoVisualObject::WrittenScale() const { return WrittenPart(Scale_, DefaultScale()); }
const TkoPosition& TkoVisualObject::WrittenRotateCenter() const {
  return WrittenPart(RotateCenter_, DefaultRotateCenter());
}
const TkoBounds& TkoVisualObject::WrittenMargins() const { return WrittenPart(Margins_, DefaultBounds()); }
const TkoBounds& TkoVisualObject::WrittenPadding() const { return WrittenPart(Padding_, DefaultBounds()); }

void TkoVisualObject::SetPositionQuietly(const TkoPoint& Value) {
  if (Value != GetPositionPoint()) SetPointQuietly(*GetPosition(), Value);
}

void TkoVisualObject::SetScaleQuietly(const TkoPoint& Value) {
  if (Value != GetScalePoint()) SetPointQuietly(*GetScale(), Value);
}

TkoVisualObject::~TkoVisualObject() {
  // A constructor that threw never reached Free: unlink while the visual part is whole.
  if (!IsDestroying()) {
    MarkDead();
    TkoVisualObject::BeforeDestruction();
  }
}

TkoVisualObject* TkoVisualObject::VisualParent() const {
  TkoObject* Parent = PaintToParentActive_ ? PaintToParent_ : GetParent();
  return Parent ? Parent->AsVisualObject() : nullptr;
}

bool TkoVisualObject::SceneDesigning() const { return GetScene() && GetScene()->GetDesigning(); }

bool TkoVisualObject::RepaintsNow() const { return GetScene() && !GetScene()->GetDisableUpdate() && !InPaintTo_; }

void TkoVisualObject::Loaded() {
  TkoObject::Loaded();
  LastWidth_ = Width_;
  LastHeight_ = Height_;
  MatrixChanged();
  if (GetChildrenCount() > 0) Realign();
  ApplyLoadedTabOrder();
}

void TkoVisualObject::DeleteChildren() {
  // The children go now: the tab list must not outlive them.
  TabList_.clear();
  const bool HadChildren = GetChildrenCount() > 0;
  // Whatever the children showed lies within this object's area.
  if (HadChildren) Repaint();
  DeletingChildren_ = true;
  TkoObject::DeleteChildren();
  DeletingChildren_ = false;
  if (HadChildren) RecalcUpdateRect();
}

// --- tree hooks ---

void TkoVisualObject::ChildAdded(TkoObject* Child) {
  TkoVisualObject* Visual = Child->AsVisualObject();
  // Its place on the page now follows this object's matrix.
  if (Visual) Visual->RecalcAbsolute();
  if (!IsLoading()) {
    // Only the new child's subtree has a new area; the other children keep theirs.
    MarkDirty(TkoVisualDirty::UpdateRect);
    if (TkoVisualObject* Parent = VisualParent()) Parent->MarkDirty(TkoVisualDirty::UpdateRect);
    if (Visual) {
      Visual->RecalcUpdateRect();
      Visual->Repaint();
    }
    if (HasEffects()) {
      MarkDirty(TkoVisualDirty::EffectBitmap);
      Repaint();
    }
    if (Visual && Visual->GetAlign() != TkoAlign::maNone) Realign();
  }
  if (Visual) TabList_.push_back(Visual);
}

void TkoVisualObject::ChildRemoving(TkoObject* Child) {
  TkoVisualObject* Visual = Child->AsVisualObject();
  // The area the child leaves is wiped, unless this object is going too (it has left
  // its host by then) or repaints its whole area once.
  if (GetScene() && !IsLoading() && !DeletingChildren_) {
    if (Visual) {
      Visual->Repaint();
      Visual->RecalcUpdateRect();  // the ancestors' areas no longer hold the child's
      Visual->RecalcAbsolute();    // nor does this object's matrix place it any more
    }
    if (HasEffects()) {
      MarkDirty(TkoVisualDirty::EffectBitmap);
      Repaint();
      RecalcUpdateRect();  // a leaving effect takes its margin along
    }
  }
  if (Visual) {
    // Children mostly leave from the end, so the search starts there.
    if (const auto It = std::find(TabList_.rbegin(), TabList_.rend(), Visual); It != TabList_.rend())
      TabList_.erase(std::next(It).base());
  }
  ChildLeavesHost(Child);
}

void TkoVisualObject::AttachedToParent() {
  if (!GetParent()->IsLoading()) RecalcOpacity();
}

// --- matrices and coordinates ---

void TkoVisualObject::MatrixChanged() {
  if (RepaintsNow()) Repaint();  // the old area
  LocalMatrix_ = IdentityMatrix;
  const TkoPoint Scale = GetScalePoint(), Position = GetPositionPoint();
  LocalMatrix_.m11 = Scale.X;
  LocalMatrix_.m22 = Scale.Y;
  LocalMatrix_.m31 = Position.X;
  LocalMatrix_.m32 = Position.Y;
  if (RotateAngle_ != 0) {
    // Row vectors: about the centre first, then scale and move.
    const TkoPoint Center = GetRotateCenterPoint();
    const float CX = Center.X * Width_;
    const float CY = Center.Y * Height_;
    TkoMatrix M = MatrixMultiply(TranslationMatrix(-CX, -CY), CreateRotationMatrix(DegToRad(RotateAngle_)));
    M = MatrixMultiply(M, TranslationMatrix(CX, CY));
    LocalMatrix_ = MatrixMultiply(M, LocalMatrix_);
  }
  RecalcAbsolute();
  RecalcUpdateRect();
  // The object's own picture is marked as its matrix is computed; its ancestors' show it
  // where it was. PaintTo's own moves change nothing anyone sees.
  if (!InPaintTo_)
    if (TkoVisualObject* Parent = VisualParent()) Parent->UpdateEffects();
  if (RepaintsNow()) Repaint();  // the new area
}

TkoMatrix TkoVisualObject::GetAbsoluteMatrix() {
  if (!IsDirty(TkoVisualDirty::Matrix)) return AbsoluteMatrix_;
  if (TkoVisualObject* Parent = VisualParent())
    AbsoluteMatrix_ =
        MatrixMultiply(MatrixMultiply(LocalMatrix_, Parent->GetChildrenMatrix()), Parent->GetAbsoluteMatrix());
  else
    AbsoluteMatrix_ = PaintToBase_ ? MatrixMultiply(LocalMatrix_, *PaintToBase_) : LocalMatrix_;
  Dirty_.Exclude(TkoVisualDirty::Matrix);
  if (!InPaintTo_) MarkDirty(TkoVisualDirty::EffectBitmap);
  // The area the object covered under its previous matrix, as the cache still holds it.
  if (RepaintsNow() && UpdateRectComputed_) Repaint();
  return AbsoluteMatrix_;
}

TkoMatrix TkoVisualObject::GetChildrenMatrix() { return IdentityMatrix; }

TkoPoint TkoVisualObject::GetAbsoluteScale() {
  TkoPoint Result = GetScalePoint();
  for (TkoVisualObject* P = VisualParent(); P; P = P->VisualParent()) {
    const TkoPoint Scale = P->GetScalePoint();
    Result.X *= Scale.X;
    Result.Y *= Scale.Y;
  }
  return Result;
}

void TkoVisualObject::RecalcAbsolute() {
  MarkDirty(TkoVisualDirty::Matrix);
  ForEachVisualChild([](TkoVisualObject& C) { C.RecalcAbsolute(); });
}

TkoPoint TkoVisualObject::LocalToAbsolute(const TkoPoint& P) {
  return VectorToPoint(VectorTransform(MakeVector(P.X, P.Y, 1), GetAbsoluteMatrix()));
}

TkoPoint TkoVisualObject::AbsoluteToLocal(const TkoPoint& P) {
  TkoMatrix M = GetAbsoluteMatrix();
  MatrixInvert(M);
  return VectorToPoint(VectorTransform(MakeVector(P.X, P.Y, 1), M));
}

TkoVector TkoVisualObject::LocalToAbsoluteVector(const TkoVector& V) {
  return VectorTransform(MakeVector(V.X, V.Y, 0), GetAbsoluteMatrix());
}

TkoVector TkoVisualObject::AbsoluteToLocalVector(const TkoVector& V) {
  TkoMatrix M = GetAbsoluteMatrix();
  MatrixInvert(M);
  return VectorTransform(MakeVector(V.X, V.Y, 0), M);
}

// --- rectangles ---

TkoRect TkoVisualObject::GetLocalRect() { return {0, 0, Width_, Height_}; }

TkoRect TkoVisualObject::GetBoundsRect() { return {0, 0, Width_, Height_}; }

TkoRect TkoVisualObject::GetClipRect() { return {0, 0, Width_, Height_}; }

TkoRect TkoVisualObject::GetParentedRect() {
  const TkoPoint P = GetPositionPoint();
  return {P.X, P.Y, P.X + Width_, P.Y + Height_};
}

TkoRect TkoVisualObject::GetAbsoluteRect() {
  const std::array<TkoPoint, 4> Corners = {LocalToAbsolute({0, 0}), LocalToAbsolute({0, Height_}),
                                           LocalToAbsolute({Width_, Height_}), LocalToAbsolute({Width_, 0})};
  return PointsBounds(Corners);
}

TkoRect TkoVisualObject::GetSubtreeRect() {
  TkoRect R = GetAbsoluteRect();
  if (ClipChildren_) return R;
  ForEachVisualChild([&](TkoVisualObject& C) {
    if (C.Visible_) R = UniteRects(R, C.GetSubtreeRect());
  });
  return R;
}

// --- geometry setters ---
// Sizes, places and angles that are not finite would spread to every descendant and reach
// the host as rectangles of NaN: the setters ignore them.

void TkoVisualObject::SetRotateAngle(float Value) {
  if (Value == RotateAngle_ || !std::isfinite(Value)) return;
  RotateAngle_ = NormalizeAngle(Value);
  MatrixChanged();
}

void TkoVisualObject::MirrorNegativeWidth() {
  if (Width_ >= 0 || !SceneDesigning()) return;
  Width_ = -Width_;
  GetScale()->SetX(-GetScale()->GetX());
}

void TkoVisualObject::MirrorNegativeHeight() {
  if (Height_ >= 0 || !SceneDesigning()) return;
  Height_ = -Height_;
  GetScale()->SetY(-GetScale()->GetY());
}

void TkoVisualObject::SizeChanged() {
  if (IsLoading() || !GetScene()) return;
  UpdateEffects();
  RecalcUpdateRect();
  // The new area too: without it an object that grows is never painted where it grew.
  Repaint();
  if (TkoVisualObject* Parent = VisualParent())
    if (Align_ != TkoAlign::maNone || Parent->RealignsOnChildResize()) Parent->Realign();
  if (GetChildrenCount() > 0) Realign();
}

void TkoVisualObject::SetWidth(float Value) {
  if (Value == Width_ || !std::isfinite(Value)) return;
  Repaint();  // the old area
  Width_ = Value;
  MirrorNegativeWidth();
  SizeChanged();
}

void TkoVisualObject::SetHeight(float Value) {
  if (Value == Height_ || !std::isfinite(Value)) return;
  Repaint();  // the old area
  Height_ = Value;
  MirrorNegativeHeight();
  SizeChanged();
}

void TkoVisualObject::SetBounds(float X, float Y, float Width, float Height) {
  if (!AllFinite({X, Y, Width, Height})) return;
  Repaint();  // the old area
  bool Resized = false;
  if (Height != Height_) {
    Height_ = Height;
    MirrorNegativeHeight();
    Resized = true;
  }
  if (Width != Width_) {
    Width_ = Width;
    MirrorNegativeWidth();
    Resized = true;
  }
  bool Moved = false;
  if (const TkoPoint Old = GetPositionPoint(); X != Old.X || Y != Old.Y) {
    SetPositionQuietly({X, Y});
    MatrixChanged();  // marks the update rectangle and reports the new area
    Moved = true;
  }
  if (IsLoading() || !Resized) return;
  if (!Moved && GetScene()) {
    // The cached area still has the old size.
    RecalcUpdateRect();
    Repaint();
  }
  if (TkoVisualObject* Parent = VisualParent(); Parent && Align_ != TkoAlign::maNone) Parent->Realign();
  if (GetChildrenCount() > 0) Realign();
}

void TkoVisualObject::SetBoundsRect(const TkoRect& R) {
  if (!AllFinite({R.Left, R.Top, R.Right, R.Bottom})) return;
  Repaint();
  Width_ = R.Right - R.Left;
  Height_ = R.Bottom - R.Top;
  const TkoPoint Center = GetRotateCenterPoint();
  const float CX = Center.X, CY = Center.Y;
  TkoPoint P = LocalToAbsolute({Width_ * CX + R.Left, Height_ * CY + R.Top});
  if (TkoVisualObject* Parent = VisualParent()) P = Parent->AbsoluteToLocal(P);
  TkoPoint NewScale = GetScalePoint();
  SetPositionQuietly({P.X - CX * NewScale.X * Width_, P.Y - CY * NewScale.Y * Height_});
  if (Width_ < 0) {
    Width_ = -Width_;
    NewScale.X = -NewScale.X;
  }
  if (Height_ < 0) {
    Height_ = -Height_;
    NewScale.Y = -NewScale.Y;
  }
  SetScaleQuietly(NewScale);
  MatrixChanged();
  Realign();
}

void TkoVisualObject::SetSizeNoUpdate(float Width, float Height) {
  if (!AllFinite({Width, Height})) return;
  Width_ = LastWidth_ = Width;
  Height_ = LastHeight_ = Height;
}

void TkoVisualObject::SetAlign(TkoAlign Value) {
  if (Value == Align_) return;
  Align_ = Value;
  if (!IsLoading())
    if (TkoVisualObject* Parent = VisualParent()) Parent->Realign();
}

void TkoVisualObject::PaddingChanged(TkoPersistent*) {
  if (TkoVisualObject* Parent = VisualParent()) Parent->Realign();
}

// --- state that spreads through the subtree ---

void TkoVisualObject::SetLockedTree(bool Value) {
  Locked_ = Value;
  ForEachVisualChild([&](TkoVisualObject& C) { C.SetLockedTree(Value); });
}

void TkoVisualObject::SetDesignHideTree(bool Value) {
  DesignHide_ = Value;
  ForEachVisualChild([&](TkoVisualObject& C) { C.SetDesignHideTree(Value); });
}

void TkoVisualObject::SetDesignHide(bool Value) {
  if (Value == DesignHide_) return;
  DesignHide_ = Value;
  if (!SceneDesigning() || !GetParent()) return;
  // Hiding the host's selection hands the designer's selection to the visual parent.
  TkoVisualObject* Parent = VisualParent();
  if (TkoDesigner* Hook = Designer(); Hook && Value && GetScene()->GetSelected() == this) {
    const TkoAliveGuard Alive(this);
    Hook->SelectObject(GetOwner(), Parent, {});
    if (!Alive) return;
    Parent = VisualParent();
  }
  if (Parent) Parent->Repaint();
}

void TkoVisualObject::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  RecalcEnabled();
  RecalcOpacity();
  Repaint();
}

void TkoVisualObject::RecalcEnabled() {
  MarkDirty(TkoVisualDirty::AbsoluteEnabled);
  ForEachVisualChild([](TkoVisualObject& C) { C.RecalcEnabled(); });
}

bool TkoVisualObject::GetAbsoluteEnabled() {
  if (!IsDirty(TkoVisualDirty::AbsoluteEnabled)) return AbsoluteEnabled_;
  TkoVisualObject* Parent = VisualParent();
  AbsoluteEnabled_ = (Parent && !Parent->GetAbsoluteEnabled()) ? false : Enabled_;
  Dirty_.Exclude(TkoVisualDirty::AbsoluteEnabled);
  // An object that cannot be used cannot keep the focus.
  if (!AbsoluteEnabled_ && CanFocused_ && IsFocused_ && GetScene()) GetScene()->SetFocused(nullptr);
  return AbsoluteEnabled_;
}

void TkoVisualObject::ApplyResource() {
  ForEachVisualChild([](TkoVisualObject& C) { C.ApplyResource(); });
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoVisualObject: update rectangles and repaint, visibility and opacity with their
// caches, painting the children, painting into another canvas, and the effect picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "vector/core/objects/designer.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/effect.h"
#include "vector/core/visual/visual_object.h"
#include "vector/core/visual/visual_object_p.h"

namespace ko {

namespace {

template <class F>
void ForEachEffect(const TkoObject& Object, F&& Visit) {
  for (int I = 0; I < Object.GetChildrenCount(); ++I)
    if (auto* E = dynamic_cast<TkoEffect*>(Object.GetChild(I))) Visit(*E);
}

// One side of an effect picture in pixels: Length truncated toward zero, or 0 when that
// is no whole pixel, is not a number or does not fit a bitmap side.
std::int32_t PictureSide(float Length) {
  const double Side = std::trunc(static_cast<double>(Length));
  if (!(Side >= 1) || Side > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(Side);
}

// The frame drawn around a child: its local rectangle shrunk by 1, radius 1, opacity 1.
void StrokeChildFrame(TkoCanvas& Canvas, TkoVisualObject& Child, TkoColor Color, TkoStrokeDash Dash, float Thickness) {
  Canvas.SetMatrix(Child.GetAbsoluteMatrix());
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetStroke()->SetSolidColor(Color);
  Canvas.SetStrokeCap(TkoStrokeCap::muCapFlat);
  Canvas.SetStrokeJoin(TkoStrokeJoin::muJoinMiter);
  Canvas.SetStrokeDash(Dash);
  Canvas.SetStrokeThickness(Thickness);
  TkoRect R = Child.GetLocalRect();
  GrowRect(R, -1, -1);
  Canvas.DrawRect(R, 1, 1, AllCorners, 1, TkoCornerType::muCornerRound);
}

// Within 0..1; not-a-number counts as 0.
float ClampOpacity(float Value) { return !(Value > 0) ? 0.f : (Value > 1 ? 1.f : Value); }

}  // namespace

// --- update rectangle and repaint ---

void TkoVisualObject::Repaint() {
  ImuScene* Scene = GetScene();
  if (!Scene) return;
  const bool Designing = Scene->GetDesigning();
  if (!Visible_ && !Designing) return;
  if (Designing && DesignHide_) return;
  if (Scene->GetDisableUpdate()) return;
  if (!Designing && !GetAbsoluteVisible()) return;
  Scene->AddUpdateRect(GetUpdateRect());
}

TkoRect TkoVisualObject::GetUpdateRect() {
  if (!IsDirty(TkoVisualDirty::UpdateRect)) return UpdateRectCache_;
  ImuScene* Scene = GetScene();
  // Without a host, while its updates are off or while loading, the area is the object's
  // own and stays marked: once reported it must hold the descendants and effects too.
  if (!Scene || Scene->GetDisableUpdate() || IsLoading()) return GetAbsoluteRect();
  Dirty_.Exclude(TkoVisualDirty::UpdateRect);
  // Calls made while the absolute rectangle is computed still see the previous area.
  UpdateRectCache_ = GetAbsoluteRect();
  UpdateRectComputed_ = true;

  for (TkoVisualObject* A = VisualParent(); A; A = A->VisualParent()) {
    if (!A->ClipChildren_) continue;
    const TkoRect Clip = A->GetUpdateRect();
    const TkoRect Own = UpdateRectCache_;
    IntersectRects(Own, Clip, UpdateRectCache_);
  }
  // Room for a focus frame.
  if (CanFocused_ && IsFocused_) GrowRect(UpdateRectCache_, 5, 5);
  // Room for the designer's selection frame and its caption.
  if (Scene->GetSelected() == this) {
    GrowRect(UpdateRectCache_, 4, 4);
    UpdateRectCache_.Top -= 13;
  }
  if (Scene->GetPlaceObject() == this) {
    GrowRect(UpdateRectCache_, 1, 1);
    UpdateRectCache_.Top -= 20;
    if (RectWidth(UpdateRectCache_) < 160) UpdateRectCache_.Right = UpdateRectCache_.Left + 160;
  }
  if (!ClipChildren_) {
    if (HasEffects()) {
      const TkoRect E = GetEffectsRect();
      const std::array<TkoPoint, 4> Corners = {LocalToAbsolute({E.Left, E.Top}), LocalToAbsolute({E.Left, E.Bottom}),
                                               LocalToAbsolute({E.Right, E.Bottom}), LocalToAbsolute({E.Right, E.Top})};
      UpdateRectCache_ = UniteRects(UpdateRectCache_, PointsBounds(Corners));
    }
    ForEachVisualChild([&](TkoVisualObject& C) {
      const TkoRect Child = C.GetUpdateRect();
      UpdateRectCache_ = UniteRects(UpdateRectCache_, Child);
    });
  }
  return UpdateRectCache_;
}

void TkoVisualObject::RecalcUpdateRect() {
  // Every ancestor's area holds this one's, so each is computed again before it is next
  // reported; an ancestor may have been recomputed on its own since it was last marked.
  for (TkoVisualObject* A = VisualParent(); A; A = A->VisualParent()) A->MarkDirty(TkoVisualDirty::UpdateRect);
  MarkUpdateRectTree();
}

void TkoVisualObject::MarkUpdateRectTree() {
  // Descends even below objects already marked: a descendant may have been recomputed
  // on its own since, and must not keep an area its ancestor's change made stale.
  MarkDirty(TkoVisualDirty::UpdateRect);
  ForEachVisualChild([](TkoVisualObject& C) { C.MarkUpdateRectTree(); });
}

void TkoVisualObject::SetClipChildren(bool Value) {
  // The area as clipped before and as clipped now.
  SetAndRepaint(ClipChildren_, Value, AreaChange);
}

// --- effects ---

TkoRect TkoVisualObject::GetEffectsRect() {
  const TkoRect Local = GetLocalRect();
  TkoRect Result = Local;
  ForEachEffect(*this, [&](TkoEffect& E) {
    if (E.GetEnabled()) Result = UniteRects(Result, E.GetRect(Local));
  });
  return Result;
}

bool TkoVisualObject::HasEffects() {
  if (GetEffectsDisabled()) return false;
  if (EffectsChanged_) {
    EffectsChanged_ = false;
    HasEffectCache_ = false;
    ForEachEffect(*this, [&](TkoEffect& E) {
      if (E.GetEnabled() || !E.GetTrigger().empty()) HasEffectCache_ = true;
    });
  }
  return HasEffectCache_;
}

// Both ask every paint: the cached answer of HasEffects spares objects with many children
// and no effect the walk over them (only enabled effects count, and enabling one marks it).
bool TkoVisualObject::HasPaintReplacingEffect() {
  if (!HasEffects()) return false;
  bool Found = false;
  ForEachEffect(*this, [&](TkoEffect& E) { Found = Found || (E.GetEnabled() && E.GetDisablePaint()); });
  return Found;
}

bool TkoVisualObject::HasAfterPaintEffect() {
  if (!HasEffects()) return false;
  bool Found = false;
  ForEachEffect(*this, [&](TkoEffect& E) { Found = Found || (E.GetEnabled() && E.GetAfterPaint()); });
  return Found;
}

void TkoVisualObject::UpdateEffects() {
  if (HasEffects()) MarkDirty(TkoVisualDirty::EffectBitmap);
  if (TkoVisualObject* Parent = VisualParent()) Parent->UpdateEffects();
}

void TkoVisualObject::LookChanged(TkoVisualDirtySet Marks) {
  if (Marks.Contains(TkoVisualDirty::UpdateRect)) RecalcUpdateRect();
  if (Marks.Contains(TkoVisualDirty::EffectBitmap)) UpdateEffects();
  Repaint();
}

// --- visibility and opacity ---

bool TkoVisualObject::GetAbsoluteVisible() {
  for (TkoVisualObject* O = this; O; O = O->VisualParent())
    if (!O->Visible_) return false;
  return true;
}

void TkoVisualObject::SetVisible(bool Value) {
  if (Value == Visible_) return;
  // The area it leaves.
  if (Visible_ && GetScene() && !GetScene()->GetDisableUpdate()) GetScene()->AddUpdateRect(GetUpdateRect());
  Visible_ = Value;
  // The pictures of ancestors with effects show it or leave it out.
  if (TkoVisualObject* Parent = VisualParent()) Parent->UpdateEffects();
  if (!IsLoading() && Align_ != TkoAlign::maNone)
    if (TkoVisualObject* Parent = VisualParent()) Parent->Realign();
  if (Visible_) {
    // The area it takes.
    if (GetScene() && !GetScene()->GetDisableUpdate()) GetScene()->AddUpdateRect(GetUpdateRect());
    StartTriggerAnimation(this, "IsVisible");
  } else if (CanFocused_ && IsFocused_ && GetScene()) {
    GetScene()->SetFocused(nullptr);
  }
}

float TkoVisualObject::GetAbsoluteOpacity() {
  if (!IsDirty(TkoVisualDirty::Opacity)) return AbsoluteOpacity_;
  TkoVisualObject* Parent = VisualParent();
  float Value = Parent ? Opacity_ * Parent->GetAbsoluteOpacity() : Opacity_;
  if (!GetAbsoluteEnabled() && GetScene()) {
    // Disabled objects look faded, except the first root and its direct children.
    const TkoObject* Root = GetScene()->GetRoot();
    const TkoObject* ParentObject = PaintToParentActive_ ? PaintToParent_ : GetParent();
    if (Root != this && Root != ParentObject) Value *= 0.8f;
  }
  AbsoluteOpacity_ = Value;
  Dirty_.Exclude(TkoVisualDirty::Opacity);
  return AbsoluteOpacity_;
}

void TkoVisualObject::RecalcOpacity() {
  MarkDirty(TkoVisualDirty::Opacity);
  ForEachVisualChild([](TkoVisualObject& C) { C.RecalcOpacity(); });
}

void TkoVisualObject::SetOpacity(float Value) {
  const float Clamped = ClampOpacity(Value);
  if (Clamped == Opacity_) return;
  Opacity_ = Clamped;
  RecalcOpacity();
  // The effect pictures show the object at its opacity; pictures an object keeps of its
  // own drawing do not depend on it (LookChanged would redraw them).
  UpdateEffects();
  Repaint();
}

// --- painting ---

TkoCanvas* TkoVisualObject::GetCanvas() const {
  if (TempCanvas_) return TempCanvas_;
  return GetScene() ? GetScene()->GetCanvas() : nullptr;
}

void TkoVisualObject::PaintChildren() {
  ImuScene* Scene = GetScene();
  if (!Scene || GetChildrenCount() == 0) return;
  const bool Designing = Scene->GetDesigning();
  const TkoAliveGuard Alive(this);
  const TChildRange Range = ChildrenToPaint();
  for (int I = std::max(Range.First, 0); Alive && I < std::min(Range.End, GetChildrenCount()); ++I) {
    TkoVisualObject* Child = GetChild(I)->AsVisualObject();
    if (!Child) continue;
    if (!Child->Visible_ && !(Designing && !Child->Locked_)) continue;
    if (Designing && Child->DesignHide_) continue;
    if (Child->GetScene() != Scene) Child->SetScene(Scene);
    if (ClipChildren_ && !RectsOverlap(Child->GetUpdateRect(), GetUpdateRect())) continue;
    TkoCanvas* Canvas = Child->GetCanvas();
    if (!Canvas) continue;

    bool NeedsPaint = Designing || Child->InPaintTo_;
    if (!NeedsPaint) {
      const TkoRect Area = UniteRects(Child->GetUpdateRect(), Child->GetSubtreeRect());
      for (int R = 0; !NeedsPaint && R < Scene->GetUpdateRectsCount(); ++R)
        NeedsPaint = RectsOverlap(Area, Scene->GetUpdateRect(R));
    }
    const TkoAliveGuard ChildAlive(Child);
    if (NeedsPaint) PaintChild(*Child, *Canvas);
    if (!Alive || !ChildAlive) continue;
    // Effects drawn over the object, also when the object itself was not repainted.
    if (Child->HasAfterPaintEffect()) {
      Canvas->SetMatrix(Child->GetAbsoluteMatrix());
      Child->PaintEffects();
    }
  }
}

void TkoVisualObject::PaintChild(TkoVisualObject& Child, TkoCanvas& Canvas) {
  std::optional<TkoCanvasSaveScope> Clip;
  if (ClipChildren_ && Child.CanClipped_) {
    Clip.emplace(Canvas);
    Canvas.SetMatrix(GetAbsoluteMatrix());
    Canvas.IntersectClipRect(GetClipRect());
  }
  const TkoAliveGuard ChildAlive(&Child);
  Canvas.SetMatrix(Child.GetAbsoluteMatrix());
  Child.BeforePaint();
  if (!ChildAlive) return;
  if (!Child.HasAfterPaintEffect()) Child.PaintEffects();  // effect pictures lie under the object
  Canvas.SetMatrix(Child.GetAbsoluteMatrix());
  if (!Child.HasPaintReplacingEffect()) {
    TkoVisualObject* Cutter = nullptr;
    Child.ForEachVisualChild([&](TkoVisualObject& G) {
      if (!Cutter && G.ClipParent_) Cutter = &G;
    });
    if (Cutter) {
      // The grandchild's area is cut out of the child's own drawing.
      const TkoCanvasSaveScope Cut(Canvas);
      Canvas.SetMatrix(Cutter->GetAbsoluteMatrix());
      Canvas.ExcludeClipRect(Cutter->GetLocalRect());
      Canvas.SetMatrix(Child.GetAbsoluteMatrix());
      Child.Paint();
    } else {
      Child.Paint();
    }
    if (!ChildAlive) return;
    Child.PaintChildren();
    if (!ChildAlive) return;
    if (Child.GetOnPaint()) {
      Canvas.SetMatrix(Child.GetAbsoluteMatrix());
      const TOnPaintEvent Handler = Child.GetOnPaint();  // the handler may free the child
      Handler(&Child, &Canvas, Child.GetLocalRect());
      if (!ChildAlive) return;
    }
  }
  Child.AfterPaint();
  if (!ChildAlive) return;
  // The designer's marker on children it has selected, other than the host's selection.
  if (TkoDesigner* Hook = Designer()) {
    ImuScene* Scene = GetScene();
    if (Scene && GetOwner() && Scene->GetSelected() != &Child && Hook->IsSelected(Scene->GetOwner(), &Child)) {
      if (!ChildAlive) return;
      StrokeChildFrame(Canvas, Child, 0xB200CC5Au, TkoStrokeDash::muDashDash, 1);
      Canvas.SetStrokeDash(TkoStrokeDash::muDashSolid);
    }
    if (!ChildAlive) return;
  }
  if (Child.IsDragOver_ && !Child.DragDisableHighlight_)
    StrokeChildFrame(Canvas, Child, 0xB2005ACCu, TkoStrokeDash::muDashSolid, 3);
}

// --- painting into another canvas ---

// PaintTo's state, set up in the constructor and put back in the destructor, so the tree,
// the geometry, the canvas and the host are restored also when painting throws. A
// PaintTo inside another (an effect picture of a descendant) leaves the outer one's state.
class TPaintToScope {
 public:
  TPaintToScope(TkoVisualObject& Object, ImuScene& Scene, TkoCanvas& Canvas, const TkoRect& Rect, TkoObject* Parent,
                const TkoMatrix* Base)
      : O_(Object),
        Alive_(&Object),
        Scene_(Scene),
        Canvas_(Canvas),
        SavedDisableUpdate_(Scene.GetDisableUpdate()),
        SavedRealigning_(Object.Realigning_),
        OwnsInPaintTo_(!Object.InPaintTo_),
        SavedTempCanvas_(Object.TempCanvas_),
        SavedPosition_(Object.GetPositionPoint()),
        SavedScale_(Object.GetScalePoint()),
        SavedAngle_(Object.RotateAngle_),
        SavedParentActive_(Object.PaintToParentActive_),
        SavedParent_(Object.PaintToParent_),
        SavedBase_(Object.PaintToBase_) {
    // What may throw comes first, before anything is changed: a constructor that throws
    // has no destructor to put things back. The position and the scale are made on first
    // use; the destructor then sets them back without allocating.
    O_.GetPosition();
    O_.GetScale();
    CanvasState_ = Canvas.SaveCanvas();
    Scene_.SetDisableUpdate(true);
    O_.Realigning_ = true;
    if (OwnsInPaintTo_) O_.SetInPaintToTree(true);
    O_.SetTempCanvasTree(&Canvas);
    O_.PaintToParentActive_ = true;
    O_.PaintToParent_ = Parent;
    O_.PaintToBase_ = Base;
    O_.SetPositionQuietly({Rect.Left, Rect.Top});
    O_.SetScaleQuietly({RectWidth(Rect) / O_.Width_, RectHeight(Rect) / O_.Height_});
    O_.RotateAngle_ = 0;
    O_.MatrixChanged();
  }

  ~TPaintToScope() {
    if (Alive_) {
      O_.RotateAngle_ = SavedAngle_;
      O_.SetPositionQuietly(SavedPosition_);
      O_.SetScaleQuietly(SavedScale_);
      O_.PaintToParentActive_ = SavedParentActive_;
      O_.PaintToParent_ = SavedParent_;
      O_.PaintToBase_ = SavedBase_;
      O_.MatrixChanged();
      O_.RecalcUpdateRect();
      // Recomputed now, while nothing reports or marks the effect picture: computed later
      // they would repaint and rebuild the picture every time.
      O_.RecomputeAbsoluteTree();
      O_.RecalcOpacity();
      O_.RecalcEnabled();
      if (OwnsInPaintTo_) O_.SetInPaintToTree(false);
      O_.Realigning_ = SavedRealigning_;
    }
    if (CanvasState_ >= 0) Canvas_.RestoreCanvas(CanvasState_);
    if (Alive_) O_.SetTempCanvasTree(SavedTempCanvas_);
    Scene_.SetDisableUpdate(SavedDisableUpdate_);
  }

  TPaintToScope(const TPaintToScope&) = delete;
  TPaintToScope& operator=(const TPaintToScope&) = delete;

 private:
  TkoVisualObject& O_;
  TkoAliveGuard Alive_;
  ImuScene& Scene_;
  TkoCanvas& Canvas_;
  bool SavedDisableUpdate_;
  bool SavedRealigning_;
  bool OwnsInPaintTo_;
  TkoCanvas* SavedTempCanvas_;
  TkoPoint SavedPosition_;
  TkoPoint SavedScale_;
  float SavedAngle_;
  bool SavedParentActive_;
  TkoObject* SavedParent_;
  const TkoMatrix* SavedBase_;
  int CanvasState_ = -1;
};

void TkoVisualObject::SetInPaintToTree(bool Value) {
  InPaintTo_ = Value;
  ForEachVisualChild([&](TkoVisualObject& C) { C.SetInPaintToTree(Value); });
}

void TkoVisualObject::SetTempCanvasTree(TkoCanvas* Value) {
  TempCanvas_ = Value;
  ForEachVisualChild([&](TkoVisualObject& C) { C.SetTempCanvasTree(Value); });
}

void TkoVisualObject::RecomputeAbsoluteTree() {
  GetAbsoluteMatrix();
  ForEachVisualChild([](TkoVisualObject& C) { C.RecomputeAbsoluteTree(); });
}

void TkoVisualObject::PaintTo(TkoCanvas& Canvas, const TkoRect& Rect, TkoObject* Parent) {
  PaintInto(Canvas, Rect, Parent, nullptr);
}

void TkoVisualObject::PaintInto(TkoCanvas& Canvas, const TkoRect& Rect, TkoObject* Parent, const TkoMatrix* Base) {
  ImuScene* Scene = GetScene();
  if (!Scene || static_cast<double>(Width_) * Height_ == 0) return;
  const TPaintToScope Scope(*this, *Scene, Canvas, Rect, Parent, Base);
  const TkoAliveGuard Alive(this);
  Canvas.SetMatrix(GetAbsoluteMatrix());
  BeforePaint();
  if (Alive) Paint();
  if (Alive) AfterPaint();
  if (Alive) PaintChildren();
}

void TkoVisualObject::PaintAsBrush(TkoCanvas& Canvas, const TkoRect& R, float Opacity) {
  if (PaintingAsBrush_ || !AllFinite({R.Left, R.Top, R.Right, R.Bottom}) || IsEmptyRect(R)) return;
  // The object's own opacity comes back, also when painting throws.
  struct TRestore {
    TkoVisualObject& O;
    TkoAliveGuard Alive;
    float Opacity;
    ~TRestore() {
      if (!Alive) return;
      O.PaintingAsBrush_ = false;
      O.Opacity_ = Opacity;
      O.RecalcOpacity();
    }
  } Restore{*this, TkoAliveGuard(this), Opacity_};
  PaintingAsBrush_ = true;
  // Written directly: the host hears of nothing and no effect picture is marked.
  Opacity_ = ClampOpacity(Opacity);
  RecalcOpacity();
  // R lies in the space of the canvas's matrix: the object stands in it.
  const TkoMatrix Base = Canvas.GetMatrix();
  PaintInto(Canvas, R, nullptr, &Base);
}

// --- the effect picture ---

void TkoVisualObject::PaintEffects() {
  if (GetChildrenCount() == 0 || !GetScene() || GetEffectsDisabled() || !HasEffects()) return;
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const TkoCanvasSaveScope Saved(*Canvas);
  const TkoRect Local{0, 0, Width_, Height_};
  const bool HighSpeed = RotateAngle_ == 0;
  const auto Draw = [&](TkoEffect& E) {
    TkoBitmap* Picture = E.GetPicture();
    if (!Picture) return;
    Canvas->SetMatrix(GetAbsoluteMatrix());
    const TkoRect Source{0, 0, static_cast<float>(Picture->GetWidth()), static_cast<float>(Picture->GetHeight())};
    Canvas->DrawBitmap(*Picture, Source, E.GetRect(Local), GetAbsoluteOpacity(), HighSpeed);
  };

  if (!IsDirty(TkoVisualDirty::EffectBitmap) && !HasPaintReplacingEffect()) {
    // Each enabled effect's cached picture, drawn again at its area.
    ForEachEffect(*this, [&](TkoEffect& E) {
      if (E.GetEnabled()) Draw(E);
    });
    return;
  }

  const TkoAliveGuard Alive(this);
  for (int I = 0; Alive && I < GetChildrenCount(); ++I) {
    auto* E = dynamic_cast<TkoEffect*>(GetChild(I));
    if (!E || !E->GetEnabled()) continue;
    const TkoAliveGuard EffectAlive(E);
    const TkoRect Area = E->GetRect(Local);
    // A mirrored object's picture is made unmirrored; its matrix mirrors it when drawn.
    const TkoPoint AbsoluteScale = GetAbsoluteScale();
    const TkoPoint S{std::fabs(AbsoluteScale.X), std::fabs(AbsoluteScale.Y)};
    TkoRect Pixels = Area;
    ScaleRect(Pixels, S.X, S.Y);
    const std::int32_t W = PictureSide(RectWidth(Pixels));
    const std::int32_t H = PictureSide(RectHeight(Pixels));
    // No picture when it would be empty or larger than any bitmap may be.
    if (W == 0 || H == 0 || static_cast<std::int64_t>(W) * H > MaxBitmapPixels) {
      E->DropPicture();
      continue;
    }
    TkoBitmap& Picture = E->ClearedPicture(W, H);
    TkoCanvas* BitmapCanvas = Picture.GetCanvas();
    if (!BitmapCanvas) continue;
    {
      const TkoCanvasSaveScope BitmapState(*BitmapCanvas);
      BitmapCanvas->BeginScene();
      BitmapCanvas->SetMatrix(IdentityMatrix);
      const TkoPoint O = E->GetOffset();
      TkoRect Target{O.X, O.Y, Width_ + O.X, Height_ + O.Y};
      ScaleRect(Target, S.X, S.Y);
      PaintTo(*BitmapCanvas, Target, nullptr);
      BitmapCanvas->EndScene();
    }
    if (!Alive) return;
    if (!EffectAlive) continue;
    E->ProcessEffect(BitmapCanvas, &Picture, S.X);
    if (Alive && EffectAlive) Draw(*E);
  }
  if (Alive) Dirty_.Exclude(TkoVisualDirty::EffectBitmap);
}

bool WidenUpdateRect(const TkoRect& R, std::int32_t Width, std::int32_t Height, TkoRect& Widened) {
  const TkoRect Area = MakeRect(0, 0, static_cast<float>(Width), static_cast<float>(Height));
  if (!RectsOverlap(R, Area)) return false;
  // Clipped to the area: a tall list's content reports a rectangle thousands of pixels
  // high, and painting would otherwise visit every item in it.
  Widened = MakeRect(std::max(std::floor(R.Left), Area.Left), std::max(std::floor(R.Top), Area.Top),
                     std::min(std::floor(R.Right) + 1, Area.Right), std::min(std::floor(R.Bottom) + 1, Area.Bottom));
  return Widened.Left < Widened.Right && Widened.Top < Widened.Bottom;
}

bool HostFillClears(const TkoBrush& Fill) {
  return Fill.GetStyle() == TkoBrushStyle::muBrushNone ||
         (Fill.GetStyle() == TkoBrushStyle::muBrushSolid && (Fill.GetSolidColor() >> 24) == 0);
}

void ResetHostPen(TkoCanvas& Canvas) {
  Canvas.SetStrokeThickness(1);
  Canvas.SetStrokeCap(TkoStrokeCap::muCapFlat);
  Canvas.SetStrokeJoin(TkoStrokeJoin::muJoinMiter);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashSolid);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
}

void PaintHostRoots(const std::vector<TkoObject*>& Roots, std::span<const TkoRect> Rects, TkoCanvas& Canvas,
                    const TkoPersistent& Host) {
  const TkoAliveGuard Alive(&Host);
  // A root may leave the list while it paints: walk a copy and skip the ones gone.
  const std::vector<TkoWeakPtr<TkoObject>> Copy(Roots.begin(), Roots.end());
  for (const auto& Weak : Copy) {
    auto* Root = dynamic_cast<TkoVisualObject*>(Weak.get());
    if (!Root || !Root->GetVisible()) continue;
    const TkoRect Area = Root->GetUpdateRect();
    if (std::none_of(Rects.begin(), Rects.end(), [&](const TkoRect& R) { return RectsOverlap(Area, R); })) continue;
    const TkoAliveGuard RootAlive(Root);
    Canvas.SetMatrix(Root->GetAbsoluteMatrix());
    Root->BeforePaint();
    if (RootAlive) Root->Paint();
    if (RootAlive) Root->AfterPaint();
    if (RootAlive) Root->PaintChildren();
    if (RootAlive && Root->GetOnPaint()) {
      Canvas.SetMatrix(Root->GetAbsoluteMatrix());
      Root->GetOnPaint()(Root, &Canvas, Root->GetLocalRect());
    }
    if (!Alive) return;
  }
}

}  // namespace ko

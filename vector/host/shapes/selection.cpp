// SPDX-License-Identifier: MIT
// The selection frame and its grips, the selection point handle and the design frame.
#include "vector/host/shapes/selection.h"

#include <cmath>

#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/host/shapes/content_shapes_p.h"

namespace ko {

namespace {

constexpr TkoColor FrameColor = 0xFF1072C5;
constexpr TkoColor HoverColor = 0xFFFF0000;
constexpr TkoColor GripColor = 0xFFFFFFFF;

// Antialiasing touches the pixel beyond a stroke's edge, so areas that are repainted
// reach one unit past what is drawn.
constexpr float PaintMargin = 1;

// The host-coordinate bounds of the local rectangle R.
TkoRect AbsoluteBounds(TkoVisualObject& Object, const TkoRect& R) {
  const TkoPoint Corners[4] = {Object.LocalToAbsolute({R.Left, R.Top}), Object.LocalToAbsolute({R.Right, R.Top}),
                               Object.LocalToAbsolute({R.Right, R.Bottom}), Object.LocalToAbsolute({R.Left, R.Bottom})};
  return PointsBounds(Corners);
}

TkoVisualObject* VisualParentOf(const TkoVisualObject& Object) {
  return Object.GetParent() ? Object.GetParent()->AsVisualObject() : nullptr;
}

void SetSolid(TkoBrush& Brush, TkoColor Color) {
  Brush.SetStyle(TkoBrushStyle::muBrushSolid);
  Brush.SetSolidColor(Color);
}

float Clamp(float Value, float Low, float High) { return Value < Low ? Low : (Value > High ? High : Value); }

}  // namespace

// --- TkoSelection ---

const TkoClassInfo TkoSelection::ClassInfo = DefineClass<TkoSelection, TkoVisualObject>(
    "TkoSelection",
    {
        FloatProp("GripSize", &TkoSelection::GetGripSize, &TkoSelection::SetGripSize, std::optional(3.f)),
        BoolProp("ParentBounds", &TkoSelection::GetParentBounds, &TkoSelection::SetParentBounds, true),
        BoolProp("HideSelection", &TkoSelection::GetHideSelection, &TkoSelection::SetHideSelection, false),
        IntProp("MinSize", &TkoSelection::GetMinSize, &TkoSelection::SetMinSize, std::optional<int32_t>(15)),
        BoolProp("Proportional", &TkoSelection::GetProportional, &TkoSelection::SetProportional, false),
        EventProp("OnChange", &TkoSelection::GetOnChange, &TkoSelection::SetOnChange),
        EventProp("OnTrack", &TkoSelection::GetOnTrack, &TkoSelection::SetOnTrack),
    });

TkoSelection::TkoSelection(TkoComponent* Owner) : TkoVisualObject(Owner) { SetAutoCapture(true); }

void TkoSelection::SetHideSelection(bool Value) { SetAndRepaint(HideSelection_, Value, PictureChange); }

void TkoSelection::SetMinSize(int32_t Value) {
  if (Value == MinSize_) return;
  MinSize_ = Value <= 0 ? 1 : Value;
}

void TkoSelection::SetGripSize(float Value) {
  // Not-a-number counts as the smallest size.
  const float Clamped = !(Value >= 1) ? 1.f : (Value > 20 ? 20.f : Value);
  // The area of the old grips too: smaller grips would leave the larger ones behind.
  SetAndRepaint(GripSize_, Clamped, AreaChange);
}

TkoRect TkoSelection::GetGripRect(TGrip Grip) const {
  const float W = GetWidth(), H = GetHeight();
  const TkoPoint Corner = Grip == TGrip::LeftTop       ? TkoPoint{0, 0}
                          : Grip == TGrip::RightTop    ? TkoPoint{W, 0}
                          : Grip == TGrip::RightBottom ? TkoPoint{W, H}
                                                       : TkoPoint{0, H};
  return {Corner.X - GripSize_, Corner.Y - GripSize_, Corner.X + GripSize_, Corner.Y + GripSize_};
}

bool TkoSelection::OnAnyGrip(const TkoPoint& P) const {
  for (const TGrip G : {TGrip::LeftTop, TGrip::RightTop, TGrip::RightBottom, TGrip::LeftBottom})
    if (PointInRect(P, GetGripRect(G))) return true;
  return false;
}

TkoRect TkoSelection::GetAbsoluteRect() {
  TkoRect R = TkoVisualObject::GetAbsoluteRect();
  GrowRect(R, 5, 5);
  return R;
}

TkoRect TkoSelection::GetUpdateRect() {
  TkoRect R = TkoVisualObject::GetUpdateRect();
  GrowRect(R, GripSize_ / 2, GripSize_ / 2);
  // The grips are circles of radius GripSize on the corners with a one-unit outline:
  // growing by half the grip size alone leaves trails of large grips behind.
  TkoRect Grips = GetLocalRect();
  GrowRect(Grips, GripSize_ + PaintMargin, GripSize_ + PaintMargin);
  return UniteRects(R, AbsoluteBounds(*this, Grips));
}

bool TkoSelection::PointInObject(float X, float Y) {
  if (TkoVisualObject::PointInObject(X, Y)) return true;
  return !IsCollapsed(*this) && OnAnyGrip(AbsoluteToLocal({X, Y}));
}

void TkoSelection::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseDown(Button, Shift, X, Y);
  if (!Alive) return;
  PressPoint_ = {X, Y};
  if (Button != TkoMouseButton::mbLeft) return;
  DragMode_ = TDragMode::Move;
  // A press where grips overlap (a very small selection) takes the first in this order.
  for (const TGrip G : {TGrip::LeftTop, TGrip::RightTop, TGrip::RightBottom, TGrip::LeftBottom})
    if (PointInRect(PressPoint_, GetGripRect(G))) {
      DragMode_ = G == TGrip::LeftTop       ? TDragMode::LeftTop
                  : G == TGrip::RightTop    ? TDragMode::RightTop
                  : G == TGrip::RightBottom ? TDragMode::RightBottom
                                            : TDragMode::LeftBottom;
      break;
    }
}

void TkoSelection::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Alive) return;
  if (Shift.Empty()) {
    MousePoint_ = {X, Y};
    UpdateHover();
    return;
  }
  if (!Shift.Contains(TkoShift::ssLeft)) return;
  MousePoint_ = {X, Y};
  switch (DragMode_) {
    case TDragMode::None:
      break;
    case TDragMode::Move:
      DragMove();
      break;
    case TDragMode::LeftTop:
      DragCorner(TGrip::LeftTop);
      break;
    case TDragMode::RightTop:
      DragCorner(TGrip::RightTop);
      break;
    case TDragMode::RightBottom:
      DragCorner(TGrip::RightBottom);
      break;
    case TDragMode::LeftBottom:
      DragCorner(TGrip::LeftBottom);
      break;
  }
}

void TkoSelection::UpdateHover() {
  for (const TGrip G : {TGrip::LeftTop, TGrip::RightTop, TGrip::RightBottom, TGrip::LeftBottom}) {
    const bool Hover = PointInRect(MousePoint_, GetGripRect(G));
    bool& Flag = GripHover_[static_cast<size_t>(G)];
    if (Hover == Flag) continue;
    Flag = Hover;
    Repaint();
  }
}

void TkoSelection::DragMove() {
  float X = GetPosition()->GetX() + (MousePoint_.X - PressPoint_.X);
  float Y = GetPosition()->GetY() + (MousePoint_.Y - PressPoint_.Y);
  if (TkoVisualObject* Parent = VisualParentOf(*this); Parent && ParentBounds_) {
    // In this order: an object larger than its parent ends at a negative position.
    if (X < 0) X = 0;
    if (Y < 0) Y = 0;
    if (X > Parent->GetWidth() - GetWidth()) X = Parent->GetWidth() - GetWidth();
    if (Y > Parent->GetHeight() - GetHeight()) Y = Parent->GetHeight() - GetHeight();
  }
  GetPosition()->SetPoint({X, Y});
  Fire(OnTrack_);
}

void TkoSelection::DragCorner(TGrip Grip) {
  // The mouse in the parent's coordinates.
  TkoPoint M = LocalToAbsolute(MousePoint_);
  TkoVisualObject* Parent = VisualParentOf(*this);
  if (Parent) M = Parent->AbsoluteToLocal(M);
  if (Parent && ParentBounds_) {
    M.X = Clamp(M.X, 0, Parent->GetWidth());
    M.Y = Clamp(M.Y, 0, Parent->GetHeight());
  }
  Repaint();

  const float Px = GetPosition()->GetX(), Py = GetPosition()->GetY();
  const float Sx = PressPoint_.X, Sy = PressPoint_.Y;
  // A moved left or top edge goes to the mouse plus the press point, a moved right or
  // bottom edge to the mouse itself; the opposite corner stays.
  TkoVector D;
  switch (Grip) {
    case TGrip::LeftTop:
      D = MakeVector(Px - (M.X + Sx), Py - (M.Y + Sy), 0);
      break;
    case TGrip::RightTop:
      D = MakeVector(M.X - Px, Py - (M.Y + Sy), 0);
      break;
    case TGrip::RightBottom:
      D = MakeVector(M.X - Px, M.Y - Py, 0);
      break;
    case TGrip::LeftBottom:
      D = MakeVector(Px - (M.X + Sx), M.Y - Py, 0);
      break;
  }
  // Into the object's own units.
  if (Parent) D = Parent->LocalToAbsoluteVector(D);
  D = AbsoluteToLocalVector(D);

  float X = Px, Y = Py, W = GetWidth(), H = GetHeight();
  switch (Grip) {
    case TGrip::LeftTop:
      W += D.X;
      H += D.Y;
      X = M.X + Sx;
      Y = M.Y + Sy;
      break;
    case TGrip::RightTop:
      W = D.X;
      H += D.Y;
      Y = M.Y + Sy;
      break;
    case TGrip::RightBottom:
      W = D.X;
      H = D.Y;
      break;
    case TGrip::LeftBottom:
      W += D.X;
      X = M.X + Sx;
      H = D.Y;
      break;
  }
  // A local length along the object's axes as a move of its position in the parent.
  const auto InParent = [&](float Across, float Down) {
    TkoVector V = LocalToAbsoluteVector(MakeVector(Across, Down, 0));
    if (Parent) V = Parent->AbsoluteToLocalVector(V);
    return V;
  };
  // A corner dragged past the opposite one flips the rectangle about the corner that
  // stays, and the drag goes on with the mirrored grip, whose moved edge follows the
  // mouse itself.
  if (W < 0 || H < 0) {
    const TkoVector Across = InParent(W < 0 ? W : 0, H < 0 ? H : 0);
    const bool Left = Grip == TGrip::LeftTop || Grip == TGrip::LeftBottom;
    const bool Top = Grip == TGrip::LeftTop || Grip == TGrip::RightTop;
    const bool NowLeft = Left != (W < 0), NowTop = Top != (H < 0);
    if (W < 0) {
      X += Across.X;
      W = -W;
      PressPoint_.X = 0;
    }
    if (H < 0) {
      Y += Across.Y;
      H = -H;
      PressPoint_.Y = 0;
    }
    Grip = NowLeft ? (NowTop ? TGrip::LeftTop : TGrip::LeftBottom) : (NowTop ? TGrip::RightTop : TGrip::RightBottom);
    DragMode_ = NowLeft ? (NowTop ? TDragMode::LeftTop : TDragMode::LeftBottom)
                        : (NowTop ? TDragMode::RightTop : TDragMode::RightBottom);
  }
  if (Proportional_) {
    const auto S = static_cast<float>(std::rint((static_cast<double>(W) + H) / 2));
    if (Grip == TGrip::LeftTop || Grip == TGrip::LeftBottom) X += W - S;
    if (Grip == TGrip::LeftTop || Grip == TGrip::RightTop) Y += H - S;
    W = S;
    H = S;
  }
  // Below the minimum the moved edge stops short of the corner that stays, so that corner
  // is where the rectangle flips.
  const auto Min = static_cast<float>(MinSize_);
  const bool MovedLeft = Grip == TGrip::LeftTop || Grip == TGrip::LeftBottom;
  const bool MovedTop = Grip == TGrip::LeftTop || Grip == TGrip::RightTop;
  const TkoVector Short = InParent(MovedLeft && W < Min ? W - Min : 0, MovedTop && H < Min ? H - Min : 0);
  X += Short.X;
  Y += Short.Y;
  if (W < Min) W = Min;
  if (H < Min) H = Min;
  // One change with the final geometry: a size that passes through a negative value on
  // the way would mirror the object in a designing host.
  SetBounds(X, Y, W, H);

  const TkoAliveGuard Alive(this);
  Fire(OnTrack_);
  if (Alive) Repaint();
}

void TkoSelection::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseUp(Button, Shift, X, Y);
  if (!Alive) return;
  const bool Dragged = DragMode_ != TDragMode::None;
  DragMode_ = TDragMode::None;
  if (Dragged) Fire(OnChange_);
}

void TkoSelection::MouseLeave() {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseLeave();
  if (!Alive) return;
  GripHover_ = {};
  Repaint();
}

void TkoSelection::Paint() {
  if (HideSelection_) return;
  TkoCanvas* C = GetCanvas();
  if (!C) return;
  const float O = GetAbsoluteOpacity();
  SetSolid(*C->GetFill(), GripColor);
  C->SetStrokeThickness(1);
  SetSolid(*C->GetStroke(), FrameColor);
  C->SetStrokeDash(TkoStrokeDash::muDashDash);
  TkoRect Frame = GetLocalRect();
  GrowRect(Frame, -0.5f, -0.5f);
  C->DrawRect(Frame, 0, 0, AllCorners, O, TkoCornerType::muCornerRound);
  C->SetStrokeDash(TkoStrokeDash::muDashSolid);
  for (const TGrip G : {TGrip::LeftTop, TGrip::RightTop, TGrip::LeftBottom, TGrip::RightBottom}) {
    C->GetFill()->SetSolidColor(IsGripHovered(G) ? HoverColor : GripColor);
    const TkoRect R = GetGripRect(G);
    C->FillEllipse(R, O);
    C->DrawEllipse(R, O);
  }
}

// --- TkoSelectionPoint ---

const TkoClassInfo TkoSelectionPoint::ClassInfo = DefineClass<TkoSelectionPoint, TkoVisualObject>(
    "TkoSelectionPoint",
    {
        BoolProp("ParentBounds", &TkoSelectionPoint::GetParentBounds, &TkoSelectionPoint::SetParentBounds, true),
        EventProp("OnChange", &TkoSelectionPoint::GetOnChange, &TkoSelectionPoint::SetOnChange),
        EventProp("OnTrack", &TkoSelectionPoint::GetOnTrack, &TkoSelectionPoint::SetOnTrack),
    });

namespace {
constexpr float HandleRadius = 3;
constexpr float HandleSide = 6;
}  // namespace

TkoSelectionPoint::TkoSelectionPoint(TkoComponent* Owner) : TkoVisualObject(Owner) {
  SetAutoCapture(true);
  SetDesignFlag(true);  // the design host draws no frame and no grips for a handle
  SetSizeNoUpdate(HandleSide, HandleSide);
}

void TkoSelectionPoint::SetWidth(float) { TkoVisualObject::SetWidth(HandleSide); }

void TkoSelectionPoint::SetHeight(float) { TkoVisualObject::SetHeight(HandleSide); }

TkoRect TkoSelectionPoint::GetUpdateRect() {
  TkoRect R = TkoVisualObject::GetUpdateRect();
  GrowRect(R, 3, 3);
  // The handle is centred on the origin, not on the middle of the 6 x 6 rectangle, and
  // its outline reaches half a unit beyond its radius.
  const float Reach = HandleRadius + 0.5f + PaintMargin;
  return UniteRects(R, AbsoluteBounds(*this, {-Reach, -Reach, Reach, Reach}));
}

bool TkoSelectionPoint::PointInObject(float X, float Y) {
  if (IsCollapsed(*this)) return false;
  const TkoPoint P = AbsoluteToLocal({X, Y});
  return std::fabs(P.X) < HandleRadius && std::fabs(P.Y) < HandleRadius;
}

void TkoSelectionPoint::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseDown(Button, Shift, X, Y);
  if (Alive && Button == TkoMouseButton::mbLeft) Dragging_ = true;
}

void TkoSelectionPoint::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Alive || !Dragging_) return;
  TkoVisualObject* Parent = VisualParentOf(*this);
  if (!Parent) return;
  TkoPoint P = Parent->AbsoluteToLocal(LocalToAbsolute({X, Y}));
  if (ParentBounds_) {
    P.X = Clamp(P.X, 0, Parent->GetWidth());
    P.Y = Clamp(P.Y, 0, Parent->GetHeight());
  }
  GetPosition()->SetPoint(P);
  if (!Alive) return;
  const TkoNotifyEvent Handler = OnTrack_;
  Handler(this);
}

void TkoSelectionPoint::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseUp(Button, Shift, X, Y);
  if (!Alive) return;
  const bool WasDragging = Dragging_;
  Dragging_ = false;
  if (!WasDragging) return;
  const TkoNotifyEvent Handler = OnChange_;
  Handler(this);
}

void TkoSelectionPoint::MouseEnter() {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseEnter();
  if (Alive) Repaint();
}

void TkoSelectionPoint::MouseLeave() {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseLeave();
  if (Alive) Repaint();
}

void TkoSelectionPoint::Paint() {
  TkoCanvas* C = GetCanvas();
  if (!C) return;
  C->SetStrokeThickness(1);
  SetSolid(*C->GetStroke(), FrameColor);
  const bool Selected = GetScene() && GetScene()->GetSelected() == this;
  SetSolid(*C->GetFill(), GetIsMouseOver() || Selected ? HoverColor : GripColor);
  const TkoRect R{-HandleRadius, -HandleRadius, HandleRadius, HandleRadius};
  const float O = GetAbsoluteOpacity();
  C->FillEllipse(R, O);
  C->DrawEllipse(R, O);
}

// --- TkoDesignFrame ---

const TkoClassInfo TkoDesignFrame::ClassInfo = DefineClass<TkoDesignFrame, TkoVisualObject>(
    "TkoDesignFrame", {
                          EventProp("OnChange", &TkoDesignFrame::GetOnChange, &TkoDesignFrame::SetOnChange),
                          EventProp("OnTrack", &TkoDesignFrame::GetOnTrack, &TkoDesignFrame::SetOnTrack),
                      });

}  // namespace ko

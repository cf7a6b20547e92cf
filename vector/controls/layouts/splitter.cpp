// SPDX-License-Identifier: MIT
#include "vector/controls/layouts/splitter.h"

#include "vector/controls/control_props_p.h"

namespace ko {

// The width default of 5 and alignment default of maLeft match what the constructor sets.
const TkoClassInfo TkoSplitter::ClassInfo = DefineClass<TkoSplitter, TkoControl>(
    "TkoSplitter", {
                       WidthDefault(5),
                       AlignDefault(TkoAlign::maLeft),
                       // No default: the minimum is always streamed.
                       FloatProp("MinSize", &TkoSplitter::GetMinSize, &TkoSplitter::SetMinSize, std::optional<float>()),
                   });

namespace {

bool IsSideAlign(TkoAlign A) {
  return A == TkoAlign::maLeft || A == TkoAlign::maRight || A == TkoAlign::maMostLeft || A == TkoAlign::maMostRight;
}

bool IsEndAlign(TkoAlign A) {
  return A == TkoAlign::maTop || A == TkoAlign::maBottom || A == TkoAlign::maMostTop || A == TkoAlign::maMostBottom;
}

// The sibling's edge the splitter keeps still when it resizes that sibling: the far one
// for right and bottom alignment.
bool KeepsFarEdge(TkoAlign A) {
  return A == TkoAlign::maRight || A == TkoAlign::maMostRight || A == TkoAlign::maBottom;
}

}  // namespace

TkoSplitter::TkoSplitter(TkoComponent* Owner) : TkoControl(Owner) {
  // Only the width is set (to 5); the height stays as it was.
  SetAutoCapture(true);
  SetSizeNoUpdate(5, GetHeight());
  SetAlign(TkoAlign::maLeft);
}

bool TkoSplitter::ActsHorizontally() const { return IsSideAlign(GetAlign()); }

void TkoSplitter::SetAlign(TkoAlign Value) {
  TkoControl::SetAlign(Value);
  // Only maTop and maBottom get the vertical-split cursor; every other alignment, including
  // maMostTop and maMostBottom, gets the horizontal one.
  SetCursor(Value == TkoAlign::maTop || Value == TkoAlign::maBottom ? crVSplit : crHSplit);
}

TkoVisualObject* TkoSplitter::FindTarget() {
  TkoObject* Parent = GetParent();
  if (!Parent) return nullptr;
  const TkoAlign Align = GetAlign();
  // The probe point lies one unit past the splitter's edge on the sibling's side. Example: a
  // maRight splitter at X 100 that is 5 wide probes X 106. Alignments not listed here have no
  // target.
  TkoPoint P = GetPositionPoint();
  switch (Align) {
    case TkoAlign::maTop:
      P.Y -= 1;
      break;
    case TkoAlign::maLeft:
    case TkoAlign::maMostLeft:
      P.X -= 1;
      break;
    case TkoAlign::maRight:
    case TkoAlign::maMostRight:
      P.X += GetWidth() + 1;
      break;
    case TkoAlign::maBottom:
      P.Y += GetHeight() + 1;
      break;
    default:
      return nullptr;
  }
  // A zero-sized sibling still counts, one unit wide towards the splitter's far side.
  const bool GrowBack = Align == TkoAlign::maTop || Align == TkoAlign::maLeft || Align == TkoAlign::maMostLeft;
  for (int I = 0; I < Parent->GetChildrenCount(); ++I) {
    TkoVisualObject* Child = Parent->GetChild(I)->AsVisualObject();
    if (!Child || Child->GetLocked() || !Child->GetVisible()) continue;
    // A candidate must be aligned along the same axis family as the splitter.
    if (IsSideAlign(Align) && !IsSideAlign(Child->GetAlign())) continue;
    if (IsEndAlign(Align) && !IsEndAlign(Child->GetAlign())) continue;
    TkoRect R = Child->GetLocalRect();
    const TkoPoint At = Child->GetPositionPoint();
    // The child's local rect is moved into the parent's coordinates so that it can be compared
    // with the probe point.
    R = MakeRect(R.Left + At.X, R.Top + At.Y, R.Right + At.X, R.Bottom + At.Y);
    if (RectWidth(R) == 0) (GrowBack ? R.Left : R.Right) += GrowBack ? -1 : 1;
    if (RectHeight(R) == 0) (GrowBack ? R.Top : R.Bottom) += GrowBack ? -1 : 1;
    // The first matching child in child order wins.
    if (PointInRect(P, R)) return Child;
  }
  return nullptr;
}

bool TkoSplitter::CanResize(float& Size) {
  // This only raises the size to MinSize and always allows the resize.
  if (Size <= MinSize_) Size = MinSize_;
  return true;
}

void TkoSplitter::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (Button != TkoMouseButton::mbLeft) return;
  // Dragging_ is set even when no target is found; MouseMove then does nothing because Target_ is
  // null.
  Dragging_ = true;
  PressPoint_ = {X, Y};
  Target_ = FindTarget();
  if (!Target_) return;
  // The room is what the parent leaves once every child aligned along the same axis,
  // the target included, has its size and paddings, plus the target's own size.
  TkoVisualObject* Parent = VisualParent();
  const bool Horz = ActsHorizontally();
  Room_ = 0;
  if (Parent) {
    const TkoRect Margins = Parent->GetMarginsRect();
    // Example: parent width 400, MinSize 30, no margins, a left target 100 wide and the splitter 5
    // wide, with no padding. Room_ is 400 − 30 − 105 + 100 = 365, so the target can grow until
    // only MinSize remains beside it.
    Room_ = Horz ? Parent->GetWidth() - MinSize_ - Margins.Left - Margins.Right
                 : Parent->GetHeight() - MinSize_ - Margins.Top - Margins.Bottom;
    for (int I = 0; I < Parent->GetChildrenCount(); ++I) {
      TkoVisualObject* Child = Parent->GetChild(I)->AsVisualObject();
      if (!Child) continue;
      const TkoAlign A = Child->GetAlign();
      const TkoRect Padding = Child->GetPaddingRect();
      if (Horz && IsSideAlign(A))
        Room_ -= Child->GetWidth() + Padding.Left + Padding.Right;
      else if (!Horz && (A == TkoAlign::maTop || A == TkoAlign::maBottom))
        Room_ -= Child->GetHeight() + Padding.Top + Padding.Bottom;
    }
  }
  Room_ += Horz ? Target_->GetWidth() : Target_->GetHeight();
  // At the press point Delta_ is 0, so this only clamps the target's current size.
  CalcSplitSize(X, Y);
}

void TkoSplitter::CalcSplitSize(float X, float Y) {
  Delta_ = ActsHorizontally() ? X - PressPoint_.X : Y - PressPoint_.Y;
  switch (GetAlign()) {
    case TkoAlign::maTop:
      // Top and left targets grow as the pointer moves on; right and bottom targets shrink,
      // because their far edge stays fixed.
      NewSize_ = Target_->GetHeight() + Delta_;
      break;
    case TkoAlign::maLeft:
    case TkoAlign::maMostLeft:
      NewSize_ = Target_->GetWidth() + Delta_;
      break;
    case TkoAlign::maRight:
    case TkoAlign::maMostRight:
      NewSize_ = Target_->GetWidth() - Delta_;
      break;
    case TkoAlign::maBottom:
      NewSize_ = Target_->GetHeight() - Delta_;
      break;
    default:
      NewSize_ = 0;
  }
  float Clamped = NewSize_;
  // MinSize is checked first, so it wins when Room_ is smaller than MinSize.
  if (MinSize_ > Clamped)
    Clamped = MinSize_;
  else if (Clamped > Room_)
    Clamped = Room_;
  // The pointer travel that the clamped size stands for.
  if (KeepsFarEdge(GetAlign()))
    Delta_ += NewSize_ - Clamped;
  else
    Delta_ -= NewSize_ - Clamped;
  NewSize_ = Clamped;
}

void TkoSplitter::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  TkoControl::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Dragging_ || !Target_) return;
  CalcSplitSize(X, Y);
  CanResize(NewSize_);
  UpdateSize();
}

void TkoSplitter::UpdateSize() {
  // AppliedSize_ skips resizes that would change nothing. It is kept after the drag ends.
  if (NewSize_ == AppliedSize_) return;
  TkoPosition* At = Target_->GetPosition();
  switch (GetAlign()) {
    case TkoAlign::maTop:
      Target_->SetHeight(NewSize_);
      break;
    case TkoAlign::maLeft:
    case TkoAlign::maMostLeft:
      Target_->SetWidth(NewSize_);
      break;
    case TkoAlign::maRight:
    case TkoAlign::maMostRight:
      // The position moves by the change in width so that the target's right edge stays put.
      // Example: X 300 and width 100 resized to 120 gives X 280.
      At->SetX(At->GetX() + Target_->GetWidth() - NewSize_);
      Target_->SetWidth(NewSize_);
      break;
    case TkoAlign::maBottom:
      At->SetY(At->GetY() + Target_->GetHeight() - NewSize_);
      Target_->SetHeight(NewSize_);
      break;
    default:
      break;
  }
  AppliedSize_ = NewSize_;
}

void TkoSplitter::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  TkoControl::MouseUp(Button, Shift, X, Y);
  // Any button's release ends the drag and drops the target.
  Dragging_ = false;
  Target_ = nullptr;
}

}  // namespace ko

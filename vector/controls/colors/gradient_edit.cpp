// SPDX-License-Identifier: MIT
#include "vector/controls/colors/gradient_edit.h"

#include <algorithm>
#include <utility>

#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_shared_p.h"
#include "vector/controls/control_props_p.h"
#include "vector/core/values/canvas.h"

namespace ko {

namespace {

// The ramp leaves this much room at each end, where the end stops' squares reach.
constexpr float RampInset = 10;
// The height of the row of stops below the ramp.
constexpr float StopRow = 10;
// How far beyond the top or bottom edge a dragged stop counts as pulled out.
constexpr float PullDistance = 10;
constexpr TkoColor StopOutline = 0xFF757575;

// Moves the stop at From to To, the stops between moving one place towards From. A stop
// is nothing but its colour and offset, so the values move, not the items.
void MoveStop(const TkoGradientPoints& Stops, int From, int To) {
  TkoGradientPoint Moved(nullptr);
  Moved.Assign(*Stops.GetPoint(From));
  const int Step = From < To ? 1 : -1;
  for (int I = From; I != To; I += Step) Stops.GetPoint(I)->Assign(*Stops.GetPoint(I + Step));
  Stops.GetPoint(To)->Assign(Moved);
}

}  // namespace

const TkoClassInfo TkoGradientEdit::ClassInfo = DefineClass<TkoGradientEdit, TkoVisualObject>(
    "TkoGradientEdit",
    {
        EventProp("OnChange", &TkoGradientEdit::GetOnChange, &TkoGradientEdit::SetOnChange),
        EventProp("OnSelectPoint", &TkoGradientEdit::GetOnSelectPoint, &TkoGradientEdit::SetOnSelectPoint),
        ComponentProp("ColorPicker", &TkoGradientEdit::GetColorPicker, &TkoGradientEdit::SetColorPicker),
        WidthDefault(200),
        HeightDefault(20),
    });

TkoGradientEdit::TkoGradientEdit(TkoComponent* Owner) : TkoVisualObject(Owner), Gradient_(new TkoGradient) {
  Gradient_->OnChange = TkoNotifyEvent::Bind<&TkoGradientEdit::OnGradientChange>(this);
  SetWidth(200);
  SetHeight(20);
  SetAutoCapture(true);
}

TkoGradientEdit::~TkoGradientEdit() = default;

TkoGradientPoint* TkoGradientEdit::CurrentStop() const { return Gradient_->GetPoints()->GetPoint(CurrentPoint_); }

void TkoGradientEdit::SetCurrentPoint(int Index) {
  if (Index == CurrentPoint_) return;
  CurrentPoint_ = Index;
  const TkoAliveGuard Alive(this);
  FireEvent(OnSelectPoint_, this);
  if (Alive) UpdateColorPicker();
}

void TkoGradientEdit::SetColorPicker(TkoColorPicker* Value) {
  ColorPicker_ = Value;
  UpdateColorPicker();
}

void TkoGradientEdit::UpdateColorPicker() {
  TkoColorPicker* Picker = ColorPicker_.get();
  // The gradient may have been given fewer stops than the index counts on.
  if (const TkoGradientPoint* Stop = CurrentStop(); Picker && Stop) Picker->SetColor(Stop->GetIntColor());
}

void TkoGradientEdit::GradientChanged() {
  Ramp_.reset();
  LookChanged(PictureChange);
  const TkoAliveGuard Alive(this);
  FireEvent(OnChange_, this);
  if (Alive) UpdateColorPicker();
}

TkoRect TkoGradientEdit::GetPointRect(int Index) {
  const TkoGradientPoint* Stop = Gradient_->GetPoints()->GetPoint(Index);
  if (!Stop) return {0, 0, 0, 0};
  const float X = RampInset + (GetWidth() - 2 * RampInset) * Stop->GetOffset();
  return {X - StopRow / 2, GetHeight() - StopRow, X + StopRow / 2, GetHeight()};
}

void TkoGradientEdit::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const float Width = GetWidth(), Height = GetHeight();
  const float Opacity = GetAbsoluteOpacity();
  const TkoCanvasSaveScope Saved(*Canvas);
  const TkoRect Ramp{RampInset, 0, Width - RampInset, Height - StopRow};
  const TkoGradientPoints& Stops = *Gradient_->GetPoints();
  std::vector<std::pair<TkoColor, float>> Shown;
  for (int I = 0; I < Stops.Count(); ++I)
    Shown.emplace_back(Stops.GetPoint(I)->GetIntColor(), Stops.GetPoint(I)->GetOffset());
  if (Shown != RampStops_) {
    Ramp_.reset();
    RampStops_ = std::move(Shown);
  }
  if (RectWidth(Ramp) > 0 && RectHeight(Ramp) > 0) {
    PaintCheckerboard(*Canvas, Ramp, Width, Height, Opacity);
    PaintCachedPicture(*Canvas, Ramp_, Width, Height - StopRow, Ramp, Opacity,
                       [this](float U, float) { return Gradient_->GetColorAt(U); });
  }
  for (int I = 0; I < Stops.Count(); ++I) {
    if (I == CurrentPoint_ && PulledOut_) continue;
    TkoRect R = GetPointRect(I);
    GrowRect(R, -1, -1);
    SetSolidFill(*Canvas, Stops.GetPoint(I)->GetIntColor());
    FillPlainRect(*Canvas, R, Opacity);
    SetSolidStroke(*Canvas, StopOutline, 1);
    DrawPlainRect(*Canvas, R, Opacity);
    if (I == CurrentPoint_) {
      SetSolidStroke(*Canvas, 0xFFFFFFFF, 1);
      DrawPlainRect(*Canvas, GetPointRect(I), Opacity);
    }
  }
}

float TkoGradientEdit::OffsetAt(float X) {
  // A control no wider than the room at its ends has no ramp to point along.
  const float Length = GetWidth() - 2 * RampInset;
  return Length > 0 ? ClampUnit((X - RampInset) / Length) : 0;
}

void TkoGradientEdit::AddStopAt(float X) {
  TkoGradientPoints& Stops = *Gradient_->GetPoints();
  if (Stops.Count() < 2) return;
  const float Offset = OffsetAt(X);
  // The first stop beyond the offset, the first one included, so that a press before it
  // keeps the stops in order.
  int Index = 0;
  while (Index < Stops.Count() && !(Stops.GetPoint(Index)->GetOffset() > Offset)) ++Index;
  if (Index == Stops.Count()) return;
  const TkoColor Color = Gradient_->GetColorAt(Offset);
  TkoGradientPoint* Added = Stops.AddPoint();
  Added->SetIntColor(Color);
  Added->SetOffset(Offset);
  // In place, and coloured before it is selected, so the picker is given its colour.
  MoveStop(Stops, Stops.Count() - 1, Index);
  const TkoAliveGuard Alive(this);
  SetCurrentPoint(Index);
  if (Alive) GradientChanged();
}

void TkoGradientEdit::DragStopTo(float X, float Y) {
  const TkoGradientPoints& Stops = *Gradient_->GetPoints();
  TkoGradientPoint* Stop = CurrentStop();
  if (!Stop) return;
  const int Count = Stops.Count();
  PulledOut_ = (Y < -PullDistance || Y > GetHeight() + PullDistance) && Count >= 2 && CurrentPoint_ > 0 &&
               CurrentPoint_ < Count - 1;
  const float Offset = OffsetAt(X);
  Stop->SetOffset(Offset);
  // Past a neighbour it changes places with it, as often as one move takes it past.
  int Index = CurrentPoint_;
  while (Index + 1 < Count && Offset > Stops.GetPoint(Index + 1)->GetOffset()) ++Index;
  while (Index > 0 && Offset < Stops.GetPoint(Index - 1)->GetOffset()) --Index;
  MoveStop(Stops, CurrentPoint_, Index);
  CurrentPoint_ = Index;
  GradientChanged();
}

void TkoGradientEdit::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  StopPressed_ = false;
  for (int I = 0; I < Gradient_->GetPoints()->Count(); ++I) {
    if (!PointInRect({X, Y}, GetPointRect(I))) continue;
    SetCurrentPoint(I);
    if (!Alive) return;
    FireEvent(OnSelectPoint_, this);
    if (!Alive) return;
    StopPressed_ = true;
    Repaint();
    return;
  }
  if (Y > 0 && Y < GetHeight() - StopRow) AddStopAt(X);
}

void TkoGradientEdit::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseMove(Shift, X, Y, Dx, Dy);
  if (Alive && StopPressed_) DragStopTo(X, Y);
}

void TkoGradientEdit::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoVisualObject::MouseUp(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  // A stop pulled out but let go near the control shows again.
  if (std::exchange(PulledOut_, false)) Repaint();
  const bool Dragged = std::exchange(StopPressed_, false);
  TkoGradientPoints& Stops = *Gradient_->GetPoints();
  if (!Dragged || !(Y > GetHeight() + PullDistance) || Stops.Count() < 2 || !CurrentStop()) return;
  // Let go below the control: the stop goes.
  Stops.Delete(CurrentPoint_);
  CurrentPoint_ = std::max(CurrentPoint_ - 1, 0);
  GradientChanged();
}

}  // namespace ko

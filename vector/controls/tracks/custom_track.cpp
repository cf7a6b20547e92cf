// SPDX-License-Identifier: MIT
#include "vector/controls/tracks/custom_track.h"

#include <cmath>

#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/position.h"
#include "vector/core/visual/input_events.h"

namespace ko {

namespace {

// The shortest thumb along the axis; a shorter one is this long, centred on its start.
constexpr float MinThumbLength = 12;

// The properties the track and the track bar publish, in their published order.
std::vector<TkoPropInfo> TrackProperties(bool WithViewportSize) {
  using T = TkoCustomTrack;
  // The order of this list is the published order. ViewportSize is inserted between Value and
  // Tracking only for TkoTrack.
  std::vector<TkoPropInfo> List = {
      ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
      FloatProp("Min", &T::GetMin, &T::SetMin, std::optional<float>()),
      FloatProp("Max", &T::GetMax, &T::SetMax, std::optional<float>()),
      FloatProp("Frequency", &T::GetFrequency, &T::SetFrequency, std::optional<float>()),
      EnumProp("Orientation", &T::GetOrientation, &T::SetOrientation, std::optional<TkoOrientation>()),
      FloatProp("Value", &T::GetValue, &T::SetValue, std::optional<float>()),
  };
  if (WithViewportSize) List.push_back(FloatProp("ViewportSize", &T::GetViewportSize, &T::SetViewportSize, std::optional<float>()));
  List.push_back(BoolProp("Tracking", &T::GetTracking, &T::SetTracking, std::optional<bool>()));
  List.push_back(EventProp("OnChange", &T::GetOnChange, &T::SetOnChange));
  return List;
}

}  // namespace

// Rounds X to the nearest multiple of Step, in double. Example: X 7.4 with Step 2 gives 3.7,
// rounded to 4, so 8. A Step of 0 returns X unchanged.
float SnapToFrequency(float X, float Step) {
  if (Step == 0) return X;
  return static_cast<float>(Step * std::nearbyint(static_cast<double>(X) / Step));
}

// --- TkoCustomTrack ---

const TkoClassInfo TkoCustomTrack::ClassInfo = DefineClass<TkoCustomTrack, TkoControl>("TkoCustomTrack", {});

// A horizontal-shaped default of 100 by 15, set without triggering an update.
TkoCustomTrack::TkoCustomTrack(TkoComponent* Owner) : TkoControl(Owner) { SetSizeNoUpdate(100, 15); }

void TkoCustomTrack::SetValue(float X) {
  // NaN is ignored outright, so it never reaches the snap or the clamp.
  if (std::isnan(X)) return;
  X = SnapToFrequency(X, Frequency_);
  // The change test comes before the clamping, so a value pushed past an end reports again.
  if (X == Value_) return;
  Value_ = X;
  // The Max side is clamped first, so Min wins when the two cross. Example: Min 0, Max 100,
  // ViewportSize 10, X 95 gives 90.
  if (Value_ > Max_ - ViewportSize_) Value_ = Max_ - ViewportSize_;
  if (Value_ < Min_) Value_ = Min_;
  // Read before any event runs, because a handler could release the thumb.
  const bool Dragging = IsThumbPressed();
  const TkoAliveGuard Alive(this);
  // OnValueChanged fires on every change. OnTracking fires only while the thumb is held.
  FireEvent(OnValueChanged, this);
  if (!Alive) return;
  if (Dragging) {
    FireEvent(OnTracking, this);
    if (!Alive) return;
  }
  // Outside a drag every change is reported; during one only with Tracking on (the
  // release reports the rest).
  if (!Dragging || Tracking_) {
    NotifyBindingObjects();
    if (!Alive) return;
    FireEvent(OnChange_, this);
    if (!Alive) return;
  }
  // Moves and resizes the thumb to the new value.
  Realign();
}

void TkoCustomTrack::SetMax(float X) {
  if (X == Max_) return;
  Max_ = X;
  // Keeps the range positive, because GetThumbRect gives up on a range of zero or less.
  if (Max_ < Min_) Max_ = Min_ + 0.001f;
  if (ViewportSize_ > Max_ - Min_) ViewportSize_ = Max_ - Min_;
  // The value is pulled back directly, without snapping or OnChange; only OnValueChanged fires.
  // Example: Min 0, ViewportSize 10, Value 80, and Max lowered to 50 gives Value 40.
  if (Value_ > Max_ - ViewportSize_) {
    Value_ = Max_ - ViewportSize_;
    const TkoAliveGuard Alive(this);
    FireEvent(OnValueChanged, this);
    if (!Alive) return;
  }
  Realign();
}

void TkoCustomTrack::SetMin(float X) {
  // Only stores and realigns; Value and Max keep their current numbers.
  if (X == Min_) return;
  Min_ = X;
  Realign();
}

void TkoCustomTrack::SetViewportSize(float X) {
  if (X == ViewportSize_) return;
  // A negative page would let Value pass Max.
  ViewportSize_ = std::max(0.f, std::min(X, Max_ - Min_));
  if (Value_ > Max_ - ViewportSize_) {
    const TkoAliveGuard Alive(this);
    SetValue(Max_ - ViewportSize_);
    if (!Alive) return;
  }
  Realign();
}

void TkoCustomTrack::SetFrequency(float X) {
  if (X == Frequency_) return;
  Frequency_ = X;
  const TkoAliveGuard Alive(this);
  const float Before = Value_;
  // A frequency of 0 means free values, so nothing is snapped.
  if (X != 0) SetValue(SnapToFrequency(Value_, X));
  // An unmoved value may show otherwise now (whole or decimal); a moved one has told.
  if (Alive && Value_ == Before) FireEvent(OnValueChanged, this);
}

void TkoCustomTrack::SetOrientation(TkoOrientation X) {
  if (X == Orientation_) return;
  Orientation_ = X;
  Realign();
}

// No clamping, no events and no realign. The caller must pass a consistent range and then realign.
void TkoCustomTrack::SetRangeQuietly(float Min, float Max, float Value) {
  Min_ = Min;
  Max_ = Max;
  Value_ = Value;
}

// Looked up in the applied style on each call and tied to this track, so the thumb's drag moves
// it. Returns null without a style or without a "thumb" TkoThumb.
TkoThumb* TkoCustomTrack::GetThumb() {
  TkoVisualObject* Style = AppliedStyle();
  auto* Thumb = Style ? dynamic_cast<TkoThumb*>(Style->FindResource("thumb")) : nullptr;
  if (Thumb) Thumb->SetTrack(this);
  return Thumb;
}

bool TkoCustomTrack::IsThumbPressed() {
  const TkoThumb* Thumb = GetThumb();
  return Thumb && Thumb->GetIsPressed();
}

float TkoCustomTrack::AxisLength() const {
  return Orientation_ == TkoOrientation::muHorizontal ? GetWidth() : GetHeight();
}

// Example: width 200, range 0 to 100, Value 50, ViewportSize 10 gives Offset 100 and Length 20, so
// 100 to 120. With ViewportSize 0 it widens to 94 to 106; at Value 100 that is 194 to 206, shifted
// back to 188 to 200.
TkoRect TkoCustomTrack::GetThumbRect() {
  const float W = GetWidth(), H = GetHeight();
  TkoRect R{0, 0, W, H};
  const double Range = static_cast<double>(Max_) - Min_;
  // A range of zero, a negative range or NaN gives the whole control as the thumb rect.
  if (!(Range > 0)) return R;
  const bool Horizontal = Orientation_ == TkoOrientation::muHorizontal;
  const float L = Horizontal ? W : H;
  const float Offset = static_cast<float>(std::nearbyint((Value_ - Min_) / Range * L));
  const float Length = static_cast<float>(ViewportSize_ / Range * L);
  float Start = Offset, End = Offset + Length;
  if (End - Start < MinThumbLength) {
    Start = Offset - MinThumbLength / 2;
    End = Offset + MinThumbLength / 2;
  }
  if (End > L) {
    Start -= End - L;
    End = L;
  }
  if (Start < 0) {
    End -= Start;
    Start = 0;
  }
  R = Horizontal ? TkoRect{Start, 0, End, H} : TkoRect{0, Start, W, End};
  TkoThumb* Thumb = GetThumb();
  const TkoObject* Parent = Thumb ? Thumb->GetParent() : nullptr;
  if (const TkoVisualObject* VisualParent = Parent ? Parent->AsVisualObject() : nullptr) {
    const TkoBounds& M = *VisualParent->GetMargins();
    const TkoBounds& P = *Thumb->GetPadding();
    // The parent's margins and the thumb's padding inset the rect. The horizontal insets apply
    // only when this test against the thumb's length passes; the vertical insets always apply.
    if (P.GetLeft() + M.GetLeft() + M.GetRight() - P.GetRight() < R.Right - R.Left) {
      R.Left += M.GetLeft() + P.GetLeft();
      R.Right -= M.GetRight() + P.GetRight();
    }
    R.Top += M.GetTop() + P.GetTop();
    R.Bottom -= M.GetBottom() + P.GetBottom();
  }
  return R;
}

void TkoCustomTrack::Realign() {
  TkoControl::Realign();
  TkoThumb* Thumb = GetThumb();
  if (!Thumb) return;
  const TkoRect R = GetThumbRect();
  Thumb->GetPosition()->SetPoint({R.Left, R.Top});
  // Sizes are rounded, and a size of zero or less leaves the thumb's previous size in place.
  const float Width = std::nearbyint(R.Right - R.Left), Height = std::nearbyint(R.Bottom - R.Top);
  if (Width > 0) Thumb->SetWidth(Width);
  if (Height > 0) Thumb->SetHeight(Height);
}

void TkoCustomTrack::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  // The new style brings a new thumb, which has to be placed.
  if (Alive) Realign();
}

void TkoCustomTrack::SetData(const TkoVariant& Value) {
  // A method reference becomes the OnChange handler; otherwise a number sets Value. Anything else
  // is ignored.
  if (TakeMethodRef(Value, OnChange_)) return;
  if (const std::optional<double> Number = VariantToNumber(Value)) SetValue(static_cast<float>(*Number));
}

void TkoCustomTrack::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  const float L = AxisLength();
  if (!(L > 0)) return;  // a track of no length has no place to click
  const float At = Orientation_ == TkoOrientation::muHorizontal ? X : Y;
  // Maps the click onto the range. Example: width 200, range 0 to 100, X 50 gives 25.
  const float Pos = static_cast<float>(Min_ + static_cast<double>(At) / L * (static_cast<double>(Max_) - Min_));
  // A fixed-size thumb jumps to the click. A page-long one moves one page towards it.
  if (ViewportSize_ == 0)
    SetValue(Pos);
  else
    SetValue(Value_ < Pos ? Value_ + ViewportSize_ : Value_ - ViewportSize_);
}

void TkoCustomTrack::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoControl::KeyDown(Key, KeyChar, Shift);
  if (!Alive) return;
  // Arrows move by Frequency, or by 1 when Frequency is 0. Left and Up decrease the value; Right
  // and Down increase it.
  const float Step = Frequency_ != 0 ? Frequency_ : 1;
  float Target;
  switch (Key) {
    case VK_END: Target = Max_; break;
    case VK_HOME: Target = Min_; break;
    case VK_LEFT:
    case VK_UP: Target = Value_ - Step; break;
    case VK_RIGHT:
    case VK_DOWN: Target = Value_ + Step; break;
    default: return;
  }
  // Zeroed to mark the key as consumed.
  Key = 0;
  // Clamped first, so a key at an end changes nothing and reports nothing.
  Target = std::max(Min_, std::min(Target, Max_ - ViewportSize_));
  SetValue(Target);
}

void TkoCustomTrack::ThumbReleased(float ValueAtPress) {
  // With Tracking on, every step was already reported. An unchanged value has nothing to report.
  if (Tracking_ || Value_ == ValueAtPress) return;
  const TkoAliveGuard Alive(this);
  NotifyBindingObjects();
  if (Alive) FireEvent(OnChange_, this);
}

// --- the published tracks ---

const TkoClassInfo TkoTrack::ClassInfo = DefineClass<TkoTrack, TkoCustomTrack>("TkoTrack", TrackProperties(true));

const TkoClassInfo TkoTrackBar::ClassInfo = DefineClass<TkoTrackBar, TkoCustomTrack>(
    "TkoTrackBar", [] {
      // Adds focus properties to the shared list; DisableFocusEffect maps onto NoFocusTrigger.
      std::vector<TkoPropInfo> List = TrackProperties(false);
      List.push_back(BoolProp("CanFocused", &TkoVisualObject::GetCanFocused, &TkoVisualObject::SetCanFocused,
                              std::optional<bool>(true)));
      List.push_back(BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger,
                              &TkoVisualObject::SetNoFocusTrigger, std::optional<bool>(false)));
      return List;
    }());

TkoTrackBar::TkoTrackBar(TkoComponent* Owner) : TkoCustomTrack(Owner) {
  // A zero page gives the bar a fixed-size thumb, and a click jumps to the clicked point.
  SetViewportSize(0);
  SetCanFocused(true);
}

const TkoClassInfo TkoHudTrack::ClassInfo = DefineClass<TkoHudTrack, TkoTrack>("TkoHudTrack", {});
const TkoClassInfo TkoHudTrackBar::ClassInfo = DefineClass<TkoHudTrackBar, TkoTrackBar>("TkoHudTrackBar", {});

// --- TkoThumb ---

const TkoClassInfo TkoThumb::ClassInfo = DefineClass<TkoThumb, TkoControl>("TkoThumb", {});

TkoThumb::TkoThumb(TkoComponent* Owner) : TkoControl(Owner) {
  SetCanFocused(false);
  // AutoCapture keeps the mouse on the thumb while it is dragged outside it.
  SetAutoCapture(true);
}

void TkoThumb::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft || !GetAbsoluteEnabled()) return;
  Pressed_ = true;
  PressPoint_ = {X, Y};
  if (TkoCustomTrack* Track = Track_.get()) {
    // Kept so that the release can tell whether the drag changed anything.
    ValueAtPress_ = Track->GetValue();
    // Focus goes to the track, so its arrow keys work after a drag.
    Track->SetFocus();
  }
}

void TkoThumb::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseMove(Shift, X, Y, Dx, Dy);
  TkoCustomTrack* Track = Track_.get();
  if (!Alive || !Pressed_ || !Track || !GetAbsoluteEnabled() || !VisualParent()) return;
  const bool Horizontal = Track->GetOrientation() == TkoOrientation::muHorizontal;
  const float L = Track->AxisLength();
  if (!(L > 0)) return;
  // The pointer is converted into the track's space along the axis only. Example: 150 on a
  // 200-long track with range 0 to 100 and ViewportSize 0 gives 75.
  const TkoPoint OnTrack = Track->AbsoluteToLocal(LocalToAbsolute(Horizontal ? TkoPoint{X, 0} : TkoPoint{0, Y}));
  double Pos = Horizontal ? OnTrack.X : OnTrack.Y;
  // A fixed-size thumb follows the pointer; a page-long one keeps the grabbed point under it.
  if (Track->GetViewportSize() != 0) Pos -= Horizontal ? PressPoint_.X : PressPoint_.Y;
  const double Range = static_cast<double>(Track->GetMax()) - Track->GetMin();
  Track->SetValue(static_cast<float>(Track->GetMin() + Pos / L * Range));
}

void TkoThumb::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseUp(Button, Shift, X, Y);
  if (!Alive || !Pressed_) return;
  Pressed_ = false;
  // Reports the drag's net change once, when Tracking was off during it.
  if (TkoCustomTrack* Track = Track_.get()) Track->ThumbReleased(ValueAtPress_);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/controls/tracks/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "vector/controls/buttons/custom_button.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/controls/tracks/custom_track.h"

namespace ko {

const TkoClassInfo TkoScrollBar::ClassInfo = DefineClass<TkoScrollBar, TkoControl>(
    "TkoScrollBar",
    {
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
        FloatProp("Min", &TkoScrollBar::GetMin, &TkoScrollBar::SetMin, std::optional<float>(0.f)),
        FloatProp("Max", &TkoScrollBar::GetMax, &TkoScrollBar::SetMax, std::optional<float>(100.f)),
        EnumProp("Orientation", &TkoScrollBar::GetOrientation, &TkoScrollBar::SetOrientation,
                 std::optional(TkoOrientation::muHorizontal)),
        FloatProp("Value", &TkoScrollBar::GetValue, &TkoScrollBar::SetValue, std::optional<float>(0.f)),
        FloatProp("ViewportSize", &TkoScrollBar::GetViewportSize, &TkoScrollBar::SetViewportSize,
                  std::optional<float>(0.f)),
        FloatProp("SmallChange", &TkoScrollBar::GetSmallChange, &TkoScrollBar::SetSmallChange,
                  std::optional<float>(1.f)),
        EventProp("OnChange", &TkoScrollBar::GetOnChange, &TkoScrollBar::SetOnChange),
    });

TkoScrollBar::TkoScrollBar(TkoComponent* Owner) : TkoControl(Owner) { SetSizeNoUpdate(150, 18); }

// The value is clamped to Max - ViewportSize first and then to Min, so Min wins when the viewport
// fills the range. For example, with Min 0, Max 100 and ViewportSize 20, X 95 is stored as 80. The
// equality test looks at X before clamping, so setting 95 again runs the notifications again.
void TkoScrollBar::SetValue(float X) {
  if (X == Value_ || std::isnan(X)) return;
  Value_ = X;
  if (Value_ > Max_ - ViewportSize_) Value_ = Max_ - ViewportSize_;
  if (Value_ < Min_) Value_ = Min_;
  const TkoAliveGuard Alive(this);
  // Bound controls hear of the change before OnChange fires. Either may free the bar, so each
  // later step checks the guard.
  NotifyBindingObjects();
  if (!Alive) return;
  FireEvent(OnChange_, this);
  // Realign pushes the new value into the inner track through UpdateTrack.
  if (Alive) Realign();
}

void TkoScrollBar::SetMax(float X) {
  if (X == Max_) return;
  Max_ = X;
  // The range never becomes empty or inverted. For example, with Min 10, setting Max to 5 stores
  // 10.001.
  if (Max_ < Min_) Max_ = Min_ + 0.001f;
  const TkoAliveGuard Alive(this);
  // Value is pulled in through SetValue, so the change is announced. The viewport is trimmed
  // afterwards, without events.
  if (Value_ > Max_ - ViewportSize_) {
    SetValue(Max_ - ViewportSize_);
    if (!Alive) return;
  }
  if (ViewportSize_ > Max_ - Min_) ViewportSize_ = Max_ - Min_;
  Realign();
}

void TkoScrollBar::SetMin(float X) {
  if (X == Min_) return;
  Min_ = X;
  const TkoAliveGuard Alive(this);
  // X is the new Min; a value below it is raised through SetValue, which fires the events.
  if (X > Value_) {
    SetValue(X);
    if (!Alive) return;
  }
  Realign();
}

void TkoScrollBar::SetViewportSize(float X) {
  if (X == ViewportSize_) return;
  // For example, with Min 0 and Max 100, X 150 stores 100, so Max - ViewportSize is 0 and Value is
  // pulled to 0 below.
  ViewportSize_ = std::max(0.f, std::min(X, Max_ - Min_));
  const TkoAliveGuard Alive(this);
  if (Value_ > Max_ - ViewportSize_) {
    SetValue(Max_ - ViewportSize_);
    if (!Alive) return;
  }
  Realign();
}

void TkoScrollBar::SetOrientation(TkoOrientation X) {
  if (X == Orientation_) return;
  Orientation_ = X;
  Realign();
}

// The step buttons move by SmallChange; SetValue clamps the result to the range.
void TkoScrollBar::SmallDecrement(TkoPersistent*) { SetValue(Value_ - SmallChange_); }
void TkoScrollBar::SmallIncrement(TkoPersistent*) { SetValue(Value_ + SmallChange_); }

// This is the OnChange handler of the inner track. The track's value runs through the same clamps
// and notifications, and Realign hands the clamped value back to the track.
void TkoScrollBar::TrackChanged(TkoPersistent* Sender) {
  if (const auto* Track = dynamic_cast<TkoCustomTrack*>(Sender)) SetValue(Track->GetValue());
}

// A method reference text replaces OnChange; otherwise a number, or text that converts, sets the
// value.
void TkoScrollBar::SetData(const TkoVariant& Value) {
  if (TakeMethodRef(Value, OnChange_)) return;
  if (const std::optional<double> Number = VariantToNumber(Value)) SetValue(static_cast<float>(*Number));
}

void TkoScrollBar::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (Alive) Realign();
}

// Each call configures both inner tracks. The orientation follows the part name. The range and
// value are copied quietly, so no OnChange loops back into TrackChanged. Only the track matching
// Orientation is shown and realigned. Neither track takes focus.
void TkoScrollBar::UpdateTrack() {
  TkoVisualObject* Style = AppliedStyle();
  if (!Style) return;
  for (const TkoOrientation Kind : {TkoOrientation::muHorizontal, TkoOrientation::muVertical}) {
    auto* Track = dynamic_cast<TkoCustomTrack*>(Style->FindResource(Kind == TkoOrientation::muHorizontal ? "htrack" : "vtrack"));
    if (!Track) continue;
    Track->SetOrientation(Kind);
    Track->SetRangeQuietly(Min_, Max_, Value_);
    Track->SetViewportSize(ViewportSize_);
    Track->SetVisible(Kind == Orientation_);
    // The handler is rebound on every realign, replacing whatever the track held.
    Track->SetOnChange(TkoNotifyEvent::Bind<&TkoScrollBar::TrackChanged>(this));
    Track->SetCanFocused(false);
    if (Track->GetVisible()) Track->Realign();
  }
}

// Shows or hides one step button and binds its click to the given step member. A style without
// that button is skipped.
void TkoScrollBar::UpdateButtons(const char* Name, bool Visible, void (TkoScrollBar::*Step)(TkoPersistent*)) {
  TkoVisualObject* Style = AppliedStyle();
  auto* Button = Style ? dynamic_cast<TkoCustomButton*>(Style->FindResource(Name)) : nullptr;
  if (!Button) return;
  Button->SetVisible(Visible);
  Button->SetOnClick(TkoNotifyEvent([this, Step](TkoPersistent* Sender) { (this->*Step)(Sender); }));
  Button->SetCanFocused(false);
}

void TkoScrollBar::Realign() {
  // UpdateTrack can reach SetValue through the track's handler, and SetValue realigns; the flag
  // stops that re-entry.
  if (InRealign_) return;
  const TkoFlagScope Realigning(InRealign_, this);
  const TkoAliveGuard Alive(this);
  const bool Horizontal = Orientation_ == TkoOrientation::muHorizontal;
  UpdateTrack();
  if (!Alive) return;
  // A horizontal bar shows the left and right buttons; a vertical one shows the top and bottom
  // buttons.
  UpdateButtons("leftbutton", Horizontal, &TkoScrollBar::SmallDecrement);
  UpdateButtons("topbutton", !Horizontal, &TkoScrollBar::SmallDecrement);
  UpdateButtons("rightbutton", Horizontal, &TkoScrollBar::SmallIncrement);
  UpdateButtons("bottombutton", !Horizontal, &TkoScrollBar::SmallIncrement);
  TkoControl::Realign();
}

const TkoClassInfo TkoHudScrollBar::ClassInfo = DefineClass<TkoHudScrollBar, TkoScrollBar>("TkoHudScrollBar", {});

}  // namespace ko

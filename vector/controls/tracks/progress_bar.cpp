// SPDX-License-Identifier: MIT
#include "vector/controls/tracks/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/bounds.h"

namespace ko {

namespace {

// An indicator this short or shorter is hidden: its rounded ends would overlap.
constexpr float MinIndicatorLength = 2;

TkoVisualObject* VisualPart(TkoControl& Control, const char* Name) {
  TkoVisualObject* Style = Control.AppliedStyle();
  TkoObject* Part = Style ? Style->FindResource(Name) : nullptr;
  return Part ? Part->AsVisualObject() : nullptr;
}

}  // namespace

const TkoClassInfo TkoProgressBar::ClassInfo = DefineClass<TkoProgressBar, TkoControl>(
    "TkoProgressBar",
    {
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
        FloatProp("Min", &TkoProgressBar::GetMin, &TkoProgressBar::SetMin, std::optional<float>(0.f)),
        FloatProp("Max", &TkoProgressBar::GetMax, &TkoProgressBar::SetMax, std::optional<float>(100.f)),
        EnumProp("Orientation", &TkoProgressBar::GetOrientation, &TkoProgressBar::SetOrientation,
                 std::optional(TkoOrientation::muHorizontal)),
        FloatProp("Value", &TkoProgressBar::GetValue, &TkoProgressBar::SetValue, std::optional<float>(0.f)),
    });

TkoProgressBar::TkoProgressBar(TkoComponent* Owner) : TkoControl(Owner) {
  SetCanFocused(false);
  SetSizeNoUpdate(100, 20);
}

// Equal and NaN values return before Realign, so setting the same value again costs nothing.
// Nothing clamps the stored value: it may lie outside Min..Max, and only the drawn ratio is
// clamped.
void TkoProgressBar::SetValue(float X) {
  if (X == Value_ || std::isnan(X)) return;
  Value_ = X;
  Realign();
}

// Only numeric data, or text that converts to a number, changes the value; any other variant is
// ignored.
void TkoProgressBar::SetData(const TkoVariant& Value) {
  if (const std::optional<double> Number = VariantToNumber(Value)) SetValue(static_cast<float>(*Number));
}

void TkoProgressBar::ApplyStyle() {
  // The base ApplyStyle can run code that frees this control, so each later step checks the guard
  // first.
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  const bool Horizontal = Orientation_ == TkoOrientation::muHorizontal;
  // Restarts the "IsVisible" trigger animation on the indicator for the current orientation.
  if (TkoVisualObject* Indicator = VisualPart(*this, Horizontal ? "hindicator" : "vindicator")) {
    Indicator->StartTriggerAnimation(this, "IsVisible");
    if (!Alive) return;
  }
  Realign();
}

void TkoProgressBar::Realign() {
  // Showing, hiding or sizing parts can call back into Realign; the scoped flag turns such calls
  // away until this one returns.
  if (InRealign_) return;
  const TkoFlagScope Realigning(InRealign_, this);
  const TkoAliveGuard Alive(this);
  const bool Horizontal = Orientation_ == TkoOrientation::muHorizontal;
  // The track of the other orientation is hidden, so only one track shows.
  if (TkoVisualObject* Other = VisualPart(*this, Horizontal ? "vtrack" : "htrack")) Other->SetVisible(false);
  TkoVisualObject* Track = VisualPart(*this, Horizontal ? "htrack" : "vtrack");
  // A style with a single "track" part uses it for both orientations.
  if (!Track) Track = VisualPart(*this, "track");
  // With Max not above Min the ratio would divide by zero or go negative, so the indicators keep
  // their last size.
  if (Track && Max_ > Min_) {
    Track->SetVisible(true);
    // A value outside the range shows an empty or a full bar, never one past the track.
    const float Ratio = std::clamp((Value_ - Min_) / (Max_ - Min_), 0.f, 1.f);
    TkoVisualObject* H = VisualPart(*this, "hindicator");
    TkoVisualObject* V = VisualPart(*this, "vindicator");
    const TkoBounds& M = *Track->GetMargins();
    if (Horizontal) {
      if (H) {
        const TkoBounds& P = *H->GetPadding();
        // The indicator spans the track's inner width, less its own padding, times the ratio. For
        // example, a 200 wide track with margins 2 and 2, padding 1 and 1, and Value 25 in 0..100
        // gives (200 - 4 - 2) * 0.25 = 48.5.
        const float Width = (Track->GetWidth() - M.GetLeft() - M.GetRight() - P.GetLeft() - P.GetRight()) * Ratio;
        H->SetWidth(Width);
        H->SetVisible(Width > MinIndicatorLength);
      }
      if (V) V->SetVisible(false);
    } else {
      if (V) {
        const TkoBounds& P = *V->GetPadding();
        const float Height = (Track->GetHeight() - M.GetTop() - M.GetBottom() - P.GetTop() - P.GetBottom()) * Ratio;
        V->SetHeight(Height);
        V->SetVisible(Height > MinIndicatorLength);
      }
      if (H) H->SetVisible(false);
    }
  }
  if (!Alive) return;
  TkoControl::Realign();
}

}  // namespace ko

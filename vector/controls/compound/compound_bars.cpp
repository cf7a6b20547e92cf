// SPDX-License-Identifier: MIT
#include "vector/controls/compound/compound_bars.h"

#include <algorithm>
#include <cmath>

#include "vector/controls/control_props_p.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/indicators/angle_button.h"
#include "vector/controls/text/label.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/values/bounds.h"

namespace ko {

namespace {

// The width of the layout on the right that holds the value label.
constexpr float ValueLayoutWidth = 50;

// Sets up the value label: "0" until a value shows, kept 5 from the editor.
TkoValueLabel* SetUpValueLabel(TkoValueLabel* Label) {
  Label->SetText(u"0");
  Label->GetPadding()->SetLeft(5);
  return Label;
}

}  // namespace

// --- TkoCompoundTrackBar ---

const TkoClassInfo TkoCompoundTrackBar::ClassInfo = DefineClass<TkoCompoundTrackBar, TkoCompoundControl>(
    "TkoCompoundTrackBar",
    {
        SubComponentProp("TrackBar", &TkoCompoundTrackBar::GetTrackBar),
        SubComponentProp("ValueLabel", &TkoCompoundTrackBar::GetValueLabel),
        IntProp("DecimalDigits", &TkoCompoundTrackBar::GetDecimalDigits, &TkoCompoundTrackBar::SetDecimalDigits,
                std::optional<int32_t>(2)),
        EventProp("OnChange", &TkoCompoundControl::GetOnChange, &TkoCompoundControl::SetOnChange),
        WideStringProp("Suffix", &TkoCompoundTrackBar::GetSuffix, &TkoCompoundTrackBar::SetSuffix),
        // The track bar's own properties hold it.
        NotStored(FloatProp("Value", &TkoCompoundTrackBar::GetValue, &TkoCompoundTrackBar::SetValue,
                            std::optional<float>(0.f))),
        WidthDefault(200),
        HeightDefault(20),
    });

TkoCompoundTrackBar::TkoCompoundTrackBar(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 20) {
  auto* Track = AddPart<TkoTrackBar>(*AddLayout(TkoAlign::maClient), TkoAlign::maVertCenter);
  Track->SetName("TrackBar");
  TrackBar_ = Track;
  ValueLabel_ =
      SetUpValueLabel(AddPart<TkoValueLabel>(*AddLayout(TkoAlign::maRight, ValueLayoutWidth), TkoAlign::maVertCenter));
  Track->SetOnChange(ChangeRelay());
  Track->OnValueChanged = TkoNotifyEvent::Bind<&TkoCompoundTrackBar::ShowValue>(this);
  ShowValue();
  Realign();  // the parts take their places
}

float TkoCompoundTrackBar::GetValue() const {
  const TkoTrackBar* Track = GetTrackBar();
  return Track ? Track->GetValue() : 0;
}

void TkoCompoundTrackBar::SetValue(float Value) {
  // The track bar tells the label (OnValueChanged) before anyone hears of the change.
  if (TkoTrackBar* Track = GetTrackBar()) Track->SetValue(Value);
}

void TkoCompoundTrackBar::SetDecimalDigits(int32_t Value) {
  Value = std::clamp(Value, 0, MaxFixedDigits);
  if (Value == DecimalDigits_) return;
  DecimalDigits_ = Value;
  ShowValue();
}

void TkoCompoundTrackBar::SetSuffix(const std::u16string& Value) {
  if (Value == Suffix_) return;
  Suffix_ = Value;
  ShowValue();
}

void TkoCompoundTrackBar::ShowValue(TkoPersistent*) {
  TkoTrackBar* Track = GetTrackBar();
  TkoValueLabel* Label = GetValueLabel();
  if (!Track || !Label) return;
  const float Frequency = Track->GetFrequency(), Value = Track->GetValue();
  // A whole step shows whole numbers, rounded as the track snaps (a value held at a
  // fractional end shows the step it lies nearest, not a truncated one).
  const bool WholeSteps = Frequency != 0 && std::isfinite(Frequency) && std::trunc(Frequency) == Frequency;
  Label->SetText((WholeSteps ? TruncatedText(SnapToFrequency(Value, Frequency))
                             : FixedText(Value, DecimalDigits_, UserDecimalSeparator())) +
                 Suffix_);
}

void TkoCompoundTrackBar::Loaded() {
  TkoCompoundControl::Loaded();
  // A stream may hold a label text of its own: the label shows the value read.
  ShowValue();
}

// --- TkoCompoundAngleBar ---

const TkoClassInfo TkoCompoundAngleBar::ClassInfo = DefineClass<TkoCompoundAngleBar, TkoCompoundControl>(
    "TkoCompoundAngleBar",
    {
        SubComponentProp("AngleButton", &TkoCompoundAngleBar::GetAngleButton),
        SubComponentProp("ValueLabel", &TkoCompoundAngleBar::GetValueLabel),
        EventProp("OnChange", &TkoCompoundControl::GetOnChange, &TkoCompoundControl::SetOnChange),
        NotStored(FloatProp("Value", &TkoCompoundAngleBar::GetValue, &TkoCompoundAngleBar::SetValue,
                            std::optional<float>(0.f))),
        WidthDefault(200),
        HeightDefault(20),
    });

TkoCompoundAngleBar::TkoCompoundAngleBar(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 20) {
  auto* Knob = AddPart<TkoAngleButton>(*AddLayout(TkoAlign::maClient), TkoAlign::maFit);
  Knob->SetName("AngleBar");
  AngleButton_ = Knob;
  ValueLabel_ =
      SetUpValueLabel(AddPart<TkoValueLabel>(*AddLayout(TkoAlign::maRight, ValueLayoutWidth), TkoAlign::maVertCenter));
  Knob->SetOnChange(ChangeRelay());
  Knob->OnValueChanged = TkoNotifyEvent::Bind<&TkoCompoundAngleBar::ShowValue>(this);
  ShowValue();
  Realign();  // the parts take their places
}

float TkoCompoundAngleBar::GetValue() const {
  const TkoAngleButton* Knob = GetAngleButton();
  return Knob ? Knob->GetValue() : 0;
}

void TkoCompoundAngleBar::SetValue(float Value) {
  if (TkoAngleButton* Knob = GetAngleButton()) Knob->SetValue(Value);
}

void TkoCompoundAngleBar::ShowValue(TkoPersistent*) {
  const TkoAngleButton* Knob = GetAngleButton();
  if (TkoValueLabel* Label = GetValueLabel(); Knob && Label)
    Label->SetText(TruncatedText(Knob->GetValue()) + u"\u00B0");
}

void TkoCompoundAngleBar::Loaded() {
  TkoCompoundControl::Loaded();
  ShowValue();
}

}  // namespace ko

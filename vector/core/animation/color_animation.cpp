// SPDX-License-Identifier: MIT
#include "vector/core/animation/color_animation.h"

#include <algorithm>
#include <vector>

#include "vector/core/objects/object_stream.h"

namespace ko {
namespace {

// A start or stop gradient is streamed when it differs from a new gradient, so a new
// animation writes nothing of them.
bool DiffersFromNewGradient(const TkoGradient& Gradient) {
  // Built once, on the first call, from a default-constructed gradient; every later call compares
  // against this same list.
  static const std::vector<TkoStreamProperty> NewGradient = [] {
    std::vector<TkoStreamProperty> Out;
    TkoGradient Fresh;
    WriteObjectProperties(Fresh, Out);
    return Out;
  }();
  std::vector<TkoStreamProperty> Out;
  // WriteObjectProperties takes a non-const object, so the const gradient is cast to fit; this
  // list is rebuilt on every call.
  WriteObjectProperties(const_cast<TkoGradient&>(Gradient), Out);
  // Vector equality needs the same count and equal properties in the same order; any difference
  // means the gradient is stored.
  return Out != NewGradient;
}

// Keeps ObjectProp's reader and swaps only its Stored test, so the gradient still streams as an
// object but is skipped while it matches a new one.
TkoPropInfo GradientProp(std::string Name, TkoGradient* (TkoGradientAnimation::*Get)() const) {
  TkoPropInfo P = ObjectProp(std::move(Name), Get);
  // The cast assumes O is a TkoGradientAnimation, which holds because only that class's property
  // list in this file uses this helper.
  P.Stored = [Get](const TkoPersistent& O) {
    return DiffersFromNewGradient(*(static_cast<const TkoGradientAnimation&>(O).*Get)());
  };
  return P;
}

template <class T>
TkoPropInfo ColorTextProp(std::string Name, std::string (T::*Get)() const, void (T::*Set)(const std::string&)) {
  // The default text is opaque white, the value the header gives both colours before any setter
  // runs.
  return StringProp(std::move(Name), Get, Set, "#FFFFFFFF");
}

}  // namespace

// --- TkoColorAnimation ---

const TkoClassInfo TkoColorAnimation::ClassInfo = DefineClass<TkoColorAnimation, TkoAnimation>(
    "TkoColorAnimation",
    {
        ColorTextProp("StartValue", &TkoColorAnimation::GetStartValue, &TkoColorAnimation::SetStartValue),
        ColorTextProp("StopValue", &TkoColorAnimation::GetStopValue, &TkoColorAnimation::SetStopValue),
        StringProp("PropertyName", &TkoColorAnimation::GetPropertyName, &TkoColorAnimation::SetPropertyName),
        BoolProp("StartFromCurrent", &TkoColorAnimation::GetStartFromCurrent, &TkoColorAnimation::SetStartFromCurrent,
                 false),
    });

void TkoColorAnimation::Start() {
  // The target must be resolved before it is read; StartFromCurrent then overwrites StartColor_
  // only when the target yields a colour, and the overwrite stays, so GetStartValue reports it
  // afterwards.
  ResolveTarget();
  if (GetStartFromCurrent())
    if (const auto Color = Target().ReadColor()) StartColor_ = *Color;
  TkoAnimation::Start();
}

void TkoColorAnimation::ProcessAnimation() {
  // Nothing is written while PropertyName resolved to no object.
  if (Target().GetObject()) Target().WriteColor(InterpolateColorClamped(StartColor_, StopColor_, NormalizedTime()));
}

// --- TkoGradientAnimation ---

const TkoClassInfo TkoGradientAnimation::ClassInfo = DefineClass<TkoGradientAnimation, TkoAnimation>(
    "TkoGradientAnimation",
    {
        GradientProp("StartValue", &TkoGradientAnimation::GetStartValue),
        GradientProp("StopValue", &TkoGradientAnimation::GetStopValue),
        StringProp("PropertyName", &TkoGradientAnimation::GetPropertyName, &TkoGradientAnimation::SetPropertyName),
        BoolProp("StartFromCurrent", &TkoGradientAnimation::GetStartFromCurrent,
                 &TkoGradientAnimation::SetStartFromCurrent, false),
    });

// Both gradients exist from construction, so the getters never return null and the setters can
// copy into them.
TkoGradientAnimation::TkoGradientAnimation(TkoComponent* Owner)
    : TkoPropertyAnimation(Owner), StartValue_(new TkoGradient), StopValue_(new TkoGradient) {}

TkoGradientAnimation::~TkoGradientAnimation() = default;

void TkoGradientAnimation::SetStartValue(const TkoGradient* Value) {
  // A null Value is ignored and the owned gradient keeps its points.
  if (Value) StartValue_->Assign(*Value);
}

void TkoGradientAnimation::SetStopValue(const TkoGradient* Value) {
  if (Value) StopValue_->Assign(*Value);
}

void TkoGradientAnimation::Start() {
  ResolveTarget();
  if (GetStartFromCurrent())
    if (const auto* Current = dynamic_cast<const TkoGradient*>(Target().ReadObject())) StartValue_->Assign(*Current);
  TkoAnimation::Start();
}

void TkoGradientAnimation::ProcessAnimation() {
  auto* Gradient = dynamic_cast<TkoGradient*>(Target().ReadObject());
  if (!Gradient) return;
  const float Progress = NormalizedTime();
  const TkoGradientPoints& From = *StartValue_->GetPoints();
  const TkoGradientPoints& To = *StopValue_->GetPoints();
  // Only the points all three gradients have are faded: a target with 3 points, a start with 2 and
  // a stop with 4 give Count 2, and the third target point keeps its colour.
  const int Count = std::min({Gradient->GetPoints()->Count(), From.Count(), To.Count()});
  for (int I = 0; I < Count; ++I) {
    const TkoColor Color =
        InterpolateColorClamped(TextToColor(From.GetPoint(I)->GetColor()), TextToColor(To.GetPoint(I)->GetColor()), Progress);
    Gradient->GetPoints()->GetPoint(I)->SetColor(ColorToText(Color));
  }
  // Called once after the loop, even when Count is 0 and no point changed.
  Gradient->Changed();
}

}  // namespace ko

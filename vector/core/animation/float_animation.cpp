// SPDX-License-Identifier: MIT
#include "vector/core/animation/float_animation.h"

#include "vector/core/base/color.h"
#include "vector/core/base/errors.h"

namespace ko {

// --- TkoFloatAnimation ---

const TkoClassInfo TkoFloatAnimation::ClassInfo = DefineClass<TkoFloatAnimation, TkoAnimation>(
    "TkoFloatAnimation",
    {
        FloatProp("StartValue", &TkoFloatAnimation::GetStartValue, &TkoFloatAnimation::SetStartValue,
                  std::optional(0.f)),
        FloatProp("StopValue", &TkoFloatAnimation::GetStopValue, &TkoFloatAnimation::SetStopValue, std::optional(0.f)),
        StringProp("PropertyName", &TkoFloatAnimation::GetPropertyName, &TkoFloatAnimation::SetPropertyName),
        BoolProp("StartFromCurrent", &TkoFloatAnimation::GetStartFromCurrent, &TkoFloatAnimation::SetStartFromCurrent,
                 false),
    });

void TkoFloatAnimation::Start() {
  // Resolve first so ReadFloat sees the target; a successful read replaces StartValue_ for this
  // and every later run, and a failed one keeps the streamed start.
  ResolveTarget();
  if (GetStartFromCurrent())
    if (const auto Current = Target().ReadFloat()) StartValue_ = *Current;
  TkoAnimation::Start();
}

void TkoFloatAnimation::ProcessAnimation() {
  // Writes only when the path resolved to an object; the value follows NormalizedTime from
  // StartValue_ to StopValue_.
  if (Target().GetObject()) Target().WriteFloat(InterpolateFloat(StartValue_, StopValue_, NormalizedTime()));
}

// --- TkoRectAnimation ---

const TkoClassInfo TkoRectAnimation::ClassInfo = DefineClass<TkoRectAnimation, TkoAnimation>(
    "TkoRectAnimation",
    {
        ObjectProp("StartValue", &TkoRectAnimation::GetStartValue),
        ObjectProp("StopValue", &TkoRectAnimation::GetStopValue),
        StringProp("PropertyName", &TkoRectAnimation::GetPropertyName, &TkoRectAnimation::SetPropertyName),
        BoolProp("StartFromCurrent", &TkoRectAnimation::GetStartFromCurrent, &TkoRectAnimation::SetStartFromCurrent,
                 false),
    });

// All three rectangles are created here, so the getters never return null and the setters can copy
// into them.
TkoRectAnimation::TkoRectAnimation(TkoComponent* Owner)
    : TkoPropertyAnimation(Owner),
      StartValue_(new TkoBounds),
      CurrentValue_(new TkoBounds),
      StopValue_(new TkoBounds) {}

TkoRectAnimation::~TkoRectAnimation() = default;

void TkoRectAnimation::SetStartValue(const TkoBounds* Value) {
  // A null Value is ignored and the owned bounds keep their sides.
  if (Value) StartValue_->Assign(*Value);
}

void TkoRectAnimation::SetStopValue(const TkoBounds* Value) {
  if (Value) StopValue_->Assign(*Value);
}

void TkoRectAnimation::Start() {
  ResolveTarget();
  if (GetStartFromCurrent()) {
    // Assign throws EConvertError when bounds cannot copy from the current value's kind; the
    // handler below keeps the start.
    if (TkoPersistent* Current = Target().ReadObject()) {
      try {
        StartValue_->Assign(*Current);
      } catch (const EConvertError&) {
        // Not a rectangle: the start value stays.
      }
    }
  }
  TkoAnimation::Start();
}

void TkoRectAnimation::ProcessAnimation() {
  // Without a resolved object nothing is computed, so CurrentValue_ keeps the previous step.
  if (!Target().GetObject()) return;
  const float Progress = NormalizedTime();
  // Each side is interpolated on its own with the same progress into CurrentValue_, so the target
  // then receives all four sides in one Assign.
  CurrentValue_->SetLeft(InterpolateFloat(StartValue_->GetLeft(), StopValue_->GetLeft(), Progress));
  CurrentValue_->SetTop(InterpolateFloat(StartValue_->GetTop(), StopValue_->GetTop(), Progress));
  CurrentValue_->SetRight(InterpolateFloat(StartValue_->GetRight(), StopValue_->GetRight(), Progress));
  CurrentValue_->SetBottom(InterpolateFloat(StartValue_->GetBottom(), StopValue_->GetBottom(), Progress));
  // The target's object is read afresh at each step; CurrentValue_ holds the new rectangle even
  // when the copy below throws.
  if (TkoPersistent* Driven = Target().ReadObject()) {
    try {
      Driven->Assign(*CurrentValue_);
    } catch (const EConvertError&) {
      // A property that holds no rectangle is left as it is; the animation runs on.
    }
  }
}

}  // namespace ko

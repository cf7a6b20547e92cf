// SPDX-License-Identifier: MIT
#include "scene3d/objects/animation/qe_ani.h"

#include "scene3d/core/objects/qe_library.h"

namespace ko {

// --- TqeColorAnimation ---

const TkoClassInfo TqeColorAnimation::ClassInfo = DefineClass<TqeColorAnimation, TqeAnimation>(
    "TqeColorAnimation",
    {
        StringProp("StartValue", &TqeColorAnimation::GetStartValue, &TqeColorAnimation::SetStartValue, "#FFFFFFFF"),
        // No default: always written.
        BoolProp("StartFromCurrent", &TqeColorAnimation::GetStartFromCurrent, &TqeColorAnimation::SetStartFromCurrent,
                 std::nullopt),
        StringProp("StopValue", &TqeColorAnimation::GetStopValue, &TqeColorAnimation::SetStopValue, "#FFFFFFFF"),
        StringProp("PropertyName", &TqeColorAnimation::GetPropertyName, &TqeColorAnimation::SetPropertyName),
    });

// Resolves the target before the base Start runs, so ProcessAnimation writes to a resolved target
// from the first frame. With StartFromCurrent, the colour read from the target replaces
// StartColor_. If nothing can be read, StartColor_ keeps the value set through StartValue.
void TqeColorAnimation::Start() {
  const TkoAnimationTarget& Found = ResolveTarget();
  if (GetStartFromCurrent())
    if (const auto Color = Found.ReadColor()) StartColor_ = *Color;
  TqeAnimation::Start();
}

// Writes only while the target object is still held, so an animation whose target was freed writes
// nothing. The channels are clamped, so an easing that overshoots cannot push one past 0..255.
void TqeColorAnimation::ProcessAnimation() {
  if (Target().GetObject()) Target().WriteColor(InterpolateColorClamped(StartColor_, StopColor_, NormalizedTime()));
}

// --- TqeFloatAnimation ---

const TkoClassInfo TqeFloatAnimation::ClassInfo = DefineClass<TqeFloatAnimation, TqeAnimation>(
    "TqeFloatAnimation",
    {
        FloatProp("StartValue", &TqeFloatAnimation::GetStartValue, &TqeFloatAnimation::SetStartValue,
                  std::optional(0.f)),
        BoolProp("StartFromCurrent", &TqeFloatAnimation::GetStartFromCurrent, &TqeFloatAnimation::SetStartFromCurrent,
                 std::nullopt),
        FloatProp("StopValue", &TqeFloatAnimation::GetStopValue, &TqeFloatAnimation::SetStopValue, std::optional(0.f)),
        StringProp("PropertyName", &TqeFloatAnimation::GetPropertyName, &TqeFloatAnimation::SetPropertyName),
    });

// Same order as the colour animation: resolve, then optionally take the current float as
// StartValue_, then the base Start. A target whose float cannot be read leaves StartValue_ as it
// was set.
void TqeFloatAnimation::Start() {
  const TkoAnimationTarget& Found = ResolveTarget();
  if (GetStartFromCurrent())
    if (const auto Current = Found.ReadFloat()) StartValue_ = *Current;
  TqeAnimation::Start();
}

// Interpolates from the start value to the stop value by the normalized time of the base
// animation, and writes only while the target object is held.
void TqeFloatAnimation::ProcessAnimation() {
  if (Target().GetObject()) Target().WriteFloat(InterpolateFloat(StartValue_, StopValue_, NormalizedTime()));
}

// --- registration ---

namespace {

// The animation is owned and parented by Target, so its dotted path resolves from Target. Because
// it starts from the current value, callers give only the stop value. It is returned without being
// started.
TqeObject* MakeFloatAnimation(TqeObject& Target, const std::string& PropertyName, float StopValue, float Duration) {
  auto* Animation = new TqeFloatAnimation(&Target);
  Animation->SetParent(&Target);
  Animation->SetDuration(Duration);
  Animation->SetPropertyName(PropertyName);
  Animation->SetStartFromCurrent(true);
  Animation->SetStopValue(StopValue);
  // The finished animation frees itself, possibly inside Start for an immediate one.
  Animation->SetOnFinish(TkoNotifyEvent([](TkoPersistent* Sender) { TkoPersistent::Free(Sender); }));
  return Animation;
}

}  // namespace

// The colour animation is listed before the float one in the "Animations" group. The maker hook is
// set here, so TqeObject::AnimateFloat can make float animations only after this call.
void RegisterScene3DAnimationClasses() {
  RegisterObjects("Animations", {&TqeColorAnimation::ClassInfo, &TqeFloatAnimation::ClassInfo});
  FloatAnimationMaker3D = &MakeFloatAnimation;
}

}  // namespace ko

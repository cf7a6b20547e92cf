// SPDX-License-Identifier: MIT
#include "scene3d/core/animation/qe_animation.h"

#include <cmath>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_visual_object.h"
#include "vector/core/objects/triggers.h"

namespace ko {

const TkoClassInfo TqeAnimation::ClassInfo = DefineClass<TqeAnimation, TqeObject>(
    "TqeAnimation",
    {
        EnumProp("AnimationType", &TqeAnimation::GetAnimationType, &TqeAnimation::SetAnimationType,
                 std::optional(TkoAnimationType::muAnimationIn)),
        BoolProp("AutoReverse", &TqeAnimation::GetAutoReverse, &TqeAnimation::SetAutoReverse, false),
        FloatProp("Duration", &TqeAnimation::GetDuration, &TqeAnimation::SetDuration, std::optional(0.2f)),
        FloatProp("Delay", &TqeAnimation::GetDelay, &TqeAnimation::SetDelay, std::optional(0.f)),
        BoolProp("Enabled", &TqeAnimation::GetEnabled, &TqeAnimation::SetEnabled, false),
        EnumProp("Interpolation", &TqeAnimation::GetInterpolation, &TqeAnimation::SetInterpolation,
                 std::optional(TkoInterpolationType::muInterpolationLinear)),
        // No default: the direction an animation last ran in is always written.
        BoolProp("Inverse", &TqeAnimation::GetInverse, &TqeAnimation::SetInverse, std::nullopt),
        BoolProp("Loop", &TqeAnimation::GetLoop, &TqeAnimation::SetLoop, std::nullopt),
        StringProp("Trigger", &TqeAnimation::GetTrigger, &TqeAnimation::SetTrigger),
        EventProp("OnFinish", &TqeAnimation::GetOnFinish, &TqeAnimation::SetOnFinish),
    });

TqeAnimation::TqeAnimation(TkoComponent* Owner) : TqeObject(Owner) {}

void TqeAnimation::BeforeDestruction() {
  // A destroyed animation is never stepped again.
  LeaveClock();
  TqeObject::BeforeDestruction();
}

void TqeAnimation::LeaveClock() {
  if (TqeAniThread* Clock = GetAniThread3D()) Clock->RemoveAnimation(this);
}

bool TqeAnimation::SceneDesigning() const { return GetScene() && GetScene()->GetDesigning(); }

bool TqeAnimation::ParentHidden() const {
  const TqeObject* Parent = GetParent();
  return Parent && Parent->IsVisual() && !Parent->GetVisual()->GetVisible();
}

bool TqeAnimation::FireOnFinish() {
  const TkoAliveGuard Alive(this);
  // A copy: the handler may free the animation, and its handler with it.
  const TkoNotifyEvent Handler = OnFinish_;
  Handler(this);
  return static_cast<bool>(Alive);
}

float TqeAnimation::NormalizedTime() const {
  const float D = Jumping_ ? 1.f : Duration_;
  if (!(D > 0)) return 0;
  return static_cast<float>(Ease(Interpolation_, AnimationType_, CurrentTime_, 0, 1, D));
}

void TqeAnimation::Start() {
  if (ParentHidden()) return;
  const TkoAliveGuard Alive(this);
  const bool Designing = SceneDesigning();
  // NaN takes this path too: such a duration could never run its course.
  if (!(std::fabs(Duration_) >= 0.001f) || Designing) {
    // At once: the end value of the current direction (the start value when inverse),
    // then finished. The progress is taken over a duration of 1, so the stored Duration
    // is not touched while the value is applied.
    LeaveClock();
    CurrentDelay_ = 0;
    CurrentTime_ = Inverse_ ? 0.f : 1.f;
    Running_ = true;
    Jumping_ = true;
    ProcessAnimation();
    if (!Alive) return;
    Jumping_ = false;
    Running_ = false;
    CurrentTime_ = 0;
    // A designed animation keeps its Duration: the designer saves what the user set.
    if (!Designing) Duration_ = 0;
    Enabled_ = false;
    FireOnFinish();
    return;
  }
  CurrentDelay_ = Delay_;
  Running_ = true;
  CurrentTime_ = Inverse_ ? Duration_ : 0.f;
  // The start value is applied at once, also when a delay follows.
  ProcessAnimation();
  if (!Alive) return;
  if (!GetScene() || !GetScene()->GetRealTime()) EnsureAniThread3D()->AddAnimation(this);
  Enabled_ = true;
}

void TqeAnimation::Stop() {
  if (!Running_) return;
  LeaveClock();
  CurrentTime_ = Inverse_ ? 0.f : Duration_;
  const TkoAliveGuard Alive(this);
  ProcessAnimation();
  if (!Alive) return;
  Running_ = false;
  Enabled_ = false;
  FireOnFinish();
}

void TqeAnimation::ProcessTick(float Time, float DeltaTime) {
  const TkoAliveGuard Alive(this);
  TqeObject::ProcessTick(Time, DeltaTime);
  if (!Alive) return;
  if (ParentHidden() || TargetLost()) {
    Stop();
    if (!Alive) return;
  }
  if (!Running_) return;
  if (CurrentDelay_ > 0) {
    // The step that uses up the delay does not move the animation either.
    CurrentDelay_ -= DeltaTime;
    return;
  }
  if (!AdvanceAnimationTime(CurrentTime_, Inverse_, Duration_, Loop_, AutoReverse_, DeltaTime)) Running_ = false;
  ProcessAnimation();
  if (!Alive || Running_) return;
  // The natural end. Every animation finishes, in a real-time scene and without a scene
  // too, so one that frees itself in OnFinish (AnimateFloat's) never lingers.
  LeaveClock();
  FireOnFinish();
}

void TqeAnimation::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  if (SceneDesigning() || IsLoading()) return;
  if (Value)
    Start();
  else
    Stop();
}

void TqeAnimation::Loaded() {
  TqeObject::Loaded();
  if (Enabled_ && !SceneDesigning()) Start();
}

void TqeAnimation::StartTrigger(TqeObject* Instance, const std::string& TriggerName) {
  if (TriggerStartsAnimation(Trigger_, Instance, TriggerName)) Start();
}

}  // namespace ko

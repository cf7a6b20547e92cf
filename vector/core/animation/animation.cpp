// SPDX-License-Identifier: MIT
#include "vector/core/animation/animation.h"

#include "vector/core/animation/animation_clock.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/core/objects/triggers.h"

namespace ko {
namespace {

// The base's Duration is streamed when it differs from the default of the instance's
// class (the path switcher starts at 0.001, every other animation at 0.2).
TkoPropInfo DurationProp() {
  TkoPropInfo P = FloatProp("Duration", &TkoAnimation::GetDuration, &TkoAnimation::SetDuration, std::optional<float>());
  P.Stored = [](const TkoPersistent& O) {
    const auto& A = static_cast<const TkoAnimation&>(O);
    return A.GetDuration() != A.DefaultDuration();
  };
  return P;
}

}  // namespace

const TkoClassInfo TkoAnimation::ClassInfo = DefineClass<TkoAnimation, TkoObject>(
    "TkoAnimation", {
                        EnumProp("AnimationType", &TkoAnimation::GetAnimationType, &TkoAnimation::SetAnimationType,
                                 std::optional(TkoAnimationType::muAnimationIn)),
                        BoolProp("AutoReverse", &TkoAnimation::GetAutoReverse, &TkoAnimation::SetAutoReverse, false),
                        BoolProp("Enabled", &TkoAnimation::GetEnabled, &TkoAnimation::SetEnabled, false),
                        FloatProp("Delay", &TkoAnimation::GetDelay, &TkoAnimation::SetDelay, std::optional(0.f)),
                        DurationProp(),
                        EnumProp("Interpolation", &TkoAnimation::GetInterpolation, &TkoAnimation::SetInterpolation,
                                 std::optional(TkoInterpolationType::muInterpolationLinear)),
                        BoolProp("Inverse", &TkoAnimation::GetInverse, &TkoAnimation::SetInverse, false),
                        // No default: written even when false.
                        BoolProp("HideOnFinish", &TkoAnimation::GetHideOnFinish, &TkoAnimation::SetHideOnFinish,
                                 std::nullopt),
                        BoolProp("Loop", &TkoAnimation::GetLoop, &TkoAnimation::SetLoop, false),
                        StringProp("Trigger", &TkoAnimation::GetTrigger, &TkoAnimation::SetTrigger),
                        EventProp("OnFinish", &TkoAnimation::GetOnFinish, &TkoAnimation::SetOnFinish),
                    });

TkoAnimation::TkoAnimation(TkoComponent* Owner) : TkoObject(Owner) {}

void TkoAnimation::BeforeDestruction() {
  // A destroyed animation is never stepped again.
  if (TAniThread* Clock = GetAniThread()) Clock->RemoveAnimation(this);
  TkoObject::BeforeDestruction();
}

bool TkoAnimation::SceneDesigning() const { return GetScene() && GetScene()->GetDesigning(); }

bool TkoAnimation::ParentHidden() const {
  // Read through the published property, so the base needs nothing of the visual class.
  const TkoObject* Parent = GetParent();
  if (!Parent || !Parent->IsVisual()) return false;
  const TkoPropInfo* Visible = Parent->GetClassInfo().FindProperty("Visible");
  return Visible && Visible->Kind == TkoPropKind::Boolean && Visible->GetOrdinal(*Parent) == 0;
}

bool TkoAnimation::FireOnFinish() {
  const TkoAliveGuard Alive(this);
  // A copy: the handler may free the animation, and its handler with it.
  const TkoNotifyEvent Handler = OnFinish_;
  Handler(this);
  return static_cast<bool>(Alive);
}

float TkoAnimation::NormalizedTime() const {
  if (Duration_ <= 0 || CurrentDelay_ > 0) return 0;
  return static_cast<float>(Ease(Interpolation_, AnimationType_, CurrentTime_, 0, 1, Duration_));
}

void TkoAnimation::ProcessTick(double, double DeltaTime) {
  if (SceneDesigning() || IsDestroying()) return;
  const TkoAliveGuard Alive(this);
  if (ParentHidden()) {
    Stop();
    if (!Alive) return;
  }
  if (!Running_) return;
  if (CurrentDelay_ > 0) {
    // The step that uses up the delay does not move the animation either.
    CurrentDelay_ = static_cast<float>(CurrentDelay_ - DeltaTime);
    return;
  }
  if (!AdvanceAnimationTime(CurrentTime_, Inverse_, Duration_, Loop_, AutoReverse_, DeltaTime)) Running_ = false;
  ProcessAnimation();
  if (!Alive || Running_ || !GetScene()) return;
  // Leave the clock before OnFinish, whose handler may free the animation.
  if (TAniThread* Clock = GetAniThread()) Clock->RemoveAnimation(this);
  FireOnFinish();
}

void TkoAnimation::Start() {
  if (ParentHidden()) return;
  const TkoAliveGuard Alive(this);
  // A negative (or NaN) duration could never run its course: it starts immediately too.
  if (!(Duration_ >= 0.001f) || !GetScene() || SceneDesigning()) {
    // Immediate: the end value at once (the start value when inverse), then finished.
    CurrentDelay_ = 0;
    CurrentTime_ = Inverse_ ? 0.f : 1.f;
    Duration_ = 1;
    Running_ = true;
    ProcessAnimation();
    if (!Alive) return;
    Running_ = false;
    CurrentTime_ = 0;
    // Kept on purpose: the default style relies on such animations staying immediate.
    Duration_ = 0.00001f;
    if (!FireOnFinish()) return;
    Enabled_ = false;
    return;
  }
  CurrentDelay_ = Delay_;
  Running_ = true;
  CurrentTime_ = Inverse_ ? Duration_ : 0.f;
  ProcessAnimation();
  if (!Alive) return;
  if (GetScene()) EnsureAniThread()->AddAnimation(this);
  Enabled_ = true;
}

void TkoAnimation::Stop() {
  if (!Running_) return;
  if (TAniThread* Clock = GetAniThread()) Clock->RemoveAnimation(this);
  CurrentTime_ = Inverse_ ? 0.f : Duration_;
  const TkoAliveGuard Alive(this);
  ProcessAnimation();
  if (!Alive) return;
  Running_ = false;
  Enabled_ = false;
  FireOnFinish();
}

void TkoAnimation::StopAtCurrent() {
  if (!Running_) return;
  if (TAniThread* Clock = GetAniThread()) Clock->RemoveAnimation(this);
  CurrentTime_ = Inverse_ ? 0.f : Duration_;
  Running_ = false;
  Enabled_ = false;
  FireOnFinish();
}

void TkoAnimation::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  if (SceneDesigning() || IsLoading()) return;
  if (Value)
    Start();
  else
    Stop();
}

void TkoAnimation::Loaded() {
  TkoObject::Loaded();
  // Without a scene yet, Start takes the immediate path: the end value at once.
  if (Enabled_ && !SceneDesigning()) Start();
}

void TkoAnimation::StartTrigger(TkoObject* Instance, const std::string& TriggerName) {
  if (TriggerStartsAnimation(Trigger_, Instance, TriggerName)) Start();
}

void TkoAnimation::WaitUntilStopped() {
  const TkoAliveGuard Alive(this);
  while (Alive && Running_) {
    TkoEventLoop* Loop = GetEventLoop();
    if (!Loop || !Loop->RunOnce()) return;  // nothing can stop it: do not spin
  }
}

}  // namespace ko

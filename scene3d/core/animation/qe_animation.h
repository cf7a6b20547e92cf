// SPDX-License-Identifier: MIT
// TqeAnimation: the base of the 3D property animations, a child object that animates a
// property of its parent. It keeps the timing (delay, direction, loop, auto-reverse),
// turns elapsed time into eased progress with the 2D library's easing, and is started
// by name, by trigger, by Enabled or when its tree has loaded; concrete animations apply
// the progress in ProcessAnimation. Outside a real-time scene it joins the 3D animation
// clock (qe_animation_clock.h) while it runs; a real-time scene steps it through its tree.
#pragma once

#include <string>

#include "scene3d/core/objects/qe_object.h"
#include "vector/core/animation/easing.h"
#include "vector/core/objects/events.h"

namespace ko {

class TqeAnimation : public TqeObject, public ImuAnimation3D {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeAnimation(TkoComponent* Owner);

  // --- published ---
  TkoAnimationType GetAnimationType() const { return AnimationType_; }
  void SetAnimationType(TkoAnimationType Value) { AnimationType_ = Value; }
  bool GetAutoReverse() const { return AutoReverse_; }
  void SetAutoReverse(bool Value) { AutoReverse_ = Value; }
  float GetDuration() const { return Duration_; }
  void SetDuration(float Value) { Duration_ = Value; }
  float GetDelay() const { return Delay_; }
  void SetDelay(float Value) { Delay_ = Value; }
  // Start clears it only when the animation ends at once, Stop always; an animation that
  // ran to its natural end keeps it set.
  bool GetEnabled() const { return Enabled_; }
  // Records the value; outside design mode and loading, a change to true starts and a
  // change to false stops.
  void SetEnabled(bool Value);
  TkoInterpolationType GetInterpolation() const { return Interpolation_; }
  void SetInterpolation(TkoInterpolationType Value) { Interpolation_ = Value; }
  // The running direction as well as a setting: true runs from the stop value back to the
  // start value, and auto-reverse flips it at each end.
  bool GetInverse() const { return Inverse_; }
  void SetInverse(bool Value) { Inverse_ = Value; }
  bool GetLoop() const { return Loop_; }
  void SetLoop(bool Value) { Loop_ = Value; }
  std::string GetTrigger() const override { return Trigger_; }
  void SetTrigger(const std::string& Value) { Trigger_ = Value; }
  // Fired when the animation ends at once, is stopped or runs to its end; the handler
  // may free the animation, its parent or other animations.
  const TkoNotifyEvent& GetOnFinish() const { return OnFinish_; }
  void SetOnFinish(TkoNotifyEvent Value) { OnFinish_ = std::move(Value); }

  // --- timing state ---
  bool GetRunning() const override { return Running_; }
  float GetCurrentTime() const { return CurrentTime_; }
  float GetCurrentDelay() const { return CurrentDelay_; }
  std::string GetAnimatedProperty() const override { return {}; }

  // The eased progress, usually 0 … 1 (the back and elastic curves overshoot); 0 when
  // Duration <= 0. A pending delay does not count.
  float NormalizedTime() const;

  // --- virtual operations, in the order this class introduces them ---
  // Applies the value of the current progress (NormalizedTime) to the target.
  virtual void ProcessAnimation() {}
  // Applies the start value and joins the clock outside real-time scenes. When
  // |Duration| is below 0.001 (then Duration becomes 0) or the scene is being designed
  // (Duration stays), it applies the end value of its direction at once instead and
  // finishes. Nothing while the parent is a hidden visual object.
  void Start() override;
  // Only while running: leaves the clock, applies the end value of the current direction
  // and finishes (Enabled false, OnFinish).
  void Stop() override;
  // Starts the animation when its Trigger names TriggerName and its conditions on the
  // published boolean properties of Instance hold.
  void StartTrigger(TqeObject* Instance, const std::string& TriggerName) override;

  // The children and OnTick first, then one step of DeltaTime seconds: a hidden visual
  // parent or a freed target stops the animation, a pending delay is used up, otherwise
  // the time moves and the value is applied; the natural end finishes it.
  void ProcessTick(float Time, float DeltaTime) override;
  void Loaded() override;

 protected:
  void BeforeDestruction() override;
  // True when the target was found once and has been freed since; such an animation
  // stops at its next step.
  virtual bool TargetLost() const { return false; }

 private:
  bool ParentHidden() const;
  bool SceneDesigning() const;
  void LeaveClock();
  // Fires OnFinish; false when the handler freed the animation.
  bool FireOnFinish();

  TkoAnimationType AnimationType_ = TkoAnimationType::muAnimationIn;
  bool AutoReverse_ = false;
  float Duration_ = 0.2f;
  float Delay_ = 0;
  bool Enabled_ = false;
  TkoInterpolationType Interpolation_ = TkoInterpolationType::muInterpolationLinear;
  bool Inverse_ = false;
  bool Loop_ = false;
  std::string Trigger_;
  TkoNotifyEvent OnFinish_;

  float CurrentDelay_ = 0;  // seconds of delay still to wait
  float CurrentTime_ = 0;   // 0 … Duration while running
  bool Running_ = false;
  bool Jumping_ = false;  // applying the end value at once: progress over a duration of 1
};

}  // namespace ko

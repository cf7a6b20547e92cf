// SPDX-License-Identifier: MIT
// TkoAnimation: the base of the property animations, a child object that animates a
// property of its parent. It keeps the timing (delay, direction, loop, auto-reverse) and
// turns elapsed time into eased progress; concrete animations apply that progress in
// ProcessAnimation. Start, Stop and trigger dispatch come from the object tree, the
// steps from the animation clock (animation_clock.h), which it joins on Start.
#pragma once

#include <string>

#include "vector/core/animation/easing.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/object.h"

namespace ko {

class TkoAnimation : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoAnimation(TkoComponent* Owner);

  // --- published ---
  TkoAnimationType GetAnimationType() const { return AnimationType_; }
  void SetAnimationType(TkoAnimationType Value) { AnimationType_ = Value; }
  bool GetAutoReverse() const { return AutoReverse_; }
  void SetAutoReverse(bool Value) { AutoReverse_ = Value; }
  bool GetEnabled() const { return Enabled_; }
  // Records the value; outside design mode and loading, true starts and false stops.
  void SetEnabled(bool Value);
  float GetDelay() const { return Delay_; }
  void SetDelay(float Value) { Delay_ = Value; }
  float GetDuration() const { return Duration_; }
  void SetDuration(float Value) { Duration_ = Value; }
  TkoInterpolationType GetInterpolation() const { return Interpolation_; }
  void SetInterpolation(TkoInterpolationType Value) { Interpolation_ = Value; }
  // Runs from the stop value back to the start value; auto-reverse flips it at each end.
  bool GetInverse() const { return Inverse_; }
  void SetInverse(bool Value) { Inverse_ = Value; }
  // Streamed only; nothing acts on it.
  bool GetHideOnFinish() const { return HideOnFinish_; }
  void SetHideOnFinish(bool Value) { HideOnFinish_ = Value; }
  bool GetLoop() const { return Loop_; }
  void SetLoop(bool Value) { Loop_ = Value; }
  const std::string& GetTrigger() const { return Trigger_; }
  void SetTrigger(const std::string& Value) { Trigger_ = Value; }
  // Fired when the animation finishes or is stopped; the handler may free the animation.
  const TkoNotifyEvent& GetOnFinish() const { return OnFinish_; }
  void SetOnFinish(TkoNotifyEvent Value) { OnFinish_ = std::move(Value); }

  // --- timing state ---
  bool GetRunning() const { return Running_; }
  float GetCurrentTime() const { return CurrentTime_; }
  float GetCurrentDelay() const { return CurrentDelay_; }
  // The Duration a new instance of the class has; streams leave that value out.
  virtual float DefaultDuration() const { return 0.2f; }

  // The eased progress, usually 0 … 1 (back and elastic curves overshoot): 0 while a
  // delay is pending or when Duration <= 0.
  float NormalizedTime() const;
  // One step of the clock by DeltaTime seconds (Time is the clock's time, unused).
  void ProcessTick(double Time, double DeltaTime);

  // Applies the starting value and joins the clock; applies the end value at once and
  // finishes when Duration is below 0.001, outside a scene or in design mode (and then
  // keeps Duration 0.00001, so every later start is immediate too). Nothing while the
  // parent is a hidden visual object.
  virtual void Start();
  // Jumps to the end of the current direction, applies it and finishes (OnFinish).
  virtual void Stop();
  // As Stop, leaving the target at the value it has.
  virtual void StopAtCurrent();
  // Starts the animation when its trigger names TriggerName and its conditions hold on Instance.
  virtual void StartTrigger(TkoObject* Instance, const std::string& TriggerName);
  // Returns once the animation no longer runs, letting the event loop work meanwhile.
  void WaitUntilStopped();

  void Loaded() override;

 protected:
  // Applies the value of the current progress (NormalizedTime) to the target property.
  virtual void ProcessAnimation() {}
  void BeforeDestruction() override;

  bool Running_ = false;

 private:
  // True when the parent is a visual object whose Visible is off.
  bool ParentHidden() const;
  bool SceneDesigning() const;
  // Fires OnFinish; false when the handler freed the animation.
  bool FireOnFinish();

  float Duration_ = 0.2f;
  float Delay_ = 0;
  float CurrentDelay_ = 0;  // seconds of delay still to wait
  float CurrentTime_ = 0;   // 0 … Duration
  bool Inverse_ = false;
  std::string Trigger_;
  bool Loop_ = false;
  TkoNotifyEvent OnFinish_;
  bool HideOnFinish_ = false;
  TkoInterpolationType Interpolation_ = TkoInterpolationType::muInterpolationLinear;
  TkoAnimationType AnimationType_ = TkoAnimationType::muAnimationIn;
  bool Enabled_ = false;
  bool AutoReverse_ = false;
};

}  // namespace ko

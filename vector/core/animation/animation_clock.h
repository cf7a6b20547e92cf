// SPDX-License-Identifier: MIT
// TAniThread: the 2D animation clock, one process-wide timer that ticks every 33 ms on
// the user-interface thread and steps every running animation, the most recently
// started first. It lists the running animations without owning them, and its timer runs
// only while it lists one. The first animation that starts in a scene creates it.
#pragma once

#include <vector>

#include "vector/core/objects/object_set.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/objects/timer.h"

namespace ko {

class TkoAnimation;

class TAniThread : public TkoTimer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Interval 33 ms, idle until an animation is listed; the start time is the event
  // loop's clock.
  TAniThread();

  // The running animations in the order they were started (not owned).
  std::vector<TkoAnimation*> GetRunningAnimations() const { return Running_.Objects(); }
  // Appends an animation that is not listed yet; the first one wakes the timer.
  void AddAnimation(TkoAnimation* Animation);
  // The timer stops with the last one (also when the last one finishes in a tick).
  void RemoveAnimation(TkoAnimation* Animation);

  // Seconds since creation at the last tick, and between the last two ticks. Kept in
  // double, so steps stay exact however long the program runs.
  double GetTime() const { return Time_; }
  double GetDeltaTime() const { return DeltaTime_; }

 protected:
  ~TAniThread() override = default;

 private:
  // The timer's handler: reads the clock and steps the running animations.
  void Tick(TkoPersistent* Sender);

  // Each listed once, found and removed in constant time.
  TkoObjectSet<TkoAnimation, TkoWeakPtr<TkoAnimation>> Running_;
  double StartTime_ = 0;  // the loop's milliseconds at creation
  double Time_ = 0;
  double DeltaTime_ = 0;
};

// The clock, nullptr until an animation starts in a scene (and after FreeAnimationClock).
TAniThread* GetAniThread();
// The clock, created when there is none.
TAniThread* EnsureAniThread();
// Frees the clock; the last 2D host calls it when it goes, and tests after each case.
void FreeAnimationClock();

}  // namespace ko

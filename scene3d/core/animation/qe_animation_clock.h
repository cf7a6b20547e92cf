// SPDX-License-Identifier: MIT
// TqeAniThread: the 3D animation clock, one process-wide timer that ticks every 25 ms on
// the user-interface thread and steps every running 3D animation of every scene, the
// most recently started first. It lists the running animations, each once, without
// owning them, and its timer runs only while it lists one. The first animation that
// starts outside a real-time scene creates it; the last 3D scene frees it (real-time
// scenes step their own trees).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "vector/core/objects/object_set.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/objects/timer.h"

namespace ko {

class TqeAnimation;

class TqeAniThread : public TkoTimer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Milliseconds of a monotonic clock; only differences count.
  using TClock = std::function<double()>;

  // Interval 25 ms, idle until an animation is listed. Without a clock the time is the
  // current event loop's.
  explicit TqeAniThread(TClock Clock = {});

  // Reads time from Clock from now on; the clock's time starts again at 0.
  void SetClock(TClock Clock);

  // Each animation is listed once; adding a listed one or removing an unlisted one does
  // nothing. The first one listed wakes the timer; it stops with the last one (also when
  // the last one finishes in a tick).
  void AddAnimation(TqeAnimation* Animation);
  void RemoveAnimation(const TqeAnimation* Animation);
  bool Contains(const TqeAnimation* Animation) const { return Running_.Contains(Animation); }
  size_t GetRunningCount() const { return Running_.Count(); }
  // The running animations in the order they were started.
  std::vector<TqeAnimation*> GetRunningAnimations() const { return Running_.Objects(); }

  // Seconds since creation (or the last SetClock) at the last tick, and between the last
  // two ticks; kept in double, so steps stay exact however long the program runs.
  double GetTime() const { return Time_; }
  double GetDeltaTime() const { return DeltaTime_; }

 protected:
  ~TqeAniThread() override = default;

 private:
  // The timer's handler: reads the clock and steps the running animations.
  void Tick(TkoPersistent* Sender);
  double Now() const;

  // Weak references beside the entries: a tick walks a copy of them, so whatever the
  // steps free is skipped, never touched.
  TkoObjectSet<TqeAnimation, TkoWeakPtr<TqeAnimation>> Running_;
  TClock Clock_;
  double StartTime_ = 0;
  double Time_ = 0;
  double DeltaTime_ = 0;
};

// The clock, nullptr until an animation starts outside a real-time scene (and after
// FreeAniThread3D).
TqeAniThread* GetAniThread3D();
// The clock, created when there is none.
TqeAniThread* EnsureAniThread3D();
// Frees the clock, not the animations it lists; the last 3D scene calls it when it goes,
// as do the library's shutdown and tests after each case.
void FreeAniThread3D();

}  // namespace ko

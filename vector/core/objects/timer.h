// SPDX-License-Identifier: MIT
// The timer service: periodic timers of the current event loop, each tied through a
// process-wide registry to the handler that runs when it fires, and TkoTimer, the
// component timer (Interval, Enabled, OnTimer) built on it. Everything runs on the
// user-interface thread; a tick never overlaps another tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vector/core/objects/component.h"
#include "vector/core/objects/events.h"

namespace ko {

// Starts a timer on the current event loop that calls Handler every Interval ms.
// Returns its identifier, or 0 when no timer was started (Interval <= 0, Handler unset,
// no current loop, or the loop refused).
uint32_t SetPlatformTimer(int32_t Interval, TkoEvent<> Handler);
// Stops and forgets every registered timer with that identifier; false when none was
// registered (or its loop is no longer the current one, so it could not be stopped).
bool KillPlatformTimer(uint32_t Identifier);
// What the loop calls when a timer fires: runs the handler registered for Identifier,
// which may stop, restart or free its own timer. Unknown identifiers are ignored.
void PlatformTimerProc(uint32_t Identifier);
// Stops every timer still registered and frees the registry; called at library shutdown.
void FreePlatformTimers();
// Number of registered timers, for diagnostics and tests.
size_t PlatformTimerCount();

// TkoTimer: a component that calls OnTimer every Interval ms while Enabled. It owns at
// most one running platform timer, restarted on every change of Enabled, Interval or
// OnTimer, and none while it is loading, being destroyed or designed. The 2D animation
// clock, scene hosts and popups use it.
class TkoTimer : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Interval 1000, Enabled, no OnTimer: no timer runs until OnTimer is assigned.
  explicit TkoTimer(TkoComponent* Owner);

  uint32_t GetInterval() const { return Interval_; }
  bool GetEnabled() const { return Enabled_; }
  const TkoNotifyEvent& GetOnTimer() const { return OnTimer_; }
  // True while a platform timer runs for this timer.
  bool IsRunning() const { return TimerId_ != 0; }

  void Loaded() override;

  // Each does nothing when the value is unchanged (for OnTimer: the same method, whatever
  // its object), else stores it and restarts the timer, so the period starts anew.
  virtual void SetEnabled(bool Value);
  virtual void SetInterval(uint32_t Value);
  virtual void SetOnTimer(TkoNotifyEvent Value);

 protected:
  ~TkoTimer() override;
  virtual void DoOnTimer();
  virtual void UpdateTimer();
  virtual void KillTimer();

  void BeforeDestruction() override;

 private:
  void Tick();

  uint32_t Interval_ = 1000;
  uint32_t TimerId_ = 0;  // 0: none runs (the loop never hands out 0)
  TkoNotifyEvent OnTimer_;
  bool Enabled_ = true;
};

}  // namespace ko

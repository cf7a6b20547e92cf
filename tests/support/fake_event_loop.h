// SPDX-License-Identifier: MIT
// TkoFakeEventLoop: an event loop for tests whose clock moves only when a test calls
// Advance, firing due timers in time order; idle callbacks wait for RunIdle and posted
// ones for RunPosted, so a test drains what worker threads hand back by hand. It owns its
// timers and callbacks. TkoScopedEventLoop installs a loop as the current one for a scope.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "vector/core/base/event_loop.h"

namespace ko {

class TkoFakeEventLoop : public TkoEventLoop {
 public:
  TkoFakeEventLoop() = default;
  ~TkoFakeEventLoop() override = default;

  uint32_t AddTimer(int32_t IntervalMs, TimerHandler OnFire) override;
  bool RemoveTimer(uint32_t Id) override;
  void Idle(std::function<void()> Callback) override;
  uint32_t AddIdleHandler(std::function<bool()> Handler) override;
  bool RemoveIdleHandler(uint32_t Id) override;
  // Thread-safe; the callback waits for RunPosted (or RunOnce).
  void Post(std::function<void()> Callback) override;
  double Now() const override { return Now_; }
  // Runs the posted callbacks, else the queued idle callbacks, else moves the clock to
  // the next due timer.
  bool RunOnce() override;

  // Moves the clock forward by Ms, firing every timer that falls due on the way, in
  // order of due time (then of identifier), with Now() at the due time. A periodic timer
  // due several times fires each time; timers added meanwhile fire when they fall due.
  void Advance(double Ms);
  // Runs the idle callbacks queued so far (ones they queue wait for the next call), then
  // each idle handler once; returns how many ran.
  size_t RunIdle();
  // Runs the callbacks posted so far, in order (ones they post wait for the next call);
  // returns how many ran.
  size_t RunPosted();
  // Blocks until at least Count callbacks are posted and not yet run; false when that has
  // not happened after a minute, so a broken worker fails a test rather than hanging it.
  bool WaitForPosted(size_t Count);
  size_t PendingPostCount() const;

  // When set, AddTimer refuses every timer, as a system out of timers would.
  void SetRefuseTimers(bool Value) { RefuseTimers_ = Value; }
  size_t TimerCount() const { return Timers_.size(); }
  bool HasTimer(uint32_t Id) const { return Timers_.count(Id) != 0; }
  size_t PendingIdleCount() const { return Idle_.size(); }
  size_t IdleHandlerCount() const { return IdleHandlers_.size(); }

 private:
  struct TTimer {
    int32_t Interval;
    double Due;
    TimerHandler OnFire;
  };

  std::map<uint32_t, TTimer> Timers_;
  std::vector<std::function<void()>> Idle_;
  std::map<uint32_t, std::function<bool()>> IdleHandlers_;
  mutable std::mutex PostLock_;
  std::condition_variable PostedChanged_;
  std::vector<std::function<void()>> Posted_;
  double Now_ = 0;
  uint32_t NextId_ = 1;
  bool RefuseTimers_ = false;
};

// Makes Loop the current event loop until the end of the scope, then restores the
// loop that was current before.
class TkoScopedEventLoop {
 public:
  explicit TkoScopedEventLoop(TkoEventLoop& Loop);
  ~TkoScopedEventLoop();
  TkoScopedEventLoop(const TkoScopedEventLoop&) = delete;
  TkoScopedEventLoop& operator=(const TkoScopedEventLoop&) = delete;

 private:
  TkoEventLoop* Previous_;
};

}  // namespace ko

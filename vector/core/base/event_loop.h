// SPDX-License-Identifier: MIT
// TkoEventLoop: what the library needs from the user-interface thread's event loop,
// periodic timers, idle callbacks and a monotonic clock. The platform layer supplies
// the GLib loop and tests a fake one; the timer service and animation call the loop
// that is current. Every call but Post happens on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>

namespace ko {

class TkoEventLoop {
 public:
  using TimerHandler = std::function<void(uint32_t Id)>;

  TkoEventLoop() = default;
  TkoEventLoop(const TkoEventLoop&) = delete;
  TkoEventLoop& operator=(const TkoEventLoop&) = delete;
  // A loop that is still the current one stops being current.
  virtual ~TkoEventLoop();

  // Starts a periodic timer that calls OnFire with its identifier every IntervalMs
  // milliseconds until removed. Returns 0 when refused (IntervalMs <= 0); an identifier
  // is never 0. OnFire may remove its own timer or add others.
  virtual uint32_t AddTimer(int32_t IntervalMs, TimerHandler OnFire) = 0;
  // False when no timer of this loop has that identifier.
  virtual bool RemoveTimer(uint32_t Id) = 0;
  // Runs Callback once, the next time the loop has nothing else to do.
  virtual void Idle(std::function<void()> Callback) = 0;
  // Calls Handler whenever the loop has nothing else to do, until it answers false or is
  // removed. Returns an identifier, never 0 (0 when Handler is empty). Handler may remove
  // itself or add others.
  virtual uint32_t AddIdleHandler(std::function<bool()> Handler) = 0;
  // False when no idle handler of this loop has that identifier.
  virtual bool RemoveIdleHandler(uint32_t Id) = 0;
  // The one call any thread may make: queues Callback to run once on the user-interface
  // thread, soon, after the callbacks posted before it. Worker threads hand their results
  // back this way. Callbacks still queued when the loop is destroyed are dropped unrun.
  virtual void Post(std::function<void()> Callback) = 0;
  // Milliseconds of a monotonic clock; only differences are meaningful.
  virtual double Now() const = 0;
  // Runs the next round of pending work (due timers, posted and idle callbacks), waiting for it when
  // none is due yet; for the modal waits of the library. False when nothing of this loop
  // is pending, so nothing could ever run.
  virtual bool RunOnce() = 0;
};

// The process's current loop, nullptr when none is installed (timers are then refused).
TkoEventLoop* GetEventLoop();
void SetEventLoop(TkoEventLoop* Loop);

}  // namespace ko

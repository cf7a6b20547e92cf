// SPDX-License-Identifier: MIT
// TkoGlibEventLoop: the event loop of the user-interface thread on GLib's default main
// context. It owns the timer and idle sources it adds and removes those still pending
// when it is destroyed. The program installs one with SetEventLoop at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vector/core/base/event_loop.h"

namespace ko {

class TkoGlibEventLoop final : public TkoEventLoop {
 public:
  TkoGlibEventLoop() = default;
  ~TkoGlibEventLoop() override;

  uint32_t AddTimer(int32_t IntervalMs, TimerHandler OnFire) override;
  bool RemoveTimer(uint32_t Id) override;
  void Idle(std::function<void()> Callback) override;
  uint32_t AddIdleHandler(std::function<bool()> Handler) override;
  bool RemoveIdleHandler(uint32_t Id) override;
  // Thread-safe: one source of the default context runs every callback posted until it
  // dispatches, in order.
  void Post(std::function<void()> Callback) override;
  double Now() const override;
  // Also waits while OtherWork answers true, for what comes from outside this loop's own
  // sources (the input and paints of the program's windows).
  bool RunOnce() override;
  void SetOtherWork(std::function<bool()> OtherWork) { OtherWork_ = std::move(OtherWork); }

  // Dispatches the default main context until Done returns true or about TimeoutMs have
  // passed, whichever comes first; returns Done(). For modal waits and tests.
  bool RunUntil(const std::function<bool()>& Done, int32_t TimeoutMs);

 private:
  struct TTimerSource;
  struct TIdleSource;
  struct TIdleHandlerSource;
  static int OnTimerSource(void* Data);
  static int OnIdleSource(void* Data);
  static int OnIdleHandlerSource(void* Data);
  static int OnPostSource(void* Data);

  std::function<bool()> OtherWork_;
  std::unordered_set<uint32_t> Timers_;
  std::unordered_set<uint32_t> Idles_;         // queued and not yet run
  std::unordered_set<uint32_t> IdleHandlers_;  // running until they answer false
  // Posted callbacks and the source that will run them (0 when none is attached); the
  // only members other threads touch, always under PostLock_.
  mutable std::mutex PostLock_;
  std::vector<std::function<void()>> Posted_;
  uint32_t PostSource_ = 0;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "tests/support/fake_event_loop.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace ko {

// Identifiers come from NextId_, which starts at 1 and is shared with idle handlers, so 0 can
// stand for "no timer". The first firing is one interval from now: at Now() 10 with IntervalMs 5,
// the timer is due at 15.
uint32_t TkoFakeEventLoop::AddTimer(int32_t IntervalMs, TimerHandler OnFire) {
  // A non-positive interval, refusal mode or an empty handler gives 0 and stores nothing.
  if (IntervalMs <= 0 || RefuseTimers_ || !OnFire) return 0;
  const uint32_t Id = NextId_++;
  Timers_.emplace(Id, TTimer{IntervalMs, Now_ + IntervalMs, std::move(OnFire)});
  return Id;
}

bool TkoFakeEventLoop::RemoveTimer(uint32_t Id) { return Timers_.erase(Id) != 0; }

void TkoFakeEventLoop::Idle(std::function<void()> Callback) {
  if (Callback) Idle_.push_back(std::move(Callback));
}

void TkoFakeEventLoop::Advance(double Ms) {
  // A zero or negative Ms still fires any timer already due at Now_, but never moves the clock
  // back.
  const double Target = Ms > 0 ? Now_ + Ms : Now_;
  for (;;) {
    auto Next = Timers_.end();
    for (auto It = Timers_.begin(); It != Timers_.end(); ++It)
      if (It->second.Due <= Target && (Next == Timers_.end() || It->second.Due < Next->second.Due)) Next = It;
    if (Next == Timers_.end()) break;
    // The identifier is kept because the handler may erase this entry and leave Next dangling.
    const uint32_t Id = Next->first;
    // The clock is set before the call so the handler sees its own due time. Due moves on before
    // the call so a periodic timer is found again: interval 10, due 10, Advance(25) from 0 fires
    // at 10 and 20, then stops at due 30.
    Now_ = Next->second.Due;
    Next->second.Due += Next->second.Interval;
    // A copy: the callback may remove its own timer.
    const TimerHandler OnFire = Next->second.OnFire;
    OnFire(Id);
  }
  // After the last timer fires, the clock ends exactly at Target.
  Now_ = Target;
}

uint32_t TkoFakeEventLoop::AddIdleHandler(std::function<bool()> Handler) {
  if (!Handler) return 0;
  const uint32_t Id = NextId_++;
  IdleHandlers_.emplace(Id, std::move(Handler));
  return Id;
}

bool TkoFakeEventLoop::RemoveIdleHandler(uint32_t Id) { return IdleHandlers_.erase(Id) != 0; }

size_t TkoFakeEventLoop::RunIdle() {
  std::vector<std::function<void()>> Batch;
  // Swapping first means callbacks queued by these callbacks land in a fresh Idle_ and wait for
  // the next call.
  Batch.swap(Idle_);
  for (const auto& Callback : Batch) Callback();
  size_t Ran = Batch.size();
  // The handlers registered now, each once; one removed by an earlier one is skipped.
  std::vector<uint32_t> Ids;
  for (const auto& [Id, Handler] : IdleHandlers_) Ids.push_back(Id);
  for (const uint32_t Id : Ids) {
    const auto It = IdleHandlers_.find(Id);
    if (It == IdleHandlers_.end()) continue;
    // A copy: the handler may remove itself.
    const std::function<bool()> Handler = It->second;
    ++Ran;
    // A handler that returns false is dropped; one that returns true stays for the next RunIdle.
    if (!Handler()) IdleHandlers_.erase(Id);
  }
  return Ran;
}

TkoScopedEventLoop::TkoScopedEventLoop(TkoEventLoop& Loop) : Previous_(GetEventLoop()) { SetEventLoop(&Loop); }

TkoScopedEventLoop::~TkoScopedEventLoop() { SetEventLoop(Previous_); }

void TkoFakeEventLoop::Post(std::function<void()> Callback) {
  if (!Callback) return;
  {
    const std::lock_guard Lock(PostLock_);
    Posted_.push_back(std::move(Callback));
  }
  // Notifying after the lock is released wakes WaitForPosted, which re-checks the queue size under
  // the lock.
  PostedChanged_.notify_all();
}

size_t TkoFakeEventLoop::RunPosted() {
  std::vector<std::function<void()>> Batch;
  {
    const std::lock_guard Lock(PostLock_);
    Batch.swap(Posted_);
  }
  // The callbacks run outside the lock, so one that posts again does not deadlock on PostLock_.
  for (const auto& Callback : Batch) Callback();
  return Batch.size();
}

bool TkoFakeEventLoop::WaitForPosted(size_t Count) {
  std::unique_lock Lock(PostLock_);
  // The predicate form re-checks after spurious wakeups and returns its last value, which is false
  // on timeout.
  return PostedChanged_.wait_for(Lock, std::chrono::minutes(1), [&] { return Posted_.size() >= Count; });
}

size_t TkoFakeEventLoop::PendingPostCount() const {
  const std::lock_guard Lock(PostLock_);
  return Posted_.size();
}

// Returns false only when nothing is posted, nothing is idle and no timer exists.
bool TkoFakeEventLoop::RunOnce() {
  if (RunPosted() != 0) return true;
  if (!Idle_.empty() || !IdleHandlers_.empty()) {
    RunIdle();
    return true;
  }
  if (Timers_.empty()) return false;
  double Next = Timers_.begin()->second.Due;
  for (const auto& [Id, Timer] : Timers_) Next = std::min(Next, Timer.Due);
  // Advancing to the earliest due time fires every timer due then, in identifier order.
  Advance(Next - Now_);
  return true;
}

}  // namespace ko

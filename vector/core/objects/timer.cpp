// SPDX-License-Identifier: MIT
#include "vector/core/objects/timer.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "vector/core/base/event_loop.h"
#include "vector/core/objects/library_context.h"

namespace ko {

namespace {

// The registry, in the library context. User-interface thread only.
std::vector<TkoPlatformTimerRecord>& Registry() { return LibraryContext().Services.PlatformTimers; }

// Stops Record's timer when its loop is still the current one. A loop that is no longer
// current may be gone, so it is never called.
bool StopRecord(const TkoPlatformTimerRecord& Record) {
  TkoEventLoop* const Loop = GetEventLoop();
  return Loop != nullptr && Loop == Record.Loop && Loop->RemoveTimer(Record.Identifier);
}

}  // namespace

uint32_t SetPlatformTimer(int32_t Interval, TkoEvent<> Handler) {
  if (Interval <= 0 || !Handler) return 0;
  TkoEventLoop* const Loop = GetEventLoop();
  if (!Loop) return 0;
  const uint32_t Id = Loop->AddTimer(Interval, [](uint32_t Fired) { PlatformTimerProc(Fired); });
  if (Id == 0) return 0;
  Registry().push_back({Id, std::move(Handler), Loop});
  return Id;
}

bool KillPlatformTimer(uint32_t Identifier) {
  std::vector<TkoPlatformTimerRecord>& Records = Registry();
  bool Result = false;
  for (size_t I = Records.size(); I-- > 0;) {
    if (Records[I].Identifier != Identifier) continue;
    const TkoPlatformTimerRecord Record = std::move(Records[I]);
    Records.erase(Records.begin() + static_cast<std::ptrdiff_t>(I));
    Result = StopRecord(Record);
  }
  return Result;
}

void PlatformTimerProc(uint32_t Identifier) {
  const std::vector<TkoPlatformTimerRecord>& Records = Registry();
  for (size_t I = Records.size(); I-- > 0;) {
    if (Records[I].Identifier != Identifier) continue;
    // A copy: the handler may kill its timer, which destroys the record it came from.
    const TkoEvent<> Handler = Records[I].Handler;
    Handler();
    return;
  }
}

void FreePlatformTimers() {
  const std::vector<TkoPlatformTimerRecord> Records = std::exchange(Registry(), {});
  // Stopped as well, so no loop keeps firing into a registry that is gone.
  for (const TkoPlatformTimerRecord& Record : Records) StopRecord(Record);
}

size_t PlatformTimerCount() { return Registry().size(); }

const TkoClassInfo TkoTimer::ClassInfo = DefineClass<TkoTimer, TkoComponent>("TkoTimer", {});

TkoTimer::TkoTimer(TkoComponent* Owner) : TkoComponent(Owner) {}

TkoTimer::~TkoTimer() { TkoTimer::KillTimer(); }

void TkoTimer::BeforeDestruction() {
  OnTimer_ = nullptr;
  Enabled_ = false;
  KillTimer();
  TkoComponent::BeforeDestruction();
}

void TkoTimer::Loaded() {
  TkoComponent::Loaded();
  UpdateTimer();
}

void TkoTimer::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  UpdateTimer();
}

void TkoTimer::SetInterval(uint32_t Value) {
  if (Value == Interval_) return;
  Interval_ = Value;
  UpdateTimer();
}

void TkoTimer::SetOnTimer(TkoNotifyEvent Value) {
  if (Value.SameCode(OnTimer_)) return;
  OnTimer_ = std::move(Value);
  UpdateTimer();
}

void TkoTimer::DoOnTimer() {
  // A copy: the handler may replace OnTimer or free this timer while it runs.
  const TkoNotifyEvent Handler = OnTimer_;
  Handler(this);
}

void TkoTimer::UpdateTimer() {
  KillTimer();
  if (!Enabled_ || Interval_ == 0 || !GetComponentState().Empty() || !OnTimer_) return;
  // The loop takes a signed period: longer intervals (over 24 days) are refused there
  // and the timer simply never ticks, like any refused timer.
  const int32_t Period = Interval_ > INT32_MAX ? -1 : static_cast<int32_t>(Interval_);
  TimerId_ = SetPlatformTimer(Period, TkoEvent<>::Bind<&TkoTimer::Tick>(this));
}

void TkoTimer::KillTimer() {
  if (TimerId_ == 0) return;
  KillPlatformTimer(std::exchange(TimerId_, 0u));
}

void TkoTimer::Tick() {
  // Nothing may touch this timer after DoOnTimer: the handler may have freed it.
  if (Enabled_ && Interval_ != 0) DoOnTimer();
}

}  // namespace ko

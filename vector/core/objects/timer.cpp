// SPDX-License-Identifier: MIT
#include "vector/core/objects/timer.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "vector/core/base/event_loop.h"

namespace ko {

namespace {

struct TTimerRecord {
  uint32_t Identifier;
  TkoEvent<> Handler;
  // Identifiers belong to the loop that made them: a timer is only ever stopped there.
  TkoEventLoop* Loop;
};

// Made by the first timer, freed by FreePlatformTimers. User-interface thread only.
std::unique_ptr<std::vector<TTimerRecord>> GRegistry;

// Stops Record's timer when its loop is still the current one. A loop that is no longer
// current may be gone, so it is never called.
bool StopRecord(const TTimerRecord& Record) {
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
  if (!GRegistry) GRegistry = std::make_unique<std::vector<TTimerRecord>>();
  GRegistry->push_back({Id, std::move(Handler), Loop});
  return Id;
}

bool KillPlatformTimer(uint32_t Identifier) {
  if (!GRegistry) return false;
  bool Result = false;
  for (size_t I = GRegistry->size(); I-- > 0;) {
    if ((*GRegistry)[I].Identifier != Identifier) continue;
    const TTimerRecord Record = std::move((*GRegistry)[I]);
    GRegistry->erase(GRegistry->begin() + static_cast<std::ptrdiff_t>(I));
    Result = StopRecord(Record);
  }
  return Result;
}

void PlatformTimerProc(uint32_t Identifier) {
  if (!GRegistry) return;
  for (size_t I = GRegistry->size(); I-- > 0;) {
    if ((*GRegistry)[I].Identifier != Identifier) continue;
    // A copy: the handler may kill its timer, which destroys the record it came from.
    const TkoEvent<> Handler = (*GRegistry)[I].Handler;
    Handler();
    return;
  }
}

void FreePlatformTimers() {
  if (!GRegistry) return;
  const std::unique_ptr<std::vector<TTimerRecord>> Records = std::move(GRegistry);
  // Stopped as well, so no loop keeps firing into a registry that is gone.
  for (const TTimerRecord& Record : *Records) StopRecord(Record);
}

size_t PlatformTimerCount() { return GRegistry ? GRegistry->size() : 0; }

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

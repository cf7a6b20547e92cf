// SPDX-License-Identifier: MIT
#include "vector/core/animation/animation_clock.h"

#include <climits>
#include <utility>

#include "vector/core/animation/animation.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"

namespace ko {
namespace {

double LoopMilliseconds() {
  const TkoEventLoop* Loop = GetEventLoop();
  return Loop ? Loop->Now() : 0;
}

}  // namespace

const TkoClassInfo TAniThread::ClassInfo = DefineClass<TAniThread, TkoTimer>("TAniThread", {});

TAniThread::TAniThread() : TkoTimer(nullptr), StartTime_(LoopMilliseconds()) {
  // Idle until the first animation is listed: an idle program is not woken 30 times a second.
  SetEnabled(false);
  SetInterval(33);
  SetOnTimer(TkoNotifyEvent::Bind<&TAniThread::Tick>(this));
}

void TAniThread::AddAnimation(TkoAnimation* Animation) {
  if (!Animation || Running_.Contains(Animation)) return;
  Running_.Add(Animation, TkoWeakPtr<TkoAnimation>(Animation));
  if (GetEnabled()) return;
  // The time the timer stood still is no step: the first tick after waking reports only
  // the time since the wake-up.
  Time_ = (LoopMilliseconds() - StartTime_) / 1000;
  DeltaTime_ = 0;
  SetEnabled(true);
}

void TAniThread::RemoveAnimation(TkoAnimation* Animation) {
  Running_.Remove(Animation);
  if (Running_.Count() == 0) SetEnabled(false);
}

void TAniThread::Tick(TkoPersistent*) {
  const double T = (LoopMilliseconds() - StartTime_) / 1000;
  DeltaTime_ = T - Time_;
  Time_ = T;
  // Steps may finish animations (they leave the list), and their OnFinish handlers may
  // free animations, start others or free this clock: walk a snapshot, newest first,
  // skipping whatever died or stopped meanwhile.
  const auto Snapshot = Running_.Entries();
  const TkoAliveGuard Alive(this);
  for (size_t I = Snapshot.size(); I-- > 0 && Alive;) {
    TkoAnimation* Animation = Snapshot[I].Value.get();
    if (!Animation || !Animation->GetRunning()) continue;
    if (SameText(Animation->GetBindingName(), "caret")) {
      // The caret blinks at a third of the clock's rate; its Tag counts the ticks (and
      // wraps to the value that keeps the rhythm instead of overflowing).
      const int32_t Tag = Animation->GetTag();
      Animation->SetTag(Tag == INT32_MAX ? INT32_MAX % 3 + 1 : Tag + 1);
      if (Animation->GetTag() % 3 != 0) continue;
    }
    Animation->ProcessTick(Time_, DeltaTime_);
  }
  if (Alive && Running_.Count() == 0) SetEnabled(false);
}

// User-interface thread only.
TAniThread* GetAniThread() { return LibraryContext().Services.AnimationClock; }

TAniThread* EnsureAniThread() {
  TAniThread*& Clock = LibraryContext().Services.AnimationClock;
  if (!Clock) Clock = new TAniThread();
  return Clock;
}

void FreeAnimationClock() { TkoPersistent::Free(std::exchange(LibraryContext().Services.AnimationClock, nullptr)); }

}  // namespace ko

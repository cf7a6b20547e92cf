// SPDX-License-Identifier: MIT
#include "scene3d/core/animation/qe_animation_clock.h"

#include <utility>

#include "scene3d/core/animation/qe_animation.h"
#include "scene3d/core/objects/qe_library.h"
#include "vector/core/base/event_loop.h"

namespace ko {

const TkoClassInfo TqeAniThread::ClassInfo = DefineClass<TqeAniThread, TkoTimer>("TqeAniThread", {});

TqeAniThread::TqeAniThread(TClock Clock) : TkoTimer(nullptr), Clock_(std::move(Clock)), StartTime_(Now()) {
  // Idle until the first animation is listed: an idle program is not woken 40 times a second.
  SetEnabled(false);
  SetInterval(25);
  SetOnTimer(TkoNotifyEvent::Bind<&TqeAniThread::Tick>(this));
}

double TqeAniThread::Now() const {
  if (Clock_) return Clock_();
  const TkoEventLoop* Loop = GetEventLoop();
  return Loop ? Loop->Now() : 0;
}

void TqeAniThread::SetClock(TClock Clock) {
  Clock_ = std::move(Clock);
  StartTime_ = Now();
  Time_ = 0;
  DeltaTime_ = 0;
}

void TqeAniThread::AddAnimation(TqeAnimation* Animation) {
  if (!Animation || Running_.Contains(Animation)) return;
  Running_.Add(Animation, TkoWeakPtr<TqeAnimation>(Animation));
  if (GetEnabled()) return;
  // The time the timer stood still is no step: the first tick after waking reports only
  // the time since the wake-up.
  Time_ = (Now() - StartTime_) / 1000;
  DeltaTime_ = 0;
  SetEnabled(true);
}

void TqeAniThread::RemoveAnimation(const TqeAnimation* Animation) {
  Running_.Remove(Animation);
  if (Running_.Count() == 0) SetEnabled(false);
}

void TqeAniThread::Tick(TkoPersistent*) {
  const double T = (Now() - StartTime_) / 1000;
  DeltaTime_ = T - Time_;
  Time_ = T;
  // A step may finish animations (they leave the list) and its OnFinish or OnTick
  // handlers may free animations, their parents or this clock, or start others: walk a
  // copy, newest first, skipping whatever died or stopped meanwhile.
  const auto Snapshot = Running_.Entries();
  const TkoAliveGuard Alive(this);
  for (size_t I = Snapshot.size(); I-- > 0 && Alive;) {
    TqeAnimation* Animation = Snapshot[I].Value.get();
    if (Animation && Animation->GetRunning())
      Animation->ProcessTick(static_cast<float>(Time_), static_cast<float>(DeltaTime_));
  }
  if (Alive && Running_.Count() == 0) SetEnabled(false);
}

// User-interface thread only.
TqeAniThread* GetAniThread3D() { return Scene3DContext().AnimationClock; }

TqeAniThread* EnsureAniThread3D() {
  TqeAniThread*& Clock = Scene3DContext().AnimationClock;
  if (!Clock) Clock = new TqeAniThread();
  return Clock;
}

void FreeAniThread3D() { TkoPersistent::Free(std::exchange(Scene3DContext().AnimationClock, nullptr)); }

}  // namespace ko

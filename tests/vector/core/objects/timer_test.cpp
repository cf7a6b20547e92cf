// SPDX-License-Identifier: MIT
#include "vector/core/objects/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fake_event_loop.h"

namespace ko {
namespace {

// Every test runs on a fake loop and leaves no timer registered behind it.
class TimerServiceTest : public testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so leftover platform timers are
  // killed while Installed still makes Loop the current loop.
  void TearDown() override { FreePlatformTimers(); }

  // Loop is declared before Installed, so it is built first and destroyed last. Installed makes it
  // the current loop for the whole test.
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Installed{Loop};
};

// Collects the times at which a handler ran.
struct TTicks {
  const TkoEventLoop* Loop;
  std::vector<double> At;
  // Records the loop's clock at each call, so At holds the exact tick times.
  void OnTick() { At.push_back(Loop->Now()); }
  // Binds to this object, so a TTicks must outlive every timer that uses its handler.
  TkoEvent<> Handler() { return TkoEvent<>::Bind<&TTicks::OnTick>(this); }
};

using PlatformTimer = TimerServiceTest;

TEST_F(PlatformTimer, RefusedTimersReturnZeroAndRegisterNothing) {
  TTicks Ticks{&Loop, {}};
  struct Case {
    const char* What;
    int32_t Interval;
    bool WithHandler;
    bool LoopRefuses;
  };
  // Each case breaks one condition that SetPlatformTimer needs: a positive interval, a handler,
  // and a loop that accepts timers.
  const Case Cases[] = {
      {"interval 0", 0, true, false},
      {"interval -5", -5, true, false},
      {"no handler", 100, false, false},
      {"the loop refuses", 100, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // The cases share one loop, so every case sets the refuse flag, including turning it back off.
    Loop.SetRefuseTimers(C.LoopRefuses);
    EXPECT_EQ(SetPlatformTimer(C.Interval, C.WithHandler ? Ticks.Handler() : TkoEvent<>()), 0u);
    EXPECT_EQ(PlatformTimerCount(), 0u);
    EXPECT_EQ(Loop.TimerCount(), 0u);
  }
}

TEST_F(PlatformTimer, NoCurrentLoopRefusesTimers) {
  TTicks Ticks{&Loop, {}};
  SetEventLoop(nullptr);
  EXPECT_EQ(SetPlatformTimer(100, Ticks.Handler()), 0u);
  EXPECT_EQ(PlatformTimerCount(), 0u);
  SetEventLoop(&Loop);
}

TEST_F(PlatformTimer, HandlerRunsEveryIntervalUntilKilled) {
  TTicks Ticks{&Loop, {}};
  const uint32_t Id = SetPlatformTimer(100, Ticks.Handler());
  ASSERT_NE(Id, 0u);
  // Interval 100 over 350 ms ticks at 100, 200 and 300; the tick at 400 is past the end.
  Loop.Advance(350);
  EXPECT_EQ(Ticks.At, (std::vector<double>{100, 200, 300}));
  EXPECT_TRUE(KillPlatformTimer(Id));
  EXPECT_EQ(Loop.TimerCount(), 0u);
  Loop.Advance(1000);
  EXPECT_EQ(Ticks.At.size(), 3u);
  // The first kill removed the id, so a second kill of the same id reports false.
  EXPECT_FALSE(KillPlatformTimer(Id));
}

TEST_F(PlatformTimer, UnknownIdentifiersAreIgnored) {
  TTicks Ticks{&Loop, {}};
  const uint32_t Id = SetPlatformTimer(100, Ticks.Handler());
  EXPECT_FALSE(KillPlatformTimer(Id + 1));
  // Dispatching an id that was never issued runs no handler and leaves the one real timer
  // registered.
  PlatformTimerProc(Id + 1);
  EXPECT_TRUE(Ticks.At.empty());
  EXPECT_EQ(PlatformTimerCount(), 1u);
}

TEST_F(PlatformTimer, HandlerMayStopOrRestartItsOwnTimer) {
  // The handlers use what they captured after stopping their timer: the record they
  // came from is gone by then, the handler that runs is not.
  std::vector<double> At;
  // Both handlers share Id by reference. The first overwrites it with the new timer's id, so
  // Second kills its own timer.
  uint32_t Id = 0;
  // 2. At 350 the new timer stops itself for good.
  const TkoEvent<> Second([&] {
    EXPECT_TRUE(KillPlatformTimer(Id));
    At.push_back(Loop.Now());
  });
  // 1. At 100 the first timer stops itself and starts one of 250 ms.
  Id = SetPlatformTimer(100, TkoEvent<>([&, Second] {
                          EXPECT_TRUE(KillPlatformTimer(Id));
                          // Started at 100 with 250 ms, the new timer fires at 350, where it kills
                          // itself.
                          Id = SetPlatformTimer(250, Second);
                          At.push_back(Loop.Now());
                        }));
  Loop.Advance(2000);
  EXPECT_EQ(At, (std::vector<double>{100, 350}));
  EXPECT_EQ(PlatformTimerCount(), 0u);
  EXPECT_EQ(Loop.TimerCount(), 0u);
}

TEST_F(PlatformTimer, FreePlatformTimersStopsWhatIsLeft) {
  TTicks Ticks{&Loop, {}};
  SetPlatformTimer(100, Ticks.Handler());
  SetPlatformTimer(70, Ticks.Handler());
  FreePlatformTimers();
  EXPECT_EQ(PlatformTimerCount(), 0u);
  EXPECT_EQ(Loop.TimerCount(), 0u);
  Loop.Advance(1000);
  EXPECT_TRUE(Ticks.At.empty());
}

// Counts its OnTimer calls; logs its own destruction.
class TTickCounter : public TkoPersistent {
 public:
  int Ticks = 0;
  void OnTimer(TkoPersistent*) { ++Ticks; }
  TkoNotifyEvent Handler() { return TkoNotifyEvent::Bind<&TTickCounter::OnTimer>(this); }
};

using Timer = TimerServiceTest;

TEST_F(Timer, StartsWhenOnTimerIsAssignedAndTicksEveryInterval) {
  TTickCounter Counter;
  TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
  Loop.Advance(5000);
  EXPECT_FALSE(T.IsRunning());
  TkoPersistent* Sender = nullptr;
  T.SetOnTimer(TkoNotifyEvent([&](TkoPersistent* S) {
    Sender = S;
    Counter.OnTimer(S);
  }));
  EXPECT_TRUE(T.IsRunning());
  Loop.Advance(2500);
  // The timer starts when OnTimer is assigned at 5000, with the default interval of 1000, giving
  // ticks at 6000 and 7000 before 7500.
  EXPECT_EQ(Counter.Ticks, 2);  // at 6000 and 7000: Interval starts at 1000
  EXPECT_EQ(Sender, &T);
}

TEST_F(Timer, NeverStartsUnlessEveryConditionHolds) {
  struct Case {
    const char* What;
    uint32_t Interval;
    bool Enabled;
    bool WithHandler;
    bool Loading;
    bool Designing;
  };
  // 0x80000000 is one more than the largest int32_t value, which this test counts as out of the
  // loop's range.
  const Case Cases[] = {
      {"interval 0", 0, true, true, false, false},
      {"no OnTimer", 100, true, false, false, false},
      {"disabled", 100, false, true, false, false},
      {"loading", 100, true, true, true, false},
      {"designing", 100, true, true, false, true},
      {"interval beyond the loop's range", 0x80000000u, true, true, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TTickCounter Counter;
    TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
    // BeginLoading comes before the setters, so every property change happens while the timer is
    // loading.
    if (C.Loading) T.BeginLoading();
    T.SetDesigning(C.Designing);
    T.SetInterval(C.Interval);
    T.SetEnabled(C.Enabled);
    if (C.WithHandler) T.SetOnTimer(Counter.Handler());
    EXPECT_FALSE(T.IsRunning());
    EXPECT_EQ(Loop.TimerCount(), 0u);
    Loop.Advance(10000);
    EXPECT_EQ(Counter.Ticks, 0);
  }
}

TEST_F(Timer, ChangesRestartThePeriodOnlyWhenAValueChanges) {
  // Interval 100 started at 0; at 60 one property is set; the first tick shows whether
  // the period started again (at 60) or went on.
  TTickCounter Other;
  enum What { Interval, Enabled, SameMethodOtherObject, OtherMethod };
  struct Case {
    const char* Name;
    What Change;
    uint32_t Value;
    double FirstTick;
  };
  // Set at 60 with interval 100: an unchanged value keeps the first tick at 100, while a real
  // change restarts the period, e.g. 60+80=140 or 60+100=160.
  const Case Cases[] = {
      {"Interval to its current value", Interval, 100, 100},
      {"Interval to 80", Interval, 80, 140},
      {"Enabled to true again", Enabled, 1, 100},
      {"OnTimer to the same method of another object", SameMethodOtherObject, 0, 100},
      {"OnTimer to another method", OtherMethod, 0, 160},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh loop per case starts its clock at 0. For this scope it replaces the fixture's loop
    // as the current loop.
    TkoFakeEventLoop Fresh;  // a clock at 0 for each case
    TkoScopedEventLoop Use(Fresh);
    TTickCounter Counter;
    TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
    T.SetInterval(100);
    T.SetOnTimer(TkoNotifyEvent::Bind<&TTickCounter::OnTimer>(&Counter));
    Fresh.Advance(60);
    switch (C.Change) {
      case Interval:
        T.SetInterval(C.Value);
        break;
      case Enabled:
        T.SetEnabled(C.Value != 0);
        break;
      case SameMethodOtherObject:
        T.SetOnTimer(TkoNotifyEvent::Bind<&TTickCounter::OnTimer>(&Other));
        break;
      case OtherMethod:
        T.SetOnTimer(TkoNotifyEvent([&](TkoPersistent*) { ++Counter.Ticks; }));
        break;
    }
    while (Counter.Ticks == 0 && Fresh.Now() < 1000) Fresh.Advance(10);
    EXPECT_EQ(Fresh.Now(), C.FirstTick);
    // Other is declared outside the loop, so this checks that no case ever switched the timer over
    // to it.
    EXPECT_EQ(Other.Ticks, 0);
  }
}

TEST_F(Timer, SameMethodOfAnotherObjectKeepsTheFirstObject) {
  TTickCounter First, Second;
  TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
  // Assigning the same method bound to another object counts as no change, so First keeps
  // receiving the ticks.
  T.SetOnTimer(First.Handler());
  T.SetOnTimer(Second.Handler());
  Loop.Advance(1000);
  EXPECT_EQ(First.Ticks, 1);
  EXPECT_EQ(Second.Ticks, 0);
}

TEST_F(Timer, DisablingInsideOnTimerMakesAOneShot) {
  int Ticks = 0;
  TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
  T.SetInterval(50);
  T.SetOnTimer(TkoNotifyEvent([&](TkoPersistent* Sender) {
    ++Ticks;
    // The cast holds because the timer passes itself as Sender. Disabling inside the handler stops
    // the timer after the first tick at 50.
    static_cast<TkoTimer*>(Sender)->SetEnabled(false);
  }));
  Loop.Advance(1000);
  EXPECT_EQ(Ticks, 1);
  EXPECT_FALSE(T.IsRunning());
  EXPECT_EQ(Loop.TimerCount(), 0u);
}

TEST_F(Timer, ChangingTheIntervalInsideOnTimerRestartsWithTheNewOne) {
  std::vector<double> At;
  TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
  T.SetInterval(100);
  T.SetOnTimer(TkoNotifyEvent([&](TkoPersistent* Sender) {
    At.push_back(Loop.Now());
    static_cast<TkoTimer*>(Sender)->SetInterval(300);
  }));
  Loop.Advance(800);
  // The first tick at 100 sets 300 and restarts the period, giving ticks at 400 and 700. Setting
  // 300 again later is no change, so the timer stays registered.
  EXPECT_EQ(At, (std::vector<double>{100, 400, 700}));
  EXPECT_EQ(Loop.TimerCount(), 1u);
}

// A timer that logs its destruction.
class TProbeTimer : public TkoTimer {
 public:
  // Destroyed_ points to a counter owned by the test, which outlives the timer.
  explicit TProbeTimer(int* Destroyed) : TkoTimer(nullptr), Destroyed_(Destroyed) {}
  ~TProbeTimer() override { ++*Destroyed_; }

 private:
  int* Destroyed_;
};

TEST_F(Timer, MayFreeItselfInsideOnTimer) {
  int Ticks = 0;
  int Destroyed = 0;
  auto* T = new TProbeTimer(&Destroyed);
  T->SetInterval(100);
  T->SetOnTimer(TkoNotifyEvent([&](TkoPersistent* Sender) {
    TkoPersistent::Free(Sender);
    // Runs after the timer is freed. The lambda's captures live in the running handler, not in the
    // freed timer.
    ++Ticks;  // the handler's captures outlive the timer that held it
  }));
  Loop.Advance(1000);
  EXPECT_EQ(Ticks, 1);
  EXPECT_EQ(Destroyed, 1);
  EXPECT_EQ(PlatformTimerCount(), 0u);
  EXPECT_EQ(Loop.TimerCount(), 0u);
}

TEST_F(Timer, FreeingStopsTheTimer) {
  TTickCounter Counter;
  auto* T = new TkoTimer(nullptr);
  T->SetOnTimer(Counter.Handler());
  TkoPersistent::Free(T);
  EXPECT_EQ(Loop.TimerCount(), 0u);
  {
    // TkoOwned frees the timer at the end of the block, which must remove its loop registration
    // just as an explicit Free does.
    TkoOwned<TkoTimer> OnStackOwned(new TkoTimer(nullptr));
  TkoTimer& OnStack = *OnStackOwned;
    OnStack.SetOnTimer(Counter.Handler());
  }
  EXPECT_EQ(Loop.TimerCount(), 0u);
  Loop.Advance(5000);
  EXPECT_EQ(Counter.Ticks, 0);
}

TEST_F(Timer, ReadFromAStreamStartsInLoaded) {
  TTickCounter Counter;
  TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
  T.BeginLoading();
  T.SetInterval(200);
  T.SetOnTimer(Counter.Handler());
  EXPECT_EQ(Loop.TimerCount(), 0u);
  Loop.Advance(100);
  T.Loaded();
  EXPECT_FALSE(T.IsLoading());
  Loop.Advance(250);
  // Setters called while loading start nothing. Loaded at 100 starts the 200 ms period, so the
  // only tick by 350 is at 300.
  EXPECT_EQ(Counter.Ticks, 1);  // at 300: the period starts in Loaded
}

}  // namespace
}  // namespace ko

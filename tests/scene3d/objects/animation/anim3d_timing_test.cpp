// SPDX-License-Identifier: MIT
// The 3D animation base on the clock: delay, loop, auto-reverse, inverse and negative
// durations tick by tick, the jump to the end, design mode, hidden parents, Enabled and
// the clock itself.
#include <gtest/gtest.h>

#include <vector>

#include "tests/scene3d/objects/animation/anim3d_fixture.h"

namespace ko::test {
namespace {

using Anim3DTiming = Anim3DFixture;
using Anim3DClock = Anim3DFixture;

TEST_F(Anim3DTiming, DelayLoopAutoReverseInverseAndNegativeDurationStepTickByTick) {
  // Duration 1 (or as given) stepped by 0.25 s: each step moves the linear value by 25.
  // Values[0] is what Start applies, then one value per step.
  struct Case {
    const char* Name;
    float Duration, Delay;
    bool Loop, AutoReverse, Inverse;
    std::vector<float> Values;
    std::vector<bool> Inverses;  // after each step; empty: Inverse never changes
    bool RunningAtEnd;
  };
  const Case Cases[] = {
      {"plain", 1, 0, false, false, false, {0, 25, 50, 75, 100}, {}, false},
      // The start value holds through the delay; the step that uses it up moves nothing.
      {"delay", 1, 0.5f, false, false, false, {0, 0, 0, 25, 50, 75, 100}, {}, false},
      // The step that reaches the end wraps and shows the start value.
      {"loop", 1, 0, true, false, false, {0, 25, 50, 75, 0, 25}, {}, true},
      {"loop and auto-reverse",
       1,
       0,
       true,
       true,
       false,
       {0, 25, 50, 75, 100, 75, 50, 25, 0, 25},
       {false, false, false, true, true, true, true, false, false},
       true},
      // Auto-reverse alone does nothing.
      {"auto-reverse without loop", 1, 0, false, true, false, {0, 25, 50, 75, 100}, {}, false},
      {"inverse", 1, 0, false, false, true, {100, 75, 50, 25, 0}, {}, false},
      {"inverse loop", 1, 0, true, false, true, {100, 75, 50, 25, 100, 75}, {}, true},
      // A negative duration runs and ends at the first step with progress 0.
      {"negative duration", -1, 0, false, false, false, {0, 0}, {}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Finished = 0;
    Root->GetPosition()->SetX(-1);
    Clock();
    TqeFloatAnimation* A = MoveX(Root, C.Duration);
    A->SetDelay(C.Delay);
    A->SetLoop(C.Loop);
    A->SetAutoReverse(C.AutoReverse);
    A->SetInverse(C.Inverse);
    A->Start();
    std::vector<float> Values{X()};
    std::vector<bool> Inverses;
    for (size_t I = 1; I < C.Values.size(); ++I) {
      Step(0.25);
      Values.push_back(X());
      Inverses.push_back(A->GetInverse());
    }
    EXPECT_EQ(Values, C.Values);
    if (!C.Inverses.empty()) {
      EXPECT_EQ(Inverses, C.Inverses);
    }
    EXPECT_EQ(A->GetRunning(), C.RunningAtEnd);
    EXPECT_EQ(RunningCount(), C.RunningAtEnd ? 1u : 0u);
    EXPECT_EQ(Finished, C.RunningAtEnd ? 0 : 1);
    // An animation that ran to its end keeps Enabled.
    EXPECT_TRUE(A->GetEnabled());
    TkoPersistent::Free(A);
    EXPECT_EQ(RunningCount(), 0u);
  }
}

TEST_F(Anim3DTiming, ZeroDurationAppliesTheEndAtOnceWithoutTheClock) {
  struct Case {
    float Duration;
    bool Inverse;
    float Value;
  };
  for (const Case C : {Case{0, false, 100}, Case{0, true, 0}, Case{0.0005f, false, 100}, Case{-0.0005f, true, 0}}) {
    SCOPED_TRACE(testing::Message() << C.Duration << (C.Inverse ? " inverse" : ""));
    Finished = 0;
    Root->GetPosition()->SetX(-1);
    TqeFloatAnimation* A = MoveX(Root, C.Duration);
    A->SetInverse(C.Inverse);
    A->SetEnabled(true);
    EXPECT_EQ(X(), C.Value);
    EXPECT_EQ(Finished, 1);
    EXPECT_FALSE(A->GetRunning());
    EXPECT_FALSE(A->GetEnabled());
    EXPECT_EQ(A->GetDuration(), 0);
    EXPECT_EQ(GetAniThread3D(), nullptr);
    TkoPersistent::Free(A);
  }
}

TEST_F(Anim3DTiming, DesignModeJumpsToTheEndAndKeepsTheStoredDuration) {
  Scene->Designing = true;
  TqeFloatAnimation* A = MoveX(Root, 2);
  A->SetInterpolation(TkoInterpolationType::muInterpolationBack);
  A->Start();
  EXPECT_EQ(X(), 100);
  EXPECT_EQ(A->GetDuration(), 2);  // the designer saves what the user set
  EXPECT_EQ(Finished, 1);
  EXPECT_FALSE(A->GetEnabled());
  EXPECT_EQ(GetAniThread3D(), nullptr);
  // Enabled only records in design mode.
  A->SetEnabled(true);
  EXPECT_EQ(Finished, 1);
  EXPECT_TRUE(A->GetEnabled());
}

TEST_F(Anim3DTiming, AHiddenParentStopsTheAnimationAtItsEndAndBlocksStart) {
  TqeFloatAnimation* A = MoveX(Root);
  Clock();
  A->Start();
  Step(0.25);
  EXPECT_EQ(X(), 25);
  Root->SetVisible(false);
  Step(0.25);
  EXPECT_EQ(X(), 100);  // the end value of the current direction
  EXPECT_FALSE(A->GetRunning());
  EXPECT_EQ(Finished, 1);
  EXPECT_EQ(RunningCount(), 0u);
  Root->GetPosition()->SetX(-1);
  A->Start();
  EXPECT_EQ(X(), -1);
  EXPECT_FALSE(A->GetRunning());
}

TEST_F(Anim3DTiming, StopAppliesTheEndOfTheCurrentDirection) {
  Clock();
  TqeFloatAnimation* A = MoveX(Root);
  A->SetInverse(true);
  A->Start();
  Step(0.25);
  EXPECT_EQ(X(), 75);
  A->Stop();
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(Finished, 1);
  EXPECT_FALSE(A->GetEnabled());
  A->Stop();  // not running: nothing
  EXPECT_EQ(Finished, 1);
}

TEST_F(Anim3DTiming, EnabledStartsAndStopsButOnlyOnAChange) {
  Clock();
  TqeFloatAnimation* A = MoveX(Root, 0.5f);
  A->SetEnabled(true);
  EXPECT_TRUE(A->GetRunning());
  Step(0.25);
  Step(0.25);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_TRUE(A->GetEnabled());
  Root->GetPosition()->SetX(-1);
  A->SetEnabled(true);  // unchanged: nothing starts
  EXPECT_FALSE(A->GetRunning());
  A->SetEnabled(false);
  A->SetEnabled(true);
  EXPECT_TRUE(A->GetRunning());
  EXPECT_EQ(X(), 0);
  A->SetEnabled(false);
  EXPECT_EQ(X(), 100);
  EXPECT_FALSE(A->GetRunning());
}

TEST_F(Anim3DClock, TicksEvery25MillisecondsOnTheEventLoopsClock) {
  TqeFloatAnimation* A = MoveX(Root);
  A->Start();
  ASSERT_NE(GetAniThread3D(), nullptr);
  EXPECT_EQ(GetAniThread3D()->GetInterval(), 25u);
  EXPECT_TRUE(GetAniThread3D()->IsRunning());
  Loop.Advance(24);
  EXPECT_EQ(GetAniThread3D()->GetTime(), 0);
  Loop.Advance(1);
  EXPECT_DOUBLE_EQ(GetAniThread3D()->GetTime(), 0.025);
  EXPECT_DOUBLE_EQ(GetAniThread3D()->GetDeltaTime(), 0.025);
  Loop.Advance(950);  // 39 ticks in all: still short of the second
  EXPECT_TRUE(A->GetRunning());
  Loop.Advance(50);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_EQ(X(), 100);
  EXPECT_EQ(Finished, 1);
}

TEST_F(Anim3DClock, TheTimerRunsOnlyWhileAnAnimationRuns) {
  TqeAniThread* C = Clock();
  EXPECT_FALSE(C->IsRunning());
  EXPECT_EQ(Loop.TimerCount(), 0u);
  TqeFloatAnimation* Short = MoveX(Root, 0.5f);
  TqeFloatAnimation* Long = MoveX(Root, 1);
  Short->Start();
  Long->Start();
  EXPECT_TRUE(C->IsRunning());
  Step(0.5);  // the short one ends; the long one keeps the timer
  EXPECT_EQ(Finished, 1);
  EXPECT_TRUE(C->IsRunning());
  Step(0.5);
  EXPECT_EQ(Finished, 2);
  EXPECT_FALSE(C->IsRunning());
  EXPECT_EQ(Loop.TimerCount(), 0u);
  // After ten idle seconds the first tick moves the next animation by one step only.
  Ms += 10'000;
  Loop.Advance(10'000);
  TqeFloatAnimation* Next = MoveX(Root, 1);
  Next->Start();
  Step(0.25);
  EXPECT_DOUBLE_EQ(C->GetDeltaTime(), 0.25);
  EXPECT_EQ(X(), 25);
  // Stopped or freed, the last one stops the timer too.
  Next->Stop();
  EXPECT_FALSE(C->IsRunning());
  TqeFloatAnimation* Freed = MoveX(Root, 1);
  Freed->Start();
  EXPECT_TRUE(C->IsRunning());
  TkoPersistent::Free(Freed);
  EXPECT_FALSE(C->IsRunning());
}

TEST_F(Anim3DClock, ListsEachAnimationOnceHoweverOftenItStarts) {
  Clock();
  TqeFloatAnimation* A = MoveX(Root);
  A->Start();
  Step(0.25);
  A->Start();  // again while running: from the start, listed once
  A->Start();
  EXPECT_EQ(RunningCount(), 1u);
  Step(0.25);
  EXPECT_EQ(X(), 25);  // one step per tick, not one per start
  A->Stop();
  EXPECT_EQ(RunningCount(), 0u);
}

TEST_F(Anim3DClock, StepsTheNewestAnimationFirst) {
  Clock();
  std::vector<int> Order;
  for (int I = 0; I < 3; ++I) {
    TqeFloatAnimation* A = MoveX(Root);
    A->SetOnTick(TqeProcessTickEvent([&Order, I](TkoPersistent*, float, float) { Order.push_back(I); }));
    A->Start();
  }
  Step(0.25);
  EXPECT_EQ(Order, (std::vector<int>{2, 1, 0}));
  const std::vector<TqeAnimation*> Listed = GetAniThread3D()->GetRunningAnimations();
  ASSERT_EQ(Listed.size(), 3u);
  EXPECT_EQ(Listed[0], Root->GetChild(0));
}

TEST_F(Anim3DClock, ARealTimeSceneStepsItsAnimationsWithoutTheClock) {
  Scene->RealTime = true;
  TqeFloatAnimation* A = MoveX(Root, 0.5f);
  A->Start();
  EXPECT_EQ(GetAniThread3D(), nullptr);
  Root->ProcessTick(0.25f, 0.25f);
  EXPECT_EQ(X(), 50);
  Root->ProcessTick(0.5f, 0.25f);
  EXPECT_EQ(X(), 100);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_EQ(Finished, 1);  // every natural end finishes, so self-freeing animations go
}

TEST_F(Anim3DClock, FreeingTheClockLeavesTheAnimationsAndTheNextStartMakesANewOne) {
  TqeFloatAnimation* A = MoveX(Root);
  A->Start();
  Loop.Advance(100);
  FreeAniThread3D();
  EXPECT_TRUE(A->GetRunning());
  EXPECT_EQ(X(), 10);
  A->Start();
  ASSERT_NE(GetAniThread3D(), nullptr);
  EXPECT_EQ(GetAniThread3D()->GetTime(), 0);
  EXPECT_EQ(RunningCount(), 1u);
}

}  // namespace
}  // namespace ko::test

// SPDX-License-Identifier: MIT
#include "vector/core/animation/animation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/vector/core/animation/animation_test_target.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/animation/animation_clock.h"
#include "vector/core/animation/animation_registration.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/core_registration.h"

namespace ko {
namespace {

using test::TLoggingAnimation;
using test::TTestScene;
using test::TTestTarget;

// Every test runs on a fake clock, with a host that its targets join.
class AnimationFixture : public testing::Test {
 public:
  // Frees the host and what it holds first, then the global animation clock, so that no test
  // inherits a clock from the one before; the immediate-start test relies on this when it expects
  // GetAniThread() to be null.
  void TearDown() override {
    Scene.reset();
    FreeAnimationClock();
  }

  // The target has no owner; adding it to the host is what makes it count as in a scene. Tests
  // that loop over cases free it at the end of each case.
  TTestTarget* AddTarget() {
    auto* Target = new TTestTarget(nullptr);
    Scene->AddObject(Target);
    return Target;
  }

  // Opacity from 0 to 100, linear, counting its finishes.
  TkoFloatAnimation* Fade(TkoObject* Parent, float Duration = 1) {
    // SetParent makes the animation a child of Parent, and it drives Parent's "Opacity" property.
    // Loops reset Finished before each case because every Fade shares the one counter.
    auto* A = new TkoFloatAnimation(nullptr);
    A->SetParent(Parent);
    A->SetPropertyName("Opacity");
    A->SetStartValue(0);
    A->SetStopValue(100);
    A->SetDuration(Duration);
    A->SetOnFinish(TkoNotifyEvent([this](TkoPersistent*) { ++Finished; }));
    return A;
  }

  // Returns 0 when no clock exists, so it can be called before any start and after
  // FreeAnimationClock.
  size_t RunningCount() const { return GetAniThread() ? GetAniThread()->GetRunningAnimations().size() : 0; }

  // Loop.Advance(milliseconds) fires the clock's timer. Current is declared after Loop, so it is
  // built after the fake loop and destroyed before it.
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
  TkoOwned<TTestScene> Scene{new TTestScene(nullptr)};
  int Finished = 0;
};

using AnimationTiming = AnimationFixture;
using AnimationClock = AnimationFixture;
using AnimationSafety = AnimationFixture;
using AnimationTriggers = AnimationFixture;

// Steps by calling ProcessTick directly, so no clock tick is involved and each step moves the time
// by exactly 0.25 s.
TEST_F(AnimationTiming, DelayLoopAutoReverseAndInverseStepTickByTick) {
  // Duration 1 stepped by 0.25 s: each step moves the linear value by 25. Values[0] is
  // what Start applies, then one value per step.
  struct Case {
    const char* Name;
    float Delay;
    bool Loop, AutoReverse, Inverse;
    std::vector<float> Values;
    std::vector<bool> Inverses;  // empty: Inverse never changes
    bool RunningAtEnd;
  };
  // Trace of the last case: the 0.5 s delay takes steps 1 and 2, and the value reaches 100 at step
  // 6, where Inverse turns true. It is back at 0 at step 10, where Inverse turns false, and step
  // 11 shows 25, so the delay is not repeated on the way back.
  const Case Cases[] = {
      {"plain", 0, false, false, false, {0, 25, 50, 75, 100}, {}, false},
      // The step that uses up the delay does not move the value.
      {"delay", 0.5f, false, false, false, {0, 0, 0, 25, 50, 75, 100}, {}, false},
      // The step that reaches the end jumps back and shows progress 0.
      {"loop", 0, true, false, false, {0, 25, 50, 75, 0, 25}, {}, true},
      {"loop, inverse", 0, true, false, true, {100, 75, 50, 25, 100, 75}, {}, true},
      {"inverse", 0, false, false, true, {100, 75, 50, 25, 0}, {}, false},
      // While the delay runs the value shows progress 0, even backwards.
      {"inverse, delay", 0.25f, false, false, true, {0, 0, 75, 50, 25, 0}, {}, false},
      {"auto-reverse after a delay",
       0.5f,
       true,
       true,
       false,
       {0, 0, 0, 25, 50, 75, 100, 75, 50, 25, 0, 25},
       {false, false, false, false, false, false, true, true, true, true, false, false},
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Finished = 0;
    TTestTarget* Target = AddTarget();
    // -1 is neither end, so Values[0] proves that Start itself applied the start value, or 100 for
    // the inverse cases.
    Target->Opacity = -1;
    TkoFloatAnimation* A = Fade(Target);
    A->SetDelay(C.Delay);
    A->SetLoop(C.Loop);
    A->SetAutoReverse(C.AutoReverse);
    A->SetInverse(C.Inverse);
    A->Start();
    for (size_t Step = 0; Step < C.Values.size(); ++Step) {
      SCOPED_TRACE("step " + std::to_string(Step));
      // Step 0 checks only what Start applied; every later step is one 0.25 s tick.
      if (Step > 0) A->ProcessTick(0, 0.25);
      EXPECT_FLOAT_EQ(Target->Opacity, C.Values[Step]);
      if (!C.Inverses.empty()) {
        EXPECT_EQ(A->GetInverse(), C.Inverses[Step]);
      }
    }
    EXPECT_EQ(A->GetRunning(), C.RunningAtEnd);
    // Looping cases never reach an end, so they never fire OnFinish; each other case fires it
    // exactly once.
    EXPECT_EQ(Finished, C.RunningAtEnd ? 0 : 1);
    EXPECT_TRUE(A->GetEnabled()) << "only Stop and immediate starts clear Enabled";
    // A finished animation leaves the clock's list; a looping one is still listed.
    EXPECT_EQ(RunningCount(), C.RunningAtEnd ? 1u : 0u);
    TkoPersistent::Free(Target);
  }
}

TEST_F(AnimationTiming, AutoReverseNeverEndsAndStopAppliesTheEndOfTheCurrentDirection) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* A = Fade(Target);
  A->SetLoop(true);
  A->SetAutoReverse(true);
  A->Start();
  // Four steps reach 100 and turn Inverse on; the fifth step goes back by 25.
  for (int Step = 0; Step < 5; ++Step) A->ProcessTick(0, 0.25);  // up to 1, then back to 0.75
  EXPECT_TRUE(A->GetInverse());
  EXPECT_FLOAT_EQ(Target->Opacity, 75);
  A->Stop();  // running backwards: its end is the start value
  EXPECT_FLOAT_EQ(Target->Opacity, 0);
  // Running backwards, the end lies at time 0, so Stop resets CurrentTime there.
  EXPECT_FLOAT_EQ(A->GetCurrentTime(), 0);
  EXPECT_FALSE(A->GetRunning());
  // Unlike a natural finish, which keeps Enabled set (see the clock test below), Stop clears it.
  EXPECT_FALSE(A->GetEnabled());
  EXPECT_EQ(Finished, 1);
  EXPECT_EQ(RunningCount(), 0u);
}

// The value stays at 25, yet CurrentTime reads the full duration of 1. A second Stop or
// StopAtCurrent on the idle animation neither fires OnFinish nor applies the end value of 100.
TEST_F(AnimationTiming, StopAtCurrentKeepsTheValueAndStopOfAnIdleAnimationDoesNothing) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* A = Fade(Target);
  A->Start();
  A->ProcessTick(0, 0.25);
  A->StopAtCurrent();
  EXPECT_FLOAT_EQ(Target->Opacity, 25);
  EXPECT_FLOAT_EQ(A->GetCurrentTime(), 1);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_FALSE(A->GetEnabled());
  EXPECT_EQ(Finished, 1);
  A->Stop();
  A->StopAtCurrent();
  EXPECT_EQ(Finished, 1);
  EXPECT_FLOAT_EQ(Target->Opacity, 25);
}

TEST_F(AnimationTiming, ImmediateStartsApplyTheEndAtOnceAndStayImmediate) {
  struct Case {
    const char* Name;
    float Duration;
    bool InScene, Designing, Inverse;
    float Expected;
  };
  // Durations of 0, 0.0005 and -1 are all started immediately, as is any start with no scene or in
  // design mode. With Inverse set, the immediate end is the start value, 0.
  const Case Cases[] = {
      {"duration 0", 0, true, false, false, 100},    {"duration 0.0005", 0.0005f, true, false, false, 100},
      {"duration -1", -1, true, false, false, 100},  {"no scene", 0.2f, false, false, false, 100},
      {"design mode", 0.2f, true, true, false, 100}, {"no scene, inverse", 0.2f, false, false, true, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Finished = 0;
    Scene->Designing = C.Designing;
    // Detached frees itself at the end of each iteration; in-scene targets are freed explicitly at
    // the end of the case.
    TkoOwned<TTestTarget> Detached(new TTestTarget(nullptr));
    TTestTarget* Target = C.InScene ? AddTarget() : Detached.get();
    // 50 is neither end, so Expected shows which end the immediate start applied.
    Target->Opacity = 50;
    TkoFloatAnimation* A = Fade(Target, C.Duration);
    A->SetInverse(C.Inverse);
    A->Start();
    EXPECT_FLOAT_EQ(Target->Opacity, C.Expected);
    EXPECT_EQ(Finished, 1);
    EXPECT_FALSE(A->GetRunning());
    EXPECT_FALSE(A->GetEnabled());
    // Kept as it is: the default style relies on such animations staying immediate.
    EXPECT_FLOAT_EQ(A->GetDuration(), 0.00001f);
    // An immediate start never creates the clock.
    EXPECT_EQ(GetAniThread(), nullptr);
    if (C.InScene) TkoPersistent::Free(Target);
  }
  // Design mode is switched off again so the detached check below is not affected by it.
  Scene->Designing = false;
  // Enabled set outside a scene starts at once and is cleared again.
  TkoOwned<TTestTarget> Detached(new TTestTarget(nullptr));
  TkoFloatAnimation* A = Fade(Detached.get());
  // With no scene, setting Enabled starts the animation at once, and that start then clears
  // Enabled.
  A->SetEnabled(true);
  EXPECT_FLOAT_EQ(Detached->Opacity, 100);
  EXPECT_FALSE(A->GetEnabled());
}

TEST_F(AnimationTiming, AHiddenVisualParentBlocksStartAndStopsARunningAnimation) {
  TTestTarget* Target = AddTarget();
  // Only after MarkVisual does the animation consult the parent's Visible flag; part 3 shows that
  // the flag is ignored otherwise.
  Target->MarkVisual();
  Target->Visible = false;
  Target->Opacity = 50;
  TkoFloatAnimation* A = Fade(Target);
  // 1. Starting under a hidden parent changes nothing at all.
  A->Start();
  EXPECT_FLOAT_EQ(Target->Opacity, 50);
  EXPECT_FALSE(A->GetRunning());
  // A blocked start leaves Duration at 1, unlike an immediate start, which rewrites it.
  EXPECT_FLOAT_EQ(A->GetDuration(), 1);
  EXPECT_EQ(Finished, 0);
  // 2. Shown, it starts; hidden while running, its next step stops it at the end.
  Target->Visible = true;
  A->Start();
  EXPECT_TRUE(A->GetRunning());
  Target->Visible = false;
  // One 33 ms clock tick: the step finds the parent hidden, applies the end value of 100, finishes
  // and clears Enabled.
  Loop.Advance(33);
  EXPECT_FLOAT_EQ(Target->Opacity, 100);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_FALSE(A->GetEnabled());
  EXPECT_EQ(Finished, 1);
  // 3. A parent that is not visual is never hidden, whatever its Visible says.
  TTestTarget* Plain = AddTarget();
  Plain->Visible = false;
  TkoFloatAnimation* B = Fade(Plain);
  B->Start();
  EXPECT_TRUE(B->GetRunning());
}

TEST_F(AnimationTiming, SetEnabledStartsAndStops) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* A = Fade(Target);
  A->SetEnabled(true);
  EXPECT_TRUE(A->GetRunning());
  A->ProcessTick(0, 0.25);
  // Turning Enabled off from 25 acts like Stop: it applies the end value of 100 and fires OnFinish
  // once.
  A->SetEnabled(false);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_FLOAT_EQ(Target->Opacity, 100);
  EXPECT_EQ(Finished, 1);
  // In design mode the value is only recorded.
  Scene->Designing = true;
  // Enabled reads back true, but no start happens.
  A->SetEnabled(true);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_TRUE(A->GetEnabled());
}

TEST_F(AnimationTiming, AnAnimationReadEnabledFromAStreamStartsWhenLoaded) {
  // The loader creates objects by class name, so both library classes and the test target must be
  // registered first.
  RegisterVectorCoreClasses();
  RegisterAnimationClasses();
  RegisterClass(TTestTarget::ClassInfo);
  std::istringstream Stream(
      "object TTestTarget\n"
      "  Opacity = 0.5\n"
      "  object TkoFloatAnimation\n"
      "    Enabled = True\n"
      "    StopValue = 0.25\n"
      "    PropertyName = 'Opacity'\n"
      "  end\n"
      "end\n");
  // The loader is given no owner; Loaded owns the root, and the root owns the animation as its
  // child.
  TkoOwned<TkoObject> Loaded(LoadObjectFromTextStream(nullptr, Stream));
  ASSERT_NE(Loaded, nullptr);
  auto* Target = static_cast<TTestTarget*>(Loaded.get());
  auto* A = dynamic_cast<TkoFloatAnimation*>(Target->GetChild(0));
  ASSERT_NE(A, nullptr);
  // Outside a scene the start is immediate: the end value, and Enabled cleared.
  EXPECT_FLOAT_EQ(Target->Opacity, 0.25f);
  EXPECT_FALSE(A->GetEnabled());
}

TEST_F(AnimationClock, StepsEvery33MillisecondsAndFinishesWithTheStopValue) {
  TTestTarget* Target = AddTarget();
  Target->Opacity = 50;
  TkoFloatAnimation* A = Fade(Target, 0.12f);
  // Stop value 120 over 0.12 s is 1000 per second, so each 0.033 s tick adds 33: 33, 66, 99. The
  // fourth tick passes 0.12 s and is clamped to 120.
  A->SetStopValue(120);
  // 1. Start applies the start value and creates the clock with this animation listed.
  A->Start();
  EXPECT_FLOAT_EQ(Target->Opacity, 0);
  ASSERT_NE(GetAniThread(), nullptr);
  EXPECT_EQ(GetAniThread()->GetRunningAnimations(), std::vector<TkoAnimation*>{A});
  // 2. Each tick moves it by 0.033 s of 0.12 s; the fourth reaches the end.
  const float Expected[] = {33, 66, 99, 120};
  for (const float Value : Expected) {
    EXPECT_EQ(Finished, 0);
    Loop.Advance(33);
    EXPECT_NEAR(Target->Opacity, Value, 1e-3);
  }
  // 3. Finished: off the list, OnFinish once, Enabled still set; the clock rests.
  EXPECT_EQ(Finished, 1);
  EXPECT_FALSE(A->GetRunning());
  // A natural finish keeps Enabled set; only Stop and immediate starts clear it.
  EXPECT_TRUE(A->GetEnabled());
  EXPECT_EQ(RunningCount(), 0u);
  Loop.Advance(100);
  EXPECT_EQ(Finished, 1);
  // 0.132 is four ticks: the timer stood still once nothing ran, so the extra 100 ms never reached
  // the clock's time.
  EXPECT_NEAR(GetAniThread()->GetTime(), 0.132, 1e-9);
}

TEST_F(AnimationClock, TheTimerRunsOnlyWhileAnAnimationRuns) {
  TTestTarget* Target = AddTarget();
  // EnsureAniThread creates the clock without starting its timer; the fake loop holds no timer
  // until something starts.
  TAniThread* Clock = EnsureAniThread();
  EXPECT_FALSE(Clock->IsRunning());
  EXPECT_EQ(Loop.TimerCount(), 0u);
  // Short lasts 0.066 s, two ticks, and Long lasts 0.099 s, three ticks; both drive the same
  // property.
  TkoFloatAnimation* Short = Fade(Target, 0.066f);
  TkoFloatAnimation* Long = Fade(Target, 0.099f);
  Short->Start();
  Long->Start();
  EXPECT_TRUE(Clock->IsRunning());
  Loop.Advance(66);  // the short one ends; the long one keeps the timer
  EXPECT_EQ(Finished, 1);
  EXPECT_TRUE(Clock->IsRunning());
  Loop.Advance(33);
  EXPECT_EQ(Finished, 2);
  EXPECT_FALSE(Clock->IsRunning());
  EXPECT_EQ(Loop.TimerCount(), 0u);
  // Ten idle seconds later the first tick after the wake-up moves the next animation by
  // one tick, not by the time the timer stood still.
  Loop.Advance(10'000);
  TkoFloatAnimation* Next = Fade(Target, 1);
  Next->Start();
  Loop.Advance(33);
  EXPECT_NEAR(Clock->GetDeltaTime(), 0.033, 1e-9);
  // 3.3 is 100 × 0.033 s / 1 s: one tick's worth, with none of the ten idle seconds included.
  EXPECT_NEAR(Target->Opacity, 3.3, 1e-3);
  EXPECT_EQ(Finished, 2);
}

TEST_F(AnimationClock, TheLastAnimationStopsTheTimerHoweverItLeaves) {
  const struct {
    const char* How;
    void (*Leave)(TkoFloatAnimation*);
  } Cases[] = {
      {"stopped", [](TkoFloatAnimation* A) { A->Stop(); }},
      {"stopped where it is", [](TkoFloatAnimation* A) { A->StopAtCurrent(); }},
      {"freed", [](TkoFloatAnimation* A) { TkoPersistent::Free(A); }},
  };
  // The clock only notices that its list is empty on its next tick, so each case advances once
  // more before checking that the timer is gone from the loop.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.How);
    TkoFloatAnimation* A = Fade(AddTarget());
    A->Start();
    Loop.Advance(33);
    ASSERT_TRUE(GetAniThread()->IsRunning());
    Case.Leave(A);
    Loop.Advance(33);
    EXPECT_FALSE(GetAniThread()->IsRunning());
    EXPECT_EQ(Loop.TimerCount(), 0u);
  }
}

TEST_F(AnimationClock, StepsTheNewestAnimationFirst) {
  TTestTarget* Target = AddTarget();
  std::vector<std::string> Log;
  // The three are started in order First, Second, Third, and the log shows them stepped in the
  // reverse order.
  for (const char* Name : {"First", "Second", "Third"}) {
    auto* A = new TLoggingAnimation(nullptr, &Log);
    A->SetName(Name);
    A->SetParent(Target);
    A->Start();
  }
  Log.clear();
  Loop.Advance(33);
  // Each at 0.033 s of 0.2 s.
  EXPECT_EQ(Log, (std::vector<std::string>{"Third:0.165", "Second:0.165", "First:0.165"}));
}

TEST_F(AnimationClock, CaretAnimationsMoveOnEveryThirdTickByThatTicksDelta) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* Caret = Fade(Target, 1);
  // Stop value 1000 over 1 s is 1000 per second. Tag counts the ticks seen, and the value moves
  // only on ticks 3 and 6, each time by a single tick's 0.033 s (33), never by the three ticks
  // that went by.
  Caret->SetStopValue(1000);
  Caret->SetBindingName("CARET");
  Caret->Start();
  const float Expected[] = {0, 0, 33, 33, 33, 66};
  for (int Tick = 0; Tick < 6; ++Tick) {
    Loop.Advance(33);
    EXPECT_NEAR(Target->Opacity, Expected[Tick], 1e-3) << "tick " << Tick + 1;
    EXPECT_EQ(Caret->GetTag(), Tick + 1);
  }
}

TEST_F(AnimationClock, RestartingKeepsOneEntryAndDestructionLeavesTheList) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* A = Fade(Target);
  A->Start();
  // The second Start restarts the animation without adding a second entry to the clock's list.
  A->Start();
  EXPECT_EQ(RunningCount(), 1u);
  TkoPersistent::Free(A);
  EXPECT_EQ(RunningCount(), 0u);
  // Freeing the animation took it off the list, so these ticks step nothing and Opacity keeps the
  // 0 that Start applied.
  Loop.Advance(66);  // nothing left to step
  EXPECT_FLOAT_EQ(Target->Opacity, 0);
}

TEST_F(AnimationClock, KeepsExactStepsAfterRunningForDays) {
  TAniThread* Clock = EnsureAniThread();
  // Ten days pass without ticks (a float clock would be 1/16 s coarse by then).
  Clock->SetEnabled(false);
  Loop.Advance(864'000'000);
  Clock->SetEnabled(true);
  Loop.Advance(33);
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* A = Fade(Target, 10);
  A->SetStopValue(10000);
  A->Start();
  Loop.Advance(33);
  // 864000.066 is the 864 000 s of the pause plus two 0.033 s ticks, while the delta and the step
  // (33 = 10000 / 10 × 0.033) stay exact.
  EXPECT_NEAR(Clock->GetTime(), 864000.066, 1e-6);
  EXPECT_NEAR(Clock->GetDeltaTime(), 0.033, 1e-9);
  EXPECT_NEAR(Target->Opacity, 33, 1e-3);
}

TEST_F(AnimationClock, FreeAnimationClockStopsTheTimer) {
  TTestTarget* Target = AddTarget();
  Fade(Target)->Start();
  EXPECT_EQ(Loop.TimerCount(), 1u);
  // Freeing the clock while an animation runs takes its timer out of the loop too.
  FreeAnimationClock();
  EXPECT_EQ(GetAniThread(), nullptr);
  EXPECT_EQ(Loop.TimerCount(), 0u);
  // The next start makes a new one.
  Fade(Target)->Start();
  EXPECT_NE(GetAniThread(), nullptr);
}

TEST_F(AnimationTriggers, TriggersStartAnimationsWhenTheirConditionsHold) {
  struct Case {
    const char* Trigger;
    const char* Changed;
    bool MouseOver, Pressed;
    bool Starts;
  };
  // A trigger is a list of Name=value conditions separated by ';'. The animation starts only if
  // the changed name passes and every condition holds. A condition on a property the target does
  // not publish, such as IsNothing, never holds.
  const Case Cases[] = {
      {"IsMouseOver=true", "IsMouseOver", true, false, true},
      {"IsMouseOver=true", "IsMouseOver", false, false, false},
      {"IsMouseOver=true", "IsFocused", true, false, false},  // another property changed
      {"IsMouseOver=true;IsPressed=true", "IsMouseOver", true, false, false},
      {"IsMouseOver=true;IsPressed=true", "IsPressed", true, true, true},
      {"IsMouseOver=true", "Over", true, false, true},  // a part of the text passes; the conditions decide
      {"IsNothing=true", "IsNothing", true, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Trigger) + " / " + C.Changed);
    TTestTarget* Target = AddTarget();
    Target->IsMouseOver = C.MouseOver;
    Target->IsPressed = C.Pressed;
    TkoFloatAnimation* A = Fade(Target);
    A->SetTrigger(C.Trigger);
    Target->StartTriggerAnimation(Target, C.Changed);
    EXPECT_EQ(A->GetRunning(), C.Starts);
    TkoPersistent::Free(Target);
  }
}

TEST_F(AnimationTriggers, ANewStateStopsTheRunningTriggerAnimationsFirst) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* Enter = Fade(Target);
  Enter->SetTrigger("IsMouseOver=true");
  TkoFloatAnimation* Leave = Fade(Target);
  Leave->SetTrigger("IsMouseOver=false");
  Leave->SetStartValue(100);
  Leave->SetStopValue(0);
  Target->IsMouseOver = true;
  Target->StartTriggerAnimation(Target, "IsMouseOver");
  // Enter is ticked by hand to 25, partway through its run.
  Enter->ProcessTick(0, 0.25);
  EXPECT_FLOAT_EQ(Target->Opacity, 25);
  // Leaving: the entering animation jumps to its end and finishes, then leaving starts.
  Target->IsMouseOver = false;
  Target->StartTriggerAnimation(Target, "IsMouseOver");
  EXPECT_FALSE(Enter->GetRunning());
  EXPECT_EQ(Finished, 1);
  EXPECT_TRUE(Leave->GetRunning());
  // 100 is both Enter's end value and Leave's start value; Finished counts only Enter, since Leave
  // is still running.
  EXPECT_FLOAT_EQ(Target->Opacity, 100);
}

TEST_F(AnimationSafety, OnFinishMayFreeAnimationsThatTheTickHasStillToStep) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* Long = Fade(Target, 10);
  TkoFloatAnimation* Short = Fade(Target, 0.02f);
  Long->Start();
  Short->Start();  // stepped first, finishes in the first tick
  // Weak pointers show whether each animation was freed, without touching freed memory.
  const TkoWeakPtr<TkoFloatAnimation> LongAlive(Long), ShortAlive(Short);
  // Short's handler frees Long, which the same tick has yet to step, and then Short itself.
  Short->SetOnFinish(TkoNotifyEvent([Long](TkoPersistent* Sender) {
    TkoPersistent::Free(Long);
    TkoPersistent::Free(Sender);
  }));
  Loop.Advance(33);
  EXPECT_FALSE(LongAlive);
  EXPECT_FALSE(ShortAlive);
  EXPECT_EQ(RunningCount(), 0u);
  // Both animations were children of Target, and each left it when it was freed.
  EXPECT_EQ(Target->GetChildrenCount(), 0);
}

TEST_F(AnimationSafety, OnFinishMayFreeTheAnimationWhereverItFires) {
  const auto FreeSelf = TkoNotifyEvent([](TkoPersistent* Sender) { TkoPersistent::Free(Sender); });
  struct Case {
    const char* Name;
    void (*Run)(AnimationFixture&, TkoFloatAnimation&, TTestTarget&);
  };
  // Each case reaches OnFinish by a different path, and the shared handler frees the animation
  // from inside that call.
  const Case Cases[] = {
      {"immediate start",
       [](AnimationFixture&, TkoFloatAnimation& A, TTestTarget&) {
         A.SetDuration(0);
         A.Start();
       }},
      {"stop",
       [](AnimationFixture&, TkoFloatAnimation& A, TTestTarget&) {
         A.Start();
         A.Stop();
       }},
      {"stop at current",
       [](AnimationFixture&, TkoFloatAnimation& A, TTestTarget&) {
         A.Start();
         A.StopAtCurrent();
       }},
      {"last step",
       [](AnimationFixture& F, TkoFloatAnimation& A, TTestTarget&) {
         A.SetDuration(0.02f);
         A.Start();
         F.Loop.Advance(33);
       }},
      {"step under a hidden parent",
       [](AnimationFixture& F, TkoFloatAnimation& A, TTestTarget& T) {
         A.Start();
         // The target is hidden only after the start, so it is the clock step that stops the
         // animation.
         T.MarkVisual();
         T.Visible = false;
         F.Loop.Advance(33);
       }},
      {"trigger dispatch",
       [](AnimationFixture&, TkoFloatAnimation& A, TTestTarget& T) {
         A.SetTrigger("IsMouseOver=true");
         A.Start();
         T.StartTriggerAnimation(&T, "IsMouseOver");  // stops it first
       }},
      {"trigger dispatch that waits, immediate start",
       [](AnimationFixture&, TkoFloatAnimation& A, TTestTarget& T) {
         A.SetTrigger("IsMouseOver=true");
         A.SetDuration(0);
         T.IsMouseOver = true;
         T.StartTriggerAnimationWait(&T, "IsMouseOver");
       }},
      {"trigger dispatch that waits, last step",
       [](AnimationFixture&, TkoFloatAnimation& A, TTestTarget& T) {
         A.SetTrigger("IsMouseOver=true");
         T.IsMouseOver = true;
         // No clock tick follows, yet the animation is expected to be freed: the waiting dispatch
         // runs the 1 s animation to its end before it returns.
         T.StartTriggerAnimationWait(&T, "IsMouseOver");
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestTarget* Target = AddTarget();
    TkoFloatAnimation* A = Fade(Target);
    A->SetOnFinish(FreeSelf);
    const TkoWeakPtr<TkoFloatAnimation> Alive(A);
    C.Run(*this, *A, *Target);
    EXPECT_FALSE(Alive);
    EXPECT_EQ(Target->GetChildrenCount(), 0);
    EXPECT_EQ(RunningCount(), 0u);
    // Later ticks must cope with the animation freed inside its own OnFinish.
    Loop.Advance(66);
    TkoPersistent::Free(Target);
  }
}

TEST_F(AnimationSafety, TriggerDispatchReachesTheAnimationAfterOneThatFreedItself) {
  for (const bool Wait : {false, true}) {
    SCOPED_TRACE(Wait ? "waiting" : "not waiting");
    TTestTarget* Target = AddTarget();
    TkoFloatAnimation* First = Fade(Target, 0);
    TkoFloatAnimation* Second = Fade(Target, 0);
    for (TkoFloatAnimation* A : {First, Second}) A->SetTrigger("IsMouseOver=true");
    // First's handler only frees it, so Finished counts Second alone; one child remaining shows
    // that Second survived.
    First->SetOnFinish(TkoNotifyEvent([](TkoPersistent* Sender) { TkoPersistent::Free(Sender); }));
    Finished = 0;
    Target->IsMouseOver = true;
    if (Wait)
      Target->StartTriggerAnimationWait(Target, "IsMouseOver");
    else
      Target->StartTriggerAnimation(Target, "IsMouseOver");
    EXPECT_EQ(Finished, 1);  // the second one ran to its end too
    EXPECT_EQ(Target->GetChildrenCount(), 1);
    TkoPersistent::Free(Target);
  }
}

TEST_F(AnimationSafety, OnFinishMayFreeTheWholeTreeOrTheClock) {
  TTestTarget* Target = AddTarget();
  TkoFloatAnimation* Other = Fade(Target, 10);
  TkoFloatAnimation* A = Fade(Target, 0.02f);
  Other->Start();
  A->Start();
  const TkoWeakPtr<TTestTarget> TargetAlive(Target);
  // This runs during a tick while Other is still listed: it frees the target, both animations
  // under it, and the clock whose tick is in progress.
  A->SetOnFinish(TkoNotifyEvent([Target](TkoPersistent*) {
    TkoPersistent::Free(Target);
    FreeAnimationClock();
  }));
  Loop.Advance(33);
  EXPECT_FALSE(TargetAlive);
  EXPECT_EQ(GetAniThread(), nullptr);
  EXPECT_EQ(Loop.TimerCount(), 0u);
}

}  // namespace
}  // namespace ko

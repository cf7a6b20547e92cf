// SPDX-License-Identifier: MIT
// Runs GLib's real default main context briefly. Every wait is bounded by RunUntil's
// timeout and ends as soon as its condition holds; nothing asserts how long it took.
#include "platform/glib_event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/objects/timer.h"

namespace ko {
namespace {

constexpr int32_t Patience = 5000;  // ms; only reached when something is broken

// The loop must fire the timer at least twice, which shows that it repeats. Each call gets the id
// that AddTimer returned.
TEST(TkoGlibEventLoop, TimerFiresUntilRemoved) {
  TkoGlibEventLoop Loop;
  int Fired = 0;
  uint32_t FiredId = 0;
  const uint32_t Id = Loop.AddTimer(1, [&](uint32_t Which) {
    ++Fired;
    FiredId = Which;
  });
  // A refused timer gets the id 0, as the next test shows, so any other id means the timer was
  // accepted.
  ASSERT_NE(Id, 0u);
  EXPECT_TRUE(Loop.RunUntil([&] { return Fired >= 2; }, Patience));
  EXPECT_EQ(FiredId, Id);
  EXPECT_TRUE(Loop.RemoveTimer(Id));
  // Once an id is removed the loop no longer knows it, so removing it a second time answers false.
  EXPECT_FALSE(Loop.RemoveTimer(Id));
}

TEST(TkoGlibEventLoop, RefusesIntervalsBelowOne) {
  TkoGlibEventLoop Loop;
  // A zero interval and a negative interval are both refused with 0. Removing an id that was never
  // issued answers false.
  EXPECT_EQ(Loop.AddTimer(0, [](uint32_t) {}), 0u);
  EXPECT_EQ(Loop.AddTimer(-5, [](uint32_t) {}), 0u);
  EXPECT_FALSE(Loop.RemoveTimer(12345));
}

TEST(TkoGlibEventLoop, TimerMayRemoveItselfInsideItsCallback) {
  TkoGlibEventLoop Loop;
  // The lambda holds a copy of Token. use_count can only fall back to 1 once the loop has
  // destroyed its copy of the callback.
  auto Token = std::make_shared<int>(0);  // shows when the callback is released
  int Fired = 0;
  const uint32_t Id = Loop.AddTimer(1, [&, Token](uint32_t Which) {
    ++Fired;
    // The timer removes itself from inside its own callback. That must succeed and stop it, so
    // Fired stays at exactly 1.
    EXPECT_TRUE(Loop.RemoveTimer(Which));
  });
  // Another timer lets the loop run on after the first one stopped itself.
  int Later = 0;
  // Pace keeps the loop ticking, so RunUntil can watch three more ticks go by without the first
  // timer firing again.
  const uint32_t Pace = Loop.AddTimer(1, [&](uint32_t) { ++Later; });
  EXPECT_TRUE(Loop.RunUntil([&] { return Fired >= 1 && Later >= 3; }, Patience));
  EXPECT_EQ(Fired, 1);
  EXPECT_EQ(Token.use_count(), 1);
  EXPECT_FALSE(Loop.RemoveTimer(Id));
  EXPECT_TRUE(Loop.RemoveTimer(Pace));
}

TEST(TkoGlibEventLoop, CallbacksPostedFromOtherThreadsRunInOrderOnTheLoopsThread) {
  TkoGlibEventLoop Loop;
  // RunUntil runs on this thread, so every posted callback must see this id.
  const std::thread::id LoopThread = std::this_thread::get_id();
  std::vector<int> Ran;
  bool OnLoopThread = true;
  // The worker posts all three callbacks and is joined before the loop runs. Only the loop can run
  // them, and it must keep the order they were posted in.
  std::thread Worker([&] {
    for (int I = 0; I < 3; ++I)
      Loop.Post([&, I] {
        OnLoopThread = OnLoopThread && std::this_thread::get_id() == LoopThread;
        Ran.push_back(I);
      });
  });
  Worker.join();
  EXPECT_TRUE(Loop.RunUntil([&] { return Ran.size() == 3; }, Patience));
  EXPECT_EQ(Ran, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(OnLoopThread);
  // Posted and never run: the loop drops them when it goes.
  auto Token = std::make_shared<int>(0);
  {
    TkoGlibEventLoop Doomed;
    // ADD_FAILURE fails the test if the callback ever runs, even after Doomed is gone.
    Doomed.Post([Token] { ADD_FAILURE() << "ran after its loop was destroyed"; });
  }
  EXPECT_EQ(Token.use_count(), 1);
  // The loop runs briefly after Doomed is destroyed, so any callback it left behind would get its
  // chance to run. The condition never holds, so RunUntil answers false after 20 ms.
  EXPECT_FALSE(Loop.RunUntil([] { return false; }, 20));
}

TEST(TkoGlibEventLoop, IdleHandlerRunsUntilItAnswersFalseOrIsRemoved) {
  TkoGlibEventLoop Loop;
  int Runs = 0;
  // The handler answers true on runs 1 and 2 and false on run 3, so it runs exactly three times.
  const uint32_t Id = Loop.AddIdleHandler([&] { return ++Runs < 3; });
  ASSERT_NE(Id, 0u);
  int Removed = 0;
  uint32_t Self = 0;
  // Self is captured by reference, so the handler sees the id assigned here. It answers true but
  // removes itself, so it runs only once.
  Self = Loop.AddIdleHandler([&] {
    ++Removed;
    EXPECT_TRUE(Loop.RemoveIdleHandler(Self));
    return true;
  });
  EXPECT_TRUE(Loop.RunUntil([&] { return Runs >= 3 && Removed >= 1; }, Patience));
  EXPECT_FALSE(Loop.RemoveIdleHandler(Id)) << "it ended itself by answering false";
  EXPECT_FALSE(Loop.RunOnce()) << "nothing of the loop is left pending";
  EXPECT_EQ(Runs, 3);
  EXPECT_EQ(Removed, 1);
  // An empty function is refused with the id 0.
  EXPECT_EQ(Loop.AddIdleHandler({}), 0u);
}

TEST(TkoGlibEventLoop, IdleCallbackRunsOnce) {
  TkoGlibEventLoop Loop;
  int Runs = 0;
  Loop.Idle([&] { ++Runs; });
  EXPECT_TRUE(Loop.RunUntil([&] { return Runs >= 1; }, Patience));
  int Later = 0;
  // Pace keeps the loop running, which gives the one-shot idle callback the chance to show that it
  // does not run again.
  const uint32_t Pace = Loop.AddTimer(1, [&](uint32_t) { ++Later; });
  Loop.RunUntil([&] { return Later >= 2; }, Patience);
  EXPECT_EQ(Runs, 1);
  Loop.RemoveTimer(Pace);
}

TEST(TkoGlibEventLoop, DestroyingTheLoopReleasesWhatItAdded) {
  auto Token = std::make_shared<int>(0);
  {
    TkoGlibEventLoop Loop;
    Loop.AddTimer(1000, [Token](uint32_t) {});
    Loop.Idle([Token] {});
    // There are three owners: the test's Token and the copy held in each of the two callbacks.
    EXPECT_EQ(Token.use_count(), 3);
  }
  // The 1000 ms timer never fires here. Destroying the loop alone releases both callbacks.
  EXPECT_EQ(Token.use_count(), 1);
}

TEST(TkoGlibEventLoop, DrivesATkoTimerThatStopsItself) {
  TkoGlibEventLoop Loop;
  TkoScopedEventLoop Installed(Loop);
  int Ticks = 0;
  TkoOwned<TkoTimer> TOwned(new TkoTimer(nullptr));
  TkoTimer& T = *TOwned;
  T.SetInterval(1);
  T.SetOnTimer(TkoNotifyEvent([&](TkoPersistent* Sender) {
    ++Ticks;
    // The timer disables itself inside OnTimer. After that it must not be running and must leave
    // no platform timer behind.
    static_cast<TkoTimer*>(Sender)->SetEnabled(false);
  }));
  EXPECT_TRUE(Loop.RunUntil([&] { return Ticks >= 1; }, Patience));
  EXPECT_FALSE(T.IsRunning());
  EXPECT_EQ(PlatformTimerCount(), 0u);
  FreePlatformTimers();
}

TEST(TkoGlibEventLoop, ExceptionsFromCallbacksAreReportedAndTheLoopGoesOn) {
  std::vector<std::string> Reported;
  const TkoUnhandledExceptionHandler Previous =
      SetUnhandledExceptionHandler([&](const std::string& Message) { Reported.push_back(Message); });
  TkoGlibEventLoop Loop;
  int Ticks = 0, Idles = 0, Posted = 0;
  const uint32_t Timer = Loop.AddTimer(1, [&](uint32_t) {
    // The timer throws only on its first tick. Ticks reaching 3 shows that the timer survived the
    // exception.
    if (++Ticks == 1) throw std::runtime_error("timer");
  });
  Loop.AddIdleHandler([&] {
    if (++Idles == 1) throw std::runtime_error("idle handler");
    return Idles < 3;
  });
  // A thrown int is no std::exception, and it is reported as "Unknown error".
  Loop.Idle([] { throw 42; });
  Loop.Post([] { throw std::runtime_error("posted"); });
  Loop.Post([&] { ++Posted; });
  // The timer and the idle handler keep running after they failed once, and the posted
  // callback after the failing one still runs.
  EXPECT_TRUE(Loop.RunUntil([&] { return Ticks >= 3 && Idles >= 3 && Posted == 1; }, Patience));
  EXPECT_TRUE(Loop.RemoveTimer(Timer));
  // The callbacks fail in an order the test does not fix, so the messages are sorted before they
  // are compared.
  std::sort(Reported.begin(), Reported.end());
  EXPECT_EQ(Reported, (std::vector<std::string>{"Unknown error", "idle handler", "posted", "timer"}));
  SetUnhandledExceptionHandler(Previous);
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/objects/library_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/vector/core/objects/object_test_classes.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/animation/animation_clock.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/timer.h"
#include "vector/core/values/image_filter.h"

namespace ko {
namespace {

using test::TTestAnimation;
using test::TTestShape;

// AddControlsToList collects the root and its descendants whose class descends from
// Hooks.ControlClass, in tree order. Inner is found below the non-control Animation, so the walk
// also goes through objects that are not controls. With ControlClass null, the name "TkoControl"
// in the class registry alone yields no controls.
TEST(TkoLibraryHooks, ControlsAreTheDescendantsOfTheClassTheControlLayerLends) {
  TkoOwned<TTestShape> Root(new TTestShape(nullptr));
  auto* Shape = new TTestShape(nullptr);
  auto* Animation = new TTestAnimation(nullptr);
  auto* Inner = new TTestShape(nullptr);
  Shape->SetParent(Root.get());
  Animation->SetParent(Root.get());
  Inner->SetParent(Animation);
  // A class registered under the control layer's name is no control by that alone.
  LibraryContext().Classes.emplace("TkoControl", &TTestAnimation::ClassInfo);

  std::vector<TkoObject*> None;
  Root->AddControlsToList(None);
  EXPECT_TRUE(None.empty());

  LibraryContext().Hooks.ControlClass = &TTestShape::ClassInfo;
  std::vector<TkoObject*> Controls;
  Root->AddControlsToList(Controls);
  EXPECT_EQ(Controls, (std::vector<TkoObject*>{Root.get(), Shape, Inner}));
  EXPECT_TRUE(IsControlClass(TTestShape::ClassInfo));
  EXPECT_FALSE(IsControlClass(TTestAnimation::ClassInfo));

  // LibraryContext is shared by every test, so both the hook and the registered name are put back.
  LibraryContext().Hooks.ControlClass = nullptr;
  LibraryContext().Classes.erase("TkoControl");
}

// Returns no filter; it only gives DefaultFilterClass a non-null value that shutdown must clear.
std::unique_ptr<TkoFilter> NoFilter() { return nullptr; }

TEST(TkoLibraryHooks, OneShutdownClearsTheHooksStopsTheClockAndEveryTimer) {
  TkoFakeEventLoop Loop;
  const TkoScopedEventLoop Current{Loop};
  TkoLibraryHooks& Hooks = LibraryContext().Hooks;
  Hooks.ControlClass = &TTestShape::ClassInfo;
  Hooks.CaretClass = &TTestShape::ClassInfo;
  Hooks.DefaultFilterClass = &NoFilter;
  EnsureAniThread()->SetEnabled(true);  // ticking, as while an animation runs
  int Fired = 0;
  // SetPlatformTimer returns a non-zero id when the timer is set.
  ASSERT_NE(SetPlatformTimer(10, TkoEvent<>([&] { ++Fired; })), 0u);
  EXPECT_EQ(Loop.TimerCount(), 2u);  // the clock's and ours

  FinalizeVectorLibrary();
  EXPECT_EQ(Loop.TimerCount(), 0u);
  EXPECT_EQ(PlatformTimerCount(), 0u);
  EXPECT_EQ(GetAniThread(), nullptr);
  EXPECT_EQ(LibraryContext().Hooks.ControlClass, nullptr);
  EXPECT_EQ(LibraryContext().Hooks.CaretClass, nullptr);
  EXPECT_EQ(LibraryContext().Hooks.DefaultFilterClass, nullptr);
  EXPECT_FALSE(LibraryContext().Services.AlignmentUsed);
  // Advancing the fake loop past the 10 interval shows the timer was stopped and not merely
  // dropped from the counts.
  Loop.Advance(100);
  EXPECT_EQ(Fired, 0);
  FinalizeVectorLibrary();  // a second shutdown finds nothing to free

  test::RegisterTestClasses();  // as the program's start-up did, for the tests after this one
}

}  // namespace
}  // namespace ko

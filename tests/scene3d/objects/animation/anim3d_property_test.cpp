// SPDX-License-Identifier: MIT
// The colour and float animations: dotted paths, StartFromCurrent, colour texts and
// integers, clamped channels, weakly held targets, AnimateFloat, trigger texts and
// streaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "tests/scene3d/objects/animation/anim3d_fixture.h"
#include "tests/support/class_round_trip.h"
#include "vector/core/objects/class_registry.h"

namespace ko::test {
namespace {

using Anim3DProperties = Anim3DFixture;
using Anim3DTriggers = Anim3DFixture;

TEST_F(Anim3DProperties, FloatAnimationFollowsADottedPathAndStartsFromCurrent) {
  Clock();
  auto* A = new TqeFloatAnimation(Root);
  A->SetParent(Root);
  // Spaces around each dotted part are trimmed, so this resolves to RotateAngle.Z.
  A->SetPropertyName(" RotateAngle . Z ");  // parts are trimmed
  A->SetStartValue(0);
  A->SetStopValue(360);
  A->SetDuration(1);
  A->Start();
  // Half of the 1 s run from 0 to 360 gives 180.
  Step(0.5);
  EXPECT_EQ(Root->GetRotateAngle()->GetZ(), 180);
  EXPECT_EQ(A->GetTargetObject(), Root->GetRotateAngle());
  // The path was resolved once: a new name changes nothing.
  A->SetPropertyName("Position.Y");
  // After a restart the angle goes back to the start value 0. This shows the animation kept the
  // target it resolved first, and Position.Y stays untouched.
  A->Stop();
  A->Start();
  EXPECT_EQ(Root->GetRotateAngle()->GetZ(), 0);
  A->Stop();

  Root->GetPosition()->SetX(40);
  TqeFloatAnimation* B = MoveX(Root);
  // The start value is read from the property when Start runs. From 40 to 100, half of 1 s gives
  // 40 + 0.5 * 60 = 70.
  B->SetStartFromCurrent(true);
  B->Start();
  EXPECT_EQ(B->GetStartValue(), 40);
  Step(0.5);
  EXPECT_EQ(X(), 70);
}

// Only "Nothing.Position.X" moves, because its unknown first part is skipped. The other paths end
// on no float property, or are empty. In every case the animation still runs its 0.25 s and fires
// OnFinish exactly once.
TEST_F(Anim3DProperties, PathsThatNameNothingAnimateNothingButStillRun) {
  Clock();
  struct Case {
    const char* Path;
    bool Moves;
  };
  // An intermediate part that names no object property is skipped.
  for (const Case C :
       {Case{"Nothing.Position.X", true}, Case{"Position.Nothing", false}, Case{"Width.X", false}, Case{"", false}}) {
    SCOPED_TRACE(C.Path);
    Finished = 0;
    // Setting X to -1 separates an untouched property from one written at the start value or the
    // stop value.
    Root->GetPosition()->SetX(-1);
    TqeFloatAnimation* A = MoveX(Root, 0.25f);
    A->SetPropertyName(C.Path);
    A->Start();
    Step(0.25);
    EXPECT_EQ(X(), C.Moves ? 100 : -1);
    EXPECT_EQ(Finished, 1);
    // Each case's animation is freed so the next case runs alone.
    TkoPersistent::Free(A);
  }
}

TEST_F(Anim3DProperties, ColorAnimationWritesTextsAndIntegersTruncatingEachChannel) {
  Clock();
  auto* Holder = new TStateHolder(Scene.get());
  Holder->SetParent(Root);
  // "Color" is written as text and "ColorValue" as an integer. In each pass, the property that is
  // not animated must keep its reset value.
  for (const char* Property : {"Color", "ColorValue"}) {
    SCOPED_TRACE(Property);
    Holder->Color = "#FF000000";
    Holder->ColorValue = 0;
    auto* A = new TqeColorAnimation(Holder);
    A->SetParent(Holder);
    A->SetPropertyName(Property);
    A->SetStartValue("#FF000000");
    A->SetDuration(1);
    A->Start();
    Step(0.5);
    // Halfway: 255 * 0.5 = 127.5, truncated.
    EXPECT_EQ(Holder->Color, std::string(Property) == "Color" ? "#FF7F7F7F" : "#FF000000");
    EXPECT_EQ(static_cast<uint32_t>(Holder->ColorValue), std::string(Property) == "Color" ? 0u : 0xFF7F7F7Fu);
    TkoPersistent::Free(A);
  }
  // A colour animation made in code holds opaque white.
  auto* White = new TqeColorAnimation(Holder);
  White->SetParent(Holder);
  White->SetPropertyName("Color");
  White->Start();
  Step(0.1);
  EXPECT_EQ(Holder->Color, "#FFFFFFFF");
  // StartFromCurrent reads the text, or the integer.
  Holder->Color = "#80102030";
  White->SetStartFromCurrent(true);
  // Starting from current takes the start value from the Color text. The property then still reads
  // "#80102030" straight after Start.
  White->Start();
  EXPECT_EQ(White->GetStartValue(), "#80102030");
  EXPECT_EQ(Holder->Color, "#80102030");
}

// The Back and Elastic easings push NormalizedTime outside 0..1. Each channel is clamped after
// truncation. For example, T = 1.1 gives 280.5, truncated to 280, then held at 255. T = -0.1 gives
// -25.5, truncated to -25, then held at 0.
TEST_F(Anim3DProperties, ColorChannelsStayWithin0To255UnderBackAndElasticEasings) {
  Clock();
  auto* Holder = new TStateHolder(Scene.get());
  Holder->SetParent(Root);
  struct Case {
    TkoInterpolationType Interpolation;
    TkoAnimationType Type;
  };
  for (const Case C : {Case{TkoInterpolationType::muInterpolationBack, TkoAnimationType::muAnimationIn},
                       Case{TkoInterpolationType::muInterpolationBack, TkoAnimationType::muAnimationOut},
                       Case{TkoInterpolationType::muInterpolationElastic, TkoAnimationType::muAnimationIn},
                       Case{TkoInterpolationType::muInterpolationElastic, TkoAnimationType::muAnimationOut}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(C.Interpolation) << "/" << static_cast<int>(C.Type));
    auto* A = new TqeColorAnimation(Holder);
    A->SetParent(Holder);
    A->SetPropertyName("Color");
    A->SetStartValue("#FF000000");
    A->SetStopValue("#FFFFFFFF");
    A->SetInterpolation(C.Interpolation);
    A->SetAnimationType(C.Type);
    A->SetDuration(1);
    A->Start();
    bool Overshot = false;
    // Sixteen steps of 1/16 s cover the whole 1 s duration.
    for (int I = 0; I < 16; ++I) {
      Step(1.0 / 16);
      const float T = A->NormalizedTime();
      Overshot = Overshot || T < 0 || T > 1;
      // Each channel is the truncated value held within 0..255, never wrapped round.
      const int Expected = static_cast<int>(std::clamp(std::trunc(255.0 * T), 0.0, 255.0));
      const TkoColor Color = TextToColor(Holder->Color);
      EXPECT_EQ(static_cast<int>((Color >> 16) & 0xFF), Expected) << "step " << I << " at " << T;
      // Start and stop both have alpha 0xFF, so alpha must stay 0xFF throughout.
      EXPECT_EQ(Color >> 24, 0xFFu);
    }
    // Each easing must leave 0..1 at least once at these sample points; otherwise the clamp would
    // go untested.
    EXPECT_TRUE(Overshot);
    TkoPersistent::Free(A);
  }
}

TEST_F(Anim3DProperties, ATargetReachedThroughAReferenceIsHeldWeaklyAndItsFreeStopsTheAnimation) {
  Clock();
  auto* Camera = new TqeCamera(Scene.get());
  Camera->SetParent(Root);
  auto* Watched = new TqeDummy(Scene.get());
  Watched->SetParent(Root);
  Camera->SetTarget(Watched);
  const float CameraX = X(Camera);
  auto* A = new TqeFloatAnimation(Camera);
  A->SetParent(Camera);
  // The path passes through the camera's Target reference. The animation therefore writes to
  // Watched, not to the camera.
  A->SetPropertyName("Target.Position.X");
  A->SetStopValue(100);
  A->SetDuration(1);
  A->SetOnFinish(TkoNotifyEvent([this](TkoPersistent*) { ++Finished; }));
  A->Start();
  Step(0.25);
  // A quarter of the way from 0 to 100 gives 25.
  EXPECT_EQ(X(Watched), 25);
  TkoPersistent::Free(Watched);
  // After Watched is freed, the next tick stops the animation. OnFinish fires once, nothing is
  // left running on the clock, and the camera's own X is never written in Watched's place.
  Step(0.25);
  EXPECT_FALSE(A->GetRunning());
  EXPECT_EQ(Finished, 1);
  EXPECT_EQ(RunningCount(), 0u);
  EXPECT_EQ(X(Camera), CameraX);
  // A later start finds the path empty: it runs and animates nothing.
  A->Start();
  Step(1);
  EXPECT_EQ(Finished, 2);
  EXPECT_EQ(X(Camera), CameraX);
}

TEST_F(Anim3DProperties, AnimateFloatRunsAFloatAnimationThatFreesItselfAtItsEnd) {
  Clock();
  Root->GetPosition()->SetY(10);
  // Adds one child animation that starts from the current value, 10. After 0.25 s of 0.5 s it
  // reaches 20.
  Root->AnimateFloat("Position.Y", 30, 0.5f);
  ASSERT_EQ(Root->GetChildrenCount(), 1);
  auto* A = dynamic_cast<TqeFloatAnimation*>(Root->GetChild(0));
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetStartValue(), 10);
  Step(0.25);
  EXPECT_EQ(Root->GetPosition()->GetY(), 20);
  // Another on the same property stops (and so frees) the first.
  Root->AnimateFloat("Position.Y", 0, 0.5f);
  ASSERT_EQ(Root->GetChildrenCount(), 1);
  Step(0.25);
  Step(0.25);
  EXPECT_EQ(Root->GetPosition()->GetY(), 0);
  EXPECT_EQ(Root->GetChildrenCount(), 0);
  EXPECT_EQ(RunningCount(), 0u);
  // Immediate, and in a real-time scene: gone at the end as well.
  Root->AnimateFloat("Position.Y", 5, 0);
  EXPECT_EQ(Root->GetPosition()->GetY(), 5);
  EXPECT_EQ(Root->GetChildrenCount(), 0);
  Scene->RealTime = true;
  Root->AnimateFloat("Position.Y", 7, 0.25f);
  // In a real-time scene the tick arrives through ProcessTick rather than the clock. A single 0.25
  // s tick reaches 7 and removes the animation.
  Root->ProcessTick(0.25f, 0.25f);
  EXPECT_EQ(Root->GetPosition()->GetY(), 7);
  EXPECT_EQ(Root->GetChildrenCount(), 0);
}

// The wait runs the loop until its animation is gone: ended, or freed with its object.
TEST_F(Anim3DProperties, AnimateFloatWaitRunsTheLoopUntilItsAnimationIsGone) {
  Clock();
  // Every 10 ms of loop time this timer adds 50 ms to the clock time the fixture reports, so the
  // animation advances while the wait pumps the loop.
  Loop.AddTimer(10, [&](uint32_t) { Ms += 50; });  // the animation clock moves as the loop runs
  Root->GetPosition()->SetY(10);
  Root->AnimateFloatWait("Position.Y", 30, 0.5f);
  EXPECT_EQ(Root->GetPosition()->GetY(), 30);
  EXPECT_EQ(Root->GetChildrenCount(), 0);

  auto* Child = new TqeDummy(Root);
  Child->SetParent(Root);
  // The timer removes itself first, so it runs only once. It then frees the child partway through
  // a 60 s animation, and the wait has to return because its animation went with the child.
  Loop.AddTimer(100, [&](uint32_t Id) {
    Loop.RemoveTimer(Id);
    EXPECT_LT(Child->GetPosition()->GetY(), 1000);  // still on its way
    TkoPersistent::Free(Child);
  });
  Child->AnimateFloatWait("Position.Y", 1000, 60);
  EXPECT_EQ(Root->GetChildrenCount(), 0);
}

// Besides the flags matching, the changed property has to be named in the trigger. For example,
// "IsDragOver=true" with IsFocused changed does not start, even though IsDragOver holds. Names and
// values match without regard to case. Spaces and a trailing ";" are ignored. Unknown names are
// skipped, but a trigger that tests nothing never starts.
TEST_F(Anim3DTriggers, TriggerTextsStartOnlyWhenEveryConditionOnTheInstanceHolds) {
  struct Case {
    const char* Trigger;
    const char* Changed;
    bool MouseOver, Focused, DragOver;
    bool Starts;
  };
  const Case Cases[] = {
      {"IsDragOver=true", "IsDragOver", false, false, true, true},
      {"IsDragOver=true", "IsDragOver", false, false, false, false},
      // IsPressed is no property of the instance: skipped.
      {"IsMouseOver=true;IsPressed=false", "IsMouseOver", true, false, false, true},
      {"IsMouseOver=true;IsPressed=false", "IsFocused", true, true, false, false},
      {"IsDragOver=true", "IsFocused", false, true, true, false},
      {"ismouseover=TRUE", "IsMouseOver", true, false, false, true},
      {" IsMouseOver = true ; IsFocused = false ", "IsMouseOver", true, false, false, true},
      {"IsMouseOver=true;IsFocused=false", "IsMouseOver", true, true, false, false},
      {"IsMouseOver=false", "IsMouseOver", false, false, false, true},
      {"IsMouseOver=true;", "IsMouseOver", true, false, false, true},
      // The shared trigger matcher reads on past an empty entry, as the 2D library does.
      {"IsMouseOver=true;;IsFocused=false", "IsMouseOver", true, true, false, false},
      // Without "=" the value is empty and never holds; neither does another word.
      {"IsMouseOver", "IsMouseOver", true, false, false, false},
      {"IsMouseOver=1", "IsMouseOver", true, false, false, false},
      // Named, but nothing tested.
      {"IsPressed=true;IsMouseOver2=true", "IsMouseOver", true, false, false, false},
      {"", "IsMouseOver", true, false, false, false},
  };
  auto* Instance = new TStateHolder(Scene.get());
  Instance->SetParent(Root);
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << '"' << C.Trigger << "\" on " << C.Changed);
    Instance->IsMouseOver = C.MouseOver;
    Instance->IsFocused = C.Focused;
    Instance->IsDragOver = C.DragOver;
    // A fresh animation for each case, freed at the end of the case.
    TqeFloatAnimation* A = MoveX(Root);
    A->SetTrigger(C.Trigger);
    A->StartTrigger(Instance, C.Changed);
    EXPECT_EQ(A->GetRunning(), C.Starts);
    TkoPersistent::Free(A);
  }
  TqeFloatAnimation* A = MoveX(Root);
  A->SetTrigger("IsMouseOver=true");
  // A null instance never starts the animation.
  A->StartTrigger(nullptr, "IsMouseOver");
  EXPECT_FALSE(A->GetRunning());
}

TEST_F(Anim3DTriggers, TheTreeStopsTriggerAnimationsAndStartsTheMatchingOnes) {
  auto* Instance = new TStateHolder(Scene.get());
  Instance->SetParent(Root);
  TqeFloatAnimation* Over = MoveX(Root);
  Over->SetTrigger("IsMouseOver=true");
  TqeFloatAnimation* Out = MoveX(Root);
  Out->SetTrigger("IsMouseOver=false");
  Instance->IsMouseOver = true;
  // The tree walk starts only animations whose trigger holds, so Over runs and Out does not.
  Root->StartTriggerAnimation(Instance, "IsMouseOver");
  EXPECT_TRUE(Over->GetRunning());
  EXPECT_FALSE(Out->GetRunning());
  Instance->IsMouseOver = false;
  Root->StartTriggerAnimation(Instance, "IsMouseOver");
  EXPECT_FALSE(Over->GetRunning());
  // The walk stopped the running Over animation, and that stop fired its OnFinish once.
  EXPECT_EQ(Finished, 1);
  EXPECT_TRUE(Out->GetRunning());
}

// Every published property of each class must survive a save and reload. Only the two concrete
// animations are listed under "Animations", in this order.
TEST(Anim3DStreaming, EveryClassRoundTripsAndTheAnimationsAreRegisteredUnderAnimations) {
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current(Loop);
  RegisterScene3DTestClasses();
  RegisterScene3DAnimationClasses();
  for (const TkoClassInfo* Class : {&TqeAniThread::ClassInfo, &TqeAnimation::ClassInfo, &TqeColorAnimation::ClassInfo,
                                    &TqeFloatAnimation::ClassInfo}) {
    SCOPED_TRACE(Class->Name);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
  // This plain test has no fixture TearDown, so the animation clock is freed here.
  FreeAniThread3D();
  std::vector<std::string> Animations;
  for (const auto& [Category, Class] : qeObjectRegistry())
    if (Category == "Animations") Animations.emplace_back(Class->Name);
  EXPECT_EQ(Animations, (std::vector<std::string>{"TqeColorAnimation", "TqeFloatAnimation"}));
  EXPECT_NE(FindClass("TqeFloatAnimation"), nullptr);
}

TEST_F(Anim3DProperties, AStreamedEnabledAnimationStartsWhenItsTreeHasLoaded) {
  Clock();
  Root->GetPosition()->SetX(-1);
  TqeFloatAnimation* A = MoveX(Root);
  A->SetEnabled(true);
  std::ostringstream Text;
  Root->SaveToStream(Text);
  // Enabled is written as True. Inverse is written even at its False value.
  EXPECT_NE(Text.str().find("Enabled = True"), std::string::npos) << Text.str();
  EXPECT_NE(Text.str().find("Inverse = False"), std::string::npos) << Text.str();
  std::istringstream In(Text.str());
  TkoOwned<TqeObject> Copy(ReadObject3DFromTextStream(nullptr, In));
  ASSERT_EQ(Copy->GetChildrenCount(), 1);
  auto* Loaded = dynamic_cast<TqeFloatAnimation*>(Copy->GetChild(0));
  ASSERT_NE(Loaded, nullptr);
  // Reading the tree back starts the enabled animation, with its path kept as saved.
  EXPECT_TRUE(Loaded->GetRunning());
  EXPECT_EQ(Loaded->GetPropertyName(), "Position.X");
}

}  // namespace
}  // namespace ko::test

// SPDX-License-Identifier: MIT
// Handlers that free things while the clock or the tree steps animations: the walk
// ends or skips safely and nothing touches a freed animation (the sanitizer build
// checks the last part).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/scene3d/objects/animation/anim3d_fixture.h"

namespace ko::test {
namespace {

using Anim3DSafety = Anim3DFixture;

TEST_F(Anim3DSafety, FinishHandlersThatFreeAnimationsParentsOrTheClockEndTheWalkSafely) {
  // Under a child of the root: A (started first), then B and C with duration 0.25, so
  // that C finishes first in the tick (newest first) and its handler acts.
  struct Case {
    const char* Name;
    std::function<void(TqeDummy* Parent, std::vector<TkoWeakPtr<TqeAnimation>>& Animations)> OnFinishOfC;
  };
  const Case Cases[] = {
      {"frees itself", [](TqeDummy*, auto& As) { TkoPersistent::Free(As[2].get()); }},
      {"frees the others",
       [](TqeDummy*, auto& As) {
         TkoPersistent::Free(As[1].get());
         TkoPersistent::Free(As[0].get());
       }},
      {"frees all three",
       [](TqeDummy*, auto& As) {
         for (auto& A : As) TkoPersistent::Free(A.get());
       }},
      {"frees the parent", [](TqeDummy* Parent, auto&) { TkoPersistent::Free(Parent); }},
      {"frees the clock", [](TqeDummy*, auto&) { FreeAniThread3D(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Parent = new TqeDummy(Scene.get());
    Parent->SetParent(Root);
    const TkoWeakPtr<TqeDummy> ParentAlive(Parent);
    Clock();
    std::vector<TkoWeakPtr<TqeAnimation>> Animations;
    for (const float Duration : {1.f, 0.25f, 0.25f}) Animations.emplace_back(MoveX(Parent, Duration));
    TqeDummy* P = Parent;
    auto& As = Animations;
    const auto& Act = C.OnFinishOfC;
    Animations[2]->SetOnFinish(TkoNotifyEvent([P, &As, &Act](TkoPersistent*) { Act(P, As); }));
    for (auto& A : Animations) A->Start();
    Step(0.25);
    Step(0.25);
    // Whatever is still alive still works, and nothing freed is listed.
    std::vector<TqeAnimation*> Alive;
    for (auto& A : Animations)
      if (A) Alive.push_back(A.get());
    for (TqeAnimation* A : Alive) A->Stop();
    EXPECT_EQ(RunningCount(), 0u);
    if (ParentAlive) TkoPersistent::Free(ParentAlive.get());
    FreeAniThread3D();
  }
}

TEST_F(Anim3DSafety, ATickHandlerThatFreesTheAnimationsParentStopsTheWalk) {
  auto* Parent = new TqeDummy(Scene.get());
  Parent->SetParent(Root);
  Clock();
  TqeFloatAnimation* Older = MoveX(Root);  // another parent: stepped after the freed ones
  TqeFloatAnimation* First = MoveX(Parent);
  TqeFloatAnimation* Second = MoveX(Parent);
  Older->Start();
  First->Start();
  Second->Start();
  int Ticks = 0;
  Second->SetOnTick(TqeProcessTickEvent([&](TkoPersistent*, float, float) {
    ++Ticks;
    TkoPersistent::Free(Parent);
  }));
  Step(0.25);
  EXPECT_EQ(Ticks, 1);
  EXPECT_EQ(RunningCount(), 1u);
  EXPECT_EQ(X(), 25);  // the older animation of the root still stepped
  EXPECT_EQ(Finished, 0);
  Older->Stop();
}

TEST_F(Anim3DSafety, ARealTimeTreeSurvivesAFinishThatFreesSiblingAnimations) {
  Scene->RealTime = true;
  TqeFloatAnimation* A = MoveX(Root, 1);
  TqeFloatAnimation* B = MoveX(Root, 1);
  TqeFloatAnimation* C = MoveX(Root, 0.25f);  // stepped first: children go last to first
  const TkoWeakPtr<TqeFloatAnimation> WeakA(A), WeakB(B), WeakC(C);
  C->SetOnFinish(TkoNotifyEvent([&](TkoPersistent* Sender) {
    TkoPersistent::Free(WeakB.get());
    TkoPersistent::Free(Sender);
  }));
  for (TqeAnimation* Each :
       {static_cast<TqeAnimation*>(A), static_cast<TqeAnimation*>(B), static_cast<TqeAnimation*>(C)})
    Each->Start();
  Root->ProcessTick(0.25f, 0.25f);
  EXPECT_FALSE(WeakB);
  EXPECT_FALSE(WeakC);
  ASSERT_TRUE(WeakA);
  EXPECT_TRUE(A->GetRunning());
  EXPECT_EQ(Root->GetChildrenCount(), 1);
  EXPECT_EQ(X(), 25);
}

TEST_F(Anim3DSafety, AnAnimationFreedWhileWaitingOrInItsImmediateFinishIsNeverTouched) {
  // An immediate animation whose OnFinish frees it, as AnimateFloat's does.
  TqeFloatAnimation* A = MoveX(Root, 0);
  A->SetOnFinish(TkoNotifyEvent([](TkoPersistent* Sender) { TkoPersistent::Free(Sender); }));
  A->Start();
  EXPECT_EQ(Root->GetChildrenCount(), 0);
  // An animation freed during its delay leaves the clock.
  Clock();
  TqeFloatAnimation* B = MoveX(Root);
  B->SetDelay(1);
  B->Start();
  Step(0.25);
  TkoPersistent::Free(B);
  EXPECT_EQ(RunningCount(), 0u);
  Step(0.25);
}

}  // namespace
}  // namespace ko::test

// SPDX-License-Identifier: MIT
// What the 3D animation tests share: a fake scene with a dummy root, the 3D animation
// clock on a fake event loop whose time the test sets (each Step is one 25 ms tick that
// reports the step's seconds), and a holder of the state and colour properties that
// triggers and colour animations read and write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/animation/qe_ani.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko::test {

// Published state booleans for trigger texts, and a colour as text and as an integer.
class TStateHolder : public TqeObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TStateHolder(TkoComponent* Owner) : TqeObject(Owner) {}

  bool GetIsMouseOver() const { return IsMouseOver; }
  void SetIsMouseOver(bool Value) { IsMouseOver = Value; }
  bool GetIsFocused() const { return IsFocused; }
  void SetIsFocused(bool Value) { IsFocused = Value; }
  bool GetIsDragOver() const { return IsDragOver; }
  void SetIsDragOver(bool Value) { IsDragOver = Value; }
  std::string GetColor() const { return Color; }
  void SetColor(const std::string& Value) { Color = Value; }
  std::int32_t GetColorValue() const { return ColorValue; }
  void SetColorValue(std::int32_t Value) { ColorValue = Value; }

  bool IsMouseOver = false, IsFocused = false, IsDragOver = false;
  std::string Color = "#FF000000";
  std::int32_t ColorValue = 0;
};

class Anim3DFixture : public testing::Test {
 public:
  void SetUp() override {
    RegisterScene3DTestClasses();
    RegisterScene3DAnimationClasses();
    Scene->AddRoot(Root);
  }
  void TearDown() override {
    Scene.reset();
    FreeAniThread3D();
  }

  // Makes the clock now, reading the test's time.
  TqeAniThread* Clock() {
    TqeAniThread* C = EnsureAniThread3D();
    C->SetClock([this] { return Ms; });
    return C;
  }
  // One tick of the clock that reports Seconds since the last one.
  void Step(double Seconds) {
    Ms += Seconds * 1000;
    Loop.Advance(25);
  }
  size_t RunningCount() const { return GetAniThread3D() ? GetAniThread3D()->GetRunningCount() : 0; }

  // Position.X of Parent from 0 to 100 over Duration seconds, linear, counting finishes.
  TqeFloatAnimation* MoveX(TqeObject* Parent, float Duration = 1) {
    auto* A = new TqeFloatAnimation(Parent);
    A->SetParent(Parent);
    A->SetPropertyName("Position.X");
    A->SetStopValue(100);
    A->SetDuration(Duration);
    A->SetOnFinish(TkoNotifyEvent([this](TkoPersistent*) { ++Finished; }));
    return A;
  }
  float X(TqeVisualObject* Object = nullptr) const { return (Object ? Object : Root)->GetPosition()->GetX(); }

  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
  double Ms = 0;
  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene};
  TqeDummy* Root = new TqeDummy(Scene.get());
  int Finished = 0;
};

}  // namespace ko::test

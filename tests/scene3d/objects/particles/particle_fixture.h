// SPDX-License-Identifier: MIT
// What the particle tests share: a fake scene with a dummy root whose recording canvas
// looks through a camera at (0, -10, 0) along +Y (right +X, up +Z), the 3D animation
// clock on a fake event loop, and emitters made under the root.
#pragma once

#include <gtest/gtest.h>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko::test {

class ParticleFixture : public testing::Test {
 public:
  void SetUp() override {
    RegisterScene3DTestClasses();
    RegisterDynamicsObjects();
    Scene->AddRoot(Root);
    Camera->SetParent(Root);
    Scene->Canvas().SetCamera(Camera);
  }
  void TearDown() override {
    Scene.reset();
    FreeAniThread3D();
  }
  // An emitter under the root that emits nothing until asked, its particles leaving at
  // exactly Speed with no jitter beyond the step's own.
  TqeParticleEmitter* Add(float Speed = 0) {
    auto* E = new TqeParticleEmitter(Scene.get());
    E->SetParent(Root);
    E->SetParticlePerSecond(-1);
    E->SetVelocityMin(Speed);
    E->SetVelocityMax(Speed);
    return E;
  }
  // Steps of Seconds each, straight into the emitter.
  static void Run(TqeParticleEmitter& E, int Steps, float Seconds = 0.025f) {
    for (int I = 0; I < Steps; ++I) E.UpdateParticles(Seconds, 0);
  }
  static TqeParticle& Particle(const TqeParticleEmitter& E, int Index) { return *E.GetParticles()->GetItem(Index); }

  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(200, 100)};
  TqeDummy* Root = new TqeDummy(Scene.get());
  TqeCamera* Camera = new TqeCamera(Scene.get());
};

}  // namespace ko::test

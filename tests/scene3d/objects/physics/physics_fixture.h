// SPDX-License-Identifier: MIT
// A real 3D scene (the host fixture: a camera, the root dummy World and its box, on the
// recording canvas with the fake event loop's clock) whose physics engine is Bullet, with
// helpers that place bodies and run the real-time loop.
#pragma once

#include <string>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/physics/qe_bullet_physics.h"
#include "tests/scene3d/host/scene_host_fixture.h"

namespace ko {

class BulletPhysics : public Scene3DHost {
 protected:
  void SetUp() override {
    Scene3DHost::SetUp();
    RegisterBulletPhysics();
  }
  void TearDown() override {
    Scene3DHost::TearDown();
    DefaultPhysicsClass = nullptr;
  }

  TqeBulletPhysics& Engine() {
    EXPECT_NE(Scene->GetPhysics(), nullptr);
    return static_cast<TqeBulletPhysics&>(*Scene->GetPhysics());
  }
  // An object of Size at At under World, made Dynamic or a Collider once placed.
  template <class T = TqeDummy>
  T* Place(const std::string& Name, const TqeVector& At, const TqeVector& Size, bool Dynamic,
           TqeProjection Projection = TqeProjection::qeProjectionCamera) {
    T* O = Make<T>(Name);
    O->SetProjection(Projection);
    O->SetWidth(Size.X);
    O->SetHeight(Size.Y);
    O->SetDepth(Size.Z);
    O->GetPosition()->SetVector(At);
    if (Dynamic)
      O->SetDynamic(true);
    else
      O->SetCollider(true);
    return O;
  }
  // Runs the real-time loop of Which (the fixture's scene when none is given) for Seconds
  // in steps of StepMs, then once more without time passing, so the objects show where the
  // last step left their bodies. One scene runs at a time: Which takes the loop over.
  void Run(double Seconds, double StepMs = 20, TqeScene* Which = nullptr) {
    TqeScene& Running = Which ? *Which : *Scene;
    if (!Running.GetRealTime() || &Running != Runs) {
      Running.SetRealTime(false);
      Running.SetRealTime(true);
      Runs = &Running;
      Loop.RunIdle();
    }
    for (double T = 0; T < Seconds * 1000 - 1e-6; T += StepMs) {
      Loop.Advance(StepMs);
      Loop.RunIdle();
    }
    Loop.RunIdle();
  }

 private:
  const TqeScene* Runs = nullptr;
};

}  // namespace ko

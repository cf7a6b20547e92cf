// SPDX-License-Identifier: MIT
// The 3D library's start-up installs the Bullet engine, and a form read from a stream
// gives its Dynamic and Collider objects their bodies, which its real-time loop steps.
#include <gtest/gtest.h>

#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/physics/qe_bullet_physics.h"
#include "tests/scene3d/host/library_startup_fixture.h"

namespace ko {
namespace {

using PhysicsStartup = Scene3DStartup;

// Stopping the library clears the installed engine class, and starting it again installs the same
// factory.
TEST_F(PhysicsStartup, TheLibraryInstallsTheBulletEngine) {
  EXPECT_EQ(DefaultPhysicsClass, &TqeBulletPhysics::Make);
  StopScene3DLibrary();
  EXPECT_EQ(DefaultPhysicsClass, nullptr);
  StartScene3DLibrary();
  EXPECT_EQ(DefaultPhysicsClass, &TqeBulletPhysics::Make);
}

// Floor is a Collider and Falling is Dynamic, so each gets a body when the form is read. Still is
// neither and serves as a control that physics must leave alone.
TEST_F(PhysicsStartup, AFormsDynamicAndColliderObjectsGetTheirBodiesAndFall) {
  const char* Form =
      "object Form1: TkoComponent\n"
      "  object Scene1: TqeScene\n"
      "    object Floor: TqeCube\n"
      "      Width = 20\n"
      "      Height = 20\n"
      "      Collider = True\n"
      "    end\n"
      "    object Falling: TqeSphere\n"
      "      Position.Point = '(0,0,3)'\n"
      "      Dynamic = True\n"
      "      ColliseTrack = True\n"
      "    end\n"
      "    object Still: TqeDummy\n"
      "      Position.Point = '(5,0,3)'\n"
      "    end\n"
      "  end\n"
      "end\n";
  // Root owns every component the form creates, and frees them when the test ends.
  TkoOwned<TkoComponent> Root(new TkoComponent(nullptr));
  auto* Scene = ReadForm(*Root, Form);
  ASSERT_NE(Scene, nullptr);
  auto* Floor = static_cast<TqeVisualObject*>(Root->FindComponent("Floor"));
  auto* Falling = static_cast<TqeVisualObject*>(Root->FindComponent("Falling"));
  auto* Still = static_cast<TqeVisualObject*>(Root->FindComponent("Still"));
  ASSERT_NE(Scene->GetPhysics(), nullptr);
  TqePhysics& Engine = *Scene->GetPhysics();
  ASSERT_NE(Floor->GetBody(), 0);
  ASSERT_NE(Falling->GetBody(), 0);
  // An object that is neither Dynamic nor Collider keeps the body id 0.
  EXPECT_EQ(Still->GetBody(), 0);
  EXPECT_EQ(Engine.GetBodyObject(Falling->GetBody()), Falling);
  // Row 3 of the body matrix holds its translation, so [3][2] is the z read from Position.Point.
  EXPECT_FLOAT_EQ(Engine.GetBodyMatrix(Falling->GetBody()).M[3][2], 3) << "the body starts where the object was read";

  int Touches = 0;
  // The comparison adds 1 only for contacts with the floor, so other touches are not counted.
  Falling->SetOnCollision(TqeCollisionEvent(
      [&](TkoPersistent*, TqeVisualObject* Other, const TqeVector&, const TqeVector&) { Touches += Other == Floor; }));
  Scene->SetRealTime(true);
  // 150 steps of 20 ms advance the fake clock by 3 seconds, which is enough time for the ball to
  // land and settle.
  for (int Step = 0; Step < 150; ++Step) {
    Loop.Advance(20);
    Loop.RunIdle();
  }
  // The floor's top is at 0.5 and the ball's radius is 0.5, which puts its resting centre at 1.
  EXPECT_NEAR(Falling->GetPosition()->GetZ(), 1, 0.05f) << "the ball rests on the floor";
  EXPECT_GT(Touches, 0);
  // Still has no body, so the loop's steps never move it.
  EXPECT_FLOAT_EQ(Still->GetPosition()->GetZ(), 3);
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// The Bullet engine behind a real scene: bodies fall, rest and freeze in the camera world
// and move on the screen's plane in the screen world; impulses and explosions push them;
// cylinders and cones lie along X as their meshes; scaled matrices reach the engine
// without their scale; the collision search handles any number of overlaps; and freeing
// objects while the engine works never reaches a freed object.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "tests/scene3d/objects/physics/physics_fixture.h"

namespace ko {
namespace {

// Copies only X, Y and Z and sets W to 0, so the W of 1 that points carry never adds to the
// length.
float Length(const TqeVector& V) { return qeVectorLength({V.X, V.Y, V.Z, 0}); }

// The floor is 20 x 20 x 1 and centred on the origin, so its top is at Z = 0.5. A unit box resting
// on it has its centre at 0.5 + 0.5 = 1, which is the value checked after five seconds.
TEST_F(BulletPhysics, ABoxDroppedOnAFloorComesToRestOnItAndFreezes) {
  Place<TqeCube>("Floor", {0, 0, 0, 1}, {20, 20, 1, 1}, false);
  auto* Falling = Place<TqeCube>("Falling", {0, 0, 5, 1}, {1, 1, 1, 1}, true);
  // Only an object that is dynamic or a collider gets a body, and a body id of 0 means it has
  // none.
  ASSERT_NE(Falling->GetBody(), 0);
  Run(1);
  // After one second the box has fallen below its start of 5, so gravity pulls along -Z in the
  // camera world.
  EXPECT_LT(Falling->GetPosition()->GetZ(), 4) << "gravity pulls along -Z";
  Run(5);
  EXPECT_NEAR(Falling->GetPosition()->GetZ(), 1, 0.05f) << "on the floor's top at 0.5";
  EXPECT_NEAR(Falling->GetPosition()->GetX(), 0, 0.05f);
  EXPECT_NEAR(Falling->GetPosition()->GetY(), 0, 0.05f);
  // Still upright, and frozen until something wakes it.
  EXPECT_NEAR(Falling->GetAbsoluteMatrix().M[2][2], 1, 1e-3f);
  // Once the box has settled the engine reports its body frozen. Writing the position by hand must
  // wake it again, or it would stay put at Z = 3.
  EXPECT_TRUE(Engine().IsBodyFrozen(Falling->GetBody()));
  Falling->GetPosition()->SetZ(3);
  EXPECT_FALSE(Engine().IsBodyFrozen(Falling->GetBody())) << "moving it by hand wakes it";
}

TEST_F(BulletPhysics, AnImpulseChangesTheVelocityInItsDirection) {
  struct Case {
    const char* Name;
    TqeProjection Projection;
    TqeVector Start, Impulse, After;  // after half a second
    float Tolerance;
  };
  // Camera world: gravity 8.9 along -Z. Screen world: 49 pixels/s² down the screen (+Y),
  // and nothing leaves depth 0.
  const Case Cases[] = {
      {"camera", TqeProjection::qeProjectionCamera, {0, 0, 0, 1}, {2, -1, 0, 0}, {1, -0.5f, -1.11f, 1}, 0.1f},
      {"camera upwards", TqeProjection::qeProjectionCamera, {0, 0, 0, 1}, {0, 0, 4.45f, 0}, {0, 0, 1.11f, 1}, 0.1f},
      {"screen", TqeProjection::qeProjectionScreen, {100, 100, 0, 1}, {50, 0, 30, 0}, {125, 106.1f, 0, 1}, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Ball = Place<TqeSphere>("Ball", C.Start, {1, 1, 1, 1}, true, C.Projection);
    ASSERT_NE(Ball->GetBody(), 0);
    Engine().AddImpulse(*Ball, C.Impulse);
    Run(0.5);
    const TqeVector At = Ball->GetPosition()->GetVector();
    EXPECT_NEAR(At.X, C.After.X, C.Tolerance);
    EXPECT_NEAR(At.Y, C.After.Y, C.Tolerance);
    EXPECT_NEAR(At.Z, C.After.Z, C.Tolerance);
    // Each ball is freed at the end of its case, so the next case starts without an earlier ball
    // in the way.
    TkoPersistent::Free(Ball);
  }
}

TEST_F(BulletPhysics, AScreenBodyTurnsOnlyAboutTheScreensNormal) {
  constexpr TqeProjection Screen = TqeProjection::qeProjectionScreen;
  // The card starts at depth 7, yet it is checked at depth 0 afterwards. That shows the screen
  // world sets the depth itself rather than keeping the one it was given.
  auto* Card = Place<TqeCube>("Card", {100, 100, 7, 1}, {40, 20, 20, 1}, true, Screen);
  ASSERT_NE(Card->GetBody(), 0);
  EXPECT_NE(Engine().GetScreenWorld(), 0);
  // Only screen bodies exist here, so the camera world has not been made.
  EXPECT_EQ(Engine().GetCameraWorld(), 0) << "a world is made with its first body";
  // A corner of a floor under one end tips it over.
  Place<TqeCube>("Floor", {80, 140, 0, 1}, {20, 20, 20, 1}, false, Screen);
  Run(2);
  const TqeMatrix& M = Card->GetAbsoluteMatrix();
  EXPECT_NEAR(M.M[3][2], 0, 1e-4f) << "kept at depth 0";
  EXPECT_NEAR(M.M[2][2], 1, 1e-4f) << "its Z axis stays the screen's normal";
  // A nonzero M[0][1] means the card's X axis has gained a Y component, so it has turned within
  // the screen's XY plane.
  EXPECT_GT(std::abs(M.M[0][1]), 0.1f) << "it turned in the screen's plane";
  // The card started at Y = 100. Passing 130 means it fell down the screen, because +Y points down
  // there.
  EXPECT_GT(M.M[3][1], 130) << "it fell down the screen";
}

TEST_F(BulletPhysics, ExplodePushesTheBodiesNearTheCentreOutwards) {
  const TqeVector Centre{0, 0, 10, 1};
  struct Ball {
    TqeVector At;
    bool Pushed;
  };
  // Explode is given radius 5 and strength 4. The first four balls lie 2 or 3 from the centre and
  // are pushed. The ball 10 away is outside the radius, and the one at the centre has no outward
  // direction.
  const Ball Balls[] = {{{2, 0, 10, 1}, true}, {{-2, 0, 10, 1}, true},  {{0, 3, 10, 1}, true},
                        {{0, 0, 12, 1}, true}, {{10, 0, 10, 1}, false},  // beyond the radius
                        {{0, 0, 10, 1}, false}};                         // at the centre: no direction
  std::vector<TqeSphere*> Made;
  for (const Ball& B : Balls)
    Made.push_back(Place<TqeSphere>("B" + std::to_string(Made.size()), B.At, {1, 1, 1, 1}, true));
  // The wall lies within the radius, but as a collider it must stay at Y = -2, as checked at the
  // end.
  Place<TqeCube>("Wall", {0, -2, 10, 1}, {1, 1, 1, 1}, false);  // a collider does not move
  Engine().Explode(Engine().GetCameraWorld(), Centre, 5, 4);
  Run(0.25);
  for (std::size_t I = 0; I < Made.size(); ++I) {
    SCOPED_TRACE(I);
    // Every ball falls alike; what differs from the fall is the push.
    const TqeVector Start = Balls[I].At, Now = Made[I]->GetPosition()->GetVector();
    TqeVector Moved = qeVectorSubtract(Now, Start);
    // The last ball sits at the centre and is never pushed, so its drop is the fall alone. After
    // 0.25 s that is about 0.5 × 8.9 × 0.0625 ≈ 0.28. Removing it from every ball's Z leaves only
    // the push.
    Moved.Z -= Made.back()->GetPosition()->GetZ() - Centre.Z;
    if (!Balls[I].Pushed) {
      EXPECT_LT(Length(Moved), 1e-3f);
      continue;
    }
    // For the ball at (0, 3, 10) this gives Out = (0, 1, 0). The push along it should be 4 units/s
    // × 0.25 s = 1.
    const TqeVector Out = qeVectorNormalize(qeVectorSubtract(Start, Centre));
    EXPECT_NEAR(qeVectorDotProduct(Moved, Out), 1, 0.05f) << "4 units/s for a quarter second, outwards";
    // Takes away the part of the motion along Out and requires what remains to be almost zero, so
    // the push is purely radial.
    EXPECT_LT(Length(qeVectorSubtract(Moved, qeVectorScale(Out, qeVectorDotProduct(Moved, Out)))), 1e-3f);
  }
  EXPECT_FLOAT_EQ(static_cast<TqeVisualObject*>(Scene->FindComponent("Wall"))->GetPosition()->GetY(), -2);
}

// Each probe is a 0.2 box placed as a collider, so it reaches 0.1 past its centre on every axis. A
// probe either overlaps the shape's body or misses it.
TEST_F(BulletPhysics, ShapedBodiesFollowTheirMeshes) {
  // Probes of 0.2 around shapes 4 long (Width, along X; a cone's apex at +X); their bodies
  // touch or miss by at least 0.05 beyond the shape's own surface.
  struct Probe {
    TqeVector At;
    bool Touches;
  };
  struct Case {
    const char* Name;
    TqeVisualObject* (*MakeShape)(TkoComponent*);
    TqeVector Size;
    std::vector<Probe> Probes;
  };
  // For the cone the radius shrinks from 0.5 at X = -2 to 0 at the apex at X = 2. At X = -1.6 it
  // is 0.45, which the probe's lower face at 0.2 reaches. At X = 1.6 it is 0.05, which the probe
  // misses. The cylinder probe at (0, 0.52, 0.52) has its nearest corner 0.59 from the axis:
  // outside a radius of 0.5 but inside a 1 x 1 box.
  const Case Cases[] = {
      {"cylinder",
       [](TkoComponent* O) -> TqeVisualObject* { return new TqeCylinder(O); },
       {4, 1, 1, 1},
       {{{1.9f, 0, 0, 1}, true},
        {{2.3f, 0, 0, 1}, false},
        {{0, 0, 0.55f, 1}, true},
        {{0, 0, 0.8f, 1}, false},
        {{0, 0.52f, 0.52f, 1}, false}}},  // round, not a box
      {"elliptic cylinder",
       [](TkoComponent* O) -> TqeVisualObject* { return new TqeCylinder(O); },
       {4, 2, 1, 1},
       {{{0, 0.9f, 0, 1}, true}, {{0, 0, 0.9f, 1}, false}, {{-1.9f, 0, 0.4f, 1}, true}}},
      {"cone",
       [](TkoComponent* O) -> TqeVisualObject* { return new TqeCone(O); },
       {4, 1, 1, 1},
       {{{-1.6f, 0, 0.3f, 1}, true}, {{1.6f, 0, 0.3f, 1}, false}, {{0, 0, 0.3f, 1}, true}}},  // apex at +X
      {"ellipsoid",
       [](TkoComponent* O) -> TqeVisualObject* { return new TqeSphere(O); },
       {4, 1, 1, 1},
       {{{1.85f, 0, 0, 1}, true}, {{0, 0, 0.55f, 1}, true}, {{0, 0, 0.75f, 1}, false}, {{1.8f, 0, 0.45f, 1}, false}}},
      {"elliptic cone",
       [](TkoComponent* O) -> TqeVisualObject* { return new TqeCone(O); },
       {4, 2, 1, 1},
       {{{-1.6f, 0.8f, 0, 1}, true}, {{-1.6f, 0, 0.8f, 1}, false}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The shape's owner is the scene, and parenting it to World before SetCollider places its body
    // in the scene's engine.
    TqeVisualObject* Shape = C.MakeShape(Scene.get());
    Shape->SetParent(World);
    Shape->SetWidth(C.Size.X);
    Shape->SetHeight(C.Size.Y);
    Shape->SetDepth(C.Size.Z);
    Shape->SetCollider(true);
    for (const Probe& P : C.Probes) {
      SCOPED_TRACE(testing::Message() << P.At.X << "," << P.At.Y << "," << P.At.Z);
      auto* Probe = Place("Probe", P.At, {0.2f, 0.2f, 0.2f, 1}, false);
      std::vector<TqeVisualObject*> Hits;
      Probe->SetOnCollision(TqeCollisionEvent(
          [&](TkoPersistent*, TqeVisualObject* Other, const TqeVector&, const TqeVector&) { Hits.push_back(Other); }));
      std::vector<TqeVisualObject*> None;
      // Any overlap is reported through the probe's OnCollision handler, which collects the other
      // object. The empty list means nothing is skipped.
      Engine().FindCollisions(*Probe, None);
      EXPECT_EQ(Hits, P.Touches ? std::vector<TqeVisualObject*>{Shape} : std::vector<TqeVisualObject*>{});
      // The probe is freed before the next one is placed, so probes never find each other.
      TkoPersistent::Free(Probe);
    }
    TkoPersistent::Free(Shape);
  }
}

TEST_F(BulletPhysics, AScaledMatrixReachesTheBodyWithoutItsScale) {
  auto* Scaled = Make<TqeCube>("Scaled");
  Scaled->GetScale()->SetVector({2, 3, 0.5f, 1});
  Scaled->GetRotateAngle()->SetZ(30);
  Scaled->GetPosition()->SetVector({1, 2, 50, 1});
  Scaled->SetDynamic(true);
  const TqeMatrix Before = Scaled->GetAbsoluteMatrix();
  // The body's rows must be unit length and parallel to the object's rows. The engine gets the
  // turn and position but none of the 2, 3, 0.5 scale.
  const TqeMatrix Body = Engine().GetBodyMatrix(Scaled->GetBody());
  for (int R = 0; R < 3; ++R) {
    SCOPED_TRACE(R);
    EXPECT_NEAR(Length(Body.Row(R)), 1, 1e-5f);
    EXPECT_NEAR(qeVectorDotProduct(qeVectorNormalize(Body.Row(R)), qeVectorNormalize(Before.Row(R))), 1, 1e-5f);
  }
  EXPECT_NEAR(qeVectorDotProduct(Body.Row(0), Body.Row(1)), 0, 1e-5f);
  // Falling, the object keeps its scale and turn.
  Run(0.2);
  const TqeMatrix& After = Scaled->GetAbsoluteMatrix();
  EXPECT_LT(After.M[3][2], 50);
  for (int R = 0; R < 3; ++R) {
    SCOPED_TRACE(R);
    // After falling, each row keeps its original length and direction. The scale is restored on
    // the way back from the body, and the 30° turn is kept.
    EXPECT_NEAR(Length(After.Row(R)), Length(Before.Row(R)), 1e-4f);
    EXPECT_NEAR(qeVectorDotProduct(qeVectorNormalize(After.Row(R)), qeVectorNormalize(Before.Row(R))), 1, 1e-4f);
  }
  EXPECT_NEAR(Scaled->GetPosition()->GetX(), 1, 1e-4f);
  // The turn read back is the object's own: moving it by hand keeps it.
  const TqeMatrix Read = After;
  // Moving by hand rebuilds the matrix. Each row's dot product with the row read before must equal
  // that row's squared length, so scale and turn are unchanged.
  Scaled->GetPosition()->SetX(1.5f);
  for (int R = 0; R < 3; ++R) {
    SCOPED_TRACE(R);
    EXPECT_NEAR(qeVectorDotProduct(Scaled->GetAbsoluteMatrix().Row(R), Read.Row(R)),
                qeVectorDotProduct(Read.Row(R), Read.Row(R)), 1e-3f);
  }
}

TEST_F(BulletPhysics, TheCollisionSearchReportsEveryOneOfThousandsOfOverlaps) {
  constexpr int Count = 5000;
  std::vector<TqeDummy*> Crowd;
  // All 5000 unit boxes share the origin, and the probe 0.25 away overlaps every one of them.
  for (int I = 0; I < Count; ++I) Crowd.push_back(Place("C" + std::to_string(I), {0, 0, 0, 1}, {1, 1, 1, 1}, false));
  auto* Probe = Place("Probe", {0.25f, 0, 0, 1}, {1, 1, 1, 1}, false);
  std::set<TqeVisualObject*> Seen;
  int Reports = 0;
  Probe->SetOnCollision(
      TqeCollisionEvent([&](TkoPersistent* Sender, TqeVisualObject* Other, const TqeVector& Point, const TqeVector&) {
        EXPECT_EQ(Sender, Probe);
        // Contact points are reported with W = 1.
        EXPECT_FLOAT_EQ(Point.W, 1);
        Seen.insert(Other);
        ++Reports;
      }));
  std::vector<TqeVisualObject*> Ignore{Crowd[7]};
  // Crowd[7] is in the ignore list, so 4999 boxes are reported, each exactly once, as the set size
  // shows.
  EXPECT_EQ(Engine().FindCollisions(*Probe, Ignore), Count - 1);
  EXPECT_EQ(Reports, Count - 1);
  EXPECT_EQ(Seen.size(), static_cast<std::size_t>(Count - 1));
  EXPECT_EQ(Seen.count(Crowd[7]), 0u);
  // The marked search lists the object and reports nothing.
  std::vector<TqeVisualObject*> Marked;
  // The marked search counts all 5000 overlaps and puts only the probe into the list. The report
  // count stays at 4999, so it calls no handler.
  EXPECT_EQ(Engine().FindCollisionsMarked(*Probe, Marked), Count);
  EXPECT_EQ(Marked, std::vector<TqeVisualObject*>{Probe});
  EXPECT_EQ(Reports, Count - 1);
  // Hidden objects neither search nor are found.
  Crowd[0]->SetVisible(false);
  Reports = 0;
  std::vector<TqeVisualObject*> None;
  Engine().FindCollisions(*Probe, None);
  // The ignore list is now empty, but the hidden Crowd[0] is skipped. That leaves 5000 - 1 = 4999
  // reports.
  EXPECT_EQ(Reports, Count - 1);
}

TEST_F(BulletPhysics, ACollisionReportsThePointOnTheOtherBodyAndTheNormalTowardsTheObject) {
  // The floor's top is at 0.5 and the resting cube's bottom is at 0.45, so they overlap by 0.05.
  Place<TqeCube>("Floor", {0, 0, 0, 1}, {10, 10, 1, 1}, false);
  auto* Resting = Place<TqeCube>("Resting", {0, 0, 0.95f, 1}, {1, 1, 1, 1}, false);
  std::vector<std::pair<TqeVector, TqeVector>> Contacts;
  Resting->SetOnCollision(TqeCollisionEvent([&](TkoPersistent*, TqeVisualObject*, const TqeVector& Point,
                                                const TqeVector& Normal) { Contacts.emplace_back(Point, Normal); }));
  std::vector<TqeVisualObject*> None;
  Engine().FindCollisions(*Resting, None);
  ASSERT_EQ(Contacts.size(), 1u);
  // The point is taken on the floor's surface (Z = 0.5), and the normal is +Z, pointing from the
  // floor towards the cube.
  EXPECT_NEAR(Contacts[0].first.Z, 0.5f, 0.01f);
  EXPECT_NEAR(Contacts[0].second.Z, 1, 1e-3f);
  EXPECT_FLOAT_EQ(Contacts[0].second.W, 1);
}

// --- lifetimes ---

TEST_F(BulletPhysics, FreeingObjectsWhileTheEngineWorksReachesNoFreedObject) {
  enum class Victim { Self, Other, Both };
  for (const Victim V : {Victim::Self, Victim::Other, Victim::Both}) {
    SCOPED_TRACE(static_cast<int>(V));
    // The tracker's bottom at 0.4 lies inside both slabs, whose tops are at 0.5. SetColliseTrack
    // makes Run report its overlaps.
    auto* Tracker = Place<TqeCube>("Tracker", {0, 0, 0.9f, 1}, {1, 1, 1, 1}, true);
    Tracker->SetColliseTrack(true);
    auto* First = Place<TqeCube>("First", {0, 0, 0, 1}, {4, 4, 1, 1}, false);
    auto* Second = Place<TqeCube>("Second", {0.2f, 0, 0, 1}, {4, 4, 1, 1}, false);
    // Ids are saved before anything is freed, so afterwards GetBodyObject can show the engine has
    // dropped them.
    const TqePhysicsId TrackerBody = Tracker->GetBody(), FirstBody = First->GetBody();
    TkoWeakPtr<TqeVisualObject> TrackerAlive(Tracker), FirstAlive(First), SecondAlive(Second);
    std::vector<TqeVisualObject*> Reported;
    Tracker->SetOnCollision(
        TqeCollisionEvent([&, V](TkoPersistent* Sender, TqeVisualObject* Other, const TqeVector&, const TqeVector&) {
          EXPECT_TRUE(Other && (Other == FirstAlive.get() || Other == SecondAlive.get())) << "a live object";
          Reported.push_back(Other);
          // Only the first report frees anything. Later reports are just recorded, so each case
          // frees at most one of First and Second.
          if (Reported.size() > 1) return;
          if (V != Victim::Self) TkoPersistent::Free(Other);
          if (V != Victim::Other) TkoPersistent::Free(static_cast<TqeVisualObject*>(Sender));
        }));
    Run(0.1);
    ASSERT_FALSE(Reported.empty());
    // If only the other object is freed, the tracker lives and the search goes on to report the
    // surviving slab. If the tracker is freed, the search stops after one report.
    if (V == Victim::Other)
      EXPECT_GT(Reported.size(), 1u) << "the search goes on with the survivor";
    else
      EXPECT_EQ(Reported.size(), 1u) << "the search ends with its object";
    EXPECT_EQ(static_cast<bool>(TrackerAlive), V == Victim::Other);
    if (V != Victim::Self) {
      // Exactly one slab was freed, the one reported first.
      EXPECT_NE(static_cast<bool>(FirstAlive), static_cast<bool>(SecondAlive));
    }
    if (!TrackerAlive) {
      EXPECT_EQ(Engine().GetBodyObject(TrackerBody), nullptr);
    }
    if (!FirstAlive) {
      EXPECT_EQ(Engine().GetBodyObject(FirstBody), nullptr);
    }
    Run(0.05);  // the loop goes on
    for (auto* Alive : {TrackerAlive.get(), FirstAlive.get(), SecondAlive.get()})
      if (Alive) TkoPersistent::Free(Alive);
    // Whatever survived is freed here, and the engine must have no bodies left.
    EXPECT_EQ(Engine().GetBodyCount(), 0u) << "every body went with its object";
  }
}

TEST_F(BulletPhysics, ATickThatFreesAnotherDynamicObjectLeavesTheStepWhole) {
  auto* Doomed = Place<TqeSphere>("Doomed", {0, 0, 3, 1}, {1, 1, 1, 1}, true);
  auto* Killer = Place<TqeSphere>("Killer", {5, 0, 3, 1}, {1, 1, 1, 1}, true);
  TkoWeakPtr<TqeVisualObject> DoomedAlive(Doomed);
  // The killer frees the other dynamic sphere during a step. The weak pointer makes later ticks do
  // nothing.
  Killer->SetOnTick(TqeProcessTickEvent([&](TkoPersistent*, float, float) {
    if (TqeVisualObject* D = DoomedAlive.get()) TkoPersistent::Free(D);
  }));
  Run(0.2);
  EXPECT_FALSE(DoomedAlive);
  // Only the killer's body remains, and it still fell from Z = 3, so the step went on.
  EXPECT_EQ(Engine().GetBodyCount(), 1u);
  EXPECT_LT(Killer->GetPosition()->GetZ(), 3);
}

TEST_F(BulletPhysics, AnEngineOfCollidersOnlyReleasesItsBodiesAtOnce) {
  auto* A = Place("A", {0, 0, 0, 1}, {1, 1, 1, 1}, false);
  auto* B = Place("B", {0, 0, 0, 1}, {1, 1, 1, 1}, false);
  ASSERT_EQ(Engine().GetBodyCount(), 2u);
  const TqePhysicsId Old = A->GetBody();
  // Changing the size replaces the body. The old id maps to nothing and the count stays 2.
  A->SetWidth(2);  // a new body for the new size
  EXPECT_NE(A->GetBody(), Old);
  EXPECT_EQ(Engine().GetBodyObject(Old), nullptr) << "an id is never reused";
  EXPECT_EQ(Engine().GetBodyCount(), 2u);
  A->SetCollider(false);
  EXPECT_EQ(A->GetBody(), 0);
  // A has no body after SetCollider(false), so freeing B leaves the engine empty.
  TkoPersistent::Free(B);
  EXPECT_EQ(Engine().GetBodyCount(), 0u);
}

TEST_F(BulletPhysics, CreateBodiesGivesTheSubtreeTheBodiesItLacks) {
  auto* Group = new TqeDummy(Scene.get());
  auto* Member = new TqeDummy(Scene.get());
  Member->SetParent(Group);
  Group->SetCollider(true);
  Member->SetDynamic(true);
  // The object's flags are set, but no body is made until its tree is inside a scene.
  EXPECT_EQ(Member->GetBody(), 0) << "outside a scene";
  Group->SetParent(World);
  World->CreateBodies();
  ASSERT_NE(Member->GetBody(), 0);
  ASSERT_NE(Group->GetBody(), 0);
  const TqePhysicsId Body = Member->GetBody();
  // A second call finds both bodies present and makes none, so the count stays 2.
  World->CreateBodies();
  EXPECT_EQ(Member->GetBody(), Body) << "an object with a body keeps it";
  EXPECT_EQ(Engine().GetBodyCount(), 2u);
}

TEST_F(BulletPhysics, ObjectsMadeOrReadOutsideTheSceneGetTheirBodiesWhenTheyJoin) {
  Place<TqeCube>("Floor", {0, 0, 0, 1}, {20, 20, 1, 1}, false);
  Run(0.1);
  // Made Dynamic before it has a parent, then parented into the running scene.
  auto* Made = new TqeCube(Scene.get());
  Made->GetPosition()->SetVector({-3, 0, 5, 1});
  // Set dynamic while it has no parent, so no body exists until SetParent(World) puts it in the
  // scene.
  Made->SetDynamic(true);
  EXPECT_EQ(Made->GetBody(), 0);
  Made->SetParent(World);
  EXPECT_NE(Made->GetBody(), 0);
  // A subtree read from a stream: a dummy holding a dynamic box and a collider (dummies of
  // the default size, 1 x 1 x 1).
  std::istringstream Stream(
      "object Holder: TqeDummy\n"
      "  object Dropped: TqeDummy\n    Position.Point = '(3,0,5)'\n    Dynamic = True\n  end\n"
      "  object Post: TqeDummy\n    Position.Point = '(6,0,2)'\n    Collider = True\n  end\n"
      "end\n");
  // The dummies default to size 1. The dropped one starts at Z = 5 above the floor, whose top is
  // at 0.5, so it comes to rest at Z = 1.
  TqeObject* Read = ReadObject3DFromTextStream(Scene.get(), Stream);
  ASSERT_NE(Read, nullptr);
  ASSERT_EQ(Read->GetChildrenCount(), 2);
  auto* Falling = Read->GetChild(0)->GetVisual();
  auto* Standing = Read->GetChild(1)->GetVisual();
  // Flags read from the stream do not make a body until the read subtree joins the scene.
  EXPECT_EQ(Falling->GetBody(), 0) << "not in a scene yet";
  Read->SetParent(World);
  EXPECT_NE(Falling->GetBody(), 0);
  EXPECT_NE(Standing->GetBody(), 0);
  // Both dynamic boxes fall onto the floor.
  Run(5);
  EXPECT_NEAR(Made->GetPosition()->GetZ(), 1, 0.05f);
  EXPECT_NEAR(Falling->GetPosition()->GetZ(), 1, 0.05f);
  // Moving within the scene keeps the body it has.
  const TqePhysicsId Body = Falling->GetBody();
  // A move within the same scene keeps the existing body id.
  Read->GetChild(0)->SetParent(World);
  EXPECT_EQ(Falling->GetBody(), Body);
}

// Re-parented under an object of another scene, or made one of its roots: the body leaves
// the first scene's engine and joins the other's, moving as it did; freed, it leaves none.
TEST_F(BulletPhysics, ABodyGoesWithItsObjectIntoAnotherScene) {
  struct Case {
    const char* Name;
    bool AsRoot;
  };
  for (const Case& C : {Case{"re-parented", false}, Case{"made a root", true}}) {
    SCOPED_TRACE(C.Name);
    auto* Ball = Place<TqeSphere>("Ball", {0, 0, 0, 1}, {1, 1, 1, 1}, true);
    const TqePhysicsId Before = Ball->GetBody();
    ASSERT_NE(Before, 0);
    TqeBulletPhysics& First = Engine();
    // The velocity is set here to check it is carried over to the other engine.
    First.SetBodyVelocity(Before, {{3, 0, 1, 0}, {0, 0, 2, 0}});
    const std::size_t FirstBodies = First.GetBodyCount();

    TkoOwned<TqeScene> Other(new TqeScene(nullptr));
    Other->SetBounds(800, 600);
    auto* There = new TqeDummy(Other.get());
    Other->AddObject(There);
    // The ball either becomes a root of the other scene or a child of a dummy there. Either way
    // its body must leave the first engine.
    if (C.AsRoot)
      Other->AddObject(Ball);
    else
      Ball->SetParent(There);

    EXPECT_EQ(First.GetBodyCount(), FirstBodies - 1) << "it left the first engine";
    EXPECT_EQ(First.GetBodyObject(Before), nullptr);
    ASSERT_NE(Other->GetPhysics(), nullptr);
    auto& Second = static_cast<TqeBulletPhysics&>(*Other->GetPhysics());
    ASSERT_NE(Ball->GetBody(), 0);
    EXPECT_EQ(Second.GetBodyObject(Ball->GetBody()), Ball);
    const TqeBodyVelocity Moving = Second.GetBodyVelocity(Ball->GetBody());
    EXPECT_FLOAT_EQ(Moving.Linear.X, 3);
    EXPECT_FLOAT_EQ(Moving.Linear.Z, 1);
    EXPECT_FLOAT_EQ(Moving.Angular.Z, 2);

    Run(0.5);
    // Running the first scene leaves X at exactly 0, because the ball has no body there now.
    EXPECT_EQ(Ball->GetPosition()->GetX(), 0) << "the first scene no longer moves it";
    Run(0.5, 20, Other.get());
    EXPECT_NEAR(Ball->GetPosition()->GetX(), 1.5f, 0.05f) << "the other scene moves it on";
    // The other scene moves it with the velocity it carried: X = 3 × 0.5 = 1.5 and Z = 1 × 0.5 -
    // 0.5 × 8.9 × 0.25 ≈ 0.5 - 1.11.
    EXPECT_NEAR(Ball->GetPosition()->GetZ(), 0.5f - 1.11f, 0.1f) << "rising at first, under its gravity";

    TkoPersistent::Free(Ball);
    EXPECT_EQ(Second.GetBodyCount(), 0u) << "freed, it leaves no body behind";
    // Freeing the ball takes nothing more from the first engine.
    EXPECT_EQ(First.GetBodyCount(), FirstBodies - 1);
  }
}

// Taken out of its tree (no parent, or a parent outside every scene), an object and its
// children leave the scene at once: their bodies leave its engine, and freeing the scene
// and then the object reaches nothing of the freed scene.
TEST_F(BulletPhysics, AnObjectTakenOutOfItsTreeLeavesTheSceneAndItsEngine) {
  enum class From { Dummy, Root };
  enum class To { Nothing, Detached };
  for (const bool Dynamic : {false, true})
    for (const From Where : {From::Dummy, From::Root})
      for (const To Out : {To::Nothing, To::Detached}) {
        SCOPED_TRACE(testing::Message() << "dynamic " << Dynamic << ", from "
                                        << (Where == From::Root ? "root" : "dummy") << ", to "
                                        << (Out == To::Nothing ? "no parent" : "a detached dummy"));
        TkoOwned<TqeScene> Other(new TqeScene(nullptr));
        Other->SetBounds(800, 600);
        auto* There = new TqeDummy(Other.get());
        Other->AddObject(There);
        const int Roots = Other->GetRootCount();
        // Owned by no component, so only Free below frees them.
        TkoOwned<TqeSphere> Ball(new TqeSphere(nullptr));
        auto* Inner = new TqeSphere(nullptr);
        Inner->SetParent(Ball.get());
        if (Where == From::Root)
          Other->AddObject(Ball.get());
        else
          Ball->SetParent(There);
        Ball->SetDynamic(Dynamic);
        Inner->SetDynamic(Dynamic);
        ASSERT_EQ(Inner->GetScene(), Other.get());
        // When neither sphere is dynamic the scene may have no engine, so Engine is checked before
        // each use.
        auto* Engine = static_cast<TqeBulletPhysics*>(Other->GetPhysics());
        if (Dynamic) {
          ASSERT_NE(Engine, nullptr);
          ASSERT_EQ(Engine->GetBodyCount(), 2u);
        }

        TkoOwned<TqeDummy> Detached(new TqeDummy(nullptr));
        // Either target leaves Ball and Inner in no scene, with both bodies removed.
        Ball->SetParent(Out == To::Nothing ? nullptr : Detached.get());
        EXPECT_EQ(Ball->GetScene(), nullptr);
        EXPECT_EQ(Inner->GetScene(), nullptr);
        EXPECT_EQ(Ball->GetBody(), 0);
        EXPECT_EQ(Inner->GetBody(), 0);
        if (Engine) {
          EXPECT_EQ(Engine->GetBodyCount(), 0u) << "the bodies left the engine as their objects left";
        }
        // In the root case Ball was added as a root and must no longer count as one, so the count
        // is back to what it was before.
        EXPECT_EQ(Other->GetRootCount(), Roots) << "it is none of the roots";

        // The scene is freed before the ball, so freeing the ball must not reach the freed scene.
        Other.reset();
        Ball.reset();  // under AddressSanitizer: reads nothing of the freed scene
      }
}

TEST_F(BulletPhysics, ABodyLeavingItsWorldStopsThere) {
  auto* Ball = Place<TqeSphere>("Ball", {0, 0, -990, 1}, {1, 1, 1, 1}, true);
  // A 20 s free fall under 8.9 would drop about 1780 units. A Z still above -1010 and a frozen
  // body mean the body stopped near the edge of its world.
  Run(20, 50);
  EXPECT_GT(Ball->GetPosition()->GetZ(), -1010);
  EXPECT_TRUE(Engine().IsBodyFrozen(Ball->GetBody()));
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// The mesh primitives: the generated tables' invariants (unit box, indices in range,
// outward normals, clockwise fronts, continuous texture coordinates), picking by box,
// ellipsoid and nearest triangle, the plane's fixed depth, and the bodies the shaped
// primitives ask a physics engine for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/physics/qe_physics.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "scene3d/objects/shapes/qe_mesh_tables.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {
namespace {

TqeVector At(const TqeTexVertexNormal& V) { return {V.X, V.Y, V.Z, 1}; }
TqeVector NormalOf(const TqeTexVertexNormal& V) { return {V.NX, V.NY, V.NZ, 0}; }

struct Primitive {
  const char* Name;
  std::function<TqeCustomMesh*(TkoComponent*)> Make;
  bool Closed;
  bool Wrapped;  // u goes round the shape
};

const Primitive Primitives[] = {
    {"plane", [](TkoComponent* O) { return new TqePlane(O); }, false, false},
    {"cube", [](TkoComponent* O) { return new TqeCube(O); }, true, false},
    {"sphere", [](TkoComponent* O) { return new TqeSphere(O); }, true, true},
    {"cylinder", [](TkoComponent* O) { return new TqeCylinder(O); }, true, true},
    {"round cube", [](TkoComponent* O) { return new TqeRoundCube(O); }, true, false},
    {"cone", [](TkoComponent* O) { return new TqeCone(O); }, true, true},
};

class MeshPrimitives : public testing::Test {
 public:
  void SetUp() override { RegisterScene3DTestClasses(); }
  template <class T>
  T* Add() {
    auto* Object = new T(Scene.get());
    Scene->AddRoot(Object);
    return Object;
  }
  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
};

TEST_F(MeshPrimitives, GeneratedTablesKeepTheirInvariants) {
  for (const Primitive& P : Primitives) {
    SCOPED_TRACE(P.Name);
    const TkoOwned<TqeCustomMesh> Object(P.Make(nullptr));
    const TqeMeshData& Mesh = Object->GetMesh();
    ASSERT_FALSE(Mesh.Vertices.empty());
    ASSERT_EQ(Mesh.Indices.size() % 3, 0u);
    ASSERT_TRUE(Mesh.IndicesInRange());
    for (const TqeTexVertexNormal& V : Mesh.Vertices) {
      for (float C : {V.X, V.Y, V.Z}) ASSERT_LE(std::abs(C), 0.5f + 1e-5f) << V.X << "," << V.Y << "," << V.Z;
      ASSERT_GT(qeVectorLength(NormalOf(V)), 0);
      // Outwards: away from the centre for the closed shapes (all convex), up for the plane.
      const TqeVector Out = P.Closed ? At(V) : TqeVector{0, 0, 1, 0};
      ASSERT_GT(qeVectorDotProduct(NormalOf(V), Out), 0) << V.X << "," << V.Y << "," << V.Z;
    }
    float Area = 0;
    for (std::size_t T = 0; T < Mesh.Indices.size(); T += 3) {
      const TqeTexVertexNormal &A = Mesh.Vertices[Mesh.Indices[T]], &B = Mesh.Vertices[Mesh.Indices[T + 1]],
                               &C = Mesh.Vertices[Mesh.Indices[T + 2]];
      // Clockwise seen from outside: the winding's normal points into the shape.
      const TqeVector Winding = qeVectorCrossProduct(qeVectorSubtract(At(B), At(A)), qeVectorSubtract(At(C), At(A)));
      const float Length = qeVectorLength(Winding);
      ASSERT_GT(Length, 1e-7f) << "degenerate triangle " << T / 3;
      Area += Length / 2;
      const TqeVector Outward = qeVectorAdd(qeVectorAdd(NormalOf(A), NormalOf(B)), NormalOf(C));
      ASSERT_LT(qeVectorDotProduct(Winding, Outward), 0) << "triangle " << T / 3;
      // Texture coordinates without a jump across the seam, which would span nearly the
      // whole texture (a cap's fan spans up to half of it from its centre at 0.5).
      const float Low = std::min({A.U, B.U, C.U}), High = std::max({A.U, B.U, C.U});
      if (P.Wrapped) {
        ASSERT_LT(High - Low, 0.75f) << "triangle " << T / 3;
      }
    }
    // A closed shape is watertight: every edge is shared by exactly two triangles
    // (positions compared, as seam and face copies repeat vertices).
    if (P.Closed) {
      const auto Key = [&](std::uint16_t I) {
        const TqeTexVertexNormal& V = Mesh.Vertices[I];
        return std::to_string(std::lround(V.X * 1e4)) + "," + std::to_string(std::lround(V.Y * 1e4)) + "," +
               std::to_string(std::lround(V.Z * 1e4));
      };
      std::map<std::pair<std::string, std::string>, int> Directed;
      for (std::size_t T = 0; T < Mesh.Indices.size(); T += 3)
        for (int E = 0; E < 3; ++E) ++Directed[{Key(Mesh.Indices[T + E]), Key(Mesh.Indices[T + (E + 1) % 3])}];
      for (const auto& [Edge, Count] : Directed) {
        ASSERT_EQ(Count, 1) << Edge.first << " -> " << Edge.second;
        ASSERT_EQ(Directed.count({Edge.second, Edge.first}), 1u) << Edge.first << " -> " << Edge.second;
      }
    }
    EXPECT_GT(Area, 0.9f);
  }
}

TEST_F(MeshPrimitives, PlaneAndSphereHaveTheirVertexCounts) {
  const TkoOwned<TqePlane> Plane(new TqePlane(nullptr));
  EXPECT_EQ(Plane->GetMesh().Vertices.size(), 121u);
  EXPECT_EQ(Plane->GetMesh().Indices.size(), 600u);
  const TqeTexVertexNormal& Corner = Plane->GetMesh().Vertices[120];
  EXPECT_FLOAT_EQ(Corner.X, 0.5f);
  EXPECT_FLOAT_EQ(Corner.Y, 0.5f);
  EXPECT_FLOAT_EQ(Corner.U, 1);
  EXPECT_NEAR(Corner.V, 0, 1e-6f);
  const TkoOwned<TqeSphere> Sphere(new TqeSphere(nullptr));
  const TqeMeshData& Mesh = Sphere->GetMesh();
  EXPECT_EQ(Mesh.Indices.size(), 2160u);
  // 362 places on the sphere, each pole five times, and the seam's copies.
  std::map<std::string, int> Places;
  int Poles = 0;
  for (const TqeTexVertexNormal& V : Mesh.Vertices) {
    ++Places[std::to_string(std::lround(V.X * 1e4)) + "," + std::to_string(std::lround(V.Y * 1e4)) + "," +
             std::to_string(std::lround(V.Z * 1e4))];
    if (std::abs(std::abs(V.Z) - 0.5f) < 1e-6f) ++Poles;
    EXPECT_NEAR(qeVectorLength(At(V)), 0.5f, 1e-5f);
  }
  EXPECT_EQ(Places.size(), 362u);
  EXPECT_EQ(Poles, 10);
  // Each seam vertex is copied once, however many triangles cross the seam at it: 17
  // copies from pole to pole.
  EXPECT_EQ(Mesh.Vertices.size(), 362u + 8u + 17u);
  EXPECT_FLOAT_EQ(Mesh.Vertices[0].Z, 0.5f);
}

TEST_F(MeshPrimitives, PlaneDepthStaysAHundredth) {
  auto* Plane = Add<TqePlane>();
  EXPECT_FLOAT_EQ(Plane->GetDepth(), 0.01f);
  Plane->SetDepth(5);
  EXPECT_FLOAT_EQ(Plane->GetDepth(), 0.01f);
}

TEST_F(MeshPrimitives, EachPrimitivePicksItsOwnShape) {
  struct Case {
    const char* What;
    std::function<TqeCustomMesh*(TkoComponent*)> Make;
    TqeVector Size, Pos, Dir;
    bool Hit;
    TqeVector Expected;
  };
  const TqeVector Down{0, 0, -1, 0};
  const Case Cases[] = {
      {"plane: its box",
       [](TkoComponent* O) { return new TqePlane(O); },
       {1, 1, 1, 0},
       {0.4f, 0.4f, 5, 1},
       Down,
       true,
       {0.4f, 0.4f, 0.005f, 1}},
      {"plane: beside",
       [](TkoComponent* O) { return new TqePlane(O); },
       {1, 1, 1, 0},
       {0.6f, 0, 5, 1},
       Down,
       false,
       {}},
      {"cube: a corner",
       [](TkoComponent* O) { return new TqeCube(O); },
       {2, 2, 2, 0},
       {0.99f, 0.99f, 5, 1},
       Down,
       true,
       {0.99f, 0.99f, 1, 1}},
      {"sphere: the box's corner misses",
       [](TkoComponent* O) { return new TqeSphere(O); },
       {2, 2, 2, 0},
       {0.9f, 0.9f, 5, 1},
       Down,
       false,
       {}},
      {"sphere (4, 2, 2) from above",
       [](TkoComponent* O) { return new TqeSphere(O); },
       {4, 2, 2, 0},
       {0, 5, 0, 1},
       {0, -1, 0, 0},
       true,
       {0, 1, 0, 1}},
      {"sphere (4, 2, 2) along its long axis",
       [](TkoComponent* O) { return new TqeSphere(O); },
       {4, 2, 2, 0},
       {-9, 0, 0, 1},
       {1, 0, 0, 0},
       true,
       {-2, 0, 0, 1}},
      {"cylinder (2, 1, 1): the curved side",
       [](TkoComponent* O) { return new TqeCylinder(O); },
       {2, 1, 1, 0},
       {0.9f, 0, 5, 1},
       Down,
       true,
       {0.9f, 0, 0.5f, 1}},
      {"cylinder (2, 1, 1): near its side edge",
       [](TkoComponent* O) { return new TqeCylinder(O); },
       {2, 1, 1, 0},
       {0, 0.49f, 5, 1},
       Down,
       true,
       {0, 0.49f, 0.1f, 1}},
      {"cylinder: a cap from the end",
       [](TkoComponent* O) { return new TqeCylinder(O); },
       {1, 1, 1, 0},
       {5, 0.1f, 0.1f, 1},
       {-1, 0, 0, 0},
       true,
       {0.5f, 0.1f, 0.1f, 1}},
      {"cone: beside the apex misses",
       [](TkoComponent* O) { return new TqeCone(O); },
       {1, 1, 1, 0},
       {0.45f, 0.3f, 5, 1},
       Down,
       false,
       {}},
      {"cone: its base from behind",
       [](TkoComponent* O) { return new TqeCone(O); },
       {1, 1, 1, 0},
       {-5, 0.2f, 0.2f, 1},
       {1, 0, 0, 0},
       true,
       {-0.5f, 0.2f, 0.2f, 1}},
      {"round cube: the rounded corner misses",
       [](TkoComponent* O) { return new TqeRoundCube(O); },
       {1, 1, 1, 0},
       {0.499f, 0.499f, 5, 1},
       Down,
       false,
       {}},
      {"round cube: its flat top",
       [](TkoComponent* O) { return new TqeRoundCube(O); },
       {1, 1, 1, 0},
       {0.2f, -0.3f, 5, 1},
       Down,
       true,
       {0.2f, -0.3f, 0.5f, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqeCustomMesh* Object = C.Make(Scene.get());
    Scene->AddRoot(Object);
    Object->SetWidth(C.Size.X);
    Object->SetHeight(C.Size.Y);
    Object->SetDepth(C.Size.Z);
    // Moved, so that the hit is seen to come back in world space.
    Object->GetPosition()->SetPoint({10, 20, 30});
    TqeVector Hit;
    ASSERT_EQ(Object->RayCastIntersect(C.Pos, C.Dir, Hit), C.Hit);
    if (C.Hit) {
      EXPECT_NEAR(Hit.X, C.Expected.X + 10, 0.02f);
      EXPECT_NEAR(Hit.Y, C.Expected.Y + 20, 0.02f);
      // The sides are flat between their rings: within the chord's sag of the round.
      EXPECT_NEAR(Hit.Z, C.Expected.Z + 30, 0.05f);
    }
    TkoPersistent::Free(Object);
  }
}

TEST_F(MeshPrimitives, SceneSeesPastTheCornersOfASphereToTheCubeBehind) {
  // A sphere of radius 1 at distance 5 in front of a cube of size 4 at distance 10, on the
  // camera's axis (the ray through the centre pixel); one unit at distance 5 is 300 / (5 tan 22.5 deg) pixels.
  const TkoOwned<TqeCamera> Camera(new TqeCamera(nullptr));
  Scene->Canvas().SetCamera(Camera.get());
  TqeVector Eye, Ahead;
  Scene->Canvas().ScreenPointToRay(TqeProjection::qeProjectionCamera, 400, 300, Eye, Ahead);
  auto* Cube = Add<TqeCube>();
  auto* Sphere = Add<TqeSphere>();
  for (auto [Object, Distance, Size] : {std::tuple{static_cast<TqeVisualObject*>(Cube), 10.f, 4.f},
                                        std::tuple{static_cast<TqeVisualObject*>(Sphere), 5.f, 2.f}}) {
    const TqeVector At = qeVectorAdd(Eye, qeVectorScale(Ahead, Distance));
    Object->GetPosition()->SetPoint({At.X, At.Y, At.Z});
    Object->SetWidth(Size);
    Object->SetHeight(Size);
    Object->SetDepth(Size);
  }
  const float Unit = 300 / (5 * std::tan(3.14159265f / 8));
  EXPECT_EQ(PickObjectInRoots(*Scene, 400, 300), Sphere);
  // Inside the sphere's box but beside the sphere, in each corner.
  for (const auto& [SX, SY] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
    EXPECT_EQ(PickObjectInRoots(*Scene, 400 + SX * 0.9f * Unit, 300 + SY * 0.9f * Unit), Cube);
    EXPECT_EQ(PickObjectInRoots(*Scene, 400 + SX * 0.6f * Unit, 300 + SY * 0.6f * Unit), Sphere);
  }
  Scene->Canvas().SetCamera(nullptr);
}

TEST_F(MeshPrimitives, UserMeshPicksItsTrianglesOrItsBoxOnlyWhileDesigning) {
  auto* Mesh = Add<TqeMesh>();
  TqeVector Hit;
  const TqeVector Pos{0.3f, 0.3f, 5, 1}, Dir{0, 0, -1, 0};
  EXPECT_FALSE(Mesh->RayCastIntersect(Pos, Dir, Hit));
  Scene->Designing = true;
  ASSERT_TRUE(Mesh->RayCastIntersect(Pos, Dir, Hit));
  EXPECT_NEAR(Hit.Z, 0.5f, 1e-5f);  // the box's entry
  Scene->Designing = false;
  // Two triangles on z = 0 (the lower-left half of the square skipped: it names vertex
  // 9), and a seventh index that completes none.
  TqeMeshData Data;
  Data.Vertices = {qeTexVertexNormal(-0.5f, -0.5f, 0, 0, 0, 1, 0, 0), qeTexVertexNormal(0.5f, -0.5f, 0, 0, 0, 1, 0, 0),
                   qeTexVertexNormal(0.5f, 0.5f, 0, 0, 0, 1, 0, 0), qeTexVertexNormal(-0.5f, 0.5f, 0, 0, 0, 1, 0, 0)};
  Data.Indices = {0, 2, 9, 0, 2, 3, 1};
  Mesh->SetData(&Data);
  EXPECT_FALSE(Mesh->RayCastIntersect({0.3f, -0.3f, 5, 1}, Dir, Hit));
  ASSERT_TRUE(Mesh->RayCastIntersect({-0.3f, 0.3f, 5, 1}, Dir, Hit));
  EXPECT_NEAR(Hit.Z, 0, 1e-5f);
}

TEST_F(MeshPrimitives, ClosedMeshPicksTheNearestTriangle) {
  // The two faces of a closed shape lie on one ray; the one seen is the nearer, from
  // either side.
  auto* Cylinder = Add<TqeCylinder>();
  TqeVector Hit;
  ASSERT_TRUE(Cylinder->RayCastIntersect({0, 0, 5, 1}, {0, 0, -1, 0}, Hit));
  EXPECT_NEAR(Hit.Z, 0.5f, 1e-4f);
  ASSERT_TRUE(Cylinder->RayCastIntersect({0, 0, -5, 1}, {0, 0, 1, 0}, Hit));
  EXPECT_NEAR(Hit.Z, -0.5f, 1e-4f);
}

// An engine that hands out ids from its own table and records what it was asked.
class RecordingPhysics : public TqePhysics {
 public:
  explicit RecordingPhysics(ImuScene3D& Scene) : TqePhysics(Scene) {}
  TqePhysicsId CreateWorld() override { return 1; }
  void DestroyWorld(TqePhysicsId) override {}
  void UpdateWorld(TqePhysicsId, float) override {}
  std::int32_t FindCollisions(TqeVisualObject&, std::vector<TqeVisualObject*>&) override { return 0; }
  std::int32_t FindCollisionsMarked(TqeVisualObject&, std::vector<TqeVisualObject*>&) override { return 0; }
  TqeVisualObject* GetBodyObject(TqePhysicsId Body) override {
    return Body > 0 && Body <= static_cast<TqePhysicsId>(Bodies.size()) ? Bodies[Body - 1] : nullptr;
  }
  TqePhysicsId CreateBoxBody(TqeVisualObject& O, const TqeVector& S) override { return Make("box", O, S); }
  TqePhysicsId CreateSphereBody(TqeVisualObject& O, const TqeVector& S) override { return Make("sphere", O, S); }
  TqePhysicsId CreateConeBody(TqeVisualObject& O, const TqeVector& S) override { return Make("cone", O, S); }
  TqePhysicsId CreateCylinderBody(TqeVisualObject& O, const TqeVector& S) override { return Make("cylinder", O, S); }
  void DestroyBody(TqePhysicsId& Body) override {
    Log.push_back("destroy " + std::to_string(Body));
    Bodies[static_cast<std::size_t>(Body - 1)] = nullptr;
    Body = 0;
  }
  void SetBodyMatrix(TqePhysicsId, const TqeMatrix&) override {}
  TqeMatrix GetBodyMatrix(TqePhysicsId) override { return IdentityMatrix3D; }
  TqeBodyVelocity GetBodyVelocity(TqePhysicsId) override { return {}; }
  void SetBodyVelocity(TqePhysicsId, const TqeBodyVelocity&) override {}
  void AddImpulse(TqeVisualObject&, const TqeVector&) override {}
  void Explode(TqePhysicsId, const TqeVector&, float, float) override {}

  std::vector<std::string> Log;
  std::vector<TqeVisualObject*> Bodies;

 private:
  TqePhysicsId Make(const std::string& Kind, TqeVisualObject& Object, const TqeVector& Size) {
    Log.push_back(Kind + " " + qePointToText({Size.X, Size.Y, Size.Z}) + " mass " + qeFloatToDotText(Size.W));
    Bodies.push_back(&Object);
    return static_cast<TqePhysicsId>(Bodies.size());
  }
};

// A scene that keeps an engine, made by the installed class.
class PhysicsScene : public TqeFakeScene {
 public:
  TqePhysics* GetPhysics() override { return Physics.get(); }
  void CreatePhysics() override {
    if (!Physics && DefaultPhysicsClass) Physics = DefaultPhysicsClass(*this);
  }
  std::unique_ptr<TqePhysics> Physics;
};

class PhysicsClassScope {
 public:
  PhysicsClassScope() {
    DefaultPhysicsClass = [](ImuScene3D& Scene) -> std::unique_ptr<TqePhysics> {
      return std::make_unique<RecordingPhysics>(Scene);
    };
  }
  ~PhysicsClassScope() { DefaultPhysicsClass = nullptr; }
};

TEST_F(MeshPrimitives, ShapedPrimitivesAskForBodiesOfTheirShape) {
  const PhysicsClassScope Installed;
  const TkoOwned<PhysicsScene> World(new PhysicsScene);
  const auto Make = [&](TqeVisualObject* Object) {
    World->AddRoot(Object);
    Object->SetWidth(2);
    return Object;
  };
  TqeVisualObject* Sphere = Make(new TqeSphere(World.get()));
  // Neither Dynamic nor Collider: no body, yet the engine is there.
  EXPECT_EQ(World->Physics, nullptr);
  Sphere->CreateBody();
  ASSERT_NE(World->Physics, nullptr);
  EXPECT_EQ(Sphere->GetBody(), 0);
  auto& Engine = static_cast<RecordingPhysics&>(*World->Physics);
  EXPECT_TRUE(Engine.Log.empty());
  Sphere->SetCollider(true);
  Make(new TqeCylinder(World.get()))->SetDynamic(true);
  Make(new TqeCone(World.get()))->SetDynamic(true);
  TqeVisualObject* Cube = Make(new TqeCube(World.get()));
  Cube->SetCollider(true);
  EXPECT_EQ(Engine.Log, (std::vector<std::string>{"sphere (2,1,1) mass 1", "cylinder (2,1,1) mass 1",
                                                  "cone (2,1,1) mass 1", "box (2,1,1) mass 1"}));
  EXPECT_EQ(Engine.GetBodyObject(Cube->GetBody()), Cube);
  // A size change makes the body again; freeing the object releases it.
  Engine.Log.clear();
  const TqePhysicsId Old = Cube->GetBody();
  Cube->SetDepth(3);
  EXPECT_EQ(Engine.Log, (std::vector<std::string>{"destroy " + std::to_string(Old), "box (2,1,3) mass 1"}));
  Engine.Log.clear();
  const TqePhysicsId Last = Cube->GetBody();
  TkoPersistent::Free(Cube);
  EXPECT_EQ(Engine.Log, (std::vector<std::string>{"destroy " + std::to_string(Last)}));
}

TEST_F(MeshPrimitives, WithoutAnEngineNoObjectHasABody) {
  auto* Sphere = Add<TqeSphere>();
  Sphere->SetDynamic(true);
  auto* Cube = Add<TqeCube>();
  Cube->SetCollider(true);
  EXPECT_EQ(Sphere->GetBody(), 0);
  EXPECT_EQ(Cube->GetBody(), 0);
}

}  // namespace
}  // namespace ko

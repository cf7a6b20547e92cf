// SPDX-License-Identifier: MIT
#include "scene3d/objects/physics/qe_bullet_physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "scene3d/core/objects/qe_visual_object.h"

namespace ko {

namespace {

// The worlds' boxes and pulls. Forces are not scaled by mass; every dynamic body has mass 1.
struct TWorldKind {
  btVector3 Min, Max, Gravity;
  // Below these speeds (units and radians per second) a body starts to freeze.
  btScalar LinearSleep, AngularSleep;
};
const TWorldKind CameraWorldKind{{-1000, -1000, -1000}, {1000, 1000, 1000}, {0, 0, -8.9f}, 0.2236f, 0.2236f};
const TWorldKind ScreenWorldKind{{-1000, -1000, -10}, {2000, 2000, 10}, {0, 49, 0}, 1, 1};

// Bullet steps in fixed slices; a longer pause than MaxSubSteps slices runs slower.
constexpr btScalar FixedStep = 1.f / 120;
constexpr int MaxSubSteps = 8;
// The smallest half size of a body, so a flat object still has a volume.
constexpr btScalar MinHalfSize = 1e-3f;
// Segments of the hull that stands for a cylinder or cone of elliptic section.
constexpr int HullSegments = 32;

// Ids of every engine come from one counter: an id never names a body of another scene.
TqePhysicsId NextId() {
  static std::atomic<TqePhysicsId> Next{0};
  const TqePhysicsId Id = ++Next;
  return Id > 0 ? Id : 0;
}

bool IsFinite(const TqeMatrix& M) {
  for (const auto& Row : M.M)
    for (const float V : Row)
      if (!std::isfinite(V)) return false;
  return true;
}

// The rotation and place of M: rows 0 and 1 made unit length and square to each other, row
// 2 their cross product. A matrix that holds no rotation (a zero scale) keeps its place only.
btTransform RigidTransform(const TqeMatrix& M) {
  btTransform T = btTransform::getIdentity();
  if (!IsFinite(M)) return T;
  T.setOrigin({M.M[3][0], M.M[3][1], M.M[3][2]});
  const btVector3 R0(M.M[0][0], M.M[0][1], M.M[0][2]), R1(M.M[1][0], M.M[1][1], M.M[1][2]);
  if (R0.length2() < SIMD_EPSILON || R1.length2() < SIMD_EPSILON) return T;
  const btVector3 X = R0.normalized();
  const btVector3 Z = X.cross(R1);
  if (Z.length2() < SIMD_EPSILON * R1.length2()) return T;
  const btVector3 Zn = Z.normalized();
  const btVector3 Y = Zn.cross(X);
  // Rows of a row-vector matrix are the columns of Bullet's basis.
  T.setBasis(btMatrix3x3(X.x(), Y.x(), Zn.x(), X.y(), Y.y(), Zn.y(), X.z(), Y.z(), Zn.z()));
  return T;
}

TqeMatrix ToMatrix(const btTransform& T) {
  TqeMatrix M;
  T.getOpenGLMatrix(&M.M[0][0]);
  return M;
}

btVector3 ToBullet(const TqeVector& V) { return {V.X, V.Y, V.Z}; }
bool IsFinite(const btVector3& V) { return std::isfinite(V.x()) && std::isfinite(V.y()) && std::isfinite(V.z()); }

// A closed shape through the rings: at X, each of half sizes (Y, Z); a ring of size 0 is a point.
std::unique_ptr<btCollisionShape> Hull(std::initializer_list<std::array<btScalar, 3>> Rings) {
  auto Shape = std::make_unique<btConvexHullShape>();
  for (const auto& [X, Y, Z] : Rings) {
    if (Y == 0 && Z == 0) {
      Shape->addPoint({X, 0, 0}, false);
      continue;
    }
    for (int K = 0; K < HullSegments; ++K) {
      const btScalar A = static_cast<btScalar>(K) * SIMD_2_PI / HullSegments;
      Shape->addPoint({X, Y * std::cos(A), Z * std::sin(A)}, false);
    }
  }
  Shape->recalcLocalAabb();
  return Shape;
}

}  // namespace

struct TqeBulletPhysics::TState {
  struct TWorld {
    const TWorldKind* Kind;
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration =
        std::make_unique<btDefaultCollisionConfiguration>();
    std::unique_ptr<btCollisionDispatcher> Dispatcher = std::make_unique<btCollisionDispatcher>(Configuration.get());
    std::unique_ptr<btBroadphaseInterface> Broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver =
        std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> Dynamics = std::make_unique<btDiscreteDynamicsWorld>(
        Dispatcher.get(), Broadphase.get(), Solver.get(), Configuration.get());
  };
  struct TBody {
    TqePhysicsId World = 0;
    bool Dynamic = false;
    // Released while the engine was busy: out of its world, freed when the work ends.
    bool Queued = false;
    TkoWeakPtr<TqeVisualObject> Object;
    std::unique_ptr<btCollisionShape> Shape;
    std::unique_ptr<btRigidBody> Rigid;
  };
  // Searches and steps in progress; bodies released meanwhile wait for the last to end.
  class TBusy {
   public:
    explicit TBusy(TState& State) : State_(State), Alive_(State.Alive) { ++State_.Busy; }
    ~TBusy() {
      if (*Alive_ && --State_.Busy == 0) State_.Flush();
    }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

   private:
    TState& State_;
    std::shared_ptr<const bool> Alive_;
  };

  std::unordered_map<TqePhysicsId, std::unique_ptr<TWorld>> Worlds;
  std::unordered_map<TqePhysicsId, TBody> Bodies;
  std::vector<TqePhysicsId> Queue;
  int Busy = 0;
  // False once the engine is gone: a collision handler may free the scene, and its engine.
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

  ~TState() {
    *Alive = false;
    for (auto& [Id, Body] : Bodies) Unlink(Body);
  }

  TWorld* FindWorld(TqePhysicsId Id) {
    const auto It = Worlds.find(Id);
    return It == Worlds.end() ? nullptr : It->second.get();
  }
  TBody* FindBody(TqePhysicsId Id) {
    const auto It = Bodies.find(Id);
    return It == Bodies.end() || It->second.Queued ? nullptr : &It->second;
  }
  // The body Id when it is Object's own (so an id stale for Object names nothing).
  TBody* Linked(TqePhysicsId Id, const TqeVisualObject* Object) {
    TBody* Body = Id ? FindBody(Id) : nullptr;
    return Body && Body->Object.get() == Object ? Body : nullptr;
  }
  // Takes the body out of its world.
  void Unlink(TBody& Body) {
    if (TWorld* World = FindWorld(Body.World)) World->Dynamics->removeRigidBody(Body.Rigid.get());
    Body.World = 0;
  }
  void Release(TqePhysicsId Id) {
    const auto It = Bodies.find(Id);
    if (It == Bodies.end() || It->second.Queued) return;
    Unlink(It->second);
    It->second.Object = nullptr;
    if (Busy > 0) {
      It->second.Queued = true;
      Queue.push_back(Id);
    } else {
      Bodies.erase(It);
    }
  }
  void Flush() {
    for (const TqePhysicsId Id : Queue) Bodies.erase(Id);
    Queue.clear();
  }
  // The bodies of World whose boxes meet Min..Max.
  std::vector<TqePhysicsId> BodiesIn(TWorld& World, const btVector3& Min, const btVector3& Max) {
    struct TCollect : btBroadphaseAabbCallback {
      std::vector<TqePhysicsId> Ids;
      bool process(const btBroadphaseProxy* Proxy) override {
        Ids.push_back(static_cast<const btCollisionObject*>(Proxy->m_clientObject)->getUserIndex());
        return true;
      }
    } Collect;
    World.Dynamics->getBroadphase()->aabbTest(Min, Max, Collect);
    return std::move(Collect.Ids);
  }
};

namespace {

// The first point where A meets B: on B's surface, with the normal from B towards A.
struct TContact : btCollisionWorld::ContactResultCallback {
  explicit TContact(const btCollisionObject* A) : A_(A) {}
  btScalar addSingleResult(btManifoldPoint& P, const btCollisionObjectWrapper* Wrap0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (Found) return 0;
    Found = true;
    const bool AFirst = Wrap0->getCollisionObject() == A_;
    const btVector3 At = AFirst ? P.getPositionWorldOnB() : P.getPositionWorldOnA();
    const btVector3 Away = AFirst ? P.m_normalWorldOnB : -P.m_normalWorldOnB;
    Point = {At.x(), At.y(), At.z(), 1};
    Normal = {Away.x(), Away.y(), Away.z(), 1};
    return 0;
  }
  bool Found = false;
  TqeVector Point{}, Normal{};

 private:
  const btCollisionObject* A_;
};

}  // namespace

TqeBulletPhysics::TqeBulletPhysics(ImuScene3D& Scene) : TqePhysics(Scene), State_(std::make_unique<TState>()) {}

TqeBulletPhysics::~TqeBulletPhysics() = default;

std::unique_ptr<TqePhysics> TqeBulletPhysics::Make(ImuScene3D& Scene) {
  return std::make_unique<TqeBulletPhysics>(Scene);
}

void RegisterBulletPhysics() { DefaultPhysicsClass = &TqeBulletPhysics::Make; }

// --- worlds ---

TqePhysicsId TqeBulletPhysics::CreateWorld() {
  const TqePhysicsId Id = NextId();
  if (Id == 0) return 0;
  auto World = std::make_unique<TState::TWorld>();
  World->Kind = &CameraWorldKind;
  World->Dynamics->setGravity(World->Kind->Gravity);
  State_->Worlds.emplace(Id, std::move(World));
  return Id;
}

void TqeBulletPhysics::DestroyWorld(TqePhysicsId World) {
  if (!State_->FindWorld(World)) return;
  std::vector<TqePhysicsId> Inside;
  for (const auto& [Id, Body] : State_->Bodies)
    if (Body.World == World) Inside.push_back(Id);
  for (const TqePhysicsId Id : Inside) State_->Release(Id);
  State_->Worlds.erase(World);
  if (CameraWorld_ == World) CameraWorld_ = 0;
  if (ScreenWorld_ == World) ScreenWorld_ = 0;
}

void TqeBulletPhysics::UpdateWorld(TqePhysicsId World, float DeltaTime) {
  TState::TWorld* W = State_->FindWorld(World);
  if (!W || !(DeltaTime > 0) || !std::isfinite(DeltaTime)) return;
  const TState::TBusy Busy(*State_);
  W->Dynamics->stepSimulation(DeltaTime, MaxSubSteps, FixedStep);
  // A body that left its world's box stops where it is.
  const btCollisionObjectArray& Objects = W->Dynamics->getCollisionObjectArray();
  for (int I = 0; I < Objects.size(); ++I) {
    btRigidBody* Rigid = btRigidBody::upcast(Objects[I]);
    if (!Rigid || Rigid->isStaticOrKinematicObject() || !Rigid->isActive()) continue;
    btVector3 Min, Max;
    Rigid->getAabb(Min, Max);
    if (TestAabbAgainstAabb2(Min, Max, W->Kind->Min, W->Kind->Max)) continue;
    Rigid->setLinearVelocity({0, 0, 0});
    Rigid->setAngularVelocity({0, 0, 0});
    Rigid->forceActivationState(ISLAND_SLEEPING);
  }
}

// --- bodies ---

TqePhysicsId TqeBulletPhysics::CreateBoxBody(TqeVisualObject& Object, const TqeVector& Size) {
  return CreateBody(Object, Size, TShape::Box);
}

TqePhysicsId TqeBulletPhysics::CreateSphereBody(TqeVisualObject& Object, const TqeVector& Size) {
  return CreateBody(Object, Size, TShape::Sphere);
}

TqePhysicsId TqeBulletPhysics::CreateConeBody(TqeVisualObject& Object, const TqeVector& Size) {
  return CreateBody(Object, Size, TShape::Cone);
}

TqePhysicsId TqeBulletPhysics::CreateCylinderBody(TqeVisualObject& Object, const TqeVector& Size) {
  return CreateBody(Object, Size, TShape::Cylinder);
}

TqePhysicsId TqeBulletPhysics::CreateBody(TqeVisualObject& Object, const TqeVector& Size, TShape Kind) {
  if (State_->Linked(Object.GetBody(), &Object)) return Object.GetBody();
  const btVector3 Half(std::max(std::abs(Size.X) / 2, MinHalfSize), std::max(std::abs(Size.Y) / 2, MinHalfSize),
                       std::max(std::abs(Size.Z) / 2, MinHalfSize));
  if (!IsFinite(Half)) return 0;
  const bool Screen = Object.GetProjection() == TqeProjection::qeProjectionScreen;
  TqePhysicsId& WorldId = Screen ? ScreenWorld_ : CameraWorld_;
  if (WorldId == 0) {
    WorldId = CreateWorld();
    if (WorldId == 0) return 0;
    if (Screen) {
      TState::TWorld& W = *State_->FindWorld(WorldId);
      W.Kind = &ScreenWorldKind;
      W.Dynamics->setGravity(W.Kind->Gravity);
    }
  }
  TState::TWorld* World = State_->FindWorld(WorldId);
  const TqePhysicsId Id = World ? NextId() : 0;
  if (Id == 0) return 0;

  TState::TBody Body;
  Body.World = WorldId;
  Body.Dynamic = Object.GetDynamic();
  Body.Object = &Object;
  // Cylinders and cones lie along X, as their meshes; Bullet's own are round, so one of
  // elliptic section is the hull of its rings.
  const bool Round = Half.y() == Half.z();
  switch (Kind) {
    case TShape::Box:
      Body.Shape = std::make_unique<btBoxShape>(Half);
      break;
    case TShape::Sphere:
      if (Half.x() == Half.y() && Round) {
        Body.Shape = std::make_unique<btSphereShape>(Half.x());
      } else {
        const btVector3 Centre(0, 0, 0);
        const btScalar Radius = 1;
        Body.Shape = std::make_unique<btMultiSphereShape>(&Centre, &Radius, 1);
        Body.Shape->setLocalScaling(Half);
      }
      break;
    case TShape::Cylinder:
      if (Round)
        Body.Shape = std::make_unique<btCylinderShapeX>(Half);
      else
        Body.Shape = Hull({{{Half.x(), Half.y(), Half.z()}}, {{-Half.x(), Half.y(), Half.z()}}});
      break;
    case TShape::Cone:
      if (Round)
        Body.Shape = std::make_unique<btConeShapeX>(Half.y(), 2 * Half.x());
      else
        Body.Shape = Hull({{{-Half.x(), Half.y(), Half.z()}}, {{Half.x(), 0, 0}}});
      break;
  }
  // Bullet's margin is meant for bodies of a metre or so: smaller ones keep their shape.
  if (Kind != TShape::Sphere) Body.Shape->setMargin(std::min(Body.Shape->getMargin(), Half[Half.minAxis()] / 10));

  const btScalar Mass = Body.Dynamic ? (Size.W > 0 && std::isfinite(Size.W) ? Size.W : 1) : 0;
  btVector3 Inertia(0, 0, 0);
  if (Body.Dynamic) Body.Shape->calculateLocalInertia(Mass, Inertia);
  Body.Rigid = std::make_unique<btRigidBody>(Mass, nullptr, Body.Shape.get(), Inertia);
  Body.Rigid->setUserIndex(Id);
  btTransform Transform = RigidTransform(Object.GetAbsoluteMatrix());
  if (Body.Dynamic) {
    Body.Rigid->setSleepingThresholds(World->Kind->LinearSleep, World->Kind->AngularSleep);
    if (Screen) {
      // Kept at depth 0 on the screen, turning only about the screen's normal.
      Transform.getOrigin().setZ(0);
      Body.Rigid->setLinearFactor({1, 1, 0});
      Body.Rigid->setAngularFactor({0, 0, 1});
    }
  }
  Body.Rigid->setWorldTransform(Transform);
  World->Dynamics->addRigidBody(Body.Rigid.get());
  State_->Bodies.emplace(Id, std::move(Body));
  return Id;
}

void TqeBulletPhysics::DestroyBody(TqePhysicsId& Body) {
  if (Body == 0) return;
  State_->Release(Body);
  Body = 0;
}

TqeVisualObject* TqeBulletPhysics::GetBodyObject(TqePhysicsId Body) {
  TState::TBody* B = State_->FindBody(Body);
  return B ? B->Object.get() : nullptr;
}

void TqeBulletPhysics::SetBodyMatrix(TqePhysicsId Body, const TqeMatrix& Matrix) {
  TState::TBody* B = State_->FindBody(Body);
  if (!B || !IsFinite(Matrix)) return;
  btTransform Transform = RigidTransform(Matrix);
  btRigidBody& Rigid = *B->Rigid;
  if (B->Dynamic && Rigid.getLinearFactor().z() == 0) Transform.getOrigin().setZ(0);
  const btTransform& Current = Rigid.getWorldTransform();
  // The object's own matrix read back from the body: nothing moved, nothing wakes.
  if ((Current.getOrigin() - Transform.getOrigin()).length2() <= SIMD_EPSILON * (1 + Current.getOrigin().length2()) &&
      Current.getRotation().angleShortestPath(Transform.getRotation()) <= 1e-5f)
    return;
  Rigid.setWorldTransform(Transform);
  Rigid.setInterpolationWorldTransform(Transform);
  Rigid.activate(true);
  if (TState::TWorld* World = State_->FindWorld(B->World)) World->Dynamics->updateSingleAabb(&Rigid);
}

TqeMatrix TqeBulletPhysics::GetBodyMatrix(TqePhysicsId Body) {
  const TState::TBody* B = State_->FindBody(Body);
  return B ? ToMatrix(B->Rigid->getWorldTransform()) : IdentityMatrix3D;
}

TqeBodyVelocity TqeBulletPhysics::GetBodyVelocity(TqePhysicsId Body) {
  const TState::TBody* B = State_->FindBody(Body);
  if (!B) return {};
  const btVector3 L = B->Rigid->getLinearVelocity(), A = B->Rigid->getAngularVelocity();
  return {{L.x(), L.y(), L.z(), 0}, {A.x(), A.y(), A.z(), 0}};
}

void TqeBulletPhysics::SetBodyVelocity(TqePhysicsId Body, const TqeBodyVelocity& Velocity) {
  TState::TBody* B = State_->FindBody(Body);
  const btVector3 L = ToBullet(Velocity.Linear), A = ToBullet(Velocity.Angular);
  if (!B || !B->Dynamic || !IsFinite(L) || !IsFinite(A)) return;
  btRigidBody& Rigid = *B->Rigid;
  Rigid.setLinearVelocity(L * Rigid.getLinearFactor());
  Rigid.setAngularVelocity(A * Rigid.getAngularFactor());
  Rigid.activate(true);
}

bool TqeBulletPhysics::IsBodyFrozen(TqePhysicsId Body) const {
  const TState::TBody* B = State_->FindBody(Body);
  return B && B->Dynamic && !B->Rigid->isActive();
}

std::size_t TqeBulletPhysics::GetBodyCount() const { return State_->Bodies.size(); }

// --- impulses ---

void TqeBulletPhysics::AddImpulse(TqeVisualObject& Object, const TqeVector& Impulse) {
  TState::TBody* B = State_->Linked(Object.GetBody(), &Object);
  const btVector3 Change = ToBullet(Impulse);
  if (!B || !B->Dynamic || !Object.GetVisible() || !IsFinite(Change)) return;
  B->Rigid->activate(true);
  B->Rigid->setLinearVelocity(B->Rigid->getLinearVelocity() + Change * B->Rigid->getLinearFactor());
}

void TqeBulletPhysics::Explode(TqePhysicsId World, const TqeVector& Centre, float Radius, float Force) {
  TState::TWorld* W = State_->FindWorld(World);
  const btVector3 C = ToBullet(Centre), Reach(std::abs(Radius), std::abs(Radius), std::abs(Radius));
  if (!W || !IsFinite(C) || !IsFinite(Reach) || !std::isfinite(Force)) return;
  for (const TqePhysicsId Id : State_->BodiesIn(*W, C - Reach, C + Reach)) {
    TState::TBody* B = State_->FindBody(Id);
    if (!B || !B->Dynamic) continue;
    const btVector3 Away = B->Rigid->getWorldTransform().getOrigin() - C;
    if (std::abs(Away.x()) <= 1e-10f && std::abs(Away.y()) <= 1e-10f && std::abs(Away.z()) <= 1e-10f) continue;
    B->Rigid->activate(true);
    B->Rigid->setLinearVelocity(B->Rigid->getLinearVelocity() +
                                Away.normalized() * Force * B->Rigid->getLinearFactor());
  }
}

// --- collisions ---

namespace {

bool Listed(const std::vector<TqeVisualObject*>& List, const TqeVisualObject* Object) {
  return std::find(List.begin(), List.end(), Object) != List.end();
}

}  // namespace

std::int32_t TqeBulletPhysics::FindCollisions(TqeVisualObject& Object, std::vector<TqeVisualObject*>& IgnoreList) {
  return Search(Object, IgnoreList, true);
}

std::int32_t TqeBulletPhysics::FindCollisionsMarked(TqeVisualObject& Object, std::vector<TqeVisualObject*>& List) {
  return Search(Object, List, false);
}

std::int32_t TqeBulletPhysics::Search(TqeVisualObject& Object, std::vector<TqeVisualObject*>& List, bool Report) {
  const TqePhysicsId OwnId = Object.GetBody();
  TState::TBody* Own = State_->Linked(OwnId, &Object);
  if (!Own || !Object.GetVisible() || Listed(List, &Object)) return 0;
  TState::TWorld* World = State_->FindWorld(Own->World);
  if (!World) return 0;
  if (!Report) List.push_back(&Object);
  const TState::TBusy Busy(*State_);
  const std::shared_ptr<const bool> Alive = State_->Alive;
  btVector3 Min, Max;
  Own->Shape->getAabb(Own->Rigid->getWorldTransform(), Min, Max);
  std::int32_t Contacts = 0;
  // Collected first, and each looked up again: a handler may release bodies, this one too.
  for (const TqePhysicsId Id : State_->BodiesIn(*World, Min, Max)) {
    if (Id == OwnId) continue;
    Own = State_->Linked(OwnId, &Object);
    World = Own ? State_->FindWorld(Own->World) : nullptr;
    if (!World) break;
    TState::TBody* Other = State_->FindBody(Id);
    TqeVisualObject* OtherObject = Other ? Other->Object.get() : nullptr;
    if (!OtherObject || !OtherObject->GetVisible() || (Report && Listed(List, OtherObject))) continue;
    TContact Contact(Own->Rigid.get());
    World->Dynamics->contactPairTest(Own->Rigid.get(), Other->Rigid.get(), Contact);
    if (!Contact.Found) continue;
    ++Contacts;
    if (!Report) continue;
    Object.DoCollision(OtherObject, Contact.Point, Contact.Normal);
    if (!*Alive) break;
  }
  return Contacts;
}

}  // namespace ko

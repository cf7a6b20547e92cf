// SPDX-License-Identifier: MIT
// TqePhysics: the rigid-body engine as the 3D scene and its objects see it. A scene makes
// its engine on the first body request, from DefaultPhysicsClass (nullptr until a
// physics binding installs one: then scenes have no engine and objects no bodies), and
// frees it with itself. Worlds and bodies are 32-bit ids into the engine's own tables,
// 0 for none, never pointers: an object keeps its body's id and a stale id names nothing.
// An engine keeps two worlds, one for camera-projected and one for screen-projected
// objects, which the scene's real-time step advances.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene3d/core/math/qe_math.h"

namespace ko {

class ImuScene3D;
class TqeVisualObject;

// A world's or a body's id in its engine; 0 names none.
using TqePhysicsId = std::int32_t;

// How a body moves: units per second along, and radians per second about, each world axis.
struct TqeBodyVelocity {
  TqeVector Linear{0, 0, 0, 0};
  TqeVector Angular{0, 0, 0, 0};
};

class TqePhysics {
 public:
  explicit TqePhysics(ImuScene3D& Scene) : Scene_(Scene) {}
  virtual ~TqePhysics() = default;
  TqePhysics(const TqePhysics&) = delete;
  TqePhysics& operator=(const TqePhysics&) = delete;

  ImuScene3D& GetScene() const { return Scene_; }
  // 0 until the engine makes them (with the first body of their kind).
  TqePhysicsId GetCameraWorld() const { return CameraWorld_; }
  TqePhysicsId GetScreenWorld() const { return ScreenWorld_; }

  virtual TqePhysicsId CreateWorld() = 0;
  virtual void DestroyWorld(TqePhysicsId World) = 0;
  // Advances World by DeltaTime seconds.
  virtual void UpdateWorld(TqePhysicsId World, float DeltaTime) = 0;
  // Tells Object (DoCollision) of every visible object whose body touches its body,
  // except those in IgnoreList; FindCollisionsMarked first adds Object to the list.
  // The answer is the engine's own; callers ignore it.
  virtual std::int32_t FindCollisions(TqeVisualObject& Object, std::vector<TqeVisualObject*>& IgnoreList) = 0;
  virtual std::int32_t FindCollisionsMarked(TqeVisualObject& Object, std::vector<TqeVisualObject*>& List) = 0;
  // The object that owns Body; nullptr for an id that names none.
  virtual TqeVisualObject* GetBodyObject(TqePhysicsId Body) = 0;
  // A body of Object's shape and Size (W 1 as the mass); 0 when none could be made.
  virtual TqePhysicsId CreateBoxBody(TqeVisualObject& Object, const TqeVector& Size) = 0;
  virtual TqePhysicsId CreateSphereBody(TqeVisualObject& Object, const TqeVector& Size) = 0;
  virtual TqePhysicsId CreateConeBody(TqeVisualObject& Object, const TqeVector& Size) = 0;
  virtual TqePhysicsId CreateCylinderBody(TqeVisualObject& Object, const TqeVector& Size) = 0;
  // Releases Body and sets it to 0.
  virtual void DestroyBody(TqePhysicsId& Body) = 0;
  virtual void SetBodyMatrix(TqePhysicsId Body, const TqeMatrix& Matrix) = 0;
  virtual TqeMatrix GetBodyMatrix(TqePhysicsId Body) = 0;
  // Zero for an id that names none; setting it wakes a frozen body.
  virtual TqeBodyVelocity GetBodyVelocity(TqePhysicsId Body) = 0;
  virtual void SetBodyVelocity(TqePhysicsId Body, const TqeBodyVelocity& Velocity) = 0;
  virtual void AddImpulse(TqeVisualObject& Object, const TqeVector& Impulse) = 0;
  // Pushes every body near Centre outwards.
  virtual void Explode(TqePhysicsId World, const TqeVector& Centre, float Radius, float Force) = 0;

 protected:
  TqePhysicsId CameraWorld_ = 0;
  TqePhysicsId ScreenWorld_ = 0;

 private:
  ImuScene3D& Scene_;
};

// Makes the engine of Scene; the physics binding installs it.
using TqePhysicsClass = std::unique_ptr<TqePhysics> (*)(ImuScene3D& Scene);
extern TqePhysicsClass DefaultPhysicsClass;

}  // namespace ko

// SPDX-License-Identifier: MIT
// TqeBulletPhysics: the 3D scene's rigid-body engine on Bullet. It keeps two worlds, made
// with their first body: the camera world, (-1000, -1000, -1000) to (1000, 1000, 1000),
// where gravity pulls along -Z (the scene's up axis is Z); and the screen world, in pixels
// from (-1000, -1000, -10) to (2000, 2000, 10), where gravity pulls down the screen (+Y),
// dynamic bodies stay at depth 0 and only turn about the screen's normal. A dynamic body
// that leaves its world's box stops there, frozen.
//
// Bodies are boxes, ellipsoids, and cylinders and cones along the object's local X axis
// (length Width, as their meshes), of mass 1 for a Dynamic object and static for a
// Collider, with the inertia of their shape. A still dynamic body freezes (sleeps) until
// something touches or moves it. Ids are never reused, so a stale id names nothing; the
// engine holds its objects weakly, so nothing it does reaches a freed object. A body
// released while the engine is stepping or searching goes when that work ends, and with
// the engine go its bodies and worlds.
//
// Bullet stays inside qe_bullet_physics.cpp: this header names none of its types.
#pragma once

#include <memory>
#include <vector>

#include "scene3d/core/physics/qe_physics.h"

namespace ko {

class TqeBulletPhysics : public TqePhysics {
 public:
  explicit TqeBulletPhysics(ImuScene3D& Scene);
  ~TqeBulletPhysics() override;

  // The engine class the 3D library installs as DefaultPhysicsClass.
  static std::unique_ptr<TqePhysics> Make(ImuScene3D& Scene);

  TqePhysicsId CreateWorld() override;
  void DestroyWorld(TqePhysicsId World) override;
  void UpdateWorld(TqePhysicsId World, float DeltaTime) override;
  // The number of contacts found.
  std::int32_t FindCollisions(TqeVisualObject& Object, std::vector<TqeVisualObject*>& IgnoreList) override;
  std::int32_t FindCollisionsMarked(TqeVisualObject& Object, std::vector<TqeVisualObject*>& List) override;
  TqeVisualObject* GetBodyObject(TqePhysicsId Body) override;
  TqePhysicsId CreateBoxBody(TqeVisualObject& Object, const TqeVector& Size) override;
  TqePhysicsId CreateSphereBody(TqeVisualObject& Object, const TqeVector& Size) override;
  TqePhysicsId CreateConeBody(TqeVisualObject& Object, const TqeVector& Size) override;
  TqePhysicsId CreateCylinderBody(TqeVisualObject& Object, const TqeVector& Size) override;
  void DestroyBody(TqePhysicsId& Body) override;
  // Scale and shear are taken out first: a body has a rotation and a place only.
  void SetBodyMatrix(TqePhysicsId Body, const TqeMatrix& Matrix) override;
  TqeMatrix GetBodyMatrix(TqePhysicsId Body) override;
  TqeBodyVelocity GetBodyVelocity(TqePhysicsId Body) override;
  // A static body keeps still; a screen body keeps to the screen's plane.
  void SetBodyVelocity(TqePhysicsId Body, const TqeBodyVelocity& Velocity) override;
  // A change of velocity, given to the body's centre.
  void AddImpulse(TqeVisualObject& Object, const TqeVector& Impulse) override;
  void Explode(TqePhysicsId World, const TqeVector& Centre, float Radius, float Force) override;

  // Whether a dynamic body rests frozen until something wakes it.
  bool IsBodyFrozen(TqePhysicsId Body) const;
  // The bodies the engine holds, those waiting to go included.
  std::size_t GetBodyCount() const;

 private:
  struct TState;
  enum class TShape : std::uint8_t { Box, Sphere, Cone, Cylinder };
  TqePhysicsId CreateBody(TqeVisualObject& Object, const TqeVector& Size, TShape Shape);
  // The collision search; reports contacts to Object when Report is set.
  std::int32_t Search(TqeVisualObject& Object, std::vector<TqeVisualObject*>& List, bool Report);

  std::unique_ptr<TState> State_;
};

// Makes TqeBulletPhysics the engine of every scene made from now on.
void RegisterBulletPhysics();

}  // namespace ko

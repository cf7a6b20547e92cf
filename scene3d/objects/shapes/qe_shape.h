// SPDX-License-Identifier: MIT
// TqeShape: the base of the drawable 3D objects that carry a material of their own. The
// material is put into the canvas before the object draws, with its diffuse alpha
// multiplied by the object's absolute opacity, and fill and shading are reset after it,
// so a wireframe or flat material affects only its own object.
//
// RayCastBox: the box pick most shapes share (the ray in the object's space, the hit in
// world space).
#pragma once

#include "scene3d/core/math/qe_math.h"
#include "scene3d/core/objects/qe_visual_object.h"
#include "scene3d/core/values/qe_material.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TqeShape : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The material starts with a random opaque diffuse colour.
  explicit TqeShape(TkoComponent* Owner);
  ~TqeShape() override;

  TqeMaterial* GetMaterial() const { return Material_.get(); }
  // Copies Value (Assign); the material's change repaints.
  void SetMaterial(const TqeMaterial* Value);

 protected:
  void BeforePaint() override;
  void AfterPaint() override;

 private:
  void MaterialChanged(TkoPersistent*) { Repaint(); }

  TkoOwned<TqeMaterial> Material_;
};

// The face the ray enters within 0.501 of each half size, ahead of the origin; on a hit
// true and Hit in world space. A ray starting inside the box misses.
bool RayCastBox(TqeVisualObject& Object, const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit);

}  // namespace ko

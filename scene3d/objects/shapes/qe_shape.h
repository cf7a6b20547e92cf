// SPDX-License-Identifier: MIT
// TqeShape: the base of the drawable 3D shapes: a material of its own, put into the
// canvas (with the object's opacity on its diffuse alpha) before drawing, and the render
// states it may change put back after. RayCastBox is the box pick most shapes use.
#pragma once

#include "scene3d/core/objects/qe_visual_object.h"
#include "scene3d/core/values/qe_material.h"

namespace ko {

class TqeShape : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeShape(TkoComponent* Owner);
  ~TqeShape() override;

  TqeMaterial* GetMaterial() const { return Material_.get(); }
  // Copies Value into the own material.
  void SetMaterial(const TqeMaterial* Value);

 protected:
  void BeforePaint() override;
  void AfterPaint() override;

 private:
  void MaterialChanged(TkoPersistent*) { Repaint(); }

  TkoOwned<TqeMaterial> Material_;
};

// The box test in Object's own space; Hit in world space.
bool RayCastBox(TqeVisualObject& Object, const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit);

}  // namespace ko

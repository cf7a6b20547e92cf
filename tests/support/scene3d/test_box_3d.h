// SPDX-License-Identifier: MIT
// TqeTestBox: a solid box for 3D tests: draws itself with FillCube in the material's
// diffuse colour and is hit where the ray enters its box.
#pragma once

#include "scene3d/core/objects/qe_visual_object.h"

namespace ko {

class TqeTestBox : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeTestBox(TkoComponent* Owner) : TqeVisualObject(Owner) {}
  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override {
    return BoxRayIntersect(RayPos, RayDir, Hit);
  }
  int Renders = 0;
  // The diffuse colour the box draws with; 0 keeps the canvas material's.
  TqeColor Color = 0;
};

}  // namespace ko

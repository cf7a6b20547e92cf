// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_shape.h"

#include <random>

namespace ko {

namespace {

// The properties are the shared layout and physics ones plus Material, which is listed with a
// getter only, so it is reached through the shape's own material object.
std::vector<TkoPropInfo> ShapeProperties() {
  std::vector<TkoPropInfo> Props = LayoutAndPhysicsProperties();
  Props.push_back(ObjectProp("Material", &TqeShape::GetMaterial));
  return Props;
}

}  // namespace

const TkoClassInfo TqeShape::ClassInfo = DefineClass<TqeShape, TqeVisualObject>("TqeShape", ShapeProperties());

TqeShape::TqeShape(TkoComponent* Owner) : TqeVisualObject(Owner), Material_(new TqeMaterial) {
  // A function-local static, so all shapes share one generator that is seeded once on first
  // construction; successive shapes then get different diffuse colours.
  static std::minstd_rand Random{std::random_device{}()};
  // Alpha is forced to 0xFF, so a new shape starts opaque; the modulo keeps the RGB part within 0
  // to 0xFFFFFE.
  Material_->SetDiffuseColor(0xFF000000u | static_cast<TqeColor>(Random() % 0xFFFFFFu));
  // Any later edit of the material repaints the shape.
  Material_->OnChange = TkoNotifyEvent::Bind<&TqeShape::MaterialChanged>(this);
}

TqeShape::~TqeShape() = default;

void TqeShape::SetMaterial(const TqeMaterial* Value) {
  // A null Value is ignored, and the pointer is never kept: only its values are copied into the
  // material this shape owns.
  if (Value) Material_->Assign(*Value);
}

void TqeShape::BeforePaint() {
  TqeVisualObject::BeforePaint();
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // The canvas receives a copy, so scaling the diffuse alpha by the absolute opacity on the next
  // line leaves the shape's own material colour unchanged.
  Canvas->SetMaterial(*Material_);
  Canvas->GetMaterial()->SetDiffuseColor(qeColorWithOpacity(Material_->GetDiffuseColor(), GetAbsoluteOpacity()));
}

void TqeShape::AfterPaint() {
  TqeVisualObject::AfterPaint();
  if (TqeCanvas* Canvas = GetCanvas()) {
    // Solid and Gouraud are set back after every paint, so a state that a subclass's Render
    // changed does not carry over to the next object drawn.
    Canvas->SetRenderState(TqeRenderState::qeRsSolid);
    Canvas->SetRenderState(TqeRenderState::qeRsGouraud);
  }
}

bool RayCastBox(TqeVisualObject& Object, const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return Object.BoxRayIntersect(RayPos, RayDir, Hit);
}

}  // namespace ko

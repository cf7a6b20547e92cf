// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_shape.h"

#include <random>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "vector/core/objects/class_info.h"

namespace ko {

namespace {

// A random opaque colour: 24 random bits (all but white) under an alpha of $FF.
TqeColor RandomOpaqueColor() {
  static std::minstd_rand Generator{std::random_device{}()};
  std::uniform_int_distribution<TqeColor> Channels(0, 0xFFFFFEu);
  return Channels(Generator) | 0xFF000000u;
}

}  // namespace

namespace {

std::vector<TkoPropInfo> ShapeProperties() {
  std::vector<TkoPropInfo> Properties = LayoutAndPhysicsProperties();
  Properties.push_back(ObjectProp("Material", &TqeShape::GetMaterial));
  return Properties;
}

}  // namespace

const TkoClassInfo TqeShape::ClassInfo = DefineClass<TqeShape, TqeVisualObject>("TqeShape", ShapeProperties());

TqeShape::TqeShape(TkoComponent* Owner) : TqeVisualObject(Owner), Material_(new TqeMaterial) {
  Material_->SetDiffuseColor(RandomOpaqueColor());
  Material_->OnChange = TkoNotifyEvent::Bind<&TqeShape::MaterialChanged>(this);
}

TqeShape::~TqeShape() = default;

void TqeShape::SetMaterial(const TqeMaterial* Value) {
  if (Value) Material_->Assign(*Value);
}

void TqeShape::BeforePaint() {
  const TkoAliveGuard Alive(this);
  TqeVisualObject::BeforePaint();
  TqeCanvas* Canvas = Alive ? GetCanvas() : nullptr;
  if (!Canvas) return;
  // The canvas's copy takes the opacity, so the shape's own material never changes (and
  // never repaints) while it draws.
  Canvas->SetMaterial(*Material_);
  TqeMaterial& Current = *Canvas->GetMaterial();
  Current.SetTexture(Material_->GetTexture());
  Current.SetDiffuseColor(qeColorWithOpacity(Material_->GetDiffuseColor(), GetAbsoluteOpacity()));
}

void TqeShape::AfterPaint() {
  TqeVisualObject::AfterPaint();
  if (TqeCanvas* Canvas = GetCanvas()) {
    Canvas->SetRenderState(TqeRenderState::qeRsSolid);
    Canvas->SetRenderState(TqeRenderState::qeRsGouraud);
  }
}

bool RayCastBox(TqeVisualObject& Object, const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return Object.BoxRayIntersect(RayPos, RayDir, Hit);
}

}  // namespace ko

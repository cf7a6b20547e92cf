// SPDX-License-Identifier: MIT
#include "scene3d/objects/layers/qe_layer.h"

#include <cmath>
#include <limits>
#include <optional>

#include "vector/core/objects/class_info.h"

namespace ko {

namespace {

// Toward zero, kept inside the integer range: a captured layer reports points far off.
std::int32_t TruncToInt32(float Value) {
  // NaN would make the integer cast undefined, so it maps to 0.
  if (std::isnan(Value)) return 0;
  // The value is truncated in double, which holds both integer limits exactly; float cannot hold
  // the upper limit. For example, -3.7 gives -3 and 1e10 gives the upper limit.
  const double T = std::trunc(static_cast<double>(Value));
  if (T <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (T >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(T);
}

}  // namespace

// An empty optional leaves the property with no default, so every value counts as set.
TkoPropInfo LayerAlignProperty() {
  return EnumProp("LayerAlign", &TqeCustomLayer::GetLayerAlign, &TqeCustomLayer::SetLayerAlign,
                  std::optional<TqeLayerAlign>());
}

// The redeclared defaults for Width, Depth and TwoSide match what the constructor sets. Height is
// set to 1 but is not redeclared.
const TkoClassInfo TqeCustomLayer::ClassInfo = DefineClass<TqeCustomLayer, TqeVisualObject>(
    "TqeCustomLayer",
    {
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(4.f))),
        Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(3.f))),
        Redeclared(BoolProp("TwoSide", &TqeVisualObject::GetTwoSide, &TqeVisualObject::SetTwoSide, true)),
        EventProp("OnLayerMouseMove", &TqeCustomLayer::GetOnLayerMouseMove, &TqeCustomLayer::SetOnLayerMouseMove),
        EventProp("OnLayerMouseDown", &TqeCustomLayer::GetOnLayerMouseDown, &TqeCustomLayer::SetOnLayerMouseDown),
        EventProp("OnLayerMouseUp", &TqeCustomLayer::GetOnLayerMouseUp, &TqeCustomLayer::SetOnLayerMouseUp),
    });

// Height 1 gives the layer's box a thickness for LayerBoxEntry even though the layer is drawn
// flat.
TqeCustomLayer::TqeCustomLayer(TkoComponent* Owner) : TqeVisualObject(Owner) {
  SetTwoSide(true);
  SetWidth(4);
  SetDepth(3);
  SetHeight(1);
}

// An unchanged value returns early, so the parent is not laid out again for nothing. A layer
// without a visual parent only stores the value.
void TqeCustomLayer::SetLayerAlign(TqeLayerAlign Value) {
  if (Value == LayerAlign_) return;
  LayerAlign_ = Value;
  if (TqeVisualObject* Parent = GetVisualParent()) Parent->Realign();
}

// --- layer events ---

void TqeCustomLayer::LayerMouseMove(TkoShiftState Shift, float X, float Y) {
  // Truncation toward zero makes -0.5 and 0.5 both report 0, so points just outside the left or
  // top edge read as the edge.
  FireEvent(OnLayerMouseMove_, this, Shift, TruncToInt32(X), TruncToInt32(Y));
}

void TqeCustomLayer::LayerMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  FireEvent(OnLayerMouseDown_, this, Button, Shift, TruncToInt32(X), TruncToInt32(Y));
}

void TqeCustomLayer::LayerMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  FireEvent(OnLayerMouseUp_, this, Button, Shift, TruncToInt32(X), TruncToInt32(Y));
}

// --- hit test and mapping ---

bool TqeCustomLayer::HoldsCapture() {
  // A layer that is in no scene never holds the capture.
  ImuScene3D* Scene = GetScene();
  return Scene && Scene->GetCaptured() == this;
}

bool TqeCustomLayer::LayerBoxEntry(const TqeVector& RayPos, const TqeVector& RayDir, float Scale,
                                   TqeVector& Local) const {
  // The extents are all scaled by the same factor. With Width 4, Height 1, Depth 3 and Scale 10,
  // the box is 40 x 10 x 30.
  const TqeVector Size{GetWidth() * Scale, GetHeight() * Scale, GetDepth() * Scale, 0};
  return qeRayBoxEntry(RayPos, RayDir, Size, LayerBoxTolerance, Local);
}

// W = 1 treats the vector as a point, so the layer's translation applies as well as its rotation
// and scale.
TqeVector TqeCustomLayer::LocalHitToWorld(const TqeVector& Local) {
  return LocalToAbsoluteVector({Local.X, Local.Y, Local.Z, 1});
}

bool TqeCustomLayer::LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, TqeVector& Local) {
  // The real box is always tried first. The ten-fold box is tested only while captured, and only
  // after the real box has missed.
  return LayerBoxEntry(RayPos, RayDir, 1, Local) ||
         (Captured && LayerBoxEntry(RayPos, RayDir, CapturedLayerBoxScale, Local));
}

bool TqeCustomLayer::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  TqeVector Local;
  if (!LayerRayHit(RayPos, RayDir, HoldsCapture(), Local)) return false;
  Hit = LocalHitToWorld(Local);
  return true;
}

// In space, layer Y runs against local Z. With Depth 3, a hit at Z = 1.5 gives Y = 0 (the top) and
// Z = -1.5 gives Y = 3. On the screen, Y = -Height/2 is the top.
bool TqeCustomLayer::LocalToLayer(const TqeVector& Local, float& X, float& Y) {
  const float W = GetWidth();
  const float H = GetProjection() == TqeProjection::qeProjectionScreen ? GetHeight() : GetDepth();
  // Negated comparisons also reject NaN extents.
  if (!(W > 0) || !(H > 0)) return false;
  // With Width 4, the left face at X = -2 gives 0 and the centre gives 2.
  X = W / 2 + Local.X;
  Y = GetProjection() == TqeProjection::qeProjectionScreen ? H / 2 + Local.Y : H / 2 - Local.Z;
  return true;
}

bool TqeCustomLayer::RayToLayer(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, float& X, float& Y) {
  TqeVector Local;
  // LocalToLayer is virtual, so a descendant's mapping decides the units of X and Y.
  return LayerRayHit(RayPos, RayDir, Captured, Local) && LocalToLayer(Local, X, Y);
}

bool TqeCustomLayer::RayToLayer(const TqeVector& RayPos, const TqeVector& RayDir, float& X, float& Y) {
  return RayToLayer(RayPos, RayDir, HoldsCapture(), X, Y);
}

void TqeCustomLayer::MouseDown3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                                 const TqeVector& RayDir) {
  // The guard lets the code check whether the base handler freed the layer, so nothing touches a
  // freed layer.
  const TkoAliveGuard Alive(this);
  TqeVisualObject::MouseDown3D(Button, Shift, X, Y, RayPos, RayDir);
  float LX, LY;
  if (Alive && RayToLayer(RayPos, RayDir, LX, LY)) LayerMouseDown(Button, Shift, LX, LY);
}

void TqeCustomLayer::MouseMove3D(TkoShiftState Shift, float X, float Y, float Dx, float Dy, const TqeVector& RayPos,
                                 const TqeVector& RayDir) {
  const TkoAliveGuard Alive(this);
  TqeVisualObject::MouseMove3D(Shift, X, Y, Dx, Dy, RayPos, RayDir);
  float LX, LY;
  if (Alive && RayToLayer(RayPos, RayDir, LX, LY)) LayerMouseMove(Shift, LX, LY);
}

void TqeCustomLayer::MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                               const TqeVector& RayDir) {
  // The release ends an auto-capture: the position is taken with the capture the drag had,
  // so a release beyond the layer's edge still reaches it.
  const bool Captured = HoldsCapture();
  const TkoAliveGuard Alive(this);
  TqeVisualObject::MouseUp3D(Button, Shift, X, Y, RayPos, RayDir);
  float LX, LY;
  if (Alive && RayToLayer(RayPos, RayDir, Captured, LX, LY)) LayerMouseUp(Button, Shift, LX, LY);
}

TqeVector LayerSurfacePoint(const TqeCustomLayer& Layer, const TqeVector& RayPos, const TqeVector& RayDir,
                            const TqeVector& Fallback) {
  // A screen layer lies in its local XY plane and a camera layer in its XZ plane.
  const TqeVector Normal =
      Layer.GetProjection() == TqeProjection::qeProjectionScreen ? TqeVector{0, 0, 1, 0} : TqeVector{0, 1, 0, 0};
  TqeVector OnSurface;
  // The plane passes through the local origin, written with W = 1 as a point.
  return qeRayPlaneIntersect(RayPos, RayDir, {0, 0, 0, 1}, Normal, &OnSurface) ? OnSurface : Fallback;
}

}  // namespace ko

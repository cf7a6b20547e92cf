// SPDX-License-Identifier: MIT
// TqeCustomLayer: the base of the 3D layers, a flat visual object whose surface is
// addressed in 2D layer coordinates (origin at the top-left corner, x right, y down). It
// hit-tests itself as a box that grows ten-fold while it holds the scene's mouse capture,
// turns each 3D mouse event into a position on its surface and raises a layer mouse event
// there, and carries LayerAlign, by which the parent's layout stacks screen layers.
// Buffer and object layers derive from it and report positions in bitmap pixels.
#pragma once

#include <cstdint>

#include "scene3d/core/objects/qe_visual_object.h"

namespace ko {

// Positions truncated toward zero to whole layer units.
using TqeLayerMouseMoveEvent = TkoEvent<TkoPersistent*, TkoShiftState, std::int32_t, std::int32_t>;
using TqeLayerMouseEvent = TkoEvent<TkoPersistent*, TkoMouseButton, TkoShiftState, std::int32_t, std::int32_t>;

// The tolerance of the layer's box test, a little more than half of each extent, so a ray
// grazing an edge still hits.
inline constexpr float LayerBoxTolerance = 0.503f;
// While the layer holds the capture its box is this many times larger, so drags go on
// beyond its edges.
inline constexpr float CapturedLayerBoxScale = 10.f;

class TqeCustomLayer : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeCustomLayer(TkoComponent* Owner);

  // --- layer mouse events, X and Y in layer coordinates ---
  // Each raises its published event; descendants route the position further and call
  // the base first.
  virtual void LayerMouseMove(TkoShiftState Shift, float X, float Y);
  virtual void LayerMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  virtual void LayerMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y);

  const TqeLayerMouseMoveEvent& GetOnLayerMouseMove() const { return OnLayerMouseMove_; }
  void SetOnLayerMouseMove(TqeLayerMouseMoveEvent Value) { OnLayerMouseMove_ = std::move(Value); }
  const TqeLayerMouseEvent& GetOnLayerMouseDown() const { return OnLayerMouseDown_; }
  void SetOnLayerMouseDown(TqeLayerMouseEvent Value) { OnLayerMouseDown_ = std::move(Value); }
  const TqeLayerMouseEvent& GetOnLayerMouseUp() const { return OnLayerMouseUp_; }
  void SetOnLayerMouseUp(TqeLayerMouseEvent Value) { OnLayerMouseUp_ = std::move(Value); }

  bool IsLayer() const override { return true; }
  TqeLayerAlign GetLayerAlign() const override { return LayerAlign_; }
  // A new value makes a visual parent lay out its children again.
  void SetLayerAlign(TqeLayerAlign Value);

  // The ray in local space; Hit in world space.
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
  void MouseDown3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                   const TqeVector& RayDir) override;
  void MouseMove3D(TkoShiftState Shift, float X, float Y, float Dx, float Dy, const TqeVector& RayPos,
                   const TqeVector& RayDir) override;
  void MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                 const TqeVector& RayDir) override;

  // Where the ray (in local space) meets the layer, in layer coordinates; false when it
  // misses or the layer has no area. Captured tests as if the layer held the capture.
  bool RayToLayer(const TqeVector& RayPos, const TqeVector& RayDir, float& X, float& Y);
  bool RayToLayer(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, float& X, float& Y);
  // True while the layer is its scene's mouse-capture object.
  bool HoldsCapture();

 protected:
  // Layer coordinates of a local point of the surface: the layer's own units here. False
  // when an extent is 0 or less, so no position is made up.
  virtual bool LocalToLayer(const TqeVector& Local, float& X, float& Y);
  // The hit test behind RayCastIntersect and RayToLayer: the local point where the ray
  // meets the layer; with Captured the ten-fold box catches what the layer misses.
  virtual bool LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, TqeVector& Local);
  // The box test: the local entry point into the layer's box scaled by Scale.
  bool LayerBoxEntry(const TqeVector& RayPos, const TqeVector& RayDir, float Scale, TqeVector& Local) const;
  // The local point as a world point, as RayCastIntersect reports hits.
  TqeVector LocalHitToWorld(const TqeVector& Local);

 private:
  TqeLayerMouseMoveEvent OnLayerMouseMove_;
  TqeLayerMouseEvent OnLayerMouseDown_, OnLayerMouseUp_;
  TqeLayerAlign LayerAlign_ = TqeLayerAlign::qeLayerNone;
};

// LayerAlign as the screen-projected layers publish it: streamed always.
TkoPropInfo LayerAlignProperty();

// Where the ray (in the layer's space) meets the plane of the layer's surface: z = 0 on
// the screen, y = 0 in space. A point on a face of the layer's box, or of its ten-fold
// box, lies off the surface and would shift a position with the ray's slant. Fallback
// when the ray runs along the plane.
TqeVector LayerSurfacePoint(const TqeCustomLayer& Layer, const TqeVector& RayPos, const TqeVector& RayDir,
                            const TqeVector& Fallback);

}  // namespace ko

// SPDX-License-Identifier: MIT
// TqeCustomObjectLayer: the routing of the layer's mouse positions to its 2D objects,
// the moves and resizes of the layer by the mouse, and drags. For now the layer events
// are only raised and the last position kept; the routing is to come here.
#include <cmath>

#include "scene3d/objects/layers/qe_object_layer.h"

namespace ko {

void TqeCustomObjectLayer::LayerMouseMove(TkoShiftState Shift, float X, float Y) {
  TqeCustomBufferLayer::LayerMouseMove(Shift, X, Y);
  MousePos_ = MakePoint(X, Y);
}

void TqeCustomObjectLayer::LayerMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  TqeCustomBufferLayer::LayerMouseDown(Button, Shift, X, Y);
  MousePos_ = MakePoint(X, Y);
  DownPos_ = MousePos_;
}

void TqeCustomObjectLayer::LayerMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  TqeCustomBufferLayer::LayerMouseUp(Button, Shift, X, Y);
  MovingLayer_ = ResizingLayer_ = false;
}

bool TqeCustomObjectLayer::BeginWindowDrag() { return false; }

bool TqeCustomObjectLayer::BeginWindowResize() { return false; }

TkoPoint TqeCustomObjectLayer::LocalToScreen(const TkoPoint& P) {
  const TkoPoint Whole = MakePoint(std::nearbyint(P.X), std::nearbyint(P.Y));
  ImuScene3D* Scene = GetScene();
  if (!Scene) return Whole;
  const TkoPoint Client = Scene->ClientToScreen(Whole);
  return MakePoint(Client.X + std::nearbyint(GetPosition()->GetX() - GetWidth() / 2),
                   Client.Y + std::nearbyint(GetPosition()->GetY() - GetHeight() / 2));
}

void TqeCustomObjectLayer::BeginDragObject(TkoVisualObject*) {}

}  // namespace ko

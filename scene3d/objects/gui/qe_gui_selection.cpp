// SPDX-License-Identifier: MIT
#include "scene3d/objects/gui/qe_gui_selection.h"

#include <optional>

#include "scene3d/core/values/qe_material.h"
#include "vector/core/objects/class_info.h"

namespace ko {

// GripSize is published with an empty default. Width, Height and Depth are redeclared with the
// defaults the constructor sets: 100, 100 and 1.
const TkoClassInfo TqeGUISelection::ClassInfo = DefineClass<TqeGUISelection, TqeCustomLayer>(
    "TqeGUISelection",
    {
        FloatProp("GripSize", &TqeGUISelection::GetGripSize, &TqeGUISelection::SetGripSize, std::optional<float>()),
        IntProp("MinSize", &TqeGUISelection::GetMinSize, &TqeGUISelection::SetMinSize, std::optional<std::int32_t>(15)),
        LayerAlignProperty(),
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(100.f))),
        Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(100.f))),
        Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(1.f))),
    });

// Screen projection puts Position, Width and Height in pixels of the scene control. Auto capture
// keeps the mouse events coming while a press is held, even once the pointer leaves the box.
TqeGUISelection::TqeGUISelection(TkoComponent* Owner) : TqeCustomLayer(Owner) {
  SetProjection(TqeProjection::qeProjectionScreen);
  SetAutoCapture(true);
  SetWidth(100);
  SetHeight(100);
  SetDepth(1);
}

// The grips are drawn and hit-tested with this size, so a change is repainted at once.
void TqeGUISelection::SetGripSize(float Value) {
  if (Value == GripSize_) return;
  GripSize_ = Value;
  Repaint();
}

// This grows the frame but never shrinks it. For example, Width 10 under a new MinSize of 15
// becomes 15 and Width 40 stays. The width and height setters handle their own repaint.
void TqeGUISelection::SetMinSize(std::int32_t Value) {
  if (Value == MinSize_) return;
  MinSize_ = Value;
  const auto Min = static_cast<float>(Value);
  if (GetWidth() < Min) SetWidth(Min);
  if (GetHeight() < Min) SetHeight(Min);
}

// Layer points run from 0 at the left and top edges to Width and Height at the right and bottom.
// Each grip is a square of side 2 * GripSize centred on its corner. With GripSize 3 and Width 100,
// the top-right grip covers X 97..103 and Y -3..3.
bool TqeGUISelection::PointInGrip(TGrip Grip, float X, float Y) const {
  const float G = GripSize_;
  const float CX = (Grip == gTopRight || Grip == gBottomRight) ? GetWidth() : 0;
  const float CY = (Grip == gBottomLeft || Grip == gBottomRight) ? GetHeight() : 0;
  return X >= CX - G && X <= CX + G && Y >= CY - G && Y <= CY + G;
}

// The box is widened on each side by the grips that stand out of the frame. For example, 100 x 100
// with GripSize 3 is tested as 106 x 106. While captured, a second test with the enlarged box
// keeps drags going past the edges.
bool TqeGUISelection::LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, TqeVector& Local) {
  // The grown box is computed, never set: Width and Height stay what they are, and no
  // setter runs (nor repaints, realigns or rebuilds a body) for a hit test.
  const TqeVector Size{GetWidth() + 2 * GripSize_, GetHeight() + 2 * GripSize_, GetDepth(), 0};
  TqeVector Face;
  if (!qeRayBoxEntry(RayPos, RayDir, Size, LayerBoxTolerance, Face) &&
      !(Captured && qeRayBoxEntry(RayPos, RayDir, qeVectorScale(Size, CapturedLayerBoxScale), LayerBoxTolerance, Face)))
    return false;
  // Local is the hit on the entered face, in layer coordinates.
  Local = LayerSurfacePoint(*this, RayPos, RayDir, Face);
  return true;
}

// --- the mouse ---

void TqeGUISelection::LayerMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  // The base handler fires the owner's events, which may destroy the layer. No member is touched
  // unless the guard still reports it alive.
  const TkoAliveGuard Alive(this);
  TqeCustomLayer::LayerMouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  // Every grip flag is set from the press point. Moving_ is set for any left press, so it gates
  // all drags, and the flags choose between resizing and moving.
  for (int G = gTopLeft; G <= gBottomRight; ++G) Dragged_[G] = PointInGrip(static_cast<TGrip>(G), X, Y);
  Moving_ = true;
  DownX_ = X;
  DownY_ = Y;
}

// New width = Width + Side * Delta, and Position (the centre) moves by Delta / 2, so the opposite
// edge stays put. For example, dragging the left edge by -10 gives a width 10 larger and the
// centre 5 to the left. Only the right edge resets DownX_ to X. With the left edge, the layer
// origin moves with the mouse, so the press point stays the reference. Below MinSize, nothing
// changes.
bool TqeGUISelection::ResizeX(float Delta, int Side, float X) {
  const float NewWidth = GetWidth() + static_cast<float>(Side) * Delta;
  if (NewWidth < static_cast<float>(MinSize_)) return false;
  TqePosition& P = *GetPosition();
  if (Side < 0) {
    // The left edge follows the mouse and carries the layer's origin with it.
    SetWidth(NewWidth);
    P.SetX(P.GetX() + Delta / 2);
  } else {
    P.SetX(P.GetX() + Delta / 2);
    SetWidth(NewWidth);
    DownX_ = X;
  }
  return true;
}

// This works like ResizeX on the vertical axis: the top edge is Side -1 and the bottom edge is
// Side +1.
bool TqeGUISelection::ResizeY(float Delta, int Side, float Y) {
  const float NewHeight = GetHeight() + static_cast<float>(Side) * Delta;
  if (NewHeight < static_cast<float>(MinSize_)) return false;
  TqePosition& P = *GetPosition();
  if (Side < 0) {
    SetHeight(NewHeight);
    P.SetY(P.GetY() + Delta / 2);
  } else {
    P.SetY(P.GetY() + Delta / 2);
    SetHeight(NewHeight);
    DownY_ = Y;
  }
  return true;
}

// The hover flags are refreshed for each grip, and the layer repaints only when one of them
// flipped.
void TqeGUISelection::LayerMouseMove(TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TqeCustomLayer::LayerMouseMove(Shift, X, Y);
  if (!Alive) return;
  bool Changed = false;
  for (int G = gTopLeft; G <= gBottomRight; ++G) {
    const bool Over = PointInGrip(static_cast<TGrip>(G), X, Y);
    Changed = Changed || Over != Hovered_[G];
    Hovered_[G] = Over;
  }
  if (Changed) Repaint();
  if (!Moving_) return;
  const float DX = X - DownX_, DY = Y - DownY_;
  // A width below MinSize is skipped and the height still follows; a height below it
  // ends the move.
  if (Dragged_[gTopLeft]) {
    // The grips are checked in enum order, and the first one dragged decides the resize.
    ResizeX(DX, -1, X);
    ResizeY(DY, -1, Y);
  } else if (Dragged_[gTopRight]) {
    ResizeX(DX, +1, X);
    ResizeY(DY, -1, Y);
  } else if (Dragged_[gBottomLeft]) {
    ResizeX(DX, -1, X);
    ResizeY(DY, +1, Y);
  } else if (Dragged_[gBottomRight]) {
    ResizeX(DX, +1, X);
    ResizeY(DY, +1, Y);
  } else {
    // With no grip, the whole frame moves. Its origin travels with it, so the mouse's layer point
    // returns to the press point, and DownX_ and DownY_ stay the reference.
    TqePosition& P = *GetPosition();
    P.SetPoint({P.GetX() + DX, P.GetY() + DY, P.GetZ()});
  }
}

// Any button ends a drag; only the presses are limited to the left button. Releases with no drag
// in progress do not repaint.
void TqeGUISelection::LayerMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TqeCustomLayer::LayerMouseUp(Button, Shift, X, Y);
  if (!Alive ||
      !(Moving_ || Dragged_[gTopLeft] || Dragged_[gTopRight] || Dragged_[gBottomLeft] || Dragged_[gBottomRight]))
    return;
  Moving_ = false;
  // Clearing the drag flags turns the grips back to white unless they are hovered.
  Dragged_ = {};
  Repaint();
}

// With the pointer gone, no grip can be hovered, so every grip is drawn white again.
void TqeGUISelection::MouseLeave() {
  TqeVisualObject::MouseLeave();
  Hovered_ = {};
  Repaint();
}

// --- drawing ---

void TqeGUISelection::Render() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // The material is unlit and has no bitmap, so grips and edges get flat colours.
  TqeMaterial& M = *Canvas->GetMaterial();
  M.SetLighting(false);
  M.SetBitmap("");
  const float Opacity = GetAbsoluteOpacity();
  // The frame is drawn around the layer's centre, so each corner is at plus or minus half the
  // size.
  const float HW = GetWidth() / 2, HH = GetHeight() / 2, G = GripSize_;
  // The corners are listed in TGrip order, so a grip's index picks both its corner and its flags.
  const TqeVector Corners[4] = {{-HW, -HH, 0, 1}, {HW, -HH, 0, 1}, {-HW, HH, 0, 1}, {HW, HH, 0, 1}};
  const TqeVector GripBox{2 * G, 2 * G, 1, 0};
  for (int I = gTopLeft; I <= gBottomRight; ++I) {
    // A grip under the mouse or being dragged is filled red, with a white outline drawn over it.
    M.SetDiffuse(Hovered_[I] || Dragged_[I] ? "#FFFF0000" : "#FFFFFFFF");
    Canvas->FillCube(Corners[I], GripBox, Opacity);
    M.SetDiffuse("#FFFFFFFF");
    Canvas->DrawCube(Corners[I], GripBox, Opacity);
  }
  // The corner pairs run once around the frame, so four lines close it.
  const int Edges[4][2] = {
      {gTopLeft, gTopRight}, {gTopRight, gBottomRight}, {gBottomRight, gBottomLeft}, {gBottomLeft, gTopLeft}};
  for (const auto& E : Edges) Canvas->DrawLine(Corners[E[0]], Corners[E[1]], Opacity);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// Input routing of the object layer: the 3D scene's mouse, wheel, keys, focus, Tab
// cycle, drops and hints reach the hosted 2D objects as the 2D scene host hands them on
// (the object under the mouse, the one holding the 2D capture, the focused one), in the
// layer's bitmap pixels. The layer also moves and resizes itself by the mouse. Any
// handler may free objects or the layer: every step after one checks what it touches.
#include <algorithm>
#include <cmath>
#include <vector>

#include "scene3d/objects/layers/design/qe_object_layer_design.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "vector/core/visual/size_grip.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

namespace {

// The 2D drop target of a drag over object layers: one drag runs at a time, so it is
// process-wide. It is forgotten when its object or its layer goes.
struct TLayerDropState {
  TkoWeakPtr<TkoVisualObject> Target;      // has had DragEnter and no DragLeave yet
  TkoWeakPtr<TqeCustomObjectLayer> Layer;  // the layer that hosts Target
};

TLayerDropState& LayerDrop() {
  static TLayerDropState State;
  return State;
}

TkoVisualObject* CurrentDropTarget() {
  TLayerDropState& State = LayerDrop();
  if (!State.Layer.get()) State.Target = nullptr;
  return State.Target.get();
}

// A layer position without the float noise of the pick ray (a click on pixel 25 arrives
// as 24.9999): kept to 1/64 pixel.
TkoPoint CleanPosition(float X, float Y) {
  const auto Clean = [](float V) { return static_cast<float>(std::nearbyint(static_cast<double>(V) * 64) / 64); };
  return {Clean(X), Clean(Y)};
}

// To the nearest whole number, halves to even.
float RoundWhole(float Value) { return static_cast<float>(std::nearbyint(static_cast<double>(Value))); }

}  // namespace

TkoVisualObject* TqeCustomObjectLayer::GetDropTarget() { return CurrentDropTarget(); }

// --- picking ---

TkoVisualObject* TqeCustomObjectLayer::ObjectAtPoint(const TkoPoint& P, bool ForHint) {
  for (int I = GetRootCount() - 1; I >= 0; --I) {
    auto* Root = dynamic_cast<TkoVisualObject*>(GetRootAt(I));
    // A root that is not visual hides the roots before it.
    if (!Root) return nullptr;
    if (!Root->GetVisible() && !GetDesigning()) continue;
    if (TkoVisualObject* Hit = ForHint ? Root->HintObjectByPoint(P.X, P.Y) : Root->ObjectByPoint(P.X, P.Y)) return Hit;
  }
  return nullptr;
}

bool TqeCustomObjectLayer::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  if (!TqeCustomBufferLayer::RayCastIntersect(RayPos, RayDir, Hit)) return false;
  // Only where a 2D object lies: empty, transparent parts let the click through to what
  // is behind, unless the layer holds the mouse, is dragged as a whole or is designed.
  if (GetDesigning() || !GetScene() || HoldsCapture() || GetAllowDrag()) return true;
  float X, Y;
  return RayToLayer(RayPos, RayDir, X, Y) && ObjectAtPoint(CleanPosition(X, Y)) != nullptr;
}

bool TqeCustomObjectLayer::LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured,
                                       TqeVector& Local) {
  if (TqeCustomBufferLayer::LayerRayHit(RayPos, RayDir, false, Local)) return true;
  if (!Captured || !TqeCustomBufferLayer::LayerRayHit(RayPos, RayDir, true, Local)) return false;
  Local = LayerSurfacePoint(*this, RayPos, RayDir, Local);
  return true;
}

TqeVector TqeCustomObjectLayer::LayerToLocal(const TkoPoint& P) {
  const float BW = static_cast<float>(GetBitmapWidth()), BH = static_cast<float>(GetBitmapHeight());
  const float U = BW > 0 ? P.X / BW : 0, V = BH > 0 ? P.Y / BH : 0;
  const float W = GetWidth();
  if (GetProjection() == TqeProjection::qeProjectionScreen)
    return {U * W - W / 2, V * GetHeight() - GetHeight() / 2, 0, 1};
  return {U * W - W / 2, 0, GetDepth() / 2 - V * GetDepth(), 1};
}

bool TqeCustomObjectLayer::ClientToLayer(const TkoPoint& Client, TkoPoint& P) {
  TqeCanvas* Canvas = TqeVisualObject::GetCanvas();
  if (!Canvas) return false;
  TqeVector O, D;
  Canvas->ScreenPointToRay(GetProjection(), Client.X, Client.Y, O, D);
  const TqeVector LocalPos = AbsoluteToLocalVector({O.X, O.Y, O.Z, 1});
  const TqeVector LocalDir = qeVectorNormalize(AbsoluteToLocalVector({D.X, D.Y, D.Z, 0}));
  float X, Y;
  if (!RayToLayer(LocalPos, LocalDir, X, Y)) return false;
  P = {X, Y};
  return true;
}

// --- the mouse ---

void TqeCustomObjectLayer::SetHovered(TkoVisualObject* Object) { Book_.SwitchHover(Object, *this); }

TkoPoint TqeCustomObjectLayer::SnapToGrid(const TkoPoint& P) {
  const TkoSceneDesign& Design = Design_->Design();
  return {Design.SnapToGridValue(P.X), Design.SnapToGridValue(P.Y)};
}

void TqeCustomObjectLayer::LayerMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::LayerMouseDown(Button, Shift, X, Y);
  if (!Alive) return;
  // A move or resize whose release never reached the layer ends with the next press.
  MovingLayer_ = false;
  ResizingLayer_ = false;
  const TkoPoint Raw = CleanPosition(X, Y);
  MousePos_ = SnapToGrid(Raw);
  DownPos_ = MousePos_;
  if (GetDesigning()) {
    Design_->MouseDown(Button, Shift, Raw);
    return;
  }
  if (ImuScene3D* Scene = GetScene(); Scene && !Scene->GetDesigning()) {
    TqeVisualObject::SetFocus();
    if (!Alive) return;
  }
  TkoVisualObject* Object = ObjectAtPoint(MousePos_);
  if (!Object) {
    if (GetAllowDrag() && Button == TkoMouseButton::mbLeft) BeginWindowDrag();
    return;
  }
  if (dynamic_cast<ImuSizeGrip*>(Object)) {
    BeginWindowResize();
    return;
  }
  const TkoPoint P = Object->AbsoluteToLocal(MousePos_);
  Object->MouseDown(Button, Shift, P.X, P.Y);
}

void TqeCustomObjectLayer::LayerMouseMove(TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::LayerMouseMove(Shift, X, Y);
  if (!Alive) return;
  const TkoPoint Raw = CleanPosition(X, Y);
  if (GetDesigning()) {
    MousePos_ = SnapToGrid(Raw);
    Design_->MouseMove(Shift, Raw);
    return;
  }
  const TkoPoint Pos = SnapToGrid(Raw);
  if (MovingLayer_) {
    // The layer follows the mouse, so the mouse stays near DownPos on it.
    MoveLayerBy(Pos.X - DownPos_.X, Pos.Y - DownPos_.Y);
    return;
  }
  if (ResizingLayer_) {
    ResizeLayerBy(Pos.X - MousePos_.X, Pos.Y - MousePos_.Y);
    MousePos_ = Pos;
    return;
  }
  MousePos_ = Pos;
  if (TkoVisualObject* Captured = Book_.Captured.get()) {
    const TkoPoint P = Captured->AbsoluteToLocal(MousePos_);
    Captured->MouseMove(Shift, P.X, P.Y, 0, 0);
    return;
  }
  TkoCursor Cursor = SavedCursor_;
  if (TkoVisualObject* Object = ObjectAtPoint(MousePos_)) {
    Cursor = dynamic_cast<ImuSizeGrip*>(Object) ? crSizeNWSE : Object->GetCursor();
    const TkoWeakPtr<TkoVisualObject> Target(Object);
    SetHovered(Object);
    if (!Alive) return;
    if (Object = Target.get(); Object) {
      const TkoPoint P = Object->AbsoluteToLocal(MousePos_);
      Object->MouseMove(Shift, P.X, P.Y, 0, 0);
    }
  } else {
    SetHovered(nullptr);
  }
  if (!Alive) return;
  DownPos_ = MousePos_;
  // The scene shows the cursor of the object under the mouse through the layer's own.
  SetCursor(Cursor);
}

void TqeCustomObjectLayer::LayerMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  ReleaseDelivered_ = true;
  TqeCustomBufferLayer::LayerMouseUp(Button, Shift, X, Y);
  if (!Alive) return;
  MovingLayer_ = false;
  ResizingLayer_ = false;
  if (GetDesigning()) {
    Design_->MouseUp();
    return;
  }
  ReleaseAtMousePos(Button, Shift);
}

void TqeCustomObjectLayer::ReleaseAtMousePos(TkoMouseButton Button, TkoShiftState Shift) {
  // Where the last press or move was, as the objects saw it.
  TkoVisualObject* Object = Book_.Captured.get();
  if (!Object) Object = ObjectAtPoint(MousePos_);
  if (!Object) return;
  const TkoPoint P = Object->AbsoluteToLocal(MousePos_);
  Object->MouseUp(Button, Shift, P.X, P.Y);
}

void TqeCustomObjectLayer::MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y,
                                     const TqeVector& RayPos, const TqeVector& RayDir) {
  const TkoAliveGuard Alive(this);
  ReleaseDelivered_ = false;
  TqeCustomBufferLayer::MouseUp3D(Button, Shift, X, Y, RayPos, RayDir);
  // A release whose ray misses even the captured box still ends the 2D capture, at the
  // last position: a pressed control or a drag always ends.
  if (!Alive || ReleaseDelivered_) return;
  if (GetDesigning())
    Design_->MouseUp();  // a design drag ends with every release
  else if (Book_.Captured.get())
    ReleaseAtMousePos(Button, Shift);
}

void TqeCustomObjectLayer::MouseWheel(TkoShiftState Shift, std::int32_t WheelDelta, bool& Handled) {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::MouseWheel(Shift, WheelDelta, Handled);
  if (!Alive || GetDesigning()) return;
  if (TkoVisualObject* Captured = Book_.Captured.get()) {
    Captured->MouseWheel(Shift, WheelDelta, Handled);
    return;
  }
  // Up the visual parents until one handles it.
  TkoWeakPtr<TkoVisualObject> Object(ObjectAtPoint(MousePos_));
  while (TkoVisualObject* Current = Object.get()) {
    Current->MouseWheel(Shift, WheelDelta, Handled);
    if (Handled || !Alive || !Object.get()) break;
    Object = dynamic_cast<TkoVisualObject*>(Current->GetParent());
  }
}

void TqeCustomObjectLayer::MouseLeave() {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::MouseLeave();
  if (Alive) SetHovered(nullptr);
}

// --- moving and resizing the layer ---

TqeVector TqeCustomObjectLayer::PixelsToLocal(float DX, float DY) {
  // The layer's own axes and units: bitmap pixels per unit of Width and Height (screen)
  // or Width and Depth (camera, where the layer's Y runs down its Z axis).
  const float BW = static_cast<float>(GetBitmapWidth()), BH = static_cast<float>(GetBitmapHeight());
  const float X = BW > 0 ? DX * GetWidth() / BW : 0;
  if (GetProjection() == TqeProjection::qeProjectionScreen) return {X, BH > 0 ? DY * GetHeight() / BH : 0, 0, 0};
  return {X, 0, BH > 0 ? -DY * GetDepth() / BH : 0, 0};
}

TqeVector TqeCustomObjectLayer::LocalToParentVector(const TqeVector& V) {
  const TqeVector World = LocalToAbsoluteVector(V);
  TqeVisualObject* Parent = GetVisualParent();
  return Parent ? Parent->AbsoluteToLocalVector(World) : World;
}

void TqeCustomObjectLayer::MoveLayerBy(float DX, float DY) {
  const TqeVector Step = LocalToParentVector(PixelsToLocal(DX, DY));
  TqePosition& P = *GetPosition();
  if (GetProjection() == TqeProjection::qeProjectionScreen)
    P.SetPoint({P.GetX() + Step.X, P.GetY() + Step.Y, P.GetZ()});
  else
    P.SetPoint({P.GetX() + Step.X, P.GetY() + Step.Y, P.GetZ() + Step.Z});
}

void TqeCustomObjectLayer::ResizeLayerBy(float DX, float DY) {
  // The bottom-right corner follows the mouse; the top-left corner stays.
  const TqeVector D = PixelsToLocal(DX, DY);
  if (GetProjection() == TqeProjection::qeProjectionScreen) {
    ResizeStart_.X += D.X;
    ResizeStart_.Y += D.Y;
    // Dragged past the top-left corner, the layer keeps one pixel rather than turning
    // inside out; the drag's own size goes on, so moving back grows it again.
    SetWidth(std::max(1.f, RoundWhole(ResizeStart_.X)));
    SetHeight(std::max(1.f, RoundWhole(ResizeStart_.Y)));
    TqePosition& P = *GetPosition();
    if (P.GetX() - GetWidth() / 2 != ResizeTopLeft_.X) P.SetX(ResizeTopLeft_.X + GetWidth() / 2);
    if (P.GetY() - GetHeight() / 2 != ResizeTopLeft_.Y) P.SetY(ResizeTopLeft_.Y + GetHeight() / 2);
    return;
  }
  // Width along X and Depth along Z, in units; the centre moves half the change so that
  // the top-left corner keeps its place.
  ResizeStart_.X += D.X;
  ResizeStart_.Y -= D.Z;
  const float OldWidth = GetWidth(), OldDepth = GetDepth();
  const float Least = 1.f / static_cast<float>(std::max(1, GetResolution()));  // one pixel
  SetWidth(std::max(Least, ResizeStart_.X));
  SetDepth(std::max(Least, ResizeStart_.Y));
  const TqeVector Shift = LocalToParentVector({(GetWidth() - OldWidth) / 2, 0, -(GetDepth() - OldDepth) / 2, 0});
  TqePosition& P = *GetPosition();
  P.SetPoint({P.GetX() + Shift.X, P.GetY() + Shift.Y, P.GetZ() + Shift.Z});
}

bool TqeCustomObjectLayer::BeginWindowDrag() {
  ImuScene3D* Scene = GetScene();
  if (Scene && GetLayerAlign() == TqeLayerAlign::qeLayerContents && Scene->GetAllowDrag()) Scene->BeginWindowDrag();
  MovingLayer_ = true;
  DownPos_ = MousePos_;
  Capture();
  return true;
}

bool TqeCustomObjectLayer::BeginWindowResize() {
  ImuScene3D* Scene = GetScene();
  switch (GetLayerAlign()) {
    case TqeLayerAlign::qeLayerRight:
    case TqeLayerAlign::qeLayerBottom:
    case TqeLayerAlign::qeLayerMostBottom:
    case TqeLayerAlign::qeLayerMostRight:
    case TqeLayerAlign::qeLayerContents:
      if (Scene) Scene->BeginWindowResize();
      break;
    default:
      break;
  }
  ResizingLayer_ = true;
  DownPos_ = MousePos_;
  // The size as it is read back in ResizeLayerBy: (Width, Height) on the screen, (Width,
  // Depth) in space.
  const bool Screen = GetProjection() == TqeProjection::qeProjectionScreen;
  ResizeStart_ = {GetWidth(), Screen ? GetHeight() : GetDepth()};
  ResizeTopLeft_ = {RoundWhole(GetPosition()->GetX() - GetWidth() / 2),
                    RoundWhole(GetPosition()->GetY() - GetHeight() / 2)};
  Capture();
  return true;
}

// --- keys and focus ---

void TqeCustomObjectLayer::KeyDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  // The layer's own key events are not raised: keys belong to its focused 2D object.
  if (TkoVisualObject* Focused = Book_.Focused.get()) Focused->KeyDown(Key, KeyChar, Shift);
}

void TqeCustomObjectLayer::KeyUp(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  if (GetDesigning() && Key == VK_DELETE && GetSelected()) {
    Design_->Design().KeyUp(Key);
    return;
  }
  if (TkoVisualObject* Focused = Book_.Focused.get()) Focused->KeyUp(Key, KeyChar, Shift);
}

void TqeCustomObjectLayer::EnterFocus() {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::EnterFocus();
  // A 2D object that asked for the focus (and so gave the layer the 3D focus) keeps it.
  if (!Alive || Book_.Focused.get()) return;
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  if (!Root) return;
  std::vector<TkoVisualObject*> List;
  Root->GetTabOrderList(List, true);
  for (TkoVisualObject* Object : List)
    if (Object->GetAbsoluteVisible() && Object->GetCanFocused()) {
      Object->SetFocus();
      return;
    }
}

void TqeCustomObjectLayer::KillFocus() {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::KillFocus();
  if (Alive) SetFocused(nullptr);
}

void TqeCustomObjectLayer::CollectVisibleObjects(std::vector<TkoComponent*>& List) {
  // In the scene's Tab cycle the layer stands for its 2D tab order.
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  if (!Root) return;
  std::vector<TkoVisualObject*> Tabs;
  Root->GetTabOrderList(Tabs, true);
  List.insert(List.end(), Tabs.begin(), Tabs.end());
}

// --- hints ---

bool TqeCustomObjectLayer::HintShow(TqeHintInfo& HintInfo) {
  const TkoAliveGuard Alive(this);
  if (TqeCustomBufferLayer::HintShow(HintInfo)) return true;
  TkoPoint P;
  if (!Alive || !ClientToLayer(HintInfo.CursorPos, P)) return false;
  TkoVisualObject* Object = ObjectAtPoint(P, true);
  if (!Object || !Object->GetShowHint()) return false;
  HintInfo.HintStr = Object->GetHint();
  // The object's own rectangle on the layer, in the scene control's pixels.
  const TkoRect R = Object->GetAbsoluteRect();
  TqeCanvas* Canvas = TqeVisualObject::GetCanvas();
  if (!Canvas) return false;
  float L = 65535, T = 65535, Ri = -65535, B = -65535;
  for (const TkoPoint& Corner :
       {TkoPoint{R.Left, R.Top}, TkoPoint{R.Right, R.Top}, TkoPoint{R.Left, R.Bottom}, TkoPoint{R.Right, R.Bottom}}) {
    const TqeVector Local = LayerToLocal(Corner);
    const TqePoint S = Canvas->WorldToScreen(GetProjection(), LocalToAbsolute({Local.X, Local.Y, Local.Z}));
    L = std::min(L, S.X);
    T = std::min(T, S.Y);
    Ri = std::max(Ri, S.X);
    B = std::max(B, S.Y);
  }
  HintInfo.CursorRect = MakeIntRect(static_cast<std::int32_t>(L), static_cast<std::int32_t>(T),
                                    static_cast<std::int32_t>(Ri), static_cast<std::int32_t>(B));
  return true;
}

// --- drag and drop ---

void TqeCustomObjectLayer::DragOver(const TqeDragObject& Data, const TqePoint& Point, bool& Accept) {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::DragOver(Data, Point, Accept);
  if (!Alive || Accept) return;
  const TqePoint Client = LocalToAbsolute(Point);
  TkoPoint P;
  if (!ClientToLayer({Client.X, Client.Y}, P)) return;
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  TkoVisualObject* Target = Root ? Root->FindDropTarget(P, Data) : nullptr;
  if (!Alive) return;
  // An object is not dropped onto itself.
  if (Target && Target == Data.Source) Target = nullptr;
  SwitchDropTarget(Target, Data, P);
  Accept = Alive && CurrentDropTarget() != nullptr;
}

void TqeCustomObjectLayer::SwitchDropTarget(TkoVisualObject* Target, const TkoDragObject& Data, const TkoPoint& P) {
  TLayerDropState& State = LayerDrop();
  if (CurrentDropTarget() == Target) return;
  if (TkoVisualObject* Old = State.Target.get()) {
    State.Target = nullptr;
    Old->DragLeave();
  }
  State.Target = Target;
  State.Layer = Target ? this : nullptr;
  // DragLeave may have freed the new target.
  if (TkoVisualObject* New = CurrentDropTarget()) New->DragEnter(Data, P);
}

void TqeCustomObjectLayer::DragDrop(const TqeDragObject& Data, const TqePoint& Point) {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::DragDrop(Data, Point);
  if (!Alive) return;
  const TqePoint Client = LocalToAbsolute(Point);
  TkoPoint P;
  if (!ClientToLayer({Client.X, Client.Y}, P)) return;
  TkoVisualObject* Target = CurrentDropTarget();
  LayerDrop() = {};
  if (!Target) return;
  const TkoAliveGuard TargetAlive(Target);
  Target->DragLeave();
  // The layer position as it stands, not in the target's own coordinates.
  if (TargetAlive) Target->DragDrop(Data, P);
}

void TqeCustomObjectLayer::DragLeave() {
  const TkoAliveGuard Alive(this);
  TqeCustomBufferLayer::DragLeave();
  // A drag that leaves the layer leaves its 2D target too, so no highlight stays behind.
  if (!Alive || LayerDrop().Layer.get() != this) return;
  TkoVisualObject* Target = CurrentDropTarget();
  LayerDrop() = {};
  if (Target) Target->DragLeave();
}

// --- hosts of popups and drags ---

TkoPoint TqeCustomObjectLayer::LocalToScreen(const TkoPoint& P) {
  const TkoPoint Whole = MakePoint(std::nearbyint(P.X), std::nearbyint(P.Y));
  ImuScene3D* Scene = GetScene();
  if (!Scene) return Whole;
  const TkoPoint Client = Scene->ClientToScreen(Whole);
  return MakePoint(Client.X + std::nearbyint(GetPosition()->GetX() - GetWidth() / 2),
                   Client.Y + std::nearbyint(GetPosition()->GetY() - GetHeight() / 2));
}

// The 3D scene carries the drag, so the object can be dropped on this layer, on another
// layer or on a 3D object.
void TqeCustomObjectLayer::BeginDragObject(TkoVisualObject* Object) {
  if (ImuScene3D* Scene = GetScene(); Scene && Object) Scene->BeginDragObject(Object);
}

}  // namespace ko

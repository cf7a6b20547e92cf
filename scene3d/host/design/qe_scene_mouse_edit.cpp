// SPDX-License-Identifier: MIT
#include "scene3d/host/design/qe_scene_mouse_edit.h"

#include <algorithm>
#include <cmath>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/design/qe_scene_edit.h"
#include "scene3d/host/qe_scene.h"

namespace ko {

namespace {

// Degrees the design view turns per pixel of an Alt drag.
constexpr float TurnPerPixel = 0.3f;
// The wheel delta of one notch, which moves the design camera one unit.
constexpr float WheelNotch = 120;
// A hit closer to the centre than this share of the handles' size gives a rotation no
// direction.
constexpr float DeadZone = 0.01f;

// Only X, Y and Z are checked; W is left out because callers set or ignore it.
bool Finite(const TqeVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// W of 1 makes V a point, so matrix transforms apply translation to it.
TqeVector Point(const TqeVector& V) { return {V.X, V.Y, V.Z, 1}; }

TqeDesigner* Designer() { return Scene3DContext().Designer; }

}  // namespace

TqeSceneMouseEdit::TqeSceneMouseEdit(TqeScene& Scene) : Scene_(Scene) {}

// Read through the scene's weak pointer, so a freed selection shows as nullptr here.
TqeVisualObject* TqeSceneMouseEdit::Selected() const { return Scene_.Book_.Selected.get(); }

std::vector<TqeVisualObject*> TqeSceneMouseEdit::GetMultiSelection() {
  // Freed members are pruned from MultiSelection_ itself as a side effect, so the returned list
  // holds only live objects.
  std::erase_if(MultiSelection_, [](const TkoWeakPtr<TqeVisualObject>& Entry) { return !Entry.get(); });
  std::vector<TqeVisualObject*> Result;
  for (const auto& Entry : MultiSelection_) Result.push_back(Entry.get());
  return Result;
}

void TqeSceneMouseEdit::ObjectGoing() {
  const std::size_t Before = MultiSelection_.size();
  const std::vector<TqeVisualObject*> Members = GetMultiSelection();
  // E.g. three members with one freed: pruning leaves two, so the hook gets the new list; it is
  // also told when the object last reported to it has been freed.
  if (Members.size() != Before || (ReportedSet_ && !Reported_.get())) Report(Selected(), Members);
}

void TqeSceneMouseEdit::SelectionChanged() {
  // Records the scene's new selection without calling the hook, so ObjectGoing can later tell
  // whether that object was freed.
  Reported_ = Selected();
  ReportedSet_ = Reported_.get() != nullptr;
}

void TqeSceneMouseEdit::Report(TqeVisualObject* Object, const std::vector<TqeVisualObject*>& Others) {
  // Remembered so ObjectGoing can detect that the object the hook holds has gone.
  Reported_ = Object;
  ReportedSet_ = Object != nullptr;
  if (TqeDesigner* Hook = Designer())
    Hook->SelectObjects(DesignOwner(Scene_), Object, std::vector<TqeObject*>(Others.begin(), Others.end()));
}

void TqeSceneMouseEdit::ReportModified() {
  if (TqeDesigner* Hook = Designer()) Hook->Modified(DesignOwner(Scene_));
}

void TqeSceneMouseEdit::Select(TqeVisualObject& Object) {
  // SetSelected and DesignSelect may free Object, so the weak pointer decides whether reporting
  // and repainting may go on.
  const TkoWeakPtr<TqeVisualObject> Target(&Object);
  // The old selection is repainted before the change so its box and handles are drawn away.
  if (TqeVisualObject* Old = Selected()) Old->Repaint();
  Scene_.SetSelected(&Object);
  Object.DesignSelect();
  if (!Target.get()) return;
  Report(&Object, {});
  if (TqeVisualObject* Live = Target.get()) Live->Repaint();
}

std::vector<TqeDesignHandle> TqeSceneMouseEdit::Handles(const TqeVisualObject& Object, float S, float O) {
  // All handles are placed in the object's local space, about its centre; positions have W 1 and
  // sizes W 0. E.g. with S 3, size handles are 9 by 3 by 9 and rotation handles 15 by 4.5 by 4.5.
  const float W = Object.GetWidth(), H = Object.GetHeight(), D = Object.GetDepth();
  const bool Camera = Object.GetProjection() == TqeProjection::qeProjectionCamera;
  std::vector<TqeDesignHandle> List;
  // The two size handles sit on opposite corners of the box, one per pair of dimensions they
  // change.
  if (Object.GetDesignSizeHandles()) {
    List.push_back({TqeDesignDrag::WidthDepth, {W / 2, -H / 2, D / 2, 1}, {3 * S, S, 3 * S, 0}, false, {}});
    List.push_back({TqeDesignDrag::WidthHeight, {-W / 2, H / 2, D / 2, 1}, {3 * S, 3 * S, S, 0}, false, {}});
  }
  if (Object.GetDesignRotateHandles()) {
    // Each rotation handle sits O beyond a face, with a line from that face's centre drawn to it.
    const float R = 1.5f * S, L = 5 * S;
    List.push_back({TqeDesignDrag::RotateY, {0, -H / 2 - O, 0, 1}, {L, R, R, 0}, true, {0, -H / 2, 0, 1}});
    // Screen-projected objects get only the Y handle; X and Z handles need camera projection.
    if (Camera) {
      List.push_back({TqeDesignDrag::RotateX, {W / 2 + O, 0, 0, 1}, {R, R, L, 0}, true, {W / 2, 0, 0, 1}});
      List.push_back({TqeDesignDrag::RotateZ, {0, 0, D / 2 + O, 1}, {R, L, R, 0}, true, {0, 0, D / 2, 1}});
    }
  }
  return List;
}

// --- rays and planes ---

void TqeSceneMouseEdit::WorldRay(TqeProjection Projection, const TqePoint& P, TqeVector& Origin, TqeVector& Direction) {
  // Canvas_ is taken as set here; the ray is built from the canvas's current camera.
  TqeCanvas& Canvas = *Scene_.Canvas_;
  // The view as the camera stands now: a turn or pan of this drag moved it since the frame.
  if (TqeCamera* Camera = Canvas.GetCamera()) Canvas.SetCamera(Camera);
  Canvas.ScreenPointToRay(Projection, P.X, P.Y, Origin, Direction);
}

bool TqeSceneMouseEdit::PlaneHit(TqeProjection Projection, const TqePoint& P, const TqeVector& PlanePoint,
                                 const TqeVector& Normal, TqeVector& Hit) {
  TqeVector Origin, Direction;
  // PlanePoint is turned into a point so a caller's W value does not matter.
  WorldRay(Projection, P, Origin, Direction);
  // A ray along the plane or away from it, or a degenerate view, leaves the step out.
  return qeRayPlaneIntersect(Origin, Direction, Point(PlanePoint), Normal, &Hit) && Finite(Hit);
}

// --- press ---

bool TqeSceneMouseEdit::PressHandle(TqeVisualObject& Selection) {
  TqePoint Local;
  TqeVector RayPos, RayDir;
  // The ray is in the selection's local space, matching the local handle centres from Handles.
  Scene_.LocalInput(Selection, Scene_.DragStart_, Local, RayPos, RayDir);
  RayDir = qeVectorNormalize(RayDir);
  // GizmoSize_ and GizmoOffset_ come from the last DrawSelection, so the hit test matches the
  // handles drawn in that frame.
  const std::vector<TqeDesignHandle> Shown = Handles(Selection, GizmoSize_, GizmoOffset_);
  // Tested in this order: size handles, then Z, X and Y.
  for (TqeDesignDrag Drag : {TqeDesignDrag::WidthDepth, TqeDesignDrag::WidthHeight, TqeDesignDrag::RotateZ,
                             TqeDesignDrag::RotateX, TqeDesignDrag::RotateY}) {
    const auto Handle =
        std::find_if(Shown.begin(), Shown.end(), [Drag](const TqeDesignHandle& H) { return H.Drag == Drag; });
    // Handles the object does not show are skipped; the hit sphere has twice the handle size as
    // radius, and the first hit in the listed order wins.
    if (Handle == Shown.end() || !qeRayHitsSphere(RayPos, RayDir, Handle->Centre, 2 * GizmoSize_)) continue;
    // The hook is given the selection alone for the drag.
    Report(&Selection, {});
    Drag_ = Drag;
    return true;
  }
  return false;
}

void TqeSceneMouseEdit::MouseDown(TkoMouseButton Button, TkoShiftState Shift) {
  const TkoAliveGuard Alive(&Scene_);
  // A press on a scene without a root only creates the root; selection and dragging start with the
  // next press.
  if (!Scene_.GetRoot()) {
    auto* Root = new TqeVisualObject(DesignOwner(Scene_));
    if (TqeDesigner* Hook = Designer()) {
      const std::string Name = Hook->UniqueName(DesignOwner(Scene_), "Root");
      if (!Name.empty()) Root->SetName(Name);
    }
    Scene_.AddObject(Root);
    return;
  }
  TqeVisualObject* Selection = Selected();
  if (Selection && Selection != Scene_.GetRoot() && PressHandle(*Selection)) return;
  // Held weakly and followed by an alive check, since hit testing may free objects or the scene
  // itself.
  TkoWeakPtr<TqeVisualObject> Hit(Scene_.ObjectByPoint(Scene_.LastMousePoint_.X, Scene_.LastMousePoint_.Y));
  if (!Alive) return;
  // A double-click on the already selected object goes to its DesignClick, which may destroy the
  // scene, hence the check after it.
  if (Hit.get() && Hit.get() == Selected() && Shift.Contains(TkoShift::ssDouble)) {
    Hit->DesignClick();
    if (!Alive) return;
  }
  // An interactive selected object gets the press itself, unless Shift is held, which selects and
  // drags it like any other object instead.
  if (TqeVisualObject* Target = Hit.get();
      Target && Target == Selected() && Target->GetDesignInteractive() && !Shift.Contains(TkoShift::ssShift)) {
    TqePoint Local;
    TqeVector RayPos, RayDir;
    Scene_.LocalInput(*Target, Scene_.DragStart_, Local, RayPos, RayDir);
    Target->MouseDown3D(Button, Shift, Scene_.LastMousePoint_.X, Scene_.LastMousePoint_.Y, RayPos, RayDir);
    return;
  }
  // Read again because DesignClick may have changed the selection.
  Selection = Selected();
  TqeVisualObject* Target = Hit.get();
  // Ctrl+click adds another object to the multi-selection only when something else is already
  // selected; the main selection stays the same.
  if (Target && Selection && Target != Selection && Shift.Contains(TkoShift::ssCtrl)) {
    // A second Ctrl+click on a member takes it out again.
    const auto Member = std::find_if(MultiSelection_.begin(), MultiSelection_.end(),
                                     [Target](const TkoWeakPtr<TqeVisualObject>& E) { return E.get() == Target; });
    if (Member != MultiSelection_.end()) {
      MultiSelection_.erase(Member);
    } else {
      MultiSelection_.emplace_back(Target);
      // Its going is heard, so the hook never keeps it after it is freed.
      Target->FreeNotification(&Scene_);
    }
    Report(Selection, GetMultiSelection());
    return;
  }
  if (Target) {
    // A plain click drops any multi-selection; clicking the selected object again starts a move,
    // except on the root, which never moves.
    MultiSelection_.clear();
    if (Target != Selection)
      Select(*Target);
    else if (Target != Scene_.GetRoot())
      Drag_ = TqeDesignDrag::Move;
    return;
  }
  // A press on empty space selects the root.
  if (TqeVisualObject* Root = Scene_.GetRoot()) Select(*Root);
}

// --- move ---

void TqeSceneMouseEdit::TurnView() {
  const TqePoint& Mouse = Scene_.MousePos_;
  const TqePoint& Start = Scene_.DragStart_;
  if (TqeDummy* RigZ = Scene_.GetDesignRigZ())
    RigZ->GetRotateAngle()->SetZ(RigZ->GetRotateAngle()->GetZ() + (Mouse.X - Start.X) * TurnPerPixel);
  if (TqeDummy* RigX = Scene_.GetDesignRigX())
    RigX->GetRotateAngle()->SetX(RigX->GetRotateAngle()->GetX() + (Mouse.Y - Start.Y) * TurnPerPixel);
  // The start is reset so the next move turns by its own travel only.
  Scene_.DragStart_ = Mouse;
}

void TqeSceneMouseEdit::PanView(TkoShiftState Shift) {
  if (TqeDummy* RigZ = Scene_.GetDesignRigZ()) {
    // The pan runs in a plane through the rig's centre, facing its up axis, or its direction with
    // Ctrl.
    const TqeVector Normal =
        qeVectorNormalize(Shift.Contains(TkoShift::ssCtrl) ? RigZ->GetAbsoluteDirection() : RigZ->GetAbsoluteUp());
    const TqeVector Centre = RigZ->GetAbsolutePosition();
    TqeVector H1, H2;
    constexpr auto Camera = TqeProjection::qeProjectionCamera;
    if (PlaneHit(Camera, Scene_.DragStart_, Centre, Normal, H1) &&
        PlaneHit(Camera, Scene_.LastMousePoint_, Centre, Normal, H2)) {
      // The hits are turned into the rig parent's frame, which its position is measured in.
      if (TqeVisualObject* Parent = RigZ->GetVisualParent()) {
        H1 = Parent->AbsoluteToLocalVector(H1);
        H2 = Parent->AbsoluteToLocalVector(H2);
      }
      // The rig follows the point the press grabbed, which so stays under the mouse.
      RigZ->GetPosition()->SetVector(qeVectorAdd(RigZ->GetPosition()->GetVector(), qeVectorSubtract(H1, H2)));
    }
  }
  Scene_.DragStart_ = Scene_.MousePos_;
}

bool TqeSceneMouseEdit::MoveSelection(TqeVisualObject& Selection, TkoShiftState Shift) {
  // The move plane uses world axes through the object's position: Z as normal by default, Y with
  // Ctrl.
  const TqeVector Normal = Shift.Contains(TkoShift::ssCtrl) ? TqeVector{0, 1, 0, 0} : TqeVector{0, 0, 1, 0};
  const TqeVector Centre = Selection.GetAbsolutePosition();
  TqeVector H1, H2;
  if (!PlaneHit(Selection.GetProjection(), Scene_.DragStart_, Centre, Normal, H1) ||
      !PlaneHit(Selection.GetProjection(), Scene_.LastMousePoint_, Centre, Normal, H2))
    return false;
  if (TqeVisualObject* Parent = Selection.GetVisualParent()) {
    H1 = Parent->AbsoluteToLocalVector(H1);
    H2 = Parent->AbsoluteToLocalVector(H2);
  }
  // The object moves by the hits' difference, so the point grabbed at the press follows the mouse.
  TqeVector Moved = qeVectorAdd(Selection.GetPosition()->GetVector(), qeVectorSubtract(H2, H1));
  if (!Finite(Moved)) return false;
  // A layer's units are pixels: it moves in whole ones.
  if (Selection.GetProjection() == TqeProjection::qeProjectionScreen)
    Moved = {static_cast<float>(qeRoundFloat(Moved.X)), static_cast<float>(qeRoundFloat(Moved.Y)),
             static_cast<float>(qeRoundFloat(Moved.Z)), 1};
  const TqeVector Was = Selection.GetPosition()->GetVector();
  // No change returns false, so MouseMove does not report a modification for it.
  if (Moved.X == Was.X && Moved.Y == Was.Y && Moved.Z == Was.Z) return false;
  Selection.GetPosition()->SetVector(Moved);
  return true;
}

bool TqeSceneMouseEdit::ResizeSelection(TqeVisualObject& Selection) {
  const bool Depth = Drag_ == TqeDesignDrag::WidthDepth;
  // The plane faces the object's direction for the width-depth handle and its up axis for the
  // width-height handle, so each drag spans the two sizes it changes.
  const TqeVector Normal = qeVectorNormalize(Depth ? Selection.GetAbsoluteDirection() : Selection.GetAbsoluteUp());
  const TqeVector Centre = Selection.GetAbsolutePosition();
  TqeVector H1, H2;
  if (!PlaneHit(Selection.GetProjection(), Scene_.DragStart_, Centre, Normal, H1) ||
      !PlaneHit(Selection.GetProjection(), Scene_.LastMousePoint_, Centre, Normal, H2))
    return false;
  // The difference is taken in the object's own frame, so its X, Y and Z match width, height and
  // depth.
  const TqeVector Delta = qeVectorSubtract(Selection.AbsoluteToLocalVector(H2), Selection.AbsoluteToLocalVector(H1));
  if (!Finite(Delta) || (Delta.X == 0 && Delta.Y == 0 && Delta.Z == 0)) return false;
  if (Depth) {
    // E.g. a drag of 5 local units along X with the width-depth handle adds 5 to the width; the
    // width-height handle would take 5 off.
    Selection.SetWidth(Selection.GetWidth() + Delta.X);
    Selection.SetDepth(Selection.GetDepth() + Delta.Z);
  } else {
    // The handle sits on the left: dragging it left widens the box.
    Selection.SetWidth(Selection.GetWidth() - Delta.X);
    Selection.SetHeight(Selection.GetHeight() + Delta.Y);
  }
  Selection.Repaint();
  return true;
}

bool TqeSceneMouseEdit::RotateSelection(TqeVisualObject& Selection) {
  TqeVector Normal, Reference;
  switch (Drag_) {
    case TqeDesignDrag::RotateZ:
      Normal = Selection.GetAbsoluteRight();
      // Each reference is the local axis pointing from the centre to that handle at rest, so the
      // angle measured is how far the mouse is from the handle.
      Reference = {0, 0, 1, 0};
      break;
    case TqeDesignDrag::RotateX:
      Normal = Selection.GetAbsoluteDirection();
      Reference = {1, 0, 0, 0};
      break;
    case TqeDesignDrag::RotateY:
      Normal = Selection.GetAbsoluteUp();
      Reference = {0, -1, 0, 0};
      break;
    default:
      return false;
  }
  TqeVector Hit;
  if (!PlaneHit(Selection.GetProjection(), Scene_.LastMousePoint_, Selection.GetAbsolutePosition(),
                qeVectorNormalize(Normal), Hit))
    return false;
  TqeVector H = Selection.AbsoluteToLocalVector(Hit);
  H.W = 0;
  // The mouse over the centre gives no direction to turn to.
  if (!Finite(H) || !(qeVectorLength(H) >= DeadZone * GizmoSize_)) return false;
  // Clamped because float error can push the cosine just past 1 or -1, where the arc cosine would
  // give NaN.
  const float Cosine = std::clamp(qeVectorAngleCosine(Reference, H), -1.f, 1.f);
  const float Angle = qeRadToDeg(qeArcCos(Cosine));
  if (!std::isfinite(Angle) || Angle == 0) return false;
  // The sign of one cross-product component picks the direction of the turn; the angle itself is
  // always between 0 and 180 degrees.
  const TqeVector C = qeVectorCrossProduct(Reference, H);
  TqePosition& Turn = *Selection.GetRotateAngle();
  // The whole angle to the mouse at once: the handle follows it.
  switch (Drag_) {
    case TqeDesignDrag::RotateZ:
      Turn.SetX(Turn.GetX() + (C.X < 0 ? Angle : -Angle));
      break;
    case TqeDesignDrag::RotateX:
      Turn.SetY(Turn.GetY() + (C.Y > 0 ? Angle : -Angle));
      break;
    default:
      Turn.SetZ(Turn.GetZ() + (C.Z < 0 ? Angle : -Angle));
      break;
  }
  Selection.Repaint();
  return true;
}

void TqeSceneMouseEdit::MouseMove(TkoShiftState Shift) {
  const bool Left = Shift.Contains(TkoShift::ssLeft);
  // Alt with the left button always turns the view, whatever is selected.
  if (Left && Shift.Contains(TkoShift::ssAlt)) {
    TurnView();
    return;
  }
  TqeVisualObject* Selection = Selected();
  const bool OnRoot = !Selection || Selection == Scene_.GetRoot();
  // Shift with the left button pans only when no object but the root is selected; otherwise Shift
  // drags the selection.
  if (OnRoot && Left && Shift.Contains(TkoShift::ssShift)) {
    PanView(Shift);
    return;
  }
  const TkoAliveGuard Alive(&Scene_);
  if (!OnRoot) {
    const TkoWeakPtr<TqeVisualObject> Target(Selection);
    bool Changed = false;
    // Which drag runs is set by Drag_ from the press; a handle the object no longer shows ends its
    // drag.
    if (Left && Drag_ == TqeDesignDrag::Move)
      Changed = MoveSelection(*Selection, Shift);
    else if (Left && Selection->GetDesignSizeHandles() &&
             (Drag_ == TqeDesignDrag::WidthDepth || Drag_ == TqeDesignDrag::WidthHeight))
      Changed = ResizeSelection(*Selection);
    else if (Left && Selection->GetDesignRotateHandles() &&
             (Drag_ == TqeDesignDrag::RotateX || Drag_ == TqeDesignDrag::RotateY || Drag_ == TqeDesignDrag::RotateZ))
      Changed = RotateSelection(*Selection);
    if (!Alive) return;
    // The start moves on after every step, so each move measures from the last one.
    Scene_.DragStart_ = Scene_.MousePos_;
    if (Changed) ReportModified();
    if (!Alive) return;
    // Read again from the weak pointer since the hook, told of the change, may have freed the
    // selection.
    Selection = Target.get();
  }
  if (Selection && Selection->GetDesignInteractive()) {
    TqePoint Local;
    TqeVector RayPos, RayDir;
    Scene_.LocalInput(*Selection, Scene_.DragStart_, Local, RayPos, RayDir);
    Selection->MouseMove3D(Shift, Scene_.LastMousePoint_.X, Scene_.LastMousePoint_.Y, 0, 0, RayPos, RayDir);
  }
}

// --- release, wheel and keys ---

void TqeSceneMouseEdit::EndDrags() {
  // Drag_ is cleared first so no further move continues the ended drag, whatever happens below.
  const TqeDesignDrag Drag = Drag_;
  Drag_ = TqeDesignDrag::None;
  TqeVisualObject* Selection = Selected();
  if (!Selection || Drag == TqeDesignDrag::None) return;
  const TkoAliveGuard Alive(&Scene_);
  // The parent realigns its children now that the drag has ended, not on every step.
  if (TqeVisualObject* Parent = Selection->GetVisualParent()) Parent->Realign();
  if (!Alive) return;
  ReportModified();
  // Mouse capture is released only when a drag ended, and only while the scene still lives.
  if (Alive && Scene_.Window_) Scene_.Window_->SetMouseCapture(false);
}

void TqeSceneMouseEdit::MouseUp(TkoMouseButton Button, TkoShiftState Shift) {
  TqeVisualObject* Selection = Selected();
  // Only an interactive selected object receives the release; releases have no other effect in
  // design.
  if (!Selection || !Selection->GetDesignInteractive()) return;
  TqePoint Local;
  TqeVector RayPos, RayDir;
  Scene_.LocalInput(*Selection, Scene_.DragStart_, Local, RayPos, RayDir);
  Selection->MouseUp3D(Button, Shift, Scene_.LastMousePoint_.X, Scene_.LastMousePoint_.Y, RayPos, RayDir);
}

void TqeSceneMouseEdit::MouseWheel(std::int32_t WheelDelta) {
  TqeCamera* Camera = Scene_.GetDesignCamera();
  if (!Camera) return;
  // Along the camera's own parent's Y axis: toward or away from the rig's centre.
  TqePosition& Position = *Camera->GetPosition();
  // One notch of 120 moves the camera one unit; e.g. a delta of -240 moves it 2 units the other
  // way.
  Position.SetY(Position.GetY() + static_cast<float>(WheelDelta) / WheelNotch);
}

void TqeSceneMouseEdit::KeyUp(std::uint16_t Key) {
  // The root is spared; the selection passes to the parent and the hook is told.
  if (Key == VK_DELETE) DeleteSelectedObject(Scene_);
}

// --- frames ---

void TqeSceneMouseEdit::DrawOverlays(TqeCanvas& Canvas) {
  TqeVisualObject* Selection = Selected();
  // Handles need a camera to be drawn; the help text is drawn even without one.
  if (Selection && Selection != Scene_.GetRoot() && Canvas.GetCamera()) DrawSelection(Canvas, *Selection);
  DrawHelpText(Canvas);
}

void TqeSceneMouseEdit::DrawSelection(TqeCanvas& Canvas, TqeVisualObject& Selection) {
  if (Selection.GetProjection() == TqeProjection::qeProjectionCamera) {
    const TqeMatrix P = Canvas.GetProjectionMatrix();
    const float Distance =
        std::sqrt(qeVectorDistanceSquared(Selection.GetAbsolutePosition(), Canvas.GetCamera()->GetAbsolutePosition()));
    // Handles keep about the same size on the screen however far the object is.
    const float Size = Distance / (P.M[0][0] * P.M[1][1]) * 0.14f * 0.18f;
    // A size that is not finite or not positive keeps the previous GizmoSize_.
    if (std::isfinite(Size) && Size > 0) GizmoSize_ = Size;
    GizmoOffset_ = 1.8f;
    Canvas.SetRenderState(TqeRenderState::qeRsCameraProjection);
  } else {
    // Screen-projected objects get fixed handle sizes and offsets in pixels.
    GizmoSize_ = 3;
    GizmoOffset_ = 10;
    Canvas.SetRenderState(TqeRenderState::qeRsScreenProjection);
  }
  // The box and handles are drawn in the object's local space, the same space Handles and
  // PressHandle use.
  Canvas.SetMatrix(Selection.GetAbsoluteMatrix());
  Canvas.SetRenderState(TqeRenderState::qeRsZWriteOn);
  Canvas.SetRenderState(TqeRenderState::qeRsLightingOff);
  TqeMaterial& Material = *Canvas.GetMaterial();
  Material.SetLighting(false);
  Material.SetBitmap("");
  Material.SetDiffuseColor(DesignBoxColor);
  Canvas.DrawCube({0, 0, 0, 1}, {Selection.GetWidth(), Selection.GetHeight(), Selection.GetDepth(), 0}, 1);
  for (const TqeDesignHandle& Handle : Handles(Selection, GizmoSize_, GizmoOffset_)) {
    const TqeColor Own = Handle.Rotation ? DesignRotationColor : DesignBoxColor;
    // The handle of the running drag is drawn in the active colour.
    Material.SetDiffuseColor(Handle.Drag == Drag_ ? DesignActiveColor : Own);
    if (Handle.Rotation) Canvas.DrawLine(Handle.LineStart, Handle.Centre, 1);
    Canvas.FillCube(Handle.Centre, Handle.Size, 1);
    Material.SetDiffuseColor(DesignOutlineColor);
    Canvas.DrawCube(Handle.Centre, Handle.Size, 1);
  }
}

void TqeSceneMouseEdit::DrawHelpText(TqeCanvas& Canvas) {
  Canvas.SetRenderState(TqeRenderState::qeRsScreenProjection);
  Canvas.SetMatrix(IdentityMatrix3D);
  TqeMaterial& Material = *Canvas.GetMaterial();
  Material.SetDiffuse(DesignHelpColor);
  Material.SetLighting(false);
  Canvas.GetFont()->SetSize(9);
  Canvas.GetFont()->SetStyle(TqeFontStyle::qeFontRegular);
  // Help lines are stacked from the top-left corner, 10 pixels apart for the size-9 font.
  float Y = 0;
  for (const char16_t* Line : DesignHelpLines) {
    Canvas.FillText(Line, 0, Y, 1);
    Y += 10;
  }
}

}  // namespace ko

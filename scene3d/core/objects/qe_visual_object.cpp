// SPDX-License-Identifier: MIT
// TqeVisualObject: construction, published properties, the rotation kept as a
// quaternion, the matrices and conversions, and the size, visibility and opacity setters.
#include "scene3d/core/objects/qe_visual_object.h"

#include <cmath>

#include "vector/core/base/unicode.h"
#include "vector/core/streams/filer.h"

namespace ko {

// The published properties of every visual object. StateProp entries have only a getter. Position,
// Scale and RotateAngle are published as the owned objects themselves, so their fields are edited
// on those objects, whose change handlers the constructor wires up.
const TkoClassInfo TqeVisualObject::ClassInfo = DefineClass<TqeVisualObject, TqeObject>(
    "TqeVisualObject",
    {
        StateProp("IsDragOver", &TqeVisualObject::GetIsDragOver),
        StateProp("IsMouseOver", &TqeVisualObject::GetIsMouseOver),
        StateProp("IsFocused", &TqeVisualObject::GetIsFocused),
        StateProp("IsVisible", &TqeVisualObject::GetIsVisible),
        IntProp("Cursor", &TqeVisualObject::GetCursor, &TqeVisualObject::SetCursor, std::optional<std::int16_t>(0)),
        EnumProp("DragMode", &TqeVisualObject::GetDragMode, &TqeVisualObject::SetDragMode,
                 std::optional(TqeDragMode::qeDragManual)),
        BoolProp("DragDisableHighlight", &TqeVisualObject::GetDragDisableHighlight,
                 &TqeVisualObject::SetDragDisableHighlight, false),
        ObjectProp("Position", &TqeVisualObject::GetPosition),
        ObjectProp("Scale", &TqeVisualObject::GetScale),
        ObjectProp("RotateAngle", &TqeVisualObject::GetRotateAngle),
        BoolProp("Locked", &TqeVisualObject::GetLocked, &TqeVisualObject::SetLocked, false),
        FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(1.f)),
        FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(1.f)),
        FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(1.f)),
        BoolProp("DesignHide", &TqeVisualObject::GetDesignHide, &TqeVisualObject::SetDesignHide, false),
        FloatProp("Opacity", &TqeVisualObject::GetOpacity, &TqeVisualObject::SetOpacity, std::optional(1.f)),
        [] {
          // Written when it differs from the class's own default (cameras, lights and
          // dummies start without it).
          TkoPropInfo P = BoolProp("HitTest", &TqeVisualObject::GetHitTest, &TqeVisualObject::SetHitTest, {});
          // The HitTest entry has no fixed default. Instead it is stored only when it differs from
          // the virtual HitTestDefault. For example, a class whose HitTestDefault returns false
          // writes nothing while HitTest stays false, and writes the value once it is set true.
          P.Stored = [](const TkoPersistent& O) {
            const auto& V = detail::As<TqeVisualObject>(O);
            return V.GetHitTest() != V.HitTestDefault();
          };
          return P;
        }(),
        WideStringProp("Hint", &TqeVisualObject::GetHint, &TqeVisualObject::SetHint),
        BoolProp("ShowHint", &TqeVisualObject::GetShowHint, &TqeVisualObject::SetShowHint, false),
        BoolProp("TwoSide", &TqeVisualObject::GetTwoSide, &TqeVisualObject::SetTwoSide, false),
        BoolProp("Visible", &TqeVisualObject::GetVisible, &TqeVisualObject::SetVisible, true),
        BoolProp("ZWrite", &TqeVisualObject::GetZWrite, &TqeVisualObject::SetZWrite, true),
        EventProp("OnDragEnter", &TqeVisualObject::GetOnDragEnter, &TqeVisualObject::SetOnDragEnter),
        EventProp("OnDragLeave", &TqeVisualObject::GetOnDragLeave, &TqeVisualObject::SetOnDragLeave),
        EventProp("OnDragOver", &TqeVisualObject::GetOnDragOver, &TqeVisualObject::SetOnDragOver),
        EventProp("OnDragDrop", &TqeVisualObject::GetOnDragDrop, &TqeVisualObject::SetOnDragDrop),
        EventProp("OnClick", &TqeVisualObject::GetOnClick, &TqeVisualObject::SetOnClick),
        EventProp("OnDblClick", &TqeVisualObject::GetOnDblClick, &TqeVisualObject::SetOnDblClick),
        EventProp("OnMouseDown", &TqeVisualObject::GetOnMouseDown, &TqeVisualObject::SetOnMouseDown),
        EventProp("OnMouseUp", &TqeVisualObject::GetOnMouseUp, &TqeVisualObject::SetOnMouseUp),
        EventProp("OnMouseMove", &TqeVisualObject::GetOnMouseMove, &TqeVisualObject::SetOnMouseMove),
        EventProp("OnMouseWheel", &TqeVisualObject::GetOnMouseWheel, &TqeVisualObject::SetOnMouseWheel),
        EventProp("OnKeyDown", &TqeVisualObject::GetOnKeyDown, &TqeVisualObject::SetOnKeyDown),
        EventProp("OnKeyUp", &TqeVisualObject::GetOnKeyUp, &TqeVisualObject::SetOnKeyUp),
        EventProp("OnBeforePaint", &TqeVisualObject::GetOnBeforePaint, &TqeVisualObject::SetOnBeforePaint),
        EventProp("OnPaint", &TqeVisualObject::GetOnPaint, &TqeVisualObject::SetOnPaint),
        EventProp("OnCollision", &TqeVisualObject::GetOnCollision, &TqeVisualObject::SetOnCollision),
    });

// The layout and physics entries for the classes that publish them. Body is built by hand with a
// getter and no setter, then wrapped in NotStored. Tools can read the engine handle, but no stream
// holds it.
std::vector<TkoPropInfo> LayoutAndPhysicsProperties() {
  TkoPropInfo Body;
  Body.Name = "Body";
  Body.Kind = TkoPropKind::Integer;
  Body.Default.emplace(int64_t{0});
  // Body_ is an int32 handle, widened to the int64 that Integer properties carry.
  Body.Get = [](const TkoPersistent& O) { return TkoPropValue(int64_t{detail::As<TqeVisualObject>(O).GetBody()}); };
  return {
      EnumProp("Align", &TqeVisualObject::GetAlign, &TqeVisualObject::SetAlign, std::optional(TqeAlign::qeNone)),
      ObjectProp("Margins", &TqeVisualObject::GetMargins),
      ObjectProp("Padding", &TqeVisualObject::GetPadding),
      NotStored(std::move(Body)),
      BoolProp("Collider", &TqeVisualObject::GetCollider, &TqeVisualObject::SetCollider, false),
      BoolProp("ColliseTrack", &TqeVisualObject::GetColliseTrack, &TqeVisualObject::SetColliseTrack, false),
      BoolProp("Dynamic", &TqeVisualObject::GetDynamic, &TqeVisualObject::SetDynamic, false),
      ObjectProp("Velocity", &TqeVisualObject::GetVelocity),
  };
}

// Position and Velocity start at the origin and Scale at 1 on every axis. These values, with the
// identity quaternion, give an identity LocalMatrix.
TqeVisualObject::TqeVisualObject(TkoComponent* Owner)
    : TqeObject(Owner),
      Position_(new TqePosition({0, 0, 0})),
      Scale_(new TqePosition({1, 1, 1})),
      RotateAngle_(new TqePosition({0, 0, 0})),
      Velocity_(new TqePosition({0, 0, 0})),
      Margins_(new TqeBounds),
      Padding_(new TqeBounds) {
  SetVisual(this);
  // Position and Scale changes rebuild the whole matrix. Each rotation axis gets its own handler,
  // so only the angle that moved is turned into a quaternion step.
  Position_->OnChange = TkoNotifyEvent::Bind<&TqeVisualObject::MatrixChanged>(this);
  Scale_->OnChange = TkoNotifyEvent::Bind<&TqeVisualObject::MatrixChanged>(this);
  RotateAngle_->OnChangeX = TkoNotifyEvent::Bind<&TqeVisualObject::RotateXChanged>(this);
  RotateAngle_->OnChangeY = TkoNotifyEvent::Bind<&TqeVisualObject::RotateYChanged>(this);
  RotateAngle_->OnChangeZ = TkoNotifyEvent::Bind<&TqeVisualObject::RotateZChanged>(this);
  // A margin change lays out this object's own children. A padding change lays out the parent
  // instead (PaddingChanged).
  Margins_->OnChange = TkoNotifyEvent::Bind<&TqeVisualObject::MarginsChanged>(this);
  Padding_->OnChange = TkoNotifyEvent::Bind<&TqeVisualObject::PaddingChanged>(this);
}

TqeVisualObject::~TqeVisualObject() {
  // A constructor that threw never reached Free: unlink while the visual part is whole.
  if (!IsDestroying()) {
    MarkDead();
    // The call is qualified. In a destructor, virtual dispatch could not reach a subclass override
    // anyway, so only this class's teardown and its bases run.
    TqeVisualObject::BeforeDestruction();
  }
}

void TqeVisualObject::BeforeDestruction() {
  Visible_ = false;  // no repaint requests while the tree comes down
  // The body is released before the base teardown, while GetScene can still reach the engine that
  // owns it.
  DestroyBody();
  TqeObject::BeforeDestruction();
}

TqeVisualObject* TqeVisualObject::GetVisualParent() const { return GetParent() ? GetParent()->GetVisual() : nullptr; }

bool TqeVisualObject::SceneDesigning() const { return GetScene() && GetScene()->GetDesigning(); }

// While loading, setters skip body creation and layout (RecreateBody and SizeChanged test
// IsLoading), so that work is done here once every property has been read.
void TqeVisualObject::Loaded() {
  TqeObject::Loaded();
  // Builds LocalMatrix from the loaded Position, Scale and the streamed quaternion.
  MatrixChanged();
  // The flags were read without making a body.
  if (Dynamic_ || Collider_) RecreateBody();
  if (GetChildrenCount() > 0) Realign();
  // Restores focus to an object that the scene names as its active control.
  if (ImuScene3D* Scene = GetScene(); Scene && Scene->GetActiveControl() == this) SetFocus();
}

// --- the stored rotation ---

void TqeVisualObject::DefineProperties(TkoFiler& Filer) {
  TqeObject::DefineProperties(Filer);
  // Written when it is not the identity, so a fresh object stores nothing; a reading
  // error keeps what was read before it and the rest of the stream is read normally.
  Filer.DefineProperty(
      "Quanternion",
      [this](const TkoStreamValue& V) {
        // A value of any other kind is ignored and the current quaternion is kept.
        if (!V.IsString()) return;
        qeTextToQuaternion(WideToUtf8(V.Text()), Quaternion_);
      },
      [this] { return TkoStreamValue::String(qeQuaternionToText(Quaternion_)); }, !(Quaternion_ == IdentityQuaternion));
}

// RotateAngle is not updated. If all three of its angles are 0, MatrixChanged resets the
// quaternion to identity, so Q only holds while some angle is non-zero.
void TqeVisualObject::SetQuaternion(const TqeQuaternion& Q) {
  Quaternion_ = Q;
  MatrixChanged();
}

// Composes the normalized change of one axis angle onto the quaternion, on the right-hand side,
// about Axis with the given Sign. A change that normalizes to 0 leaves the matrix untouched.
void TqeVisualObject::RotateChanged(float Current, float Previous, const TqeVector& Axis, float Sign, int AxisIndex) {
  const float Delta = qeNormalizeAngle(Current - Previous);
  if (Delta != 0) {
    Quaternion_ = qeQuaternionMultiply(Quaternion_, qeQuaternionFromAngleAxis(Axis, Sign * Delta));
    MatrixChanged();
  }
  TqeVector V = RotateAngle_->GetVector();
  (AxisIndex == 0 ? V.X : AxisIndex == 1 ? V.Y : V.Z) = qeNormalizeAngle(Current);
  const TqeVector Previous3 = RotateAngle_->GetPrevious();
  // The write uses SetVectorNoChange so that it does not re-enter these handlers. Previous is
  // saved around it and put back, so it keeps the value it had before the write.
  RotateAngle_->SetVectorNoChange(V);
  RotateAngle_->SetPrevious(Previous3);
}

void TqeVisualObject::RotateXChanged(TkoPersistent*) {
  // X and Z turn with sign -1 and Y with +1. Each axis has W 0, so it is treated as a direction.
  RotateChanged(RotateAngle_->GetX(), RotateAngle_->GetPrevious().X, {1, 0, 0, 0}, -1, 0);
}

void TqeVisualObject::RotateYChanged(TkoPersistent*) {
  RotateChanged(RotateAngle_->GetY(), RotateAngle_->GetPrevious().Y, {0, 1, 0, 0}, 1, 1);
}

void TqeVisualObject::RotateZChanged(TkoPersistent*) {
  RotateChanged(RotateAngle_->GetZ(), RotateAngle_->GetPrevious().Z, {0, 0, 1, 0}, -1, 2);
}

// --- matrices ---

void TqeVisualObject::MatrixChanged(TkoPersistent*) {
  // The object's up (Y) and forward (Z) axes before rotation.
  TqeVector Y0{0, 1, 0, 0}, Z0{0, 0, 1, 0};
  if (RotateAngle_->IsZero()) {
    Quaternion_ = IdentityQuaternion;
    // With every angle at 0, any accumulated quaternion is discarded. Previous is reset so the
    // next angle change is measured from 0.
    RotateAngle_->SetPrevious({0, 0, 0, 1});
  } else {
    const TqeMatrix R = qeQuaternionToMatrix(Quaternion_);
    Y0 = qeVectorTransform(Y0, R);
    Z0 = qeVectorTransform(Z0, R);
  }
  // X is derived as Y cross Z, so the rows stay a right-handed basis. Unrotated, (0,1,0) x (0,0,1)
  // gives (1,0,0).
  const TqeVector X0 = qeVectorCrossProduct(Y0, Z0);
  const float SX = Scale_->GetX(), SY = Scale_->GetY(), SZ = Scale_->GetZ();
  // Row-vector layout: each basis row is scaled by its axis scale, and row 3 is the translation.
  // For example, Scale (2,1,1) and Position (5,0,0) give row 0 = (2,0,0,0) and row 3 = (5,0,0,1),
  // so the local point (1,0,0) lands at (7,0,0) in the parent.
  LocalMatrix_.SetRow(0, {X0.X * SX, X0.Y * SX, X0.Z * SX, 0});
  LocalMatrix_.SetRow(1, {Y0.X * SY, Y0.Y * SY, Y0.Z * SY, 0});
  LocalMatrix_.SetRow(2, {Z0.X * SZ, Z0.Y * SZ, Z0.Z * SZ, 0});
  LocalMatrix_.SetRow(3, {Position_->GetX(), Position_->GetY(), Position_->GetZ(), 1});
  RecalcAbsolute();
  // A Dynamic body is pushed the new matrix here. A Collider body is pushed when GetAbsoluteMatrix
  // next recomputes.
  if (Dynamic_)
    if (TqePhysics* Physics = BodyPhysics()) Physics->SetBodyMatrix(Body_, GetAbsoluteMatrix());
  Repaint();
}

// Only marks the matrix dirty, down the visual subtree. The product is computed lazily by
// GetAbsoluteMatrix. A non-visual child stops the walk for its own descendants.
void TqeVisualObject::RecalcAbsolute() {
  AbsoluteMatrixDirty_ = true;
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual()) C->RecalcAbsolute();
}

const TqeMatrix& TqeVisualObject::GetAbsoluteMatrix() {
  if (AbsoluteMatrixDirty_) {
    TqeVisualObject* P = GetVisualParent();
    // Local times the parent's absolute matrix (row vectors). The call recurses up the chain,
    // recomputing only the ancestors that are dirty.
    AbsoluteMatrix_ = P ? qeMatrixMultiply(LocalMatrix_, P->GetAbsoluteMatrix()) : LocalMatrix_;
    AbsoluteMatrixDirty_ = false;
    if (Collider_)
      if (TqePhysics* Physics = BodyPhysics()) Physics->SetBodyMatrix(Body_, AbsoluteMatrix_);
  }
  return AbsoluteMatrix_;
}

TqeVector TqeVisualObject::GetAbsolutePosition() {
  // Row 3 is the translation. W is forced to 1 so the result is a point.
  TqeVector P = GetAbsoluteMatrix().Row(3);
  P.W = 1;
  return P;
}

TqeMatrix TqeVisualObject::GetInverseAbsoluteMatrix() {
  TqeMatrix M = GetAbsoluteMatrix();
  qeMatrixInvert(M);
  return M;
}

TqePoint TqeVisualObject::LocalToAbsolute(const TqePoint& P) {
  // W is 1 so the translation applies. The Vector variants below keep the caller's W.
  return qePointFromVector(qeVectorTransform({P.X, P.Y, P.Z, 1}, GetAbsoluteMatrix()));
}

TqePoint TqeVisualObject::AbsoluteToLocal(const TqePoint& P) {
  return qePointFromVector(qeVectorTransform({P.X, P.Y, P.Z, 1}, GetInverseAbsoluteMatrix()));
}

TqeVector TqeVisualObject::LocalToAbsoluteVector(const TqeVector& V) {
  return qeVectorTransform(V, GetAbsoluteMatrix());
}

TqeVector TqeVisualObject::AbsoluteToLocalVector(const TqeVector& V) {
  return qeVectorTransform(V, GetInverseAbsoluteMatrix());
}

// --- opacity ---

void TqeVisualObject::SetOpacity(float Value) {
  // The comparison runs before clamping. Clamp examples: 1.5 becomes 1 and -0.2 becomes 0. NaN
  // fails the >= test and becomes 0.
  if (Value == Opacity_) return;
  Opacity_ = Value >= 0 ? std::min(Value, 1.f) : 0;
  RecalcOpacity();
  Repaint();
}

void TqeVisualObject::RecalcOpacity() {
  AbsoluteOpacityDirty_ = true;
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual()) C->RecalcOpacity();
}

float TqeVisualObject::GetAbsoluteOpacity() {
  if (AbsoluteOpacityDirty_) {
    TqeVisualObject* P = GetVisualParent();
    // Opacities multiply down the chain. A parent at 0.5 and a child at 0.4 give the child an
    // absolute opacity of 0.2.
    AbsoluteOpacity_ = P ? P->GetAbsoluteOpacity() * Opacity_ : Opacity_;
    AbsoluteOpacityDirty_ = false;
  }
  return AbsoluteOpacity_;
}

// --- size, visibility and the other setters ---

void TqeVisualObject::SizeChanged() {
  // While loading, Loaded does this work once instead.
  if (IsLoading()) return;
  // The box body is rebuilt at the new Width, Height and Depth.
  if (Body_ != 0) RecreateBody();
  // An aligned object that changes size moves its siblings. Its own children are then laid out in
  // its new box.
  if (TqeVisualObject* P = GetVisualParent(); P && Align_ != TqeAlign::qeNone) P->Realign();
  if (GetChildrenCount() > 0) Realign();
}

// --- physics ---

void TqeVisualObject::SetDynamic(bool Value) {
  if (Value == Dynamic_) return;
  Dynamic_ = Value;
  RecreateBody();
}

void TqeVisualObject::SetCollider(bool Value) {
  if (Value == Collider_) return;
  Collider_ = Value;
  RecreateBody();
}

void TqeVisualObject::RecreateBody() {
  ImuScene3D* Scene = GetScene();
  // The body is only rebuilt when the object is in a live, visible-at-run-time scene and not
  // loading. Otherwise the existing body stays as it is.
  if (!Scene || Scene->GetDesigning() || Scene->GetInvisibleAtRuntime() || IsLoading()) return;
  DestroyBody();
  CreateBody();
}

void TqeVisualObject::InScene() {
  if ((Dynamic_ || Collider_) && Body_ == 0) RecreateBody();
}

void TqeVisualObject::SceneLeft(ImuScene3D& Old) {
  // Made under the old parent; the new body starts from the new place. Set on the way down
  // the moved tree, so each object reads its parent's new matrix.
  AbsoluteMatrixDirty_ = true;
  // Nothing more to do without a body. The dirty flag is still set above for bodiless objects.
  if (Body_ == 0) return;
  TqeBodyVelocity Velocity;
  if (TqePhysics* From = Old.GetPhysics()) {
    // The velocity is read before the old body is destroyed. With no old engine, the default
    // velocity is carried over.
    Velocity = From->GetBodyVelocity(Body_);
    From->DestroyBody(Body_);
  }
  Body_ = 0;
  RecreateBody();
  // RecreateBody may decline (for example, while designing). BodyPhysics then sees Body_ 0, and no
  // velocity is set.
  if (TqePhysics* To = BodyPhysics()) To->SetBodyVelocity(Body_, Velocity);
}

void TqeVisualObject::CreateBody() { MakeBody(&TqePhysics::CreateBoxBody, true); }

void TqeVisualObject::MakeBody(TqePhysicsId (TqePhysics::*Create)(TqeVisualObject&, const TqeVector&),
                               bool HonourInvisible) {
  ImuScene3D* Scene = GetScene();
  if (!Scene || (HonourInvisible && Scene->GetInvisibleAtRuntime())) return;
  // The engine is made before the flags are checked. A scene therefore gets one even when this
  // object needs no body.
  Scene->CreatePhysics();
  TqePhysics* Physics = Scene->GetPhysics();
  if (!Physics || !(Dynamic_ || Collider_) || Body_ != 0) return;
  // The engine gets the box size, with W 1, and returns the handle, which is 0 while none is held.
  Body_ = (Physics->*Create)(*this, {Width_, Height_, Depth_, 1});
}

void TqeVisualObject::CreateBodies() {
  CreateBody();
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual()) C->CreateBodies();
}

TqePhysics* TqeVisualObject::BodyPhysics() const {
  // Without a body there is no engine to talk to, even when the scene has one.
  ImuScene3D* Scene = Body_ != 0 ? GetScene() : nullptr;
  return Scene ? Scene->GetPhysics() : nullptr;
}

void TqeVisualObject::FollowBody(const TqeMatrix& Body) {
  TqeMatrix Local = Body;
  // The body matrix is in world space. Because world = local x parentAbsolute, the local matrix is
  // the body matrix times the parent's inverse.
  if (TqeVisualObject* P = GetVisualParent()) Local = qeMatrixMultiply(Body, P->GetInverseAbsoluteMatrix());
  TqeMatrix Turn = IdentityMatrix3D;
  // Normalizing the rows strips the scale, leaving pure rotation for the quaternion. Turn starts
  // as identity, so its fourth row and column stay identity.
  for (int R = 0; R < 3; ++R) Turn.SetRow(R, qeVectorNormalize(Local.Row(R)));
  Quaternion_ = qeQuaternionFromMatrix(Turn);
  const float Scale[3] = {Scale_->GetX(), Scale_->GetY(), Scale_->GetZ()};
  for (int R = 0; R < 3; ++R) {
    const TqeVector Axis = Turn.Row(R);
    LocalMatrix_.SetRow(R, {Axis.X * Scale[R], Axis.Y * Scale[R], Axis.Z * Scale[R], 0});
  }
  const TqeVector Place = Local.Row(3);
  LocalMatrix_.SetRow(3, {Place.X, Place.Y, Place.Z, 1});
  // Position is set without a change event. MatrixChanged therefore does not run, so the matrix is
  // not rebuilt or pushed back to the body. RotateAngle is left as it is.
  Position_->SetVectorNoChange({Place.X, Place.Y, Place.Z, 1});
  RecalcAbsolute();
}

void TqeVisualObject::DestroyBody() {
  // Returns at once without a body, so calling this twice is harmless.
  if (Body_ == 0) return;
  ImuScene3D* Scene = GetScene();
  if (TqePhysics* Physics = Scene ? Scene->GetPhysics() : nullptr) Physics->DestroyBody(Body_);
  Body_ = 0;
}

void TqeVisualObject::SetWidth(float Value) {
  if (Value == Width_) return;
  Width_ = Value;
  // While designing, a negative size is stored as its magnitude and mirrored through the scale.
  // For example, Width -2 with Scale X 1 becomes Width 2 with Scale X -1. Outside design, the
  // negative value is kept.
  if (Value < 0 && SceneDesigning()) {
    Width_ = -Value;
    Scale_->SetX(-Scale_->GetX());
  }
  SizeChanged();
}

void TqeVisualObject::SetHeight(float Value) {
  if (Value == Height_) return;
  Height_ = Value;
  if (Value < 0 && SceneDesigning()) {
    Height_ = -Value;
    Scale_->SetY(-Scale_->GetY());
  }
  SizeChanged();
}

void TqeVisualObject::SetDepth(float Value) {
  if (Value == Depth_) return;
  Depth_ = Value;
  if (Value < 0 && SceneDesigning()) {
    Depth_ = -Value;
    Scale_->SetZ(-Scale_->GetZ());
  }
  SizeChanged();
}

void TqeVisualObject::SetVisible(bool Value) {
  if (Value == Visible_) return;
  Visible_ = Value;
  // Hiding only clears the flag. Layout and the trigger animation run only when the object becomes
  // visible.
  if (!Value) return;
  if (IsLayer() && GetLayerAlign() != TqeLayerAlign::qeLayerNone && !IsLoading())
    if (TqeVisualObject* P = GetVisualParent()) P->Realign();
  StartTriggerAnimation(this, "IsVisible");
}

void TqeVisualObject::SetDesignHide(bool Value) {
  if (Value == DesignHide_) return;
  DesignHide_ = Value;
  // DesignHide only affects drawing while designing, so only then is a frame requested.
  if (SceneDesigning()) Repaint();
}

void TqeVisualObject::SetZWrite(bool Value) {
  if (Value == ZWrite_) return;
  ZWrite_ = Value;
  Repaint();
}

void TqeVisualObject::SetAlign(TqeAlign Value) {
  if (Value == Align_) return;
  Align_ = Value;
  // Alignment is applied by the parent, so it is the parent that lays out again.
  if (TqeVisualObject* P = GetVisualParent()) P->Realign();
}

void TqeVisualObject::PaddingChanged(TkoPersistent*) {
  if (TqeVisualObject* P = GetVisualParent()) P->Realign();
}

void TqeVisualObject::SetProjection(TqeProjection Value) {
  if (Value == Projection_) return;
  Projection_ = Value;
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual()) C->SetProjection(Value);
  Repaint();
}

void TqeVisualObject::Repaint() {
  ImuScene3D* Scene = GetScene();
  if (!Visible_ || !Scene || IsDestroying()) return;
  // Only a designing scene, or one not in real time, is invalidated here.
  if (Scene->GetDesigning() || !Scene->GetRealTime()) Scene->InvalidateScene();
}

// --- the tree ---

void TqeVisualObject::ChildAdded(TqeObject* Child) {
  TqeVisualObject* C = Child->GetVisual();
  if (C) {
    // Only screen projection is passed down. A camera-projected parent leaves a child's projection
    // as it is.
    if (Projection_ == TqeProjection::qeProjectionScreen) C->SetProjection(TqeProjection::qeProjectionScreen);
    // The child's cached matrix and opacity were made under its previous parent. This
    // object's own matrix and its other children's stay as they are: adding n children
    // costs n, not n squared.
    C->RecalcAbsolute();
    C->RecalcOpacity();
  }
  // Layout runs only for a child whose place follows a rule, and not while loading.
  if (C && C->MovesSiblings() && !IsLoading()) Realign();
}

void TqeVisualObject::ChildRemoved(TqeObject* Child) {
  // Only an aligned child leaving moves the others: freeing n plain children costs n.
  if (const TqeVisualObject* C = Child ? Child->GetVisual() : nullptr; C && C->MovesSiblings()) Realign();
  Repaint();
}

bool TqeVisualObject::MovesSiblings() const {
  // True for any Align rule, or for a layer with a LayerAlign rule.
  return Align_ != TqeAlign::qeNone || (IsLayer() && GetLayerAlign() != TqeLayerAlign::qeLayerNone);
}

void TqeVisualObject::ProcessTick(float Time, float DeltaTime) {
  // The base tick may run handlers that free this object. The guard lets the code stop before
  // touching members.
  const TkoAliveGuard Alive(this);
  TqeObject::ProcessTick(Time, DeltaTime);
  if (!Alive) return;
  // Objects in a scene invisible at run time skip physics, velocity and collision tracking.
  if (GetScene() && GetScene()->GetInvisibleAtRuntime()) return;
  if (Dynamic_)
    if (TqePhysics* Physics = BodyPhysics()) FollowBody(Physics->GetBodyMatrix(Body_));
  if (!Velocity_->IsZero()) {
    // Velocity is given in the object's own axes. With W 0 the absolute matrix turns and scales it
    // without translating, and the position then advances along it by DeltaTime.
    const TqeVector V = LocalToAbsoluteVector({Velocity_->GetX(), Velocity_->GetY(), Velocity_->GetZ(), 0});
    Position_->SetVector(qeVectorAddScaled(Position_->GetVector(), V, DeltaTime));
  }
  if (ColliseTrack_)
    if (TqePhysics* Physics = BodyPhysics()) {
      // Refreshes a dirty matrix, which also pushes a Collider body's place, before the engine
      // tests collisions.
      GetAbsoluteMatrix();
      std::vector<TqeVisualObject*> IgnoreList;
      Physics->FindCollisions(*this, IgnoreList);
    }
}

void TqeVisualObject::DoCollision(TqeVisualObject* Other, const TqeVector& Point, const TqeVector& Normal) {
  // Fires OnCollision with this object as the sender.
  OnCollision_(this, Other, Point, Normal);
}

}  // namespace ko

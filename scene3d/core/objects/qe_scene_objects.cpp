// SPDX-License-Identifier: MIT
#include "scene3d/core/objects/qe_scene_objects.h"

#include <cmath>
#include <vector>

namespace ko {

namespace {

// Readies the object's canvas for a flat design symbol: lighting is switched off in both the
// render state and the material, the bitmap is cleared and the diffuse colour is set. It returns
// nullptr when there is no canvas, and then the caller draws nothing. Both callers switch lighting
// back on after drawing.
TqeCanvas* PrepareSymbol(TqeVisualObject& Object, TqeColor Diffuse) {
  TqeCanvas* Canvas = Object.GetCanvas();
  if (!Canvas) return nullptr;
  Canvas->SetRenderState(TqeRenderState::qeRsLightingOff);
  TqeMaterial& M = *Canvas->GetMaterial();
  M.SetBitmap("");
  M.SetLighting(false);
  M.SetDiffuseColor(Diffuse);
  return Canvas;
}

// A and B are taken by value, so the caller's lists are untouched. The result keeps A's entries
// first, followed by B's entries in their own order.
std::vector<TkoPropInfo> Concat(std::vector<TkoPropInfo> A, std::vector<TkoPropInfo> B) {
  for (auto& P : B) A.push_back(std::move(P));
  return A;
}

// True only when the object has a scene and that scene is designing. The camera, light and dummy
// use it to show their symbols and take hits only in design mode, while the proxy uses it the
// other way round.
bool DesigningScene(const TqeObject& O) { return O.GetScene() && O.GetScene()->GetDesigning(); }

}  // namespace

// --- TqeCamera ---

const TkoClassInfo TqeCamera::ClassInfo = DefineClass<TqeCamera, TqeVisualObject>(
    "TqeCamera", {
                     ComponentProp("Target", &TqeCamera::GetTarget, &TqeCamera::SetTarget),
                 });

// Both the default point and the point are set, so (0, -10, 0) is also the value the position
// counts as its default.
TqeCamera::TqeCamera(TkoComponent* Owner) : TqeVisualObject(Owner) {
  SetHitTest(false);
  SetDesignSizeHandles(false);
  GetPosition()->SetDefaultPoint({0, -10, 0});
  GetPosition()->SetPoint({0, -10, 0});
}

// The free notification moves from the old target to the new one, so that Notification can drop
// Target_ when the target is removed. Passing the current target again does nothing.
void TqeCamera::SetTarget(TqeVisualObject* Value) {
  if (Value == Target_) return;
  if (Target_) Target_->RemoveFreeNotification(this);
  Target_ = Value;
  if (Target_) Target_->FreeNotification(this);
}

void TqeCamera::Notification(TkoComponent* Component, TkoOperation Operation) {
  TqeVisualObject::Notification(Component, Operation);
  // The target is dropped and MatrixChanged is called, so the camera's matrix is worked out again
  // without a target.
  if (Operation == TkoOperation::opRemove && Component == Target_) {
    Target_ = nullptr;
    MatrixChanged();
  }
}

void TqeCamera::DesignClick() {
  TqeVisualObject::DesignClick();
  ImuScene3D* Scene = GetScene();
  if (!Scene) return;
  // Toggles on SavedDesignCamera_. With nothing saved, the scene's current design camera is
  // remembered weakly and this camera takes its place. With one saved, it is handed back to the
  // scene and forgotten.
  if (!SavedDesignCamera_) {
    SavedDesignCamera_ = TkoWeakPtr<TqeCamera>(Scene->GetDesignCamera());
    Scene->SetDesignCamera(this);
    Repaint();
  } else {
    Scene->SetDesignCamera(SavedDesignCamera_.get());
    SavedDesignCamera_ = {};
  }
}

void TqeCamera::Render() {
  // Nothing is drawn outside design mode, or while the object is tagged DesignHiddenTag.
  if (GetTag() == DesignHiddenTag || !DesigningScene(*this)) return;
  TqeCanvas* Canvas = PrepareSymbol(*this, 0xFF60A799u);
  if (!Canvas) return;
  Canvas->FillCube({0, 0, 0, 1}, {0.8f, 0.8f, 0.8f, 1}, 1);
  Canvas->GetMaterial()->SetDiffuseColor(0xFF9C60A7u);
  Canvas->FillCube({0, 0.5f, 0, 1}, {0.3f, 1.4f, 0.3f, 1}, 1);  // the lens, along +Y
  Canvas->DrawLine({0, 0, 0, 1}, {0, 1000, 0, 1}, 1);           // the line of sight
  // Lighting is switched back on so that whatever is drawn after this symbol is lit again.
  Canvas->SetRenderState(TqeRenderState::qeRsLightingOn);
}

bool TqeCamera::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  // The camera is picked only in design mode, by a sphere test at (0, 0, 0). Hit receives the
  // camera's absolute position rather than the point where the ray meets the sphere.
  if (!DesigningScene(*this) || !qeRayHitsSphere(RayPos, RayDir, {0, 0, 0, 1}, 1)) return false;
  Hit = GetAbsolutePosition();
  return true;
}

// --- TqeLight ---

const TkoClassInfo TqeLight::ClassInfo = DefineClass<TqeLight, TqeVisualObject>(
    "TqeLight", {
                    BoolProp("Enabled", &TqeLight::GetEnabled, &TqeLight::SetEnabled, true),
                    EnumProp("LightType", &TqeLight::GetLightType, &TqeLight::SetLightType,
                             std::optional(TqeLightType::qeLightDirectional)),
                });

// Enabled_ and LightType_ keep their field defaults, which are enabled and directional.
TqeLight::TqeLight(TkoComponent* Owner) : TqeVisualObject(Owner) {
  SetHitTest(false);
  SetDesignSizeHandles(false);
}

void TqeLight::SetupLights() {
  TqeVisualObject::SetupLights();
  // A disabled light still lets the inherited SetupLights run and only skips adding itself.
  // Without a canvas it adds nothing.
  if (!Enabled_) return;
  if (TqeCanvas* Canvas = GetCanvas()) Canvas->AddLight(this);
}

void TqeLight::Render() {
  if (!DesigningScene(*this)) return;
  TqeCanvas* Canvas = PrepareSymbol(*this, 0xFFFFFFFFu);
  if (!Canvas) return;
  Canvas->FillCube({0, 0, 0, 1}, {0.8f, 0.8f, 0.8f, 1}, 1);
  const TqeVector Origin{0, 0, 0, 1};
  switch (LightType_) {
    case TqeLightType::qeLightDirectional:
      // The directional symbol is one line of length 5 along +Y.
      Canvas->DrawLine(Origin, {0, 5, 0, 1}, 1);
      break;
    case TqeLightType::qeLightPoint:
      // Two rings of 18 rays, in the XY and the XZ plane; the last ray of each lies on X.
      for (int Plane = 0; Plane < 2; ++Plane)
        for (int K = 1; K <= 18; ++K) {
          float S, C;
          // K runs from 1 to 18, so the angles are 20°, 40° and so on up to 360°, with rays of
          // length 2. For example, K = 9 gives 180°, so the ray in plane 0 ends at (-2, 0, 0).
          qeSinCos(qeDegToRad(20.f * static_cast<float>(K)), S, C);
          Canvas->DrawLine(Origin, Plane == 0 ? TqeVector{2 * C, 2 * S, 0, 1} : TqeVector{2 * C, 0, 2 * S, 1}, 1);
        }
      break;
    case TqeLightType::qeLightSpot:
      // The four directions (±0.2, 1, ±0.2) surround +Y. Each is normalised and then scaled to
      // length 5. For example, (0.2, 1, 0.2) has length about 1.039, so the ray ends near (0.96,
      // 4.81, 0.96).
      for (const TqeVector& D : {TqeVector{0.2f, 1, -0.2f, 0}, TqeVector{0.2f, 1, 0.2f, 0},
                                 TqeVector{-0.2f, 1, 0.2f, 0}, TqeVector{-0.2f, 1, -0.2f, 0}}) {
        const TqeVector N = qeVectorNormalize(D);
        Canvas->DrawLine(Origin, {5 * N.X, 5 * N.Y, 5 * N.Z, 1}, 1);
      }
      break;
  }
  Canvas->SetRenderState(TqeRenderState::qeRsLightingOn);
}

bool TqeLight::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  // The light is picked only in design mode, and then by its box.
  return DesigningScene(*this) && BoxRayIntersect(RayPos, RayDir, Hit);
}

// --- TqeDummy ---

const TkoClassInfo TqeDummy::ClassInfo =
    DefineClass<TqeDummy, TqeVisualObject>("TqeDummy", LayoutAndPhysicsProperties());

TqeDummy::TqeDummy(TkoComponent* Owner) : TqeVisualObject(Owner) { SetHitTest(false); }

void TqeDummy::Render() {
  // Nothing is drawn outside design mode, when the object is tagged DesignHiddenTag, or when it is
  // locked. PrepareSymbol is not used here, so the canvas's lighting and bitmap state are left as
  // they are, and the cube takes the object's own size and absolute opacity.
  if (GetTag() == DesignHiddenTag || !DesigningScene(*this) || GetLocked()) return;
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  Canvas->GetMaterial()->SetDiffuseColor(0x8060A799u);
  Canvas->DrawCube({0, 0, 0, 1}, {GetWidth(), GetHeight(), GetDepth(), 1}, GetAbsoluteOpacity());
}

bool TqeDummy::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  // The dummy is picked only in design mode, and then by its box.
  return DesigningScene(*this) && BoxRayIntersect(RayPos, RayDir, Hit);
}

// --- TqeProxyObject ---

const TkoClassInfo TqeProxyObject::ClassInfo = DefineClass<TqeProxyObject, TqeVisualObject>(
    "TqeProxyObject",
    Concat(LayoutAndPhysicsProperties(),
           {ComponentProp("SourceObject", &TqeProxyObject::GetSourceObject, &TqeProxyObject::SetSourceObject)}));

TqeProxyObject::TqeProxyObject(TkoComponent* Owner) : TqeVisualObject(Owner) {}

void TqeProxyObject::SetSourceObject(TqeVisualObject* Value) {
  if (Value == SourceObject_) return;
  if (SourceObject_) SourceObject_->RemoveFreeNotification(this);
  SourceObject_ = Value;
  // Resetting the frame makes the next FinalSource call walk the chain again instead of reusing a
  // cached end. The only exception is a call whose frame is also 0.
  FinalSourceFrame_ = 0;
  if (SourceObject_) SourceObject_->FreeNotification(this);
  Repaint();
}

void TqeProxyObject::Notification(TkoComponent* Component, TkoOperation Operation) {
  TqeVisualObject::Notification(Component, Operation);
  // Removal goes through SetSourceObject(nullptr), which also resets the cache and repaints.
  if (Operation == TkoOperation::opRemove && Component == SourceObject_) SetSourceObject(nullptr);
}

TqeVisualObject* TqeProxyObject::FinalSource(std::uint64_t Frame) {
  // Only an object whose class info is exactly TqeProxyObject's, and which has no children and no
  // OnBeforePaint handler, counts as a pass-through link. Any other object ends the chain.
  const auto Plain = [](TqeVisualObject* Object) -> TqeProxyObject* {
    if (!Object || &Object->GetClassInfo() != &TqeProxyObject::ClassInfo || Object->GetChildrenCount() > 0 ||
        Object->GetOnBeforePaint())
      return nullptr;
    return static_cast<TqeProxyObject*>(Object);
  };
  std::vector<TqeProxyObject*> Passed;
  TqeVisualObject* End = nullptr;
  for (TqeProxyObject* P = this;;) {
    // Known this frame; a proxy passed in this walk is known as nullptr, closing a loop.
    if (P->FinalSourceFrame_ == Frame) {
      End = P->FinalSource_.get();
      break;
    }
    // Each proxy is marked with Frame and nullptr before the walk moves on, which is how a loop is
    // found. For A → B → A, the walk reaches A a second time, reads nullptr, and then A and B both
    // cache nullptr, so Render draws nothing.
    P->FinalSourceFrame_ = Frame;
    P->FinalSource_ = nullptr;
    Passed.push_back(P);
    TqeProxyObject* Next = Plain(P->SourceObject_);
    if (!Next) {
      // End is the first source that is not a plain proxy. It is nullptr when a plain proxy has no
      // source.
      End = P->SourceObject_;
      break;
    }
    P = Next;
  }
  // Every proxy passed in this walk gets the same end, so later calls in the same frame stop at
  // the first of them.
  for (TqeProxyObject* P : Passed) P->FinalSource_ = End;
  return End;
}

void TqeProxyObject::Render() {
  // Drawing the source draws its children, and so this proxy again when the source
  // contains it: such a nested call draws nothing.
  TqeCanvas* Canvas = GetCanvas();
  // Rendering_ is the guard against the nested call described above.
  if (!SourceObject_ || Rendering_ || !Canvas) return;
  // For A → plain B → C, this returns C, so C is drawn in A's place.
  TqeVisualObject* Source = FinalSource(Canvas->GetFrameSerial());
  // When BeginProxyRender refuses, TState is never built, so EndProxyRender is not called for this
  // proxy.
  if (!Source || !Canvas->BeginProxyRender()) return;
  // The constructor saves the source's absolute matrix, dirty flag and size, then sets Rendering_.
  // The destructor also runs if an exception is thrown. It clears Rendering_, ends the proxy
  // render, restores the saved values and recomputes the children's absolute matrices.
  struct TState {
    TqeVisualObject& S;
    TqeProxyObject& Proxy;
    TqeCanvas& Canvas;
    TqeMatrix Matrix;
    bool Dirty;
    float W, H, D;
    TState(TqeVisualObject& Src, TqeProxyObject& P, TqeCanvas& C)
        : S(Src),
          Proxy(P),
          Canvas(C),
          Matrix(Src.AbsoluteMatrix_),
          Dirty(Src.AbsoluteMatrixDirty_),
          W(Src.Width_),
          H(Src.Height_),
          D(Src.Depth_) {
      Proxy.Rendering_ = true;
    }
    ~TState() {
      Proxy.Rendering_ = false;
      Canvas.EndProxyRender();
      S.AbsoluteMatrix_ = Matrix;
      S.AbsoluteMatrixDirty_ = Dirty;
      S.Width_ = W;
      S.Height_ = H;
      S.Depth_ = D;
      // The children follow the source's own matrix again.
      for (int I = 0; I < S.GetChildrenCount(); ++I)
        if (TqeVisualObject* C = S.GetChild(I)->GetVisual()) C->RecalcAbsolute();
    }
  } Saved(*Source, *this, *Canvas);
  Source->AbsoluteMatrix_ = GetAbsoluteMatrix();
  // The borrowed matrix is marked clean so it is not rebuilt from the source's own position while
  // the source is drawn.
  Source->AbsoluteMatrixDirty_ = false;
  Source->Width_ = GetWidth();
  Source->Height_ = GetHeight();
  Source->Depth_ = GetDepth();
  // The children are recomputed from the borrowed matrix, so they follow the source into the
  // proxy's place.
  for (int I = 0; I < Source->GetChildrenCount(); ++I)
    if (TqeVisualObject* C = Source->GetChild(I)->GetVisual()) C->RecalcAbsolute();
  // Any paint step may free the source. Once it is freed, the remaining steps are skipped.
  const TkoAliveGuard SourceAlive(Source);
  Source->BeforePaint();
  if (SourceAlive) Source->Render();
  if (SourceAlive) Source->AfterPaint();
  if (SourceAlive) Source->RenderChildren();
}

bool TqeProxyObject::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  // Unlike the design symbols, the proxy is picked only outside design mode, by its box.
  return !DesigningScene(*this) && BoxRayIntersect(RayPos, RayDir, Hit);
}

// --- TqeBitmapObject ---

const TkoClassInfo TqeBitmapObject::ClassInfo =
    DefineClass<TqeBitmapObject, TqeObject>("TqeBitmapObject", {
                                                                   ObjectProp("Bitmap", &TqeBitmapObject::GetBitmap),
                                                               });

TqeBitmapObject::TqeBitmapObject(TkoComponent* Owner) : TqeObject(Owner), Bitmap_(new TqeBitmap) {
  // The entry is registered before a name is known. SetName and SetResourceName rename it later.
  qeAddBitmapResource("", this);
}

TqeBitmapObject::~TqeBitmapObject() = default;

void TqeBitmapObject::BeforeDestruction() {
  // The entry is removed before the base teardown, so the resource list stops naming this object.
  qeRemoveBitmapResource(this);
  TqeObject::BeforeDestruction();
}

void TqeBitmapObject::SetBitmap(const TqeBitmap* Value) {
  // A null Value is ignored. Otherwise the picture is copied into the existing Bitmap_, so
  // pointers from GetBitmap stay valid.
  if (Value) Bitmap_->Assign(*Value);
}

void TqeBitmapObject::SetName(const std::string& Value) {
  if (Value == GetName()) return;
  TqeObject::SetName(Value);
  qeRenameBitmapResource(this, Value);
}

void TqeBitmapObject::SetResourceName(const std::string& Value) {
  if (Value == GetResourceName()) return;
  TqeObject::SetResourceName(Value);
  // An empty ResourceName leaves the entry under its last name.
  if (!Value.empty()) qeRenameBitmapResource(this, Value);
}

// The provided owner is the scene's component, or nullptr when there is no scene.
TkoComponent* TqeBitmapObject::GetProvidedOwner() { return GetScene() ? GetScene()->GetComponent() : nullptr; }

}  // namespace ko

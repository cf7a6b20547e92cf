// SPDX-License-Identifier: MIT
// TqeVisualObject: which canvas an object draws on, the drawing of children with their
// render states and design overlays, the projection of the box to the screen, picking by
// a ray through a pixel, and rendering an object into a bitmap.
#include <algorithm>
#include <cmath>
#include <limits>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/objects/qe_visual_object.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"

namespace ko {

namespace {

constexpr TqeColor SelectionColor = 0xB200CC5Au;
constexpr TqeColor DragOverColor = 0xB2005ACCu;
// Screen distances closer than this are one depth (pixels).
constexpr float ScreenPickTie = 1e-2f;

// Rounds to the nearest whole number, halves to even, within the 32-bit range.
std::int32_t RoundToInt(double Value) {
  const double R = std::nearbyint(Value);
  if (!(R > -2147483648.0)) return 0;
  return R < 2147483647.0 ? static_cast<std::int32_t>(R) : 2147483647;
}

// The bounding rectangle of the pixels with alpha above 0, right and bottom exclusive; an
// empty rectangle when there is none.
TkoRect ContentBounds(const TkoBitmap& Bitmap) {
  std::int32_t Left = Bitmap.GetWidth(), Top = Bitmap.GetHeight(), Right = 0, Bottom = 0;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint32_t* Row = Bitmap.GetScanline(Y);
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      if ((Row[X] >> 24) == 0) continue;
      Left = std::min(Left, X);
      Top = std::min(Top, Y);
      Right = std::max(Right, X + 1);
      Bottom = std::max(Bottom, Y + 1);
    }
  }
  if (Right <= Left || Bottom <= Top) return {};
  return {static_cast<float>(Left), static_cast<float>(Top), static_cast<float>(Right), static_cast<float>(Bottom)};
}

// R scaled up or down, keeping its proportions, to the largest size that fits Bounds, and
// centred in it.
TkoRect ScaleIntoRect(const TkoRect& R, const TkoRect& Bounds) {
  const float Scale = std::min(RectWidth(Bounds) / RectWidth(R), RectHeight(Bounds) / RectHeight(R));
  TkoRect Result{0, 0, RectWidth(R) * Scale, RectHeight(R) * Scale};
  CenterRect(Result, Bounds);
  return Result;
}

// R widened about its centre, across or down, to the proportions of Bounds.
TkoRect WidenToProportions(const TkoRect& R, const TkoRect& Bounds) {
  const float Aspect = RectWidth(Bounds) / RectHeight(Bounds);
  const float CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  const float W = std::max(RectWidth(R), RectHeight(R) * Aspect);
  const float H = W / Aspect;
  return {CX - W / 2, CY - H / 2, CX + W / 2, CY + H / 2};
}

bool WithinTextureSize(std::int32_t Width, std::int32_t Height) {
  return Width > 0 && Height > 0 && Width <= MaxTextureSize && Height <= MaxTextureSize;
}

}  // namespace

TqeCanvas* TqeVisualObject::GetCanvas() const {
  if (PaintCanvas_) return PaintCanvas_;
  return GetScene() ? GetScene()->GetCanvas() : nullptr;
}

void TqeVisualObject::SetPaintCanvas(TqeCanvas* Canvas) {
  PaintCanvas_ = Canvas;
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual()) C->SetPaintCanvas(Canvas);
}

void TqeVisualObject::SetupLights() {
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual()) C->SetupLights();
}

void TqeVisualObject::BeforePaint() { OnBeforePaint_(this, GetCanvas()); }

void TqeVisualObject::PaintSelf(TqeCanvas& Canvas) {
  using RS = TqeRenderState;
  Canvas.SetRenderState(ZWrite_ ? RS::qeRsZWriteOn : RS::qeRsZWriteOff);
  Canvas.SetRenderState(Projection_ == TqeProjection::qeProjectionCamera ? RS::qeRsCameraProjection
                                                                         : RS::qeRsScreenProjection);
  Canvas.SetRenderState(TwoSide_ ? RS::qeRsCullNone : RS::qeRsCullCCW);
  // A projection entry resets the device's world transform: the matrix comes after.
  Canvas.SetMatrix(GetAbsoluteMatrix());
  const TkoAliveGuard Alive(this);
  BeforePaint();
  if (!Alive) return;
  Render();
  if (!Alive) return;
  OnPaint_(this, &Canvas);
  if (!Alive) return;
  AfterPaint();
  if (!Alive) return;
  RenderChildren();
}

void TqeVisualObject::RenderChildren() {
  ImuScene3D* Scene = GetScene();
  const bool Designing = Scene && Scene->GetDesigning();
  const TkoAliveGuard Alive(this);
  for (int I = 0; Alive && I < GetChildrenCount(); ++I) {
    TqeVisualObject* C = GetChild(I)->GetVisual();
    if (!C) continue;
    if (!(C->Visible_ || (Designing && !C->Locked_))) continue;
    if (Designing && C->DesignHide_) continue;
    C->SetSceneLink(Scene);
    if (std::fabs(C->Scale_->GetX()) < 0.01f || std::fabs(C->Scale_->GetY()) < 0.01f) continue;
    TqeCanvas* Canvas = C->GetCanvas();
    if (!Canvas) continue;
    if (Canvas->InProxyRender() && !Canvas->CountProxyRender()) break;
    const TkoAliveGuard ChildAlive(C);
    C->PaintSelf(*Canvas);
    if (!Alive || !ChildAlive) continue;

    const auto Overlay = [&](TqeColor Color, bool Solid) {
      using RS = TqeRenderState;
      Canvas->SetMatrix(C->GetAbsoluteMatrix());
      Canvas->GetMaterial()->SetDiffuseColor(Color);
      Canvas->SetRenderState(RS::qeRsGouraud);
      Canvas->SetRenderState(RS::qeRsZWriteOn);
      Canvas->SetRenderState(RS::qeRsLightingOff);
      Canvas->SetRenderState(RS::qeRsTextureOff);
      const TqeVector Size{C->Width_ + 0.01f, C->Height_ + 0.01f, C->Depth_ + 0.01f, 1};
      if (Solid)
        Canvas->FillCube({0, 0, 0, 1}, Size, 0.4f);
      else
        Canvas->DrawCube({0, 0, 0, 1}, Size, 0.4f);
    };
    TqeDesigner* Designer = Scene3DContext().Designer;
    if (Designer && Scene && Scene->GetSelected() != C && Designer->IsSelected(Scene->GetOwner(), C))
      Overlay(SelectionColor, false);
    if (C->IsDragOver_ && !C->DragDisableHighlight_) Overlay(DragOverColor, true);
  }
}

// --- screen bounds and picking ---

TkoRect TqeVisualObject::GetScreenBounds() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return {};
  float MinX = 65535, MinY = 65535, MaxX = -65535, MaxY = -65535;
  for (int Corner = 0; Corner < 8; ++Corner) {
    const TqePoint Local{(Corner & 1 ? 0.5f : -0.5f) * Width_, (Corner & 2 ? 0.5f : -0.5f) * Height_,
                         (Corner & 4 ? 0.5f : -0.5f) * Depth_};
    const TqePoint S = Canvas->WorldToScreen(Projection_, LocalToAbsolute(Local));
    MinX = std::min(MinX, S.X);
    MinY = std::min(MinY, S.Y);
    MaxX = std::max(MaxX, S.X);
    MaxY = std::max(MaxY, S.Y);
  }
  return {MinX, MinY, MaxX, MaxY};
}

bool TqeVisualObject::IsHitTestable() const {
  if (SceneDesigning()) return !Locked_ && !DesignHide_;
  return HitTest_;
}

bool TqeVisualObject::RayCastIntersect(const TqeVector&, const TqeVector&, TqeVector& Hit) {
  Hit = GetAbsolutePosition();
  return true;
}

TqeVisualObject* TqeVisualObject::ObjectByPoint(TqeProjection Projection, float& Distance, float X, float Y) {
  return PickWalk(Projection, Distance, X, Y, nullptr);
}

TqeVisualObject* TqeVisualObject::DropTargetByPoint(const TqePoint& Point, TqeProjection Projection,
                                                    const TqeDragObject& Data, float& Distance) {
  return PickWalk(Projection, Distance, Point.X, Point.Y, &Data);
}

TqeVisualObject* TqeVisualObject::PickWalk(TqeProjection Projection, float& Distance, float X, float Y,
                                           const TqeDragObject* Data) {
  const bool Designing = SceneDesigning();
  if (!Visible_ && !Designing) return nullptr;
  TqeVisualObject* Result = nullptr;
  // A drop target's DragOver may free objects: the walk ends with this object.
  const TkoAliveGuard Alive(this);
  if (!(Designing && DesignHide_)) {
    for (int I = GetChildrenCount() - 1; Alive && I >= 0; --I) {
      TqeObject* Child = GetChild(I);
      TqeVisualObject* C = Child ? Child->GetVisual() : nullptr;
      if (!C || !(C->Visible_ || Designing) || (Designing && C->Locked_)) continue;
      if (TqeVisualObject* R = C->PickWalk(Projection, Distance, X, Y, Data)) Result = R;
    }
  }
  if (!Alive) return nullptr;
  if (Result) return Result;
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas || !IsHitTestable()) return nullptr;
  TqeVector O, D;
  Canvas->ScreenPointToRay(Projection_, X, Y, O, D);
  const TqeVector LocalDir = qeVectorNormalize(AbsoluteToLocalVector({D.X, D.Y, D.Z, 0}));
  const TqeVector LocalPos = AbsoluteToLocalVector({O.X, O.Y, O.Z, 1});
  TqeVector Hit;
  if (!RayCastIntersect(LocalPos, LocalDir, Hit) || Projection_ != Projection) return nullptr;
  float Dist;
  // Screen layers at one depth are drawn in child order, the later over the earlier: the
  // one found first (the later) keeps the hit unless another is nearer by more than the
  // rounding of their transforms (about 1e-4 of a pixel here).
  float Tie = 0;
  if (Projection == TqeProjection::qeProjectionScreen) {
    Dist = std::sqrt(qeVectorDistanceSquared(Hit, O));
    Tie = ScreenPickTie;
  } else if (TqeCamera* Camera = Canvas->GetCamera()) {
    Dist = std::sqrt(qeVectorDistanceSquared(Hit, Camera->GetAbsolutePosition()));
  } else {
    return nullptr;
  }
  if (!(Dist < Distance - Tie)) return nullptr;
  Distance = Dist;
  if (!Data) return this;
  bool Accept = false;
  DragOver(*Data, AbsoluteToLocal({X, Y, 0}), Accept);
  return Alive && Accept ? this : nullptr;
}

void TqeVisualObject::CollectVisibleObjects(std::vector<TkoComponent*>& List) {
  if (Visible_) List.push_back(this);
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual(); C && C->Visible_) C->CollectVisibleObjects(List);
}

bool TqeVisualObject::BoxRayIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  TqeVector P;
  if (!qeRayBoxEntry(RayPos, RayDir, {Width_, Height_, Depth_, 0}, 0.501f, P)) return false;
  const TqePoint World = LocalToAbsolute(qePointFromVector(P));
  Hit = {World.X, World.Y, World.Z, 1};
  return true;
}

TqeVisualObject* PickObjectInRoots(ImuScene3D& Scene, float X, float Y, TqeVisualObject* Root, bool* Searched) {
  const bool Designing = Scene.GetDesigning();
  if (Searched) *Searched = false;
  for (int I = Scene.GetRootCount() - 1; I >= 0; --I) {
    TqeObject* Object = Scene.GetRootObject(I);
    // A root that is not a visual object (a bitmap object, an animation) has nothing to
    // hit; the roots before it are still searched.
    TqeVisualObject* V = Object ? Object->GetVisual() : nullptr;
    if (!V || V->GetTag() == DesignHiddenTag) continue;
    if (!V->GetVisible() && !Designing) continue;
    if (V->GetLocked() && Designing) continue;
    if (Searched) *Searched = true;
    float Distance = 65535;
    if (TqeVisualObject* Hit = V->ObjectByPoint(TqeProjection::qeProjectionScreen, Distance, X, Y)) return Hit;
    Distance = 65535;
    TqeVisualObject* Hit = V->ObjectByPoint(TqeProjection::qeProjectionCamera, Distance, X, Y);
    if (Hit && Hit != Root) return Hit;
  }
  return nullptr;
}

bool RenderSceneFrame(ImuScene3D& Scene, TqeCamera* Camera, TqeColor FillColor,
                      const std::function<void(TqeCanvas&)>& Overlays) {
  TqeCanvas* Canvas = Scene.GetCanvas();
  if (!Canvas) return false;
  Canvas->ResetFrameState();
  // Only while this frame draws: whatever else draws on the canvas paints everything.
  Canvas->SetLayerPaintBudget(TqeCanvas::SceneLayerPaintBudgetMs);
  struct TLiftBudget {
    TqeCanvas& Canvas;
    ~TLiftBudget() { Canvas.SetLayerPaintBudget(std::numeric_limits<double>::infinity()); }
  } LiftBudget{*Canvas};
  Canvas->SetLighting(Scene.GetLighting());
  Canvas->SetAmbientColor(Scene.GetAmbientColor());
  if (Camera) Canvas->SetCamera(Camera);
  const auto VisibleRoot = [&](int I) {
    TqeObject* Root = Scene.GetRootObject(I);
    TqeVisualObject* V = Root ? Root->GetVisual() : nullptr;
    return V && V->GetVisible() ? V : nullptr;
  };
  for (int I = 0; I < Scene.GetRootCount(); ++I)
    if (TqeVisualObject* Root = VisibleRoot(I)) {
      Canvas->SetMatrix(Root->GetAbsoluteMatrix());
      Root->SetupLights();
    }
  const bool Began = Canvas->BeginScene();
  if (Began) {
    using RS = TqeRenderState;
    try {
      for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsLightingOn,
                       RS::qeRsFilterLinear, RS::qeRsCullCCW})
        Canvas->SetRenderState(Entry);
      Canvas->Clear(FillColor);
      for (int I = 0; I < Scene.GetRootCount(); ++I) {
        TqeVisualObject* Root = VisibleRoot(I);
        if (!Root) continue;
        const TkoAliveGuard Alive(Root);
        Canvas->SetMatrix(Root->GetAbsoluteMatrix());
        Root->BeforePaint();
        if (Alive) Root->Render();
        if (Alive) Root->RenderChildren();
      }
      if (Overlays) Overlays(*Canvas);
    } catch (...) {
      // A frame that fails still ends, so the next one can begin.
      Canvas->EndScene();
      throw;
    }
  }
  Canvas->EndScene();
  return Began;
}

// --- rendering into bitmaps ---

bool TqeVisualObject::OffscreenBounds(TkoRect& Bounds) {
  ImuScene3D* Scene = GetScene();
  // The view follows the camera as it stands now, not as the last frame saw it, so a
  // render right after the camera moved shows the move, and bounds and frame agree.
  if (TqeCanvas* SceneCanvas = Scene ? Scene->GetCanvas() : nullptr)
    if (TqeCamera* Camera = SceneCanvas->GetCamera()) SceneCanvas->SetCamera(Camera);
  Bounds = GetScreenBounds();
  if (IsEmptyRect(Bounds)) return false;
  TkoRect OnScreen;
  return !Scene ||
         IntersectRects(Bounds, {0, 0, static_cast<float>(Scene->GetWidth()), static_cast<float>(Scene->GetHeight())},
                        OnScreen);
}

bool TqeVisualObject::RenderOffscreen(TqeBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TqeColor ClearColor) {
  if (Width <= 0 || Height <= 0) return false;
  TkoRect SB;
  if (!OffscreenBounds(SB)) return false;
  Width = std::min(Width, MaxTextureSize);
  Height = std::min(Height, MaxTextureSize);
  TkoRect Fitted = SB;
  const float Ratio = FitRect(Fitted, {0, 0, static_cast<float>(Width), static_cast<float>(Height)});
  const double K = 1.0 / Ratio;
  const std::int32_t BitmapWidth = std::clamp(RoundToInt(RectWidth(SB) * K), 1, Width);
  const std::int32_t BitmapHeight = std::clamp(RoundToInt(RectHeight(SB) * K), 1, Height);
  return RenderRegion(Bitmap, SB, BitmapWidth, BitmapHeight, ClearColor);
}

bool TqeVisualObject::RenderRegion(TqeBitmap& Bitmap, const TkoRect& Region, std::int32_t Width, std::int32_t Height,
                                   TqeColor ClearColor) {
  // Unchanged in size, the bitmap keeps its canvas and the canvas its render targets.
  Bitmap.SetSize(Width, Height);
  TqeCanvas* Canvas = Bitmap.GetCanvas();
  if (!Canvas) return false;

  ImuScene3D* Scene = GetScene();
  TqeCanvas* SceneCanvas = Scene ? Scene->GetCanvas() : nullptr;
  if (Scene) {
    const float SW = static_cast<float>(Scene->GetWidth()), SH = static_cast<float>(Scene->GetHeight());
    TqeMatrix P = IdentityMatrix3D;
    P.M[0][0] = P.M[1][1] = SH / RectHeight(Region);
    TqeMatrix T = IdentityMatrix3D;
    T.M[3][0] = 2 * (SW / 2 - (Region.Left + Region.Right) / 2) / RectWidth(Region);
    T.M[3][1] = 2 * ((Region.Top + Region.Bottom) / 2 - SH / 2) / RectHeight(Region);
    Canvas->SetProjectionAdjust(qeMatrixMultiply(P, T));
  } else {
    Canvas->SetProjectionAdjust(IdentityMatrix3D);
  }
  Canvas->PrepareRenderState(TqeRenderState::qeRsCameraProjection);

  // The visible roots draw on the bitmap's canvas only for the time of this frame; every
  // way out gives them (and this subtree) the scene's canvas back.
  std::vector<TkoWeakPtr<TqeVisualObject>> Roots;
  struct TRestore {
    TqeVisualObject* Self;
    std::vector<TkoWeakPtr<TqeVisualObject>>& Roots;
    ~TRestore() {
      for (const auto& R : Roots)
        if (TqeVisualObject* Root = R.get()) Root->SetPaintCanvas(nullptr);
      Self->SetPaintCanvas(nullptr);
    }
  } Restore{this, Roots};
  const TkoAliveGuard Alive(this);
  SetPaintCanvas(Canvas);
  Canvas->ResetFrameState();
  if (Scene) {
    Canvas->SetLighting(Scene->GetLighting());
    Canvas->SetAmbientColor(Scene->GetAmbientColor());
    if (SceneCanvas) {
      Canvas->SetViewMatrix(SceneCanvas->GetViewMatrix());
      Canvas->SetInvViewMatrix(SceneCanvas->GetInvViewMatrix());
    }
    for (int I = 0; I < Scene->GetRootCount(); ++I) {
      TqeVisualObject* Root = Scene->GetRootObject(I) ? Scene->GetRootObject(I)->GetVisual() : nullptr;
      if (!Root || !Root->Visible_) continue;
      Roots.emplace_back(Root);
      Canvas->SetMatrix(Root->GetAbsoluteMatrix());
      Root->SetPaintCanvas(Canvas);
      Root->SetupLights();
    }
  }
  if (!Canvas->BeginScene()) return false;
  using RS = TqeRenderState;
  for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsLightingOn,
                   RS::qeRsFilterLinear, RS::qeRsCullCCW})
    Canvas->SetRenderState(Entry);
  Canvas->SetMatrix(GetAbsoluteMatrix());
  Canvas->Clear(ClearColor);
  PaintSelf(*Canvas);
  if (!Alive) return false;
  Canvas->EndScene();
  return true;
}

bool TqeVisualObject::PaintToBitmap(TkoBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TqeColor ClearColor,
                                    bool Crop) {
  TkoOwned<TqeBitmap> Scratch(new TqeBitmap(1, 1));
  return PaintToBitmap(Bitmap, Width, Height, ClearColor, Crop, *Scratch);
}

bool TqeVisualObject::PaintToBitmap(TkoBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TqeColor ClearColor,
                                    bool Crop, TqeBitmap& Scratch) {
  if (!WithinTextureSize(Width, Height)) return false;
  if (!Crop) {
    if (!RenderOffscreen(Scratch, Width, Height, ClearColor)) return false;
    Bitmap.Assign(Scratch);
    return true;
  }
  TkoRect Region;
  if (!OffscreenBounds(Region)) return false;
  const TkoRect Target{0, 0, static_cast<float>(Width), static_cast<float>(Height)};
  Region = WidenToProportions(Region, Target);
  if (!RenderRegion(Scratch, Region, Width, Height, 0)) return false;
  TkoRect Content = ContentBounds(Scratch.Pixels());
  if (IsEmptyRect(Content)) return false;
  TkoRect Fitted = Content;
  if (FitRect(Fitted, Target) < 1) {
    // Smaller content is drawn again at the size it will have: the part of the screen it
    // covers, with a pixel of this frame around it for edges too faint to show here, fills
    // the next frame.
    const float K = RectWidth(Region) / static_cast<float>(Width);
    Region = WidenToProportions({Region.Left + (Content.Left - 1) * K, Region.Top + (Content.Top - 1) * K,
                                 Region.Left + (Content.Right + 1) * K, Region.Top + (Content.Bottom + 1) * K},
                                Target);
    if (!RenderRegion(Scratch, Region, Width, Height, 0)) return false;
    Content = ContentBounds(Scratch.Pixels());
    if (IsEmptyRect(Content)) return false;
  }
  Bitmap.SetSize(Width, Height);
  Bitmap.Clear(ClearColor);
  if (TkoCanvas* Canvas2D = Bitmap.GetCanvas())
    Canvas2D->DrawBitmap(Scratch.Pixels(), Content, ScaleIntoRect(Content, Target), 1, true);
  return true;
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "scene3d/core/canvas/qe_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "vector/core/base/errors.h"

namespace ko {

// Null until start-up installs a back end's class; nothing in this file assigns it.
const TqeCanvasClass* Default3DCanvasClass = nullptr;
std::int32_t MaxTextureSize = 2048;

namespace {

using RS = TqeRenderState;
// Each array is one mutually exclusive group; RenderStateGroup hands it out so SetRenderState can
// clear every member before setting one.
constexpr RS ProjectionGroup[] = {RS::qeRsScreenProjection, RS::qeRsCameraProjection};
constexpr RS Lighting[] = {RS::qeRsLightingOn, RS::qeRsLightingOff};
constexpr RS ZTest[] = {RS::qeRsZTestOn, RS::qeRsZTestOff};
constexpr RS ZWrite[] = {RS::qeRsZWriteOn, RS::qeRsZWriteOff};
constexpr RS Cull[] = {RS::qeRsCullCCW, RS::qeRsCullCW, RS::qeRsCullNone};
constexpr RS Blend[] = {RS::qeRsBlendAdditive, RS::qeRsBlendAlpha};
constexpr RS Filter[] = {RS::qeRsFilterNearest, RS::qeRsFilterLinear};
constexpr RS Texture[] = {RS::qeRsTextureOff, RS::qeRsTextureReplace, RS::qeRsTextureModulate};
constexpr RS Fill[] = {RS::qeRsWireframe, RS::qeRsSolid};
constexpr RS Shade[] = {RS::qeRsFlat, RS::qeRsGouraud};

}  // namespace

// A switch over every enumerator picks the group; the empty span after it is reached only for a
// value outside the enumeration, and SetRenderState then clears nothing but sets the entry itself.
std::span<const TqeRenderState> RenderStateGroup(TqeRenderState Entry) {
  switch (Entry) {
    case RS::qeRsScreenProjection:
    case RS::qeRsCameraProjection:
      return ProjectionGroup;
    case RS::qeRsLightingOn:
    case RS::qeRsLightingOff:
      return Lighting;
    case RS::qeRsZTestOn:
    case RS::qeRsZTestOff:
      return ZTest;
    case RS::qeRsZWriteOn:
    case RS::qeRsZWriteOff:
      return ZWrite;
    case RS::qeRsCullCCW:
    case RS::qeRsCullCW:
    case RS::qeRsCullNone:
      return Cull;
    case RS::qeRsBlendAdditive:
    case RS::qeRsBlendAlpha:
      return Blend;
    case RS::qeRsFilterNearest:
    case RS::qeRsFilterLinear:
      return Filter;
    case RS::qeRsTextureOff:
    case RS::qeRsTextureReplace:
    case RS::qeRsTextureModulate:
      return Texture;
    case RS::qeRsWireframe:
    case RS::qeRsSolid:
      return Fill;
    case RS::qeRsFlat:
    case RS::qeRsGouraud:
      return Shade;
  }
  return {};
}

const TkoClassInfo TqeCanvas::ClassInfo = DefineClass<TqeCanvas, TkoPersistent>("TqeCanvas", {});

namespace {
// Unique over every canvas of the process, and never 0.
std::uint64_t NextFrameSerial() {
  // One counter is shared by all canvases; pre-increment makes the first serial 1.
  static std::uint64_t Last = 0;
  return ++Last;
}
}  // namespace

TqeCanvas::TqeCanvas(void* Handle, std::int32_t Width, std::int32_t Height, bool Transparency, TqeQuality Quality)
    : Material_(new TqeMaterial),
      Font_(new TqeFont),
      Width_(Width),
      Height_(Height),
      Handle_(Handle),
      Transparency_(Transparency),
      Quality_(Quality) {
  // Material changes reach the virtual MaterialChanged through MaterialEvent, so a back end's
  // override sees each change; ResetFrameState's ResetQuietly does not raise it.
  Material_->OnChange = TkoNotifyEvent::Bind<&TqeCanvas::MaterialEvent>(this);
  // Taken here too, so GetFrameSerial is distinct even before the first ResetFrameState.
  FrameSerial_ = NextFrameSerial();
  // Only a transparent window canvas gets the pixel buffer; MakeBuffer can throw EOutOfResources,
  // so the constructor can fail.
  if (Transparency_) MakeBuffer();
}

TqeCanvas::TqeCanvas(TqeBitmap& Bitmap)
    : Material_(new TqeMaterial),
      Font_(new TqeFont),
      Width_(Bitmap.GetWidth()),
      Height_(Bitmap.GetHeight()),
      TargetBitmap_(&Bitmap),
      Transparency_(true),
      Quality_(TqeQuality::qeLowQuality) {
  Material_->OnChange = TkoNotifyEvent::Bind<&TqeCanvas::MaterialEvent>(this);
  // No window buffer is made here, although Transparency is true.
  FrameSerial_ = NextFrameSerial();
}

TqeCanvas::~TqeCanvas() = default;

void TqeCanvas::BeforeDestruction() {
  // Each DestroyBitmapHandle is expected to shrink the registry by one; the count comparison
  // catches one that did not and removes the entry here, so every pass shortens the list and the
  // loop ends.
  while (!TextureBitmaps_.empty()) {
    const std::size_t Count = TextureBitmaps_.size();
    DestroyBitmapHandle(TextureBitmaps_.back());
    // A back end that forgot to unregister must not keep this loop going.
    if (TextureBitmaps_.size() == Count) {
      TextureBitmaps_.back()->RemoveCanvas(this);
      RemoveBitmapHandle(TextureBitmaps_.back());
    }
  }
  // Called through the virtual so a back end's override runs while the object is still whole,
  // before the base teardown.
  FreeBuffer();
  TkoPersistent::BeforeDestruction();
}

// The base does nothing; back ends override it to apply the material.
void TqeCanvas::MaterialChanged(TkoPersistent*) {}

void TqeCanvas::MakeBuffer() {
  // Both sides are clamped to at least 1 and multiplied in 64 bits, so 0 x 500 gives 500 pixels
  // and 70000 x 70000 cannot overflow before the MaxBitmapPixels check.
  const std::int64_t Pixels = static_cast<std::int64_t>(std::max(Width_, 1)) * std::max(Height_, 1);
  if (Pixels > MaxBitmapPixels) throw EOutOfResources("Can't allocate the DIB handle");
  Buffer_.assign(static_cast<std::size_t>(Pixels), 0);
}

void TqeCanvas::FreeBuffer() {
  Buffer_.clear();
  // clear alone keeps the capacity; shrink_to_fit asks for the memory back.
  Buffer_.shrink_to_fit();
}

void TqeCanvas::ResizeBuffer(std::int32_t Width, std::int32_t Height) {
  // Compared before clamping, so 0 x 0 on a 1 x 1 canvas does not return here and rebuilds a
  // buffer of the same size.
  if (Width == Width_ && Height == Height_) return;
  // Only the window buffer: a back end's FreeBuffer would also release its device.
  TqeCanvas::FreeBuffer();
  Width_ = std::max(Width, 1);
  Height_ = std::max(Height, 1);
  if (Transparency_) MakeBuffer();
}

TqeMatrix TqeCanvas::GetProjectionMatrix() const {
  // The aspect is Width over Height, e.g. 800 x 600 gives 1.333.
  const TqeMatrix P = qeMatrixPerspectiveFovRH(static_cast<float>(M_PI / 4),
                                               static_cast<float>(Width_) / static_cast<float>(Height_), 1, 1000);
  // Any adjustment counts: one that only moves vertically is still an adjustment.
  if (ProjectionAdjust_ == IdentityMatrix3D) return P;
  return qeMatrixMultiply(P, ProjectionAdjust_);
}

TqeMatrix TqeCanvas::GetScreenMatrix() const {
  const float W = static_cast<float>(Width_), H = static_cast<float>(Height_);
  const TqeMatrix Q = qeMatrixPerspectiveFovRH(static_cast<float>(M_PI / 6), W / H, 1, 1000);
  // The ortho M[0][0] is 2 / W, so K = 4 / (W * Q.M[0][0]); a pixel X then reaches Q.M[0][0] * K *
  // (X - W/2) before the divide by the depth 2, giving 2 * (X - W/2) / W: pixel 0 maps to -1 and W
  // to +1, and likewise Y 0 to +1 and H to -1.
  const float K = 2 * qeMatrixOrthoOffCenterRH(0, W, 0, H, 1, 1000).M[0][0] / Q.M[0][0];
  // Centres the pixel rectangle on the origin and negates Y, so Y runs downwards, and Z.
  TqeMatrix R = qeMatrixMultiply(qeTranslationMatrix(-W / 2, -H / 2, 0), qeScaleMatrix(K, -K, -K));
  // Moves the Z 0 plane to depth 2, the depth K was computed for.
  R = qeMatrixMultiply(R, qeTranslationMatrix(0, 0, -2));
  return qeMatrixMultiply(R, Q);
}

void TqeCanvas::UpdateBitmapHandle(TqeBitmap* Bitmap) {
  // Null is ignored; a bitmap with a zero side has its changed flag cleared and never joins this
  // canvas.
  if (!Bitmap) return;
  if (static_cast<std::int64_t>(Bitmap->GetWidth()) * Bitmap->GetHeight() == 0) {
    Bitmap->SetTextureChanged(false);
    return;
  }
  Bitmap->AddCanvas(this);
}

void TqeCanvas::SetCamera(TqeCamera* Camera) {
  // Held weakly; a null camera clears it and leaves the view matrices as they were.
  Camera_ = TkoWeakPtr<TqeCamera>(Camera);
  if (!Camera) return;
  const TqeMatrix& M = Camera->GetAbsoluteMatrix();
  // Row 3 of the absolute matrix serves as the eye, row 2 as up and row 1 as the default look
  // direction.
  const TqeVector Eye = M.Row(3);
  const TqeVector Up = M.Row(2);
  TqeVector Direction = M.Row(1);
  if (TqeVisualObject* Target = Camera->GetTarget()) Direction = qeVectorSubtract(Target->GetAbsolutePosition(), Eye);
  ViewMatrix_ = qeMatrixLookAtDirRH(Eye, Direction, Up);
  // The inverse is what ScreenPointToRay uses to carry the view-space ray into the world.
  InvViewMatrix_ = ViewMatrix_;
  qeMatrixInvert(InvViewMatrix_);
}

void TqeCanvas::SetRenderState(TqeRenderState Entry) {
  const int Index = static_cast<int>(Entry);
  // An entry already in force never reaches ApplyRenderState again; ResetFrameState clears the
  // table so each frame's first request does.
  if (RenderStates_[Index]) return;
  // Clears every member, Entry included, so at most one entry per group is ever true.
  for (TqeRenderState Member : RenderStateGroup(Entry)) RenderStates_[static_cast<int>(Member)] = false;
  RenderStates_[Index] = true;
  ApplyRenderState(Entry);
}

void TqeCanvas::ResetFrameState() {
  RenderStates_.fill(false);
  ViewMatrix_ = IdentityMatrix3D;
  // Virtual, so a back end also resets its device's world transform.
  SetMatrix(IdentityMatrix3D);
  Lights_.clear();
  Material_->ResetQuietly();
  FrameSerial_ = NextFrameSerial();
  ProxyRenders_ = 0;
  // Infinity means LayerPaintBudgetSpent stays false until SetLayerPaintBudget gives a budget.
  LayerPaintBudgetMs_ = std::numeric_limits<double>::infinity();
  LayerPaintMs_ = 0;
}

bool TqeCanvas::BeginProxyRender() {
  // Depth is checked first, so a refused nesting uses up no count; each true answer must be
  // matched by EndProxyRender.
  if (ProxyDepth_ >= MaxProxyDepth || !CountProxyRender()) return false;
  ++ProxyDepth_;
  return true;
}

bool TqeCanvas::CountProxyRender() {
  if (ProxyRenders_ >= MaxProxyRenders) return false;
  ++ProxyRenders_;
  return true;
}

void TqeCanvas::ScreenPointToRay(TqeProjection Projection, float X, float Y, TqeVector& RayPos,
                                 TqeVector& RayDir) const {
  const float W = static_cast<float>(Width_), H = static_cast<float>(Height_);
  if (Projection == TqeProjection::qeProjectionCamera) {
    const TqeMatrix P = GetProjectionMatrix();
    TqeVector O{0, 0, 0, 1};
    // T is the pixel's point at view-space Z 1 mirrored through the eye; the ray is O - T, so
    // pixel (0, 0) runs along (-1/P00, 1/P11, -1): left, up and into -Z.
    TqeVector T{(1 - 2 * X / W) / P.M[0][0], (2 * Y / H - 1) / P.M[1][1], 1, 1};
    // Without a camera the ray stays in view space, the eye at the origin.
    if (Camera_) {
      O = qeVectorTransform(O, InvViewMatrix_);
      T = qeVectorTransform(T, InvViewMatrix_);
    }
    RayPos = O;
    RayDir = qeVectorNormalize(qeVectorSubtract(O, T));
  } else {
    TqeMatrix Inverse = GetScreenMatrix();
    qeMatrixInvert(Inverse);
    const TqeVector A = qeVectorTransform({0, 0, 0, 1}, Inverse);
    // The ray starts above the centre pixel at twice A's Z and passes through pixel (X, Y) on the
    // Z 0 plane.
    const TqeVector O{W / 2, H / 2, 2 * A.Z, 1};
    RayPos = O;
    RayDir = qeVectorNormalize(qeVectorSubtract({X, Y, 0, 1}, O));
  }
}

TqePoint TqeCanvas::WorldToScreen(TqeProjection Projection, const TqePoint& P) const {
  // Screen points are pixels already and return unchanged.
  if (Projection == TqeProjection::qeProjectionScreen) return P;
  const TqeVector R = qeVectorTransform({P.X, P.Y, P.Z, 1}, ViewMatrix_);
  // A point at view depth 0 cannot be divided by it and returns its view-space coordinates.
  if (R.Z == 0) return {R.X, R.Y, R.Z};
  const TqeMatrix M = GetProjectionMatrix();
  // The reverse of the ray mapping: a point on the view axis (R.X = R.Y = 0) lands at (W/2, H/2).
  return {(1 - R.X * M.M[0][0] / R.Z) * static_cast<float>(Width_) / 2,
          (R.Y * M.M[1][1] / R.Z + 1) * static_cast<float>(Height_) / 2, R.Z};
}

void TqeCanvas::FillExtrudedRect(const TkoRect& Rect, float Depth, float Opacity) {
  // Repeating the first corner closes the outline, so the walls include the last edge.
  const TkoPolygon Outline = {{Rect.Left, Rect.Top},
                              {Rect.Right, Rect.Top},
                              {Rect.Right, Rect.Bottom},
                              {Rect.Left, Rect.Bottom},
                              {Rect.Left, Rect.Top}};
  // A box centred on the rectangle at Z 0, Depth deep; Rect as the bounds makes normalisation span
  // exactly the rectangle.
  FillExtrudedPath({(Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2, 0, 1},
                   {Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, Depth, 1}, Rect, Outline, Opacity);
}

// --- texture registry ---

void TqeCanvas::AddBitmapHandle(TqeBitmap* Bitmap, void* Handle) {
  // Search by pointer; the two vectors stay parallel, index for index.
  if (std::find(TextureBitmaps_.begin(), TextureBitmaps_.end(), Bitmap) != TextureBitmaps_.end()) return;
  TextureBitmaps_.push_back(Bitmap);
  TextureHandles_.push_back(Handle);
}

void TqeCanvas::SetBitmapHandle(TqeBitmap* Bitmap, void* Handle) {
  const auto It = std::find(TextureBitmaps_.begin(), TextureBitmaps_.end(), Bitmap);
  // An unregistered bitmap is ignored, not added.
  if (It != TextureBitmaps_.end()) TextureHandles_[static_cast<std::size_t>(It - TextureBitmaps_.begin())] = Handle;
}

void TqeCanvas::RemoveBitmapHandle(TqeBitmap* Bitmap) {
  const auto It = std::find(TextureBitmaps_.begin(), TextureBitmaps_.end(), Bitmap);
  if (It == TextureBitmaps_.end()) return;
  // The handle goes first, while It still gives the offset; both vectors then shrink together.
  TextureHandles_.erase(TextureHandles_.begin() + (It - TextureBitmaps_.begin()));
  TextureBitmaps_.erase(It);
}

void* TqeCanvas::GetBitmapHandle(TqeBitmap* Bitmap) const {
  const auto It = std::find(TextureBitmaps_.begin(), TextureBitmaps_.end(), Bitmap);
  // Null both for an unregistered bitmap and for one registered with a null handle.
  if (It == TextureBitmaps_.end()) return nullptr;
  return TextureHandles_[static_cast<std::size_t>(It - TextureBitmaps_.begin())];
}

}  // namespace ko

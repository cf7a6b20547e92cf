// SPDX-License-Identifier: MIT
#include "scene3d/objects/layers/qe_buffer_layer.h"

#include <cmath>
#include <limits>
#include <optional>

#include "scene3d/core/values/qe_material.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/values/bitmap.h"

namespace ko {

namespace {

// Halves to even, kept inside the integer range; NaN gives 0.
std::int32_t RoundPixels(double Value) {
  // Zero, negative values and NaN all fail R > 0 and give 0. Values at or above the int32 limit
  // are clamped. For example, -3.2 gives 0 and 3e9 gives 2147483647.
  const double R = std::nearbyint(Value);
  if (!(R > 0)) return 0;
  if (R >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(R);
}

// A unit quad of four vertices, vertex (i, j) at index 2i + j, placed by Vertex.
template <class F>
void BuildQuad(TqeMeshData& Mesh, std::initializer_list<std::uint16_t> Indices, F&& Vertex) {
  // Sizing to four first lets the vertices be written by index.
  Mesh.Vertices.resize(4);
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 2; ++J) Mesh.Vertices[static_cast<std::size_t>(2 * I + J)] = Vertex(I, J);
  Mesh.Indices.assign(Indices);
}

}  // namespace

const TkoClassInfo TqeCustomBufferLayer::ClassInfo = DefineClass<TqeCustomBufferLayer, TqeCustomLayer>(
    "TqeCustomBufferLayer", {[] {
      // The colour text has no stored default: it is always written.
      TkoPropInfo P = StringProp("ModulationColor", &TqeCustomBufferLayer::GetModulationColor,
                                 &TqeCustomBufferLayer::SetModulationColor);
      // StringProp supplied a default, and it is dropped here.
      P.Default.reset();
      return P;
    }()});

TqeCustomBufferLayer::TqeCustomBufferLayer(TkoComponent* Owner)
    : TqeCustomLayer(Owner), CameraMesh_(new TqeMeshData), ScreenMesh_(new TqeMeshData) {
  // These calls run this class's own setters, so the bitmap size is recomputed after each one. In
  // camera projection, the width of 4 and depth of 3 set the bitmap to 4 * Resolution by 3 *
  // Resolution.
  SetTwoSide(true);
  SetWidth(4);
  SetDepth(3);
  SetHeight(1);
  // The camera quad faces -Y with its top edge (z +0.5) on texture row 0; the screen quad
  // lies in the pixel plane with row 0 at the top (y -0.5).
  BuildQuad(*CameraMesh_, {0, 2, 1, 2, 3, 1}, [](int I, int J) {
    return TqeTexVertexNormal{J - 0.5f, 0, I - 0.5f, 0, -1, 0, static_cast<float>(J), 1.f - static_cast<float>(I)};
  });
  CameraMesh_->CalcNormals();
  BuildQuad(*ScreenMesh_, {0, 1, 2, 2, 1, 3}, [](int I, int J) {
    return TqeTexVertexNormal{J - 0.5f, I - 0.5f, 0, 0, 0, 1, static_cast<float>(J), static_cast<float>(I)};
  });
  // The bitmap exists before ResizeBitmap reads its size. The first resize gives it the size just
  // computed.
  Bitmap_.reset(new TqeBitmap);
  ResizeBitmap();
  // The layer is registered as a bitmap resource under its name. BeforeDestruction removes it, and
  // SetName renames it.
  qeAddBitmapResource(GetName(), this);
}

TqeCustomBufferLayer::~TqeCustomBufferLayer() = default;

void TqeCustomBufferLayer::BeforeDestruction() {
  // The resource is removed before the base teardown runs.
  qeRemoveBitmapResource(this);
  TqeCustomLayer::BeforeDestruction();
}

// Objects the layer provides are owned by its scene's component, or by nothing outside a scene.
TkoComponent* TqeCustomBufferLayer::GetProvidedOwner() { return GetScene() ? GetScene()->GetComponent() : nullptr; }

void TqeCustomBufferLayer::SetName(const std::string& Value) {
  // An unchanged name returns early, so the resource is not renamed to itself.
  if (Value == GetName()) return;
  TqeCustomLayer::SetName(Value);
  qeRenameBitmapResource(this, Value);
}

// --- size ---

void TqeCustomBufferLayer::UpdateBitmapSize() {
  // In screen projection, each layer unit is one bitmap pixel and the size is Width x Height.
  // Otherwise the quad lies in X-Z, so Width and Depth are scaled by Resolution. For example,
  // Width 4, Depth 3 and Resolution 10 give 40 x 30.
  const bool Screen = GetProjection() == TqeProjection::qeProjectionScreen;
  const double Res = Screen ? 1.0 : static_cast<double>(Resolution_);
  const std::int32_t W = RoundPixels(static_cast<double>(GetWidth()) * Res);
  const std::int32_t H = RoundPixels(static_cast<double>(Screen ? GetHeight() : GetDepth()) * Res);
  // A layer without area has no bitmap at all.
  BitmapWidth_ = W > 0 && H > 0 ? W : 0;
  BitmapHeight_ = W > 0 && H > 0 ? H : 0;
}

void TqeCustomBufferLayer::SetWidth(float Value) {
  TqeCustomLayer::SetWidth(Value);
  UpdateBitmapSize();
}

void TqeCustomBufferLayer::SetHeight(float Value) {
  TqeCustomLayer::SetHeight(Value);
  UpdateBitmapSize();
}

void TqeCustomBufferLayer::SetDepth(float Value) {
  TqeCustomLayer::SetDepth(Value);
  UpdateBitmapSize();
}

void TqeCustomBufferLayer::SetResolution(std::int32_t Value) {
  if (Value == Resolution_) return;
  Resolution_ = Value;
  // The size changes only in camera projection, but the repaint happens in both.
  UpdateBitmapSize();
  Repaint();
}

void TqeCustomBufferLayer::SetModulationColorValue(TqeColor Value) {
  if (Value == ModulationColor_) return;
  ModulationColor_ = Value;
  Repaint();
}

std::string TqeCustomBufferLayer::GetModulationColor() const { return qeColorToText(ModulationColor_); }

void TqeCustomBufferLayer::SetModulationColor(const std::string& Value) {
  SetModulationColorValue(qeTextToColor(Value));
}

void TqeCustomBufferLayer::ResizeBitmap() {
  // A size already held costs nothing.
  if (Bitmap_->GetWidth() == BitmapWidth_ && Bitmap_->GetHeight() == BitmapHeight_) return;
  // A size that could not be had is not tried again every frame.
  if (!BitmapError_.empty() && RefusedWidth_ == BitmapWidth_ && RefusedHeight_ == BitmapHeight_) return;
  // An error is cleared before each attempt, so a new size always gets a fresh try.
  BitmapError_.clear();
  // The product is taken in 64 bits, so 50000 x 50000 cannot overflow before the limit check.
  const std::int64_t Pixels = std::int64_t{BitmapWidth_} * BitmapHeight_;
  try {
    if (Pixels > MaxBitmapPixels)
      throw EOutOfResources("The layer's bitmap of " + std::to_string(BitmapWidth_) + " x " +
                            std::to_string(BitmapHeight_) + " pixels is too large");
    Bitmap_->SetSize(BitmapWidth_, BitmapHeight_);
  } catch (const std::exception& E) {
    // The layer shows nothing rather than a picture of the wrong size. Memory that ran
    // out may be there at the next frame, which tries the size again; a size too large
    // for any bitmap is not tried again.
    Bitmap_->SetSize(0, 0);
    // A size over the limit, or any failure other than running out of memory, is remembered as
    // refused. An out-of-memory failure schedules another try instead.
    if (Pixels > MaxBitmapPixels || !IsOutOfMemory(E)) {
      RefusedWidth_ = BitmapWidth_;
      RefusedHeight_ = BitmapHeight_;
    } else {
      RepaintOnceShown();
    }
    // The message is kept, and a non-empty error together with the refused size blocks retries.
    BitmapError_ = E.what();
  }
}

// With an event loop, the repaint waits for the next idle, and the weak pointer skips it if the
// layer is gone by then. With no loop, it repaints at once.
void TqeCustomBufferLayer::RepaintOnceShown() {
  TkoEventLoop* Loop = GetEventLoop();
  if (!Loop) return Repaint();
  TkoWeakPtr<TqeCustomBufferLayer> Self(this);
  Loop->Idle([Self] {
    if (TqeCustomBufferLayer* Layer = Self.get()) Layer->Repaint();
  });
}

// --- drawing ---

void TqeCustomBufferLayer::BeforePaint() {
  // The bitmap takes its size before the base prepares the paint.
  ResizeBitmap();
  TqeCustomLayer::BeforePaint();
}

TqeMeshData& TqeCustomBufferLayer::CurrentMesh() const {
  return GetProjection() == TqeProjection::qeProjectionScreen ? *ScreenMesh_ : *CameraMesh_;
}

// An empty bitmap draws nothing and fires no event.
void TqeCustomBufferLayer::Render() {
  TqeBitmap* Bitmap = GetBitmap();
  if (!Bitmap || Bitmap->GetWidth() <= 0 || Bitmap->GetHeight() <= 0) return;
  if (OnUpdateBuffer_) {
    const TkoAliveGuard Alive(this);
    // The handler runs on every render, before the bitmap is drawn, so it can fill the buffer. If
    // it destroys the layer, drawing stops.
    FireEvent(OnUpdateBuffer_, this);
    if (!Alive) return;
  }
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const float Opacity = GetAbsoluteOpacity();
  TqeMaterial& M = *Canvas->GetMaterial();
  M.ClearBitmapSettings();
  // The texture is modulated by the modulation colour, with alpha scaled by the layer's absolute
  // opacity.
  M.SetDiffuseColor(qeColorWithOpacity(ModulationColor_, Opacity));
  M.SetLighting(false);
  M.SetBitmapMode(TqeTexMode::qeTexModulate);
  M.SetShadeMode(TqeShadeMode::qeGouraud);
  M.SetFillMode(TqeFillMode::qeSolid);
  M.SetTexture(Bitmap);
  Canvas->SetRenderState(TqeRenderState::qeRsTextureModulate);
  Canvas->SetRenderState(TqeRenderState::qeRsFilterLinear);
  if (GetProjection() == TqeProjection::qeProjectionScreen) {
    // Whole-pixel translation and a half-pixel centre for odd sizes put every corner on
    // a pixel boundary: one texel per screen pixel.
    TqeMatrix Matrix = GetAbsoluteMatrix();
    Matrix.M[3][0] = std::trunc(Matrix.M[3][0]);
    Matrix.M[3][1] = std::trunc(Matrix.M[3][1]);
    Canvas->SetMatrix(Matrix);
    // The quad is sized from the bitmap, not the layer. With W = 101, the offset is 50.5 - 50 =
    // 0.5, so the odd half pixel is shifted out.
    const float W = static_cast<float>(BitmapWidth_), H = static_cast<float>(BitmapHeight_);
    Canvas->FillMesh({W / 2 - std::trunc(W / 2), H / 2 - std::trunc(H / 2), 0, 1}, {W, H, GetDepth(), 0}, *ScreenMesh_,
                     Opacity);
  } else {
    Canvas->FillMesh({0, 0, 0, 1}, {GetWidth(), GetHeight(), GetDepth(), 0}, *CameraMesh_, Opacity);
  }
  // The texture and texture state are reset, so the objects drawn next are untextured.
  M.SetTexture(nullptr);
  Canvas->SetRenderState(TqeRenderState::qeRsTextureOff);
}

// --- hit test and mapping ---

bool TqeCustomBufferLayer::LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured,
                                       TqeVector& Local) {
  TqeVector Face;
  // Entering the unit-scaled box is a cheap first check. The quad's triangles, scaled by Width,
  // Height and Depth, then give the exact point.
  if (LayerBoxEntry(RayPos, RayDir, 1, Face)) {
    const TqeMeshData& Mesh = CurrentMesh();
    const float SX = GetWidth(), SY = GetHeight(), SZ = GetDepth();
    const auto Corner = [&](std::uint16_t Index) {
      const TqeTexVertexNormal& V = Mesh.Vertices[Index];
      return TqeVector{V.X * SX, V.Y * SY, V.Z * SZ, 1};
    };
    for (std::size_t I = 0; I + 2 < Mesh.Indices.size(); I += 3) {
      const std::uint16_t A = Mesh.Indices[I], B = Mesh.Indices[I + 1], C = Mesh.Indices[I + 2];
      // Out-of-range indices are skipped rather than read.
      if (A >= Mesh.Vertices.size() || B >= Mesh.Vertices.size() || C >= Mesh.Vertices.size()) continue;
      TqeVector Hit;
      if (qeRayTriangleIntersect(RayPos, RayDir, Corner(A), Corner(B), Corner(C), &Hit)) {
        Local = {Hit.X, Hit.Y, Hit.Z, 1};
        return true;
      }
    }
  }
  // A captured layer keeps receiving positions off its quad, so drags go on.
  return Captured && LayerBoxEntry(RayPos, RayDir, CapturedLayerBoxScale, Local);
}

// Layer units map linearly onto bitmap pixels from the top-left corner. For example, in screen
// projection with W = 200 and a 200-pixel bitmap, Local.X -100 maps to 0 and Local.X 0 maps to
// 100. In camera projection, Z = +H/2 is row 0, as the camera quad's texture has it.
bool TqeCustomBufferLayer::LocalToLayer(const TqeVector& Local, float& X, float& Y) {
  const bool Screen = GetProjection() == TqeProjection::qeProjectionScreen;
  const float W = GetWidth(), H = Screen ? GetHeight() : GetDepth();
  // A layer or bitmap with no area maps nothing, and the result is false.
  if (!(W > 0) || !(H > 0) || BitmapWidth_ <= 0 || BitmapHeight_ <= 0) return false;
  X = (W / 2 + Local.X) / W * static_cast<float>(BitmapWidth_);
  Y = (Screen ? H / 2 + Local.Y : H / 2 - Local.Z) / H * static_cast<float>(BitmapHeight_);
  return true;
}

// --- published classes ---

const TkoClassInfo TqeBufferLayer::ClassInfo = DefineClass<TqeBufferLayer, TqeCustomBufferLayer>(
    "TqeBufferLayer",
    {
        EventProp("OnUpdateBuffer", &TqeCustomBufferLayer::GetOnUpdateBuffer, &TqeCustomBufferLayer::SetOnUpdateBuffer),
        IntProp("Resolution", &TqeCustomBufferLayer::GetResolution, &TqeCustomBufferLayer::SetResolution,
                std::optional<std::int32_t>()),
    });

// The canvas layer publishes its paint event and Resolution again.
const TkoClassInfo TqeCustomCanvasLayer::ClassInfo = DefineClass<TqeCustomCanvasLayer, TqeCustomBufferLayer>(
    "TqeCustomCanvasLayer",
    {
        EventProp("OnLayerPaint", &TqeCustomCanvasLayer::GetOnLayerPaint, &TqeCustomCanvasLayer::SetOnLayerPaint),
        IntProp("Resolution", &TqeCustomBufferLayer::GetResolution, &TqeCustomBufferLayer::SetResolution,
                std::optional<std::int32_t>()),
    });

// The camera canvas layer adds the layout and physics properties.
const TkoClassInfo TqeCanvasLayer::ClassInfo =
    DefineClass<TqeCanvasLayer, TqeCustomCanvasLayer>("TqeCanvasLayer", LayoutAndPhysicsProperties());

// The GUI canvas publishes LayerAlign and the 256-pixel defaults that its constructor sets.
const TkoClassInfo TqeGUICanvasLayer::ClassInfo = DefineClass<TqeGUICanvasLayer, TqeCustomCanvasLayer>(
    "TqeGUICanvasLayer",
    {
        LayerAlignProperty(),
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(256.f))),
        Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(256.f))),
    });

TqeGUICanvasLayer::TqeGUICanvasLayer(TkoComponent* Owner) : TqeCustomCanvasLayer(Owner) {
  SetProjection(TqeProjection::qeProjectionScreen);
  SetWidth(256);
  SetHeight(256);
}

// The screen canvas layer is the GUI canvas under its streaming name, with no properties of its
// own.
const TkoClassInfo TqeScreenCanvasLayer::ClassInfo =
    DefineClass<TqeScreenCanvasLayer, TqeGUICanvasLayer>("TqeScreenCanvasLayer", {});

}  // namespace ko

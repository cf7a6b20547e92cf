// SPDX-License-Identifier: MIT
#include "app/projected_shadow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "vector/core/base/color.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/effects/stack_blur.h"

namespace ko::app {

namespace {

// The shadow is made at a tenth of the layer's picture.
constexpr std::int32_t ShadowReduction = 10;

// Of each group the shadow switches, the entry in force when it began; restored with the
// canvas's material, texture and world matrix however the drawing ends.
class TCanvasStateKeeper {
 public:
  explicit TCanvasStateKeeper(TqeCanvas& Canvas)
      : Canvas_(Canvas), World_(Canvas.GetWorldMatrix()), Texture_(Canvas.GetMaterial()->GetTexture()) {
    Material_.Assign(*Canvas.GetMaterial());
    for (std::size_t I = 0; I < Groups.size(); ++I) {
      Kept_[I] = Groups[I].Fallback;
      for (TqeRenderState Entry : RenderStateGroup(Groups[I].Fallback))
        if (Canvas.IsRenderStateInForce(Entry)) Kept_[I] = Entry;
    }
  }
  ~TCanvasStateKeeper() {
    TqeMaterial& M = *Canvas_.GetMaterial();
    M.SetTexture(Texture_.get());
    M.Assign(Material_);
    for (TqeRenderState Entry : Kept_) Canvas_.SetRenderState(Entry);
    Canvas_.SetMatrix(World_);
  }
  TCanvasStateKeeper(const TCanvasStateKeeper&) = delete;
  TCanvasStateKeeper& operator=(const TCanvasStateKeeper&) = delete;

 private:
  // The groups the shadow changes, with the entry a group returns to when none was in force
  // (the frame's defaults: culled, depth tested and written, lit, untextured, solid).
  struct TGroup {
    TqeRenderState Fallback;
  };
  static constexpr std::array<TGroup, 6> Groups = {{{TqeRenderState::qeRsCullCCW},
                                                    {TqeRenderState::qeRsZTestOn},
                                                    {TqeRenderState::qeRsZWriteOn},
                                                    {TqeRenderState::qeRsLightingOn},
                                                    {TqeRenderState::qeRsTextureOff},
                                                    {TqeRenderState::qeRsSolid}}};

  TqeCanvas& Canvas_;
  TqeMatrix World_;
  TkoWeakPtr<TqeBitmap> Texture_;
  TqeMaterial Material_;
  std::array<TqeRenderState, Groups.size()> Kept_{};
};

// The layer's picture reduced to Width x Height, nearest pixel, each pixel turned into the
// shadow colour with the pixel's alpha times Opacity (0..1), premultiplied as the 3D canvas
// blends textures; rows from Floor down (below the picture's bottom edge) stay clear.
void ReduceAndRecolour(const std::uint32_t* Source, std::int32_t SourceWidth, std::int32_t SourceHeight,
                       TkoBitmap& Small, float Floor, TqeColor Color, float Opacity) {
  const std::int32_t Width = Small.GetWidth(), Height = Small.GetHeight();
  const std::uint32_t Rgb = Color & 0x00FFFFFFu;
  for (std::int32_t Y = 0; Y < Height && static_cast<float>(Y) <= Floor; ++Y) {
    const std::int32_t SY = std::min(SourceHeight - 1, static_cast<std::int32_t>((Y + 0.5) * SourceHeight / Height));
    const std::uint32_t* Row = Source + static_cast<std::size_t>(SY) * static_cast<std::size_t>(SourceWidth);
    std::uint32_t* Out = Small.GetScanline(Y);
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::int32_t SX = std::min(SourceWidth - 1, static_cast<std::int32_t>((X + 0.5) * SourceWidth / Width));
      const std::uint32_t Alpha = Row[SX] >> 24;
      Out[X] = Alpha ? PremultiplyColor(qeColorWithOpacity(Alpha << 24 | Rgb, Opacity)) : 0;
    }
  }
}

}  // namespace

void PaintProjectedShadow(TqeCanvas& Canvas, TqeCustomObjectLayer& Layer, float PictureBottom, const TqeVector& Light,
                          const TShadowLook& Look) {
  // The picture as the layer shows it this frame: what is pending is painted first.
  Layer.PaintToBuffer();
  const TkoCanvas* Buffer = Layer.GetCanvas2D();
  const std::uint32_t* Pixels = Buffer ? Buffer->GetBufferBits() : nullptr;
  const TqeBitmap* Texture = Layer.GetBitmap();
  if (!Pixels || !Texture || Buffer->GetWidth() <= 0 || Buffer->GetHeight() <= 0) return;
  const std::int32_t SmallWidth =
      static_cast<std::int32_t>(std::nearbyint(static_cast<double>(Texture->GetWidth()) / ShadowReduction));
  const std::int32_t SmallHeight =
      static_cast<std::int32_t>(std::nearbyint(static_cast<double>(Texture->GetHeight()) / ShadowReduction));
  if (SmallWidth < 1 || SmallHeight < 1 || !std::isfinite(PictureBottom)) return;

  // The floor: the plane through the picture's bottom edge, across the layer's vertical axis.
  const float Depth = Layer.GetDepth();
  const float H = PictureBottom / static_cast<float>(Buffer->GetHeight()) * Depth - Depth / 2;
  const TqeVector LightPoint{Light.X, Light.Y, Light.Z, 1};
  // A light on or under the floor casts no shadow onto it.
  if (!(LightPoint.Z > -H)) return;
  const TqeMatrix Projection =
      qeMatrixMultiply(Layer.GetAbsoluteMatrix(), qeShadowMatrix({0, 0, -H, 1}, {0, 0, 1, 0}, LightPoint));

  TkoOwned<TkoBitmap> Small(new TkoBitmap(SmallWidth, SmallHeight));
  const float Opacity = std::isfinite(Look.Opacity) ? std::clamp(Look.Opacity, 0.f, 100.f) / 100 : 0;
  ReduceAndRecolour(Pixels, Buffer->GetWidth(), Buffer->GetHeight(), *Small,
                    PictureBottom * static_cast<float>(SmallHeight) / static_cast<float>(Buffer->GetHeight()),
                    Look.Color, Opacity);
  const double Blur = std::isfinite(Look.Blur) ? std::nearbyint(Look.Blur) : 0;
  StackBlur(*Small, static_cast<std::int32_t>(std::clamp(Blur, 0.0, static_cast<double>(MaxStackBlurRadius))));
  TkoOwned<TqeBitmap> Shadow(new TqeBitmap(SmallWidth, SmallHeight));
  Shadow->Assign(*Small);

  // Restored before the shadow bitmap goes, so the canvas never holds a freed texture.
  const TCanvasStateKeeper Keeper(Canvas);
  Canvas.SetMatrix(Projection);
  using RS = TqeRenderState;
  Canvas.SetRenderState(RS::qeRsCullNone);
  // Neither tested against nor hiding what is drawn later: the picture always lies over it.
  Canvas.SetRenderState(RS::qeRsZTestOff);
  Canvas.SetRenderState(RS::qeRsZWriteOff);
  TqeMaterial& M = *Canvas.GetMaterial();
  M.SetBitmap("");
  M.SetBitmapTileX(1);
  M.SetBitmapTileY(1);
  M.GetBitmapRect()->SetLeft(0);
  M.GetBitmapRect()->SetTop(0);
  M.GetBitmapRect()->SetRight(0);
  M.GetBitmapRect()->SetBottom(0);
  M.SetLighting(false);
  M.SetBitmapMode(TqeTexMode::qeTexModulate);
  M.SetFillMode(TqeFillMode::qeSolid);
  M.SetDiffuseColor(0xFFFFFFFFu);
  M.SetTexture(Shadow.get());
  Canvas.SetRenderState(RS::qeRsTextureModulate);
  if (TqeMeshData* Mesh = Layer.GetCameraMesh())
    Canvas.FillMesh({0, 0, 0, 1}, {Layer.GetWidth(), Layer.GetHeight(), Depth, 0}, *Mesh, 1);
}

}  // namespace ko::app

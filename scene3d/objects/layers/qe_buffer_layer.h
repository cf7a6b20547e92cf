// SPDX-License-Identifier: MIT
// TqeCustomBufferLayer: a layer that shows an offscreen 32-bit bitmap as a textured
// quad, in 3D space (camera projection, Resolution pixels per unit of Width and Depth)
// or pixel-exact on the screen (one texel per pixel). It owns the bitmap and the two
// unit quads, tints the texture with ModulationColor and its opacity, refines hit tests
// to the quad, reports mouse positions in bitmap pixels, and publishes the bitmap in the
// named-bitmap list under its component name. The bitmap's content comes from
// OnUpdateBuffer (TqeBufferLayer), a 2D tree (the object layer) or the canvas layers.
#pragma once

#include <cstdint>
#include <string>

#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/objects/layers/qe_layer.h"

namespace ko {

class TkoCanvas;

class TqeCustomBufferLayer : public TqeCustomLayer, public ImuBitmapProvider {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeCustomBufferLayer(TkoComponent* Owner);
  ~TqeCustomBufferLayer() override;

  virtual TqeBitmap* GetBitmap() { return Bitmap_.get(); }
  // The bitmap's size by the layer's size: (Width, Depth) x Resolution for the camera
  // projection, (Width, Height) for the screen. Both 0 when either side is not positive.
  std::int32_t GetBitmapWidth() const { return BitmapWidth_; }
  std::int32_t GetBitmapHeight() const { return BitmapHeight_; }
  // Why the bitmap of the current size could not be made; empty when it was. A refused
  // size is not tried again until the size changes.
  const std::string& GetBitmapError() const { return BitmapError_; }

  std::int32_t GetResolution() const { return Resolution_; }
  void SetResolution(std::int32_t Value);
  TqeColor GetModulationColorValue() const { return ModulationColor_; }
  void SetModulationColorValue(TqeColor Value);
  // The colour as text, "#AARRGGBB".
  std::string GetModulationColor() const;
  void SetModulationColor(const std::string& Value);
  const TkoNotifyEvent& GetOnUpdateBuffer() const { return OnUpdateBuffer_; }
  void SetOnUpdateBuffer(TkoNotifyEvent Value) { OnUpdateBuffer_ = std::move(Value); }
  // The quads, open to the layer's user (who may bend the camera quad).
  TqeMeshData* GetCameraMesh() const { return CameraMesh_.get(); }
  TqeMeshData* GetScreenMesh() const { return ScreenMesh_.get(); }

  void SetWidth(float Value) override;
  void SetHeight(float Value) override;
  void SetDepth(float Value) override;
  void SetName(const std::string& Value) override;

  // Sizes the bitmap to BitmapWidth x BitmapHeight (its pixels cleared when the size
  // changes), then OnBeforePaint.
  void BeforePaint() override;
  // OnUpdateBuffer, then the textured quad.
  void Render() override;

  // --- ImuBitmapProvider ---
  TqeBitmap* GetProvidedBitmap() override { return GetBitmap(); }
  TkoComponent* GetProvidedOwner() override;

 protected:
  void BeforeDestruction() override;
  // The box decides the entry face, then the ray must meet a triangle of the quad; while
  // captured, a ray that misses the quad falls back to the ten-fold box.
  bool LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, TqeVector& Local) override;
  // Layer coordinates in bitmap pixels.
  bool LocalToLayer(const TqeVector& Local, float& X, float& Y) override;
  // Recomputes BitmapWidth and BitmapHeight from the size, the projection and Resolution.
  void UpdateBitmapSize();
  TqeMeshData& CurrentMesh() const;
  // Asks the scene for a frame once the one being drawn is shown (a request made while
  // the scene draws is lost with the frame being drawn).
  void RepaintOnceShown();

 private:
  void ResizeBitmap();

  std::int32_t Resolution_ = 60;
  TqeColor ModulationColor_ = 0xFFFFFFFFu;
  TkoNotifyEvent OnUpdateBuffer_;
  TkoOwned<TqeBitmap> Bitmap_;
  TkoOwned<TqeMeshData> CameraMesh_, ScreenMesh_;
  std::int32_t BitmapWidth_ = 0, BitmapHeight_ = 0;
  std::int32_t RefusedWidth_ = 0, RefusedHeight_ = 0;
  std::string BitmapError_;
};

// Draws what OnUpdateBuffer paints into its bitmap.
class TqeBufferLayer : public TqeCustomBufferLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeBufferLayer(TkoComponent* Owner) : TqeCustomBufferLayer(Owner) {}
};

// The canvas layers paint exactly as a buffer layer; OnLayerPaint is only kept.
using TqeCanvasPaintEvent = TkoEvent<TkoPersistent*, TkoCanvas*, const TkoRect&, bool&>;

class TqeCustomCanvasLayer : public TqeCustomBufferLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeCustomCanvasLayer(TkoComponent* Owner) : TqeCustomBufferLayer(Owner) {}
  const TqeCanvasPaintEvent& GetOnLayerPaint() const { return OnLayerPaint_; }
  void SetOnLayerPaint(TqeCanvasPaintEvent Value) { OnLayerPaint_ = std::move(Value); }

 private:
  TqeCanvasPaintEvent OnLayerPaint_;
};

class TqeCanvasLayer : public TqeCustomCanvasLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeCanvasLayer(TkoComponent* Owner) : TqeCustomCanvasLayer(Owner) {}
};

// A screen-projected canvas layer, 256 x 256 pixels at creation.
class TqeGUICanvasLayer : public TqeCustomCanvasLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeGUICanvasLayer(TkoComponent* Owner);
};

class TqeScreenCanvasLayer : public TqeGUICanvasLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeScreenCanvasLayer(TkoComponent* Owner) : TqeGUICanvasLayer(Owner) {}
};

}  // namespace ko

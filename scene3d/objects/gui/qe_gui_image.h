// SPDX-License-Identifier: MIT
// TqeGUIImage: a screen layer that shows its own bitmap at its own size, fitted,
// stretched or tiled over the layer (the application's tiled background behind its
// panels), faded with the layer's opacity. It owns the bitmap and the unit quad it draws the bitmap with; a tiled image
// is one quad of the layer's size whose texture repeats, so nothing reaches beyond the layer. TqeScreenImage is the
// same class under its streaming name.
#pragma once

#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/objects/gui/qe_controls.h"
#include "vector/host/shapes/image_shape.h"

namespace ko {

// A picture drawn faded while it lives: the canvas material gets the texture, unlit,
// modulated by white at Opacity (a replaced texture would ignore the opacity). The
// texture and the texture mode it found are put back at the end, so the objects drawn
// next inherit neither. Draws under it pass an opacity of 1: the fade is in the colour.
class TqeFadedTexture {
 public:
  TqeFadedTexture(TqeCanvas& Canvas, TqeBitmap* Texture, float Opacity);
  ~TqeFadedTexture();
  TqeFadedTexture(const TqeFadedTexture&) = delete;
  TqeFadedTexture& operator=(const TqeFadedTexture&) = delete;

 private:
  TqeMaterial& Material_;
  TqeTexMode Mode_;
};

class TqeGUIImage : public TqeCustomLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeGUIImage(TkoComponent* Owner);
  ~TqeGUIImage() override;

  TqeBitmap* GetBitmap() const { return Bitmap_.get(); }
  // Copies Value's pixels into the own bitmap.
  void SetBitmap(const TqeBitmap* Value);
  TkoImageWrap GetWrapMode() const { return WrapMode_; }
  void SetWrapMode(TkoImageWrap Value);
  bool HitTestDefault() const override { return false; }

  // The unit quad of the single draws, and the quad whose texture coordinates run over
  // the repeats of a tiled image (rebuilt when the repeat counts change).
  const TqeMeshData& GetQuad() const { return *Quad_; }
  const TqeMeshData& GetTileQuad() const { return *TileQuad_; }

  void Render() override;

 private:
  void BitmapChanged(TkoPersistent*) { Repaint(); }
  void UpdateTileQuad(float RepeatX, float RepeatY);

  TkoOwned<TqeBitmap> Bitmap_;
  TkoOwned<TqeMeshData> Quad_;
  TkoOwned<TqeMeshData> TileQuad_;
  TkoImageWrap WrapMode_ = TkoImageWrap::muImageStretch;
};

class TqeScreenImage : public TqeGUIImage {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TqeGUIImage::TqeGUIImage;
};

}  // namespace ko

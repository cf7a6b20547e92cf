// SPDX-License-Identifier: MIT
#include "scene3d/objects/gui/qe_gui_image.h"

#include <cmath>
#include <optional>

#include "scene3d/core/values/qe_material.h"
#include "vector/core/objects/class_info.h"

namespace ko {

namespace {

// Four corners in the X-Y plane, vertex 2i + j at (j - 0.5, i - 0.5) with texture
// coordinates (j * RepeatX, i * RepeatY), and the triangles 0, 1, 2 and 2, 1, 3.
void BuildQuad(TqeMeshData& Mesh, float RepeatX, float RepeatY) {
  Mesh.Vertices.clear();
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 2; ++J) {
      TqeTexVertexNormal V;
      V.X = static_cast<float>(J) - 0.5f;
      V.Y = static_cast<float>(I) - 0.5f;
      V.NZ = 1;
      V.U = static_cast<float>(J) * RepeatX;
      V.V = static_cast<float>(I) * RepeatY;
      Mesh.Vertices.push_back(V);
    }
  Mesh.Indices = {0, 1, 2, 2, 1, 3};
}

}  // namespace

TqeFadedTexture::TqeFadedTexture(TqeCanvas& Canvas, TqeBitmap* Texture, float Opacity)
    : Material_(*Canvas.GetMaterial()), Mode_(Material_.GetBitmapMode()) {
  Material_.SetTexture(Texture);
  Material_.SetDiffuseColor(qeColorWithOpacity(0xFFFFFFFFu, Opacity));
  Material_.SetLighting(false);
  Material_.SetBitmapMode(TqeTexMode::qeTexModulate);
}

TqeFadedTexture::~TqeFadedTexture() {
  Material_.SetTexture(nullptr);
  Material_.SetBitmapMode(Mode_);
}

const TkoClassInfo TqeGUIImage::ClassInfo = DefineClass<TqeGUIImage, TqeCustomLayer>(
    "TqeGUIImage",
    GUILayerProperties({
        ObjectProp("Bitmap", &TqeGUIImage::GetBitmap),
        EnumProp("WrapMode", &TqeGUIImage::GetWrapMode, &TqeGUIImage::SetWrapMode,
                 std::optional(TkoImageWrap::muImageStretch)),
        Redeclared(BoolProp("HitTest", &TqeVisualObject::GetHitTest, &TqeVisualObject::SetHitTest, false)),
    }));

const TkoClassInfo TqeScreenImage::ClassInfo = DefineClass<TqeScreenImage, TqeGUIImage>("TqeScreenImage", {});

TqeGUIImage::TqeGUIImage(TkoComponent* Owner)
    : TqeCustomLayer(Owner), Bitmap_(new TqeBitmap(1, 1)), Quad_(new TqeMeshData), TileQuad_(new TqeMeshData) {
  InitGUILayer(*this);
  SetHitTest(false);
  BuildQuad(*Quad_, 1, 1);
  BuildQuad(*TileQuad_, 1, 1);
  Bitmap_->OnChange = TkoNotifyEvent::Bind<&TqeGUIImage::BitmapChanged>(this);
}

TqeGUIImage::~TqeGUIImage() = default;

void TqeGUIImage::SetBitmap(const TqeBitmap* Value) {
  if (Value) Bitmap_->Assign(*Value);
}

void TqeGUIImage::SetWrapMode(TkoImageWrap Value) {
  if (Value == WrapMode_) return;
  WrapMode_ = Value;
  Repaint();
}

void TqeGUIImage::UpdateTileQuad(float RepeatX, float RepeatY) {
  const TqeTexVertexNormal& Corner = TileQuad_->Vertices[3];
  if (Corner.U == RepeatX && Corner.V == RepeatY) return;
  BuildQuad(*TileQuad_, RepeatX, RepeatY);
}

void TqeGUIImage::Render() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const float BW = static_cast<float>(Bitmap_->GetWidth()), BH = static_cast<float>(Bitmap_->GetHeight());
  if (BW * BH < 1) return;
  const float W = GetWidth(), H = GetHeight();
  const float Opacity = GetAbsoluteOpacity();
  // The canvas puts screen quads on whole pixels by truncating their corners: with a
  // whole-pixel translation and the layer's box shifted by its odd half pixel, the box's
  // corners are whole already and a texel lands on one pixel, as the buffer layer does.
  float OX = 0, OY = 0;
  if (GetProjection() == TqeProjection::qeProjectionScreen) {
    TqeMatrix Matrix = GetAbsoluteMatrix();
    Matrix.M[3][0] = std::trunc(Matrix.M[3][0]);
    Matrix.M[3][1] = std::trunc(Matrix.M[3][1]);
    Canvas->SetMatrix(Matrix);
    OX = W / 2 - std::trunc(W / 2);
    OY = H / 2 - std::trunc(H / 2);
  }
  const TqeFadedTexture Faded(*Canvas, Bitmap_.get(), Opacity);
  TqeMaterial& M = *Canvas->GetMaterial();
  M.SetBitmapTileX(1);
  M.SetBitmapTileY(1);
  using RS = TqeRenderState;
  switch (WrapMode_) {
    case TkoImageWrap::muImageOriginal:
      // The top-left corner on the layer's, which the shift above has put on whole pixels.
      // Rounding the centre instead moved the picture by half a pixel whenever the
      // bitmap's and the layer's sizes differ in parity.
      Canvas->SetRenderState(RS::qeRsFilterNearest);
      Canvas->FillMesh({(BW - W) / 2 + OX, (BH - H) / 2 + OY, 0, 1}, {BW, BH, 0, 0}, *Quad_, 1);
      break;
    case TkoImageWrap::muImageFit: {
      TkoRect R{0, 0, BW, BH};
      FitRect(R, {0, 0, W, H});
      Canvas->SetRenderState(RS::qeRsFilterLinear);
      Canvas->FillMesh({OX, OY, 0, 1}, {RectWidth(R), RectHeight(R), 0, 0}, *Quad_, 1);
      break;
    }
    case TkoImageWrap::muImageStretch:
      Canvas->SetRenderState(RS::qeRsFilterLinear);
      Canvas->FillMesh({OX, OY, 0, 1}, {W, H, 0, 0}, *Quad_, 1);
      break;
    case TkoImageWrap::muImageTile:
      // One quad over the layer whose texture repeats from its top-left corner: the last
      // column and row are cut at the layer's edge instead of reaching beyond it.
      if (BW > 1 && BH > 1 && W > 0 && H > 0) {
        Canvas->SetRenderState(RS::qeRsFilterNearest);
        UpdateTileQuad(W / BW, H / BH);
        Canvas->FillMesh({OX, OY, 0, 1}, {W, H, 0, 0}, *TileQuad_, 1);
      }
      break;
  }
}

}  // namespace ko

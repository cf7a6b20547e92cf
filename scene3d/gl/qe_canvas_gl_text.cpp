// SPDX-License-Identifier: MIT
// The outline and text operations of TqeCanvasGL. An extruded outline fills each face by
// the even-odd rule through the stencil buffer (the face's fan inverts the stencil where
// it covers, then the face's quad is drawn where the stencil is odd) and joins the faces
// with side walls. Text draws one quad per glyph from the font's glyph atlas, the whole
// line in one draw. Both change device states for their draws and put back those the
// render-state table stands for, so the table and the device never disagree.
#include <cmath>

#include "scene3d/core/canvas/qe_extrusion.h"
#include "scene3d/gl/qe_canvas_gl_p.h"

namespace ko {

namespace {

// The device states an outline changes; put back when it is done.
struct TOutlineStates {
  explicit TOutlineStates(const TqeDeviceState& S)
      : ZWrite(S.ZWRITEENABLE), Cull(S.CULLMODE), ColorWrite(S.COLORWRITEENABLE), Stencil(S.STENCILENABLE) {}
  void Restore(TqeDeviceState& S) const {
    S.ZWRITEENABLE = ZWrite;
    S.CULLMODE = Cull;
    S.COLORWRITEENABLE = ColorWrite;
    S.STENCILENABLE = Stencil;
  }
  bool ZWrite;
  TqeD3DCull Cull;
  std::uint8_t ColorWrite;
  bool Stencil;
};

}  // namespace

void TqeCanvasGL::FillExtrudedPath(const TqeVector& Center, const TqeVector& Size, const TkoRect& Bounds,
                                   const TkoPolygon& Polygon, float Opacity) {
  if (!Device_ || !InScene_) return;
  TqeExtrusion Extrusion;
  if (!Extrusion.Prepare(Center, Size, Bounds, Polygon, IsRenderStateInForce(TqeRenderState::qeRsScreenProjection),
                         qeColorWithOpacity(GetMaterial()->GetDiffuseColor(), Opacity)))
    return;
  TqeDeviceState& S = State_;
  const TOutlineStates Saved(S);
  std::vector<TqeColorTexVertexNormal> Vertices;
  std::vector<std::uint16_t> Indices;
  for (const bool Front : {true, false}) {
    if (!Extrusion.BuildFan(Front, Vertices, Indices)) {
      Saved.Restore(S);
      return;
    }
    // Mark: every fan triangle that passes the depth test inverts the stencil, so the
    // pixels inside the outline end odd. Nothing reaches colour or depth.
    S.STENCILENABLE = true;
    if (FlushState()) {
      // The stencil buffer alone is cleared (to 0) for each face.
      glStencilMask(0xFFu);
      glClearStencil(0);
      glClear(GL_STENCIL_BUFFER_BIT);
    }
    S.STENCILFUNC = TqeD3DCmp::ALWAYS;
    S.STENCILPASS = TqeD3DStencilOp::INVERT;
    S.STENCILFAIL = S.STENCILZFAIL = TqeD3DStencilOp::KEEP;
    S.STENCILMASK = 0xFFFFFFFFu;
    S.COLORWRITEENABLE = 0;
    S.ZWRITEENABLE = false;
    S.CULLMODE = TqeD3DCull::NONE;
    DrawIndexed(GL_TRIANGLES, Vertices, Indices, static_cast<std::int32_t>(Indices.size() / 3));
    S.CULLMODE = TqeD3DCull::CCW;
    S.COLORWRITEENABLE = 0xF;
    // Cover: the face's quad, with the material and texture over the whole face box,
    // reaches only the odd pixels.
    Extrusion.BuildCover(Front, Vertices, Indices);
    S.STENCILFUNC = TqeD3DCmp::NOTEQUAL;
    S.STENCILREF = 0;
    S.STENCILPASS = TqeD3DStencilOp::KEEP;
    S.ZWRITEENABLE = true;
    DrawIndexed(GL_TRIANGLES, Vertices, Indices, 2);
    S.STENCILENABLE = false;
  }
  if (Extrusion.BuildWalls(Vertices, Indices)) {
    S.CULLMODE = TqeD3DCull::NONE;
    DrawIndexed(GL_TRIANGLES, Vertices, Indices, static_cast<std::int32_t>(Indices.size() / 3));
  }
  Saved.Restore(S);
}

int TqeCanvasGL::GetFontAtlas(const std::u16string& Text, const TqeFont& Font) {
  if (!Device_) return -1;
  return FontAtlases_.GetFontAtlas(Text, Font);
}

void TqeCanvasGL::FillText(const std::u16string& Text, float X, float Y, float Opacity) {
  if (Text.empty() || !Device_ || !InScene_) return;
  const bool Screen = IsRenderStateInForce(TqeRenderState::qeRsScreenProjection);
  if (Screen) {
    // Glyphs land on whole pixels after the world transform's translation.
    const TqeMatrix& M = GetWorldMatrix();
    X = static_cast<float>(std::nearbyint(static_cast<double>(X) + M.M[3][0]) - M.M[3][0]);
    Y = static_cast<float>(std::nearbyint(static_cast<double>(Y) + M.M[3][1]) - M.M[3][1]);
  }
  const int Index = GetFontAtlas(Text, *GetFont());
  if (Index < 0) return;
  const TqeFontAtlas& Atlas = FontAtlases_[Index];
  std::vector<TqeColorTexVertexNormal> Vertices;
  std::vector<std::uint16_t> Indices;
  const std::int32_t Quads = qeBuildTextQuads(
      Atlas, Text, X, Y, Screen, qeColorWithOpacity(GetMaterial()->GetDiffuseColor(), Opacity), Vertices, Indices);
  if (Quads == 0) return;
  TqeBitmap* Picture = Atlas.Bitmap.get();
  UpdateBitmapHandle(Picture);
  TTexture* Texture = FindTexture(Picture);
  if (!Texture || !Texture->Name) return;
  // Modulate the atlas's coverage with the vertex colour for this draw only: the
  // material's texture and stage, and the render-state table, are as they were after.
  TqeDeviceState& S = State_;
  const unsigned SavedTexture = S.Texture0;
  const TqeD3DTextureOp SavedColorOp = S.COLOROP, SavedAlphaOp = S.ALPHAOP;
  const TqeD3DTextureTransform SavedTransform = S.TEXTURETRANSFORMFLAGS;
  ApplyRenderStateSettings(TqeRenderState::qeRsTextureModulate, IdentityMatrix3D, S);
  S.Texture0 = Texture->Name.Get();
  S.TEXTURETRANSFORMFLAGS = TqeD3DTextureTransform::DISABLE;
  Device_->StageDirty = true;
  DrawIndexed(GL_TRIANGLES, Vertices, Indices, 2 * Quads);
  S.Texture0 = SavedTexture;
  S.COLOROP = SavedColorOp;
  S.ALPHAOP = SavedAlphaOp;
  S.TEXTURETRANSFORMFLAGS = SavedTransform;
  Device_->StageDirty = true;
}

TqePoint TqeCanvasGL::MeasureText(const std::u16string& Text) {
  if (Text.empty() || !Device_) return {0, 0, 0};
  const int Index = GetFontAtlas(Text, *GetFont());
  if (Index < 0) return {0, 0, 0};
  return qeMeasureAtlasText(FontAtlases_[Index], Text);
}

}  // namespace ko

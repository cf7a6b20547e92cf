// SPDX-License-Identifier: MIT
// The outline and text operations of TqeCanvasGL. An extruded outline fills each face by
// the even-odd rule through the stencil buffer (the face's fan inverts the stencil where
// it covers, then the face's quad is drawn where the stencil is odd) and joins the faces
// with side walls. Text draws one quad per glyph from the font's glyph atlas, the whole
// line in as few draws as 16-bit indices allow. Both change device states for their draws and put back those the
// render-state table stands for, so the table and the device never disagree.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

namespace {

// The window rectangle (GL's: x, y from the bottom, width, height) that the box Center +-
// Size / 2 covers under WorldViewProjection as the shader places it, widened by two
// pixels; nothing when a corner lies on or behind the eye, where it cannot be bounded.
std::optional<std::array<GLint, 4>> WindowArea(const TqeVector& Center, const TqeVector& Size,
                                               const TqeMatrix& WorldViewProjection, int Width, int Height) {
  float X0 = 1e30f, Y0 = 1e30f, X1 = -1e30f, Y1 = -1e30f;
  for (int Corner = 0; Corner < 8; ++Corner) {
    const TqeVector P{Center.X + ((Corner & 1) ? 0.5f : -0.5f) * Size.X,
                      Center.Y + ((Corner & 2) ? 0.5f : -0.5f) * Size.Y,
                      Center.Z + ((Corner & 4) ? 0.5f : -0.5f) * Size.Z, 1};
    const TqeMatrix& M = WorldViewProjection;
    TqeVector C;
    C.X = P.X * M.M[0][0] + P.Y * M.M[1][0] + P.Z * M.M[2][0] + M.M[3][0];
    C.Y = P.X * M.M[0][1] + P.Y * M.M[1][1] + P.Z * M.M[2][1] + M.M[3][1];
    C.W = P.X * M.M[0][3] + P.Y * M.M[1][3] + P.Z * M.M[2][3] + M.M[3][3];
    if (!(C.W > 1e-6f)) return std::nullopt;
    // The shader turns rows round (Clip.y = -Clip.y).
    const float X = (C.X / C.W + 1) * 0.5f * static_cast<float>(Width);
    const float Y = (-C.Y / C.W + 1) * 0.5f * static_cast<float>(Height);
    X0 = std::min(X0, X);
    X1 = std::max(X1, X);
    Y0 = std::min(Y0, Y);
    Y1 = std::max(Y1, Y);
  }
  const auto Clamp = [](float V, int Max) { return static_cast<GLint>(std::clamp(V, 0.f, static_cast<float>(Max))); };
  const GLint L = Clamp(std::floor(X0) - 2, Width), R = Clamp(std::ceil(X1) + 2, Width);
  const GLint B = Clamp(std::floor(Y0) - 2, Height), T = Clamp(std::ceil(Y1) + 2, Height);
  return std::array<GLint, 4>{L, B, R - L, T - B};
}

}  // namespace

void TqeCanvasGL::FillExtrudedPath(const TqeVector& Center, const TqeVector& Size, const TkoRect& Bounds,
                                   const TkoPolygon& Polygon, float Opacity) {
  if (!Device_ || !InScene_) return;
  TqeExtrusion Extrusion;
  const bool Screen = IsRenderStateInForce(TqeRenderState::qeRsScreenProjection);
  if (!Extrusion.Prepare(Center, Size, Bounds, Polygon, Screen,
                         qeColorWithOpacity(GetMaterial()->GetDiffuseColor(), Opacity)))
    return;
  TqeDeviceState& S = State_;
  const TOutlineStates Saved(S);
  std::vector<TqeDrawBatch> Batches;
  std::vector<TqeColorTexVertexNormal> Vertices;
  std::vector<std::uint16_t> Indices;
  for (const bool Front : {true, false}) {
    // Mark: every fan triangle that passes the depth test inverts the stencil, so the
    // pixels inside the outline end odd; a fan of many draws adds up the same. Nothing
    // reaches colour or depth.
    S.STENCILENABLE = true;
    if (FlushState()) {
      // The stencil buffer is cleared (to 0) for each face, only where the outline can
      // reach: a path of many tiles clears each tile's few pixels, not the frame.
      glStencilMask(0xFFu);
      glClearStencil(0);
      const std::optional<std::array<GLint, 4>> Area =
          WindowArea(Center, Size, qeMatrixMultiply(qeMatrixMultiply(S.WORLD, S.VIEW), S.PROJECTION),
                     std::max(GetWidth(), 1), std::max(GetHeight(), 1));
      if (Area) {
        glEnable(GL_SCISSOR_TEST);
        glScissor((*Area)[0], (*Area)[1], (*Area)[2], (*Area)[3]);
      }
      glClear(GL_STENCIL_BUFFER_BIT);
      if (Area) glDisable(GL_SCISSOR_TEST);
    }
    S.STENCILFUNC = TqeD3DCmp::ALWAYS;
    S.STENCILPASS = TqeD3DStencilOp::INVERT;
    S.STENCILFAIL = S.STENCILZFAIL = TqeD3DStencilOp::KEEP;
    S.STENCILMASK = 0xFFFFFFFFu;
    S.COLORWRITEENABLE = 0;
    S.ZWRITEENABLE = false;
    S.CULLMODE = TqeD3DCull::NONE;
    Extrusion.BuildFan(Front, Batches);
    for (const TqeDrawBatch& Batch : Batches)
      DrawIndexed(GL_TRIANGLES, Batch.Vertices, Batch.Indices, static_cast<std::int32_t>(Batch.Indices.size() / 3));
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
  Extrusion.BuildWalls(Batches);
  S.CULLMODE = TqeD3DCull::NONE;
  for (const TqeDrawBatch& Batch : Batches)
    DrawIndexed(GL_TRIANGLES, Batch.Vertices, Batch.Indices, static_cast<std::int32_t>(Batch.Indices.size() / 3));
  Saved.Restore(S);
}

int TqeCanvasGL::GetFontAtlas(const std::u16string& Text, const TqeFont& Font) {
  if (!Device_) return -1;
  return FontAtlases_.GetFontAtlas(Text, Font, GetTextureLimit());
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
  std::vector<std::uint32_t> Indices;
  const std::int32_t Quads = qeBuildTextQuads(
      Atlas, Text, X, Y, Screen, qeColorWithOpacity(GetMaterial()->GetDiffuseColor(), Opacity), Vertices, Indices);
  if (Quads == 0) return;
  std::vector<TqeDrawBatch> Batches;
  qeSplitTriangles(Vertices, Indices, Batches);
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
  for (const TqeDrawBatch& Batch : Batches)
    DrawIndexed(GL_TRIANGLES, Batch.Vertices, Batch.Indices, static_cast<std::int32_t>(Batch.Indices.size() / 3));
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

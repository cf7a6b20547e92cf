// SPDX-License-Identifier: MIT
// The drawing operations of TqeCanvasGL: the device state turned into GL state and
// shader uniforms, the two streaming buffers, and lines, boxes, meshes and triangle
// lists. None of them changes the device state record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/gl/qe_canvas_gl_p.h"

namespace ko {

namespace {

// Size in bytes of one streamed vertex, the stride of every draw through the vertex stream; each
// offset into the vertex buffer is a multiple of it.
constexpr std::int32_t VertexBytes = sizeof(TqeColorTexVertexNormal);
// How many streamed vertices fit in the vertex buffer at once; DrawIndexed and FillMesh refuse
// larger draws instead of splitting them.
constexpr std::int32_t MaxVertices = TqeCanvasGL::VertexBufferBytes / VertexBytes;          // 65,535
// How many 16-bit indices fit in the index buffer at once, checked against each draw's index
// count.
constexpr std::int32_t MaxIndices = TqeCanvasGL::IndexBufferBytes / sizeof(std::uint16_t);  // 131,070

// Maps a Direct3D blend factor to GL's; any value not listed below falls through to GL_ONE.
GLenum GLBlend(TqeD3DBlend Blend) {
  switch (Blend) {
    case TqeD3DBlend::ZERO:
      return GL_ZERO;
    case TqeD3DBlend::ONE:
      return GL_ONE;
    // Colours reach the blender premultiplied: "times source alpha" is done already.
    case TqeD3DBlend::SRCALPHA:
      return GL_ONE;
    case TqeD3DBlend::INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// The normals' matrix of a row-vector transform: the cofactors of its 3 x 3 part, which
// is the inverse transpose up to a scale the shader normalises away (and exists for
// singular matrices too); the sign follows the determinant so mirrored objects keep
// their outward normals.
std::array<float, 9> NormalMatrix(const TqeMatrix& M) {
  const auto& A = M.M;
  // C is the cofactor matrix row by row: C[0..2] are the cofactors of row 0, C[3..5] of row 1,
  // C[6..8] of row 2.
  std::array<float, 9> C = {A[1][1] * A[2][2] - A[1][2] * A[2][1], A[1][2] * A[2][0] - A[1][0] * A[2][2],
                            A[1][0] * A[2][1] - A[1][1] * A[2][0], A[0][2] * A[2][1] - A[0][1] * A[2][2],
                            A[0][0] * A[2][2] - A[0][2] * A[2][0], A[0][1] * A[2][0] - A[0][0] * A[2][1],
                            A[0][1] * A[1][2] - A[0][2] * A[1][1], A[0][2] * A[1][0] - A[0][0] * A[1][2],
                            A[0][0] * A[1][1] - A[0][1] * A[1][0]};
  // The determinant by expansion along row 0, reusing that row's cofactors; only its sign is used.
  const float Det = A[0][0] * C[0] + A[0][1] * C[1] + A[0][2] * C[2];
  // Example: a mirror in X, diag(-1,1,1), has cofactors diag(-1,-1,-1)... no, diag(1,-1,-1) and
  // determinant -1, so C becomes diag(-1,1,1), the mirror's own inverse transpose; a uniform scale
  // by 2 gives diag(4,4,4) with determinant 8 and is left alone.
  if (Det < 0)
    for (float& V : C) V = -V;
  return C;
}

template <typename TVertex>
TqeTexCoordRange TexRange(std::span<const TVertex> Vertices) {
  // An empty draw yields the all-zero range, which TextureWrap treats as clamp.
  if (Vertices.empty()) return {};
  // Seeding with the first vertex means min and max need no sentinel values.
  TqeTexCoordRange R{Vertices[0].U, Vertices[0].U, Vertices[0].V, Vertices[0].V};
  for (const TVertex& P : Vertices) {
    R.MinU = std::min(R.MinU, P.U);
    R.MaxU = std::max(R.MaxU, P.U);
    R.MinV = std::min(R.MinV, P.V);
    R.MaxV = std::max(R.MaxV, P.V);
  }
  return R;
}

// The wrap of each texture axis for a draw: repeat where the draw's texture coordinates,
// through the stage's transform, reach beyond the texture (it tiles), else clamp to the
// edge, so a picture's border pixels never blend with the opposite border.
std::pair<GLint, GLint> TextureWrap(TqeTexCoordRange R, const TqeDeviceState& S) {
  float MinU = R.MinU, MaxU = R.MaxU, MinV = R.MinV, MaxV = R.MaxV;
  // Only the COUNT2 flag applies the stage's matrix, as FlushState uploads the identity otherwise,
  // so the wrap follows the same coordinates the shader samples with.
  if (S.TEXTURETRANSFORMFLAGS == TqeD3DTextureTransform::COUNT2) {
    // An affine map: the corners of the range bound its image.
    const auto& T = S.TEXTURE0.M;
    // Infinite seeds so the first corner sets both bounds of each axis.
    float Lo[2] = {INFINITY, INFINITY}, Hi[2] = {-INFINITY, -INFINITY};
    for (const float U : {MinU, MaxU})
      for (const float V : {MinV, MaxV})
        for (int Axis = 0; Axis < 2; ++Axis) {
          // A row vector (U, V, 1) times the matrix: rows 0 and 1 are the linear part, row 2 the
          // offset.
          const float Mapped = U * T[0][Axis] + V * T[1][Axis] + T[2][Axis];
          Lo[Axis] = std::min(Lo[Axis], Mapped);
          Hi[Axis] = std::max(Hi[Axis], Mapped);
        }
    MinU = Lo[0], MaxU = Hi[0], MinV = Lo[1], MaxV = Hi[1];
  }
  // Rounding in the coordinates of a picture shown whole is no tiling.
  constexpr float Slack = 1.f / 4096;
  // Example: U from 0 to 1.0002 stays within the slack of about 0.000244 and clamps; U from 0 to 2
  // repeats, as does any coordinate below about -0.000244.
  const auto Wrap = [](float Min, float Max) { return Min < -Slack || Max > 1 + Slack ? GL_REPEAT : GL_CLAMP_TO_EDGE; };
  return {Wrap(MinU, MaxU), Wrap(MinV, MaxV)};
}

template <typename T>
bool SameBytes(const std::vector<T>& A, const std::vector<T>& B) {
  // The empty check keeps memcmp away from data() pointers of empty vectors; equal sizes are
  // checked first so the byte count is the same for both.
  return A.size() == B.size() && (A.empty() || std::memcmp(A.data(), B.data(), A.size() * sizeof(T)) == 0);
}

}  // namespace

// Builds the bit set naming the shader variant; FlushState and the held-mesh path ask the context
// for the program by this value, so both must agree on it for the same state.
unsigned TqeCanvasGL::ProgramVariant() const {
  const TqeDeviceState& S = State_;
  unsigned Variant = 0;
  const bool Textured =
      S.Texture0 != 0 && (S.COLOROP == TqeD3DTextureOp::SELECTARG1 || S.COLOROP == TqeD3DTextureOp::MODULATE);
  if (!Textured) Variant |= NoTexture;
  if (S.SHADEMODE != TqeD3DShade::FLAT) Variant |= NoFlat;
  // Matches the AlphaRef uniform below: the test only exists for GREATEREQUAL with a reference
  // above zero.
  if (!(S.ALPHATESTENABLE && S.ALPHAFUNC == TqeD3DCmp::GREATEREQUAL && S.ALPHAREF > 0)) Variant |= NoAlphaTest;
  // With no light enabled the loop leaves this true, so an unlit draw also gets DirectionalOnly.
  bool Directional = true;
  int Lights = 0;
  for (int I = 0; I < MaxDeviceLights; ++I) {
    if (!S.LightEnabled[static_cast<std::size_t>(I)]) continue;
    ++Lights;
    if (S.Lights[static_cast<std::size_t>(I)].Type != TqeD3DLightType::DIRECTIONAL) Directional = false;
  }
  if (Directional) Variant |= DirectionalOnly;
  // Unlike DirectionalOnly, OneLight also requires lighting to be on.
  if (S.LIGHTING && Lights == 1) Variant |= OneLight;
  return Variant;
}

bool TqeCanvasGL::FlushState() {
  // Nothing is set or drawn outside a scene or without a device; callers treat false as "skip the
  // draw".
  if (!Device_ || !InScene_) return false;
  TDevice& D = *Device_;
  TqeGLContext& Context = *D.Context;
  TqeGLStateCache& Cache = Context.Cache();
  const TqeDeviceState& S = State_;
  TqeGLProgram* Chosen = nullptr;
  try {
    // Fetching the variant can throw; the error is handed to Fail and the draw is dropped rather
    // than drawn with a wrong program.
    Chosen = &Context.Program(ProgramVariant());
  } catch (const EGraphicsError& Error) {
    Fail(Error);
    return false;
  }
  TqeGLProgram& Program = *Chosen;
  const auto& L = Program.Locations;

  Cache.BindFramebuffer(D.DrawFramebuffer());
  // Clamped to at least 1 x 1 so a zero-sized canvas still gives GL a valid viewport.
  Cache.Viewport(std::max(GetWidth(), 1), std::max(GetHeight(), 1));
  Cache.UseProgram(Program.GetName());
  Cache.Enable(GL_DEPTH_TEST, S.ZENABLE);
  // Only ALWAYS and GREATEREQUAL are told apart; every other comparison becomes LEQUAL.
  Cache.DepthFunc(S.ZFUNC == TqeD3DCmp::ALWAYS         ? GL_ALWAYS
                  : S.ZFUNC == TqeD3DCmp::GREATEREQUAL ? GL_GEQUAL
                                                       : GL_LEQUAL);
  Cache.DepthMask(S.ZWRITEENABLE);
  // Rows run from the top, so GL sees Direct3D's winding as it is on screen: Direct3D's
  // clockwise is GL's counter-clockwise.
  Cache.Enable(GL_CULL_FACE, S.CULLMODE != TqeD3DCull::NONE);
  if (S.CULLMODE != TqeD3DCull::NONE) Cache.CullFace(S.CULLMODE == TqeD3DCull::CCW ? GL_CCW : GL_CW);
  Cache.Enable(GL_BLEND, S.ALPHABLENDENABLE);
  // Alpha always blends as premultiplied coverage (one, one minus source alpha).
  if (S.ALPHABLENDENABLE)
    Cache.BlendFunc(GLBlend(S.SRCBLEND), GLBlend(S.DESTBLEND),
                    S.SEPARATEALPHABLENDENABLE ? GLBlend(S.SRCBLENDALPHA) : GL_ONE,
                    S.SEPARATEALPHABLENDENABLE ? GLBlend(S.DESTBLENDALPHA) : GL_ONE_MINUS_SRC_ALPHA);
  Cache.Enable(GL_STENCIL_TEST, S.STENCILENABLE);
  if (S.STENCILENABLE) {
    // Only INVERT is carried over; every other stencil operation becomes KEEP.
    const auto Op = [](TqeD3DStencilOp O) -> GLenum { return O == TqeD3DStencilOp::INVERT ? GL_INVERT : GL_KEEP; };
    // Only NOTEQUAL is carried over, everything else becomes ALWAYS; the reference is cut to its
    // low 8 bits.
    Cache.StencilFunc(S.STENCILFUNC == TqeD3DCmp::NOTEQUAL ? GL_NOTEQUAL : GL_ALWAYS,
                      static_cast<GLint>(S.STENCILREF & 0xFFu), S.STENCILMASK);
    Cache.StencilOp(Op(S.STENCILFAIL), Op(S.STENCILZFAIL), Op(S.STENCILPASS));
  }
  Cache.ColorMask(S.COLORWRITEENABLE);
  Cache.PolygonMode(S.FILLMODE == TqeD3DFill::WIREFRAME ? GL_LINE : GL_FILL);
  Cache.BindSampler(D.Sampler.Get());

  // Uniforms belong to each variant's program: another canvas, or this one with another
  // variant, may have drawn since.
  if (Cache.UniformOwner != this || D.UniformProgram != Program.GetName()) {
    Cache.UniformOwner = this;
    D.UniformProgram = Program.GetName();
    // A program switch leaves its uniforms as another draw set them, so every group is resent
    // below.
    D.TransformDirty = D.MaterialDirty = D.LightsDirty = D.StageDirty = true;
    // Streamed draws take per-vertex colour, so the new program starts with the mesh colour off
    // and the flag is kept in step.
    glUniform1i(L.UseMeshColor, 0);
    D.MeshColorOn = false;
  }
  if (D.TransformDirty) {
    // Row-vector order: object to world, then world to view.
    const TqeMatrix WorldView = qeMatrixMultiply(S.WORLD, S.VIEW);
    glUniformMatrix4fv(L.WorldView, 1, GL_FALSE, &WorldView.M[0][0]);
    glUniformMatrix4fv(L.Projection, 1, GL_FALSE, &S.PROJECTION.M[0][0]);
    const std::array<float, 9> N = NormalMatrix(WorldView);
    glUniformMatrix3fv(L.NormalMatrix, 1, GL_FALSE, N.data());
    // One pixel as a fraction of the target: a width of 800 sends 0.00125.
    glUniform2f(L.PixelOffset, 1.f / static_cast<float>(std::max(GetWidth(), 1)),
                1.f / static_cast<float>(std::max(GetHeight(), 1)));
    // Without clip control the shader is asked to remap depth itself.
    glUniform1i(L.DepthRemap, Context.HasClipControl() ? 0 : 1);
    D.TransformDirty = false;
  }
  if (D.MaterialDirty) {
    glUniform4fv(L.MatDiffuse, 1, &S.Material.Diffuse.R);
    glUniform4fv(L.MatAmbient, 1, &S.Material.Ambient.R);
    glUniform4fv(L.MatEmissive, 1, &S.Material.Emissive.R);
    D.MaterialDirty = false;
  }
  if (D.LightsDirty) {
    glUniform1i(L.Lighting, S.LIGHTING ? 1 : 0);
    const TqeColorValue Ambient = qeColorToColorValue(S.AMBIENT);
    glUniform4fv(L.Ambient, 1, &Ambient.R);
    // Direct3D lights in world space and moves them with the view of the draw.
    GLint Types[MaxDeviceLights] = {};
    float Positions[MaxDeviceLights * 3] = {}, Directions[MaxDeviceLights * 3] = {};
    float Diffuse[MaxDeviceLights * 4] = {}, AmbientColors[MaxDeviceLights * 4] = {};
    float Attenuation[MaxDeviceLights * 4] = {}, Spot[MaxDeviceLights * 3] = {};
    // Enabled lights are packed densely: lights enabled in slots 0 and 3 land at array positions 0
    // and 1.
    int Count = 0;
    for (int I = 0; I < MaxDeviceLights; ++I) {
      if (!S.LightEnabled[static_cast<std::size_t>(I)]) continue;
      const TqeD3DLight& Light = S.Lights[static_cast<std::size_t>(I)];
      // W = 1 lets the view's translation move the position; W = 0 below turns the direction
      // without moving it.
      const TqeVector P = qeVectorTransform({Light.Position.X, Light.Position.Y, Light.Position.Z, 1}, S.VIEW);
      const TqeVector Dir = qeVectorTransform({Light.Direction.X, Light.Direction.Y, Light.Direction.Z, 0}, S.VIEW);
      // Shader type codes: 0 directional, 1 point, 2 for any other type.
      Types[Count] = Light.Type == TqeD3DLightType::DIRECTIONAL ? 0 : Light.Type == TqeD3DLightType::POINT ? 1 : 2;
      std::copy_n(&P.X, 3, &Positions[Count * 3]);
      std::copy_n(&Dir.X, 3, &Directions[Count * 3]);
      std::copy_n(&Light.Diffuse.R, 4, &Diffuse[Count * 4]);
      std::copy_n(&Light.Ambient.R, 4, &AmbientColors[Count * 4]);
      // The three attenuation terms and the range share one vec4 per light.
      const float A[4] = {Light.Attenuation0, Light.Attenuation1, Light.Attenuation2, Light.Range};
      std::copy_n(A, 4, &Attenuation[Count * 4]);
      // Theta and Phi are full cone angles; the shader receives the cosines of their halves.
      const float Cone[3] = {std::cos(Light.Theta / 2), std::cos(Light.Phi / 2), Light.Falloff};
      std::copy_n(Cone, 3, &Spot[Count * 3]);
      ++Count;
    }
    // With lighting off the count is 0, but the arrays are still sent so they are current when
    // lighting comes back on.
    glUniform1i(L.LightCount, S.LIGHTING ? Count : 0);
    // Skipped when nothing is enabled, since there is nothing to send.
    if (Count > 0) {
      glUniform1iv(L.LightType, Count, Types);
      glUniform3fv(L.LightPosition, Count, Positions);
      glUniform3fv(L.LightDirection, Count, Directions);
      glUniform4fv(L.LightDiffuse, Count, Diffuse);
      glUniform4fv(L.LightAmbient, Count, AmbientColors);
      glUniform4fv(L.LightAttenuation, Count, Attenuation);
      glUniform3fv(L.LightSpot, Count, Spot);
    }
    D.LightsDirty = false;
  }
  if (D.StageDirty) {
    int Op = 0;  // SELECTARG2: the diffuse colour
    if (S.COLOROP == TqeD3DTextureOp::SELECTARG1) Op = 1;
    if (S.COLOROP == TqeD3DTextureOp::MODULATE) Op = 2;
    if (Op != 0 && S.Texture0 == 0) Op = 0;  // no texture bound: nothing to take from it
    glUniform1i(L.TextureOp, Op);
    glUniform1i(L.Flat, S.SHADEMODE == TqeD3DShade::FLAT ? 1 : 0);
    // GREATEREQUAL against an 8-bit reference: a fragment whose alpha rounds below it goes.
    const float Ref = S.ALPHATESTENABLE && S.ALPHAFUNC == TqeD3DCmp::GREATEREQUAL && S.ALPHAREF > 0
                          ? (static_cast<float>(S.ALPHAREF) - 0.5f) / 255.f
                          : 0.f;
    // Example: ALPHAREF 128 gives 127.5 / 255 = 0.5; ALPHAREF 1 gives about 0.00196, so alpha
    // 1/255 passes and 0 is discarded.
    glUniform1f(L.AlphaRef, Ref);
    // Identity unless COUNT2, the same choice TextureWrap makes when it picks the wrap.
    const TqeMatrix& T = S.TEXTURETRANSFORMFLAGS == TqeD3DTextureTransform::COUNT2 ? S.TEXTURE0 : IdentityMatrix3D;
    // Only the first two columns of rows 0 to 2 are sent: the 2-D affine part that maps (U, V, 1).
    glUniform2f(L.TexRow0, T.M[0][0], T.M[0][1]);
    glUniform2f(L.TexRow1, T.M[1][0], T.M[1][1]);
    glUniform2f(L.TexRow2, T.M[2][0], T.M[2][1]);
    // The sampler uniform reads texture unit 0, where the texture below is bound.
    glUniform1i(L.Texture, 0);
    D.StageDirty = false;
  }
  // Binding and filters run on every draw, not only when the stage is dirty, since another canvas
  // or text draw may have bound something else.
  if (S.Texture0) {
    Cache.BindTexture(S.Texture0);
    const GLint Filter = S.MAGFILTER == TqeD3DTextureFilter::LINEAR ? GL_LINEAR : GL_NEAREST;
    const GLint MinFilter = S.MINFILTER == TqeD3DTextureFilter::LINEAR ? GL_LINEAR : GL_NEAREST;
    // The recorded filters start at 0, which no GL filter equals, so the first textured draw
    // always sets them.
    if (D.SamplerMag != Filter || D.SamplerMin != MinFilter) {
      glSamplerParameteri(D.Sampler.Get(), GL_TEXTURE_MAG_FILTER, Filter);
      glSamplerParameteri(D.Sampler.Get(), GL_TEXTURE_MIN_FILTER, MinFilter);
      D.SamplerMag = Filter;
      D.SamplerMin = MinFilter;
    }
  }
  return true;
}

// Assumes a device; only called after FlushState has succeeded.
void TqeCanvasGL::SetTextureWrap(const TqeTexCoordRange& Range) {
  TDevice& D = *Device_;
  const auto [WrapS, WrapT] = TextureWrap(Range, State_);
  // As with the filters, the 0 start values force the first call to set both wraps.
  if (D.SamplerWrapS != WrapS || D.SamplerWrapT != WrapT) {
    glSamplerParameteri(D.Sampler.Get(), GL_TEXTURE_WRAP_S, WrapS);
    glSamplerParameteri(D.Sampler.Get(), GL_TEXTURE_WRAP_T, WrapT);
    D.SamplerWrapS = WrapS;
    D.SamplerWrapT = WrapT;
  }
}

bool TqeCanvasGL::DrawIndexed(unsigned Primitive, std::span<const TqeColorTexVertexNormal> Vertices,
                              std::span<const std::uint16_t> Indices, std::int32_t PrimitiveCount) {
  // Oversized draws are refused whole; the caller's draw is then lost, not split.
  if (Vertices.size() > static_cast<std::size_t>(MaxVertices) || Indices.size() > static_cast<std::size_t>(MaxIndices))
    return false;
  if (!FlushState()) return false;
  TDevice& D = *Device_;
  // The wrap is set before the empty-draw check below, which still returns true.
  if (State_.Texture0) SetTextureWrap(TexRange(Vertices));
  const std::int32_t V = static_cast<std::int32_t>(Vertices.size_bytes());
  const std::int32_t I = static_cast<std::int32_t>(Indices.size_bytes());
  // Nothing to draw is success; the state above is already flushed.
  if (PrimitiveCount <= 0 || V == 0 || I == 0) return true;
  D.Context->Cache().BindVertexArray(D.VertexArray.Get());
  // Streamed vertices carry their own colour, so a held mesh's uniform colour is switched off
  // first.
  if (D.MeshColorOn) {
    glUniform1i(D.Context->Program(ProgramVariant()).Locations.UseMeshColor, 0);
    D.MeshColorOn = false;
  }
  // Append without waiting for draws still using the buffer; start over on a fresh one
  // when the data does not fit behind them (Direct3D's NOOVERWRITE and DISCARD).
  GLbitfield VertexAccess = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
  // When the data would run past the end, writing restarts at 0 and the whole buffer is
  // invalidated, so the draws still reading the old contents need not be waited on.
  if (D.VertexPos + V > VertexBufferBytes) {
    D.VertexPos = 0;
    VertexAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
  }
  GLbitfield IndexAccess = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
  if (D.IndexPos + I > IndexBufferBytes) {
    D.IndexPos = 0;
    IndexAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
  }
  glBindBuffer(GL_ARRAY_BUFFER, D.VertexBuffer.Get());
  void* VertexTarget = glMapBufferRange(GL_ARRAY_BUFFER, D.VertexPos, V, VertexAccess);
  // On a failed map the stream positions stay where they were.
  if (!VertexTarget) return false;
  std::memcpy(VertexTarget, Vertices.data(), static_cast<std::size_t>(V));
  glUnmapBuffer(GL_ARRAY_BUFFER);
  void* IndexTarget = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, D.IndexPos, I, IndexAccess);
  if (!IndexTarget) return false;
  std::memcpy(IndexTarget, Indices.data(), static_cast<std::size_t>(I));
  glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
  // Lines take 2 indices each, everything else 3: FillCube's 12 triangles draw 36.
  const std::int32_t Count = Primitive == GL_LINES ? PrimitiveCount * 2 : PrimitiveCount * 3;
  // The index offset is in bytes; the base vertex turns the byte position into a vertex number, so
  // each call's indices count from its own first vertex.
  glDrawElementsBaseVertex(Primitive, Count, GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(D.IndexPos)), D.VertexPos / VertexBytes);
  // Advanced only after the draw, so the next call appends behind this one.
  D.VertexPos += V;
  D.IndexPos += I;
  return true;
}

// --- lines, boxes, meshes, triangle lists ---

void TqeCanvasGL::DrawLine(const TqeVector& P1, const TqeVector& P2, float Opacity) {
  // The line takes the material's diffuse colour with the opacity applied, a zero normal, and UV
  // (0,0) to (1,1) along its length.
  if (!Device_) return;
  const TqeColor Color = qeColorWithOpacity(GetMaterial()->GetDiffuseColor(), Opacity);
  const TqeColorTexVertexNormal Vertices[2] = {{P1.X, P1.Y, P1.Z, 0, 0, 0, Color, 0, 0},
                                               {P2.X, P2.Y, P2.Z, 0, 0, 0, Color, 1, 1}};
  static constexpr std::uint16_t Indices[2] = {0, 1};
  // The result is ignored: a line that cannot be drawn is dropped.
  DrawIndexed(GL_LINES, Vertices, Indices, 1);
}

// Outlines the box as its 12 edges, each a separate DrawLine and so a separate draw.
void TqeCanvasGL::DrawCube(const TqeVector& Center, const TqeVector& Size, float Opacity) {
  const TqeVector Lo = qeVectorAddScaled(Center, Size, -0.5f), Hi = qeVectorAddScaled(Center, Size, 0.5f);
  auto Line = [&](float X1, float Y1, float Z1, float X2, float Y2, float Z2) {
    DrawLine({X1, Y1, Z1, 1}, {X2, Y2, Z2, 1}, Opacity);
  };
  // Four edges along X, one at each Y and Z combination; the next two loops do the same along Y
  // and Z.
  for (auto [Y, Z] : {std::pair{Lo.Y, Hi.Z}, {Lo.Y, Lo.Z}, {Hi.Y, Hi.Z}, {Hi.Y, Lo.Z}}) Line(Lo.X, Y, Z, Hi.X, Y, Z);
  for (auto [X, Z] : {std::pair{Lo.X, Lo.Z}, {Lo.X, Hi.Z}, {Hi.X, Lo.Z}, {Hi.X, Hi.Z}}) Line(X, Lo.Y, Z, X, Hi.Y, Z);
  for (auto [X, Y] : {std::pair{Lo.X, Lo.Y}, {Lo.X, Hi.Y}, {Hi.X, Lo.Y}, {Hi.X, Hi.Y}}) Line(X, Y, Lo.Z, X, Y, Hi.Z);
}

void TqeCanvasGL::FillCube(const TqeVector& Center, const TqeVector& Size, float Opacity) {
  // The box is Center plus or minus Size / 2 on each axis.
  if (!Device_) return;
  const TqeVector Lo = qeVectorAddScaled(Center, Size, -0.5f), Hi = qeVectorAddScaled(Center, Size, 0.5f);
  const float Faces[6][4][3] = {
      {{Lo.X, Lo.Y, Hi.Z}, {Hi.X, Lo.Y, Hi.Z}, {Hi.X, Lo.Y, Lo.Z}, {Lo.X, Lo.Y, Lo.Z}},
      {{Hi.X, Lo.Y, Hi.Z}, {Hi.X, Hi.Y, Hi.Z}, {Hi.X, Hi.Y, Lo.Z}, {Hi.X, Lo.Y, Lo.Z}},
      {{Lo.X, Hi.Y, Hi.Z}, {Lo.X, Lo.Y, Hi.Z}, {Lo.X, Lo.Y, Lo.Z}, {Lo.X, Hi.Y, Lo.Z}},
      {{Hi.X, Hi.Y, Hi.Z}, {Lo.X, Hi.Y, Hi.Z}, {Lo.X, Hi.Y, Lo.Z}, {Hi.X, Hi.Y, Lo.Z}},
      {{Lo.X, Hi.Y, Hi.Z}, {Hi.X, Hi.Y, Hi.Z}, {Hi.X, Lo.Y, Hi.Z}, {Lo.X, Lo.Y, Hi.Z}},
      {{Lo.X, Lo.Y, Lo.Z}, {Hi.X, Lo.Y, Lo.Z}, {Hi.X, Hi.Y, Lo.Z}, {Lo.X, Hi.Y, Lo.Z}},
  };
  // UV corners in each face's corner order, so every face shows the whole texture.
  static constexpr float UV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const TqeColor Color = qeColorWithOpacity(GetMaterial()->GetDiffuseColor(), Opacity);
  // Four vertices per face rather than eight shared corners, so each face has its own normal and
  // UVs.
  TqeColorTexVertexNormal Vertices[24];
  std::uint16_t Indices[36];
  for (int F = 0; F < 6; ++F) {
    const auto& P = Faces[F];
    // (P0 - P2) x (P0 - P1) from the face's own corners; it is not normalised, its length grows
    // with the face's area.
    const TqeVector N = qeVectorCrossProduct({P[0][0] - P[2][0], P[0][1] - P[2][1], P[0][2] - P[2][2], 0},
                                             {P[0][0] - P[1][0], P[0][1] - P[1][1], P[0][2] - P[1][2], 0});
    for (int K = 0; K < 4; ++K)
      Vertices[F * 4 + K] = {P[K][0], P[K][1], P[K][2], N.X, N.Y, N.Z, Color, UV[K][0], UV[K][1]};
    const std::uint16_t B = static_cast<std::uint16_t>(F * 4);
    // Two triangles per face, (0,1,3) and (3,1,2), sharing the diagonal from corner 1 to corner 3.
    const std::uint16_t Face[6] = {B,
                                   static_cast<std::uint16_t>(B + 1),
                                   static_cast<std::uint16_t>(B + 3),
                                   static_cast<std::uint16_t>(B + 3),
                                   static_cast<std::uint16_t>(B + 1),
                                   static_cast<std::uint16_t>(B + 2)};
    std::copy_n(Face, 6, &Indices[F * 6]);
  }
  DrawIndexed(GL_TRIANGLES, Vertices, Indices, 12);
}

// Returns false when the caller must stream the mesh itself; true when it was drawn, or when the
// state could not be flushed and nothing should be drawn at all.
bool TqeCanvasGL::DrawHeldMesh(const TqeVector& Center, const TqeVector& Size, const TqeMeshData& Mesh,
                               TqeColor Color) {
  TDevice& D = *Device_;
  // A new entry starts with DrawnFrame 0, so a mesh is never "unchanged" the first time it is
  // seen.
  TMeshBuffers& Held = D.Meshes[&Mesh];
  const bool Unchanged =
      Held.DrawnFrame != 0 && SameBytes(Held.Vertices, Mesh.Vertices) && SameBytes(Held.Indices, Mesh.Indices);
  Held.DrawnFrame = FrameNumber_;
  if (!Unchanged) {
    // New or changed data is streamed; held in buffers only once it stays as it is.
    Held.Vertices = Mesh.Vertices;
    Held.Indices = Mesh.Indices;
    // Old buffers go with changed data, so a stale upload is never drawn.
    Held.VertexArray.Reset();
    Held.VertexBuffer.Reset();
    Held.IndexBuffer.Reset();
    return false;
  }
  // True even on failure, so FillMesh does not try to stream what could not be drawn either.
  if (!FlushState()) return true;
  TqeGLStateCache& Cache = D.Context->Cache();
  if (!Held.VertexArray) {
    // Drains earlier errors, so the check after the upload sees only this upload's.
    while (glGetError() != GL_NO_ERROR) {  // an earlier error must not refuse this upload
    }
    GLuint Name = 0;
    glGenVertexArrays(1, &Name);
    Held.VertexArray = TqeGLVertexArray(Name);
    Cache.BindVertexArray(Name);
    glGenBuffers(1, &Name);
    Held.VertexBuffer = TqeGLBuffer(Name);
    glBindBuffer(GL_ARRAY_BUFFER, Name);
    // Uploads the mesh's own vertex layout, not the streamed one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Held.Vertices.size() * sizeof(TqeTexVertexNormal)),
                 Held.Vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &Name);
    Held.IndexBuffer = TqeGLBuffer(Name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Name);  // kept by the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Held.Indices.size() * sizeof(std::uint16_t)),
                 Held.Indices.data(), GL_STATIC_DRAW);
    // The mesh's own layout; the colour, the same for every vertex, is a uniform.
    constexpr GLsizei Stride = sizeof(TqeTexVertexNormal);
    glEnableVertexAttribArray(AttrPosition);
    // Byte offsets 0, 12 and 24: three position floats, three normal floats, then U and V.
    glVertexAttribPointer(AttrPosition, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(AttrNormal);
    glVertexAttribPointer(AttrNormal, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(AttrTexCoord);
    glVertexAttribPointer(AttrTexCoord, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(24));
    // On failure the copy of the data stays, so the upload is tried again on the next draw of the
    // same data.
    if (glGetError() != GL_NO_ERROR) {
      // Out of memory, say: streaming still draws it.
      Held.VertexArray.Reset();
      Held.VertexBuffer.Reset();
      Held.IndexBuffer.Reset();
      return false;
    }
    // The texture range is worked out once per upload, not on every draw.
    Held.Range = TexRange(std::span<const TqeTexVertexNormal>(Held.Vertices));
    ++MeshUploads_;
  }
  Cache.BindVertexArray(Held.VertexArray.Get());
  if (State_.Texture0) SetTextureWrap(Held.Range);
  const auto& L = D.Context->Program(ProgramVariant()).Locations;
  // The flag keeps the uniform from being resent on every mesh; DrawIndexed switches it back off.
  if (!D.MeshColorOn) {
    glUniform1i(L.UseMeshColor, 1);
    D.MeshColorOn = true;
  }
  // The colour is packed ARGB with 8 bits each: 0x80FF0000 becomes (1, 0, 0, about 0.502).
  glUniform4f(L.MeshColor, static_cast<float>((Color >> 16) & 0xFFu) / 255.f,
              static_cast<float>((Color >> 8) & 0xFFu) / 255.f, static_cast<float>(Color & 0xFFu) / 255.f,
              static_cast<float>(Color >> 24) / 255.f);
  // Placing and scaling the mesh go before the object's matrix; its normals stay as they
  // are, as when the canvas placed the vertices itself.
  const TqeMatrix Place = {
      {{Size.X, 0, 0, 0}, {0, Size.Y, 0, 0}, {0, 0, Size.Z, 0}, {Center.X, Center.Y, Center.Z, 1}}};
  // Place maps (x, y, z) to (Size.X * x + Center.X, ...), the same as the streaming path does per
  // vertex.
  const TqeMatrix WorldView = qeMatrixMultiply(Place, qeMatrixMultiply(State_.WORLD, State_.VIEW));
  glUniformMatrix4fv(L.WorldView, 1, GL_FALSE, &WorldView.M[0][0]);
  // The WorldView uniform now holds this mesh's placement, so the next FlushState must send it
  // again.
  D.TransformDirty = true;  // the next draw puts back the object's own
  // The count is cut to whole triangles: 10 indices draw 9.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Held.Indices.size() / 3 * 3), GL_UNSIGNED_SHORT, nullptr);
  return true;
}

void TqeCanvasGL::FillMesh(const TqeVector& Center, const TqeVector& Size, const TqeMeshData& Mesh, float Opacity) {
  // Empty meshes, meshes too big for the stream and out-of-range indices all draw nothing.
  if (!Device_ || Mesh.Vertices.empty() || Mesh.Indices.empty()) return;
  if (Mesh.Vertices.size() > static_cast<std::size_t>(MaxVertices) ||
      Mesh.Indices.size() > static_cast<std::size_t>(MaxIndices))
    return;
  // An index past the vertices would have the device read beyond the mesh's buffer.
  if (!Mesh.IndicesInRange()) return;
  const TqeColor Color = qeColorWithOpacity(GetMaterial()->GetDiffuseColor(), Opacity);
  // Under the screen projection edges fall on pixel boundaries.
  const bool Screen = IsRenderStateInForce(TqeRenderState::qeRsScreenProjection);
  // The held path is used only without the screen projection, because only the streaming path
  // below snaps the corners.
  if (!Screen && DrawHeldMesh(Center, Size, Mesh, Color)) return;
  // The device's scratch vector is reused from draw to draw, so its storage is kept rather than
  // allocated each time.
  std::vector<TqeColorTexVertexNormal>& Vertices = Device_->Scratch;
  Vertices.resize(Mesh.Vertices.size());
  for (std::size_t K = 0; K < Vertices.size(); ++K) {
    const TqeTexVertexNormal& P = Mesh.Vertices[K];
    float X = Size.X * P.X + Center.X, Y = Size.Y * P.Y + Center.Y;
    if (Screen) {
      // Truncates toward zero and steps half a pixel back: 10.7 becomes 9.5, and -0.3 becomes
      // -0.5.
      X = std::trunc(X) - 0.5f;
      Y = std::trunc(Y) - 0.5f;
    }
    Vertices[K] = {X, Y, Size.Z * P.Z + Center.Z, P.NX, P.NY, P.NZ, Color, P.U, P.V};
  }
  // The triangle count is rounded down to whole triangles.
  DrawIndexed(GL_TRIANGLES, Vertices, Mesh.Indices, static_cast<std::int32_t>(Mesh.Indices.size() / 3));
}

void TqeCanvasGL::DrawTrianglesList(std::span<const TqeColorTexVertexNormal> Vertices,
                                    std::span<const std::uint16_t> Indices, float) {
  if (!Device_) return;
  DrawIndexed(GL_TRIANGLES, Vertices, Indices, static_cast<std::int32_t>(Indices.size() / 3));
}

}  // namespace ko

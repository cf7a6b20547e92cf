// SPDX-License-Identifier: MIT
// TqeGLProgram: the one small shader that stands in for Direct3D 9's fixed-function
// pipeline as the 3D canvas uses it: world-view and projection transforms with the
// half-pixel shift and 0..1 depth, per-vertex lighting by up to eight directional, point
// and spot lights with range and attenuation, material colours, texture stage 0 (off,
// replace, modulate) with its texture transform, alpha test, flat or Gouraud colours.
// Colours leave it premultiplied. Made once by the context; canvases set its uniforms
// through TqeGLProgram::Locations.
#pragma once

#include <cstdint>

namespace ko {

inline constexpr int MaxGLLights = 8;

// Vertex attribute slots of TqeColorTexVertexNormal.
enum TqeGLAttribute : unsigned { AttrPosition = 0, AttrNormal = 1, AttrColor = 2, AttrTexCoord = 3 };

// Parts of the shader a draw may do without, so that llvmpipe, which runs the vertex
// stage and the triangle set-up on the drawing thread, does not pay for them: no texture
// stage (no coordinates handed on), Gouraud only, no alpha test, directional lights only,
// exactly one light.
enum TqeGLProgramVariant : unsigned {
  NoTexture = 1,
  NoFlat = 2,
  NoAlphaTest = 4,
  DirectionalOnly = 8,
  OneLight = 16,
  ProgramVariants = 32
};

class TqeGLProgram {
 public:
  // Compiles and links the variant (0: the whole shader); throws EGraphicsError
  // (ShaderFailed) with the compiler's log.
  explicit TqeGLProgram(unsigned Variant = 0);
  ~TqeGLProgram();
  TqeGLProgram(const TqeGLProgram&) = delete;
  TqeGLProgram& operator=(const TqeGLProgram&) = delete;

  unsigned GetName() const { return Program_; }

  struct TLocations {
    int WorldView, Projection, NormalMatrix, PixelOffset, DepthRemap;
    int Lighting, Ambient, MatDiffuse, MatAmbient, MatEmissive;
    int LightCount, LightType, LightPosition, LightDirection, LightDiffuse, LightAmbient, LightAttenuation, LightSpot;
    int TexRow0, TexRow1, TexRow2, TextureOp, Flat, AlphaRef, Texture;
    int UseMeshColor, MeshColor;
  } Locations{};

 private:
  unsigned Program_ = 0;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// The GL objects of one TqeCanvasGL, shared by its .cpp files.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "scene3d/gl/gl_names_p.h"
#include "scene3d/gl/qe_canvas_gl.h"

namespace ko {

struct TqeCanvasGL::TTexture {
  TqeGLTexture Name;
  std::int32_t Width = 0, Height = 0;  // of the texture; smaller than the bitmap's when scaled to fit
  std::int32_t SourceWidth = 0, SourceHeight = 0;
  std::uint64_t UploadFrame = 0;
  bool Stale = true;  // another canvas took the bitmap's change flag
};

// The range of a draw's texture coordinates.
struct TqeTexCoordRange {
  float MinU = 0, MaxU = 0, MinV = 0, MaxV = 0;
};

// A mesh kept in GL buffers in its own vertex layout, placed by the draw's matrix. Held
// under the mesh data's address with a copy of what was uploaded, which each draw
// compares with the data as it is now: callers fill the arrays directly, and a freed
// mesh's address may come back holding another.
struct TqeCanvasGL::TMeshBuffers {
  std::vector<TqeTexVertexNormal> Vertices;
  std::vector<std::uint16_t> Indices;
  TqeGLVertexArray VertexArray;  // empty until the data is drawn unchanged a second time
  TqeGLBuffer VertexBuffer, IndexBuffer;
  TqeTexCoordRange Range;
  std::uint64_t DrawnFrame = 0;
};

struct TqeCanvasGL::TDevice {
  TqeGLContext* Context = nullptr;
  // Drawn into: the multisampled target when there is one, else Target.
  TqeGLFramebuffer Target, Multisampled;
  TqeGLRenderbuffer TargetColor, TargetDepth, MultisampledColor, MultisampledDepth;
  TqeGLVertexArray VertexArray;
  TqeGLBuffer VertexBuffer, IndexBuffer;
  TqeGLSampler Sampler;
  std::int32_t VertexPos = 0, IndexPos = 0;
  std::vector<std::unique_ptr<TTexture>> Textures;
  std::vector<TqeColorTexVertexNormal> Scratch;  // a mesh's drawing vertices, kept between draws
  // Meshes drawn in this frame or the one before; the others are let go as a frame begins.
  std::unordered_map<const TqeMeshData*, TMeshBuffers> Meshes;
  GLint SamplerMag = 0, SamplerMin = 0;      // filters set on Sampler; 0 before the first
  GLint SamplerWrapS = 0, SamplerWrapT = 0;  // wraps set on Sampler; 0 before the first
  // Which shader uniforms must be sent before the next draw.
  // Whether the shader takes the draw's one colour (a held mesh's) rather than each vertex's.
  bool MeshColorOn = false;
  unsigned UniformProgram = 0;  // the program whose uniforms this canvas set last
  bool TransformDirty = true, MaterialDirty = true, LightsDirty = true, StageDirty = true;

  GLuint DrawFramebuffer() const { return Multisampled ? Multisampled.Get() : Target.Get(); }
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// The GL objects of one TqeCanvasGL, shared by its .cpp files.
#pragma once

#include <memory>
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
  GLint SamplerMag = 0, SamplerMin = 0;          // filters set on Sampler; 0 before the first
  GLint SamplerWrapS = 0, SamplerWrapT = 0;      // wraps set on Sampler; 0 before the first
  // Which shader uniforms must be sent before the next draw.
  bool TransformDirty = true, MaterialDirty = true, LightsDirty = true, StageDirty = true;

  GLuint DrawFramebuffer() const { return Multisampled ? Multisampled.Get() : Target.Get(); }
};

}  // namespace ko

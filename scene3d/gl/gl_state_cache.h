// SPDX-License-Identifier: MIT
// TqeGLStateCache: what is bound and switched on the one GL context, so a canvas that
// asks for the state already in force makes no GL call (sokol's GL cache). Every change
// of these states goes through it; a fresh cache knows nothing and binds on first use.
#pragma once

#include <cstdint>

namespace ko {

struct TqeGLStateCache {
  // GL enumerations are plain numbers here, so this header needs no GL header.
  void UseProgram(unsigned Program);
  void BindFramebuffer(unsigned Framebuffer);
  void BindVertexArray(unsigned VertexArray);
  void BindTexture(unsigned Texture);  // unit 0, 2D
  void BindSampler(unsigned Sampler);  // unit 0
  void Viewport(std::int32_t Width, std::int32_t Height);
  void Enable(unsigned Capability, bool On);  // depth test, cull face, blend, stencil test
  void DepthMask(bool On);
  void DepthFunc(unsigned Func);
  void CullFace(unsigned FrontFace);  // the winding that is kept; culling the other
  void BlendFunc(unsigned SrcColor, unsigned DstColor, unsigned SrcAlpha, unsigned DstAlpha);
  void PolygonMode(unsigned Mode);
  void ColorMask(unsigned RedGreenBlueAlpha);  // bit 0 red to bit 3 alpha
  void StencilFunc(unsigned Func, std::int32_t Ref, unsigned Mask);
  void StencilOp(unsigned Fail, unsigned DepthFail, unsigned Pass);
  // Forgets everything, e.g. after a name the cache holds was deleted.
  void Invalidate() { *this = TqeGLStateCache{.Stats = Stats}; }
  // Forgets a deleted name wherever it is bound.
  void Forget(unsigned Name);

  // How many binds of each kind reached GL (tests look at them).
  struct TStats {
    std::uint64_t TextureBinds = 0, ProgramBinds = 0, StateChanges = 0;
  } Stats;
  // The canvas whose values the shader's uniforms hold.
  const void* UniformOwner = nullptr;

  static constexpr unsigned Unknown = 0xFFFFFFFFu;
  unsigned Program_ = Unknown, Framebuffer_ = Unknown, VertexArray_ = Unknown, Texture_ = Unknown, Sampler_ = Unknown;
  std::int32_t ViewportWidth_ = -1, ViewportHeight_ = -1;
  std::int8_t DepthTest_ = -1, CullFace_ = -1, Blend_ = -1, StencilTest_ = -1, DepthMask_ = -1;
  unsigned DepthFunc_ = Unknown, FrontFace_ = Unknown, PolygonMode_ = Unknown;
  unsigned Blend4_[4] = {Unknown, Unknown, Unknown, Unknown};
  unsigned ColorMask_ = Unknown;
  unsigned StencilFunc3_[3] = {Unknown, Unknown, Unknown}, StencilOp3_[3] = {Unknown, Unknown, Unknown};
};

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "scene3d/gl/gl_state_cache.h"

#include <algorithm>

#include "scene3d/gl/gl_headers_p.h"

namespace ko {

namespace {
// Returns true only when Wanted differs from Held, and stores it first. Every setter below
// therefore issues its GL call only on a real change, and the cache is already updated when that
// call runs.
template <class T>
bool Changes(T& Held, T Wanted) {
  if (Held == Wanted) return false;
  Held = Wanted;
  return true;
}
}  // namespace

// Only program binds, texture binds and the fixed-function toggles below are counted in Stats.
// Framebuffer, vertex array, sampler and viewport changes are not.
void TqeGLStateCache::UseProgram(unsigned Program) {
  if (!Changes(Program_, Program)) return;
  ++Stats.ProgramBinds;
  glUseProgram(Program);
}

void TqeGLStateCache::BindFramebuffer(unsigned Framebuffer) {
  if (Changes(Framebuffer_, Framebuffer)) glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
}

void TqeGLStateCache::BindVertexArray(unsigned VertexArray) {
  if (Changes(VertexArray_, VertexArray)) glBindVertexArray(VertexArray);
}

// Binds to GL_TEXTURE_2D on whichever texture unit is active; the cache tracks one texture, not
// one per unit.
void TqeGLStateCache::BindTexture(unsigned Texture) {
  if (!Changes(Texture_, Texture)) return;
  ++Stats.TextureBinds;
  glBindTexture(GL_TEXTURE_2D, Texture);
}

void TqeGLStateCache::BindSampler(unsigned Sampler) {
  if (Changes(Sampler_, Sampler)) glBindSampler(0, Sampler);
}

// The viewport origin is always 0, 0, so only the size is cached; a 640 by 480 viewport set twice
// reaches GL once.
void TqeGLStateCache::Viewport(std::int32_t Width, std::int32_t Height) {
  if (ViewportWidth_ == Width && ViewportHeight_ == Height) return;
  ViewportWidth_ = Width;
  ViewportHeight_ = Height;
  glViewport(0, 0, Width, Height);
}

// Depth, cull and blend each have their own held flag; any other capability is tracked in the
// stencil slot.
void TqeGLStateCache::Enable(unsigned Capability, bool On) {
  std::int8_t* Held = Capability == GL_DEPTH_TEST  ? &DepthTest_
                      : Capability == GL_CULL_FACE ? &CullFace_
                      : Capability == GL_BLEND     ? &Blend_
                                                   : &StencilTest_;
  if (!Changes(*Held, static_cast<std::int8_t>(On))) return;
  ++Stats.StateChanges;
  if (On)
    glEnable(Capability);
  else
    glDisable(Capability);
}

void TqeGLStateCache::DepthMask(bool On) {
  if (!Changes(DepthMask_, static_cast<std::int8_t>(On))) return;
  ++Stats.StateChanges;
  glDepthMask(On ? GL_TRUE : GL_FALSE);
}

void TqeGLStateCache::DepthFunc(unsigned Func) {
  if (!Changes(DepthFunc_, Func)) return;
  ++Stats.StateChanges;
  glDepthFunc(Func);
}

// The argument is the front-face winding, and back faces are always the ones culled. Turning
// culling off goes through Enable(GL_CULL_FACE, false) instead.
void TqeGLStateCache::CullFace(unsigned FrontFace) {
  if (!Changes(FrontFace_, FrontFace)) return;
  ++Stats.StateChanges;
  glFrontFace(FrontFace);
  glCullFace(GL_BACK);
}

// A call is skipped only when all four factors match what is held.
void TqeGLStateCache::BlendFunc(unsigned SrcColor, unsigned DstColor, unsigned SrcAlpha, unsigned DstAlpha) {
  if (Blend4_[0] == SrcColor && Blend4_[1] == DstColor && Blend4_[2] == SrcAlpha && Blend4_[3] == DstAlpha) return;
  Blend4_[0] = SrcColor;
  Blend4_[1] = DstColor;
  Blend4_[2] = SrcAlpha;
  Blend4_[3] = DstAlpha;
  ++Stats.StateChanges;
  glBlendFuncSeparate(SrcColor, DstColor, SrcAlpha, DstAlpha);
}

void TqeGLStateCache::PolygonMode(unsigned Mode) {
  if (!Changes(PolygonMode_, Mode)) return;
  ++Stats.StateChanges;
  glPolygonMode(GL_FRONT_AND_BACK, Mode);
}

// Bit 0 is red and bit 3 is alpha: 0x7 writes red, green and blue, and masks alpha.
void TqeGLStateCache::ColorMask(unsigned RedGreenBlueAlpha) {
  if (!Changes(ColorMask_, RedGreenBlueAlpha)) return;
  ++Stats.StateChanges;
  const auto On = [&](unsigned Bit) -> GLboolean { return (RedGreenBlueAlpha >> Bit & 1u) ? GL_TRUE : GL_FALSE; };
  glColorMask(On(0), On(1), On(2), On(3));
}

// The reference is stored as unsigned for the comparison, so -1 is held as 0xFFFFFFFF.
void TqeGLStateCache::StencilFunc(unsigned Func, std::int32_t Ref, unsigned Mask) {
  const unsigned Wanted[3] = {Func, static_cast<unsigned>(Ref), Mask};
  if (std::equal(Wanted, Wanted + 3, StencilFunc3_)) return;
  std::copy_n(Wanted, 3, StencilFunc3_);
  ++Stats.StateChanges;
  glStencilFunc(Func, Ref, Mask);
}

void TqeGLStateCache::StencilOp(unsigned Fail, unsigned DepthFail, unsigned Pass) {
  const unsigned Wanted[3] = {Fail, DepthFail, Pass};
  if (std::equal(Wanted, Wanted + 3, StencilOp3_)) return;
  std::copy_n(Wanted, 3, StencilOp3_);
  ++Stats.StateChanges;
  glStencilOp(Fail, DepthFail, Pass);
}

// When GL deletes a bound object, the binding falls back to 0, and the number may later name a new
// object. Each slot that held the name is set to Unknown, so the next bind in that slot is not
// skipped as a match.
void TqeGLStateCache::Forget(unsigned Name) {
  for (unsigned* Held : {&Program_, &Framebuffer_, &VertexArray_, &Texture_, &Sampler_})
    if (*Held == Name) *Held = Unknown;
}

}  // namespace ko

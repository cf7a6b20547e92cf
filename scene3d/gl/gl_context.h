// SPDX-License-Identifier: MIT
// TqeGLContext: the process's one EGL display and OpenGL 3.3 core context, made at the
// 3D library's start-up and freed at its shutdown, after every canvas. It owns what all
// canvases share on that context: the fixed-function shader, the device limits read at
// start-up, and the cache of bound GL state through which every canvas changes state,
// so a bind or switch that is already in force is skipped. Canvases own their own GL
// objects (framebuffers, buffers, textures) and free them before the context goes.
// Used from the thread that made it only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "scene3d/gl/gl_error.h"
#include "scene3d/gl/gl_program.h"
#include "scene3d/gl/gl_state_cache.h"

namespace ko {

class TqeGLContext {
 public:
  // The surfaceless Mesa platform first, then the default display. Throws EGraphicsError.
  static std::unique_ptr<TqeGLContext> Create();
  ~TqeGLContext();
  TqeGLContext(const TqeGLContext&) = delete;
  TqeGLContext& operator=(const TqeGLContext&) = delete;

  // Makes the context current on this thread unless it already is; throws ContextLost.
  void MakeCurrent();

  std::int32_t GetMaxTextureSize() const { return MaxTextureSize_; }
  std::int32_t GetMaxSamples() const { return MaxSamples_; }
  // glClipControl is there, so depth runs 0..1 as Direct3D's does without a shader remap.
  bool HasClipControl() const { return ClipControl_; }
  const std::string& GetRenderer() const { return Renderer_; }
  TqeGLStateCache& Cache() { return Cache_; }
  TqeGLProgram& Program() { return *Programs_[0]; }
  // A variant of the shader (TqeGLProgramVariant bits), made on first use; throws
  // EGraphicsError when it does not compile.
  TqeGLProgram& Program(unsigned Variant);
  // The display is not terminated when the context goes.
  void KeepDisplayOpen() { Terminate_ = false; }

 private:
  TqeGLContext() = default;

  void* Display_ = nullptr;  // EGLDisplay
  void* Context_ = nullptr;  // EGLContext
  bool Terminate_ = false;
  std::int32_t MaxTextureSize_ = 0;
  std::int32_t MaxSamples_ = 0;
  bool ClipControl_ = false;
  std::string Renderer_;
  TqeGLStateCache Cache_;
  std::array<std::unique_ptr<TqeGLProgram>, ProgramVariants> Programs_;
};

// The process-wide context: made by qeCreateGLContext, nullptr when none could be made.
TqeGLContext* qeGLContext();
// Makes the context when there is none; a failure is kept (qeGLContextError) and leaves
// no context, so canvases are made without a device. Returns the context or nullptr.
TqeGLContext* qeCreateGLContext();
// Why the last qeCreateGLContext made no context (None after success), and its message.
TqeGraphicsError qeGLContextError();
const std::string& qeGLContextErrorMessage();
// Frees the context; every canvas must be gone.
void qeFreeGLContext();

}  // namespace ko

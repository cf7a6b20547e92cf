// SPDX-License-Identifier: MIT
#include "scene3d/gl/gl_context.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "scene3d/gl/gl_headers_p.h"

// LeakSanitizer comes with AddressSanitizer; GCC and Clang announce that differently.
#if defined(__SANITIZE_ADDRESS__)
#define ZENTARO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTARO_LEAK_CHECK 1
#endif
#endif
#ifdef ZENTARO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace ko {

namespace {

std::string EGLErrorText(std::string_view Where) {
  char Code[16];
  std::snprintf(Code, sizeof Code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(Where) + " failed (EGL error " + Code + ")";
}

bool HasExtension(const char* List, std::string_view Name) {
  if (!List) return false;
  std::string_view All(List);
  for (std::size_t At = 0; (At = All.find(Name, At)) != std::string_view::npos; At += Name.size()) {
    const std::size_t End = At + Name.size();
    if ((At == 0 || All[At - 1] == ' ') && (End == All.size() || All[End] == ' ')) return true;
  }
  return false;
}

// Initialises the surfaceless Mesa platform, which needs no window system, else whatever
// the default display is; EGL_NO_DISPLAY when neither starts.
//
// Initialising a display loads the driver. When eglTerminate unloads it again, the driver
// frees what it allocated then, but for one block on AMD Zen processors: Mesa's CPU
// detection keeps the mask of the CPUs that share each L3 cache in a global. With the
// driver gone, that block is unreachable and its module has no name left for a suppression
// to match. So the leak check looks away from this thread's allocations while the driver
// starts, and only then: a block of ours lost while the context lives is still reported.
EGLDisplay InitializeDisplay() {
#ifdef ZENTARO_LEAK_CHECK
  __lsan::ScopedDisabler DriverStartUp;
#endif
  EGLDisplay Display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (Display != EGL_NO_DISPLAY && eglInitialize(Display, nullptr, nullptr)) return Display;
  Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (Display != EGL_NO_DISPLAY && eglInitialize(Display, nullptr, nullptr)) return Display;
  return EGL_NO_DISPLAY;
}

EGLDisplay OpenDisplay() {
  const EGLDisplay Display = InitializeDisplay();
  if (Display == EGL_NO_DISPLAY)
    throw EGraphicsError(TqeGraphicsError::NoDisplay, EGLErrorText("opening an EGL display"));
  return Display;
}

struct TProcessContext {
  std::unique_ptr<TqeGLContext> Context;
  TqeGraphicsError Error = TqeGraphicsError::None;
  std::string Message;
  // At exit the display stays initialised: terminating it unloads the driver, whose
  // rasterising threads' records the leak check still reads afterwards, and the process
  // frees all of it anyway.
  ~TProcessContext() {
    if (Context) Context->KeepDisplayOpen();
  }
};

TProcessContext& Process() {
  static TProcessContext Instance;
  return Instance;
}

}  // namespace

std::unique_ptr<TqeGLContext> TqeGLContext::Create() {
  std::unique_ptr<TqeGLContext> Self(new TqeGLContext);
  EGLDisplay Display = OpenDisplay();
  Self->Display_ = Display;
  Self->Terminate_ = true;
  if (!eglBindAPI(EGL_OPENGL_API))
    throw EGraphicsError(TqeGraphicsError::NoOpenGL, EGLErrorText("choosing the OpenGL API"));

  // No surface and, where the display allows, no configuration: the canvases render
  // into framebuffer objects of their own.
  EGLConfig Config = EGL_NO_CONFIG_KHR;
  if (!HasExtension(eglQueryString(Display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
    const EGLint Wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_NONE};
    EGLint Count = 0;
    if (!eglChooseConfig(Display, Wanted, &Config, 1, &Count) || Count < 1)
      throw EGraphicsError(TqeGraphicsError::NoOpenGL, EGLErrorText("choosing an OpenGL configuration"));
  }
  const EGLint Attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  Self->Context_ = eglCreateContext(Display, Config, EGL_NO_CONTEXT, Attributes);
  if (Self->Context_ == EGL_NO_CONTEXT)
    throw EGraphicsError(TqeGraphicsError::NoOpenGL, EGLErrorText("creating an OpenGL 3.3 core context"));
  Self->MakeCurrent();

  GLint Value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &Value);
  Self->MaxTextureSize_ = Value;
  Value = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &Value);
  Self->MaxSamples_ = Value;
  if (const auto* Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) Self->Renderer_ = Renderer;
  GLint Major = 0, Minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &Major);
  glGetIntegerv(GL_MINOR_VERSION, &Minor);
  bool ClipControl = Major > 4 || (Major == 4 && Minor >= 5);
  GLint Extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &Extensions);
  for (GLint I = 0; I < Extensions && !ClipControl; ++I)
    ClipControl = std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(I))),
                              "GL_ARB_clip_control") == 0;
  if (ClipControl) {
    auto ClipControlProc = reinterpret_cast<PFNGLCLIPCONTROLPROC>(eglGetProcAddress("glClipControl"));
    if (ClipControlProc) ClipControlProc(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    ClipControl = ClipControlProc != nullptr;
  }
  Self->ClipControl_ = ClipControl;
  // Direct3D 9 takes a flat-shaded triangle's colour from its first vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  CheckGLError("setting up the context");
  Self->Programs_[0] = std::make_unique<TqeGLProgram>();
  return Self;
}

TqeGLProgram& TqeGLContext::Program(unsigned Variant) {
  std::unique_ptr<TqeGLProgram>& Program = Programs_[Variant % ProgramVariants];
  if (!Program) Program = std::make_unique<TqeGLProgram>(Variant % ProgramVariants);
  return *Program;
}

TqeGLContext::~TqeGLContext() {
  EGLDisplay Display = Display_;
  if (eglGetCurrentContext() == Context_)
    for (auto& Program : Programs_) Program.reset();
  if (Context_) {
    eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(Display, Context_);
  }
  if (Terminate_) {
    eglTerminate(Display);
    eglReleaseThread();
  }
}

void TqeGLContext::MakeCurrent() {
  if (eglGetCurrentContext() == Context_) return;
  if (!eglMakeCurrent(Display_, EGL_NO_SURFACE, EGL_NO_SURFACE, Context_))
    throw EGraphicsError(TqeGraphicsError::ContextLost, EGLErrorText("making the OpenGL context current"));
  Cache_.Invalidate();
}

TqeGLContext* qeGLContext() { return Process().Context.get(); }

TqeGLContext* qeCreateGLContext() {
  TProcessContext& P = Process();
  if (P.Context) return P.Context.get();
  try {
    P.Context = TqeGLContext::Create();
    P.Error = TqeGraphicsError::None;
    P.Message.clear();
  } catch (const EGraphicsError& E) {
    P.Error = E.GetCode();
    P.Message = E.what();
  }
  return P.Context.get();
}

TqeGraphicsError qeGLContextError() { return Process().Error; }
const std::string& qeGLContextErrorMessage() { return Process().Message; }

void qeFreeGLContext() { Process().Context.reset(); }

void CheckGLError(std::string_view Where) {
  GLenum First = glGetError();
  if (First == GL_NO_ERROR) return;
  // GL keeps one flag per kind of error; clear them all so the next check starts fresh.
  for (int Guard = 0; Guard < 16 && glGetError() != GL_NO_ERROR; ++Guard) {
  }
  char Code[16];
  std::snprintf(Code, sizeof Code, "0x%04X", First);
  const std::string Message = std::string(Where) + " failed (GL error " + Code + ")";
  if (First == GL_OUT_OF_MEMORY) throw EGraphicsError(TqeGraphicsError::OutOfMemory, Message);
  if (First == GL_INVALID_FRAMEBUFFER_OPERATION) throw EGraphicsError(TqeGraphicsError::FramebufferFailed, Message);
  throw EGraphicsError(TqeGraphicsError::CallFailed, Message);
}

}  // namespace ko

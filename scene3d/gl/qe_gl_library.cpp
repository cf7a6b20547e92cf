// SPDX-License-Identifier: MIT
#include "scene3d/gl/qe_gl_library.h"

#include "scene3d/core/values/qe_image_codec.h"
#include "scene3d/gl/gl_context.h"
#include "scene3d/gl/qe_canvas_gl.h"

namespace ko {

// Installs both default classes before asking for a context, so they are set even when no context
// can be made.
bool InitializeScene3DGL() {
  Default3DFilterClass = &ImageCodec3DClass;
  Default3DCanvasClass = Make3DCanvasClass<TqeCanvasGL>("TqeCanvasGL");
  TqeGLContext* Context = qeCreateGLContext();
  if (Context) MaxTextureSize = Context->GetMaxTextureSize();
  return Context != nullptr;
}

void FinalizeScene3DGL() {
  qeFreeGLContext();
  // Restores the edge that is kept when no context exists.
  MaxTextureSize = 2048;
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// Move-only owners of GL names. A name belongs to the canvas that made it and dies with
// it; deleting a name also drops it from the context's cache of bound state.
#pragma once

#include <utility>

#include "scene3d/gl/gl_context.h"
#include "scene3d/gl/gl_headers_p.h"

namespace ko {

// Delete is the GL delete function for one kind of object; each alias below binds one such
// function.
template <void (*Delete)(GLsizei, const GLuint*)>
class TqeGLName {
 public:
  TqeGLName() = default;
  explicit TqeGLName(GLuint Name) : Name_(Name) {}
  ~TqeGLName() { Reset(); }
  // The source is left holding 0, so only one owner ever deletes the name.
  TqeGLName(TqeGLName&& Other) noexcept : Name_(std::exchange(Other.Name_, 0)) {}
  TqeGLName& operator=(TqeGLName&& Other) noexcept {
    // The self-move guard matters: without it, Reset would delete the name and then take 0 back
    // from the already emptied object.
    if (this != &Other) {
      Reset();
      Name_ = std::exchange(Other.Name_, 0);
    }
    return *this;
  }
  TqeGLName(const TqeGLName&) = delete;
  TqeGLName& operator=(const TqeGLName&) = delete;

  GLuint Get() const { return Name_; }
  explicit operator bool() const { return Name_ != 0; }
  // When no context exists, the name is only dropped, with no GL call. Otherwise the name is
  // removed from the cache before deletion. GL may hand the same number to a new object, and a
  // stale cache entry would then skip that object's bind.
  void Reset() {
    if (!Name_) return;
    if (TqeGLContext* Context = qeGLContext()) {
      Context->Cache().Forget(Name_);
      Delete(1, &Name_);
    }
    Name_ = 0;
  }

 private:
  GLuint Name_ = 0;
};

// These are plain functions with exactly the signature that the template parameter takes, one per
// kind of GL object.
inline void DeleteFramebuffers(GLsizei N, const GLuint* Names) { glDeleteFramebuffers(N, Names); }
inline void DeleteRenderbuffers(GLsizei N, const GLuint* Names) { glDeleteRenderbuffers(N, Names); }
inline void DeleteBuffers(GLsizei N, const GLuint* Names) { glDeleteBuffers(N, Names); }
inline void DeleteVertexArrays(GLsizei N, const GLuint* Names) { glDeleteVertexArrays(N, Names); }
inline void DeleteTextures(GLsizei N, const GLuint* Names) { glDeleteTextures(N, Names); }
inline void DeleteSamplers(GLsizei N, const GLuint* Names) { glDeleteSamplers(N, Names); }

using TqeGLFramebuffer = TqeGLName<DeleteFramebuffers>;
using TqeGLRenderbuffer = TqeGLName<DeleteRenderbuffers>;
using TqeGLBuffer = TqeGLName<DeleteBuffers>;
using TqeGLVertexArray = TqeGLName<DeleteVertexArrays>;
using TqeGLTexture = TqeGLName<DeleteTextures>;
using TqeGLSampler = TqeGLName<DeleteSamplers>;

}  // namespace ko

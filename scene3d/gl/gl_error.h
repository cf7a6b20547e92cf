// SPDX-License-Identifier: MIT
// The one error type of the OpenGL back end. Every failing EGL or GL call is turned into
// an EGraphicsError at the back end's boundary, with a code callers and tests compare;
// nothing above the back end sees an EGL or GL error number.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vector/core/base/errors.h"

namespace ko {

enum class TqeGraphicsError : std::uint8_t {
  None,
  NoDisplay,          // no EGL display: neither the surfaceless platform nor the default one
  NoOpenGL,           // the display offers no OpenGL 3.3 core context
  ContextLost,        // the context could not be made current
  ShaderFailed,       // the fixed-function shader did not compile or link
  FramebufferFailed,  // a render target could not be made complete
  OutOfMemory,        // GL_OUT_OF_MEMORY, or a size beyond the device
  CallFailed,         // any other GL error a call reported
};
inline constexpr std::array<std::string_view, 8> TqeGraphicsErrorNames = {
    "None", "NoDisplay", "NoOpenGL", "ContextLost", "ShaderFailed", "FramebufferFailed", "OutOfMemory", "CallFailed"};
constexpr std::span<const std::string_view> EnumNames(TqeGraphicsError) { return TqeGraphicsErrorNames; }

class EGraphicsError : public EKoError {
 public:
  EGraphicsError(TqeGraphicsError Code, const std::string& Message) : EKoError(Message), Code_(Code) {}
  TqeGraphicsError GetCode() const { return Code_; }

 private:
  TqeGraphicsError Code_;
};

// Throws EGraphicsError when GL has recorded an error since the last check; Where names
// the operation for the message. All pending errors are drained.
void CheckGLError(std::string_view Where);

}  // namespace ko

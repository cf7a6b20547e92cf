// SPDX-License-Identifier: MIT
// The GL and EGL headers, for the back end's .cpp files only: OpenGL 3.3 core entry
// points straight from libOpenGL, EGL from libEGL (both through glvnd).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include "scene3d/gl/gl_error.h"

// SPDX-License-Identifier: MIT
// The preview as a picture: a 3D object rendered offscreen, trimmed to what it draws and
// fitted into a bitmap of the size asked.
#pragma once

#include <cstdint>

#include "scene3d/core/math/qe_math.h"

namespace ko {

class TkoBitmap;
class TqeBitmap;
class TqeVisualObject;

namespace app {

// Renders Object (and its children, with what their paint events draw) offscreen into Bitmap of exactly
// Width x Height, cleared to ClearColor, trimmed to the drawn content and fitted (TqeVisualObject::PaintToBitmap
// with cropping). False, with Bitmap untouched, when it cannot: size <= 0 or above what the device allows,
// nothing drawn (off screen or fully transparent), no 3D canvas. Both frames are rendered
// through Scratch when given (one made for the call otherwise), so one kept by the caller
// keeps its canvas over renders of the same size.
bool RenderPreviewObject(TqeVisualObject& Object, TkoBitmap& Bitmap, std::int32_t Width, std::int32_t Height,
                         TqeColor ClearColor, TqeBitmap* Scratch = nullptr);

}  // namespace app
}  // namespace ko

// SPDX-License-Identifier: MIT
// The preview rendered offscreen into a 2D bitmap.
#pragma once

#include <cstdint>

#include "scene3d/core/math/qe_math.h"

namespace ko {
class TkoBitmap;
class TqeVisualObject;
}  // namespace ko

namespace ko::app {

// Renders Object (and its children, with what their paint events draw) offscreen into Bitmap of exactly
// Width x Height, cleared to ClearColor, trimmed to the drawn content and fitted (TqeVisualObject::PaintToBitmap
// with cropping). False, with Bitmap untouched, when it cannot: size <= 0 or above what the device allows,
// nothing drawn (off screen or fully transparent), no 3D canvas.
bool RenderPreviewObject(TqeVisualObject& Object, TkoBitmap& Bitmap, int32_t Width, int32_t Height,
                         TqeColor ClearColor);

}  // namespace ko::app

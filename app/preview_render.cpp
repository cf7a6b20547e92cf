// SPDX-License-Identifier: MIT
#include "app/preview_render.h"

#include "scene3d/core/objects/qe_visual_object.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "vector/core/values/bitmap.h"

namespace ko::app {

bool RenderPreviewObject(TqeVisualObject& Object, TkoBitmap& Bitmap, std::int32_t Width, std::int32_t Height,
                         TqeColor ClearColor, TqeBitmap* Scratch) {
  // With no 3D canvas nothing is painted and Bitmap stays as it was.
  if (!Object.GetCanvas()) return false;
  // A caller's Scratch is passed on, so its canvas is reused; otherwise the call without it is
  // made.
  if (Scratch) return Object.PaintToBitmap(Bitmap, Width, Height, ClearColor, true, *Scratch);
  return Object.PaintToBitmap(Bitmap, Width, Height, ClearColor, true);
}

}  // namespace ko::app

// SPDX-License-Identifier: MIT
// Stands in for the checked offscreen render until it lands: PaintToBitmap with cropping.
#include "app/preview_render.h"

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/core/objects/qe_visual_object.h"
#include "vector/core/base/errors.h"
#include "vector/core/values/bitmap.h"

namespace ko::app {

bool RenderPreviewObject(TqeVisualObject& Object, TkoBitmap& Bitmap, int32_t Width, int32_t Height,
                         TqeColor ClearColor) {
  if (Width <= 0 || Height <= 0 || Width > MaxTextureSize || Height > MaxTextureSize) return false;
  TkoBitmap Result;
  try {
    Object.PaintToBitmap(Result, Width, Height, ClearColor, true);
  } catch (const EKoError&) {
    return false;
  }
  if (Result.GetWidth() != Width || Result.GetHeight() != Height) return false;
  Bitmap.Assign(Result);
  return true;
}

}  // namespace ko::app

// SPDX-License-Identifier: MIT
// TqeBitmapCanvasCount: while it lives, counts the canvases made for bitmaps (offscreen
// renders), which the canvas class installed before it still makes.
#pragma once

#include "scene3d/core/canvas/qe_canvas.h"

namespace ko {

class TqeBitmapCanvasCount {
 public:
  TqeBitmapCanvasCount() : Saved_(Default3DCanvasClass), Class_(*Default3DCanvasClass) {
    Installed = Saved_;
    Made = 0;
    Class_.CreateFromBitmap = [](TqeBitmap& Bitmap) {
      ++Made;
      return Installed->CreateFromBitmap(Bitmap);
    };
    Default3DCanvasClass = &Class_;
  }
  ~TqeBitmapCanvasCount() { Default3DCanvasClass = Saved_; }
  TqeBitmapCanvasCount(const TqeBitmapCanvasCount&) = delete;
  TqeBitmapCanvasCount& operator=(const TqeBitmapCanvasCount&) = delete;

  int GetMade() const { return Made; }

 private:
  static inline const TqeCanvasClass* Installed = nullptr;
  static inline int Made = 0;
  const TqeCanvasClass* Saved_;
  TqeCanvasClass Class_;
};

}  // namespace ko

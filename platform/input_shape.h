// SPDX-License-Identifier: MIT
// TkoInputShape: where a window with per-pixel alpha takes the pointer, the pixels of its
// buffer that are not fully transparent, kept as a region and brought up to date only
// where the buffer changed. A changed rectangle is read row by row: the runs of shown
// pixels of a row become rectangles, grown downwards while the rows below have the same
// runs, and the region is made from all of them at once.
#pragma once

#include <cstdint>
#include <vector>

#include "vector/core/base/geometry.h"

typedef struct _cairo_region cairo_region_t;

namespace ko {

class TkoBitmap;

class TkoInputShape {
 public:
  TkoInputShape();
  ~TkoInputShape();
  TkoInputShape(const TkoInputShape&) = delete;
  TkoInputShape& operator=(const TkoInputShape&) = delete;

  // Brings the shape up to date with Buffer inside the Changed rectangles (client pixels;
  // clipped to the buffer). A buffer of another size than the last one, or the first one,
  // is read whole. True when the shape may differ from the one last returned true for.
  bool Update(const TkoBitmap& Buffer, const std::vector<TkoIntRect>& Changed);
  // Forgets the shape: the next update reads the whole buffer.
  void Reset();
  const cairo_region_t* GetRegion() const { return Region_; }

 private:
  cairo_region_t* Region_;
  std::int32_t Width_ = -1;
  std::int32_t Height_ = -1;
};

// A new region of the pixels of Buffer inside R (clipped to the buffer) whose alpha is
// not 0; the caller destroys it.
cairo_region_t* ShownPixelsRegion(const TkoBitmap& Buffer, const TkoIntRect& R);

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "platform/input_shape.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

#include "vector/core/values/bitmap.h"

namespace ko {

namespace {

// A run of shown pixels in one row: Left is inclusive and Right exclusive.
struct TRun {
  std::int32_t Left, Right;
  friend bool operator==(const TRun&, const TRun&) = default;
};

// Empty regions compare unequal when their (meaningless) extents differ.
bool SameRegion(const cairo_region_t* A, const cairo_region_t* B) {
  return cairo_region_is_empty(A) ? cairo_region_is_empty(B) : cairo_region_equal(A, B);
}

}  // namespace

cairo_region_t* ShownPixelsRegion(const TkoBitmap& Buffer, const TkoIntRect& R) {
  const std::int32_t Width = Buffer.GetWidth();
  const std::int32_t Left = std::max(R.Left, 0), Right = std::min(R.Right, Width);
  const std::int32_t Top = std::max(R.Top, 0), Bottom = std::min(R.Bottom, Buffer.GetHeight());
  // An empty buffer, or a rectangle with nothing left after clipping, gives a new empty region,
  // which the caller still destroys.
  if (Buffer.IsEmpty() || Left >= Right || Top >= Bottom) return cairo_region_create();
  std::vector<cairo_rectangle_int_t> Rects;
  // The runs of the rows from OpenTop on, all alike, and those of the row being read.
  std::vector<TRun> Open, Runs;
  std::int32_t OpenTop = Top;
  // The loop goes one row past Bottom. That pass reads no pixels, so its empty Runs flush the open
  // runs as the last rectangles. Example: rows 0 to 2 with run [2,5), row 3 with [0,1), Bottom 4.
  // At Y=3 the loop emits {2,0,3,3}, and at Y=4 it emits {0,3,1,1}.
  for (std::int32_t Y = Top; Y <= Bottom; ++Y) {
    Runs.clear();
    if (Y < Bottom) {
      // Rows are Width pixels apart. The top byte of each 32-bit pixel is its alpha, and any
      // nonzero alpha counts as shown.
      const std::uint32_t* Row = Buffer.GetBits() + static_cast<std::ptrdiff_t>(Y) * Width;
      for (std::int32_t X = Left; X < Right;) {
        while (X < Right && (Row[X] >> 24) == 0) ++X;
        if (X == Right) break;
        const std::int32_t Start = X;
        while (X < Right && (Row[X] >> 24) != 0) ++X;
        Runs.push_back({Start, X});
      }
    }
    // A row with exactly the open runs only extends them downward; no rectangle is emitted yet.
    if (Y < Bottom && Runs == Open) continue;
    for (const TRun& Run : Open) Rects.push_back({Run.Left, OpenTop, Run.Right - Run.Left, Y - OpenTop});
    std::swap(Open, Runs);
    OpenTop = Y;
  }
  return cairo_region_create_rectangles(Rects.data(), static_cast<int>(Rects.size()));
}

TkoInputShape::TkoInputShape() : Region_(cairo_region_create()) {}

TkoInputShape::~TkoInputShape() { cairo_region_destroy(Region_); }

void TkoInputShape::Reset() {
  cairo_region_destroy(Region_);
  Region_ = cairo_region_create();
  Width_ = Height_ = -1;
}

bool TkoInputShape::Update(const TkoBitmap& Buffer, const std::vector<TkoIntRect>& Changed) {
  // Width_ and Height_ start at -1, and Reset sets them so again, so the first update after either
  // always reads the whole buffer here.
  if (Buffer.GetWidth() != Width_ || Buffer.GetHeight() != Height_) {
    cairo_region_destroy(Region_);
    Region_ = ShownPixelsRegion(Buffer, MakeIntRect(0, 0, Buffer.GetWidth(), Buffer.GetHeight()));
    Width_ = Buffer.GetWidth();
    Height_ = Buffer.GetHeight();
    return true;
  }
  bool Differs = false;
  for (const TkoIntRect& R : Changed) {
    TkoIntRect Clipped;
    // A rectangle that lies outside the buffer, or is empty after clipping, changes nothing.
    if (!IntersectIntRects(R, MakeIntRect(0, 0, Width_, Height_), Clipped) || Clipped.Left >= Clipped.Right ||
        Clipped.Top >= Clipped.Bottom)
      continue;
    const cairo_rectangle_int_t Area{Clipped.Left, Clipped.Top, Clipped.Right - Clipped.Left,
                                     Clipped.Bottom - Clipped.Top};
    cairo_region_t* Shown = ShownPixelsRegion(Buffer, Clipped);
    cairo_region_t* Was = cairo_region_create_rectangle(&Area);
    cairo_region_intersect(Was, Region_);
    // The old shape inside Area is compared with the newly read one. Only a real difference
    // replaces that part of Region_ and makes the result true, so repaints that leave the shape
    // alone report no change.
    if (!SameRegion(Was, Shown)) {
      cairo_region_subtract_rectangle(Region_, &Area);
      cairo_region_union(Region_, Shown);
      Differs = true;
    }
    cairo_region_destroy(Was);
    cairo_region_destroy(Shown);
  }
  return Differs;
}

}  // namespace ko

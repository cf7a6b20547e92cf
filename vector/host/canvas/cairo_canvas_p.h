// SPDX-License-Identifier: MIT
// The Cairo and Pango side of TkoCanvasCairo, shared by its source files: the objects a
// canvas keeps, a bound bitmap's surface, and the conversions between the library's
// values and Cairo's.
#pragma once

#include <cstdint>
#include <vector>

#include "vector/core/base/color.h"
#include "vector/core/base/geometry.h"
#include "vector/core/values/path_data.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/cairo_handles.h"
#include "vector/host/canvas/drawing_backend.h"

namespace ko {

// What a bound bitmap's Handle points to: a Cairo surface over the bitmap's own pixels,
// and for the mirrored tiling of bitmap brushes a copy of the picture beside its mirror
// image, made on first use. Made by BindGdipBitmap, freed by FreeGdipBitmap.
struct TkoCairoBitmap {
  TkoCairoBitmap() = default;
  TkoCairoBitmap(const TkoCairoBitmap&) = delete;
  TkoCairoBitmap& operator=(const TkoCairoBitmap&) = delete;
  // Finishes the surfaces, so that patterns and contexts still referring to them stop
  // reading or writing the pixels before the bitmap frees them.
  ~TkoCairoBitmap();

  TkoCairoSurface Surface;
  TkoCairoSurface MirroredX;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// One stop of a gradient table.
struct TkoGradientStop {
  double Offset = 0;
  TkoColor Color = 0;
};

// The pen of the stroking calls: its brush and the stroke settings as Cairo takes them.
// Dash entries are in units of the pen's width; none means a solid line.
struct TkoCairoPen {
  TkoCairoPattern Brush;
  cairo_line_cap_t Cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t Join = CAIRO_LINE_JOIN_MITER;
  std::vector<double> Dashes;
  double DashOffset = 0;
  double Width = 1;
};

// Everything Cairo and Pango that one canvas keeps. The context is the "surface" of the
// drawing operations; the scratch context (an unbounded recording surface, identity
// transform, no clip) serves hit tests and text outlines, which take neither the
// transform nor the clip into account.
struct TkoCairoCanvasParts {
  TkoCairoSurface BufferSurface;  // over the back buffer of a canvas with its own
  TkoCairoContext Context;
  // A platform context's own matrix and clip (device rectangles), under which this canvas
  // sets its matrix and clip, and which it hands back as it found them.
  bool External = false;
  cairo_matrix_t BaseMatrix{1, 0, 0, 1, 0, 0};
  std::vector<cairo_rectangle_t> BaseClip;
  bool HasBaseClip = false;

  // Cairo's state stack beyond the base: one entry per cairo_save of SaveBackEndState.
  std::vector<bool> SavedDegenerate;
  std::uint32_t Generation = 0;
  // Set while the transform is singular: nothing is drawn until a matrix is set again.
  bool Degenerate = false;
  cairo_filter_t Filter = CAIRO_FILTER_GOOD;

  TkoCairoPen Pen;
  TkoCairoPattern FillBrush;
  std::vector<TkoGradientStop> GradientStops;  // the gradient table, as long as a gradient needs
  std::vector<double> Dashes;                  // the dash table of the stroke being drawn
  TkoPathData Corners;                         // the corner path of FillRect and DrawRect

  TkoCairoContext Scratch;
  TkoFontFamilyInfo FontFamily;
  bool FontFamilyResolved = false;
  TkoGObject<PangoContext> TextContext;
  TkoGObject<PangoLayout> Layout;
};

cairo_matrix_t ToCairoMatrix(const TkoMatrix& M);
bool IsInvertible(const cairo_matrix_t& M);
// The one conversion of Cairo's status into the canvas's.
TkoCanvasStatus CanvasStatusFromCairo(cairo_status_t Status);
TkoCairoPattern SolidPattern(TkoColor Color);
void AddColorStop(cairo_pattern_t* Pattern, double Offset, TkoColor Color);
TkoRect NormalizedRect(const TkoRect& R);
// The four cubic curves of the ellipse inscribed in R, clockwise from the right end of
// its horizontal axis, as one closed figure.
void AddEllipsePath(cairo_t* Context, const TkoRect& R);
// Path data as Cairo path, every point mapped from the rectangle From into To (no
// mapping without them). Lines and curves with no current point start at their first
// point; a close keeps the current point where it was.
void AddPathData(cairo_t* Context, const TkoPathData& Path);
void AddMappedPathData(cairo_t* Context, const TkoPathData& Path, const TkoRect& From, const TkoRect& To);
// The scratch context of the parts, made on first use.
cairo_t* ScratchContext(TkoCairoCanvasParts& Parts);

// Records the context's status when an operation of the canvas ends, however it ends.
class TkoCanvasCairo::TStatusCheck {
 public:
  explicit TStatusCheck(TkoCanvasCairo& Canvas) : Canvas_(Canvas) {}
  ~TStatusCheck() { Canvas_.CheckContext(); }
  TStatusCheck(const TStatusCheck&) = delete;
  TStatusCheck& operator=(const TStatusCheck&) = delete;

 private:
  TkoCanvasCairo& Canvas_;
};

}  // namespace ko

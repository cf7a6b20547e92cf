// SPDX-License-Identifier: MIT
// The input shape of a 1280 x 800 window with per-pixel alpha showing dense text on a
// transparent background: read from the whole buffer by GDK (what every repaint used to
// cost), read from the whole buffer by runs of rows, and kept up to date when one line of
// text or a caret changes.
#include <benchmark/benchmark.h>
#include <gdk/gdk.h>

#include <cstring>
#include <string>

#include "platform/input_shape.h"
#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

constexpr int Width = 1280;
constexpr int Height = 800;
constexpr int LineHeight = 14;

cairo_surface_t* SurfaceOf(TkoBitmap& Bitmap) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Bitmap.GetBits()), CAIRO_FORMAT_ARGB32,
                                             Bitmap.GetWidth(), Bitmap.GetHeight(), Bitmap.GetWidth() * 4);
}

// Writes Text on line Line of the buffer, over a transparent line.
void WriteLine(TkoBitmap& Bitmap, int Line, const std::string& Text) {
  cairo_surface_t* Surface = SurfaceOf(Bitmap);
  cairo_t* Context = cairo_create(Surface);
  cairo_set_operator(Context, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(Context, 0, Line * LineHeight, Width, LineHeight);
  cairo_fill(Context);
  cairo_set_operator(Context, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(Context, 0.1, 0.1, 0.1);
  cairo_select_font_face(Context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(Context, 11);
  cairo_move_to(Context, 2, Line * LineHeight + 11);
  cairo_show_text(Context, Text.c_str());
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
}

std::string LineText(int Line, int Variant) {
  std::string Text;
  while (Text.size() < 260)
    Text += "The quick brown fox " + std::to_string(Line * 7 + Variant) + " jumps over the lazy dog; ";
  return Text;
}

TkoBitmap& DenseText() {
  static TkoBitmap Bitmap(Width, Height);
  static const bool Written = [] {
    std::memset(Bitmap.GetBits(), 0, sizeof(uint32_t) * Width * Height);
    for (int Line = 0; Line < Height / LineHeight; ++Line) WriteLine(Bitmap, Line, LineText(Line, 0));
    return true;
  }();
  (void)Written;
  return Bitmap;
}

void BM_WholeBufferByGdk(benchmark::State& State) {
  TkoBitmap& Bitmap = DenseText();
  cairo_surface_t* Surface = SurfaceOf(Bitmap);
  int Rects = 0;
  for (auto _ : State) {
    cairo_region_t* Region = gdk_cairo_region_create_from_surface(Surface);
    Rects = cairo_region_num_rectangles(Region);
    cairo_region_destroy(Region);
  }
  cairo_surface_destroy(Surface);
  State.counters["rectangles"] = Rects;
}
BENCHMARK(BM_WholeBufferByGdk)->Unit(benchmark::kMillisecond);

void BM_WholeBufferByRuns(benchmark::State& State) {
  TkoBitmap& Bitmap = DenseText();
  int Rects = 0;
  for (auto _ : State) {
    cairo_region_t* Region = ShownPixelsRegion(Bitmap, MakeIntRect(0, 0, Width, Height));
    Rects = cairo_region_num_rectangles(Region);
    cairo_region_destroy(Region);
  }
  State.counters["rectangles"] = Rects;
}
BENCHMARK(BM_WholeBufferByRuns)->Unit(benchmark::kMillisecond);

// One repaint that changed the rectangle R, after which the shape is brought up to date.
void ChangedRepaint(benchmark::State& State, const TkoIntRect& R, bool RewritesLine) {
  TkoBitmap& Bitmap = DenseText();
  TkoInputShape Shape;
  Shape.Update(Bitmap, {});
  const int Line = R.Top / LineHeight;
  int Variant = 0;
  for (auto _ : State) {
    State.PauseTiming();
    if (RewritesLine) WriteLine(Bitmap, Line, LineText(Line, ++Variant % 2));
    State.ResumeTiming();
    benchmark::DoNotOptimize(Shape.Update(Bitmap, {R}));
  }
  WriteLine(Bitmap, Line, LineText(Line, 0));
}

void BM_OneLineOfTextChanged(benchmark::State& State) {
  ChangedRepaint(State, MakeIntRect(0, 20 * LineHeight, Width, 21 * LineHeight), true);
}
BENCHMARK(BM_OneLineOfTextChanged)->Unit(benchmark::kMillisecond);

void BM_CaretRepainted(benchmark::State& State) {
  ChangedRepaint(State, MakeIntRect(300, 20 * LineHeight, 302, 21 * LineHeight), false);
}
BENCHMARK(BM_CaretRepainted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

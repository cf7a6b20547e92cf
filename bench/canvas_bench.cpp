// SPDX-License-Identifier: MIT
// The Cairo canvas beside plain Cairo and Pango doing the same drawing in the same run:
// 1000 anti-aliased rounded rectangles filled and stroked, a wrapped paragraph of text,
// and a bitmap drawn scaled down. The ratio of each pair is the canvas's overhead. Also
// a 1 x 1 picture tiled over the canvas, as a repeating pattern and tile by tile.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/base/unicode.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/drawing_backend.h"

namespace ko {
namespace {

// Both sides of every pair draw to a surface of this size, so their timings cover the same number
// of pixels.
constexpr int Width = 800;
constexpr int Height = 600;
// 1000 is the 40 x 25 grid RectAt lays out; its last rectangle, I = 999, spans (780.3, 576.6) to
// (797.8, 597.85), still inside the 800 x 600 surface.
constexpr int RectCount = 1000;
constexpr float Radius = 8;
// This is a double because cairo_set_line_width takes one; the canvas gets it cast to float.
constexpr double Thickness = 1.5;

const char Paragraph[] =
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. "
    "How vexingly quick daft zebras jump! Sphinx of black quartz, judge my vow. The five "
    "boxing wizards jump quickly. Jackdaws love my big sphinx of quartz. Bright vixens jump; "
    "dozy fowl quack. Quick zephyrs blow, vexing daft Jim. Waltz, bad nymph, for quick jigs vex.";

// The rectangles: a grid of 40 x 25 with fractional offsets, so every edge is anti-aliased.
TkoRect RectAt(int I) {
  // The pitch is 20 by 24 for a rectangle of 17.5 by 21.25, which leaves gaps of 2.5 and 2.75. For
  // example, I = 41 gives column 1 and row 1, so the rectangle runs from (20.3, 24.6) to (37.8,
  // 45.85).
  const float X = (I % 40) * 20 + 0.3f;
  const float Y = (I / 40) * 24 + 0.6f;
  return {X, Y, X + 17.5f, Y + 21.25f};
}

// The round corner of the canvas: a cubic with its control points at half the radius.
void PlainRoundedRect(cairo_t* Cr, const TkoRect& R, double Rad) {
  // H is the distance of each control point from its corner along the edge. With Rad = 8, each
  // curve starts and ends 8 px from the corner and its control points lie 4 px from it.
  const double L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom, H = Rad / 2;
  // The path starts on the left edge, Rad below the top-left corner, and runs clockwise: corner
  // curve, top edge, next corner, and so on round the shape.
  cairo_move_to(Cr, L, T + Rad);
  cairo_curve_to(Cr, L, T + H, L + H, T, L + Rad, T);
  cairo_line_to(Cr, Rt - Rad, T);
  cairo_curve_to(Cr, Rt - H, T, Rt, T + H, Rt, T + Rad);
  cairo_line_to(Cr, Rt, B - Rad);
  cairo_curve_to(Cr, Rt, B - H, Rt - H, B, Rt - Rad, B);
  cairo_line_to(Cr, L + Rad, B);
  cairo_curve_to(Cr, L + H, B, L, B - H, L, B - Rad);
  // Closing the path draws the left edge as a straight line from (L, B - Rad) back to the start,
  // so the stroke has a join there instead of two caps.
  cairo_close_path(Cr);
}

// Fill and stroke brushes and the stroke width are set once before the timed loop, so each pass
// times only the drawing of the 1000 rectangles.
void CanvasRoundedRects(benchmark::State& State) {
  TkoCanvasCairo Canvas(Width, Height);
  // The plain Cairo version sets the same colours channel by channel: 0xFF3080C0u there becomes
  // red 0x30, green 0x80 and blue 0xC0, each divided by 255, with full alpha.
  Canvas.GetFill()->SetSolidColor(0xFF3080C0u);
  Canvas.GetStroke()->SetSolidColor(0xFF102030u);
  Canvas.SetStrokeThickness(static_cast<float>(Thickness));
  for (auto _ : State) {
    for (int I = 0; I < RectCount; ++I) {
      const TkoRect R = RectAt(I);
      // The same radius is used in x and y on all corners at opacity 1, which is the single radius
      // PlainRoundedRect takes.
      Canvas.FillRect(R, Radius, Radius, AllCorners, 1, TkoCornerType::muCornerRound);
      // The stroke comes after the fill on the same rectangle, as cairo_fill_preserve followed by
      // cairo_stroke does in the plain version.
      Canvas.DrawRect(R, Radius, Radius, AllCorners, 1, TkoCornerType::muCornerRound);
    }
    // DoNotOptimize on the buffer's first pixel makes the result of the pass count as used, so the
    // drawing cannot be dropped as dead work.
    benchmark::DoNotOptimize(Canvas.GetBufferBits()[0]);
  }
  // One item is one rectangle filled and stroked, so items per second can be compared directly
  // with PlainCairoRoundedRects.
  State.SetItemsProcessed(State.iterations() * RectCount);
}

void PlainCairoRoundedRects(benchmark::State& State) {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* Cr = cairo_create(Surface);
  // The fill rule is context state, so setting it once before the loop covers every fill below.
  cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (auto _ : State) {
    for (int I = 0; I < RectCount; ++I) {
      // The path is built again for each rectangle because cairo_stroke consumes it.
      PlainRoundedRect(Cr, RectAt(I), Radius);
      cairo_set_source_rgb(Cr, 0x30 / 255.0, 0x80 / 255.0, 0xC0 / 255.0);
      // fill_preserve keeps the path, so the stroke that follows draws the same outline without
      // building it a second time.
      cairo_fill_preserve(Cr);
      cairo_set_source_rgb(Cr, 0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0);
      cairo_set_line_width(Cr, Thickness);
      cairo_stroke(Cr);
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(Surface)[0]);
  }
  State.SetItemsProcessed(State.iterations() * RectCount);
  // The context is destroyed before the surface it draws to.
  cairo_destroy(Cr);
  cairo_surface_destroy(Surface);
}

void CanvasParagraph(benchmark::State& State) {
  TkoCanvasCairo Canvas(Width, Height);
  Canvas.GetFill()->SetSolidColor(0xFF000000u);
  Canvas.GetFont()->SetFamily("DejaVu Sans");
  Canvas.GetFont()->SetSize(14);
  const std::u16string Text = Utf8ToWide(Paragraph);
  // R is 400 px wide (410 - 10) and starts at (10, 10), matching the plain Pango layout's width
  // and its starting point.
  const TkoRect R{10, 10, 410, 590};
  for (auto _ : State) {
    Canvas.FillText(R, R, Text, true, 1, TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignNear);
    benchmark::DoNotOptimize(Canvas.GetBufferBits()[0]);
  }
}

void PlainPangoParagraph(benchmark::State& State) {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* Cr = cairo_create(Surface);
  PangoLayout* Layout = pango_cairo_create_layout(Cr);
  PangoFontDescription* Font = pango_font_description_from_string("DejaVu Sans");
  // An absolute size makes the font 14 device units tall, which is 14 px on this image surface,
  // and not 14 points. Pango sizes are in units of PANGO_SCALE.
  pango_font_description_set_absolute_size(Font, 14 * PANGO_SCALE);
  pango_layout_set_font_description(Layout, Font);
  pango_layout_set_width(Layout, 400 * PANGO_SCALE);
  // PANGO_WRAP_WORD_CHAR breaks lines between words and falls back to breaking between characters
  // when a single word is wider than the 400 px line.
  pango_layout_set_wrap(Layout, PANGO_WRAP_WORD_CHAR);
  // Text passed as the canvas gets it: converted from the program's wide text each time.
  const std::u16string Text = Utf8ToWide(Paragraph);
  for (auto _ : State) {
    const std::string Utf8 = WideToUtf8(Text);
    pango_layout_set_text(Layout, Utf8.data(), static_cast<int>(Utf8.size()));
    // The current point is set again on every pass because pango_cairo_show_layout draws the
    // layout with its top-left at the current point.
    cairo_set_source_rgb(Cr, 0, 0, 0);
    cairo_move_to(Cr, 10, 10);
    pango_cairo_show_layout(Cr, Layout);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(Surface)[0]);
  }
  pango_font_description_free(Font);
  g_object_unref(Layout);
  cairo_destroy(Cr);
  cairo_surface_destroy(Surface);
}

// A 512 x 512 picture of stripes, drawn at 300 x 300.
void FillPicture(TkoBitmap& Bitmap) {
  // Each 8 x 8 block takes one of two colours according to the parity of (X/8 + Y/8). For example,
  // X = 8 and Y = 0 gives 1 and therefore the first colour, while X = 8 and Y = 8 gives 0 and the
  // second.
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (int X = 0; X < Bitmap.GetWidth(); ++X)
      Bitmap.GetScanline(Y)[X] = ((X / 8 + Y / 8) % 2) ? 0xFFE04020u : 0xFF2040E0u;
}

void CanvasScaledBitmap(benchmark::State& State) {
  TkoCanvasCairo Canvas(Width, Height);
  TkoBitmap Picture(512, 512);
  FillPicture(Picture);
  for (auto _ : State) {
    // The whole 512 x 512 source is drawn into (50, 50)-(350, 350), a 300 x 300 area, so it is
    // scaled by 300/512, about 0.586.
    Canvas.DrawBitmap(Picture, {0, 0, 512, 512}, {50, 50, 350, 350}, 1, false);
    benchmark::DoNotOptimize(Canvas.GetBufferBits()[0]);
  }
}

void PlainCairoScaledBitmap(benchmark::State& State) {
  cairo_surface_t* Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* Cr = cairo_create(Target);
  TkoBitmap Picture(512, 512);
  FillPicture(Picture);
  // cairo_image_surface_create_for_data wraps the bitmap's pixels without copying them. Picture
  // must therefore outlive Source, which is destroyed before Picture leaves scope. The stride of
  // 512 * 4 bytes assumes rows packed with no padding.
  cairo_surface_t* Source = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Picture.GetBits()),
                                                                CAIRO_FORMAT_ARGB32, 512, 512, 512 * 4);
  for (auto _ : State) {
    // save and restore bracket the transform, so every pass starts again from the identity matrix.
    cairo_save(Cr);
    // The rectangle is added before the translate and scale, so it stays in device pixels: 300 x
    // 300 at (50, 50).
    cairo_rectangle(Cr, 50, 50, 300, 300);
    cairo_translate(Cr, 50, 50);
    cairo_scale(Cr, 300.0 / 512, 300.0 / 512);
    // The source is set after the transform, so the pattern is placed in the scaled space and its
    // 512 px map onto the 300 px rectangle.
    cairo_set_source_surface(Cr, Source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels outside the image, so filtering at the rectangle's border
    // samples those pixels and not transparency.
    cairo_pattern_set_extend(cairo_get_source(Cr), CAIRO_EXTEND_PAD);
    cairo_fill(Cr);
    cairo_restore(Cr);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(Target)[0]);
  }
  cairo_surface_destroy(Source);
  cairo_destroy(Cr);
  cairo_surface_destroy(Target);
}

// A tiled image's default 1 x 1 picture over the whole 800 x 600 canvas: the canvas's
// repeating pattern, and the base behaviour of one DrawBitmap per tile that it replaces.
void CanvasTiledPixel(benchmark::State& State) {
  TkoCanvasCairo Canvas(Width, Height);
  TkoBitmap Pixel(1, 1);
  Pixel.GetScanline(0)[0] = 0xFF2040E0u;
  for (auto _ : State) {
    // With a 1 x 1 picture, covering 800 x 600 needs 480,000 tiles, and this override draws them
    // as one repeating pattern.
    Canvas.TileBitmap(Pixel, {0, 0, Width, Height}, 1, true);
    benchmark::DoNotOptimize(Canvas.GetBufferBits()[0]);
  }
}

void TilePerDrawBitmapPixel(benchmark::State& State) {
  TkoCanvasCairo Canvas(Width, Height);
  TkoBitmap Pixel(1, 1);
  Pixel.GetScanline(0)[0] = 0xFF2040E0u;
  for (auto _ : State) {
    // The qualified name skips virtual dispatch and calls the base TkoCanvas::TileBitmap directly,
    // which is the DrawBitmap-per-tile path. That means 480,000 separate draws here.
    Canvas.TkoCanvas::TileBitmap(Pixel, {0, 0, Width, Height}, 1, true);
    benchmark::DoNotOptimize(Canvas.GetBufferBits()[0]);
  }
}

// Units follow each pair's expected scale; the per-tile version is reported in milliseconds.
BENCHMARK(CanvasRoundedRects)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCairoRoundedRects)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPangoParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasScaledBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCairoScaledBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasTiledPixel)->Unit(benchmark::kMicrosecond);
BENCHMARK(TilePerDrawBitmapPixel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ko

int main(int argc, char** argv) {
  // The drawing backend is started before any benchmark runs and stopped only after
  // benchmark::Shutdown.
  ko::StartDrawingBackend();
  benchmark::Initialize(&argc, argv);
  // Unknown command-line arguments end the run with status 1 before any benchmark is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ko::StopDrawingBackend();
  return 0;
}

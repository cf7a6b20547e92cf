// SPDX-License-Identifier: MIT
#include "vector/host/canvas/glyph_rasterizer.h"

#include "vector/core/base/code_points.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/canvas/cairo_handles.h"
#include "vector/host/canvas/drawing_backend.h"

namespace ko {

// The layout is created from this context, so it inherits the context's font options.
struct TkoGlyphRasterizer::TPrivate {
  TkoGObject<PangoContext> Context;
  TkoGObject<PangoLayout> Layout;
};

TkoGlyphRasterizer::TkoGlyphRasterizer() = default;
TkoGlyphRasterizer::~TkoGlyphRasterizer() = default;

bool TkoGlyphRasterizer::Open(std::string_view Family, std::int32_t PixelSize, bool Bold, bool Italic) {
  // Cleared first, so a failed Open leaves the rasterizer closed: Measure returns zeros, Draw does
  // nothing and both heights read 0.
  P_.reset();
  Height_ = Ascent_ = 0;
  TkoFontFamilyInfo Installed;
  PangoFontMap* FontMap = DrawingFontMap();
  if (!FontMap || PixelSize < 1 || PixelSize > MaxPixelSize || !ResolveFontFamily(Family, Installed)) return false;

  auto P = std::make_unique<TPrivate>();
  P->Context.Reset(pango_font_map_create_context(FontMap));
  // These options apply to this context only, not to any canvas's text context.
  const TkoCairoFontOptions Options(cairo_font_options_create());
  // Whole-pixel advances and light hinting: glyphs placed on whole pixels stay crisp.
  cairo_font_options_set_hint_metrics(Options.Get(), CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(Options.Get(), CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(Options.Get(), CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(P->Context.Get(), Options.Get());

  const TkoPangoFontDescription Font(pango_font_description_new());
  pango_font_description_set_family(Font.Get(), Installed.Name.c_str());
  pango_font_description_set_absolute_size(Font.Get(), static_cast<double>(PixelSize) * PANGO_SCALE);
  pango_font_description_set_weight(Font.Get(), Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(Font.Get(), Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  P->Layout.Reset(pango_layout_new(P->Context.Get()));
  pango_layout_set_font_description(P->Layout.Get(), Font.Get());
  pango_layout_set_auto_dir(P->Layout.Get(), FALSE);

  PangoFontMetrics* Metrics = pango_context_get_metrics(P->Context.Get(), Font.Get(), nullptr);
  if (!Metrics) return false;
  // Ascent and descent are rounded up to whole pixels separately: an ascent of 11.2 px and a
  // descent of 2.1 px give Ascent 12 and Height 15.
  Ascent_ = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(Metrics));
  Height_ = Ascent_ + PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(Metrics));
  pango_font_metrics_unref(Metrics);
  if (Height_ < 1) return false;
  // P_ is set only on success, which the null checks in Measure and Draw rely on.
  P_ = std::move(P);
  return true;
}

// Needs an open rasterizer: P_ is dereferenced unchecked, so callers test it first.
void TkoGlyphRasterizer::SetCharacter(char32_t Code) {
  const std::string Utf8 = WideToUtf8(CodePointToWide(Code));
  pango_layout_set_text(P_->Layout.Get(), Utf8.data(), static_cast<int>(Utf8.size()));
}

TkoGlyphMetrics TkoGlyphRasterizer::Measure(char32_t Code) {
  if (!P_) return {};
  SetCharacter(Code);
  // Ink rounded outwards to whole pixels, so a cell around it loses none of the glyph.
  PangoRectangle Ink, Logical;
  pango_layout_get_pixel_extents(P_->Layout.Get(), &Ink, &Logical);
  TkoGlyphMetrics M;
  M.Advance = Logical.width;
  // A glyph without ink, such as a space, keeps InkLeft 0 and takes its advance as its ink width.
  if (Ink.width > 0 && Ink.height > 0) {
    M.InkLeft = Ink.x;
    M.InkWidth = Ink.width;
  } else {
    M.InkWidth = M.Advance;
  }
  return M;
}

void TkoGlyphRasterizer::Draw(TkoBitmap& Target, std::span<const TkoGlyphPlacement> Glyphs, double Scale) {
  if (!P_ || Target.IsEmpty()) return;
  // The surface writes straight into Target's pixels, premultiplied ARGB with a stride of four
  // bytes per pixel.
  const TkoCairoSurface Surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Target.GetBits()),
                                                                    CAIRO_FORMAT_ARGB32, Target.GetWidth(),
                                                                    Target.GetHeight(), Target.GetWidth() * 4));
  if (cairo_surface_status(Surface.Get()) != CAIRO_STATUS_SUCCESS) return;
  const TkoCairoContext Cr(cairo_create(Surface.Get()));
  cairo_set_source_rgb(Cr.Get(), 1, 1, 1);
  for (const TkoGlyphPlacement& G : Glyphs) {
    SetCharacter(G.Code);
    // Saved and restored per glyph, so one glyph's clip and transform never carry over to the
    // next.
    cairo_save(Cr.Get());
    cairo_rectangle(Cr.Get(), G.Left, G.Top, G.Width, G.Height);
    cairo_clip(Cr.Get());
    cairo_translate(Cr.Get(), G.Left, G.Top);
    cairo_scale(Cr.Get(), Scale, Scale);
    // Translation comes before scaling, so the pen offset and the baseline shrink with Scale: with
    // Left 40, PenX 42, Ascent 12 and Scale 0.5, the pen sits 1 px right of the cell's left and
    // the baseline 6 px below its top.
    cairo_move_to(Cr.Get(), G.PenX - G.Left, Ascent_);
    // Only the first line is drawn; a single character makes one line.
    pango_cairo_show_layout_line(Cr.Get(), pango_layout_get_line_readonly(P_->Layout.Get(), 0));
    cairo_restore(Cr.Get());
  }
  // Flushed so the pixel loop below sees everything Cairo drew.
  cairo_surface_flush(Surface.Get());
  // Coverage only: a fallback font's colour glyph becomes white as well.
  std::uint32_t* Bits = Target.GetBits();
  const std::int64_t Count = static_cast<std::int64_t>(Target.GetWidth()) * Target.GetHeight();
  // The alpha byte is copied into all four channels: an alpha of 0x80 gives 0x80808080.
  for (std::int64_t I = 0; I < Count; ++I) Bits[I] = (Bits[I] >> 24) * 0x01010101u;
}

}  // namespace ko

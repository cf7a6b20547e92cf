// SPDX-License-Identifier: MIT
// TkoCanvasCairo: the font family, and text drawn, measured and outlined through Pango.
#include <algorithm>
#include <climits>
#include <cmath>

#include "vector/core/base/unicode.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/path_data.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/cairo_canvas_p.h"

namespace ko {

namespace {

// Pango keeps sizes and widths in 32-bit units of 1/1024.
constexpr double MaxFontSize = 100000;
constexpr double MaxLayoutWidth = 1000000;

double FromPango(int Value) { return static_cast<double>(Value) / PANGO_SCALE; }

bool HasStyle(const TkoFontFamilyInfo& Family, int Style) { return (Family.Faces >> (Style & 3) & 1u) != 0; }

// Resets the context's transform: text is laid out in the canvas's own units, whatever
// the canvas's transform, so it measures, draws and outlines alike at every scale.
void UseUnitTransform(PangoContext* Context) {
  if (pango_context_get_matrix(Context)) pango_context_set_matrix(Context, nullptr);
}

}  // namespace

// --- font ---

void TkoCanvasCairo::FontChanged(TkoPersistent*) {
  if (!P_) return;
  // Resolved when text next needs it: a restore of the canvas's state changes the font
  // where nothing may allocate.
  FontFamilyRequested_ = true;
  P_->FontFamilyResolved = false;
}

void TkoCanvasCairo::ResolveFontFamily() {
  const std::string_view Request = FontFamilyRequested_ ? std::string_view(GetFont()->GetFamily()) : "Arial";
  if (ko::ResolveFontFamily(Request, P_->FontFamily)) P_->FontFamilyResolved = true;
}

int TkoCanvasCairo::ChooseFontStyle() const {
  const int Wanted = GdipFontStyle(GetFont()->GetStyle());
  if (HasStyle(P_->FontFamily, Wanted)) return Wanted;
  for (const int Style : {0, 1, 2, 3, 4, 8})
    if (HasStyle(P_->FontFamily, Style)) return Style;
  return Wanted;
}

bool TkoCanvasCairo::PrepareText() {
  PangoFontMap* FontMap = DrawingFontMap();
  if (!P_->TextContext) {
    if (!FontMap) {
      Record(TkoCanvasStatus::NotInitialized);
      return false;
    }
    P_->TextContext.Reset(pango_font_map_create_context(FontMap));
    // Unrounded positions, so a text measures the same at every scale.
    pango_context_set_round_glyph_positions(P_->TextContext.Get(), FALSE);
    ApplyTextRendering(TextRendering_);
    P_->Layout.Reset(pango_layout_new(P_->TextContext.Get()));
    // Near is the left side whatever the script's direction.
    pango_layout_set_auto_dir(P_->Layout.Get(), FALSE);
  }
  if (!P_->FontFamilyResolved) ResolveFontFamily();
  if (!P_->FontFamilyResolved) {
    Record(TkoCanvasStatus::NotInitialized);
    return false;
  }
  return true;
}

void TkoCanvasCairo::ApplyTextRendering(TkoTextRendering Value) {
  if (!P_->TextContext) return;
  const TkoCairoFontOptions Options(cairo_font_options_create());
  // Metrics are never hinted: layouts keep their size under every transform.
  cairo_font_options_set_hint_metrics(Options.Get(), CAIRO_HINT_METRICS_OFF);
  switch (Value) {
    case TkoTextRendering::muAntiAlias:
      cairo_font_options_set_antialias(Options.Get(), CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(Options.Get(), CAIRO_HINT_STYLE_NONE);
      break;
    case TkoTextRendering::muLowQuality:
      cairo_font_options_set_antialias(Options.Get(), CAIRO_ANTIALIAS_NONE);
      cairo_font_options_set_hint_style(Options.Get(), CAIRO_HINT_STYLE_FULL);
      break;
    case TkoTextRendering::muClearType:
      cairo_font_options_set_antialias(Options.Get(), CAIRO_ANTIALIAS_SUBPIXEL);
      cairo_font_options_set_subpixel_order(Options.Get(), CAIRO_SUBPIXEL_ORDER_RGB);
      cairo_font_options_set_hint_style(Options.Get(), CAIRO_HINT_STYLE_SLIGHT);
      break;
  }
  pango_cairo_context_set_font_options(P_->TextContext.Get(), Options.Get());
}

void TkoCanvasCairo::SetTextRendering(TkoTextRendering Value) {
  if (!P_->Context) return;
  TextRendering_ = Value;
  ApplyTextRendering(Value);
}

// --- layout ---

bool TkoCanvasCairo::LayOutText(const TkoRect& R, const std::u16string& Text, bool WordWrap, TkoTextAlign HorzAlign,
                                TkoTextAlign VertAlign, int Style, TTextPlacement& Placement) {
  // Pango takes UTF-8 without NUL characters.
  std::string Utf8 = WideToUtf8(Text);
  Utf8.erase(std::remove(Utf8.begin(), Utf8.end(), '\0'), Utf8.end());
  return LayOutUtf8(R, Utf8, WordWrap, HorzAlign, VertAlign, Style, Placement);
}

bool TkoCanvasCairo::LayOutUtf8(const TkoRect& R, std::string_view Utf8, bool WordWrap, TkoTextAlign HorzAlign,
                                TkoTextAlign VertAlign, int Style, TTextPlacement& Placement) {
  PangoLayout* Layout = P_->Layout.Get();
  // Font.Size is the em size in the canvas's units (pixels at scale 1).
  const double Size = GetFont()->GetSize();
  if (!(Size > 0 && Size <= MaxFontSize)) {
    Record(TkoCanvasStatus::InvalidParameter);
    return false;
  }
  const TkoPangoFontDescription Font(pango_font_description_new());
  pango_font_description_set_family(Font.Get(), P_->FontFamily.Name.c_str());
  pango_font_description_set_absolute_size(Font.Get(), Size * PANGO_SCALE);
  pango_font_description_set_weight(Font.Get(), Style & 1 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(Font.Get(), Style & 2 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(Layout, Font.Get());
  if (Style & 12) {
    const TkoPangoAttrList Attributes(pango_attr_list_new());
    pango_attr_list_insert(Attributes.Get(), Style & 4 ? pango_attr_underline_new(PANGO_UNDERLINE_SINGLE)
                                                       : pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(Layout, Attributes.Get());
  } else {
    pango_layout_set_attributes(Layout, nullptr);
  }

  if (Utf8.size() > static_cast<std::size_t>(INT_MAX)) return false;
  pango_layout_set_text(Layout, Utf8.data(), static_cast<int>(Utf8.size()));

  // Every line keeps a margin of a sixth of the em size before and after it, in drawing,
  // measuring and outlining alike: text drawn into the rectangle its measure gives fits it
  // with that margin on both sides.
  const double Margin = Size / 6;
  // Lines wrap at words (and inside words too long for a line) within R's width less the
  // margins; without word wrap, or in a rectangle of no width, a line ends only at a line
  // break.
  const double Width = static_cast<double>(R.Right) - R.Left;
  const bool Wrapped = WordWrap && Width > 0;
  if (Wrapped) {
    const double LineWidth = std::min(Width - 2 * Margin, MaxLayoutWidth);
    pango_layout_set_width(Layout, std::max(1, static_cast<int>(LineWidth * PANGO_SCALE)));
    pango_layout_set_wrap(Layout, PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_width(Layout, -1);
  }
  switch (HorzAlign) {
    case TkoTextAlign::muTextAlignNear:
      pango_layout_set_alignment(Layout, PANGO_ALIGN_LEFT);
      break;
    case TkoTextAlign::muTextAlignCenter:
      pango_layout_set_alignment(Layout, PANGO_ALIGN_CENTER);
      break;
    case TkoTextAlign::muTextAlignFar:
      pango_layout_set_alignment(Layout, PANGO_ALIGN_RIGHT);
      break;
  }

  PangoRectangle Logical;
  pango_layout_get_extents(Layout, nullptr, &Logical);
  const double LX = FromPango(Logical.x), LY = FromPango(Logical.y);
  const double LW = FromPango(Logical.width), LH = FromPango(Logical.height);
  // A wrapped layout aligns its lines within R's width less the margins itself; an
  // unwrapped one aligns them within its widest line, and that block is aligned in R here.
  double X = R.Left + Margin;
  if (!Wrapped) {
    switch (HorzAlign) {
      case TkoTextAlign::muTextAlignNear:
        X = R.Left + Margin - LX;
        break;
      case TkoTextAlign::muTextAlignCenter:
        X = (static_cast<double>(R.Left) + R.Right - LW) / 2 - LX;
        break;
      case TkoTextAlign::muTextAlignFar:
        X = R.Right - Margin - LW - LX;
        break;
    }
  }
  double Y = R.Top;
  switch (VertAlign) {
    case TkoTextAlign::muTextAlignNear:
      Y = R.Top - LY;
      break;
    case TkoTextAlign::muTextAlignCenter:
      Y = (static_cast<double>(R.Top) + R.Bottom - LH) / 2 - LY;
      break;
    case TkoTextAlign::muTextAlignFar:
      Y = R.Bottom - LH - LY;
      break;
  }
  Placement.X = X;
  Placement.Y = Y;
  // The bounds hold the lines with their margins.
  Placement.Bounds = {static_cast<float>(X + LX - Margin), static_cast<float>(Y + LY),
                      static_cast<float>(X + LX + LW + Margin), static_cast<float>(Y + LY + LH)};
  return true;
}

// --- text operations ---

void TkoCanvasCairo::FillText(const TkoRect& R, const TkoRect&, const std::u16string& Text, bool WordWrap,
                              float Opacity, TkoTextAlign HorzAlign, TkoTextAlign VertAlign) {
  const TkoBrushStyle FillStyle = GetFill()->GetStyle();
  if (FillStyle == TkoBrushStyle::muBrushNone || Text.empty() || !CanDraw()) return;
  const TStatusCheck Check(*this);
  if (!PrepareText()) return;
  cairo_t* Context = P_->Context.Get();
  // Laid out in the canvas's own units, as it is measured, and drawn through the canvas's
  // transform: under an uneven scale the glyphs stretch with the text's box instead of
  // being laid out anew in device space.
  UseUnitTransform(P_->TextContext.Get());
  TTextPlacement Placement;
  if (!LayOutText(R, Text, WordWrap, HorzAlign, VertAlign, ChooseFontStyle(), Placement)) return;
  CreateGdipBrush(R, Opacity);
  if (FillStyle == TkoBrushStyle::muBrushVisual) return;  // its brush is transparent
  cairo_new_path(Context);
  cairo_move_to(Context, Placement.X, Placement.Y);
  cairo_set_source(Context, P_->FillBrush.Get());
  pango_cairo_show_layout(Context, P_->Layout.Get());
}

void TkoCanvasCairo::MeasureText(TkoRect& R, const TkoRect&, const std::u16string& Text, bool WordWrap,
                                 TkoTextAlign HorzAlign, TkoTextAlign VertAlign) {
  // Without word wrap the layout rectangle has no width, so nothing wraps.
  if (!WordWrap) R.Right = R.Left;
  if (Text.empty() || !PrepareText()) return;
  // Measured antialiased, whatever the canvas's text rendering.
  if (TextRendering_ != TkoTextRendering::muAntiAlias) ApplyTextRendering(TkoTextRendering::muAntiAlias);
  UseUnitTransform(P_->TextContext.Get());
  TTextPlacement Placement;
  if (LayOutText(R, Text, WordWrap, HorzAlign, VertAlign, ChooseFontStyle(), Placement)) R = Placement.Bounds;
  if (TextRendering_ != TkoTextRendering::muAntiAlias) ApplyTextRendering(TextRendering_);
}

void TkoCanvasCairo::MeasureBoundaries(std::u16string_view Text, std::vector<float>& Offsets) {
  Offsets.assign(Text.size() + 1, 0.f);
  if (Text.empty() || !PrepareText()) return;
  // UTF-8 for Pango, with the byte at which each unit's character starts: the low half of
  // a surrogate pair and a NUL (which Pango does not take) share the next boundary's
  // place, and a lone surrogate stands as U+FFFD.
  std::string Utf8;
  Utf8.reserve(Text.size());
  std::vector<std::size_t> ByteOf(Text.size() + 1);
  for (std::size_t I = 0; I < Text.size(); ++I) {
    ByteOf[I] = Utf8.size();
    char32_t Code = Text[I];
    if (Code == 0) continue;
    if (IsInsidePair(Text, I + 1)) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[I + 1] - 0xDC00u);
      ++I;
      ByteOf[I] = Utf8.size();
    } else if (IsHighSurrogate(Text[I]) || IsLowSurrogate(Text[I])) {
      Code = 0xFFFD;
    }
    char Bytes[6];
    Utf8.append(Bytes, static_cast<std::size_t>(g_unichar_to_utf8(Code, Bytes)));
  }
  ByteOf[Text.size()] = Utf8.size();
  if (Utf8.empty()) return;

  if (TextRendering_ != TkoTextRendering::muAntiAlias) ApplyTextRendering(TkoTextRendering::muAntiAlias);
  UseUnitTransform(P_->TextContext.Get());
  TTextPlacement Placement;
  const bool Laid = LayOutUtf8({0, 0, 10000, 20}, Utf8, false, TkoTextAlign::muTextAlignNear,
                               TkoTextAlign::muTextAlignCenter, ChooseFontStyle(), Placement);
  if (TextRendering_ != TkoTextRendering::muAntiAlias) ApplyTextRendering(TextRendering_);
  if (!Laid) return;

  // Each character's advance at the byte where it starts, taken in logical order from the
  // runs (a cluster's width is shared among its characters), then summed up.
  std::vector<int> Advance(Utf8.size() + 1, 0);
  std::vector<int> Widths;
  for (GSList* Line = pango_layout_get_lines_readonly(P_->Layout.Get()); Line; Line = Line->next) {
    for (GSList* Run = static_cast<PangoLayoutLine*>(Line->data)->runs; Run; Run = Run->next) {
      const auto* Item = static_cast<PangoGlyphItem*>(Run->data);
      if (!Item || !Item->item || Item->item->num_chars <= 0) continue;
      const char* ItemText = Utf8.data() + Item->item->offset;
      Widths.assign(static_cast<std::size_t>(Item->item->num_chars), 0);
      pango_glyph_string_get_logical_widths(Item->glyphs, ItemText, Item->item->length, Item->item->analysis.level,
                                            Widths.data());
      const char* Char = ItemText;
      for (const int Width : Widths) {
        Advance[static_cast<std::size_t>(Char - Utf8.data())] += Width;
        Char = g_utf8_next_char(Char);
      }
    }
  }
  const double Lead = Placement.X - Placement.Bounds.Left;
  std::int64_t Sum = 0;
  std::size_t Byte = 0;
  for (std::size_t I = 0; I <= Text.size(); ++I) {
    for (; Byte < ByteOf[I]; ++Byte) Sum += Advance[Byte];
    Offsets[I] = static_cast<float>(Lead + static_cast<double>(Sum) / PANGO_SCALE);
  }
}

bool TkoCanvasCairo::TextToPath(TkoPathData& Path, const TkoRect& R, const std::u16string& Text, bool WordWrap,
                                TkoTextAlign HorzAlign, TkoTextAlign VertAlign) {
  if (Text.empty() || !PrepareText()) return false;
  // Only the style asked for: an outline in another style would be a different text.
  const int Style = GdipFontStyle(GetFont()->GetStyle());
  if (!HasStyle(P_->FontFamily, Style)) return false;
  Path.Clear();
  if (TextRendering_ != TkoTextRendering::muAntiAlias) ApplyTextRendering(TkoTextRendering::muAntiAlias);
  UseUnitTransform(P_->TextContext.Get());
  TTextPlacement Placement;
  const bool Laid = LayOutText(R, Text, WordWrap, HorzAlign, VertAlign, Style, Placement);
  if (TextRendering_ != TkoTextRendering::muAntiAlias) ApplyTextRendering(TextRendering_);
  if (!Laid) return true;

  cairo_t* Context = ScratchContext(*P_);
  cairo_new_path(Context);
  cairo_move_to(Context, Placement.X, Placement.Y);
  pango_cairo_layout_path(Context, P_->Layout.Get());
  const TkoCairoPath Outline(cairo_copy_path(Context));
  cairo_new_path(Context);

  // Cairo repeats a figure's start as a move after each close; a move only counts when a
  // line or curve follows it.
  bool PendingMove = false;
  TkoPoint Move;
  const auto At = [](const cairo_path_data_t& D) {
    return TkoPoint{static_cast<float>(D.point.x), static_cast<float>(D.point.y)};
  };
  const cairo_path_t& Data = *Outline.Get();
  for (int I = 0; I < Data.num_data; I += Data.data[I].header.length) {
    const cairo_path_data_t* D = &Data.data[I];
    if (D->header.type == CAIRO_PATH_MOVE_TO) {
      Move = At(D[1]);
      PendingMove = true;
      continue;
    }
    if (D->header.type == CAIRO_PATH_CLOSE_PATH) {
      if (!PendingMove) Path.ClosePath();
      continue;
    }
    if (PendingMove) Path.MoveTo(Move);
    PendingMove = false;
    if (D->header.type == CAIRO_PATH_LINE_TO)
      Path.LineTo(At(D[1]));
    else
      Path.CurveTo(At(D[1]), At(D[2]), At(D[3]));
  }
  return true;
}

}  // namespace ko

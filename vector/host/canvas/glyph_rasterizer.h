// SPDX-License-Identifier: MIT
// TkoGlyphRasterizer: single characters of one font, measured in whole pixels and drawn
// as white coverage into a bitmap, for the glyph atlases of the 3D canvas. It renders
// through the drawing back end's font map (Pango over fontconfig), with whole-pixel
// advances, greyscale antialiasing and light hinting, so each glyph looks the same in
// every cell it is drawn into.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace ko {

class TkoBitmap;

// A character's widths in pixels, as the ABC widths of a character are: the ink starts
// InkLeft after the pen position and is InkWidth wide, and the pen then moves Advance
// from where it started. A character without ink (a space) has InkLeft 0 and InkWidth
// Advance.
struct TkoGlyphMetrics {
  std::int32_t InkLeft = 0, InkWidth = 0, Advance = 0;
};

// Where a character is drawn: its cell (Left, Top, Width, Height), outside which nothing
// of it is drawn, and its pen position X, the baseline lying Ascent below the cell's top.
struct TkoGlyphPlacement {
  char32_t Code = 0;
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  std::int32_t PenX = 0;
};

class TkoGlyphRasterizer {
 public:
  TkoGlyphRasterizer();
  ~TkoGlyphRasterizer();
  TkoGlyphRasterizer(const TkoGlyphRasterizer&) = delete;
  TkoGlyphRasterizer& operator=(const TkoGlyphRasterizer&) = delete;

  // The installed family that stands in for Family (as the 2D canvas resolves it), at
  // an em size of PixelSize pixels. False when the drawing back end is not started or
  // PixelSize is not 1 to MaxPixelSize.
  bool Open(std::string_view Family, std::int32_t PixelSize, bool Bold, bool Italic);
  static constexpr std::int32_t MaxPixelSize = 1024;

  // The height of a line (ascent and descent) and the baseline's distance from its top.
  std::int32_t GetHeight() const { return Height_; }
  std::int32_t GetAscent() const { return Ascent_; }
  // A character alone, without the kerning of its neighbours. A lone surrogate measures
  // and draws as the replacement character.
  TkoGlyphMetrics Measure(char32_t Code);
  // Draws each glyph white into Target (premultiplied: every channel the coverage).
  // Pixels outside the cells are left as they were. At a Scale below 1 each glyph is
  // drawn that much smaller towards its cell's top-left corner: the cell stays as given,
  // the pen's distance PenX - Left and the baseline's Ascent are scaled.
  void Draw(TkoBitmap& Target, std::span<const TkoGlyphPlacement> Glyphs, double Scale = 1);

 private:
  struct TPrivate;
  void SetCharacter(char32_t Code);

  std::unique_ptr<TPrivate> P_;
  std::int32_t Height_ = 0, Ascent_ = 0;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vector/core/base/color.h"

namespace ko {

// TkoColorQuantizer: reduces the opaque colours of a picture to a palette of at most
// MaxColors entries and maps colours to palette indexes, optionally with Floyd–Steinberg
// error diffusion. A picture with no more distinct opaque colours than that keeps them
// exactly; otherwise median cut over a 5-bit-per-channel histogram chooses the palette.
// Owns the palette and a table of nearest entries. The GIF encoder makes one per save;
// results depend only on the colours given, never on timing or memory addresses.
class TkoColorQuantizer {
 public:
  // Colors are straight (not premultiplied) ARGB; those with alpha below 128 are left out.
  // MaxColors is clamped to 1..256.
  TkoColorQuantizer(std::span<const TkoColor> Colors, int MaxColors);

  // Opaque colours (alpha 255), sorted by their value; empty when no colour was opaque.
  const std::vector<TkoColor>& GetPalette() const { return Palette_; }
  // True when the palette holds every opaque colour exactly.
  bool IsExact() const { return Exact_; }

  // The index of the palette entry nearest Color (its alpha ignored); 0 when the palette
  // is empty.
  std::uint8_t NearestIndex(TkoColor Color);
  // One index per pixel of a Width x Height picture (Colors as for the constructor):
  // colours with alpha below 128 get TransparentIndex, the others their palette entry.
  // Dithering spreads each pixel's error to its opaque neighbours.
  std::vector<std::uint8_t> MapPixels(std::span<const TkoColor> Colors, std::int32_t Width, std::int32_t Height,
                                      bool Dither, std::uint8_t TransparentIndex);

 private:
  void MedianCut(std::span<const TkoColor> Colors, int MaxColors);
  std::uint8_t SearchNearest(int Red, int Green, int Blue) const;

  std::vector<TkoColor> Palette_;
  bool Exact_ = false;
  // Nearest entry per 6-bit-per-channel cell, filled on first use; -1 until then.
  std::vector<std::int16_t> Nearest_;
};

}  // namespace ko

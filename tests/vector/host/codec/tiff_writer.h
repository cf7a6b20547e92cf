// SPDX-License-Identifier: MIT
// TIFF files written through libtiff itself, in the stored layouts a decoder meets, with a
// chosen strip height and compression. Independent of the codec under test.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ko::test {

enum class TTiffLayout { Grey, WhiteIsZero, Rgb, RgbUnassociatedAlpha, RgbAssociatedAlpha, Palette };

// Sample C (colour channels first, alpha last) of stored pixel (X, Y): a pattern in which
// neighbouring pixels and channels differ, with colours never above alpha when the alpha
// is associated.
inline std::uint8_t PatternSample(TTiffLayout Layout, std::uint32_t X, std::uint32_t Y, int C, bool IsAlpha) {
  const auto Alpha = static_cast<std::uint8_t>((X + 2 * Y) & 255);
  if (IsAlpha) return Alpha;
  const auto V = static_cast<std::uint8_t>((X * 7 + Y * 3 + static_cast<std::uint32_t>(C) * 50) & 255);
  return Layout == TTiffLayout::RgbAssociatedAlpha ? std::min(V, Alpha) : V;
}

// Writes a Width x Height picture of the pattern to Path in Layout, RowsPerStrip rows a
// strip or, with Tile above 0, in Tile x Tile tiles (a multiple of 16), compressed as
// Compression (COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW, ...). False when libtiff
// refuses.
inline bool WriteTiff(const std::string& Path, TTiffLayout Layout, std::uint32_t Width, std::uint32_t Height,
                      std::uint32_t RowsPerStrip, std::uint16_t Compression, std::uint32_t Tile = 0) {
  TIFF* Tiff = TIFFOpen(Path.c_str(), "w");
  if (!Tiff) return false;
  const bool Alpha = Layout == TTiffLayout::RgbUnassociatedAlpha || Layout == TTiffLayout::RgbAssociatedAlpha;
  const bool Colour = Layout == TTiffLayout::Rgb || Alpha;
  const std::uint16_t Samples = Colour ? (Alpha ? 4 : 3) : 1;
  const std::uint16_t Photometric = Colour                               ? PHOTOMETRIC_RGB
                                    : Layout == TTiffLayout::Palette     ? PHOTOMETRIC_PALETTE
                                    : Layout == TTiffLayout::WhiteIsZero ? PHOTOMETRIC_MINISWHITE
                                                                         : PHOTOMETRIC_MINISBLACK;
  TIFFSetField(Tiff, TIFFTAG_IMAGEWIDTH, Width);
  TIFFSetField(Tiff, TIFFTAG_IMAGELENGTH, Height);
  TIFFSetField(Tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(Tiff, TIFFTAG_SAMPLESPERPIXEL, Samples);
  TIFFSetField(Tiff, TIFFTAG_PHOTOMETRIC, Photometric);
  TIFFSetField(Tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(Tiff, TIFFTAG_COMPRESSION, Compression);
  if (Tile > 0) {
    TIFFSetField(Tiff, TIFFTAG_TILEWIDTH, Tile);
    TIFFSetField(Tiff, TIFFTAG_TILELENGTH, Tile);
  } else {
    TIFFSetField(Tiff, TIFFTAG_ROWSPERSTRIP, RowsPerStrip);
  }
  if (Alpha) {
    const std::uint16_t Extra[] = {static_cast<std::uint16_t>(
        Layout == TTiffLayout::RgbAssociatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA)};
    TIFFSetField(Tiff, TIFFTAG_EXTRASAMPLES, 1, Extra);
  }
  std::vector<std::uint16_t> Map[3];
  if (Layout == TTiffLayout::Palette) {
    for (int C = 0; C < 3; ++C)
      for (std::uint32_t I = 0; I < 256; ++I) Map[C].push_back(static_cast<std::uint16_t>(((I * (C + 3)) & 255) * 257));
    TIFFSetField(Tiff, TIFFTAG_COLORMAP, Map[0].data(), Map[1].data(), Map[2].data());
  }
  bool Ok = true;
  if (Tile > 0) {
    std::vector<std::uint8_t> Block(std::size_t{Tile} * Tile * Samples);
    for (std::uint32_t Top = 0; Ok && Top < Height; Top += Tile)
      for (std::uint32_t Left = 0; Ok && Left < Width; Left += Tile) {
        std::size_t I = 0;
        for (std::uint32_t Y = Top; Y < Top + Tile; ++Y)
          for (std::uint32_t X = Left; X < Left + Tile; ++X)
            for (int C = 0; C < Samples; ++C)
              Block[I++] = X < Width && Y < Height ? PatternSample(Layout, X, Y, C, Alpha && C == Samples - 1) : 0;
        Ok = TIFFWriteTile(Tiff, Block.data(), Left, Top, 0, 0) >= 0;
      }
    TIFFClose(Tiff);
    return Ok;
  }
  std::vector<std::uint8_t> Row(std::size_t{Width} * Samples);
  for (std::uint32_t Y = 0; Ok && Y < Height; ++Y) {
    for (std::uint32_t X = 0; X < Width; ++X)
      for (int C = 0; C < Samples; ++C)
        Row[std::size_t{X} * Samples + static_cast<std::size_t>(C)] =
            PatternSample(Layout, X, Y, C, Alpha && C == Samples - 1);
    Ok = TIFFWriteScanline(Tiff, Row.data(), Y, 0) >= 0;
  }
  TIFFClose(Tiff);
  return Ok;
}

}  // namespace ko::test

// SPDX-License-Identifier: MIT
// The device-independent bitmap (DIB) reader that BMP files and ICO entries share, and the
// last step of the decoders of this folder's own formats (storing the pixels).
// Private to the codec; implemented in codec_bmp.cpp. Nothing here keeps state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/picture_sink.h"

namespace ko::dib {

// Little-endian reads; the caller has checked the bounds.
inline std::uint16_t ReadU16(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | P[1] << 8); }
inline std::uint32_t ReadU32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
         static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}

using ko::Failure;
// Most of what these readers refuse is data that contradicts its format.
inline TkoDecodeResult Failure(std::string Error) { return Failure(TkoImageError::Damaged, std::move(Error)); }

// Where the info header sits: after a BMP file header, or at the start of an icon entry,
// whose declared height covers the colour image and the AND mask below it.
enum class TDibKind : std::uint8_t { File, Icon };

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;
inline constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

// What a DIB's info header, bit-field masks and colour table declare, checked.
struct TDibInfo {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // rows of the picture (half the declared height in icons)
  bool TopDown = false;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = BI_RGB;
  std::uint32_t Masks[4] = {};         // red, green, blue, alpha (16 and 32 bits)
  std::vector<std::uint32_t> Palette;  // opaque ARGB, for 1 to 8 bits
  std::uint64_t HeaderEnd = 0;         // bytes of header, masks and table from the DIB start
};

// Reads the info header at the start of Dib, reading only the header, masks and colour
// table. The masks and colour table must end within the first TableLimit bytes (the pixel
// data offset in a file; the entry size in an icon). A header said to be larger than any
// known one by far is refused.
TkoDecodeResult ReadDibHeader(const TkoImageSource& Dib, TDibKind Kind, std::uint64_t TableLimit, TDibInfo& Info);
// Just the size and bit depth the info header declares; false when it cannot be read.
bool ReadDibSize(std::span<const std::uint8_t> Dib, TDibKind Kind, std::int32_t& Width, std::int32_t& Height,
                 std::uint16_t& BitCount);

// Bytes per stored row: rows are padded to 4 bytes.
std::uint64_t DibRowBytes(std::int32_t Width, std::uint16_t BitCount);

// The bytes of uncompressed pixel rows; the last row may lack its padding.
std::uint64_t DibPixelBytes(const TDibInfo& Info);

// Refuses a declared size above the cap and uncompressed rows the data does not hold.
TkoDecodeResult CheckDibPixels(const TDibInfo& Info, const TkoImageSource& PixelData);

// True when a 16- or 32-bit picture with an alpha mask has some pixel whose alpha is not
// 0; a picture whose alpha is all 0 is opaque, as other readers show it. PixelData holds
// every row.
bool DibUsesAlpha(const TDibInfo& Info, const TkoImageSource& PixelData);

// Puts the pixel rows that start at PixelData into Sink (Begin included), premultiplied.
// With UsedAlpha the alpha comes from the file (DibUsesAlpha); otherwise every pixel is
// opaque, except those AndMask (an icon's 1-bit rows, in the file's row order, null for
// none) marks and those RLE data leaves unset, which stay transparent.
TkoDecodeResult DecodeDibPixels(const TDibInfo& Info, const TkoImageSource& PixelData, bool UsedAlpha,
                                const TkoImageSource* AndMask, TkoPictureSink& Sink);

}  // namespace ko::dib

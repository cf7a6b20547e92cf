// SPDX-License-Identifier: MIT
// Builders for picture files made byte by byte in the BMP, ICO and GIF tests: little- and
// big-endian fields, a GIF LZW stream of literal codes, a PNG with stored (uncompressed)
// deflate blocks, a grey TIFF of one deflate strip, and the malformed fixtures on disk.
// Independent of the codec under test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"

namespace ko::test {

class TByteWriter {
 public:
  TByteWriter& U8(std::uint32_t V) {
    Bytes.push_back(static_cast<char>(V & 255));
    return *this;
  }
  TByteWriter& U16(std::uint32_t V) { return U8(V).U8(V >> 8); }
  TByteWriter& U32(std::uint32_t V) { return U16(V & 0xFFFF).U16(V >> 16); }
  TByteWriter& I32(std::int32_t V) { return U32(static_cast<std::uint32_t>(V)); }
  TByteWriter& U16BE(std::uint32_t V) { return U8(V >> 8).U8(V); }
  TByteWriter& U32BE(std::uint32_t V) { return U16BE(V >> 16).U16BE(V & 0xFFFF); }
  TByteWriter& Raw(const std::string& S) {
    Bytes += S;
    return *this;
  }
  TByteWriter& Fill(size_t Count, std::uint8_t V = 0) {
    Bytes.append(Count, static_cast<char>(V));
    return *this;
  }
  size_t Size() const { return Bytes.size(); }

  std::string Bytes;
};

inline std::span<const std::uint8_t> AsBytes(const std::string& S) {
  return {reinterpret_cast<const std::uint8_t*>(S.data()), S.size()};
}

// The pixels of a bitmap, rows from the top.
inline std::vector<std::uint32_t> PixelsOf(const TkoBitmap& Bitmap) {
  const std::uint32_t* Bits = Bitmap.GetBits();
  if (!Bits) return {};
  return {Bits, Bits + static_cast<size_t>(Bitmap.GetWidth()) * static_cast<size_t>(Bitmap.GetHeight())};
}

inline void SetPixels(TkoBitmap& Bitmap, std::int32_t Width, std::int32_t Height,
                      const std::vector<std::uint32_t>& Pixels) {
  Bitmap.SetSize(Width, Height);
  std::copy(Pixels.begin(), Pixels.end(), Bitmap.GetBits());
}

// A GIF image data block: the minimum code size, then sub-blocks of codes MinCodeSize + 1
// bits wide. Only literal codes are sent, with a clear code often enough that the code
// size never grows.
inline std::string GifLiteralLzw(const std::vector<std::uint8_t>& Indexes, int MinCodeSize) {
  const std::uint32_t Clear = 1u << MinCodeSize;
  const int Width = MinCodeSize + 1;
  const size_t Chunk = (size_t{1} << MinCodeSize) - 3;
  std::string Packed;
  std::uint32_t Buffer = 0;
  int Bits = 0;
  const auto Put = [&](std::uint32_t Code) {
    Buffer |= Code << Bits;
    Bits += Width;
    while (Bits >= 8) {
      Packed.push_back(static_cast<char>(Buffer & 255));
      Buffer >>= 8;
      Bits -= 8;
    }
  };
  for (size_t I = 0; I < Indexes.size(); ++I) {
    if (I % Chunk == 0) Put(Clear);
    Put(Indexes[I]);
  }
  Put(Clear + 1);
  if (Bits > 0) Packed.push_back(static_cast<char>(Buffer & 255));
  std::string Out(1, static_cast<char>(MinCodeSize));
  for (size_t Pos = 0; Pos < Packed.size(); Pos += 255) {
    const size_t N = std::min<size_t>(255, Packed.size() - Pos);
    Out.push_back(static_cast<char>(N));
    Out += Packed.substr(Pos, N);
  }
  Out.push_back('\0');
  return Out;
}

inline std::uint32_t Crc32(const std::string& Data) {
  std::uint32_t Crc = 0xFFFFFFFFu;
  for (const char C : Data) {
    Crc ^= static_cast<std::uint8_t>(C);
    for (int K = 0; K < 8; ++K) Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1)));
  }
  return ~Crc;
}

// An 8-bit RGBA PNG; Pixels are plain 0xAARRGGBB, rows from the top.
inline std::string StoredPng(std::uint32_t Width, std::uint32_t Height, const std::vector<std::uint32_t>& Pixels) {
  const auto Chunk = [](TByteWriter& W, const std::string& Type, const std::string& Data) {
    W.U32BE(static_cast<std::uint32_t>(Data.size())).Raw(Type).Raw(Data).U32BE(Crc32(Type + Data));
  };
  std::string Raw;
  for (std::uint32_t Y = 0; Y < Height; ++Y) {
    Raw.push_back('\0');  // filter: none
    for (std::uint32_t X = 0; X < Width; ++X) {
      const std::uint32_t P = Pixels[Y * Width + X];
      for (const int Shift : {16, 8, 0, 24}) Raw.push_back(static_cast<char>((P >> Shift) & 255));
    }
  }
  std::uint32_t A = 1, B = 0;
  for (const char C : Raw) {
    A = (A + static_cast<std::uint8_t>(C)) % 65521;
    B = (B + A) % 65521;
  }
  TByteWriter Z;
  Z.U8(0x78).U8(0x01);
  for (size_t Pos = 0; Pos == 0 || Pos < Raw.size(); Pos += 65535) {
    const size_t N = std::min<size_t>(65535, Raw.size() - Pos);
    Z.U8(Pos + N >= Raw.size() ? 1 : 0).U16(static_cast<std::uint32_t>(N)).U16(static_cast<std::uint32_t>(~N & 0xFFFF));
    Z.Raw(Raw.substr(Pos, N));
  }
  Z.U32BE(B << 16 | A);
  TByteWriter Png;
  Png.Raw("\x89PNG\r\n\x1A\n");
  TByteWriter Header;
  Header.U32BE(Width).U32BE(Height).U8(8).U8(6).U8(0).U8(0).U8(0);
  Chunk(Png, "IHDR", Header.Bytes);
  Chunk(Png, "IDAT", Z.Bytes);
  Chunk(Png, "IEND", "");
  return Png.Bytes;
}

// An 8-bit RLE BMP of Width x Height in under 100 bytes: one run of four pixels, then the
// end of the picture (the rest stays transparent).
inline std::string RleBmp(std::int32_t Width, std::int32_t Height) {
  TByteWriter W;
  W.Raw("BM").U32(0).U32(0).U32(14 + 40 + 8);
  W.U32(40).I32(Width).I32(Height).U16(1).U16(8).U32(1).U32(0).U32(0).U32(0).U32(2).U32(0);
  W.U32(0xFF0000).U32(0x00FF00);  // the palette
  W.U8(4).U8(1).U8(0).U8(1);      // four pixels of colour 1, end of picture
  return W.Bytes;
}

// A little-endian grey TIFF of Width x Height, 8 bits, in one deflate strip whose bytes are
// Strip and whose declared length is DeclaredBytes: a file of a hundred bytes may declare
// a picture of a gigabyte.
inline std::string OneStripDeflateTiff(std::uint32_t Width, std::uint32_t Height, const std::string& Strip,
                                       std::uint32_t DeclaredBytes) {
  constexpr std::uint16_t Entries = 9;
  constexpr std::uint32_t StripOffset = 8 + 2 + Entries * 12 + 4;
  TByteWriter W;
  W.Raw("II").U16(42).U32(8).U16(Entries);
  const auto Short = [&](std::uint16_t Tag, std::uint16_t Value) { W.U16(Tag).U16(3).U32(1).U16(Value).U16(0); };
  const auto Long = [&](std::uint16_t Tag, std::uint32_t Value) { W.U16(Tag).U16(4).U32(1).U32(Value); };
  Long(256, Width);
  Long(257, Height);
  Short(258, 8);  // bits per sample
  Short(259, 8);  // deflate
  Short(262, 1);  // black is zero
  Long(273, StripOffset);
  Short(277, 1);  // samples per pixel
  Long(278, Height);
  Long(279, DeclaredBytes);
  W.U32(0).Raw(Strip);
  return W.Bytes;
}

// The first bytes of a zlib stream of zeros: what begins a deflate strip of a blank picture.
inline std::string ZerosDeflatePrefix() { return std::string("\x78\xDA\xED\xC1\x31\x01\x00\x00\x00\xC2\xA0\xF5", 12); }

inline std::filesystem::path PictureData(const std::string& Name) {
  return std::filesystem::path(ZENTARO_TEST_DATA) / "pictures" / Name;
}

inline std::string ReadFileBytes(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// A malformed file from tests/data/pictures/malformed is refused with a reason that says
// Reason, and the bitmap keeps the pixel it had.
inline void ExpectRefused(TkoDecodeResult (*Decode)(std::span<const std::uint8_t>, TkoBitmap&, const TkoDecodeOptions&),
                          const std::string& File, const std::string& Reason) {
  SCOPED_TRACE(File);
  const std::string Data = ReadFileBytes(PictureData("malformed") / File);
  ASSERT_FALSE(Data.empty());
  TkoBitmap Out;
  SetPixels(Out, 1, 1, {0xFF123456});
  const auto Result = Decode(AsBytes(Data), Out, {});
  EXPECT_FALSE(Result.Ok);
  EXPECT_NE(Result.Kind, TkoImageError::None);
  EXPECT_NE(Result.Error.find(Reason), std::string::npos) << Result.Error;
  EXPECT_EQ(PixelsOf(Out), std::vector<std::uint32_t>{0xFF123456});
}

}  // namespace ko::test

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/vector/host/codec/picture_bytes.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"

namespace ko {
namespace {

using test::AsBytes;
using test::PixelsOf;
using test::TByteWriter;

// Opaque ARGB values; the expected pixels in these tests are premultiplied, so opaque colours read
// the same either way.
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF, Black = 0xFF000000;

// A BITMAPINFOHEADER, or a larger header of Size bytes whose masks (red, green, blue,
// alpha) sit at offset 40; the fields past them stay zero.
std::string InfoHeader(std::int32_t Width, std::int32_t Height, std::uint16_t Bits, std::uint32_t Compression,
                       std::uint32_t ColorsUsed = 0, std::uint32_t Size = 40, std::vector<std::uint32_t> Masks = {}) {
  // Header size, width, height, one plane, bit count, compression, an image size of 0, 2835 pixels
  // per metre both ways, then the colours used and an important-colours count of 0.
  TByteWriter W;
  W.U32(Size).I32(Width).I32(Height).U16(1).U16(Bits).U32(Compression).U32(0).U32(2835).U32(2835);
  W.U32(ColorsUsed).U32(0);
  // Masks only fit in headers of more than 40 bytes; for Size 108 with four masks, 56 bytes are
  // written and Fill pads the other 52 with zeros.
  for (const std::uint32_t M : Masks) W.U32(M);
  W.Fill(Size - W.Size());
  return W.Bytes;
}

// Colour table entries (blue, green, red, reserved) from 0xRRGGBB values.
std::string Palette(const std::vector<std::uint32_t>& Colors) {
  TByteWriter W;
  // Each entry is stored low byte first, so 0xFF0000 (red) becomes 00 00 FF 00.
  for (const std::uint32_t C : Colors) W.U8(C).U8(C >> 8).U8(C >> 16).U8(0);
  return W.Bytes;
}

// Bit fields placed after a 40-byte header, as little-endian 32-bit words, for compression 3 or 6.
std::string Masks(const std::vector<std::uint32_t>& Values) {
  TByteWriter W;
  for (const std::uint32_t M : Values) W.U32(M);
  return W.Bytes;
}

// A BMP file: file header, then Header (info header, masks, colour table), then Pixels.
std::string BmpFile(const std::string& Header, const std::string& Pixels) {
  TByteWriter W;
  // The 14-byte file header: "BM", total size, reserved zero, then the pixel offset; a 40-byte
  // header plus a 2-colour table gives offset 62, and 8 pixel bytes make the size 70.
  W.Raw("BM").U32(static_cast<std::uint32_t>(14 + Header.size() + Pixels.size())).U32(0);
  W.U32(static_cast<std::uint32_t>(14 + Header.size())).Raw(Header).Raw(Pixels);
  return W.Bytes;
}

std::string Bytes(std::initializer_list<std::uint8_t> List) { return std::string(List.begin(), List.end()); }

// Index 0 is red, 1 green, 2 blue and 3 white.
const std::vector<std::uint32_t> FourColors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

TEST(DecodeBmp, ReadsEveryBitDepthCompressionAndHeader) {
  struct Case {
    const char* Name;
    // With 32 bits, a fourth byte that is zero in every pixel means opaque, while a single
    // non-zero alpha makes the zero ones transparent (0 once premultiplied).
    std::string File;
    // Narrow channels are scaled to eight bits with rounding: a 5-bit blue of 16 gives 16 × 255 /
    // 31 ≈ 131.6, so 0x84, and a 6-bit green of 32 gives 0x82.
    std::int32_t Width, Height;
    // Expected pixels are premultiplied: bytes 10 20 30 80 are blue, green, red and alpha, and red
    // 0x30 × 0x80 / 255 ≈ 24 gives 0x18, so the pixel is 0x80181008.
    std::vector<std::uint32_t> Pixels;  // expected, rows from the top
  };
  // In the 1-bit case rows are bottom-up and padded to four bytes: file row 0 is 0x40, whose top
  // two bits 0 and 1 give Black then White for the bottom row, and 0x80 gives White then Black for
  // the top row.
  const Case Cases[] = {
      {"1 bit, rows bottom-up",
       BmpFile(InfoHeader(2, 2, 1, 0) + Palette({0x000000, 0xFFFFFF}), Bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0})),
       2, 2, {White, Black, Black, White}},
      {"4 bits, 4 colours used",
       BmpFile(InfoHeader(3, 1, 4, 0, 4) + Palette(FourColors), Bytes({0x01, 0x20, 0, 0})),
       3, 1, {Red, Green, Blue}},
      {"8 bits, an index past the table is black",
       BmpFile(InfoHeader(2, 2, 8, 0, 4) + Palette(FourColors), Bytes({1, 2, 0, 0, 3, 9, 0, 0})),
       2, 2, {White, Black, Green, Blue}},
      {"16 bits, default 5-5-5",
       BmpFile(InfoHeader(3, 1, 16, 0), Bytes({0x00, 0x7C, 0xE0, 0x03, 0x10, 0x00, 0, 0})),
       3, 1, {Red, Green, 0xFF000084}},
      {"16 bits, 5-6-5 bit fields after the header",
       BmpFile(InfoHeader(3, 1, 16, 3) + Masks({0xF800, 0x07E0, 0x001F}), Bytes({0x00, 0xF8, 0xE0, 0x07, 0x00, 0x04, 0, 0})),
       3, 1, {Red, Green, 0xFF008200}},
      {"16 bits, 1-5-5-5 with alpha in a V4 header",
       BmpFile(InfoHeader(2, 1, 16, 3, 0, 108, {0x7C00, 0x03E0, 0x001F, 0x8000}), Bytes({0x00, 0xFC, 0xE0, 0x03})),
       2, 1, {Red, 0}},
      {"24 bits",
       BmpFile(InfoHeader(2, 1, 24, 0), Bytes({0x10, 0x20, 0x30, 0xFF, 0, 0, 0, 0})),
       2, 1, {0xFF302010, Blue}},
      {"24 bits, top-down",
       BmpFile(InfoHeader(1, -2, 24, 0), Bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0})),
       1, 2, {Red, Green}},
      {"32 bits, all-zero fourth byte means opaque",
       BmpFile(InfoHeader(2, 1, 32, 0), Bytes({0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0})),
       2, 1, {0xFF302010, 0xFF605040}},
      {"32 bits, fourth byte as alpha",
       BmpFile(InfoHeader(2, 1, 32, 0), Bytes({0x10, 0x20, 0x30, 0x80, 0, 0, 0xFF, 0xFF})),
       2, 1, {0x80181008, Red}},
      {"32 bits, V4 bit fields in red-green-blue-alpha byte order",
       BmpFile(InfoHeader(2, 1, 32, 3, 0, 108, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}),
               Bytes({0x30, 0x20, 0x10, 0xFF, 0x30, 0x20, 0x10, 0x00})),
       2, 1, {0xFF302010, 0}},
      {"32 bits, V4 alpha mask but every alpha zero",
       BmpFile(InfoHeader(1, 1, 32, 3, 0, 108, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), Bytes({0x10, 0x20, 0x30, 0})),
       1, 1, {0xFF302010}},
      {"32 bits, V5 header, top-down",
       BmpFile(InfoHeader(1, -2, 32, 3, 0, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
               Bytes({0, 0, 0xFF, 0x40, 0, 0xFF, 0, 0xFF})),
       1, 2, {0x40400000, Green}},
      {"32 bits, alpha bit fields after the 40-byte header",
       BmpFile(InfoHeader(1, 1, 32, 6) + Masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}), Bytes({0, 0, 0xFF, 0x80})),
       1, 1, {0x80800000}},
      {"RLE8 with runs, a literal run, a move and unset pixels",
       BmpFile(InfoHeader(4, 3, 8, 1, 4) + Palette(FourColors),
               Bytes({4, 0, 0, 0,                     // file row 0: four of index 0
                      0, 3, 1, 2, 3, 0, 1, 0, 0, 0,   // row 1: literal 1 2 3 (padded), one 0
                      0, 2, 2, 0, 2, 3, 0, 1})),      // row 2: skip two, two of 3, end
       4, 3,
       {0, 0, White, White,  //
        Green, Blue, White, Red,  //
        Red, Red, Red, Red}},
      {"RLE4 with alternating runs and a literal run",
       BmpFile(InfoHeader(4, 2, 4, 2, 4) + Palette(FourColors),
               Bytes({4, 0x12, 0, 0,       // file row 0: 1 2 1 2
                      0, 3, 0x30, 0x10,    // row 1: literal 3 0 1
                      0, 1})),
       4, 2, {White, Red, Green, 0, Green, Blue, Green, Blue}},
      {"OS/2 core header with a 3-byte colour table",
       [] {
         // A 12-byte core header with 16-bit width, height, planes and bit count: 2 × 1 pixels at
         // 1 bit.
         TByteWriter W;
         W.U32(12).U16(2).U16(1).U16(1).U16(1);
         // Core colour-table entries have three bytes (blue, green, red), so entry 1 (00 00 FF) is
         // red, and pixel byte 0x40 selects entries 0 and 1.
         W.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0xFF);  // black, red
         return BmpFile(W.Bytes, Bytes({0x40, 0, 0, 0}));
       }(),
       2, 1, {Black, Red}},
  };
  // In the RLE8 case the bottom row is four of red; the middle row is the literal 1 2 3 (padded to
  // a word), then one red; the top row skips two pixels, which stay 0, and gets two whites before
  // the end-of-picture code.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoBitmap Out;
    // The bytes are decoded from memory with default options.
    const TkoDecodeResult Result = DecodeBmp(AsBytes(C.File), Out, {});
    ASSERT_TRUE(Result.Ok) << Result.Error;
    EXPECT_EQ(Out.GetWidth(), C.Width);
    EXPECT_EQ(Out.GetHeight(), C.Height);
    // PixelsOf lists rows from the top, whichever way the file stores them.
    EXPECT_EQ(PixelsOf(Out), C.Pixels);
  }
}

TEST(DecodeBmp, AZeroPixelDataOffsetMeansThePixelsFollowTheTable) {
  std::string File = BmpFile(InfoHeader(1, 1, 24, 0), Bytes({0, 0, 0xFF, 0}));
  // Bytes 10 to 13 are the pixel offset in the file header; zeroing them must make the decoder
  // start the pixels right after the header and colour table.
  File[10] = File[11] = File[12] = File[13] = 0;
  TkoBitmap Out;
  ASSERT_TRUE(DecodeBmp(AsBytes(File), Out, {}).Ok);
  EXPECT_EQ(PixelsOf(Out), std::vector<std::uint32_t>{Red});
}

TEST(EncodeBmp, EveryPremultipliedPixelSurvivesARoundTrip) {
  // Row y has alpha y + 1; along the row the channels take every value that alpha allows.
  TkoBitmap Picture(256, 255);
  std::vector<std::uint32_t> Expected;
  // Row Alpha - 1 holds red C = min(X, Alpha), green Alpha - C and blue C / 2, all at most Alpha,
  // so every value is a valid premultiplied pixel; e.g. alpha 3 at X 10 gives 0x03030001.
  for (std::uint32_t Alpha = 1; Alpha <= 255; ++Alpha)
    for (std::uint32_t X = 0; X < 256; ++X) {
      const std::uint32_t C = std::min(X, Alpha);
      Expected.push_back(Alpha << 24 | C << 16 | (Alpha - C) << 8 | C / 2);
    }
  test::SetPixels(Picture, 256, 255, Expected);
  std::string File;
  ASSERT_TRUE(EncodeBmp(Picture, "", File).Ok);
  TkoBitmap Back;
  ASSERT_TRUE(DecodeBmp(AsBytes(File), Back, {}).Ok);
  // Exact equality requires that un-premultiplying on encode and premultiplying on decode give
  // back every stored value.
  EXPECT_EQ(PixelsOf(Back), Expected);
}

TEST(EncodeBmp, TranslucentPicturesGet32BitsWithAnAlphaMaskInAV4Header) {
  TkoBitmap Picture;
  // 0x80400000 is red at half alpha with premultiplied red 0x40, which is written plain as red
  // 0x80.
  test::SetPixels(Picture, 2, 1, {0x80400000, Green});
  // The output keeps any bytes already in it; the BMP is appended after them.
  std::string File = "xy";  // the encoder appends
  ASSERT_TRUE(EncodeBmp(Picture, "", File).Ok);
  const std::string Bmp = File.substr(2);
  EXPECT_EQ(File.substr(0, 2), "xy");
  // A 14-byte file header, a 108-byte V4 header and two 4-byte pixels.
  ASSERT_EQ(Bmp.size(), 14u + 108 + 8);
  TByteWriter Header;
  // File size 130 = 14 + 108 + 8, and the pixels start at 122 = 14 + 108.
  Header.Raw("BM").U32(130).U32(0).U32(122);
  // Header size 108, 2 × 1 pixels, one plane, 32 bits, compression 3 (bit fields), 8 bytes of
  // image, and 3780 pixels per metre both ways.
  Header.U32(108).U32(2).U32(1).U16(1).U16(32).U32(3).U32(8).U32(3780).U32(3780).U32(0).U32(0);
  // The red, green, blue and alpha masks, then the colour-space tag; only the first 74 bytes of
  // the file are compared, so the rest of the V4 header goes unchecked.
  Header.U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0xFF000000).U32(0x73524742);
  EXPECT_EQ(Bmp.substr(0, 74), Header.Bytes);
  // Plain (not premultiplied) blue, green, red, alpha.
  EXPECT_EQ(Bmp.substr(122), Bytes({0, 0, 0x80, 0x80, 0, 0xFF, 0, 0xFF}));
}

TEST(EncodeBmp, OpaquePicturesGet24BitsBottomUpWithPaddedRows) {
  TkoBitmap Picture;
  test::SetPixels(Picture, 3, 2, {Red, Green, Blue, White, Black, 0xFF102030});
  std::string File;
  ASSERT_TRUE(EncodeBmp(Picture, "", File).Ok);
  // Each row has 3 × 3 = 9 bytes, padded to 12, over two rows.
  ASSERT_EQ(File.size(), 14u + 40 + 2 * 12);
  TByteWriter Header;
  // A positive height of 2 means bottom-up, with 24 bits, no compression and 24 bytes of image;
  // the first 38 bytes are compared.
  Header.Raw("BM").U32(78).U32(0).U32(54).U32(40).U32(3).U32(2).U16(1).U16(24).U32(0).U32(24);
  EXPECT_EQ(File.substr(0, 38), Header.Bytes);
  // The bottom row comes first: White, Black and 0xFF102030 as blue, green, red, then three pad
  // bytes.
  EXPECT_EQ(File.substr(54), Bytes({0xFF, 0xFF, 0xFF, 0, 0,    0, 0x30, 0x20, 0x10, 0, 0, 0,  // bottom row
                                    0,    0,    0xFF, 0, 0xFF, 0, 0xFF, 0,    0,    0, 0, 0}));
  TkoBitmap Back;
  ASSERT_TRUE(DecodeBmp(AsBytes(File), Back, {}).Ok);
  EXPECT_EQ(PixelsOf(Back), PixelsOf(Picture));
}

TEST(EncodeBmp, AnEmptyBitmapWritesNothing) {
  const TkoBitmap Empty;
  std::string File = "kept";
  // With no pixels to write, the encoder reports an error and the output string keeps its earlier
  // contents.
  const TkoDecodeResult Result = EncodeBmp(Empty, "", File);
  EXPECT_FALSE(Result.Ok);
  EXPECT_FALSE(Result.Error.empty());
  EXPECT_EQ(File, "kept");
}

TEST(ReadBmpSize, ReadsTheDeclaredSizeWithoutThePixels) {
  std::int32_t Width = 0, Height = 0;
  // Top-down, and far more pixels than the file holds: the header alone is read.
  const std::string File = BmpFile(InfoHeader(100000, -3, 24, 0), "");
  ASSERT_TRUE(ReadBmpSize(AsBytes(File), Width, Height));
  EXPECT_EQ(Width, 100000);
  EXPECT_EQ(Height, 3);
  // Twenty bytes end inside the header, and a zero width is refused as a size.
  EXPECT_FALSE(ReadBmpSize(AsBytes(File.substr(0, 20)), Width, Height));
  EXPECT_FALSE(ReadBmpSize(AsBytes(BmpFile(InfoHeader(0, 3, 24, 0), "")), Width, Height));
}

TEST(DecodeBmp, MalformedFilesFailWithAReasonAndLeaveTheBitmapAlone) {
  struct Case {
    const char* File;
    const char* Reason;  // part of the error text
  };
  // Each file is a stored malformed BMP, and the reason is a part the error text must contain.
  const Case Cases[] = {
      {"bmp_not_bmp.bmp", "not a BMP"},
      {"bmp_truncated_header.bmp", "truncated"},
      {"bmp_bad_header_size.bmp", "header size 20"},
      {"bmp_huge_declared_size.bmp", "too large: 100000 x 100000"},  // 60 bytes in all
      {"bmp_height_int_min.bmp", "too large"},
      {"bmp_zero_width.bmp", "no pixels"},
      {"bmp_zero_height.bmp", "no pixels"},
      {"bmp_negative_width.bmp", "negative"},
      {"bmp_unsupported_bits.bmp", "7 bits per pixel"},
      {"bmp_unsupported_compression.bmp", "compression 9"},
      {"bmp_rle_bits_mismatch.bmp", "RLE compression does not match"},
      {"bmp_palette_count_too_big.bmp", "1000 palette colours"},
      {"bmp_palette_beyond_data.bmp", "palette of 200 colours"},
      {"bmp_offset_beyond_file.bmp", "offset 5000 lies beyond the end"},
      {"bmp_offset_inside_header.bmp", "offset 20 lies inside"},
      {"bmp_pixels_truncated.bmp", "pixel data is truncated: 318 bytes needed, 20 present"},
      {"bmp_zero_mask.bmp", "mask of the BMP is zero"},
      {"bmp_mask_too_wide.bmp", "wider than its 16-bit"},
      {"bmp_mask_not_contiguous.bmp", "not one run"},
      {"bmp_masks_beyond_data.bmp", "masks lie past"},
      {"bmp_rle_run_past_row.bmp", "passes the end of a row"},
      {"bmp_rle_literal_past_row.bmp", "passes the end of a row"},
      {"bmp_rle_run_past_image.bmp", "passes the end of the picture"},
      {"bmp_rle_move_past_image.bmp", "move in the BMP passes"},
      {"bmp_rle_truncated.bmp", "ends before the end"},
      {"bmp_rle_literal_truncated.bmp", "ends inside a literal"},
  };
  // Each file, with DecodeBmp and the expected reason, is handed to ExpectRefused.
  for (const Case& C : Cases) test::ExpectRefused(DecodeBmp, C.File, C.Reason);
}

}  // namespace
}  // namespace ko

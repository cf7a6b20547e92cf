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

// One image of an icon file: its directory fields and its data.
struct TEntry {
  std::uint8_t Width, Height;
  std::uint16_t BitCount;
  std::string Data;
};

std::string IcoFile(const std::vector<TEntry>& Entries) {
  TByteWriter W;
  W.U16(0).U16(1).U16(static_cast<std::uint32_t>(Entries.size()));
  std::uint32_t Offset = static_cast<std::uint32_t>(6 + 16 * Entries.size());
  for (const TEntry& E : Entries) {
    W.U8(E.Width).U8(E.Height).U8(0).U8(0).U16(1).U16(E.BitCount);
    W.U32(static_cast<std::uint32_t>(E.Data.size())).U32(Offset);
    Offset += static_cast<std::uint32_t>(E.Data.size());
  }
  for (const TEntry& E : Entries) W.Raw(E.Data);
  return W.Bytes;
}

// A DIB icon image of Size x Size pixels: info header with the doubled height, colour
// table, colour rows and AND mask rows (both bottom-up, padded to 4 bytes). Pixel is one
// stored pixel's bytes, repeated; MaskBits the AND mask's bits of every row.
std::string IconDib(std::int32_t Size, std::uint16_t Bits, const std::string& Pixel, std::uint32_t MaskBits = 0,
                    const std::vector<std::uint32_t>& Palette = {}) {
  TByteWriter W;
  W.U32(40).I32(Size).I32(2 * Size).U16(1).U16(Bits).U32(0).U32(0).U32(0).U32(0);
  W.U32(static_cast<std::uint32_t>(Palette.size())).U32(0);
  for (const std::uint32_t C : Palette) W.U8(C).U8(C >> 8).U8(C >> 16).U8(0);
  const size_t RowBytes = (static_cast<size_t>(Size) * Bits + 31) / 32 * 4;
  for (std::int32_t Y = 0; Y < Size; ++Y) {
    std::string Row;
    for (std::int32_t X = 0; X < Size; ++X) Row += Pixel;
    Row.resize(RowBytes, '\0');
    W.Raw(Row);
  }
  for (std::int32_t Y = 0; Y < Size; ++Y) W.U32BE(MaskBits);
  return W.Bytes;
}

std::string Bytes(std::initializer_list<std::uint8_t> List) { return std::string(List.begin(), List.end()); }

// Four entries of one colour each: 1 x 1 in 32 bits (red), 2 x 2 in 8 bits (green),
// 3 x 3 in 24 bits (blue), and 2 x 2 again in 32 bits (white).
std::string FourSizes() {
  return IcoFile({
      {1, 1, 32, IconDib(1, 32, Bytes({0, 0, 0xFF, 0xFF}))},
      {2, 2, 8, IconDib(2, 8, Bytes({0}), 0, {0x00FF00})},
      {3, 3, 24, IconDib(3, 24, Bytes({0xFF, 0, 0}))},
      {2, 2, 32, IconDib(2, 32, Bytes({0xFF, 0xFF, 0xFF, 0xFF}))},
  });
}

TEST(DecodeIco, PicksTheSmallestEntryThatCoversTheFitSizeElseTheBiggest) {
  struct Case {
    std::int32_t FitWidth, FitHeight;
    std::int32_t Size;
    std::uint32_t Color;
  };
  const Case Cases[] = {
      {0, 0, 3, 0xFF0000FF},                                                   // no fit size: the biggest
      {2, 0, 3, 0xFF0000FF},                                                   // a fit size needs both sides
      {1, 1, 1, 0xFFFF0000},                                                   // exactly covered
      {2, 2, 2, 0xFFFFFFFF},                                                   // two 2 x 2 entries: the deeper colour
      {2, 1, 2, 0xFFFFFFFF},    {3, 2, 3, 0xFF0000FF}, {4, 4, 3, 0xFF0000FF},  // none covers: the biggest
      {1000, 1, 3, 0xFF0000FF},
  };
  const std::string File = FourSizes();
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.FitWidth << " x " << C.FitHeight);
    TkoBitmap Out;
    TkoDecodeOptions Options;
    Options.FitWidth = C.FitWidth;
    Options.FitHeight = C.FitHeight;
    const TkoDecodeResult Result = DecodeIco(AsBytes(File), Out, Options);
    ASSERT_TRUE(Result.Ok) << Result.Error;
    EXPECT_EQ(Out.GetWidth(), C.Size);
    EXPECT_EQ(Out.GetHeight(), C.Size);
    EXPECT_EQ(PixelsOf(Out), std::vector<std::uint32_t>(static_cast<size_t>(C.Size * C.Size), C.Color));
  }
}

TEST(DecodeIco, EqualSizesWithoutAFitSizePreferTheDeeperColour) {
  const std::string File = IcoFile({
      {2, 2, 8, IconDib(2, 8, Bytes({0}), 0, {0x00FF00})},
      {2, 2, 32, IconDib(2, 32, Bytes({0xFF, 0xFF, 0xFF, 0xFF}))},
      {2, 2, 24, IconDib(2, 24, Bytes({0xFF, 0, 0}))},
  });
  TkoBitmap Out;
  ASSERT_TRUE(DecodeIco(AsBytes(File), Out, {}).Ok);
  EXPECT_EQ(PixelsOf(Out), std::vector<std::uint32_t>(4, 0xFFFFFFFF));
}

TEST(DecodeIco, TheAndMaskMakesPixelsTransparentWhenTheImageHasNoAlpha) {
  // Mask rows 0x40000000: the second pixel of every row is transparent.
  const std::string Paletted = IcoFile({{2, 2, 8, IconDib(2, 8, Bytes({0}), 0x40000000, {0xFF0000})}});
  // 32 bits whose alpha is all zero count as opaque, so the mask applies too.
  const std::string NoAlpha = IcoFile({{2, 2, 32, IconDib(2, 32, Bytes({0, 0, 0xFF, 0}), 0x40000000)}});
  for (const std::string* File : {&Paletted, &NoAlpha}) {
    TkoBitmap Out;
    ASSERT_TRUE(DecodeIco(AsBytes(*File), Out, {}).Ok);
    EXPECT_EQ(PixelsOf(Out), (std::vector<std::uint32_t>{0xFFFF0000, 0, 0xFFFF0000, 0}));
  }
}

TEST(DecodeIco, AlphaInA32BitImageOverridesTheMask) {
  const std::string File = IcoFile({{2, 2, 32, IconDib(2, 32, Bytes({0, 0, 0xFF, 0x80}), 0xC0000000)}});
  TkoBitmap Out;
  ASSERT_TRUE(DecodeIco(AsBytes(File), Out, {}).Ok);
  EXPECT_EQ(PixelsOf(Out), std::vector<std::uint32_t>(4, 0x80800000));
}

TEST(DecodeIco, ReadsPngEntries) {
  // Plain colours: opaque red, transparent, half-transparent red, opaque blue.
  const std::string Png = test::StoredPng(2, 2, {0xFFFF0000, 0x00000000, 0x80FF0000, 0xFF0000FF});
  const std::string File = IcoFile({
      {1, 1, 32, IconDib(1, 32, Bytes({0, 0xFF, 0, 0xFF}))},
      {2, 2, 32, Png},
  });
  TkoBitmap Out;
  const TkoDecodeResult Result = DecodeIco(AsBytes(File), Out, {});
  ASSERT_TRUE(Result.Ok) << Result.Error;
  EXPECT_EQ(PixelsOf(Out), (std::vector<std::uint32_t>{0xFFFF0000, 0, 0x80800000, 0xFF0000FF}));
  std::int32_t Width = 0, Height = 0;
  ASSERT_TRUE(ReadIcoSize(AsBytes(File), Width, Height));
  EXPECT_EQ(Width, 2);
  EXPECT_EQ(Height, 2);
}

TEST(DecodeIco, ADamagedBestEntryGivesWayToTheNextOne) {
  std::string File = IcoFile({
      {1, 1, 32, IconDib(1, 32, Bytes({0, 0xFF, 0, 0xFF}))},
      {3, 3, 24, IconDib(3, 24, Bytes({0xFF, 0, 0}))},
  });
  // The 3 x 3 image's header (after the directory and the 48-byte first image) now
  // declares 7 bits per pixel, which no DIB has.
  File[6 + 2 * 16 + 48 + 14] = 7;
  TkoBitmap Out;
  const TkoDecodeResult Result = DecodeIco(AsBytes(File), Out, {});
  ASSERT_TRUE(Result.Ok) << Result.Error;
  EXPECT_EQ(PixelsOf(Out), std::vector<std::uint32_t>{0xFF00FF00});
}

TEST(ReadIcoSize, GivesTheSizeOfTheEntryDecodedWithoutAFitSize) {
  std::int32_t Width = 0, Height = 0;
  ASSERT_TRUE(ReadIcoSize(AsBytes(FourSizes()), Width, Height));
  EXPECT_EQ(Width, 3);
  EXPECT_EQ(Height, 3);
  EXPECT_FALSE(ReadIcoSize(AsBytes(FourSizes().substr(0, 20)), Width, Height));
}

TEST(DecodeIco, MalformedFilesFailWithAReasonAndLeaveTheBitmapAlone) {
  struct Case {
    const char* File;
    const char* Reason;  // part of the error text
  };
  const Case Cases[] = {
      {"ico_truncated_header.ico", "truncated inside its header"},
      {"ico_not_icon.ico", "not an icon"},
      {"ico_zero_count.ico", "no images"},
      {"ico_directory_beyond_file.ico", "directory of 3 entries runs past"},
      {"ico_entry_offset_beyond_file.ico", "offset 1000, 48 bytes) lies past the end of the file (70 bytes)"},
      {"ico_entry_size_beyond_file.ico", "offset 22, 4294967295 bytes) lies past"},
      {"ico_entry_empty.ico", "is empty"},
      {"ico_entry_bad_header.ico", "header of icon image 1 cannot be read"},
      {"ico_huge_declared_size.ico", "too large: 100000 x 100000"},
      {"ico_zero_size.ico", "header of icon image 1 cannot be read"},
      {"ico_mask_truncated.ico", "transparency mask of icon image 1 is truncated"},
      {"ico_pixels_truncated.ico", "pixel data is truncated"},
      {"ico_palette_beyond_entry.ico", "palette of 256 colours runs past"},
      {"ico_compressed_entry.ico", "compressed"},
  };
  for (const Case& C : Cases) test::ExpectRefused(DecodeIco, C.File, C.Reason);
}

}  // namespace
}  // namespace ko

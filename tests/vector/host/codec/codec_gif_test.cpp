// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/vector/host/codec/picture_bytes.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"

namespace ko {
namespace {

using test::AsBytes;
using test::PixelsOf;
using test::TByteWriter;

// Colours are written as 0xAARRGGBB, and all four are fully opaque.
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

// Each TFrame becomes up to three pieces in GifFile, in this order: an optional graphic control
// extension, the image descriptor, and an optional local colour table, followed by the frame's
// image data.
struct TFrame {
  std::uint16_t Left = 0, Top = 0, Width = 1, Height = 1;
  std::vector<std::uint8_t> Indexes;  // in stored order (interlaced frames: pass by pass)
  bool Interlace = false;
  int Transparent = -1;               // a graphic control extension when 0 or more
  std::vector<std::uint32_t> Colors;  // a local colour table when not empty
};

// The frame this returns is not interlaced, has no transparent index and uses the global table, so
// tests set those fields afterwards.
TFrame Frame(std::uint16_t Left, std::uint16_t Top, std::uint16_t Width, std::uint16_t Height,
             std::vector<std::uint8_t> Indexes) {
  TFrame F;
  F.Left = Left;
  F.Top = Top;
  F.Width = Width;
  F.Height = Height;
  F.Indexes = std::move(Indexes);
  return F;
}

void PutColorTable(TByteWriter& W, const std::vector<std::uint32_t>& Colors) {
  // Each colour is written as three bytes in red, green, blue order, and alpha is never written.
  // Each shift brings one channel into the low byte.
  for (const std::uint32_t C : Colors) W.U8(C >> 16).U8(C >> 8).U8(C);
}

// Table sizes are powers of two from 2 to 256; the code size follows from them.
int TableBits(size_t Count) {
  // The result is the smallest Bits of at least 1 with 2^Bits >= Count. For example, Count 1 or 2
  // gives 1, Count 4 gives 2, and Count 16 gives 4. A count that is not a power of two declares a
  // larger table than PutColorTable writes.
  int Bits = 1;
  while ((size_t{1} << Bits) < Count) ++Bits;
  return Bits;
}

std::string GifFile(std::uint16_t Width, std::uint16_t Height, const std::vector<std::uint32_t>& Global,
                    const std::vector<TFrame>& Frames) {
  TByteWriter W;
  W.Raw("GIF89a").U16(Width).U16(Height);
  // The packed field holds 0x80 for a global table, 0x70 for 8-bit colour resolution, and the size
  // code, which declares 2^(code+1) entries. For four colours, TableBits is 2, so the byte is
  // 0xF1. The two zero bytes that follow are the background index and the aspect ratio.
  W.U8(Global.empty() ? 0 : 0x80 | 0x70 | (TableBits(Global.size()) - 1)).U8(0).U8(0);
  PutColorTable(W, Global);
  for (const TFrame& F : Frames) {
    // The extension bytes are: introducer 0x21, label 0xF9, block size 4, flags 1 (a transparent
    // index is given), delay 0, the transparent index, and terminator 0.
    if (F.Transparent >= 0) W.U8(0x21).U8(0xF9).U8(4).U8(1).U16(0).U8(static_cast<std::uint32_t>(F.Transparent)).U8(0);
    W.U8(0x2C).U16(F.Left).U16(F.Top).U16(F.Width).U16(F.Height);
    // 0x80 with the size code declares a local table, and 0x40 marks an interlaced frame. The sort
    // flag is never set.
    W.U8((F.Colors.empty() ? 0 : 0x80 | (TableBits(F.Colors.size()) - 1)) | (F.Interlace ? 0x40 : 0));
    PutColorTable(W, F.Colors);
    // The code size follows the table this frame actually uses. GIF needs a minimum code size of
    // at least 2, so two colours (TableBits 1) still pass 2.
    const size_t Count = F.Colors.empty() ? Global.size() : F.Colors.size();
    W.Raw(test::GifLiteralLzw(F.Indexes, std::max(2, TableBits(Count))));
  }
  // 0x3B is the GIF trailer.
  W.U8(0x3B);
  return W.Bytes;
}

struct TDecoded {
  std::int32_t Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// A failed decode is reported through EXPECT_TRUE rather than ASSERT, so the caller's comparisons
// still run against whatever Out holds.
TDecoded Decoded(const std::string& File) {
  TkoBitmap Out;
  const TkoDecodeResult Result = DecodeGif(AsBytes(File), Out, {});
  EXPECT_TRUE(Result.Ok) << Result.Error;
  return {Out.GetWidth(), Out.GetHeight(), PixelsOf(Out)};
}

TEST(DecodeGif, ReadsIndexedPixelsThroughTheGlobalTable) {
  const TDecoded Out = Decoded(GifFile(2, 2, {Red, Green, Blue, White}, {Frame(0, 0, 2, 2, {0, 1, 2, 3})}));
  EXPECT_EQ(Out.Width, 2);
  EXPECT_EQ(Out.Height, 2);
  EXPECT_EQ(Out.Pixels, (std::vector<std::uint32_t>{Red, Green, Blue, White}));
}

TEST(DecodeGif, TheGraphicControlExtensionNamesTheTransparentIndex) {
  TFrame F = Frame(0, 0, 3, 1, {0, 1, 2});
  F.Transparent = 1;
  const TDecoded Out = Decoded(GifFile(3, 1, {Red, Green, Blue, White}, {F}));
  // The transparent index 1 turns the middle pixel into 0 (every channel zero) instead of Green.
  EXPECT_EQ(Out.Pixels, (std::vector<std::uint32_t>{Red, 0, Blue}));
}

TEST(DecodeGif, OnlyTheFirstFrameIsRead) {
  TFrame Second = Frame(0, 0, 2, 1, {2, 2});
  Second.Transparent = 0;  // its control extension must not change the first frame
  // If the second frame were read, both pixels would become Blue, and its transparent index 0
  // would clear the first pixel.
  const TDecoded Out = Decoded(GifFile(2, 1, {Red, Green, Blue, White}, {Frame(0, 0, 2, 1, {0, 1}), Second}));
  EXPECT_EQ(Out.Pixels, (std::vector<std::uint32_t>{Red, Green}));
}

TEST(DecodeGif, InterlacedRowsArrivePassByPass) {
  // Ten rows of one pixel whose index is the row number, sent in the four passes.
  std::vector<std::uint32_t> Grey;
  for (std::uint32_t I = 0; I < 16; ++I) Grey.push_back(0xFF000000u | I * 0x111111u);
  // The stored order follows the four passes: rows 0 and 8 (every 8th from 0), row 4 (every 8th
  // from 4), rows 2 and 6 (every 4th from 2), then the odd rows. The decoder must put them back
  // into rows 0 to 9.
  TFrame F = Frame(0, 0, 1, 10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9});
  F.Interlace = true;
  const TDecoded Out = Decoded(GifFile(1, 10, Grey, {F}));
  std::vector<std::uint32_t> Expected;
  for (std::uint32_t Row = 0; Row < 10; ++Row) Expected.push_back(0xFF000000u | Row * 0x111111u);
  EXPECT_EQ(Out.Pixels, Expected);
}

TEST(DecodeGif, TheFrameIsPlacedOnTheLogicalScreen) {
  // Indexes 2 and 3 land at screen (1,1) and (2,1), and every pixel the frame does not cover stays
  // 0.
  const TDecoded Out = Decoded(GifFile(4, 3, {Red, Green, Blue, White}, {Frame(1, 1, 2, 1, {2, 3})}));
  EXPECT_EQ(Out.Pixels, (std::vector<std::uint32_t>{0, 0, 0, 0,         //
                                                    0, Blue, White, 0,  //
                                                    0, 0, 0, 0}));
}

TEST(DecodeGif, TheScreenClipsAFrameThatReachesPastIt) {
  // Only the frame's top-left pixel (index 0, Red) falls inside the 2 x 2 screen, at (1,1), which
  // is the last pixel in row order.
  const TDecoded Out = Decoded(GifFile(2, 2, {Red, Green, Blue, White}, {Frame(1, 1, 2, 2, {0, 1, 2, 3})}));
  EXPECT_EQ(Out.Width, 2);
  EXPECT_EQ(Out.Height, 2);
  EXPECT_EQ(Out.Pixels, (std::vector<std::uint32_t>{0, 0, 0, Red}));
}

TEST(DecodeGif, AFrameOffTheScreenLeavesItTransparent) {
  // Far off: the canvas stays the screen's size whatever the frame's offset.
  const TDecoded Out = Decoded(GifFile(4, 4, {Red, Green, Blue, White}, {Frame(8193, 31233, 2, 2, {0, 1, 2, 3})}));
  EXPECT_EQ(Out.Width, 4);
  EXPECT_EQ(Out.Height, 4);
  EXPECT_EQ(Out.Pixels, std::vector<std::uint32_t>(16, 0));
}

TEST(DecodeGif, AFirstFrameBiggerThanTheScreenBecomesTheScreen) {
  // The canvas takes the frame's 2 x 2 size and its offset of (5,7) is dropped, so all four pixels
  // start at the top left.
  const TDecoded Out = Decoded(GifFile(1, 1, {Red, Green, Blue, White}, {Frame(5, 7, 2, 2, {0, 1, 2, 3})}));
  EXPECT_EQ(Out.Width, 2);
  EXPECT_EQ(Out.Height, 2);
  EXPECT_EQ(Out.Pixels, (std::vector<std::uint32_t>{Red, Green, Blue, White}));
}

TEST(DecodeGif, ALocalColourTableReplacesTheGlobalOne) {
  TFrame F = Frame(0, 0, 2, 1, {0, 1});
  F.Colors = {White, Blue};
  // The two-entry global table would map indexes 0 and 1 to Red and Green, so White and Blue show
  // the local table won.
  const TDecoded Out = Decoded(GifFile(2, 1, {Red, Green}, {F}));
  EXPECT_EQ(Out.Pixels, (std::vector<std::uint32_t>{White, Blue}));
}

// 16 x 16 pixels: 200 different opaque colours and 56 transparent pixels.
std::vector<std::uint32_t> FewColorsWithHoles() {
  // Blue equals I, so the 200 opaque colours all differ. Together with transparency that makes 201
  // distinct values, which fit one 256-entry table.
  std::vector<std::uint32_t> Pixels;
  for (std::uint32_t I = 0; I < 256; ++I)
    Pixels.push_back(I < 200 ? 0xFF000000u | (I * 37 % 256) << 16 | (I * 11 % 256) << 8 | I : 0);
  return Pixels;
}

TEST(EncodeGif, PicturesOfAtMost255ColoursWithOneBitAlphaRoundTripExactly) {
  // An exact round trip is expected even with dithering, because the palette can hold every
  // colour.
  for (const char* Params : {"", "dither=1"}) {
    SCOPED_TRACE(Params);
    TkoBitmap Picture;
    test::SetPixels(Picture, 16, 16, FewColorsWithHoles());
    std::string File;
    // ASSERT leaves the whole test, so a failed plain encode also skips the dithered case.
    ASSERT_TRUE(EncodeGif(Picture, Params, File).Ok);
    EXPECT_EQ(File.substr(0, 6), "GIF89a");
    EXPECT_EQ(Decoded(File).Pixels, FewColorsWithHoles());
  }
}

TEST(EncodeGif, ManyColoursComeBackWithinTheQuantisersTolerance) {
  // 64 x 64 pixels, 4096 colours.
  std::vector<std::uint32_t> Pixels;
  for (std::uint32_t Y = 0; Y < 64; ++Y)
    for (std::uint32_t X = 0; X < 64; ++X) Pixels.push_back(0xFF000000u | X * 4 << 16 | Y * 4 << 8 | (X + Y) * 2);
  TkoBitmap Picture;
  test::SetPixels(Picture, 64, 64, Pixels);
  for (const char* Params : {"", "dither=1"}) {
    SCOPED_TRACE(Params);
    std::string File;
    ASSERT_TRUE(EncodeGif(Picture, Params, File).Ok);
    const std::vector<std::uint32_t> Back = Decoded(File).Pixels;
    ASSERT_EQ(Back.size(), Pixels.size());
    int Worst = 0;
    for (size_t I = 0; I < Pixels.size(); ++I) {
      EXPECT_EQ(Back[I] >> 24, 255u);
      for (const int Shift : {0, 8, 16})
        Worst = std::max(
            Worst, std::abs(static_cast<int>((Back[I] >> Shift) & 255) - static_cast<int>((Pixels[I] >> Shift) & 255)));
    }
    EXPECT_LE(Worst, 24);
  }
}

TEST(EncodeGif, AlphaBelow128BecomesTransparentAndTheRestOpaque) {
  TkoBitmap Picture;
  // Premultiplied: red at alpha 128, green at alpha 127, opaque blue, nothing.
  test::SetPixels(Picture, 4, 1, {0x80800000, 0x7F007F00, Blue, 0});
  std::string File;
  // The expected pixels show alpha 128 kept as opaque Red at full strength, while alpha 127
  // becomes 0.
  ASSERT_TRUE(EncodeGif(Picture, "", File).Ok);
  // These three bytes open a graphic control extension, the same bytes GifFile writes for a
  // transparent frame.
  EXPECT_NE(File.find("\x21\xF9\x04"), std::string::npos);  // a graphic control extension
  EXPECT_EQ(Decoded(File).Pixels, (std::vector<std::uint32_t>{Red, 0, Blue, 0}));
}

TEST(EncodeGif, OpaquePicturesNeedNoControlExtension) {
  TkoBitmap Picture;
  test::SetPixels(Picture, 2, 1, {Red, Green});
  std::string File;
  ASSERT_TRUE(EncodeGif(Picture, "", File).Ok);
  EXPECT_EQ(File.find("\x21\xF9\x04"), std::string::npos);
  EXPECT_EQ(Decoded(File).Pixels, (std::vector<std::uint32_t>{Red, Green}));
}

TEST(EncodeGif, AFullyTransparentPictureStaysTransparent) {
  TkoBitmap Picture(3, 2);
  std::string File;
  ASSERT_TRUE(EncodeGif(Picture, "", File).Ok);
  EXPECT_EQ(Decoded(File).Pixels, std::vector<std::uint32_t>(6, 0));
}

TEST(EncodeGif, RefusesWhatAGifCannotHoldAndWritesNothing) {
  // 65536 does not fit the 16-bit width field of a GIF.
  const TkoBitmap Wide(65536, 1);
  const TkoBitmap Empty;
  for (const TkoBitmap* Picture : {&Wide, &Empty}) {
    // The string "kept" shows the output is left untouched when encoding is refused.
    std::string File = "kept";
    const TkoDecodeResult Result = EncodeGif(*Picture, "", File);
    EXPECT_FALSE(Result.Ok);
    EXPECT_FALSE(Result.Error.empty());
    EXPECT_EQ(File, "kept");
  }
}

TEST(DecodeGif, CallsOnSeveralThreadsAtOnceDoNotDisturbEachOther) {
  std::vector<std::thread> Threads;
  std::vector<int> Failures(8, 0);
  for (int T = 0; T < 8; ++T)
    Threads.emplace_back([T, &Failures] {
      for (int Round = 0; Round < 20; ++Round) {
        TkoBitmap Picture;
        std::vector<std::uint32_t> Pixels = FewColorsWithHoles();
        // Pixel 0 gets a colour of its own per thread, so the threads encode different pictures.
        // The picture still has at most 201 colours, so an exact round trip holds even when odd
        // threads dither.
        Pixels[0] = 0xFF000000u | static_cast<std::uint32_t>(T);
        test::SetPixels(Picture, 16, 16, Pixels);
        std::string File;
        TkoBitmap Back;
        if (!EncodeGif(Picture, T % 2 ? "dither=1" : "", File).Ok || !DecodeGif(AsBytes(File), Back, {}).Ok ||
            PixelsOf(Back) != Pixels)
          ++Failures[static_cast<size_t>(T)];
      }
    });
  for (std::thread& Thread : Threads) Thread.join();
  EXPECT_EQ(Failures, std::vector<int>(8, 0));
}

TEST(ReadGifSize, ReadsTheLogicalScreen) {
  std::int32_t Width = 0, Height = 0;
  const std::string File = GifFile(300, 200, {Red, Green}, {Frame(0, 0, 1, 1, {0})});
  ASSERT_TRUE(ReadGifSize(AsBytes(File), Width, Height));
  EXPECT_EQ(Width, 300);
  EXPECT_EQ(Height, 200);
  // The first 8 bytes hold the signature and the width but not the height, so reading the size
  // fails.
  EXPECT_FALSE(ReadGifSize(AsBytes(File.substr(0, 8)), Width, Height));
}

TEST(DecodeGif, MalformedFilesFailWithAReasonAndLeaveTheBitmapAlone) {
  struct Case {
    const char* File;
    const char* Reason;  // part of the error text
  };
  const Case Cases[] = {
      {"gif_not_gif.gif", "not a GIF"},
      {"gif_truncated_header.gif", "header cannot be read"},
      {"gif_truncated_color_table.gif", "header cannot be read"},  // 256 colours declared, 10 present
      {"gif_huge_screen.gif", "too large: 65535 x 65535"},
      {"gif_zero_frame.gif", "no pixels (0 x 0)"},
      {"gif_no_image.gif", "holds no image"},
      {"gif_no_color_table.gif", "no colour table"},
      {"gif_truncated_data.gif", "truncated or damaged"},
      {"gif_huge_frame_little_data.gif", "too short for 16000 x 16000 pixels"},
      {"gif_truncated_image_header.gif", "image header is damaged"},
      {"gif_bad_extension.gif", "extension is damaged"},
      {"gif_bad_record.gif", "damaged before its first image"},
  };
  for (const Case& C : Cases) test::ExpectRefused(DecodeGif, C.File, C.Reason);
}

}  // namespace
}  // namespace ko

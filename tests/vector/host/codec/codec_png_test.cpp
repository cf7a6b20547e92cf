// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/vector/host/codec/picture_bytes.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_resample.h"

namespace ko {
namespace {

using test::AsBytes;
using test::PixelsOf;
using test::SetPixels;

std::vector<std::uint32_t> DecodeFixture(const std::string& Name) {
  const std::string Data = test::ReadFileBytes(test::PictureData("png") / Name);
  TkoBitmap Out;
  const TkoDecodeResult Result = DecodePng(AsBytes(Data), Out, {});
  EXPECT_TRUE(Result.Ok) << Result.Error;
  return PixelsOf(Out);
}

TEST(DecodePng, ReadsEveryBitDepthAndColourTypeAsPremultipliedPixels) {
  // Each fixture is 4 x 1; the samples written are in the comments.
  struct Case {
    const char* File;
    std::vector<std::uint32_t> Pixels;
  };
  const Case Cases[] = {
      {"gray1.png", {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}},  // 1 0 1 1
      {"gray2.png", {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},  // 0 1 2 3
      {"gray4.png", {0xFF111111, 0xFF777777, 0xFF888888, 0xFFFFFFFF}},  // 1 7 8 15
      {"gray8.png", {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}},
      {"gray16.png", {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}},      // 0x4040 is 0x40
      {"gray8_trns.png", {0xFF000000, 0x00000000, 0xFF808080, 0xFFFFFFFF}},  // tRNS grey 0x40
      // (grey, alpha): (80, FF) (FF, 80) (40, 00) (FF, 40)
      {"graya8.png", {0xFF808080, 0x80808080, 0x00000000, 0x40404040}},
      {"graya16.png", {0xFF808080, 0x80808080, 0x00000000, 0x40404040}},
      {"rgb8.png", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}},
      {"rgb16.png", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}},
      // The last is (80, 40, 20) at alpha 80: each channel times 128/255, rounded.
      {"rgba8.png", {0xFFFF0000, 0x80008000, 0x00000000, 0x80402010}},
      {"rgba16.png", {0xFFFF0000, 0x80008000, 0x00000000, 0x80402010}},
      {"pal1.png", {0xFFFF8000, 0xFF000000, 0xFF000000, 0xFFFF8000}},
      {"pal2.png", {0xFF123456, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
      // tRNS: entry 0 red at alpha 128, entry 1 transparent; later entries opaque.
      {"pal4_trns.png", {0x80800000, 0x00000000, 0xFF00FF00, 0xFF0000FF}},
      // Entry i is (3i, 3i + 1, 3i + 2) mod 256: entries 0, 1, 85, 255.
      {"pal8.png", {0xFF000102, 0xFF030405, 0xFFFF0001, 0xFFFDFEFF}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    EXPECT_EQ(DecodeFixture(C.File), C.Pixels);
  }
}

TEST(DecodePng, ReadsInterlacedFilesAsThePlainOnes) {
  const std::vector<std::uint32_t> Plain = DecodeFixture("rgba8_9x9.png");
  ASSERT_EQ(Plain.size(), 81u);
  EXPECT_EQ(DecodeFixture("rgba8_9x9_interlaced.png"), Plain);
  // Pixel (1, 0) is (28, 0, 0) opaque; pixel (0, 0) black at alpha 96.
  EXPECT_EQ(Plain[1], 0xFF1C0000u);
  EXPECT_EQ(Plain[0], 0x60000000u);
}

TEST(DecodePng, ReducesInterlacedPassesAsThePlainRows) {
  // Passes arrive as scattered pixels, rows as whole ones: the reduction is the same.
  std::vector<std::uint32_t> Thumbnails[2];
  const char* Files[] = {"rgba8_9x9.png", "rgba8_9x9_interlaced.png"};
  for (int I = 0; I < 2; ++I) {
    const std::string Data = test::ReadFileBytes(test::PictureData("png") / Files[I]);
    TkoReducingSink Sink(4, 3);
    ASSERT_TRUE(DecodePng(AsBytes(Data), Sink, {}).Ok);
    TkoBitmap Out;
    Sink.Finish(Out);
    Thumbnails[I] = PixelsOf(Out);
  }
  ASSERT_EQ(Thumbnails[0].size(), 12u);
  for (std::size_t I = 0; I < 12; ++I) {
    // Float sums in another order may round one step apart.
    SCOPED_TRACE(I);
    for (int Shift = 0; Shift < 32; Shift += 8)
      EXPECT_NEAR(static_cast<int>((Thumbnails[0][I] >> Shift) & 0xFF),
                  static_cast<int>((Thumbnails[1][I] >> Shift) & 0xFF), 1);
  }
}

TEST(EncodePng, WritesOpaquePicturesWithoutAlphaAndOthersWithIt) {
  TkoBitmap Opaque;
  SetPixels(Opaque, 2, 1, {0xFF102030, 0xFFFFFFFF});
  TkoBitmap Translucent;
  SetPixels(Translucent, 2, 1, {0xFF102030, 0x80402010});
  std::string A, B;
  ASSERT_TRUE(EncodePng(Opaque, "", A).Ok);
  ASSERT_TRUE(EncodePng(Translucent, "", B).Ok);
  // IHDR's colour type, after signature, length, type, width, height and bit depth.
  EXPECT_EQ(A[25], 2);  // RGB
  EXPECT_EQ(B[25], 6);  // RGBA
  for (const std::string* File : {&A, &B}) {
    TkoBitmap Back;
    ASSERT_TRUE(DecodePng(AsBytes(*File), Back, {}).Ok);
    EXPECT_EQ(PixelsOf(Back), PixelsOf(File == &A ? Opaque : Translucent));
  }
}

TEST(EncodePng, AppendsToWhatTheOutputHolds) {
  TkoBitmap Bitmap(1, 1);
  std::string Out = "head";
  ASSERT_TRUE(EncodePng(Bitmap, "", Out).Ok);
  EXPECT_EQ(Out.substr(0, 8), "head\x89PNG");
}

}  // namespace
}  // namespace ko

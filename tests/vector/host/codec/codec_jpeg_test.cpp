// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/vector/host/codec/picture_bytes.h"
#include "tests/support/temp_folder.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/codec/image_formats_p.h"

namespace ko {
namespace {

using test::AsBytes;
using test::TByteWriter;

constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

// Width x Height in four flat quadrants of the given colours (top left, top right,
// bottom left, bottom right), encoded by our own encoder at quality 95.
std::string QuadrantJpeg(std::int32_t Width, std::int32_t Height, const std::uint32_t (&Colors)[4]) {
  TkoBitmap Bitmap(Width, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y)
    for (std::int32_t X = 0; X < Width; ++X)
      Bitmap.GetScanline(Y)[X] = Colors[(Y < Height / 2 ? 0 : 2) + (X < Width / 2 ? 0 : 1)];
  std::string Jpeg;
  EXPECT_TRUE(EncodeJpeg(Bitmap, "quality=95", Jpeg).Ok);
  return Jpeg;
}

// The JPEG with an APP1 segment holding "Exif\0\0" and the TIFF structure, right after SOI.
std::string WithExif(const std::string& Jpeg, const std::string& Tiff) {
  TByteWriter Segment;
  Segment.U8(0xFF).U8(0xE1).U16BE(static_cast<std::uint32_t>(2 + 6 + Tiff.size())).Raw(std::string("Exif\0\0", 6));
  Segment.Raw(Tiff);
  return Jpeg.substr(0, 2) + Segment.Bytes + Jpeg.substr(2);
}

// A TIFF structure whose first IFD holds only the orientation tag (SHORT, count 1).
std::string OrientationTiff(std::uint32_t Orientation, bool BigEndian) {
  TByteWriter W;
  if (BigEndian)
    W.Raw("MM").U16BE(42).U32BE(8).U16BE(1).U16BE(0x0112).U16BE(3).U32BE(1).U16BE(Orientation).U16BE(0).U32BE(0);
  else
    W.Raw("II").U16(42).U32(8).U16(1).U16(0x0112).U16(3).U32(1).U16(Orientation).U16(0).U32(0);
  return W.Bytes;
}

// Channels of A and B differ by at most Tolerance (alpha must match).
::testing::AssertionResult Near(std::uint32_t A, std::uint32_t B, int Tolerance) {
  for (const int Shift : {24, 16, 8, 0}) {
    const int Difference = static_cast<int>((A >> Shift) & 0xFF) - static_cast<int>((B >> Shift) & 0xFF);
    if (std::abs(Difference) > (Shift == 24 ? 0 : Tolerance))
      return ::testing::AssertionFailure() << std::hex << A << " is not near " << B;
  }
  return ::testing::AssertionSuccess();
}

std::uint32_t At(const TkoBitmap& Bitmap, std::int32_t X, std::int32_t Y) { return Bitmap.GetScanline(Y)[X]; }

// The colours at the centres of the four quadrants.
void ExpectQuadrants(const TkoBitmap& B, const std::uint32_t (&Colors)[4], int Tolerance) {
  const std::int32_t W = B.GetWidth(), H = B.GetHeight();
  EXPECT_TRUE(Near(At(B, W / 4, H / 4), Colors[0], Tolerance));
  EXPECT_TRUE(Near(At(B, W * 3 / 4, H / 4), Colors[1], Tolerance));
  EXPECT_TRUE(Near(At(B, W / 4, H * 3 / 4), Colors[2], Tolerance));
  EXPECT_TRUE(Near(At(B, W * 3 / 4, H * 3 / 4), Colors[3], Tolerance));
}

TEST(DecodeJpeg, AppliesEachExifOrientationSoThePictureStandsUpright) {
  // Stored 64 x 32: red, green / blue, white.
  const std::string Stored = QuadrantJpeg(64, 32, {Red, Green, Blue, White});
  struct Case {
    std::uint32_t Orientation;
    std::int32_t Width, Height;
    std::uint32_t Colors[4];
  };
  const Case Cases[] = {
      {1, 64, 32, {Red, Green, Blue, White}},  // as stored
      {2, 64, 32, {Green, Red, White, Blue}},  // mirrored
      {3, 64, 32, {White, Blue, Green, Red}},  // turned 180°
      {4, 64, 32, {Blue, White, Red, Green}},  // flipped
      {5, 32, 64, {Red, Blue, Green, White}},  // transposed
      {6, 32, 64, {Blue, Red, White, Green}},  // turned 90° clockwise
      {7, 32, 64, {White, Green, Blue, Red}},  // transversed
      {8, 32, 64, {Green, White, Red, Blue}},  // turned 90° counter-clockwise
      {9, 64, 32, {Red, Green, Blue, White}},  // out of range: as stored
  };
  for (const bool BigEndian : {false, true}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(testing::Message() << "orientation " << C.Orientation << (BigEndian ? " MM" : " II"));
      const std::string Jpeg = WithExif(Stored, OrientationTiff(C.Orientation, BigEndian));
      TkoBitmap Out;
      const TkoDecodeResult Result = DecodeJpeg(AsBytes(Jpeg), Out, {});
      ASSERT_TRUE(Result.Ok) << Result.Error;
      EXPECT_EQ(Out.GetWidth(), C.Width);
      EXPECT_EQ(Out.GetHeight(), C.Height);
      ExpectQuadrants(Out, C.Colors, 8);
      std::int32_t Width = 0, Height = 0;
      ASSERT_TRUE(ReadImageSize(AsBytes(Jpeg), Width, Height));
      EXPECT_EQ(Width, C.Width);
      EXPECT_EQ(Height, C.Height);
    }
  }
}

TEST(DecodeJpeg, DecodesAtTheSmallestDctScaleThatCoversTheFitSize) {
  const std::string Jpeg = QuadrantJpeg(64, 48, {Red, Green, Blue, White});
  struct Case {
    std::int32_t FitWidth, FitHeight;
    std::int32_t Width, Height;
  };
  const Case Cases[] = {
      {16, 12, 16, 12},                      // 2/8
      {17, 12, 24, 18},                      // 3/8: 2/8 would be one pixel short
      {8, 6, 8, 6},                          // 1/8, the smallest
      {1, 1, 8, 6},       {64, 48, 64, 48},  // full size
      {100, 100, 64, 48},                    // never enlarged
      {0, 12, 64, 48},                       // no fit size: full size
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.FitWidth << " x " << C.FitHeight);
    TkoBitmap Out;
    TkoDecodeOptions Options;
    Options.FitWidth = C.FitWidth;
    Options.FitHeight = C.FitHeight;
    ASSERT_TRUE(DecodeJpeg(AsBytes(Jpeg), Out, Options).Ok);
    EXPECT_EQ(Out.GetWidth(), C.Width);
    EXPECT_EQ(Out.GetHeight(), C.Height);
    ExpectQuadrants(Out, {Red, Green, Blue, White}, 8);
  }
}

TEST(DecodeJpeg, ScalesATurnedPictureByItsUprightFitSize) {
  // Stored 64 x 48, shown 48 x 64: an upright fit of 12 x 16 is 16 x 12 as stored.
  const std::string Jpeg = WithExif(QuadrantJpeg(64, 48, {Red, Green, Blue, White}), OrientationTiff(6, false));
  TkoBitmap Out;
  TkoDecodeOptions Options;
  Options.FitWidth = 12;
  Options.FitHeight = 16;
  ASSERT_TRUE(DecodeJpeg(AsBytes(Jpeg), Out, Options).Ok);
  EXPECT_EQ(Out.GetWidth(), 12);
  EXPECT_EQ(Out.GetHeight(), 16);
}

TEST(DecodeJpeg, ReadsProgressiveGreyscaleAndAdobeCmykFiles) {
  struct Case {
    const char* File;
    std::uint32_t Colors[4];
  };
  const Case Cases[] = {
      {"progressive.jpg", {Red, Green, Blue, White}},
      {"baseline.jpg", {Red, Green, Blue, White}},
      {"grey.jpg", {0xFF202020, 0xFF606060, 0xFFA0A0A0, 0xFFE0E0E0}},
      // Cyan, magenta / yellow, black inks, stored inverted as Adobe does.
      {"cmyk_adobe.jpg", {0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF000000}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Data = test::ReadFileBytes(test::PictureData("jpeg") / C.File);
    TkoBitmap Out;
    const TkoDecodeResult Result = DecodeJpeg(AsBytes(Data), Out, {});
    ASSERT_TRUE(Result.Ok) << Result.Error;
    EXPECT_EQ(Out.GetWidth(), 16);
    EXPECT_EQ(Out.GetHeight(), 16);
    ExpectQuadrants(Out, C.Colors, 4);
  }
}

TEST(EncodeJpeg, RefusesAQualityThatIsNoInteger) {
  TkoBitmap Bitmap(4, 4);
  std::string Out = "kept";
  const TkoDecodeResult Result = EncodeJpeg(Bitmap, "quality=best", Out);
  EXPECT_FALSE(Result.Ok);
  EXPECT_EQ(Result.Error, "The JPEG quality \"best\" is not an integer");
  EXPECT_EQ(Out, "kept");
}

// A JPEG whose EXIF holds a thumbnail in its second IFD (JPEGInterchangeFormat and its
// length, both LONG), stored after the IFDs.
std::string WithExifThumbnail(const std::string& Jpeg, const std::string& Thumbnail) {
  TByteWriter W;
  const std::uint32_t Ifd1 = 8 + 2 + 4;  // IFD0 has no entries
  const std::uint32_t ThumbnailAt = Ifd1 + 2 + 2 * 12 + 4;
  W.Raw("II").U16(42).U32(8);
  W.U16(0).U32(Ifd1);
  W.U16(2)
      .U16(0x0201)
      .U16(4)
      .U32(1)
      .U32(ThumbnailAt)
      .U16(0x0202)
      .U16(4)
      .U32(1)
      .U32(static_cast<std::uint32_t>(Thumbnail.size()));
  W.U32(0).Raw(Thumbnail);
  return WithExif(Jpeg, W.Bytes);
}

class JpegThumbnail : public TkoTempFolder {};

TEST_F(JpegThumbnail, TheEmbeddedThumbnailStandsInOnlyWhenAskedAndLargeEnough) {
  // A red 320 x 240 picture with a blue 160 x 120 thumbnail, so each shows which was read.
  const std::string File = Path("camera.jpg");
  const std::string Small = QuadrantJpeg(160, 120, {Blue, Blue, Blue, Blue});
  WriteFileAtomically(File, WithExifThumbnail(QuadrantJpeg(320, 240, {Red, Red, Red, Red}), Small));
  // A thumbnail padded to other proportions (160 x 160) is never used.
  const std::string Padded = Path("padded.jpg");
  WriteFileAtomically(Padded, WithExifThumbnail(QuadrantJpeg(320, 240, {Red, Red, Red, Red}),
                                                QuadrantJpeg(160, 160, {Blue, Blue, Blue, Blue})));
  struct Case {
    const char* Name;
    std::string File;
    bool UseEmbedded;
    std::int32_t Fit;
    std::int32_t Width, Height;
    std::uint32_t Color;
  };
  const Case Cases[] = {
      {"asked, large enough", File, true, 80, 80, 60, Blue},
      {"not asked", File, false, 80, 80, 60, Red},
      {"too small", File, true, 200, 200, 150, Red},
      {"other proportions", Padded, true, 80, 80, 60, Red},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoImageCodec Codec;
    TkoBitmap Thumbnail;
    ASSERT_TRUE(Codec.LoadThumbnailFromFile(C.File, C.Fit, C.Fit, C.UseEmbedded, Thumbnail)) << Codec.GetLastError();
    EXPECT_EQ(Thumbnail.GetWidth(), C.Width);
    EXPECT_EQ(Thumbnail.GetHeight(), C.Height);
    EXPECT_TRUE(Near(At(Thumbnail, C.Width / 2, C.Height / 2), C.Color, 8));
  }
}

TEST_F(JpegThumbnail, ADamagedEmbeddedThumbnailFallsBackToThePicture) {
  const std::string File = Path("camera.jpg");
  std::string Small = QuadrantJpeg(160, 120, {Blue, Blue, Blue, Blue});
  Small.resize(Small.size() / 2);
  WriteFileAtomically(File, WithExifThumbnail(QuadrantJpeg(320, 240, {Red, Red, Red, Red}), Small));
  TkoImageCodec Codec;
  TkoBitmap Thumbnail;
  ASSERT_TRUE(Codec.LoadThumbnailFromFile(File, 80, 80, true, Thumbnail)) << Codec.GetLastError();
  EXPECT_TRUE(Near(At(Thumbnail, 40, 30), Red, 8));
}

}  // namespace
}  // namespace ko

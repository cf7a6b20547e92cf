// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/vector/host/codec/picture_bytes.h"
#include "tests/vector/host/codec/tiff_writer.h"
#include "tests/support/temp_folder.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"

namespace ko {
namespace {

using test::AsBytes;
using test::PixelsOf;
using test::SetPixels;

TEST(DecodeTiff, ReadsBigEndianGreyscale) {
  const std::string Data = test::ReadFileBytes(test::PictureData("tiff") / "gray8_big_endian.tif");
  TkoBitmap Out;
  const TkoDecodeResult Result = DecodeTiff(AsBytes(Data), Out, {});
  ASSERT_TRUE(Result.Ok) << Result.Error;
  EXPECT_EQ(PixelsOf(Out), (std::vector<std::uint32_t>{0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}));
  std::int32_t Width = 0, Height = 0;
  ASSERT_TRUE(ReadImageSize(AsBytes(Data), Width, Height));
  EXPECT_EQ(Width, 4);
  EXPECT_EQ(Height, 1);
}

TEST(EncodeTiff, RoundTripsOpaqueAndTranslucentPicturesExactly) {
  TkoBitmap Opaque;
  SetPixels(Opaque, 3, 1, {0xFF102030, 0xFFFFFFFF, 0xFF000000});
  TkoBitmap Translucent;
  SetPixels(Translucent, 3, 2, {0xFF102030, 0x80402010, 0x00000000, 0x01010000, 0xFEFDFCFB, 0x7F7F0000});
  for (const TkoBitmap* Bitmap : {&Opaque, &Translucent}) {
    std::string File;
    ASSERT_TRUE(EncodeTiff(*Bitmap, "", File).Ok);
    TkoBitmap Back;
    const TkoDecodeResult Result = DecodeTiff(AsBytes(File), Back, {});
    ASSERT_TRUE(Result.Ok) << Result.Error;
    EXPECT_EQ(Back.GetWidth(), Bitmap->GetWidth());
    EXPECT_EQ(PixelsOf(Back), PixelsOf(*Bitmap));
  }
}

TEST(DecodeTiff, ErrorsGoIntoTheResultAndNothingIsPrinted) {
  testing::internal::CaptureStderr();
  for (const char* Name : {"tiff_missing_data.tif", "tiff_truncated.tif", "tiff_bad_directory.tif"}) {
    const std::string Data = test::ReadFileBytes(test::PictureData("malformed") / Name);
    TkoBitmap Out;
    const TkoDecodeResult Result = DecodeTiff(AsBytes(Data), Out, {});
    EXPECT_FALSE(Result.Ok) << Name;
    EXPECT_NE(Result.Kind, TkoImageError::None) << Name;
    EXPECT_EQ(Result.Error.substr(0, 6), "TIFF: ") << Name;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

using TiffStrips = TkoTempFolder;

// A strip too large to hold whole is read a scanline at a time (here a budget of 1 MB
// makes 512 x 512 in one strip too large): every stored layout read so gives the pixels
// libtiff's RGBA reader gives for the same picture in small strips.
TEST_F(TiffStrips, ALargeStripReadByScanlinesGivesThePixelsOfSmallStrips) {
  using test::TTiffLayout;
  constexpr std::uint32_t Side = 512;
  const TTiffLayout Layouts[] = {TTiffLayout::Grey,
                                 TTiffLayout::WhiteIsZero,
                                 TTiffLayout::Rgb,
                                 TTiffLayout::RgbUnassociatedAlpha,
                                 TTiffLayout::RgbAssociatedAlpha,
                                 TTiffLayout::Palette};
  for (const TTiffLayout Layout : Layouts) {
    SCOPED_TRACE(static_cast<int>(Layout));
    for (const std::uint16_t Compression : {COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW, COMPRESSION_NONE}) {
      SCOPED_TRACE(Compression);
      ASSERT_TRUE(test::WriteTiff(Path("small.tif"), Layout, Side, Side, 8, Compression));
      ASSERT_TRUE(test::WriteTiff(Path("large.tif"), Layout, Side, Side, Side, Compression));
      TkoBitmap Expected, Actual;
      const std::string Small = test::ReadFileBytes(Path("small.tif"));
      const std::string Large = test::ReadFileBytes(Path("large.tif"));
      ASSERT_TRUE(DecodeTiff(AsBytes(Small), Expected, {}).Ok);
      TkoDecodeOptions Budgeted;
      Budgeted.MemoryBudget = std::int64_t{1} << 20;
      const TkoDecodeResult Result = DecodeTiff(AsBytes(Large), Actual, Budgeted);
      ASSERT_TRUE(Result.Ok) << Result.Error;
      ASSERT_EQ(Actual.GetWidth(), static_cast<std::int32_t>(Side));
      EXPECT_TRUE(PixelsOf(Actual) == PixelsOf(Expected));
      // Without a budget the RGBA reader takes this strip whole, as it always did.
      TkoBitmap Whole;
      ASSERT_TRUE(DecodeTiff(AsBytes(Large), Whole, {}).Ok);
      EXPECT_TRUE(PixelsOf(Whole) == PixelsOf(Expected));
    }
  }
}

// Tiles are read one at a time, so a wide tiled picture stays within a thumbnail's budget
// however wide it is; the edge tiles, cut by the picture's size, land where they belong.
TEST_F(TiffStrips, TilesAreReadOneAtATimeIntoTheirPlaces) {
  using test::TTiffLayout;
  constexpr std::uint32_t Width = 1000, Height = 300;
  for (const TTiffLayout Layout : {TTiffLayout::Rgb, TTiffLayout::RgbUnassociatedAlpha, TTiffLayout::Grey}) {
    SCOPED_TRACE(static_cast<int>(Layout));
    ASSERT_TRUE(test::WriteTiff(Path("strips.tif"), Layout, Width, Height, 8, COMPRESSION_LZW));
    ASSERT_TRUE(test::WriteTiff(Path("tiles.tif"), Layout, Width, Height, 0, COMPRESSION_LZW, 128));
    TkoBitmap Expected, Actual;
    ASSERT_TRUE(DecodeTiff(AsBytes(test::ReadFileBytes(Path("strips.tif"))), Expected, {}).Ok);
    // 128 x 128 tiles need 64 KB each; a band of tiles across the picture would need 500 KB.
    TkoDecodeOptions Budgeted;
    Budgeted.MemoryBudget = 256 * 1024;
    const TkoDecodeResult Result = DecodeTiff(AsBytes(test::ReadFileBytes(Path("tiles.tif"))), Actual, Budgeted);
    ASSERT_TRUE(Result.Ok) << Result.Error;
    EXPECT_TRUE(PixelsOf(Actual) == PixelsOf(Expected));
  }
}

}  // namespace
}  // namespace ko

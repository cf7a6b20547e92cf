// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/host/codec/picture_bytes.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

// Every damaged JPEG, PNG and TIFF fixture fails through each load of the codec with a
// reason, and leaves the target bitmap as it was.
TEST(MalformedPictures, FailWithAReasonThroughEveryLoad) {
  // Each case pairs a damaged fixture with the text that GetLastError must start with after
  // LoadFromFile fails on it.
  struct Case {
    const char* File;
    const char* Error;
  };
  const Case Cases[] = {
      {"jpeg_truncated.jpg", "JPEG: Premature end of JPEG file"},
      {"jpeg_truncated_header.jpg", "JPEG: Premature end of JPEG file"},
      {"jpeg_huge.jpg", "The picture is too large: 65000 x 65000 pixels (at most 268435456)"},
      {"jpeg_zero_height.jpg", "JPEG: Empty JPEG image (DNL not supported)"},
      {"jpeg_no_frame.jpg", "JPEG: JPEG datastream contains no image"},
      {"png_truncated.png", "PNG: read beyond end of data"},
      {"png_bad_header_crc.png", "PNG: IHDR: CRC error"},
      {"png_bad_data_crc.png", "PNG: IDAT: CRC error"},
      {"png_bad_zlib.png", "PNG: IDAT: invalid stored block lengths"},
      {"png_huge.png", "The picture is too large: 100000 x 100000 pixels (at most 268435456)"},
      {"png_zero_width.png", "PNG: Invalid IHDR data"},
      {"png_empty.png", "There is no picture data: the file or stream is empty"},
      // A text file named as a picture: the content decides, not the name.
      {"png_not_a_picture.png", "The data is not a picture in a format read here (BMP, JPEG, PNG, GIF, TIFF or ICO)"},
      {"tiff_huge.tif", "The picture is too large: 100000 x 100000 pixels (at most 268435456)"},
      {"tiff_zero_width.tif", "TIFF: TIFFScanlineSize64: Computed scanline size is zero"},
      {"tiff_missing_data.tif", "TIFF: TIFFFillStrip: Read error on strip 0"},
      {"tiff_truncated.tif", "TIFF: TIFFFetchDirectory: Can not read TIFF directory"},
      {"tiff_bad_directory.tif", "TIFF: TIFFFetchDirectory: Can not read TIFF directory count"},
  };
  // A fresh codec and an empty bitmap for each file keep one case's last error or pixels out of
  // the next case.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string File = test::PictureData("malformed") / C.File;
    TkoImageCodec Codec;
    TkoBitmap Bitmap;
    EXPECT_FALSE(Codec.LoadFromFile(File, Bitmap, 0));
    // libtiff adds detail after the reason (byte counts); the start is what matters.
    EXPECT_EQ(Codec.GetLastError().substr(0, std::string_view(C.Error).size()), C.Error);
    // The same file must also fail with 33 as the last argument and as an 8 x 8 thumbnail. For the
    // thumbnail only a non-empty error is required, not the exact text.
    EXPECT_FALSE(Codec.LoadFromFile(File, Bitmap, 33));
    EXPECT_FALSE(Codec.LoadThumbnailFromFile(File, 8, 8, true, Bitmap));
    EXPECT_FALSE(Codec.GetLastError().empty());
    // The stream load gets the bytes with no file name at all, so the codec has only the content
    // to go on.
    std::istringstream Stream(test::ReadFileBytes(File));
    EXPECT_FALSE(Codec.LoadFromStream(Stream, Bitmap));
    // After four failed loads the bitmap must still be empty, so no failing path may leave a
    // partly decoded picture in the target.
    EXPECT_TRUE(Bitmap.IsEmpty());
  }
}

TEST(MalformedPictures, APictureWithTheWrongExtensionStillLoads) {
  // A PNG named .jpg.
  TkoBitmap Bitmap(2, 1);
  // Only the first pixel is set. The expected 0 for the second pixel relies on the new 2 x 1
  // bitmap starting zeroed.
  Bitmap.GetScanline(0)[0] = 0xFFFF0000;
  TkoImageCodec Codec;
  std::ostringstream Png;
  ASSERT_TRUE(Codec.SaveToStream(Png, Bitmap, "png", ""));
  const std::string File = testing::TempDir() + "png_named.jpg";
  {
    // The stream is scoped so the file is closed and flushed before LoadFromFile opens it.
    std::ofstream Out(File, std::ios::binary);
    Out << Png.str();
  }
  TkoBitmap Loaded;
  // The .jpg name must not stop the load: the PNG content is recognised and decoded.
  EXPECT_TRUE(Codec.LoadFromFile(File, Loaded, 0)) << Codec.GetLastError();
  EXPECT_EQ(test::PixelsOf(Loaded), (std::vector<std::uint32_t>{0xFFFF0000, 0}));
  std::remove(File.c_str());
}

}  // namespace
}  // namespace ko

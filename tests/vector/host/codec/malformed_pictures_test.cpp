// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/vector/host/codec/picture_bytes.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

// Every damaged JPEG, PNG and TIFF fixture fails through each load of the codec with a
// reason, and leaves the target bitmap as it was.
TEST(MalformedPictures, FailWithAReasonThroughEveryLoad) {
  using enum TkoImageError;
  struct Case {
    const char* File;
    TkoImageError Kind;
  };
  // Files that are cut off give Truncated, declared sizes over the cap give TooLarge, and bad
  // checksums or zero sides give Damaged. An empty PNG gives NoData.
  const Case Cases[] = {
      {"jpeg_truncated.jpg", Truncated},
      {"jpeg_truncated_header.jpg", Truncated},
      {"jpeg_huge.jpg", TooLarge},
      {"jpeg_zero_height.jpg", Damaged},
      {"jpeg_no_frame.jpg", Damaged},
      {"png_truncated.png", Truncated},
      {"png_bad_header_crc.png", Damaged},
      {"png_bad_data_crc.png", Damaged},
      {"png_bad_zlib.png", Damaged},
      {"png_huge.png", TooLarge},
      {"png_zero_width.png", Damaged},
      {"png_empty.png", NoData},
      // A text file named as a picture: the content decides, not the name.
      {"png_not_a_picture.png", UnknownFormat},
      {"tiff_huge.tif", TooLarge},
      {"tiff_zero_width.tif", Damaged},
      {"tiff_missing_data.tif", Truncated},
      {"tiff_truncated.tif", Truncated},
      {"tiff_bad_directory.tif", Truncated},  // its directory lies past the end
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string File = test::PictureData("malformed") / C.File;
    TkoImageCodec Codec;
    TkoBitmap Bitmap;
    // The same file goes through four paths: two LoadFromFile calls with different third
    // arguments, a thumbnail load and a stream load of the same bytes. Each path must report the
    // same error kind.
    EXPECT_FALSE(Codec.LoadFromFile(File, Bitmap, 0));
    EXPECT_EQ(Codec.GetLastErrorKind(), C.Kind) << Codec.GetLastError();
    EXPECT_FALSE(Codec.GetLastError().empty());
    EXPECT_FALSE(Codec.LoadFromFile(File, Bitmap, 33));
    EXPECT_EQ(Codec.GetLastErrorKind(), C.Kind);
    EXPECT_FALSE(Codec.LoadThumbnailFromFile(File, 8, 8, true, Bitmap));
    EXPECT_EQ(Codec.GetLastErrorKind(), C.Kind);
    std::istringstream Stream(test::ReadFileBytes(File));
    EXPECT_FALSE(Codec.LoadFromStream(Stream, Bitmap));
    EXPECT_EQ(Codec.GetLastErrorKind(), C.Kind);
    // The bitmap started empty and must still be empty after all four failed loads.
    EXPECT_TRUE(Bitmap.IsEmpty());
  }
}

TEST(MalformedPictures, OurOwnSizeCheckNamesTheDeclaredSize) {
  TkoImageCodec Codec;
  TkoBitmap Bitmap;
  EXPECT_FALSE(Codec.LoadFromFile(test::PictureData("malformed") / "png_huge.png", Bitmap, 0));
  // png_huge declares 100000 x 100000 pixels, which is 10^10 and above the cap. The message must
  // use the same wording as CheckPictureSize and give the declared sides.
  EXPECT_EQ(Codec.GetLastError(), "The picture is too large: 100000 x 100000 pixels (at most 268435456)");
}

TEST(MalformedPictures, APictureWithTheWrongExtensionStillLoads) {
  // A PNG named .jpg.
  TkoBitmap Bitmap(2, 1);
  Bitmap.GetScanline(0)[0] = 0xFFFF0000;
  TkoImageCodec Codec;
  std::ostringstream Png;
  ASSERT_TRUE(Codec.SaveToStream(Png, Bitmap, "png", ""));
  const std::string File = testing::TempDir() + "png_named.jpg";
  {
    std::ofstream Out(File, std::ios::binary);
    Out << Png.str();
  }
  TkoBitmap Loaded;
  EXPECT_TRUE(Codec.LoadFromFile(File, Loaded, 0)) << Codec.GetLastError();
  EXPECT_EQ(test::PixelsOf(Loaded), (std::vector<std::uint32_t>{0xFFFF0000, 0}));
  std::remove(File.c_str());
}

}  // namespace
}  // namespace ko

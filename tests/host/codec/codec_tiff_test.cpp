// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/host/codec/picture_bytes.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"

namespace ko {
namespace {

using test::AsBytes;
using test::PixelsOf;
using test::SetPixels;

// A greyscale TIFF stored big-endian must decode to opaque pixels whose red, green and blue are
// equal. ReadImageSize reads only the header and must report the same 4 x 1 size as the full
// decode.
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

// The translucent picture's alpha values include 0, 0x01, 0x7F, 0x80 and 0xFE. Any rounding or
// premultiplying in the encode and decode path would therefore change some pixel and fail the
// exact comparison.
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
    // PixelsOf flattens rows, so a 3 x 2 picture and a 6 x 1 picture give the same list. Checking
    // the width separately catches a size that comes back reshaped.
    EXPECT_EQ(Back.GetWidth(), Bitmap->GetWidth());
    EXPECT_EQ(PixelsOf(Back), PixelsOf(*Bitmap));
  }
}

// Each damaged file must fail with a TkoImageError kind other than None and a message starting
// "TIFF: ". Stderr is captured across all three files, so a handler that printed instead of
// filling the result would fail the final check.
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

}  // namespace
}  // namespace ko

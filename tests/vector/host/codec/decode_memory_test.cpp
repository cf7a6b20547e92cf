// SPDX-License-Identifier: MIT
// How much memory decoding takes. Every allocation through operator new in this program
// is counted (the bitmap's pixels, the decoders' rows, the file's bytes), so a decoder
// that copies its picture, or a thumbnail that decodes the whole picture first, shows as
// a peak of twice the picture or of the whole picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>

#include "tests/support/counted_allocations.h"
#include "tests/support/temp_folder.h"
#include "tests/vector/host/codec/picture_bytes.h"
#include "tests/vector/host/codec/tiff_writer.h"
#include "vector/core/base/errors.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

using test::TByteWriter;

constexpr std::int32_t Side = 2048;  // 16 MB of pixels: large beside everything else counted
constexpr std::int64_t PictureBytes = std::int64_t{Side} * Side * 4;
constexpr std::int64_t MiB = 1 << 20;

using test::PeakOf;

// A 2048 x 2048 RLE BMP of under 100 bytes.
std::string RleBmp() { return test::RleBmp(Side, Side); }

// A 2048 x 2048 logical screen holding one 1 x 1 frame: under 100 bytes.
std::string SmallFrameGif() {
  TByteWriter W;
  W.Raw("GIF89a").U16(Side).U16(Side).U8(0x80).U8(0).U8(0);
  W.U8(255).U8(0).U8(0).U8(0).U8(0).U8(255);     // two colours
  W.U8(0x2C).U16(0).U16(0).U16(1).U16(1).U8(0);  // image descriptor
  W.U8(2).U8(2).U8(0x44).U8(0x01).U8(0);         // LZW: clear, 0, end
  W.U8(0x3B);
  return W.Bytes;
}

// A progressive JPEG of one colour, as cameras never write but the web does.
std::string ProgressiveJpeg(std::int32_t Width, std::int32_t Height) {
  jpeg_compress_struct Info{};
  jpeg_error_mgr Error{};
  Info.err = jpeg_std_error(&Error);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = static_cast<JDIMENSION>(Width);
  Info.image_height = static_cast<JDIMENSION>(Height);
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&Info);
  jpeg_simple_progression(&Info);
  jpeg_start_compress(&Info, TRUE);
  std::vector<JSAMPLE> Row(static_cast<std::size_t>(Width) * 3, 128);
  JSAMPROW Rows[] = {Row.data()};
  while (Info.next_scanline < Info.image_height) jpeg_write_scanlines(&Info, Rows, 1);
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  std::string Bytes(reinterpret_cast<const char*>(Buffer), Size);
  std::free(Buffer);
  return Bytes;
}

class DecodeMemory : public TkoTempFolder {
 protected:
  std::string Write(const std::string& Name, const std::string& Bytes) {
    std::ofstream(Path(Name), std::ios::binary) << Bytes;
    return Path(Name);
  }
  // Our own encoder's file of a one-colour 2048 x 2048 picture.
  std::string Encoded(const std::string& Name) {
    TkoBitmap Picture(Side, Side);
    Picture.Clear(0xFF336699);
    EXPECT_TRUE(Codec.SaveToFile(Path(Name), Picture, {})) << Codec.GetLastError();
    return Path(Name);
  }
  std::vector<std::string> Files() {
    return {Encoded("big.png"), Encoded("big.tif"), Encoded("big.jpg"), Write("big.bmp", RleBmp()),
            Write("big.gif", SmallFrameGif())};
  }
  TkoImageCodec Codec;
};

TEST_F(DecodeMemory, APictureIsDecodedWithoutACopyOfIt) {
  for (const std::string& File : Files()) {
    SCOPED_TRACE(File);
    TkoBitmap Bitmap;
    const std::int64_t Used = PeakOf([&] { EXPECT_TRUE(Codec.LoadFromFile(File, Bitmap, 0)) << Codec.GetLastError(); });
    EXPECT_EQ(Bitmap.GetWidth(), Side);
    EXPECT_LT(Used, PictureBytes + 2 * MiB);
    // A quarter turn is written straight in its place as well.
    const std::int64_t Turned = PeakOf([&] { EXPECT_TRUE(Codec.LoadFromFile(File, Bitmap, 90)); });
    EXPECT_LT(Turned, PictureBytes + 2 * MiB);
  }
}

TEST_F(DecodeMemory, AThumbnailNeverHoldsTheWholePicture) {
  for (const std::string& File : Files()) {
    SCOPED_TRACE(File);
    TkoBitmap Thumbnail;
    const std::int64_t Used = PeakOf(
        [&] { EXPECT_TRUE(Codec.LoadThumbnailFromFile(File, 64, 64, false, Thumbnail)) << Codec.GetLastError(); });
    EXPECT_EQ(Thumbnail.GetWidth(), 64);
    EXPECT_LT(Used, 2 * MiB);
  }
}

TEST_F(DecodeMemory, AProgressiveJpegAboveTheBudgetStillGetsAThumbnail) {
  // 4096 x 4096 at 4:2:0 keeps 48 MB of coefficients while it decodes: more than a
  // thumbnail's budget, so it takes what a whole load would rather than fail.
  const std::string Big = Write("progressive.jpg", ProgressiveJpeg(4096, 4096));
  TkoBitmap Thumbnail(1, 1);
  const std::int64_t Used =
      PeakOf([&] { EXPECT_TRUE(Codec.LoadThumbnailFromFile(Big, 64, 64, false, Thumbnail)) << Codec.GetLastError(); });
  EXPECT_EQ(Thumbnail.GetWidth(), 64);
  EXPECT_EQ(test::PixelsOf(Thumbnail)[0] >> 24, 0xFFu);
  EXPECT_LT(Used, 64 * MiB);  // the coefficients, never the whole picture as well

  const std::string Small = Write("small.jpg", ProgressiveJpeg(1024, 768));
  EXPECT_TRUE(Codec.LoadThumbnailFromFile(Small, 64, 64, false, Thumbnail)) << Codec.GetLastError();
  EXPECT_EQ(Thumbnail.GetWidth(), 64);
  EXPECT_EQ(Thumbnail.GetHeight(), 48);
  EXPECT_EQ(test::PixelsOf(Thumbnail)[0] >> 24, 0xFFu);
}

// A TIFF may declare a huge picture in one deflate strip: 134 bytes declaring 16384 x
// 16384. Its thumbnail reads the strip a scanline at a time within the budget, and a
// strip cut short, or declared longer than the file, fails at once. Nothing is ever
// allocated for the whole strip or band.
TEST_F(DecodeMemory, AHugeTiffStripIsReadByScanlinesWithinTheThumbnailBudget) {
  ASSERT_TRUE(test::WriteTiff(Path("tall.tif"), test::TTiffLayout::Grey, 16384, 4096, 4096, COMPRESSION_ADOBE_DEFLATE));
  const std::string Short = test::OneStripDeflateTiff(16384, 16384, test::ZerosDeflatePrefix(), 12);
  ASSERT_EQ(Short.size(), 134u);
  struct Case {
    const char* Name;
    std::string File;
    bool Ok;
  };
  const Case Cases[] = {
      {"data short of the picture", Write("short.tif", Short), false},
      {"declared past the end of the file",
       Write("cut.tif", test::OneStripDeflateTiff(16384, 16384, test::ZerosDeflatePrefix(), 1u << 30)), false},
      {"one strip of 64 MB", Path("tall.tif"), true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoBitmap Thumbnail(1, 1);
    const std::int64_t Used = PeakOf([&] {
      EXPECT_EQ(Codec.LoadThumbnailFromFile(C.File, 64, 64, false, Thumbnail), C.Ok) << Codec.GetLastError();
    });
    EXPECT_LT(Used, 2 * MiB);
    if (C.Ok) {
      EXPECT_EQ(Thumbnail.GetWidth(), 64);
      EXPECT_EQ(Thumbnail.GetHeight(), 16);
    } else {
      EXPECT_NE(Codec.GetLastErrorKind(), TkoImageError::None);
      EXPECT_EQ(Thumbnail.GetWidth(), 1) << "a failure leaves the bitmap as it was";
    }
  }
  // A whole load holds the picture and a scanline, never the strip decoded whole as well.
  TkoBitmap Whole;
  const std::int64_t Used = PeakOf([&] { EXPECT_TRUE(Codec.LoadFromFile(Path("tall.tif"), Whole, 0)); });
  EXPECT_EQ(Whole.GetHeight(), 4096);
  EXPECT_LT(Used, std::int64_t{16384} * 4096 * 4 + 2 * MiB);
}

// Bytes followed by a hole of zeros up to Size: a file of gigabytes that takes no disk.
std::string WriteSparse(const std::string& Name, const std::string& Bytes, std::int64_t Size) {
  const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(Fd, 0);
  EXPECT_EQ(write(Fd, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  EXPECT_EQ(ftruncate(Fd, Size), 0);
  close(Fd);
  return Name;
}

// Huge files named as pictures: a small picture followed by gigabytes of zeros, or a header
// declaring a small picture with nothing but zeros after it. Each is read through a
// bounded buffer, never whole, and decodes or fails with its kind as the small file would.
TEST_F(DecodeMemory, AHugeFileIsReadThroughABoundedBuffer) {
  TkoBitmap Small(16, 16);
  Small.Clear(0xFF336699);
  const auto Encoded = [&](const char* Format) {
    std::ostringstream Stream;
    EXPECT_TRUE(Codec.SaveToStream(Stream, Small, Format, {})) << Codec.GetLastError();
    return Stream.str();
  };
  const std::string Png = Encoded("png"), Jpeg = Encoded("jpeg");
  // Up to the first scan: the tables and the frame header, no entropy-coded data.
  const std::string JpegHeader = Jpeg.substr(0, Jpeg.find("\xFF\xDA"));
  constexpr std::int64_t GiB = std::int64_t{1} << 30;
  struct Case {
    const char* Name;
    std::string Bytes;
    std::int64_t Size;
    TkoImageError Kind;  // None: decodes
  };
  const Case Cases[] = {
      // Below the size once read whole: the memory such a read took shows.
      {"png", Png, 900 * MiB, TkoImageError::None},
      {"jpg", Jpeg, 2 * GiB, TkoImageError::None},
      {"bmp", Encoded("bmp"), 2 * GiB, TkoImageError::None},
      {"gif", Encoded("gif"), 2 * GiB, TkoImageError::None},
      {"png", Png.substr(0, 33), 2 * GiB, TkoImageError::Damaged},  // signature and header chunk
      // libjpeg reads all of it looking for the next marker: smaller, for the suite's time.
      {"jpg", JpegHeader, 256 * MiB, TkoImageError::Truncated},
      {"gif", Encoded("gif").substr(0, 13), 2 * GiB, TkoImageError::Damaged},  // signature and screen
      // Cut short, at the sizes they have.
      {"png", Png.substr(0, Png.size() / 2), std::int64_t(Png.size() / 2), TkoImageError::Truncated},
      {"jpg", Jpeg.substr(0, Jpeg.size() - 20), std::int64_t(Jpeg.size() - 20), TkoImageError::Truncated},
  };
  int Number = 0;
  for (const Case& C : Cases) {
    const std::string File = WriteSparse(Path(std::to_string(++Number) + "." + C.Name), C.Bytes, C.Size);
    SCOPED_TRACE(File);
    const bool Ok = C.Kind == TkoImageError::None;
    TkoBitmap Bitmap(1, 1);
    const std::int64_t Used =
        PeakOf([&] { EXPECT_EQ(Codec.LoadFromFile(File, Bitmap, 0), Ok) << Codec.GetLastError(); });
    EXPECT_EQ(Codec.GetLastErrorKind(), C.Kind) << Codec.GetLastError();
    EXPECT_EQ(Bitmap.GetWidth(), Ok ? 16 : 1);
    EXPECT_LT(Used, 64 * MiB);
    TkoBitmap Thumbnail(1, 1);
    const std::int64_t ThumbnailUsed = PeakOf(
        [&] { EXPECT_EQ(Codec.LoadThumbnailFromFile(File, 64, 64, false, Thumbnail), Ok) << Codec.GetLastError(); });
    EXPECT_EQ(Codec.GetLastErrorKind(), C.Kind) << Codec.GetLastError();
    EXPECT_EQ(Thumbnail.GetWidth(), Ok ? 16 : 1);
    EXPECT_LT(ThumbnailUsed, 64 * MiB);
    std::remove(File.c_str());
  }
}

}  // namespace
}  // namespace ko

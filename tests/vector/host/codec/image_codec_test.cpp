// SPDX-License-Identifier: MIT
#include "vector/host/codec/image_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/vector/host/codec/picture_bytes.h"
#include "tests/support/temp_folder.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

using test::PixelsOf;
using test::SetPixels;

// Opaque colours with the alpha in the top byte, so they compare equal to pixels that are read
// back exactly.
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

// Width x Height in four quadrants: red, green / blue, white.
std::unique_ptr<TkoBitmap> Quadrants(std::int32_t Width, std::int32_t Height) {
  auto Bitmap = std::make_unique<TkoBitmap>(Width, Height);
  // Integer halving gives the odd column or row to the right or lower quadrants, e.g. a width of 5
  // has 2 red and 3 green columns.
  for (std::int32_t Y = 0; Y < Height; ++Y)
    for (std::int32_t X = 0; X < Width; ++X)
      Bitmap->GetScanline(Y)[X] = Y < Height / 2 ? (X < Width / 2 ? Red : Green) : (X < Width / 2 ? Blue : White);
  return Bitmap;
}

// No bounds check: callers stay inside the bitmap.
std::uint32_t At(const TkoBitmap& Bitmap, std::int32_t X, std::int32_t Y) { return Bitmap.GetScanline(Y)[X]; }

std::vector<std::uint32_t> Corners(const TkoBitmap& B) {
  // The order is top left, top right, bottom left, bottom right, as the rotation cases list them.
  const std::int32_t R = B.GetWidth() - 1, D = B.GetHeight() - 1;
  return {At(B, 0, 0), At(B, R, 0), At(B, 0, D), At(B, R, D)};
}

// Premultiplied pixels with every kind of alpha, each channel at most its alpha.
const std::vector<std::uint32_t> AlphaPixels = {0xFF102030, 0x80402010, 0x00000000, 0x01010000, 0xFEFDFCFB, 0x7F7F0000};

// The whole file is read and then cut to Count bytes, so it suits only the small files written
// here.
std::string FileStart(const std::string& Path, size_t Count) { return test::ReadFileBytes(Path).substr(0, Count); }

class ImageCodec : public TkoTempFolder {
 protected:
  // Saves Bitmap as Name in the temp folder and answers its path.
  std::string Saved(const TkoBitmap& Bitmap, const std::string& Name, std::string_view Params = {}) {
    const std::string File = Path(Name);
    // A codec of its own, so that saving leaves the fixture's Codec and its last error untouched
    // for the checks that follow.
    TkoImageCodec Saver;
    EXPECT_TRUE(Saver.SaveToFile(File, Bitmap, Params)) << Saver.GetLastError();
    return File;
  }

  TkoImageCodec Codec;
};

TEST_F(ImageCodec, OffersTheFileTypesItReads) {
  // Formats that are read: .ico is listed, although no .ico file is written (see the extension
  // test below).
  EXPECT_EQ(Codec.GetFileTypes(), "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico");
}

TEST_F(ImageCodec, LosslessFormatsRoundTripEveryAlphaExactly) {
  TkoBitmap Original;
  SetPixels(Original, 3, 2, AlphaPixels);
  for (const char* Name : {"a.png", "a.tif"}) {
    SCOPED_TRACE(Name);
    TkoBitmap Loaded;
    ASSERT_TRUE(Codec.LoadFromFile(Saved(Original, Name), Loaded, 0)) << Codec.GetLastError();
    EXPECT_EQ(Loaded.GetWidth(), 3);
    EXPECT_EQ(Loaded.GetHeight(), 2);
    // Alphas of 0x01 and 0xFE come back with their channels unchanged, so no un-premultiplying
    // step loses precision in these formats.
    EXPECT_EQ(PixelsOf(Loaded), AlphaPixels);
  }
}

TEST_F(ImageCodec, JpegRoundTripKeepsTheColoursAndDropsTheAlpha) {
  // Quadrants: opaque red, half-transparent green, transparent, 3/4 opaque grey.
  TkoBitmap Original(16, 16);
  for (std::int32_t Y = 0; Y < 16; ++Y)
    for (std::int32_t X = 0; X < 16; ++X)
      Original.GetScanline(Y)[X] = Y < 8 ? (X < 8 ? 0xFFFF0000 : 0x80008000) : (X < 8 ? 0x00000000 : 0xC0606060);
  TkoBitmap Loaded;
  // Quality 100 keeps the loss within the tolerance of 6 that is checked below.
  ASSERT_TRUE(Codec.LoadFromFile(Saved(Original, "a.jpg", "quality=100"), Loaded, 0)) << Codec.GetLastError();
  // Each quadrant's plain colour, opaque: the alpha is left out, not blended in.
  const std::uint32_t Expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF808080};
  // Each centre is 4 pixels inside its 8 x 8 quadrant, away from the colour edges that JPEG blurs.
  const std::int32_t Centres[][2] = {{4, 4}, {12, 4}, {4, 12}, {12, 12}};
  for (int Q = 0; Q < 4; ++Q) {
    const std::uint32_t P = At(Loaded, Centres[Q][0], Centres[Q][1]);
    SCOPED_TRACE(testing::Message() << "quadrant " << Q << std::hex << " pixel " << P);
    EXPECT_EQ(P >> 24, 0xFFu);
    for (const int Shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>((P >> Shift) & 0xFF), static_cast<int>((Expected[Q] >> Shift) & 0xFF), 6);
  }
}

TEST_F(ImageCodec, SavingPicksTheFormatFromTheExtensionInAnyCase) {
  const auto Picture = Quadrants(4, 4);
  struct Case {
    const char* Name;
    std::string Start;
  };
  const Case Cases[] = {
      {"a.JPG", "\xFF\xD8\xFF"},          {"a.jpeg", "\xFF\xD8\xFF"},          {"a.png", "\x89PNG"}, {"a.bmp", "BM"},
      {"a.tif", std::string("II*\0", 4)}, {"a.Tiff", std::string("II*\0", 4)}, {"a.gif", "GIF8"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FileStart(Saved(*Picture, C.Name), C.Start.size()), C.Start);
  }
}

TEST_F(ImageCodec, AnExtensionOfNoFormatWritesNothingAndSaysSo) {
  for (const char* Name : {"a.jpe", "a.ico", "noextension"}) {
    SCOPED_TRACE(Name);
    EXPECT_FALSE(Codec.SaveToFile(Path(Name), *Quadrants(4, 4), {}));
    EXPECT_EQ(Codec.GetLastError(), "No picture format is written for the extension of \"" + Path(Name) + "\"");
  }
  // Entries() lists the temp folder: none of the failed saves created a file.
  EXPECT_TRUE(Entries().empty());
  // CanSave is decided from the name alone, in any case.
  EXPECT_FALSE(TkoImageCodec::CanSave("a.jpe"));
  EXPECT_TRUE(TkoImageCodec::CanSave("a.Png"));
}

TEST_F(ImageCodec, AFailedSaveAnswersFalseAndLeavesNoFile) {
  // A folder that does not exist.
  EXPECT_FALSE(Codec.SaveToFile(Path("missing/a.png"), *Quadrants(4, 4), {}));
  EXPECT_NE(Codec.GetLastError().find("Cannot create file"), std::string::npos) << Codec.GetLastError();
  EXPECT_EQ(Codec.GetLastErrorKind(), TkoImageError::FileFailed);
  // The failure is sorted twice, as a file failure in general and as a missing path in particular.
  EXPECT_EQ(Codec.GetLastFileError(), TkoFileErrorCode::NotFound);
  // An empty bitmap cannot be encoded: the file it would replace keeps its content.
  const std::string Existing = Saved(*Quadrants(4, 4), "kept.png");
  const std::string Before = test::ReadFileBytes(Existing);
  // The empty bitmap is refused before the existing file is opened, so its bytes stay as they
  // were.
  EXPECT_FALSE(Codec.SaveToFile(Existing, TkoBitmap(), {}));
  EXPECT_EQ(Codec.GetLastError(), "The picture is empty");
  EXPECT_EQ(test::ReadFileBytes(Existing), Before);
  // No temporary file is left next to the one that was kept.
  EXPECT_EQ(Entries(), std::vector<std::string>{"kept.png"});
}

TEST_F(ImageCodec, AQualityThatIsNoIntegerRaisesAndWritesNothing) {
  // A malformed quality throws instead of answering false. It is parsed even for PNG, as the
  // stream case shows.
  EXPECT_THROW(Codec.SaveToFile(Path("a.jpg"), *Quadrants(4, 4), "quality=high"), EConvertError);
  std::ostringstream Stream;
  EXPECT_THROW(Codec.SaveToStream(Stream, *Quadrants(4, 4), "png", "quality=8.5"), EConvertError);
  EXPECT_TRUE(Entries().empty());
  // Nothing reaches the stream before the parameters are checked.
  EXPECT_TRUE(Stream.str().empty());
}

std::string ToStream(const TkoBitmap& Bitmap, std::string_view Format, std::string_view Params) {
  std::ostringstream Stream;
  TkoImageCodec Codec;
  EXPECT_TRUE(Codec.SaveToStream(Stream, Bitmap, Format, Params)) << Codec.GetLastError();
  // The string is moved out of the stream rather than copied.
  return std::move(Stream).str();
}

TEST_F(ImageCodec, OnlyTheLastQualityTokenCountsAndOtherTokensAreIgnored) {
  const auto Picture = Quadrants(32, 32);
  const std::string Quality80 = ToStream(*Picture, "jpeg", "quality=80");
  // Unknown tokens leave the output byte for byte the same.
  EXPECT_EQ(ToStream(*Picture, "jpeg", "quality=80 other=5"), Quality80);
  // The key matches in any case.
  EXPECT_EQ(ToStream(*Picture, "jpeg", "QUALITY=80"), Quality80);
  // When a key repeats, the last value is the one used.
  EXPECT_EQ(ToStream(*Picture, "jpeg", "quality=10 quality=80"), Quality80);
  EXPECT_NE(ToStream(*Picture, "jpeg", "quality=100"), Quality80);
  EXPECT_NE(ToStream(*Picture, "jpeg", ""), Quality80);  // 75 when none is given
}

TEST_F(ImageCodec, SavingToAStreamPicksTheFormatByNameAndPngOtherwise) {
  const auto Picture = Quadrants(4, 4);
  // Format names match in any case, and jpg stands for jpeg.
  EXPECT_EQ(ToStream(*Picture, "JPEG", "").substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(ToStream(*Picture, "jpg", "").substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(ToStream(*Picture, "tiff", "").substr(0, 4), std::string("II*\0", 4));
  EXPECT_EQ(ToStream(*Picture, "bmp", "").substr(0, 2), "BM");
  // A name with no writer, such as webp, or no name at all, gives PNG instead of failing.
  EXPECT_EQ(ToStream(*Picture, "webp", "").substr(0, 4), "\x89PNG");
  EXPECT_EQ(ToStream(*Picture, "", "").substr(0, 4), "\x89PNG");
}

TEST_F(ImageCodec, AStreamThatCannotBeWrittenAnswersFalse) {
  std::ostringstream Stream;
  // The stream is already failed, so the first write fails and the codec must report it.
  Stream.setstate(std::ios::badbit);
  EXPECT_FALSE(Codec.SaveToStream(Stream, *Quadrants(4, 4), "png", ""));
  EXPECT_EQ(Codec.GetLastError(), "Cannot write the picture to the stream");
}

TEST_F(ImageCodec, LoadsFromAStreamFromItsPositionOn) {
  const std::string Png = ToStream(*Quadrants(4, 4), "png", "");
  std::istringstream Stream("junk" + Png);
  // Reading starts at the stream's current position: the 4 bytes of junk before it are skipped,
  // not parsed.
  Stream.seekg(4);
  TkoBitmap Loaded;
  ASSERT_TRUE(Codec.LoadFromStream(Stream, Loaded)) << Codec.GetLastError();
  EXPECT_EQ(PixelsOf(Loaded), PixelsOf(*Quadrants(4, 4)));

  std::istringstream NotAPicture("junk");
  // Four bytes of text match no signature, so the load fails with the message that lists the
  // formats that are read.
  EXPECT_FALSE(Codec.LoadFromStream(NotAPicture, Loaded));
  EXPECT_EQ(Codec.GetLastError(), "The data is not a picture in a format read here (BMP, JPEG, PNG, GIF, TIFF or ICO)");
}

TEST_F(ImageCodec, QuarterTurnsTurnClockwiseAndNegativeAnglesTheOtherWay) {
  const std::string File = Saved(*Quadrants(300, 200), "q.png");
  struct Case {
    float Rotation;
    std::int32_t Width, Height;
    std::vector<std::uint32_t> Corners;  // top left, top right, bottom left, bottom right
  };
  // Angles are taken modulo 360: 450 and -270 both act as 90. Quarter turns swap width and height,
  // and at 90 clockwise the blue bottom left moves to the top left.
  const Case Cases[] = {
      {0, 300, 200, {Red, Green, Blue, White}},    {360, 300, 200, {Red, Green, Blue, White}},
      {90, 200, 300, {Blue, Red, White, Green}},   {450, 200, 300, {Blue, Red, White, Green}},
      {-270, 200, 300, {Blue, Red, White, Green}}, {180, 300, 200, {White, Blue, Green, Red}},
      {-180, 300, 200, {White, Blue, Green, Red}}, {270, 200, 300, {Green, White, Red, Blue}},
      {-90, 200, 300, {Green, White, Red, Blue}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Rotation);
    TkoBitmap Loaded;
    ASSERT_TRUE(Codec.LoadFromFile(File, Loaded, C.Rotation)) << Codec.GetLastError();
    EXPECT_EQ(Loaded.GetWidth(), C.Width);
    EXPECT_EQ(Loaded.GetHeight(), C.Height);
    EXPECT_EQ(Corners(Loaded), C.Corners);
  }
}

TEST_F(ImageCodec, OtherAnglesGiveTheBoundsOfTheTurnedPicture) {
  const std::string File = Saved(*Quadrants(300, 200), "q.png");
  TkoBitmap Loaded;
  ASSERT_TRUE(Codec.LoadFromFile(File, Loaded, 45)) << Codec.GetLastError();
  // 300 cos 45° + 200 sin 45° = 353.55, truncated.
  EXPECT_EQ(Loaded.GetWidth(), 353);
  EXPECT_EQ(Loaded.GetHeight(), 353);
  // The corners of the bounds lie outside the turned picture. Each quadrant's centre,
  // e.g. red's (75, 50), is (-75, -50) from the picture's centre, turned 45° clockwise
  // (-17.7, -88.4), from the bitmap's centre (176.8, 176.8): (159, 88).
  EXPECT_EQ(At(Loaded, 0, 0), 0u);
  // The corners of the 353 x 353 bounds are fully transparent, not filled with a colour.
  EXPECT_EQ(At(Loaded, 352, 352), 0u);
  EXPECT_EQ(At(Loaded, 159, 88), Red);
  // Blue's and white's centres are red's and green's with x and y swapped, mirrored across the
  // diagonal as the 45° turn of a picture wider than it is tall makes them.
  EXPECT_EQ(At(Loaded, 265, 194), Green);
  EXPECT_EQ(At(Loaded, 88, 159), Blue);
  EXPECT_EQ(At(Loaded, 194, 265), White);
}

TEST_F(ImageCodec, ATurnedLoadReplacesWhatTheBitmapHeldBefore) {
  const std::string File = Saved(*Quadrants(300, 200), "q.png");
  TkoBitmap Loaded(353, 353);
  Loaded.Clear(0xFFFFFF00);
  ASSERT_TRUE(Codec.LoadFromFile(File, Loaded, 45)) << Codec.GetLastError();
  // The area outside the turned picture is cleared, even though the bitmap already had the target
  // size.
  EXPECT_EQ(At(Loaded, 0, 0), 0u);  // not the yellow it held
}

TEST_F(ImageCodec, ARotationThatIsNoNumberFails) {
  const std::string File = Saved(*Quadrants(4, 4), "q.png");
  TkoBitmap Loaded;
  EXPECT_FALSE(Codec.LoadFromFile(File, Loaded, std::numeric_limits<float>::quiet_NaN()));
  // A NaN angle fails with a message; it does not raise.
  EXPECT_EQ(Codec.GetLastError(), "The rotation is not a finite angle");
}

TEST_F(ImageCodec, AFailedLoadLeavesTheBitmapAsItWas) {
  const std::vector<std::uint32_t> Before = {Red, Green, Blue, White};
  for (const char* Name : {"png_truncated.png", "jpeg_truncated.jpg", "tiff_missing_data.tif"}) {
    SCOPED_TRACE(Name);
    TkoBitmap Bitmap;
    SetPixels(Bitmap, 2, 2, Before);
    const std::string File = test::PictureData("malformed") / Name;
    EXPECT_FALSE(Codec.LoadFromFile(File, Bitmap, 0));
    EXPECT_FALSE(Codec.LoadFromFile(File, Bitmap, 90));
    EXPECT_FALSE(Codec.LoadThumbnailFromFile(File, 1, 1, false, Bitmap));
    EXPECT_EQ(Bitmap.GetWidth(), 2);
    // Plain, turned and thumbnail loads all fail on each damaged file, and none of them changes
    // the bitmap's size or pixels.
    EXPECT_EQ(PixelsOf(Bitmap), Before);
  }
}

TEST_F(ImageCodec, AFileThatCannotBeOpenedRaises) {
  TkoBitmap Bitmap;
  // A missing file raises EFileError, whereas a damaged one only answers false.
  EXPECT_THROW(Codec.LoadFromFile(Path("missing.png"), Bitmap, 0), EFileError);
  EXPECT_THROW(Codec.LoadThumbnailFromFile(Path("missing.png"), 10, 10, false, Bitmap), EFileError);
  EXPECT_THROW(Codec.GetImageSize(Path("missing.png")), EFileError);
}

TEST_F(ImageCodec, TheImageSizeComesFromTheHeader) {
  EXPECT_EQ(Codec.GetImageSize(Saved(*Quadrants(300, 200), "q.png")), (TkoPoint{300, 200}));
  EXPECT_EQ(Codec.GetImageSize(Saved(*Quadrants(30, 20), "q.jpg")), (TkoPoint{30, 20}));
  EXPECT_EQ(Codec.GetImageSize(Saved(*Quadrants(30, 20), "q.tif")), (TkoPoint{30, 20}));
  // The header is whole though the data is cut short.
  EXPECT_EQ(Codec.GetImageSize(test::PictureData("malformed") / "png_truncated.png"), (TkoPoint{4, 1}));
  // A file that is no picture gives a size of 0 x 0 rather than raising.
  EXPECT_EQ(Codec.GetImageSize(test::PictureData("malformed") / "png_not_a_picture.png"), (TkoPoint{0, 0}));
}

TEST_F(ImageCodec, AThumbnailFitsTheBoxKeepingItsProportions) {
  // Left half opaque red, right half transparent: the 8 x 8 boxes of the reduction never
  // straddle the edge, so every thumbnail pixel is exact.
  TkoBitmap Picture(800, 600);
  for (std::int32_t Y = 0; Y < 600; ++Y)
    for (std::int32_t X = 0; X < 800; ++X) Picture.GetScanline(Y)[X] = X < 400 ? Red : 0;
  TkoBitmap Thumbnail;
  ASSERT_TRUE(Codec.LoadThumbnailFromFile(Saved(Picture, "big.png"), 100, 100, false, Thumbnail))
      << Codec.GetLastError();
  EXPECT_EQ(Thumbnail.GetWidth(), 100);
  // 800 / 100 = 8 is the larger ratio, so the width sets the scale and the height is 600 / 8 = 75;
  // column 400, the edge, becomes column 50.
  EXPECT_EQ(Thumbnail.GetHeight(), 75);
  EXPECT_EQ(At(Thumbnail, 49, 0), Red);
  EXPECT_EQ(At(Thumbnail, 50, 0), 0u);
  EXPECT_EQ(At(Thumbnail, 49, 74), Red);
}

TEST_F(ImageCodec, AThumbnailAveragesWhatEachPixelCovers) {
  // A one-pixel checkerboard of opaque white and transparent averages to half-opaque grey
  // (premultiplied), not to a darkened or aliased pattern.
  TkoBitmap Picture(40, 40);
  for (std::int32_t Y = 0; Y < 40; ++Y)
    for (std::int32_t X = 0; X < 40; ++X) Picture.GetScanline(Y)[X] = (X + Y) % 2 ? White : 0;
  TkoBitmap Thumbnail;
  ASSERT_TRUE(Codec.LoadThumbnailFromFile(Saved(Picture, "checks.png"), 10, 10, false, Thumbnail));
  // Each thumbnail pixel covers 4 x 4 pixels, 8 of them white: 0xFF x 8 / 16 = 127.5, which rounds
  // to 0x80 in every channel, alpha included.
  EXPECT_EQ(PixelsOf(Thumbnail), std::vector<std::uint32_t>(100, 0x80808080));
}

TEST_F(ImageCodec, AThumbnailNeverEnlarges) {
  TkoBitmap Thumbnail;
  ASSERT_TRUE(Codec.LoadThumbnailFromFile(Saved(*Quadrants(50, 40), "small.png"), 100, 100, false, Thumbnail));
  EXPECT_EQ(Thumbnail.GetWidth(), 50);
  EXPECT_EQ(Thumbnail.GetHeight(), 40);
  // A picture that already fits comes back pixel for pixel.
  EXPECT_EQ(PixelsOf(Thumbnail), PixelsOf(*Quadrants(50, 40)));
}

TEST_F(ImageCodec, AThumbnailOfAThinPictureKeepsOnePixel) {
  TkoBitmap Thumbnail;
  ASSERT_TRUE(Codec.LoadThumbnailFromFile(Saved(*Quadrants(1000, 2), "thin.png"), 10, 10, false, Thumbnail));
  EXPECT_EQ(Thumbnail.GetWidth(), 10);
  // 2 x 10 / 1000 is 0.02 of a row, which is kept at one row and not dropped to none.
  EXPECT_EQ(Thumbnail.GetHeight(), 1);
}

TEST_F(ImageCodec, AThumbnailWithoutAreaFails) {
  const std::string File = Saved(*Quadrants(4, 4), "q.png");
  TkoBitmap Thumbnail;
  EXPECT_FALSE(Codec.LoadThumbnailFromFile(File, 0, 10, false, Thumbnail));
  EXPECT_EQ(Codec.GetLastError(), "A thumbnail of 0 x 10 has no pixels");
  // The bitmap stays empty because it was never written.
  EXPECT_TRUE(Thumbnail.IsEmpty());
}

TEST_F(ImageCodec, SeveralThreadsDecodeAtOnce) {
  const auto Picture = Quadrants(64, 48);
  // One translucent pixel, so the alpha path is compared across threads too.
  Picture->GetScanline(0)[0] = 0x80402010;
  const std::string Files[] = {Saved(*Picture, "t.png"), Saved(*Picture, "t.jpg"), Saved(*Picture, "t.tif")};
  std::vector<std::vector<std::uint32_t>> Expected;
  for (const std::string& File : Files) {
    TkoBitmap Loaded;
    ASSERT_TRUE(Codec.LoadThumbnailFromFile(File, 32, 32, false, Loaded));
    Expected.push_back(PixelsOf(Loaded));
  }
  std::vector<std::thread> Threads;
  // Each thread writes only its own slot, so the counters need no lock.
  std::vector<int> Mismatches(4, 0);
  for (int T = 0; T < 4; ++T)
    Threads.emplace_back([&, T] {
      for (int Round = 0; Round < 10; ++Round)
        for (size_t F = 0; F < std::size(Files); ++F) {
          TkoImageCodec Own;
          TkoBitmap Loaded;
          // A failed load or any pixel that differs from the single-thread result counts as a
          // mismatch.
          if (!Own.LoadThumbnailFromFile(Files[F], 32, 32, false, Loaded) || PixelsOf(Loaded) != Expected[F])
            ++Mismatches[static_cast<size_t>(T)];
        }
    });
  for (std::thread& Thread : Threads) Thread.join();
  EXPECT_EQ(Mismatches, std::vector<int>(4, 0));
}

TEST(ImageCodecRegistration, MakesTheCodecTheDefaultOfEveryBitmap) {
  // The previous hook is kept and put back at the end, so other tests see the default they had.
  // Only non-fatal checks come before that point, so the restore always runs.
  const TkoFilterClass Previous = LibraryContext().Hooks.DefaultFilterClass;
  RegisterImageCodec();
  EXPECT_EQ(LibraryContext().Hooks.DefaultFilterClass, &TkoImageCodec::Create);
  TkoBitmap Original;
  SetPixels(Original, 3, 2, AlphaPixels);
  TkoBitmap Copy;
  // A bitmap's own PNG read and write now go through the codec, which keeps every alpha exactly.
  EXPECT_TRUE(Copy.ReadPngBytes(Original.WritePngBytes()));
  EXPECT_EQ(PixelsOf(Copy), AlphaPixels);
  LibraryContext().Hooks.DefaultFilterClass = Previous;
}

}  // namespace
}  // namespace ko

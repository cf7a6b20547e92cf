// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {
namespace {

// Views the characters of S as bytes without copying. This lets the string literals below,
// including those with embedded zero bytes that are given an explicit length, be passed where a
// byte span is expected.
std::span<const uint8_t> Bytes(std::string_view S) { return {reinterpret_cast<const uint8_t*>(S.data()), S.size()}; }

TEST(ImageFormats, TheLeadingBytesNameTheFormatWhateverTheFileIsCalled) {
  struct Case {
    std::string_view Data;
    TkoImageFormat Format;
  };
  // A prefix shorter than a full signature, such as the three-byte case, yields Unknown rather
  // than a partial match. The two TIFF entries show that both byte orders are accepted.
  const Case Cases[] = {
      {"\x89PNG\r\n\x1A\n....", TkoImageFormat::Png},
      {"\xFF\xD8\xFF\xE0", TkoImageFormat::Jpeg},
      {"GIF89a", TkoImageFormat::Gif},
      {"GIF87a", TkoImageFormat::Gif},
      {"BM\x36\0\0\0", TkoImageFormat::Bmp},
      {std::string_view("II*\0", 4), TkoImageFormat::Tiff},
      {std::string_view("MM\0*", 4), TkoImageFormat::Tiff},
      {std::string_view("\0\0\1\0\1\0", 6), TkoImageFormat::Ico},
      {"\x89PN", TkoImageFormat::Unknown},  // too short
      {"", TkoImageFormat::Unknown},
      {"<svg>", TkoImageFormat::Unknown},
  };
  for (const Case& C : Cases) {
    // Printing the case's bytes in the trace tells apart entries that share one expected format.
    SCOPED_TRACE(testing::PrintToString(std::string(C.Data)));
    EXPECT_EQ(DetectImageFormat(Bytes(C.Data)), C.Format);
  }
}

TEST(ImageFormats, SavingPicksTheEncoderFromTheExtension) {
  // Extension matching ignores case, as the .PNG, .JPG and .TIF cases show.
  EXPECT_EQ(FormatFromExtension("/tmp/a.PNG"), TkoImageFormat::Png);
  EXPECT_EQ(FormatFromExtension("photo.jpeg"), TkoImageFormat::Jpeg);
  EXPECT_EQ(FormatFromExtension("photo.JPG"), TkoImageFormat::Jpeg);
  EXPECT_EQ(FormatFromExtension("x.bmp"), TkoImageFormat::Bmp);
  EXPECT_EQ(FormatFromExtension("x.gif"), TkoImageFormat::Gif);
  EXPECT_EQ(FormatFromExtension("x.tiff"), TkoImageFormat::Tiff);
  EXPECT_EQ(FormatFromExtension("x.TIF"), TkoImageFormat::Tiff);
  EXPECT_EQ(FormatFromExtension("x.jpe"), TkoImageFormat::Unknown);
  EXPECT_EQ(FormatFromExtension("x.ico"), TkoImageFormat::Unknown);  // read, never written
  // Only the last path component is looked at, so a directory named like a picture still yields
  // Unknown.
  EXPECT_EQ(FormatFromExtension("folder.png/file"), TkoImageFormat::Unknown);
  EXPECT_EQ(FormatFromExtension("noextension"), TkoImageFormat::Unknown);
}

TEST(ImageFormats, ParametersAreNameValueTokensAndTheLastOneCounts) {
  struct Case {
    std::string_view Params;
    std::optional<std::string> Quality;
  };
  // Names match regardless of case, tokens are split on blanks, and a later token overrides an
  // earlier one. "quality=" gives an empty string, which the optional keeps distinct from nullopt
  // for a missing value.
  const Case Cases[] = {
      {"quality=80", "80"},       {"  Quality=80  dither=1", "80"}, {"quality=10 quality=90", "90"},
      {"dither=1", std::nullopt}, {"quality", std::nullopt},       // no "=": no value
      {"quality=", ""},           {"quality = 80", std::nullopt},  // blanks cut the token before the "="
      {"", std::nullopt},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(C.Params)));
    EXPECT_EQ(FindParam(C.Params, "quality"), C.Quality);
  }
}

TEST(ImageFormats, ParameterIntegersAreDecimalAndWhole) {
  int32_t Value = 7;
  EXPECT_TRUE(ParamToInteger("80", Value));
  EXPECT_EQ(Value, 80);
  EXPECT_TRUE(ParamToInteger("-1", Value));
  EXPECT_EQ(Value, -1);
  // Each rejected input must leave Value at its prior 7, so a failure writes nothing. The rejected
  // inputs are a fraction, a trailing sign, a non-digit and a number beyond the int32_t range.
  for (const char* Bad : {"", "8.5", "80%", "x", "99999999999"}) {
    SCOPED_TRACE(Bad);
    Value = 7;
    EXPECT_FALSE(ParamToInteger(Bad, Value));
    EXPECT_EQ(Value, 7);
  }
}

// A file whose reads fail from the middle on, as a failing disk's do: what comes before
// is answered, then the read raises.
class TFailingSource : public TkoImageSource {
 public:
  explicit TFailingSource(std::string Bytes) : Bytes_(std::move(Bytes)) {}
  uint64_t Size() const override { return Bytes_.size(); }

 protected:
  // For a 1000-byte file, Good is 500. ReadAt(480, Buffer, 100) returns 20 bytes as a short read,
  // and any read at offset 500 or later throws, so a decoder gets a valid start but can never
  // finish.
  size_t ReadAt(uint64_t Offset, void* Buffer, size_t Count) const override {
    const uint64_t Good = Bytes_.size() / 2;
    if (Offset >= Good) throw EFileError("Cannot read file \"x\": Input/output error");
    // Clamping the count stops a read that begins before the middle from copying bytes past it.
    Count = static_cast<size_t>(std::min<uint64_t>(Count, Good - Offset));
    std::memcpy(Buffer, Bytes_.data() + Offset, Count);
    return Count;
  }

 private:
  std::string Bytes_;
};

TEST(ImageFormats, AReadThatFailsInsideALibraryEndsTheDecodeAsAFileFailure) {
  TkoBitmap Picture(256, 256);
  for (int32_t Y = 0; Y < 256; ++Y)
    for (int32_t X = 0; X < 256; ++X)
      Picture.GetScanline(Y)[X] = 0xFF000000u | uint32_t(X * 7919 + Y * 104729) * 2654435761u >> 8;
  struct Case {
    const char* Name;
    TkoDecodeResult (*Encode)(const TkoBitmap&, std::string_view, std::string&);
    TkoSinkDecoder Decode;
  };
  const Case Cases[] = {{"bmp", EncodeBmp, DecodeBmp},
                        {"jpeg", EncodeJpeg, DecodeJpeg},
                        {"png", EncodePng, DecodePng},
                        {"gif", EncodeGif, DecodeGif},
                        {"tiff", EncodeTiff, DecodeTiff}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string File;
    // Encoding must succeed with an empty parameter string, so any failure below comes only from
    // the source.
    ASSERT_TRUE(C.Encode(Picture, "", File).Ok);
    const TFailingSource Source(File);
    TkoBitmapSink Sink;
    // RunDecoder must catch the EFileError thrown from the source during decoding and turn it into
    // a FileFailed result that keeps the exception's text, as checked below.
    const TkoDecodeResult Result = RunDecoder(C.Decode, Source, Sink, {});
    EXPECT_FALSE(Result.Ok);
    EXPECT_EQ(Result.Kind, TkoImageError::FileFailed);
    EXPECT_NE(Result.Error.find("Input/output error"), std::string::npos) << Result.Error;
  }
}

}  // namespace
}  // namespace ko

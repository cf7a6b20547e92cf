// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "vector/host/codec/image_formats_p.h"

namespace ko {
namespace {

std::span<const uint8_t> Bytes(std::string_view S) { return {reinterpret_cast<const uint8_t*>(S.data()), S.size()}; }

TEST(ImageFormats, TheLeadingBytesNameTheFormatWhateverTheFileIsCalled) {
  struct Case {
    std::string_view Data;
    TkoImageFormat Format;
  };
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
    SCOPED_TRACE(testing::PrintToString(std::string(C.Data)));
    EXPECT_EQ(DetectImageFormat(Bytes(C.Data)), C.Format);
  }
}

TEST(ImageFormats, SavingPicksTheEncoderFromTheExtension) {
  EXPECT_EQ(FormatFromExtension("/tmp/a.PNG"), TkoImageFormat::Png);
  EXPECT_EQ(FormatFromExtension("photo.jpeg"), TkoImageFormat::Jpeg);
  EXPECT_EQ(FormatFromExtension("photo.JPG"), TkoImageFormat::Jpeg);
  EXPECT_EQ(FormatFromExtension("x.bmp"), TkoImageFormat::Bmp);
  EXPECT_EQ(FormatFromExtension("x.gif"), TkoImageFormat::Gif);
  EXPECT_EQ(FormatFromExtension("x.tiff"), TkoImageFormat::Tiff);
  EXPECT_EQ(FormatFromExtension("x.TIF"), TkoImageFormat::Tiff);
  EXPECT_EQ(FormatFromExtension("x.jpe"), TkoImageFormat::Unknown);
  EXPECT_EQ(FormatFromExtension("x.ico"), TkoImageFormat::Unknown);  // read, never written
  EXPECT_EQ(FormatFromExtension("folder.png/file"), TkoImageFormat::Unknown);
  EXPECT_EQ(FormatFromExtension("noextension"), TkoImageFormat::Unknown);
}

TEST(ImageFormats, ParametersAreNameValueTokensAndTheLastOneCounts) {
  struct Case {
    std::string_view Params;
    std::optional<std::string> Quality;
  };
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
  for (const char* Bad : {"", "8.5", "80%", "x", "99999999999"}) {
    SCOPED_TRACE(Bad);
    Value = 7;
    EXPECT_FALSE(ParamToInteger(Bad, Value));
    EXPECT_EQ(Value, 7);
  }
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/base/color.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ko {
namespace {

// Alpha sits in the top byte and red, green and blue follow, so the arguments 0x12, 0x34, 0x56,
// 0x78 come out as 0x78123456. ColorToPixel must hand such a value back unchanged.
TEST(TkoColor, FromRGBAPacksAlphaRedGreenBlue) {
  EXPECT_EQ(ColorFromRGBA(0x12, 0x34, 0x56, 0x78), 0x78123456u);
  EXPECT_EQ(ColorToPixel(0x78123456u), 0x78123456u);
}

// Each of red, green and blue becomes channel * alpha / 255 with the quotient truncated, while
// alpha itself stays. Alpha 1 on full channels gives 255 * 1 / 255 = 1 per channel, and alpha 0
// clears them all.
TEST(PremultiplyColor, ScalesChannelsByAlpha) {
  const struct {
    TkoColor In, Out;
  } Cases[] = {
      {0x00FFFFFFu, 0},  // alpha 0: every byte 0
      {0x00123456u, 0},
      {0xFF123456u, 0xFF123456u},  // opaque: unchanged
      // 255*128/255 = 128, 128*128/255 = 64.25, 64*128/255 = 32.1: quotients truncated
      {0x80FF8040u, 0x80804020u},
      {0x01FFFFFFu, 0x01010101u},
  };
  for (const auto& C : Cases) {
    // The input is traced in hex, so a failing case names the colour in the same form as the
    // table.
    SCOPED_TRACE(::testing::Message() << std::hex << C.In);
    EXPECT_EQ(PremultiplyColor(C.In), C.Out);
  }
}

// The reverse scales each channel by 255 / alpha and truncates. Alpha 0 yields 0 as a whole, with
// no division. A result above 255 is not clamped: only its low byte is kept.
TEST(UnpremultiplyColor, DividesChannelsByAlpha) {
  const struct {
    TkoColor In, Out;
  } Cases[] = {
      {0x00123456u, 0},
      {0xFF123456u, 0xFF123456u},
      // 128*255/128 = 255, 64*255/128 = 127.5, 32*255/128 = 63.75
      {0x80804020u, 0x80FF7F3Fu},
      {0x01010101u, 0x01FFFFFFu},  // the exact quotient 255, not 254
      // A channel above alpha is no valid premultiplied colour: 3*255/2 = 382, low byte 126.
      {0x02030000u, 0x027E0000u},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << C.In);
    EXPECT_EQ(UnpremultiplyColor(C.In), C.Out);
  }
}

// Only the alpha byte changes. It becomes alpha * opacity, truncated and held within 0..255, so
// 0x80 * 0.5 = 64 gives 0x40 and 255 * 0.999 = 254.7 gives 0xFE. A NaN opacity gives alpha 0.
TEST(ColorWithOpacity, TruncatesTheScaledAlpha) {
  const struct {
    float Opacity;
    TkoColor Out;
  } Cases[] = {
      {0.5f, 0x7FFFFFFFu},  // 127.5 truncated
      {1, 0xFFFFFFFFu},
      {1.5f, 0xFFFFFFFFu},
      {0, 0x00FFFFFFu},
      {0.999f, 0xFEFFFFFFu},
      {-0.5f, 0x00FFFFFFu},  // outside 0..1: no wrap-around
      {std::numeric_limits<float>::quiet_NaN(), 0x00FFFFFFu},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Opacity);
    EXPECT_EQ(ColorWithOpacity(0xFFFFFFFFu, C.Opacity), C.Out);
  }
  EXPECT_EQ(ColorWithOpacity(0x80102030u, 0.5f), 0x40102030u);
}

TEST(InterpolateColor, WorksPerByteAndTruncatesTowardZero) {
  const struct {
    TkoColor Start, Stop;
    float T;
    TkoColor Out;
  } Cases[] = {
      {0, 0xFFFFFFFFu, 0.5f, 0x7F7F7F7Fu},
      {0x10203040u, 0x50607080u, 0, 0x10203040u},
      {0x10203040u, 0x50607080u, 1, 0x50607080u},
      {0xFF000000u, 0x00FF0000u, 0.25f, 0xBF3F0000u},  // 255 - 63.75 = 191.25, 63.75
      // Outside 0..1 only the low eight bits remain: 256 gives 0, -1 gives 255.
      {0, 0x00000080u, 2, 0},
      {0, 0x00000001u, -1, 0x000000FFu},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.T);
    EXPECT_EQ(InterpolateColor(C.Start, C.Stop, C.T), C.Out);
  }
  // InterpolateFloat does no clamping either: T = -1 from 10 toward 20 gives 10 - 10 = 0.
  EXPECT_FLOAT_EQ(InterpolateFloat(10, 20, 0.25f), 12.5f);
  EXPECT_FLOAT_EQ(InterpolateFloat(10, 20, -1), 0);
}

TEST(InterpolateColorClamped, MatchesTheWrappingFormWithin0To1AndSaturatesBeyond) {
  const TkoColor From = 0xFF0000FFu, To = 0x00FF00FFu;
  for (const float T : {0.f, 0.25f, 0.5f, 1.f})
    EXPECT_EQ(InterpolateColorClamped(From, To, T), InterpolateColor(From, To, T)) << T;
  // Per byte 256 stays 255 and -1 stays 0, where the wrapping form keeps the low eight bits.
  EXPECT_EQ(InterpolateColorClamped(0, 0x00000080u, 2), 0x000000FFu);
  EXPECT_EQ(InterpolateColorClamped(0, 0x00000001u, -1), 0u);
  EXPECT_EQ(InterpolateColorClamped(From, To, 1.5f), 0x00FF00FFu);
  EXPECT_EQ(InterpolateColorClamped(From, To, -0.5f), 0xFF0000FFu);
}

// Hue, saturation and lightness all come out in 0..1. For a grey, the largest and smallest
// channels are equal, so hue and saturation are 0 and lightness is (max + min) / 2, which is
// 128/255 for 0x80.
TEST(ColorToHSL, GivesStandardHueSaturationLightness) {
  const struct {
    TkoColor Color;
    float H, S, L;
  } Cases[] = {
      {0xFFFF0000u, 0, 1, 0.5f},
      {0xFF00FF00u, 1.0f / 3, 1, 0.5f},
      {0xFF0000FFu, 2.0f / 3, 1, 0.5f},
      {0xFFFF00FFu, 5.0f / 6, 1, 0.5f},  // negative hue wrapped by adding 1
      {0xFFFFFFFFu, 0, 0, 1},
      {0x00000000u, 0, 0, 0},
      {0xFF808080u, 0, 0, 128 / 255.0f},
      // Lightness above 0.5: saturation d / (2 - max - min) = (127/255) / (127/255)
      {0xFFFF8080u, 0, 1, (255 + 128) / 510.0f},
      // Green largest: hue (2 + (0 - 64/255) / (128/255)) / 6 = 0.25.
      {0xFF408000u, 0.25f, 1, 128 / 510.0f},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << C.Color);
    // Starting each output at -1 shows that ColorToHSL writes all three rather than leaving one as
    // it was.
    float H = -1, S = -1, L = -1;
    ColorToHSL(C.Color, H, S, L);
    EXPECT_NEAR(H, C.H, 1e-5f);
    EXPECT_NEAR(S, C.S, 1e-5f);
    EXPECT_NEAR(L, C.L, 1e-5f);
  }
}

// Every case expects alpha 0xFF, so HSLToColor builds opaque colours. A channel landing exactly
// halfway is settled by rounding to even, not by truncation.
TEST(HSLToColor, GivesOpaqueColoursRoundedHalfToEven) {
  const struct {
    float H, S, L;
    TkoColor Out;
  } Cases[] = {
      {0, 1, 0.5f, 0xFFFF0000u},        {1.0f / 3, 1, 0.5f, 0xFF00FF00u},
      {2.0f / 3, 1, 0.5f, 0xFF0000FFu}, {0, 0, 0.5f, 0xFF808080u},  // 127.5 rounds to the even 128
      {0, 0, 0.25f, 0xFF404040u},                                   // 63.75
      {0, 1, 0.25f, 0xFF800000u},                                   // red channel m2 = 0.5: 127.5 to 128
      {0, 0, 1, 0xFFFFFFFFu},           {0.5f, 1, 0.5f, 0xFF00FFFFu},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.H << " " << C.S << " " << C.L);
    EXPECT_EQ(HSLToColor(C.H, C.S, C.L), C.Out);
  }
}

// These opaque colours must survive ColorToHSL and then HSLToColor exactly, not merely within one
// step.
TEST(HSLToColor, ReversesColorToHSL) {
  for (TkoColor Color : {0xFFF0F8FFu, 0xFFC71585u, 0xFF2F4F4Fu, 0xFF9ACD32u, 0xFF123456u, 0xFFFEDCBAu}) {
    SCOPED_TRACE(::testing::Message() << std::hex << Color);
    float H, S, L;
    ColorToHSL(Color, H, S, L);
    EXPECT_EQ(HSLToColor(H, S, L), Color);
  }
}

// The colour editors rest on this: a colour typed in comes back out of hue, saturation
// and lightness unchanged, whatever it is.
TEST(HSLToColor, ReversesColorToHSLForEveryColour) {
  // Mismatches are counted rather than each checked, so a broken conversion reports one failure
  // instead of millions of messages.
  int Differing = 0;
  // All 16,777,216 RGB values are tried with alpha forced to 0xFF, because HSLToColor gives opaque
  // colours only. The loop stops once the counter reaches 0x1000000.
  for (TkoColor Rgb = 0; Rgb <= 0xFFFFFFu; ++Rgb) {
    float H, S, L;
    ColorToHSL(Rgb | 0xFF000000u, H, S, L);
    Differing += HSLToColor(H, S, L) != (Rgb | 0xFF000000u);
  }
  EXPECT_EQ(Differing, 0);
}

// The deltas are added to the colour's hue, saturation and lightness, each sum is held within
// 0..1, and the original alpha byte is put back. Hue 0.7 lies a fifth of the way from blue (2/3)
// toward magenta (5/6), so red is 0.2 * 255 = 51, which is 0x33.
TEST(ShiftColorHSL, ClampsEachComponentAndKeepsAlpha) {
  const struct {
    const char* Name;
    TkoColor In;
    float DH, DS, DL;
    TkoColor Out;
  } Cases[] = {
      // Hue 0 + 0.5 = 0.5 lies inside 0..1: the opposite hue, cyan.
      {"half a turn from red", 0xFFFF0000u, 0.5f, 0, 0, 0xFF00FFFFu},
      {"hue 0.7, blue-violet", 0xFFFF0000u, 0.7f, 0, 0, 0xFF3300FFu},
      // 0 + 1.5 is clamped to 1, which is red again; the hue does not wrap to 0.5.
      {"hue clamped at 1", 0xFFFF0000u, 1.5f, 0, 0, 0xFFFF0000u},
      {"hue clamped at 0", 0xFF00FF00u, -0.9f, 0, 0, 0xFFFF0000u},
      {"alpha kept", 0x80FF0000u, 0.5f, 0, 0, 0x8000FFFFu},
      {"no saturation", 0xFFFF0000u, 0, -1, 0, 0xFF808080u},
      {"full lightness", 0x40FF0000u, 0, 0, 2, 0x40FFFFFFu},
      {"no change", 0xFF2E8B57u, 0, 0, 0, 0xFF2E8B57u},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ShiftColorHSL(C.In, C.DH, C.DS, C.DL), C.Out);
  }
}

// The output is always a '#' and eight upper-case digits with alpha first, so even 0 keeps its
// leading zeros.
TEST(ColorToText, WritesAlphaFirstInUpperCaseHex) {
  EXPECT_EQ(ColorToText(0xFF000000u), "#FF000000");
  EXPECT_EQ(ColorToText(0), "#00000000");
  EXPECT_EQ(ColorToText(0x0A1B2C3Du), "#0A1B2C3D");
  EXPECT_EQ(ColorToText(0xFFFAFAD2u), "#FFFAFAD2");
}

// Every text that is not understood returns 0, the same value as transparent black, so a result of
// 0 alone does not show whether the text named a colour.
TEST(TextToColor, ReadsHexNamesAndNumbersAndNeverFails) {
  const struct {
    std::string Text;
    TkoColor Out;
  } Cases[] = {
      {"#FF000000", 0xFF000000u},
      {"#ff00ff00", 0xFF00FF00u},  // lower-case digits
      {"#80123456", 0x80123456u},
      {"#00000000", 0},
      // Exactly six digits name an opaque colour.
      {"#FF0000", 0xFFFF0000u},
      {"#00ff7f", 0xFF00FF7Fu},
      // Other digit counts are the number they spell.
      {"#123", 0x00000123u},
      {"#0", 0},
      {"#00FF0000FF", 0xFF0000FFu},  // ten digits, value within 32 bits
      {"#123456789", 0},             // beyond 32 bits
      {"#", 0},
      {"#GG0000", 0},
      {"#-1", 0},
      // Keywords in any letter case.
      {"Red", 0xFFFF0000u},
      {"red", 0xFFFF0000u},
      {"RED", 0xFFFF0000u},
      {"Lightgoldenrodyellow", 0xFFFAFAD2u},
      {"Grey", 0xFF808080u},
      {"gray", 0xFF808080u},
      {"Rebeccapurple", 0},  // not an SVG 1.1 keyword
      {"Red ", 0},           // no trimming
      // Integer forms.
      {"255", 255},
      {"$0", 0},
      {"$FF00FF00", 0xFF00FF00u},
      {"0x10", 16},
      {"-1", 0xFFFFFFFFu},
      {"4294967295", 0xFFFFFFFFu},
      {"4294967296", 0},
      {"-2147483649", 0},
      {"$", 0},
      // No colour at all.
      {"", 0},
      {"no colour", 0},
      {std::string(1, '\0'), 0},
  };
  // In the integer forms, -1 maps to 0xFFFFFFFF, so a negative number is taken as its 32-bit
  // pattern. A number outside both the signed and the unsigned 32-bit ranges gives 0, as
  // 4294967296 and -2147483649 do.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TextToColor(C.Text), C.Out);
  }
}

// Both grey spellings must give one value, as darkgray and darkgrey do here. Any keyword's letter
// case is ignored.
TEST(TextToColor, KnowsTheWholeKeywordList) {
  // A sample from every part of the alphabetical table, with both grey spellings.
  const struct {
    const char* Name;
    TkoColor Color;
  } Cases[] = {
      {"aliceblue", 0xFFF0F8FFu},
      {"antiquewhite", 0xFFFAEBD7u},
      {"aqua", 0xFF00FFFFu},
      {"blanchedalmond", 0xFFFFEBCDu},
      {"cornflowerblue", 0xFF6495EDu},
      {"darkgoldenrod", 0xFFB8860Bu},
      {"darkgray", 0xFFA9A9A9u},
      {"darkgrey", 0xFFA9A9A9u},
      {"darkslategrey", 0xFF2F4F4Fu},
      {"dimgrey", 0xFF696969u},
      {"fuchsia", 0xFFFF00FFu},
      {"gainsboro", 0xFFDCDCDCu},
      {"green", 0xFF008000u},
      {"greenyellow", 0xFFADFF2Fu},
      {"lavenderblush", 0xFFFFF0F5u},
      {"lightgrey", 0xFFD3D3D3u},
      {"lightslategray", 0xFF778899u},
      {"lime", 0xFF00FF00u},
      {"mediumvioletred", 0xFFC71585u},
      {"navajowhite", 0xFFFFDEADu},
      {"oldlace", 0xFFFDF5E6u},
      {"papayawhip", 0xFFFFEFD5u},
      {"rosybrown", 0xFFBC8F8Fu},
      {"slategrey", 0xFF708090u},
      {"teal", 0xFF008080u},
      {"whitesmoke", 0xFFF5F5F5u},
      {"yellowgreen", 0xFF9ACD32u},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TextToColor(C.Name), C.Color);
  }
}

// A keyword goes out in its eight-digit form. Because ColorToText always writes eight digits,
// 0x00ABCDEF comes back with alpha 0 rather than being read as a six-digit opaque colour.
TEST(TextToColor, RoundTripsThroughColorToText) {
  EXPECT_EQ(ColorToText(TextToColor("Grey")), "#FF808080");
  for (TkoColor Color : {0u, 0xFF000000u, 0x7F102030u, 0xFFFFFFFFu, 0x00ABCDEFu}) {
    SCOPED_TRACE(Color);
    EXPECT_EQ(TextToColor(ColorToText(Color)), Color);
  }
}

}  // namespace
}  // namespace ko

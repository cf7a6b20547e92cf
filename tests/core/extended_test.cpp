// SPDX-License-Identifier: MIT
#include "vector/core/base/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace ko {
namespace {

// The 80-bit format has a wider exponent and mantissa than a double, so every double, including
// the least denormal, the largest value and infinity, converts exactly.
TEST(TkoExtended, DoublesConvertExactlyBothWays) {
  const double Cases[] = {0.0,
                          -0.0,
                          1.0,
                          -2.25,
                          0.1,
                          3.141592653589793,
                          1e300,
                          -1e-300,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity()};
  for (double D : Cases) {
    SCOPED_TRACE(D);
    const double Back = TkoExtended::FromDouble(D).ToDouble();
    // -0.0 == 0.0 compares equal, so the sign is checked on its own.
    EXPECT_EQ(std::signbit(Back), std::signbit(D));
    EXPECT_EQ(Back, D);
  }
  // NaN never equals itself, so only isnan is checked.
  EXPECT_TRUE(std::isnan(TkoExtended::FromDouble(std::nan("")).ToDouble()));
}

TEST(TkoExtended, KnownEncodings) {
  // 1.0: leading bit set, exponent equal to the bias.
  EXPECT_EQ(TkoExtended::FromDouble(1.0), TkoExtended::FromParts(false, 16383, uint64_t{1} << 63));
  // 0.1f = 13421773 * 2^-27
  EXPECT_EQ(TkoExtended::FromDouble(0.1f), TkoExtended::FromParts(false, 16379, uint64_t{13421773} << 40));
}

TEST(TkoExtended, ToDoubleRoundsToNearestEven) {
  // A double keeps 52 fraction bits, mantissa bits 62..11 here. Bit 10 is therefore the first
  // dropped bit, worth 2^-53 relative to 1.
  const uint64_t One = uint64_t{1} << 63;
  // 1 + 2^-53 lies half-way between 1 and 1 + 2^-52: ties go to the even mantissa, 1.
  EXPECT_EQ(TkoExtended::FromParts(false, 16383, One | (uint64_t{1} << 10)).ToDouble(), 1.0);
  // Just above the half-way point rounds up.
  EXPECT_EQ(TkoExtended::FromParts(false, 16383, One | (uint64_t{1} << 10) | 1).ToDouble(), 1.0 + 0x1p-52);
  // Beyond double's range: infinity; far below it: zero; the least extended denormal is 0.
  EXPECT_EQ(TkoExtended::FromParts(false, 0x7FFE, One).ToDouble(), HUGE_VAL);
  // Exponent 1 is 2^-16382, far below any double, and it underflows to a zero that keeps its sign.
  EXPECT_EQ(TkoExtended::FromParts(true, 1, One).ToDouble(), -0.0);
  EXPECT_EQ(TkoExtended::FromParts(false, 0, 1).ToDouble(), 0.0);
  // 2^-1075 exactly is half the least double denormal: ties to even, 0; above it, the denormal.
  EXPECT_EQ(TkoExtended::FromParts(false, 16383 - 1075, One).ToDouble(), 0.0);
  // The lowest mantissa bit lifts the value just above the half-way point, so it rounds up to the
  // least double denormal.
  EXPECT_EQ(TkoExtended::FromParts(false, 16383 - 1075, One | 1).ToDouble(), 0x1p-1074);
}

// Each text is the shortest that reads back to the same extended value. A double converted to
// extended therefore shows the digits of its exact binary value, not of the double's own shortest
// text. Whole numbers keep ".0", 1e19 is still written in full, and 1e20 switches to the E form.
TEST(ExtendedToText, WritesTheShortestTextThatReadsBack) {
  struct Case {
    double Value;
    const char* Text;
  };
  const Case Cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.5, "0.5"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {-2.25, "-2.25"},
      {1e19, "10000000000000000000.0"},
      {1e20, "1.0E20"},
      {0.1f, "0.100000001490116119385"},  // the single nearest 0.1, not 0.1
      {0.1, "0.10000000000000000555"},
      {3.141592653589793, "3.141592653589793116"},
      {1e300, "1.0000000000000000525E300"},
      {0.0001, "0.00010000000000000000479"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    const TkoExtended E = TkoExtended::FromDouble(C.Value);
    EXPECT_EQ(ExtendedToText(E), C.Text);
    TkoExtended Back;
    ASSERT_TRUE(TextToExtended(C.Text, Back));
    // Each expected text parses back to the same bits, not just to a nearby value.
    EXPECT_EQ(Back, E);
  }
}

TEST(ExtendedToText, EncodingsWithoutDecimalTextUseTheHexForm) {
  // NaN and an unnormal, a non-zero exponent with the leading bit clear, have no decimal text.
  // They are written as "%" and 20 hex digits: 4 for the sign and exponent, then 16 for the
  // mantissa.
  const TkoExtended QuietNaN = TkoExtended::FromParts(false, 0x7FFF, 0xC000000000000000u);
  EXPECT_EQ(ExtendedToText(QuietNaN), "%7FFFC000000000000000");
  const TkoExtended Unnormal = TkoExtended::FromParts(true, 0x4000, 0x1234);
  const std::string Text = ExtendedToText(Unnormal);
  // The sign bit plus exponent 0x4000 gives C000, followed by the mantissa 0000000000001234.
  EXPECT_EQ(Text, "%C0000000000000001234");
  TkoExtended Back;
  ASSERT_TRUE(TextToExtended(Text, Back));
  EXPECT_EQ(Back, Unnormal);
}

TEST(TextToExtended, RoundsCorrectlyAtTheEdgesOfTheRange) {
  TkoExtended E;
  // The least denormal, 2^-16445, and the largest finite value.
  ASSERT_TRUE(TextToExtended("3.6451995318824746025E-4951", E));
  EXPECT_EQ(E, TkoExtended::FromParts(false, 0, 1));
  ASSERT_TRUE(TextToExtended("1.18973149535723176502E4932", E));
  EXPECT_EQ(E, TkoExtended::FromParts(false, 0x7FFE, ~uint64_t{0}));
  // Its neighbours are 0 and twice its value, so one significant digit already reads back to it.
  EXPECT_EQ(ExtendedToText(TkoExtended::FromParts(false, 0, 1)), "4.0E-4951");
  EXPECT_EQ(ExtendedToText(TkoExtended::FromParts(false, 0x7FFE, ~uint64_t{0})), "1.189731495357231765E4932");
  // Every denormal prints and reads back.
  for (uint64_t M : {uint64_t{1}, uint64_t{3}, uint64_t{0x123456789}, (uint64_t{1} << 63) - 1}) {
    const TkoExtended D = TkoExtended::FromParts(false, 0, M);
    ASSERT_TRUE(TextToExtended(ExtendedToText(D), E));
    EXPECT_EQ(E, D);
  }
  // Far below the least denormal: zero; beyond the largest: refused.
  ASSERT_TRUE(TextToExtended("1E-6000", E));
  // Text far below the least denormal underflows to positive zero and is accepted.
  EXPECT_EQ(E, TkoExtended::FromParts(false, 0, 0));
  // Text above the largest finite value is refused instead of becoming infinity.
  EXPECT_FALSE(TextToExtended("1.2E4932", E));
  EXPECT_FALSE(TextToExtended("1E999999999999", E));
}

TEST(TextToExtended, RefusesTextThatIsNoNumber) {
  TkoExtended E;
  // "%12" is a hex form that is too short, and the G in the other hex form is not a hex digit.
  for (const char* Text : {"", "-", ".", "1.5E", "1e+", "abc", "1.5x", "%12", "%7FFFC00000000000000G", "--1"}) {
    SCOPED_TRACE(Text);
    EXPECT_FALSE(TextToExtended(Text, E));
  }
  // A leading sign, a missing integer part and a lowercase exponent are all accepted.
  ASSERT_TRUE(TextToExtended("+.5", E));
  EXPECT_EQ(E.ToDouble(), 0.5);
  ASSERT_TRUE(TextToExtended("25e-1", E));
  EXPECT_EQ(E.ToDouble(), 2.5);
}

}  // namespace
}  // namespace ko

namespace ko {
namespace {

TEST(ExtendedToText, EveryCanonicalValueReadsBackToItsBitsAndWritesTheSameText) {
  // The seed is fixed so any failing value repeats on every run.
  std::mt19937_64 Random(20261214);
  for (int I = 0; I < 400; ++I) {
    // The exponent stays below 0x7FFF, so no value is infinity or NaN.
    const uint16_t Exponent = static_cast<uint16_t>(Random() % 0x7FFF);  // never infinity/NaN
    uint64_t Mantissa = Random();
    // Denormals (exponent 0) have bit 63 cleared by the shift, and all other values have it set.
    // No unnormal is drawn, so every value has a decimal text.
    Mantissa = Exponent == 0 ? Mantissa >> 1 : Mantissa | (uint64_t{1} << 63);
    const TkoExtended Value = TkoExtended::FromParts((Random() & 1) != 0, Exponent, Mantissa);
    const std::string Text = ExtendedToText(Value);
    SCOPED_TRACE(Text);
    TkoExtended Back;
    ASSERT_TRUE(TextToExtended(Text, Back));
    EXPECT_EQ(Back, Value);
    // Writing the value read back gives the same text again, so the text is stable.
    EXPECT_EQ(ExtendedToText(Back), Text);
  }
}

}  // namespace
}  // namespace ko

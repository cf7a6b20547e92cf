// SPDX-License-Identifier: MIT
#include "vector/core/base/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace ko {
namespace {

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
    EXPECT_EQ(std::signbit(Back), std::signbit(D));
    EXPECT_EQ(Back, D);
  }
  EXPECT_TRUE(std::isnan(TkoExtended::FromDouble(std::nan("")).ToDouble()));
}

TEST(TkoExtended, KnownEncodings) {
  // 1.0: leading bit set, exponent equal to the bias.
  EXPECT_EQ(TkoExtended::FromDouble(1.0), TkoExtended::FromParts(false, 16383, uint64_t{1} << 63));
  // 0.1f = 13421773 * 2^-27
  EXPECT_EQ(TkoExtended::FromDouble(0.1f), TkoExtended::FromParts(false, 16379, uint64_t{13421773} << 40));
}

TEST(TkoExtended, ToDoubleRoundsToNearestEven) {
  const uint64_t One = uint64_t{1} << 63;
  // 1 + 2^-53 lies half-way between 1 and 1 + 2^-52: ties go to the even mantissa, 1.
  EXPECT_EQ(TkoExtended::FromParts(false, 16383, One | (uint64_t{1} << 10)).ToDouble(), 1.0);
  // Just above the half-way point rounds up.
  EXPECT_EQ(TkoExtended::FromParts(false, 16383, One | (uint64_t{1} << 10) | 1).ToDouble(), 1.0 + 0x1p-52);
  // Beyond double's range: infinity; far below it: zero; the least extended denormal is 0.
  EXPECT_EQ(TkoExtended::FromParts(false, 0x7FFE, One).ToDouble(), HUGE_VAL);
  EXPECT_EQ(TkoExtended::FromParts(true, 1, One).ToDouble(), -0.0);
  EXPECT_EQ(TkoExtended::FromParts(false, 0, 1).ToDouble(), 0.0);
  // 2^-1075 exactly is half the least double denormal: ties to even, 0; above it, the denormal.
  EXPECT_EQ(TkoExtended::FromParts(false, 16383 - 1075, One).ToDouble(), 0.0);
  EXPECT_EQ(TkoExtended::FromParts(false, 16383 - 1075, One | 1).ToDouble(), 0x1p-1074);
}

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
    EXPECT_EQ(Back, E);
  }
}

TEST(ExtendedToText, ValuesAtTheEndsOfTheRangeWriteTheirShortestText) {
  // Denormals, the bottoms and tops of binades (whose lower neighbour is half as far) and
  // the largest values: the shortest text between the midpoints to both neighbours, on a
  // midpoint only for an even mantissa.
  const struct {
    uint16_t Exponent;
    uint64_t Mantissa;
    const char* Text;
  } Cases[] = {
      {0, 1, "4.0E-4951"},
      {0, 2, "7.0E-4951"},
      {0, 3, "1.0E-4950"},
      {0, 0x7FFFFFFFFFFFFFFF, "3.362103143112093506E-4932"},
      {1, 0x8000000000000000, "3.3621031431120935063E-4932"},
      {1, 0x8000000000000001, "3.3621031431120935066E-4932"},
      {2, 0x8000000000000000, "6.7242062862241870125E-4932"},
      {1, 0xFFFFFFFFFFFFFFFF, "6.724206286224187012E-4932"},
      {16383, 0x8000000000000001, "1.0000000000000000001"},
      {16383, 0xFFFFFFFFFFFFFFFF, "1.9999999999999999999"},
      {16382, 0xFFFFFFFFFFFFFFFF, "0.99999999999999999995"},
      {0x7FFE, 0x8000000000000000, "5.9486574767861588254E4931"},
      {0x7FFE, 0xFFFFFFFFFFFFFFFF, "1.189731495357231765E4932"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    const TkoExtended E = TkoExtended::FromParts(false, C.Exponent, C.Mantissa);
    EXPECT_EQ(ExtendedToText(E), C.Text);
    TkoExtended Back;
    ASSERT_TRUE(TextToExtended(C.Text, Back));
    EXPECT_EQ(Back, E);
  }
}

TEST(ExtendedToText, ThousandsOfExtremeValuesConvertBothWays) {
  // Each took about a millisecond one way and a few tenths the other, from the big
  // powers of ten their exact conversion needs; these run through both directions.
  std::mt19937_64 Random(4951);
  for (int I = 0; I < 4000; ++I) {
    const bool Low = (I & 1) != 0;
    const auto Exponent = static_cast<uint16_t>(Low ? Random() % 8 : 0x7FFE - Random() % 8);
    uint64_t Mantissa = Random() | 1;
    Mantissa = Exponent == 0 ? Mantissa >> 1 : Mantissa | (uint64_t{1} << 63);
    const TkoExtended Value = TkoExtended::FromParts((Random() & 1) != 0, Exponent, Mantissa);
    const std::string Text = ExtendedToText(Value);
    TkoExtended Back;
    ASSERT_TRUE(TextToExtended(Text, Back)) << Text;
    ASSERT_EQ(Back, Value) << Text;
  }
}

TEST(ExtendedToText, EncodingsWithoutDecimalTextUseTheHexForm) {
  const TkoExtended QuietNaN = TkoExtended::FromParts(false, 0x7FFF, 0xC000000000000000u);
  EXPECT_EQ(ExtendedToText(QuietNaN), "%7FFFC000000000000000");
  const TkoExtended Unnormal = TkoExtended::FromParts(true, 0x4000, 0x1234);
  const std::string Text = ExtendedToText(Unnormal);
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
  EXPECT_EQ(E, TkoExtended::FromParts(false, 0, 0));
  EXPECT_FALSE(TextToExtended("1.2E4932", E));
  EXPECT_FALSE(TextToExtended("1E999999999999", E));
}

TEST(TextToExtended, RefusesTextThatIsNoNumber) {
  TkoExtended E;
  for (const char* Text : {"", "-", ".", "1.5E", "1e+", "abc", "1.5x", "%12", "%7FFFC00000000000000G", "--1"}) {
    SCOPED_TRACE(Text);
    EXPECT_FALSE(TextToExtended(Text, E));
  }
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
  std::mt19937_64 Random(20261214);
  for (int I = 0; I < 400; ++I) {
    const uint16_t Exponent = static_cast<uint16_t>(Random() % 0x7FFF);  // never infinity/NaN
    uint64_t Mantissa = Random();
    Mantissa = Exponent == 0 ? Mantissa >> 1 : Mantissa | (uint64_t{1} << 63);
    const TkoExtended Value = TkoExtended::FromParts((Random() & 1) != 0, Exponent, Mantissa);
    const std::string Text = ExtendedToText(Value);
    SCOPED_TRACE(Text);
    TkoExtended Back;
    ASSERT_TRUE(TextToExtended(Text, Back));
    EXPECT_EQ(Back, Value);
    EXPECT_EQ(ExtendedToText(Back), Text);
  }
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/base/text_forms.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <string>

#include "vector/core/base/errors.h"

namespace ko {
namespace {

// A C++ locale whose decimal separator is a comma, to show that nothing reads it.
struct CommaDecimals : std::numpunct<char> {
  // The decimal point is a comma, the thousands separator a dot, and digits are grouped by three.
  // Locale-aware formatting would therefore write 1234.5 as "1.234,5".
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Installs the comma locale as the global one for as long as the object lives and puts the earlier
// global locale back when it is destroyed.
class CommaLocale {
 public:
  // std::locale::global returns the locale it replaces, which is kept for the destructor. The
  // facet allocated with new is owned and freed by the locale.
  CommaLocale() : Previous(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals))) {}
  ~CommaLocale() { std::locale::global(Previous); }

 private:
  std::locale Previous;
};

// Whole values are written with no decimals, other finite values with three decimals rounded, and
// -0 as "0". From 2^63 on, where a value no longer fits a 64-bit integer, the short exponent form
// is used; infinities and NaN get words.
TEST(FloatToDotText, WritesWholeNumbersPlainAndOthersWithThreeDecimals) {
  const struct {
    float Value;
    const char* Text;
  } Cases[] = {
      {0.5f, "0.500"},
      {2, "2"},
      {-3, "-3"},
      {0, "0"},
      {-0.0f, "0"},
      {112.0537f, "112.054"},
      {-0.25f, "-0.250"},
      {168, "168"},
      {16777216, "16777216"},
      {0.0005f, "0.001"},  // 0.000500000024 rounds up
      // The largest float below 2^63 still fits a 64-bit integer.
      {9223371487098961920.0f, "9223371487098961920"},
      // From 2^63 on the shortest exact form is written instead.
      {9223372036854775808.0f, "9.223372e+18"},
      {1e30f, "1e+30"},
      {-1e30f, "-1e+30"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(FloatToDotText(C.Value), C.Text);
  }
}

// Under the comma locale the written and read texts still use a dot and no grouping.
TEST(FloatToDotText, IgnoresTheLocale) {
  CommaLocale Comma;
  EXPECT_EQ(FloatToDotText(1234.5f), "1234.500");
  EXPECT_EQ(FloatToDotText(1234567), "1234567");
  EXPECT_FLOAT_EQ(DotTextToFloat("1234.5"), 1234.5f);
  EXPECT_EQ(PointToText({1.5f, 2}), "(1.500,2)");
  EXPECT_EQ(TextToRect("(0.5,1,2,3)"), (TkoRect{0.5f, 1, 2, 3}));
  // The locale in force is left as it was.
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
}

// An optional sign comes first, digits may be missing on either side of the point, and the
// exponent takes e or E with an optional sign. A value just beyond FLT_MAX that rounds to it is
// accepted, and underflow quietly gives 0.
TEST(DotTextToFloat, ReadsSignDigitsPointAndExponent) {
  const struct {
    const char* Text;
    float Value;
  } Cases[] = {
      {"1.5", 1.5f},
      {"-2", -2},
      {"+3", 3},
      {".5", 0.5f},
      {"-.5", -0.5f},
      {"5.", 5},
      {"1e3", 1000},
      {"1.5E-2", 0.015f},
      {"2e+2", 200},
      {"0.500", 0.5f},
      {"112.054", 112.054f},
      {" 7 ", 7},                                           // blanks around the number
      {"3.4028235e38", std::numeric_limits<float>::max()},  // rounds down into range
      {"1e-40", 1e-40f},                                    // subnormal
      {"1e-50", 0},                                         // underflows to 0
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(DotTextToFloat(C.Text), C.Value);
  }
}

// Every refusal throws EConvertError, including the words inf and nan, hex, repeated signs, a
// comma, an incomplete exponent and a blank inside the number. Overflow past FLT_MAX is refused,
// and so is a trailing newline, although surrounding spaces are accepted.
TEST(DotTextToFloat, RefusesTextThatIsNoNumber) {
  const char* const Cases[] = {
      "",     " ",   "abc", "1.5x", "1,5",   "inf",   "-inf",         "nan",   "infinity",
      "0x10", "--1", "+-1", "-+1",  "1e",    "1e+",   "e5",           ".",     "+",
      "-",    "1 2", "- 1", "1e50", "1e400", "-1e39", "3.4028236e38", "1.5\n",  // the first is past FLT_MAX by more
                                                                                // than half a unit
  };
  for (const char* Text : Cases) {
    SCOPED_TRACE(Text);
    EXPECT_THROW(DotTextToFloat(Text), EConvertError);
  }
}

// Each of the four coordinates is written as FloatToDotText writes it, joined by commas with no
// blanks.
TEST(RectToText, WritesFourNumbersInParentheses) {
  EXPECT_EQ(RectToText({8, 4, 8, 4}), "(8,4,8,4)");
  EXPECT_EQ(RectToText({0, 6, -2, 0}), "(0,6,-2,0)");
  EXPECT_EQ(RectToText({0.5f, -1.25f, 112.0537f, 3}), "(0.500,-1.250,112.054,3)");
}

// Text before "(" and after ")" is skipped and blanks around the numbers are allowed. Any failure
// gives the all-zero rectangle.
TEST(TextToRect, ReadsTolerantlyAndGivesZeroOnFailure) {
  const struct {
    const char* Text;
    TkoRect Rect;
  } Cases[] = {
      {"(8,4,8,4)", {8, 4, 8, 4}},
      {"(0,6,-2,0)", {0, 6, -2, 0}},
      {" ( 1.5 , -2 ,3,  4 ) ", {1.5f, -2, 3, 4}},
      {"(1,2,3,4) and more", {1, 2, 3, 4}},
      {"skipped(1,2,3,4)", {1, 2, 3, 4}},
      {"(1,2,3)", {0, 0, 0, 0}},    // three numbers
      {"8,4,8,4", {0, 0, 0, 0}},    // the first number is taken for the prefix
      {"(1,2,x,4)", {0, 0, 0, 0}},  // no value read before the failure is kept
      {"(1,,3,4)", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TextToRect(C.Text), C.Rect);
  }
}

// Written in the same form as RectToText, with two numbers.
TEST(PointToText, WritesTwoNumbersInParentheses) {
  EXPECT_EQ(PointToText({112.0537f, 168}), "(112.054,168)");
  EXPECT_EQ(PointToText({1, 0.5f}), "(1,0.500)");
}

// Read like TextToRect: a wrong count, a missing parenthesis or empty text gives (0, 0).
TEST(TextToPoint, ReadsTolerantlyAndGivesZeroOnFailure) {
  const struct {
    const char* Text;
    TkoPoint Point;
  } Cases[] = {
      {"(1,0.500)", {1, 0.5f}},
      {"(112.054,168)", {112.054f, 168}},
      {"( -3 , 4 )tail", {-3, 4}},
      {"(1)", {0, 0}},
      {"1,2", {0, 0}},
      {"", {0, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TextToPoint(C.Text), C.Point);
  }
}

// The token is cut at the first separator and returned trimmed, and S is left holding the trimmed
// text after that separator. Without a separator the whole text is taken and S becomes empty, and
// an empty S gives an empty token.
TEST(GetToken, CutsAtASeparatorAndTrimsTokenAndRest) {
  std::string S = "IsMouseOver=true";
  EXPECT_EQ(GetToken(S, "="), "IsMouseOver");
  EXPECT_EQ(S, "true");

  S = "  IsMouseOver  =  true ;IsPressed=false";
  EXPECT_EQ(GetToken(S, ";"), "IsMouseOver  =  true");
  EXPECT_EQ(S, "IsPressed=false");
  EXPECT_EQ(GetToken(S, ";"), "IsPressed=false");
  EXPECT_EQ(S, "");
  EXPECT_EQ(GetToken(S, ";"), "");
  EXPECT_EQ(S, "");
}

// A stop character ends the token but stays at the front of S.
TEST(GetToken, LeavesAStopCharacterInTheText) {
  std::string S = "IsMouseOver=true";
  EXPECT_EQ(GetToken(S, "", "="), "IsMouseOver");
  EXPECT_EQ(S, "=true");
  // Called again, the stop character ends an empty token at once.
  EXPECT_EQ(GetToken(S, "", "="), "");
  EXPECT_EQ(S, "=true");
}

// With no separators, blanks, tabs, CR and LF are trimmed from both ends of the whole text.
TEST(GetToken, WithoutSeparatorsTakesTheWholeTrimmedText) {
  std::string S = " \t a b \r\n";
  EXPECT_EQ(GetToken(S, ""), "a b");
  EXPECT_EQ(S, "");
}

// Trimming only removes ASCII blanks, so the UTF-8 continuation bytes 0xA9 and 0xA0 survive.
TEST(GetToken, KeepsNonAsciiBytes) {
  std::string S = "\xC3\xA9=\xC3\xA0";  // é=à: trailing bytes 0xA9 and 0xA0 are no blanks
  EXPECT_EQ(GetToken(S, "="), "\xC3\xA9");
  EXPECT_EQ(S, "\xC3\xA0");
}

// Position is 1-based. After a token it skips the separators to the start of the next token, so 7
// is the "w". At the end it becomes length + 1, and from there calls return an empty token.
TEST(GetWideToken, StepsFromTokenToToken) {
  int Position = 1;
  const std::u16string S = u"hello world";
  EXPECT_EQ(GetWideToken(Position, S, u" ,-"), u"hello");
  EXPECT_EQ(Position, 7);
  EXPECT_EQ(GetWideToken(Position, S, u" ,-"), u"world");
  EXPECT_EQ(Position, 12);
  EXPECT_EQ(GetWideToken(Position, S, u" ,-"), u"");
  EXPECT_EQ(Position, 12);
}

// A mixed run of separators is skipped as one, landing on "b" at 7.
TEST(GetWideToken, SkipsRunsOfSeparators) {
  int Position = 1;
  const std::u16string S = u"a  -  b";
  EXPECT_EQ(GetWideToken(Position, S, u" -"), u"a");
  EXPECT_EQ(Position, 7);
  EXPECT_EQ(GetWideToken(Position, S, u" -"), u"b");
  EXPECT_EQ(Position, 8);
}

// After "ab" the separator run reaches the end, and Position stops on the last character, 4,
// instead of going to 5.
TEST(GetWideToken, TrailingSeparatorsLeavePositionOnTheLastCharacter) {
  int Position = 1;
  const std::u16string S = u"ab, ";
  EXPECT_EQ(GetWideToken(Position, S, u" ,"), u"ab");
  EXPECT_EQ(Position, 4);
  EXPECT_EQ(GetWideToken(Position, S, u" ,"), u"");
  EXPECT_EQ(Position, 4);
}

// The blank is skipped but "=" is not, so Position 5 points at "=". The next call returns empty at
// once and leaves Position unchanged.
TEST(GetWideToken, StopsBeforeAStopCharacter) {
  int Position = 1;
  const std::u16string S = u"key =value";
  EXPECT_EQ(GetWideToken(Position, S, u" ", u"="), u"key");
  EXPECT_EQ(Position, 5);  // past the blank, not past "="
  EXPECT_EQ(GetWideToken(Position, S, u" ", u"="), u"");
  EXPECT_EQ(Position, 5);
}

// Position 0 is read as 1, and a Position past the end is set back to length + 1 = 3. In empty
// text it stays at 1.
TEST(GetWideToken, PositionsOutsideTheTextAreSafe) {
  int Position = 0;
  EXPECT_EQ(GetWideToken(Position, u"ab", u" "), u"ab");
  EXPECT_EQ(Position, 3);
  Position = 40;
  EXPECT_EQ(GetWideToken(Position, u"ab", u" "), u"");
  EXPECT_EQ(Position, 3);
  Position = 1;
  EXPECT_EQ(GetWideToken(Position, u"", u" "), u"");
  EXPECT_EQ(Position, 1);
}

}  // namespace
}  // namespace ko

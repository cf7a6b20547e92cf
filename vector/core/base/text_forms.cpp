// SPDX-License-Identifier: MIT
#include "vector/core/base/text_forms.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "vector/core/base/errors.h"

namespace ko {

namespace {

template <typename Char>
bool IsBlank(Char C) {
  // The unsigned cast keeps bytes 128 and above, negative as signed char, from counting as blank.
  return static_cast<std::make_unsigned_t<Char>>(C) <= 32;
}

template <typename Text>
Text Trimmed(const Text& S) {
  std::size_t First = 0;
  std::size_t Last = S.size();
  while (First < Last && IsBlank(S[First])) ++First;
  while (Last > First && IsBlank(S[Last - 1])) --Last;
  return S.substr(First, Last - First);
}

[[noreturn]] void ThrowNotANumber(std::string_view Text) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
}

// Reads the four or two numbers of a rectangle or point text into Values.
template <std::size_t Count>
bool ReadNumbers(std::string_view Text, std::array<float, Count>& Values) {
  std::string Rest(Text);
  // Drops everything up to and including the first comma or parenthesis; for "(8,4,8,4)" that is
  // just "(", leaving "8,4,8,4)".
  GetToken(Rest, ",()");  // whatever stands before the opening parenthesis
  try {
    // Each call reads up to the next separator; text after the last number needed stays unread,
    // and a missing number reads as the empty text, which DotTextToFloat refuses.
    for (float& Value : Values) Value = DotTextToFloat(GetToken(Rest, ",()"));
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

}  // namespace

std::string FloatToDotText(float Value) {
  if (std::isnan(Value)) return "nan";
  if (std::isinf(Value)) return Value > 0 ? "inf" : "-inf";
  std::array<char, 64> Buffer;
  std::to_chars_result Written;
  const double Number = Value;
  // A fractional part chooses fixed notation with three decimals, so 112.054f, stored as a nearby
  // value, still comes out "112.054".
  if (Number - std::trunc(Number) != 0) {
    Written = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Number, std::chars_format::fixed, 3);
  } else if (std::fabs(Number) < 9223372036854775808.0) {  // 2^63: fits a 64-bit integer
    // Here -0.0 writes "0" and 1e10 writes "10000000000", with no exponent.
    Written = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), static_cast<std::int64_t>(Number));
  } else {
    // A larger whole value would overflow the integer cast, so it takes the float's shortest exact
    // form.
    Written = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value);
  }
  return std::string(Buffer.data(), Written.ptr);
}

float DotTextToFloat(std::string_view Text) {
  const std::string_view Original = Text;
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
  // from_chars takes no "+" and would take "inf" and "nan"; allow the first, refuse the rest.
  std::size_t FirstDigit = 0;
  if (Text.starts_with('+'))
    Text.remove_prefix(1);
  else if (Text.starts_with('-'))
    FirstDigit = 1;
  // After an optional sign a digit or point must come first, which refuses empty text, a lone
  // sign, "inf", "nan" and leading tabs, since only spaces were trimmed.
  if (Text.size() <= FirstDigit || !(Text[FirstDigit] == '.' || (Text[FirstDigit] >= '0' && Text[FirstDigit] <= '9')))
    ThrowNotANumber(Original);
  const char* End = Text.data() + Text.size();
  float Value = 0;
  std::from_chars_result Read = std::from_chars(Text.data(), End, Value, std::chars_format::general);
  // from_chars reports out of range for underflow and overflow alike; rereading as double tells
  // them apart: "1e-50" becomes the float 0, while "1e50" is refused.
  if (Read.ec == std::errc::result_out_of_range) {
    // Too small for a float reads as the nearest one (possibly 0); too large is no float.
    double Wide = 0;
    Read = std::from_chars(Text.data(), End, Wide, std::chars_format::general);
    if (Read.ec != std::errc() || !(std::fabs(Wide) < 1)) ThrowNotANumber(Original);
    Value = static_cast<float>(Wide);
  }
  // Any character left after the number, as in "1.5x" or "1.5.2", fails the whole text.
  if (Read.ec != std::errc() || Read.ptr != End) ThrowNotANumber(Original);
  return Value;
}

std::string RectToText(const TkoRect& R) {
  return "(" + FloatToDotText(R.Left) + "," + FloatToDotText(R.Top) + "," + FloatToDotText(R.Right) + "," +
         FloatToDotText(R.Bottom) + ")";
}

TkoRect TextToRect(std::string_view Text) {
  std::array<float, 4> Values{};
  // A failure anywhere gives (0, 0, 0, 0), not the numbers read so far.
  if (!ReadNumbers(Text, Values)) return {};
  return {Values[0], Values[1], Values[2], Values[3]};
}

std::string PointToText(const TkoPoint& P) { return "(" + FloatToDotText(P.X) + "," + FloatToDotText(P.Y) + ")"; }

TkoPoint TextToPoint(std::string_view Text) {
  std::array<float, 2> Values{};
  if (!ReadNumbers(Text, Values)) return {};
  return {Values[0], Values[1]};
}

std::string GetToken(std::string& S, std::string_view Separators, std::string_view Stop) {
  std::string Token;
  std::size_t Consumed = 0;
  while (Consumed < S.size()) {
    const char C = S[Consumed];
    // Stop is tested first, so a character in both sets ends the token and stays in S.
    if (Stop.find(C) != std::string_view::npos) break;
    ++Consumed;
    if (Separators.find(C) != std::string_view::npos) break;
    Token += C;
  }
  // Example: " ab , cd" with separator "," gives "ab" and leaves "cd".
  S = Trimmed(S.substr(Consumed));
  return Trimmed(Token);
}

std::u16string GetWideToken(int& Position, std::u16string_view S, std::u16string_view Separators,
                            std::u16string_view Stop) {
  const int Length = static_cast<int>(S.size());
  if (Position < 1) Position = 1;  // an index before the text reads from its start
  const auto IsIn = [](std::u16string_view Set, char16_t C) { return Set.find(C) != std::u16string_view::npos; };
  if (Position > Length) {
    Position = Length + 1;
    return {};
  }
  int P = Position;
  // A Stop or separator character at Position itself gives the empty token.
  while (P <= Length && !IsIn(Stop, S[static_cast<std::size_t>(P - 1)]) &&
         !IsIn(Separators, S[static_cast<std::size_t>(P - 1)]))
    ++P;
  const std::u16string Token(S.substr(static_cast<std::size_t>(Position - 1), static_cast<std::size_t>(P - Position)));
  // Example: u"a,,b" with separator "," gives "a" with Position moved to 4, then "b" with Position
  // 5.
  if (P > Length) {
    Position = Length + 1;
    return Token;
  }
  // Skip the separators that follow, but stop on the last character so that a text ending
  // in separators leaves Position inside it.
  Position = P;
  while (Position < Length && IsIn(Separators, S[static_cast<std::size_t>(Position - 1)])) ++Position;
  // A Stop character is never skipped, so Position stays on it and the next call begins there.
  return Token;
}

}  // namespace ko

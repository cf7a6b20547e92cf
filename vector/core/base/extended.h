// SPDX-License-Identifier: MIT
// TkoExtended: the 80-bit extended floating-point number of component streams, kept
// as its ten little-endian bytes (64-bit mantissa with explicit leading bit, then sign
// and 15-bit exponent, bias 16383) and converted in software, so streams read and
// write the same on every machine. Used by the stream codec and the object reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ko {

struct TkoExtended {
  std::array<uint8_t, 10> Bytes{};

  static TkoExtended FromParts(bool Negative, uint16_t Exponent, uint64_t Mantissa);
  // Exact: every double is an extended number.
  static TkoExtended FromDouble(double Value);

  uint64_t Mantissa() const;
  uint16_t Exponent() const;  // biased, 15 bits
  bool Negative() const { return (Bytes[9] & 0x80) != 0; }

  // Rounded to nearest, ties to even; beyond double's range gives ±infinity,
  // below it a denormal or ±0. NaN stays NaN.
  double ToDouble() const;
  // The same, rounded once into a 32-bit float (no double rounding through double).
  float ToFloat() const;

  // True for zero, normal numbers with the leading bit set and true denormals:
  // the encodings that decimal text can name. Infinities, NaNs and the
  // pseudo/unnormal encodings are not canonical.
  bool IsCanonicalFinite() const;

  friend bool operator==(const TkoExtended&, const TkoExtended&) = default;
};

// The shortest decimal text that reads back to the same ten bytes, with "." as
// decimal separator and always a "." or an exponent ("1.0", "0.100000001490116119",
// "1.5E-7"). Values that are not canonical finite numbers are written as "%" and the
// twenty hexadecimal digits of the bytes, sign and exponent first.
std::string ExtendedToText(const TkoExtended& Value);

// Reads decimal text (optional sign, digits, optional fraction, optional exponent),
// rounding correctly to the nearest extended number, or the "%" form above. Answers
// false for text that is no number or lies beyond the extended range.
bool TextToExtended(std::string_view Text, TkoExtended& Value);

}  // namespace ko

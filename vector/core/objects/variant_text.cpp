// SPDX-License-Identifier: MIT
#include "vector/core/objects/variant_text.h"

#include <charconv>
#include <cmath>

#include "vector/core/base/errors.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"

namespace ko {

std::u16string VariantToWide(const TkoVariant& Value) {
  if (const auto* Text = std::get_if<std::u16string>(&Value)) return *Text;
  if (const auto* Flag = std::get_if<bool>(&Value)) return *Flag ? u"True" : u"False";
  // 32 bytes hold any int64 in decimal and any double in shortest form. R starts at Buffer, so a
  // value holding none of these alternatives yields the empty text.
  char Buffer[32];
  std::to_chars_result R{Buffer, {}};
  if (const auto* Whole = std::get_if<int64_t>(&Value))
    R = std::to_chars(Buffer, Buffer + sizeof Buffer, *Whole);
  else if (const auto* Number = std::get_if<double>(&Value))
    R = std::to_chars(Buffer, Buffer + sizeof Buffer, *Number);
  // to_chars writes only ASCII, so a Latin-1 widening is exact.
  return Latin1ToWide(std::string(Buffer, R.ptr));
}

std::optional<double> VariantToNumber(const TkoVariant& Value) {
  if (const bool* Flag = std::get_if<bool>(&Value)) return *Flag ? 1.0 : 0.0;
  if (const int64_t* Whole = std::get_if<int64_t>(&Value)) return static_cast<double>(*Whole);
  if (const double* Number = std::get_if<double>(&Value))
    return std::isnan(*Number) ? std::nullopt : std::optional(*Number);
  if (const std::u16string* Text = std::get_if<std::u16string>(&Value)) {
    try {
      // Text that DotTextToFloat rejects with EConvertError gives nothing; other exceptions pass
      // on.
      return DotTextToFloat(WideToUtf8(*Text));
    } catch (const EConvertError&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<bool> VariantToBoolean(const TkoVariant& Value) {
  if (const std::u16string* Text = std::get_if<std::u16string>(&Value)) {
    const std::string Utf8 = WideToUtf8(*Text);
    // The words are checked before any number, so a text "1" reaches VariantToNumber and gives
    // true, and "0.0" gives false.
    if (SameText(Utf8, "true")) return true;
    if (SameText(Utf8, "false")) return false;
  }
  const std::optional<double> Number = VariantToNumber(Value);
  if (!Number) return std::nullopt;
  return *Number != 0;
}

}  // namespace ko

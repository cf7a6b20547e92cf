// SPDX-License-Identifier: MIT
#include "vector/controls/control_data.h"

#include <cmath>

#include "vector/core/base/errors.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"

namespace ko {

// Each alternative is tried in turn: true gives 1.0, int64 7 gives 7.0, and a NaN double gives
// nothing.
std::optional<double> VariantToNumber(const TkoVariant& Value) {
  if (const bool* B = std::get_if<bool>(&Value)) return *B ? 1.0 : 0.0;
  if (const int64_t* I = std::get_if<int64_t>(&Value)) return static_cast<double>(*I);
  if (const double* D = std::get_if<double>(&Value)) return std::isnan(*D) ? std::nullopt : std::optional(*D);
  if (const std::u16string* Text = std::get_if<std::u16string>(&Value)) {
    try {
      // Text goes through UTF-8 to DotTextToFloat; a text it cannot convert throws EConvertError,
      // which becomes nothing.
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
    // Words are checked before numbers: "TRUE" gives true, while "2" falls through to
    // VariantToNumber and gives true, and "0" gives false.
    if (SameText(Utf8, "true")) return true;
    if (SameText(Utf8, "false")) return false;
  }
  const std::optional<double> Number = VariantToNumber(Value);
  if (!Number) return std::nullopt;
  return *Number != 0;
}

}  // namespace ko

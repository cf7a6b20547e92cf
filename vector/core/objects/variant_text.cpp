// SPDX-License-Identifier: MIT
#include "vector/core/objects/variant_text.h"

#include <charconv>

#include "vector/core/base/unicode.h"

namespace ko {

std::u16string VariantToWide(const TkoVariant& Value) {
  if (const auto* Text = std::get_if<std::u16string>(&Value)) return *Text;
  if (const auto* Flag = std::get_if<bool>(&Value)) return *Flag ? u"True" : u"False";
  char Buffer[32];
  std::to_chars_result R{Buffer, {}};
  if (const auto* Whole = std::get_if<int64_t>(&Value))
    R = std::to_chars(Buffer, Buffer + sizeof Buffer, *Whole);
  else if (const auto* Number = std::get_if<double>(&Value))
    R = std::to_chars(Buffer, Buffer + sizeof Buffer, *Number);
  return Latin1ToWide(std::string(Buffer, R.ptr));
}

}  // namespace ko

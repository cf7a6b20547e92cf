// SPDX-License-Identifier: MIT
// Characters of UTF-16 text one at a time: a surrogate pair is one character, as glyph
// lookups need them.
#pragma once

#include <string>
#include <string_view>

#include "vector/core/base/unicode.h"

namespace ko {

// The character at unit I of Text, a surrogate pair read as one; I moves past it. A lone
// surrogate is itself.
inline char32_t NextCodePoint(std::u16string_view Text, size_t& I) {
  const char16_t C = Text[I++];
  if (IsHighSurrogate(C) && I < Text.size() && IsLowSurrogate(Text[I]))
    return 0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (Text[I++] - 0xDC00);
  return C;
}

// A character as UTF-16: one unit, or a surrogate pair beyond the Basic Multilingual
// Plane; U+FFFD for what is no character.
inline std::u16string CodePointToWide(char32_t Code) {
  if (Code > 0x10FFFF) return u"\uFFFD";
  if (Code < 0x10000) return std::u16string(1, static_cast<char16_t>(Code));
  const char32_t V = Code - 0x10000;
  return {static_cast<char16_t>(0xD800 + (V >> 10)), static_cast<char16_t>(0xDC00 + (V & 0x3FF))};
}

}  // namespace ko

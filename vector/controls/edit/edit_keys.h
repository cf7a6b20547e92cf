// SPDX-License-Identifier: MIT
// What the text editors share about keys: word-wise moves and Ctrl letters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "vector/core/base/unicode.h"

namespace ko {

// A step of one character left or right of Index that never splits a surrogate pair.
inline int32_t CharacterLeft(std::u16string_view S, int32_t Index) {
  if (Index <= 0) return 0;
  --Index;
  if (IsInsidePair(S, static_cast<size_t>(Index))) --Index;
  return Index;
}

inline int32_t CharacterRight(std::u16string_view S, int32_t Index) {
  const int32_t Len = static_cast<int32_t>(S.size());
  if (Index >= Len) return Len;
  ++Index;
  if (IsInsidePair(S, static_cast<size_t>(Index))) ++Index;
  return Index;
}

// Ctrl+Left: back over blanks, then to the first character of the word before them.
inline int32_t WordLeft(std::u16string_view S, int32_t Index) {
  Index = std::clamp(Index, 0, static_cast<int32_t>(S.size()));
  while (Index > 0 && S[static_cast<size_t>(Index - 1)] == u' ') --Index;
  while (Index > 0 && S[static_cast<size_t>(Index - 1)] != u' ') --Index;
  return Index;
}

// Ctrl+Right: through the word and the blanks after it.
inline int32_t WordRight(std::u16string_view S, int32_t Index) {
  const int32_t Len = static_cast<int32_t>(S.size());
  Index = std::clamp(Index, 0, Len);
  while (Index < Len && S[static_cast<size_t>(Index)] != u' ') ++Index;
  while (Index < Len && S[static_cast<size_t>(Index)] == u' ') ++Index;
  return Index;
}

// Ctrl with a letter arrives as the letter or as its control code (Ctrl+A is 1).
inline char16_t CommandLetter(char16_t C) {
  if (C >= 1 && C <= 26) return static_cast<char16_t>(u'a' + C - 1);
  if (C >= u'A' && C <= u'Z') return static_cast<char16_t>(C - u'A' + u'a');
  return C;
}

// What some hosts type for the Delete key.
inline constexpr char16_t DeleteCharacter = 127;

}  // namespace ko

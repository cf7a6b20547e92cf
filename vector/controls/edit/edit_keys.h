// SPDX-License-Identifier: MIT
// What the single-line text editors share about keys: character and word-wise moves,
// Ctrl letters, and the signed selection the moves extend.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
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

// A signed selection of a single-line editor: it runs from Start over Length characters,
// to the right when positive, to the left when negative; Caret is where typing goes.
struct TkoLineSelection {
  int32_t Start = 0;
  int32_t Length = 0;
  int32_t Caret = 0;

  // The first selected index (the caret without a selection) and the selected count.
  int32_t First() const { return Length > 0 ? Start : Length < 0 ? Start + Length : Caret; }
  int32_t Count() const { return Length < 0 ? -Length : Length; }
  // Every index within a text of Len characters: 0 <= Caret, both ends <= Len.
  void Clamp(int32_t Len) {
    Start = std::clamp(Start, 0, Len);
    Length = std::clamp(Length, -Start, Len - Start);
    Caret = std::clamp(Caret, 0, Len);
  }
  // After the caret moved from OldCaret with Shift held or the mouse dragging: the
  // selection runs from the caret (Start) back to the anchor it kept, the end the caret
  // was not at (the old caret without a selection).
  void Extend(int32_t OldCaret, int32_t Len) {
    int32_t Anchor = OldCaret;
    if (Length != 0) Anchor = OldCaret == Start + Length ? Start : Start + Length;
    Start = Caret;
    Length = Anchor - Caret;
    Clamp(Len);
  }
};

// A single-line editor keeps pasted text on one line: each line break becomes a blank.
inline std::u16string OnOneLine(std::u16string_view S) {
  std::u16string Result;
  Result.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') continue;
    Result.push_back(S[I] == u'\r' || S[I] == u'\n' ? u' ' : S[I]);
  }
  return Result;
}

// What some hosts type for the Delete key.
inline constexpr char16_t DeleteCharacter = 127;

}  // namespace ko

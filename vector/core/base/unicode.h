// SPDX-License-Identifier: MIT
// The one place where UTF-8 (names, paths, 8-bit texts) and UTF-16 (wide texts) meet.
#pragma once

#include <string>
#include <string_view>

namespace ko {

// Decodes UTF-8; a byte that does not start a valid sequence stands for itself
// (read as Latin-1), so no input is refused and none is dropped.
std::u16string Utf8ToWide(std::string_view Text);

// Encodes UTF-16; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view Text);

// A file name's bytes as wide text and back, without loss: a name that is valid UTF-8
// reads as Utf8ToWide reads it; each byte that is not stands as a lone surrogate
// (U+DC80..U+DCFF), which WideToFileName turns back into that byte. Names that pass
// through wide text (drops, bound values) reach the file system as they were.
std::u16string FileNameToWide(std::string_view Name);
std::string WideToFileName(std::u16string_view Name);

// The two halves of a UTF-16 surrogate pair.
inline bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
// Whether unit I of Text is the low half of a pair, so that no character boundary lies
// before it.
inline bool IsInsidePair(std::u16string_view Text, size_t I) {
  return I > 0 && I < Text.size() && IsLowSurrogate(Text[I]) && IsHighSurrogate(Text[I - 1]);
}

// True when every byte is a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view Text);

// Equal when the texts differ only in the case of ASCII letters (names, identifiers).
bool SameText(std::string_view A, std::string_view B);
// Orders texts as SameText sees them: for sorted registries of names.
struct TkoTextLess {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const;
};

// Input quoted in a message: in double quotes, at most MaxBytes of it followed by "..."
// and its length when there is more, control characters (C0, DEL and C1), quotes,
// backslashes and bytes that are no UTF-8 escaped ("\n", "\x1B"), so a message stays
// short, whole and harmless on a terminal whatever the input holds.
std::string QuotedExcerpt(std::string_view Text, size_t MaxBytes = 40);

// Widens 8-bit text byte by byte (Latin-1), for texts known to be 8-bit.
std::u16string Latin1ToWide(std::string_view Text);

}  // namespace ko

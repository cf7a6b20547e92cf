// SPDX-License-Identifier: MIT
#include "vector/core/base/unicode.h"

#include <algorithm>
#include <cstdint>

namespace ko {
namespace {

// Length and code point of the well-formed UTF-8 sequence at Text[I], or 0 when there is none.
int DecodeUtf8At(std::string_view Text, size_t I, char32_t& Code) {
  const auto Byte = [&](size_t K) { return static_cast<uint8_t>(Text[K]); };
  const uint8_t B0 = Byte(I);
  if (B0 < 0x80) {
    Code = B0;
    return 1;
  }
  int Len;
  char32_t Min;
  // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start two-, three- and four-byte sequences; a
  // continuation byte or 0xF8..0xFF as lead fails.
  if ((B0 & 0xE0) == 0xC0) {
    Len = 2, Code = B0 & 0x1F, Min = 0x80;
  } else if ((B0 & 0xF0) == 0xE0) {
    Len = 3, Code = B0 & 0x0F, Min = 0x800;
  } else if ((B0 & 0xF8) == 0xF0) {
    Len = 4, Code = B0 & 0x07, Min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text fails instead of reading past it.
  if (I + static_cast<size_t>(Len) > Text.size()) return 0;
  for (int K = 1; K < Len; ++K) {
    const uint8_t B = Byte(I + static_cast<size_t>(K));
    if ((B & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (B & 0x3F);
  }
  // Refuses overlong forms (C0 80 gives 0, below Min 0x80), codes above U+10FFFF (F5 80 80 80
  // gives 0x140000) and surrogates (ED A0 80 gives U+D800), so each code point has one accepted
  // spelling.
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return Len;
}

}  // namespace

namespace {

// A byte that is no UTF-8 of a file name becomes the lone low surrogate U+DC80..U+DCFF,
// which no valid text holds, so the way back can tell it from any character.
constexpr char16_t EscapedByteBase = 0xDC00;

// Decodes UTF-8; a byte that does not start a valid sequence becomes Base + the byte.
std::u16string DecodeToWide(std::string_view Text, char16_t Base) {
  std::u16string Result;
  // Each byte yields at most one UTF-16 unit, four bytes giving a pair, so the input size bounds
  // the result.
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    char32_t Code;
    const int Len = DecodeUtf8At(Text, I, Code);
    if (Len == 0) {
      // Only bytes 0x80..0xFF get here, since every byte below 0x80 decodes: 0xE9 becomes U+00E9
      // with Base 0 and U+DCE9 with EscapedByteBase.
      Result.push_back(static_cast<char16_t>(Base + static_cast<uint8_t>(Text[I])));
      ++I;
      continue;
    }
    I += static_cast<size_t>(Len);
    if (Code >= 0x10000) {
      // Example: U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D give D83D and whose low
      // ten bits 0x200 give DE00.
      Code -= 0x10000;
      Result.push_back(static_cast<char16_t>(0xD800 + (Code >> 10)));
      Result.push_back(static_cast<char16_t>(0xDC00 + (Code & 0x3FF)));
    } else {
      Result.push_back(static_cast<char16_t>(Code));
    }
  }
  return Result;
}

// Encodes UTF-16; with KeepEscapedBytes a lone U+DC80..U+DCFF is the byte it stands for,
// any other lone surrogate becomes U+FFFD.
std::string EncodeFromWide(std::u16string_view Text, bool KeepEscapedBytes) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    char32_t Code = Text[I];
    // A pair is combined before the escape test, so only a low surrogate standing alone can be
    // read as an escaped byte.
    if (Code >= 0xD800 && Code <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      ++I;
    } else if (KeepEscapedBytes && Code >= EscapedByteBase + 0x80 && Code <= EscapedByteBase + 0xFF) {
      // U+DCE9 gives back the raw byte 0xE9, not its UTF-8 encoding.
      Result.push_back(static_cast<char>(Code - EscapedByteBase));
      continue;
    } else if (Code >= 0xD800 && Code <= 0xDFFF) {
      Code = 0xFFFD;
    }
    if (Code < 0x80) {
      Result.push_back(static_cast<char>(Code));
    } else if (Code < 0x800) {
      // Example: U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
      Result.push_back(static_cast<char>(0xC0 | (Code >> 6)));
      Result.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    } else if (Code < 0x10000) {
      Result.push_back(static_cast<char>(0xE0 | (Code >> 12)));
      Result.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
      Result.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    } else {
      Result.push_back(static_cast<char>(0xF0 | (Code >> 18)));
      Result.push_back(static_cast<char>(0x80 | ((Code >> 12) & 0x3F)));
      Result.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
      Result.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    }
  }
  return Result;
}

}  // namespace

std::u16string Utf8ToWide(std::string_view Text) { return DecodeToWide(Text, 0); }

std::string WideToUtf8(std::u16string_view Text) { return EncodeFromWide(Text, false); }

std::u16string FileNameToWide(std::string_view Name) { return DecodeToWide(Name, EscapedByteBase); }

std::string WideToFileName(std::u16string_view Name) { return EncodeFromWide(Name, true); }

bool IsValidUtf8(std::string_view Text) {
  for (size_t I = 0; I < Text.size();) {
    char32_t Code;
    const int Len = DecodeUtf8At(Text, I, Code);
    if (Len == 0) return false;
    I += static_cast<size_t>(Len);
  }
  return true;
}

std::string QuotedExcerpt(std::string_view Text, size_t MaxBytes) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out = "\"";
  size_t I = 0;
  // The limit is checked where each character starts, so a multi-byte character begun before
  // MaxBytes is copied whole and may pass it by up to three bytes.
  while (I < Text.size() && I < MaxBytes) {
    const auto Byte = static_cast<unsigned char>(Text[I]);
    char32_t Code = Byte;
    const int Len = Byte < 0x80 ? 1 : DecodeUtf8At(Text, I, Code);
    // Well-formed characters from U+00A0 up are copied as they are; U+0080..U+009F fall through to
    // the escapes below.
    if (Len > 1 && Code >= 0xA0) {
      Out.append(Text.substr(I, static_cast<size_t>(Len)));
      I += static_cast<size_t>(Len);
      continue;
    }
    if (Byte >= 0x20 && Byte < 0x7F) {
      if (Byte == '"' || Byte == '\\') Out += '\\';
      Out += static_cast<char>(Byte);
    } else if (Byte == '\n') {
      Out += "\\n";
    } else if (Byte == '\r') {
      Out += "\\r";
    } else if (Byte == '\t') {
      Out += "\\t";
    } else {  // a lone byte, or the lead byte of a C1 control: its bytes one by one
      Out += "\\x";
      Out += Hex[Byte >> 4];
      Out += Hex[Byte & 15];
    }
    ++I;
  }
  Out += '"';
  // Example: a 50-byte text with MaxBytes 40 ends in "... (50 bytes)", counting the whole input.
  if (I < Text.size()) Out += "... (" + std::to_string(Text.size()) + " bytes)";
  return Out;
}

std::u16string Latin1ToWide(std::string_view Text) {
  std::u16string Result(Text.size(), u'\0');
  // The uint8_t cast keeps 0xE9 from sign-extending, so it becomes U+00E9.
  for (size_t I = 0; I < Text.size(); ++I) Result[I] = static_cast<uint8_t>(Text[I]);
  return Result;
}

namespace {
// Only a..z change; bytes 0x80 and above stay, so non-ASCII letters must match exactly.
char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }
}  // namespace

bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
  return true;
}

bool TkoTextLess::operator()(std::string_view A, std::string_view B) const {
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    // Upper-cased bytes compared unsigned keep the order in step with SameText; "aB" sorts before
    // "a_" since 'B' (0x42) is below '_' (0x5F).
    const auto X = static_cast<unsigned char>(AsciiUpper(A[I]));
    const auto Y = static_cast<unsigned char>(AsciiUpper(B[I]));
    if (X != Y) return X < Y;
  }
  // On an equal common part the shorter text comes first: "ab" before "ABC".
  return A.size() < B.size();
}

}  // namespace ko

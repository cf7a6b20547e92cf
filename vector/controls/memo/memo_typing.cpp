// SPDX-License-Identifier: MIT
#include "vector/controls/memo/memo_typing.h"

namespace ko {

namespace {
constexpr std::uint16_t EnterKey = 13;
}  // namespace

std::u16string TkoMemoTyping::KeyDown(std::uint16_t Key, char16_t KeyChar) {
  if (Key == EnterKey) {
    // A CR or LF in the same call is the same press.
    Last_ = TLast::EnterKey;
    return u"\r\n";
  }
  if (Key == 0 && KeyChar == u'\r') {
    const bool Echo = Last_ == TLast::EnterKey;
    Last_ = TLast::CR;
    return Echo ? std::u16string() : u"\r\n";
  }
  if (Key == 0 && KeyChar == u'\n') {
    // The LF of a CR LF, or the echo of an Enter key press.
    const bool Echo = Last_ != TLast::Other;
    Last_ = TLast::Other;
    return Echo ? std::u16string() : u"\r\n";
  }
  Last_ = TLast::Other;
  if (KeyChar >= 32) return std::u16string(1, KeyChar);
  return {};
}

std::u16string NormalizeLineBreaks(std::u16string_view Text) {
  std::u16string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C == u'\r' || C == u'\n') {
      Result += u"\r\n";
      if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
    } else {
      Result += C;
    }
  }
  return Result;
}

}  // namespace ko

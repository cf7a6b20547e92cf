// SPDX-License-Identifier: MIT
// The text a memo's key events type, with Enter made one line break however it arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ko {

// Hosts report Enter as the key code 13, as a typed CR or LF, as both in one call, as a
// key call followed by a character call for the same press (GTK does), and input methods
// may commit CR LF as two characters: each press types exactly one CR LF. One per memo,
// fed every KeyDown in order.
class TkoMemoTyping {
 public:
  // The text one KeyDown types: CR LF for Enter, the character for KeyChar 32 and above,
  // else nothing.
  std::u16string KeyDown(std::uint16_t Key, char16_t KeyChar);

 private:
  enum class TLast : std::uint8_t { Other, EnterKey, CR };
  TLast Last_ = TLast::Other;
};

// Every CR LF, lone CR and lone LF of Text as CR LF: pasted or committed text breaks
// lines the way typing does.
std::u16string NormalizeLineBreaks(std::u16string_view Text);

}  // namespace ko

// SPDX-License-Identifier: MIT
// What the memo's key events type: Enter is one line break however the host reports it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vector/controls/memo/memo_typing.h"
#include "vector/core/base/unicode.h"

namespace ko {
namespace {

// One key event as the host reports it: Key is a key code, with 13 for Enter, and Char is the
// typed character, with 0 meaning none.
struct TKey {
  std::uint16_t Key;
  char16_t Char;
};

TEST(TkoMemoTyping, EachEnterTypesOneLineBreak) {
  const struct {
    const char* Name;
    std::vector<TKey> Keys;
    std::string Typed;
  } Cases[] = {
      {"key code only", {{13, 0}, {13, 0}}, "\r\n\r\n"},
      {"key code then its character (GTK)", {{13, 0}, {0, u'\r'}, {13, 0}, {0, u'\r'}}, "\r\n\r\n"},
      {"key code and character in one call", {{13, u'\r'}, {13, u'\r'}}, "\r\n\r\n"},
      {"typed CR", {{0, u'\r'}, {0, u'\r'}}, "\r\n\r\n"},
      {"typed LF", {{0, u'\n'}, {0, u'\n'}}, "\r\n\r\n"},
      {"committed CR LF", {{0, u'\r'}, {0, u'\n'}, {0, u'\r'}, {0, u'\n'}}, "\r\n\r\n"},
      {"key code then CR LF", {{13, 0}, {0, u'\r'}, {0, u'\n'}}, "\r\n"},
      {"text around it", {{0, u'a'}, {13, 0}, {0, u'\r'}, {0, u'b'}, {0, u'\n'}}, "a\r\nb\r\n"},
      {"other keys and control characters type nothing", {{37, 0}, {0, 8}, {0, 31}, {0, u' '}}, " "},
  };
  // Each case gets a fresh TkoMemoTyping because it keeps state between calls: "key code then CR
  // LF" must type a single break, so the CR and LF after key 13 are absorbed.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoMemoTyping Typing;
    std::u16string Typed;
    // The result is what every KeyDown returns, joined in order, so a swallowed event adds
    // nothing.
    for (const TKey& K : C.Keys) Typed += Typing.KeyDown(K.Key, K.Char);
    EXPECT_EQ(WideToUtf8(Typed), C.Typed);
  }
}

TEST(NormalizeLineBreaks, MakesEveryBreakACrLf) {
  // A lone CR, a lone LF and CR LF each become one CR LF, while LF followed by CR counts as two
  // breaks.
  EXPECT_EQ(WideToUtf8(NormalizeLineBreaks(u"a\rb\nc\r\nd\n\re")), "a\r\nb\r\nc\r\nd\r\n\r\ne");
  EXPECT_EQ(WideToUtf8(NormalizeLineBreaks(u"")), "");
}

}  // namespace
}  // namespace ko

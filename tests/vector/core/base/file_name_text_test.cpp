// SPDX-License-Identifier: MIT
// File names through wide text and back keep their bytes, whatever their encoding.
#include <gtest/gtest.h>

#include <string>

#include "vector/core/base/unicode.h"

namespace ko {
namespace {

TEST(FileNameText, EveryNameKeepsItsBytesThroughWideText) {
  const std::string Names[] = {
      "/tmp/plain.png",
      "/tmp/caf\xC3\xA9 \xF0\x9F\x93\xB7.png",  // valid UTF-8, outside the basic plane too
      "/tmp/caf\xE9.png",                       // Latin-1
      "/tmp/\xFF\xFE\x80.png",                  // bytes that start nothing
      "/tmp/\xC3.png",                          // a sequence cut short
      "/tmp/\xED\xB2\x80.png",                  // an encoded surrogate, no valid UTF-8
      std::string("/tmp/a\0b", 8),
  };
  for (const std::string& Name : Names) {
    SCOPED_TRACE(QuotedExcerpt(Name));
    EXPECT_EQ(WideToFileName(FileNameToWide(Name)), Name);
  }
}

TEST(FileNameText, AValidNameReadsAsItsCharacters) {
  EXPECT_EQ(FileNameToWide("caf\xC3\xA9"), u"caf\u00E9");
  EXPECT_EQ(WideToFileName(u"caf\u00E9"), "caf\xC3\xA9");
  // A byte that is no UTF-8 stays apart from the character of the same number.
  EXPECT_NE(FileNameToWide("caf\xE9"), FileNameToWide("caf\xC3\xA9"));
  // Other lone surrogates are no bytes: they become U+FFFD as in any text.
  EXPECT_EQ(WideToFileName(std::u16string(1, char16_t{0xDC10})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ko

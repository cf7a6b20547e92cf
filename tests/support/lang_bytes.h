// SPDX-License-Identifier: MIT
// A language file's bytes, built by hand for tests: the source texts, then each language's
// code and word list, every text a little-endian 32-bit length and UTF-16LE units.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ko::test {

inline void AppendInt32(std::string& Out, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<char>((Value >> (8 * I)) & 0xFF));
}

inline void AppendWide(std::string& Out, const std::u16string& Text) {
  AppendInt32(Out, static_cast<std::uint32_t>(Text.size()));
  for (const char16_t Unit : Text) {
    Out.push_back(static_cast<char>(Unit & 0xFF));
    Out.push_back(static_cast<char>(Unit >> 8));
  }
}

inline std::string LangBytes(const std::u16string& Sources,
                             const std::vector<std::pair<std::u16string, std::u16string>>& Languages) {
  std::string Out;
  AppendWide(Out, Sources);
  AppendInt32(Out, static_cast<std::uint32_t>(Languages.size()));
  for (const auto& [Code, Words] : Languages) {
    AppendWide(Out, Code);
    AppendWide(Out, Words);
  }
  return Out;
}

}  // namespace ko::test

// SPDX-License-Identifier: MIT
// Translated text files from outside, as the language designer imports them: read in any
// of their encodings and merged into a word list, never out of bounds; what the list then
// holds saves as a language file that reads back to itself.
#include <cstdint>
#include <string>

#include "design/lang_design.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/wide_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ko::TkoWideStringList Lines;
  ko::design::ReadTranslatedLines(std::string(reinterpret_cast<const char*>(Data), Size), Lines);
  ko::TkoLang Lang(nullptr);
  Lang.AddLang("de");
  ko::design::MergeTranslatedLines(Lines, *Lang.GetLangStrings("de"));
  const std::string Written = Lang.SaveToBytes();
  ko::TkoLang Again(nullptr);
  Again.LoadFromBytes(Written);
  if (Again.SaveToBytes() != Written) __builtin_trap();
  return 0;
}

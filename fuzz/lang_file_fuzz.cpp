// SPDX-License-Identifier: MIT
// Language files and "ResourcesBin" data from outside: damaged lengths and counts are
// refused with EStreamError before anything is taken, never read out of bounds.
#include <cstdint>
#include <string_view>

#include "vector/core/objects/lang.h"
#include "vector/core/streams/stream_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ko::TkoLang Lang(nullptr);
  try {
    Lang.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const ko::EStreamError&) {
    return 0;
  }
  // What was accepted writes a table that reads back to itself.
  const std::string Written = Lang.SaveToBytes();
  ko::TkoLang Again(nullptr);
  Again.LoadFromBytes(Written);
  if (Again.SaveToBytes() != Written) __builtin_trap();
  return 0;
}

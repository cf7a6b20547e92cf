// SPDX-License-Identifier: MIT
// Text component streams from outside (style and scene files): reading never crashes
// or hangs, and what reads is stable through binary and back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vector/core/streams/stream_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  std::string Binary;
  try {
    Binary = ko::ObjectTextToBinary(Input);
  } catch (const ko::EStreamError&) {
    return 0;
  }
  std::string Text;
  try {
    Text = ko::ObjectBinaryToText(Binary);
  } catch (const ko::EStreamError&) {
    return 0;  // a name the text form cannot hold again (a reserved word): refused, not lost
  }
  if (ko::ObjectBinaryToText(ko::ObjectTextToBinary(Text)) != Text) std::abort();
  return 0;
}

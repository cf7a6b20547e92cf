// SPDX-License-Identifier: MIT
// Binary component streams from outside: reading never crashes or hangs, and what
// reads converts to text and back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  std::string Text;
  try {
    Text = ko::ObjectBinaryToText(Input);
  } catch (const ko::EStreamError&) {
    return 0;  // refused with a clear error: fine
  }
  // Text the converter wrote must read back, and write the same text again.
  if (ko::ObjectBinaryToText(ko::ObjectTextToBinary(Text)) != Text) std::abort();
  return 0;
}

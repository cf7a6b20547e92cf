// SPDX-License-Identifier: MIT
// streamconv: converts component streams between their binary and text forms.
//   streamconv --to-text IN OUT
//   streamconv --to-binary IN OUT
// Exits non-zero with a message naming the byte offset or line of the first error;
// OUT is written only when the whole conversion succeeded. Input beyond the stream size
// limit is refused before it is all read.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "vector/core/base/atomic_file.h"
#include "vector/core/streams/stream_text.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "--to-text") != 0 && std::strcmp(argv[1], "--to-binary") != 0)) {
    std::fprintf(stderr, "usage: streamconv --to-text IN OUT\n       streamconv --to-binary IN OUT\n");
    return 2;
  }
  const bool ToText = std::strcmp(argv[1], "--to-text") == 0;
  std::string Output;
  try {
    const std::string Input = ko::ReadFileBytes(argv[2], ko::kMaxStreamBytes);
    Output = ToText ? ko::ObjectBinaryToText(Input) : ko::ObjectTextToBinary(Input);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "streamconv: %s: %s\n", argv[2], E.what());
    return 1;
  }
  try {
    ko::WriteFileAtomically(argv[3], Output);
  } catch (const std::exception& E) {
    // The message names the output.
    std::fprintf(stderr, "streamconv: %s\n", E.what());
    return 1;
  }
  return 0;
}

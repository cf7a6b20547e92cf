// SPDX-License-Identifier: MIT
// Project files from outside: every damage is refused with EProjectError naming its line,
// never read out of bounds; what is accepted writes a file that reads back to itself.
#include <cstdint>
#include <string_view>

#include "app/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ko::app::TProject Project;
  try {
    Project = ko::app::ParseProject(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const ko::app::EProjectError&) {
    return 0;
  }
  const std::string Written = ko::app::FormatProject(Project);
  if (ko::app::FormatProject(ko::app::ParseProject(Written)) != Written) __builtin_trap();
  return 0;
}

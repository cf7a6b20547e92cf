// SPDX-License-Identifier: MIT
// The "ResourcesBin" data of style books in stored forms: damaged data is refused with a
// stream error and never crashes, hangs or leaves a half-read tree.
#include <cstdint>
#include <string_view>

#include "vector/core/controls/control_registration.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/streams/stream_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = (ko::RegisterVectorCoreClasses(), ko::RegisterVectorControlClasses(), true);
  (void)Registered;
  ko::TkoOwned<ko::TkoResources> Book(new ko::TkoResources(nullptr));
  try {
    Book->ReadResourcesBin(std::string_view(reinterpret_cast<const char*>(Data), Size));
    (void)Book->WriteResourcesBin();  // what was read writes again
  } catch (const ko::EStreamError&) {
    if (Book->GetResourceRoot()) __builtin_trap();  // a refused tree is not kept
  }
  return 0;
}

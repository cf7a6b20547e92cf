// SPDX-License-Identifier: MIT
// Object trees from outside (scene files, clipboard text, project comments): loading
// never crashes or hangs, whatever the stream names or holds.
#include <cstdint>
#include <sstream>
#include <string>

#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = (ko::RegisterVectorCoreClasses(), true);
  (void)Registered;
  const std::string Input(reinterpret_cast<const char*>(Data), Size);
  std::istringstream Stream(Input);
  ko::TkoObject* Object = Input.rfind("TPF0", 0) == 0 ? ko::LoadObjectFromBinaryStream(nullptr, Stream)
                                                      : ko::LoadObjectFromTextStream(nullptr, Stream);
  if (Object) {
    std::ostringstream Out;
    Object->SaveToStream(Out);  // what was read writes again
    ko::TkoPersistent::Free(Object);
  }
  return 0;
}

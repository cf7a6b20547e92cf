// SPDX-License-Identifier: MIT
// 3D object trees from outside (scene files, pasted text): loading never crashes or
// hangs, and a root that is no 3D object is refused.
#include <cstdint>
#include <sstream>
#include <string>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/objects/qe_object.h"
#include "vector/core/objects/core_registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = (ko::RegisterVectorCoreClasses(), ko::RegisterScene3DCoreClasses(), true);
  (void)Registered;
  std::istringstream Stream(std::string(reinterpret_cast<const char*>(Data), Size));
  if (ko::TqeObject* Object = ko::CreateObjectFromStream(nullptr, Stream)) {
    std::ostringstream Out;
    Object->SaveToStream(Out);  // what was read writes again
    ko::TkoPersistent::Free(Object);
  }
  return 0;
}

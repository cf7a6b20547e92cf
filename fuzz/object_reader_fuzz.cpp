// SPDX-License-Identifier: MIT
// Object trees from outside (scene files, clipboard text, project comments): loading
// never crashes or hangs, whatever the stream names or holds.
#include <cstdint>
#include <sstream>
#include <string>

#include "vector/core/animation/animation_registration.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/object.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/effects/effect_registration.h"
#include "vector/host/shapes/shape_registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Every class a stream may name, and the codec that reads their bitmaps.
  static const bool Registered =
      (ko::RegisterVectorCoreClasses(), ko::RegisterVectorControlClasses(), ko::RegisterAnimationClasses(),
       ko::RegisterShapeClasses(), ko::RegisterEffectClasses(), ko::RegisterImageCodec(), true);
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

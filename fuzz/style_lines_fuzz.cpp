// SPDX-License-Identifier: MIT
// Style files from outside, as the style designer and `zentaro-design style` read them:
// their lines in any encoding, then the style book made of them; never out of bounds, and
// a book that was taken writes again.
#include <cstdint>
#include <string>

#include "design/style_design.h"
#include "vector/core/animation/animation_registration.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/host/effects/effect_registration.h"
#include "vector/host/shapes/shape_registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered =
      (ko::RegisterVectorCoreClasses(), ko::RegisterVectorControlClasses(), ko::RegisterAnimationClasses(),
       ko::RegisterShapeClasses(), ko::RegisterEffectClasses(), true);
  (void)Registered;
  ko::TkoWideStringList Lines;
  ko::design::ReadStyleLines(std::string(reinterpret_cast<const char*>(Data), Size), Lines);
  ko::TkoOwned<ko::TkoResources> Book(new ko::TkoResources(nullptr));
  Book->SetResource(Lines);
  if (Book->GetResourceRoot()) (void)Book->WriteResourcesBin();
  return 0;
}

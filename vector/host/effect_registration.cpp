// SPDX-License-Identifier: MIT
#include "vector/host/effect_registration.h"

#include "vector/core/class_info.h"
#include "vector/core/class_registry.h"
#include "vector/host/effects.h"

namespace ko {

// Hands the class descriptions of the shadow, blur, glow, inner glow, bevel and reflection effects
// to the registry.
void RegisterEffectClasses() {
  // One call with the category name "Effects" and the list; an effect left out of this list is not
  // registered by this function.
  RegisterObjectClasses("Effects", {
                                       &TkoShadowEffect::ClassInfo,
                                       &TkoBlurEffect::ClassInfo,
                                       &TkoGlowEffect::ClassInfo,
                                       &TkoInnerGlowEffect::ClassInfo,
                                       &TkoBevelEffect::ClassInfo,
                                       &TkoReflectionEffect::ClassInfo,
                                   });
}

}  // namespace ko

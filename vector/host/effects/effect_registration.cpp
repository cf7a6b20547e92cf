// SPDX-License-Identifier: MIT
#include "vector/host/effects/effect_registration.h"

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/class_registry.h"
#include "vector/host/effects/effects.h"

namespace ko {

// Each ClassInfo here is built by DefineClass in effects.cpp with its class's properties and their
// defaults; TkoInnerGlowEffect's adds none and derives from TkoGlowEffect.
void RegisterEffectClasses() {
  // All six go in one call, under one category.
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

// SPDX-License-Identifier: MIT
#include "vector/core/animation/animation_registration.h"

#include "vector/core/animation/bitmap_animation.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/animation/color_animation.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/animation/key_animation.h"
#include "vector/core/animation/path_animation.h"

namespace ko {

// Lists nine concrete classes, the path switcher among them, under one category; TkoAnimation
// itself is not in the list, so the base is never offered on its own.
void RegisterAnimationClasses() {
  RegisterObjectClasses("Animations",
                        {&TkoColorAnimation::ClassInfo, &TkoGradientAnimation::ClassInfo, &TkoFloatAnimation::ClassInfo,
                         &TkoRectAnimation::ClassInfo, &TkoBitmapAnimation::ClassInfo, &TkoColorKeyAnimation::ClassInfo,
                         &TkoFloatKeyAnimation::ClassInfo, &TkoPathAnimation::ClassInfo, &TkoPathSwitcher::ClassInfo});
}

}  // namespace ko

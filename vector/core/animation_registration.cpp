// SPDX-License-Identifier: MIT
#include "vector/core/animation_registration.h"

#include "vector/core/bitmap_animation.h"
#include "vector/core/class_registry.h"
#include "vector/core/color_animation.h"
#include "vector/core/float_animation.h"
#include "vector/core/key_animation.h"
#include "vector/core/path_animation.h"

namespace ko {

void RegisterAnimationClasses() {
  // Registers the nine animation classes under the group "Animations" in one call: the property
  // animations, both key animations, the path animation and the path switcher.
  RegisterObjectClasses("Animations",
                        {&TkoColorAnimation::ClassInfo, &TkoGradientAnimation::ClassInfo, &TkoFloatAnimation::ClassInfo,
                         &TkoRectAnimation::ClassInfo, &TkoBitmapAnimation::ClassInfo, &TkoColorKeyAnimation::ClassInfo,
                         &TkoFloatKeyAnimation::ClassInfo, &TkoPathAnimation::ClassInfo, &TkoPathSwitcher::ClassInfo});
}

}  // namespace ko

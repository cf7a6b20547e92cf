// SPDX-License-Identifier: MIT
// The size grip marker, which both scene hosts and the 3D object layers test for, so
// none of them needs the others' headers.
#pragma once

#include "vector/core/visual/visual_object.h"

namespace ko {

// An object that has this marker resizes the form of its host when pressed.
class ImuSizeGrip {
 public:
  virtual ~ImuSizeGrip() = default;
};

// The component library's cursor number the hosts show over a size grip and while the
// form is resized.
inline constexpr TkoCursor crSizeNWSE = -8;

}  // namespace ko

// SPDX-License-Identifier: MIT
// Registration of the property animations under the design menus' "Animations"
// category (and for streaming by name); the library's start-up calls it.
#pragma once

namespace ko {

void RegisterAnimationClasses();

}  // namespace ko

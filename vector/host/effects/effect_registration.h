// SPDX-License-Identifier: MIT
// Registration of the bitmap effects; the library's start-up calls it with the other
// layers' registration functions before any stream is read.
#pragma once

namespace ko {

// Registers the six effects under the design menus' "Effects" category (and so for
// streaming by name). Registering twice changes nothing.
void RegisterEffectClasses();

}  // namespace ko

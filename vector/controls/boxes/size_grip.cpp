// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/size_grip.h"

namespace ko {

// Registers the grip with no streamed properties of its own; the scene's resize comes from its
// marker interface.
const TkoClassInfo TkoSizeGrip::ClassInfo = DefineClass<TkoSizeGrip, TkoControl>("TkoSizeGrip", {});
const TkoClassInfo TkoHudSizeGrip::ClassInfo = DefineClass<TkoHudSizeGrip, TkoSizeGrip>("TkoHudSizeGrip", {});

}  // namespace ko

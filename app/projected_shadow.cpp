// SPDX-License-Identifier: MIT
// Stands in for the projected shadow until it lands: draws nothing.
#include "app/projected_shadow.h"

namespace ko::app {

void PaintProjectedShadow(TqeCanvas&, TqeCustomObjectLayer&, float, const TqeVector&, const TShadowLook&) {}

}  // namespace ko::app

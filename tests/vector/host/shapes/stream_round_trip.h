// SPDX-License-Identifier: MIT
// A round trip of one prepared object through both stream forms, for classes whose
// setters tie properties together (Stretch switches AutoSize off) or whose fresh
// instance differs from the base's declared defaults (a selection point is 6 x 6), where
// the generic per-class check cannot change every property at once.
#pragma once

#include "vector/core/objects/component.h"

namespace ko::shapes_test {

// Writes Changed, reads the record back through the binary and the text form into fresh
// instances of its class, and expects every published value property to match.
void ExpectStreamRoundTrip(TkoComponent& Changed);

}  // namespace ko::shapes_test

// SPDX-License-Identifier: MIT
// The check every registered class must pass: a fresh instance writes no property; an
// instance with every writable published property changed writes each of them, and
// reads back, through the binary and the text form, into a fresh instance with the same
// values. Classes that cannot be created by name (abstract ones, sub-objects) pass.
#pragma once

#include "vector/core/objects/class_info.h"

namespace ko {

void ExpectPublishedPropertiesRoundTrip(const TkoClassInfo& Class);

}  // namespace ko

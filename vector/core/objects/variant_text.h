// SPDX-License-Identifier: MIT
// The text form of a bound value (TkoVariant), as text holders and captions take it.
#pragma once

#include <string>

#include "vector/core/objects/object.h"

namespace ko {

// Texts as they are; whole numbers in decimal, other numbers in their shortest exact
// form ("2.5"), booleans "True" or "False"; nothing gives the empty text.
std::u16string VariantToWide(const TkoVariant& Value);

}  // namespace ko

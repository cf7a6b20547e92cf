// SPDX-License-Identifier: MIT
// The text form of a bound value (TkoVariant), as text holders and captions take it, and
// the number and boolean that value controls read from one.
#pragma once

#include <optional>
#include <string>

#include "vector/core/objects/object.h"

namespace ko {

// Texts as they are; whole numbers in decimal, other numbers in their shortest exact
// form ("2.5"), booleans "True" or "False"; nothing gives the empty text.
std::u16string VariantToWide(const TkoVariant& Value);
// Booleans as 0 or 1, numbers as they are, texts in the "." form with optional blanks;
// nothing for anything else (NaN included).
std::optional<double> VariantToNumber(const TkoVariant& Value);
// Booleans as they are, numbers as "not 0", texts "True"/"False" (any case) or a number;
// nothing for anything else.
std::optional<bool> VariantToBoolean(const TkoVariant& Value);

}  // namespace ko

// SPDX-License-Identifier: MIT
// How value controls take the data that SetData brings (a bound control's GetData, or a
// text): numbers and booleans as they are or from their text, and method reference texts
// ("mumet…") that set a handler. A text that names no live handler of the right kind, or
// does not read as a value, changes nothing.
#pragma once

#include <any>
#include <exception>
#include <optional>

#include "vector/core/objects/object_refs.h"

namespace ko {

// Booleans as 0 or 1, numbers as they are, texts in the "." form with optional blanks;
// nothing for anything else (including NaN).
std::optional<double> VariantToNumber(const TkoVariant& Value);
// Booleans as they are, numbers as "not 0", texts "True"/"False" (any case) or a number.
std::optional<bool> VariantToBoolean(const TkoVariant& Value);

// When Value is a method reference text: Event becomes the handler it names when that is a
// live handler of Event's type, else stays. True for every method reference text, so the
// caller treats it no further.
template <class E>
bool TakeMethodRef(const TkoVariant& Value, E& Event) {
  if (!IsMethodRefText(Value)) return false;
  try {
    const std::any Method = MethodRefFromText(Value);
    if (const E* Handler = std::any_cast<E>(&Method)) Event = *Handler;
  } catch (const std::exception&) {
    // A malformed handle is a forged text: nothing changes.
  }
  return true;
}

}  // namespace ko

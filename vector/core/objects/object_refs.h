// SPDX-License-Identifier: MIT
// Texts that stand for an object or an event handler inside variant values (the value
// of a list entry or an inspector row): "muobj" and a number, "mumet" and two groups of
// eight hexadecimal digits. The numbers are handles into a registry of this process,
// never addresses, so a text can never become a pointer to something that is gone.
#pragma once

#include <any>
#include <exception>
#include <string>

#include "vector/core/objects/object.h"

namespace ko {

bool IsObjectRefText(const TkoVariant& V);
TkoVariant ObjectRefToText(TkoPersistent* Object);
// The object the text stands for, or nullptr (no "muobj" prefix, unknown handle, or
// an object that has been freed). A malformed number throws EConvertError.
TkoPersistent* ObjectRefFromText(const TkoVariant& V);

bool IsMethodRefText(const TkoVariant& V);
// Method is a TkoEvent of any signature; the text is always 21 characters.
TkoVariant MethodRefToText(const std::any& Method);
// The handler the text stands for; an empty std::any without the prefix or for an
// unknown handle. A malformed number throws EConvertError.
std::any MethodRefFromText(const TkoVariant& V);

// For a method reference text: Event becomes the handler it names when that is a live
// handler of Event's type; an unknown, malformed or foreign one changes nothing. True for
// every method reference text, so the caller treats the value no further.
template <class E>
bool TakeMethodRef(const TkoVariant& V, E& Event) {
  if (!IsMethodRefText(V)) return false;
  try {
    const std::any Method = MethodRefFromText(V);
    if (const E* Handler = std::any_cast<E>(&Method)) Event = *Handler;
  } catch (const std::exception&) {
    // A malformed handle: nothing changes.
  }
  return true;
}

}  // namespace ko

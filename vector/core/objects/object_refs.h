// SPDX-License-Identifier: MIT
// Texts that stand for an object or an event handler inside variant values (the value
// of a list entry or an inspector row): "muobj" and a number, "mumet" and two groups of
// eight hexadecimal digits. The numbers are handles into a registry of this process,
// never addresses, so a text can never become a pointer to something that is gone.
#pragma once

#include <any>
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
// The notify handler (a click or change handler) the text stands for, into Handler; false,
// Handler untouched, for a text that is not a reference, malformed, unknown or names a
// handler of another kind. Controls take bound handlers through it, so a forged text
// changes nothing.
bool NotifyEventFromText(const TkoVariant& V, TkoNotifyEvent& Handler);

}  // namespace ko

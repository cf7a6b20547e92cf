// SPDX-License-Identifier: MIT
// Registration of the styled controls' classes; also lends the core the program's
// embedded resources, so the first style lookup finds the default style.
#pragma once

#include <string_view>

namespace ko {

void RegisterStyledControlClasses();

// The bytes of an embedded resource by name (any letter case): "defaultkostyle", the
// default style as a binary component stream. Empty when there is no such resource.
std::string_view FindEmbeddedResource(std::string_view Name);

}  // namespace ko

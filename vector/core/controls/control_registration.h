// SPDX-License-Identifier: MIT
// Registration of the control base classes, the style book and the brush object; makes
// TkoControl the class that input and AddControlsToList treat as a control.
#pragma once

namespace ko {

void RegisterVectorControlClasses();

}  // namespace ko

// SPDX-License-Identifier: MIT
// Registration of the shape classes; the library's start-up calls it with the other
// layers' registration functions before any stream is read.
#pragma once

namespace ko {

// Registers every shape class under the design menus' "Shapes" category and the
// selection objects under "Design" (and so for streaming by name). Start-up calls it
// once.
void RegisterShapeClasses();

}  // namespace ko

// SPDX-License-Identifier: MIT
// Registration of the vector core's streamable classes; the library's start-up calls it
// (with the other layers' registration functions) before any stream is read.
#pragma once

namespace ko {

void RegisterVectorCoreClasses();

}  // namespace ko

// SPDX-License-Identifier: MIT
// The registration of the drawable 3D objects: the palette's "Shapes" and "3D" classes in
// menu order, the 3D text box under "Controls", and the bases that streams only create by
// name.
#pragma once

namespace ko {

void RegisterShapeObjects();

}  // namespace ko

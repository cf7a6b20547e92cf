// SPDX-License-Identifier: MIT
// Registration of the text and outline objects: the flat text and image under "Shapes",
// the extruded shapes and 3D text under "3D", the 3D text box under "Controls", and the
// extruded shapes' base for streaming by name.
#pragma once

namespace ko {

void RegisterTextObjects();

}  // namespace ko

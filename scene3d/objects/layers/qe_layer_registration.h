// SPDX-License-Identifier: MIT
// Registration of the 3D layer classes.
#pragma once

namespace ko {

// The canvas and object layers under "Shapes" (camera) and "GUI" (screen); the buffer
// layers and the older object-layer names for streaming only.
void RegisterScene3DLayerClasses();

}  // namespace ko

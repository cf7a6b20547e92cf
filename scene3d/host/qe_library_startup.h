// SPDX-License-Identifier: MIT
// The 3D library's start-up and shutdown, each run once on the main thread after the 2D
// library's start-up and before its shutdown.
//
// Start-up makes every 3D class known to the component streams by name, and the classes
// a designer may add under their design-menu categories, in one order: the core's value,
// base and bitmap-list classes with the scene and layer bases, then "Scene", "Objects" and
// "Shapes" (the buffer layer first), then the layers, the GUI objects and the animations.
// It installs the Bullet engine as the scenes' physics class. Then it starts the OpenGL
// back end (the default 3D canvas and codec classes); it answers whether a context is
// there to draw with. Shutdown removes the physics class, stops the back end and frees the
// 3D library's process-wide state.
#pragma once

namespace ko {

bool StartScene3DLibrary();
void StopScene3DLibrary();

}  // namespace ko

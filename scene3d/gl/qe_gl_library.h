// SPDX-License-Identifier: MIT
// Start-up and shutdown of the 3D library's OpenGL back end. Start-up makes TqeCanvasGL
// the default 3D canvas class and TqeImageCodec the default 3D codec class, makes the process's OpenGL context and
// reads the largest texture edge into MaxTextureSize. Without a context the class is still installed: canvases are then
// made without a device and draw nothing, and MaxTextureSize keeps 2048. Shutdown runs after every canvas is gone.
#pragma once

namespace ko {

// True when an OpenGL context is there to draw with.
bool InitializeScene3DGL();
void FinalizeScene3DGL();

}  // namespace ko

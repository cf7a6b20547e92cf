// SPDX-License-Identifier: MIT
// The 2D library's start-up and shutdown, each run once on the main thread: start-up
// before the program makes its first form, shutdown after it has freed its windows.
//
// Start-up makes every library class known to the component streams by name, and the
// classes a designer may add under their palette categories; makes the image codec the
// default codec and, unless a canvas class was installed before, the Cairo canvas the
// default canvas; and starts the drawing back end. The default style is read by the first
// style lookup, not here.
//
// Shutdown frees, in this order, the default style, the registries and global lists, the
// animation clock and the timers (FinalizeVectorLibrary) and the inspector's designer hooks,
// then stops the drawing back end.
#pragma once

namespace ko {

void StartVectorLibrary();
void StopVectorLibrary();

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "tests/scene3d/host/window/other_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ko::window_test {

std::uint32_t PixelSeenByAnotherClient(int X, int Y) {
  // Opens a separate connection so that the read goes through the server instead of this program's
  // own connection.
  Display* Other = XOpenDisplay(nullptr);
  // Returns 0 when no display can be opened. It also returns 0 when XGetImage fails.
  if (!Other) return 0;
  std::uint32_t Pixel = 0;
  if (XImage* Image = XGetImage(Other, DefaultRootWindow(Other), X, Y, 1, 1, AllPlanes, ZPixmap)) {
    // Keeps the low 24 colour bits and forces alpha to 0xFF. For example, 0x203040 becomes
    // 0xFF203040.
    Pixel = 0xFF000000u | (static_cast<std::uint32_t>(XGetPixel(Image, 0, 0)) & 0xFFFFFFu);
    XDestroyImage(Image);
  }
  XCloseDisplay(Other);
  return Pixel;
}

}  // namespace ko::window_test

// SPDX-License-Identifier: MIT
// TkoX11ShmImage: puts rectangles of a back buffer straight into a native X11 window
// through an image in memory shared with the X server (MIT-SHM). A put costs one copy of
// the rectangle into the shared memory and the server's one copy into the window, where
// Cairo would upload the rectangle into GTK's double buffer and the server would copy that
// to the window. Only where the window's pixels are the buffer's bytes: a true-colour
// visual of 24 or 32 bits with red, green and blue in the buffer's places, the server's
// byte order, scale 1, and a server on this machine that can attach shared memory.
#pragma once

#include <cstdint>
#include <memory>

#include "vector/core/base/geometry.h"

typedef struct _GdkWindow GdkWindow;

namespace ko {

class TkoBitmap;

class TkoX11ShmImage {
 public:
  // nullptr when Window cannot take shared-memory puts; the window is made native.
  static std::unique_ptr<TkoX11ShmImage> Create(GdkWindow* Window);
  ~TkoX11ShmImage();
  TkoX11ShmImage(const TkoX11ShmImage&) = delete;
  TkoX11ShmImage& operator=(const TkoX11ShmImage&) = delete;

  // Copies R of Buffer (premultiplied ARGB, Cairo's ARGB32) to the same place in the
  // window; false when no shared image of the buffer's size could be made.
  bool Put(const TkoBitmap& Buffer, const TkoIntRect& R);
  // The shared image's own pixels at Width x Height, rows of Width * 4 bytes, to be
  // written once the server has read the last put; nullptr when no such image can be
  // made. A frame read straight into them is shown by PutPixels without a copy here.
  std::uint32_t* Pixels(int Width, int Height);
  // Puts R of the shared image's pixels into the window; false when it has none.
  bool PutPixels(const TkoIntRect& R);

 private:
  struct TState;
  explicit TkoX11ShmImage(std::unique_ptr<TState> State);
  std::unique_ptr<TState> State_;
};

}  // namespace ko

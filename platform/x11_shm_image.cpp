// SPDX-License-Identifier: MIT
#include "platform/x11_shm_image.h"

// Before Xlib, whose macros (Success, None, ...) clash with names of the library.
#include "vector/core/values/bitmap.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace ko {

struct TkoX11ShmImage::TState {
  GdkDisplay* GdkDisplayHandle = nullptr;
  Display* XDisplay = nullptr;
  Window Target = 0;
  Visual* TargetVisual = nullptr;
  int Depth = 0;
  GC Context = nullptr;
  XImage* Image = nullptr;
  XShmSegmentInfo Segment{};
  // The request that put the image last: until the server has handled it, the shared
  // memory is the server's to read.
  unsigned long PutRequest = 0;

  ~TState() {
    Release();
    if (Context) XFreeGC(XDisplay, Context);
  }

  void Release() {
    if (!Image) return;
    XShmDetach(XDisplay, &Segment);
    // The server lets go of the memory before it is unmapped here.
    XSync(XDisplay, False);
    shmdt(Segment.shmaddr);
    Image->data = nullptr;
    XDestroyImage(Image);
    Image = nullptr;
  }

  bool Allocate(int Width, int Height) {
    Release();
    Segment = {};
    Image = XShmCreateImage(XDisplay, TargetVisual, static_cast<unsigned>(Depth), ZPixmap, nullptr, &Segment,
                            static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    if (!Image) return false;
    const int NativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (Image->bits_per_pixel != 32 || Image->byte_order != NativeOrder) {
      XDestroyImage(Image);
      Image = nullptr;
      return false;
    }
    Segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(Image->bytes_per_line) * Height, IPC_CREAT | 0600);
    void* Memory = Segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(Segment.shmid, nullptr, 0);
    if (Memory == reinterpret_cast<void*>(-1)) {
      if (Segment.shmid >= 0) shmctl(Segment.shmid, IPC_RMID, nullptr);
      XDestroyImage(Image);
      Image = nullptr;
      return false;
    }
    Segment.shmaddr = Image->data = static_cast<char*>(Memory);
    Segment.readOnly = True;
    // A server on another machine refuses the attach: trapped, and then no image.
    gdk_x11_display_error_trap_push(GdkDisplayHandle);
    const bool Attached = XShmAttach(XDisplay, &Segment);
    XSync(XDisplay, False);
    const bool Failed = gdk_x11_display_error_trap_pop(GdkDisplayHandle) != 0 || !Attached;
    // Marked for removal now: the segment goes when both sides have detached, even after a crash.
    shmctl(Segment.shmid, IPC_RMID, nullptr);
    if (Failed) {
      shmdt(Segment.shmaddr);
      Image->data = nullptr;
      XDestroyImage(Image);
      Image = nullptr;
      return false;
    }
    PutRequest = 0;
    return true;
  }
};

TkoX11ShmImage::TkoX11ShmImage(std::unique_ptr<TState> State) : State_(std::move(State)) {}

TkoX11ShmImage::~TkoX11ShmImage() = default;

std::unique_ptr<TkoX11ShmImage> TkoX11ShmImage::Create(GdkWindow* Window) {
  if (!Window || !GDK_IS_X11_WINDOW(Window) || gdk_window_get_scale_factor(Window) != 1) return nullptr;
  GdkDisplay* Display = gdk_window_get_display(Window);
  ::Display* XDisplay = GDK_DISPLAY_XDISPLAY(Display);
  if (!XShmQueryExtension(XDisplay)) return nullptr;
  GdkVisual* Visual = gdk_window_get_visual(Window);
  ::Visual* XVisual = gdk_x11_visual_get_xvisual(Visual);
  const int Depth = gdk_visual_get_depth(Visual);
  if (gdk_visual_get_visual_type(Visual) != GDK_VISUAL_TRUE_COLOR || (Depth != 24 && Depth != 32) ||
      XVisual->red_mask != 0xFF0000 || XVisual->green_mask != 0xFF00 || XVisual->blue_mask != 0xFF)
    return nullptr;
  if (!gdk_window_ensure_native(Window)) return nullptr;
  auto State = std::make_unique<TState>();
  State->GdkDisplayHandle = Display;
  State->XDisplay = XDisplay;
  State->Target = GDK_WINDOW_XID(Window);
  State->TargetVisual = XVisual;
  State->Depth = Depth;
  // Tried once here, so a server that cannot share memory leaves the window as it was.
  if (!State->Allocate(std::max(gdk_window_get_width(Window), 1), std::max(gdk_window_get_height(Window), 1)))
    return nullptr;
  State->Context = XCreateGC(XDisplay, State->Target, 0, nullptr);
  return std::unique_ptr<TkoX11ShmImage>(new TkoX11ShmImage(std::move(State)));
}

bool TkoX11ShmImage::Put(const TkoBitmap& Buffer, const TkoIntRect& R) {
  if (Buffer.IsEmpty()) return true;
  const int Width = Buffer.GetWidth(), Height = Buffer.GetHeight();
  std::uint32_t* Target = Pixels(Width, Height);
  if (!Target) return false;
  const int Left = std::max(R.Left, 0), Top = std::max(R.Top, 0);
  const int Right = std::min(R.Right, Width), Bottom = std::min(R.Bottom, Height);
  if (Left >= Right || Top >= Bottom) return true;
  const std::size_t RowBytes = static_cast<std::size_t>(Right - Left) * sizeof(std::uint32_t);
  for (int Y = Top; Y < Bottom; ++Y)
    std::memcpy(Target + static_cast<std::ptrdiff_t>(Y) * Width + Left, Buffer.GetScanline(Y) + Left, RowBytes);
  return PutPixels(R);
}

std::uint32_t* TkoX11ShmImage::Pixels(int Width, int Height) {
  TState& S = *State_;
  if (Width <= 0 || Height <= 0) return nullptr;
  if (!S.Image || S.Image->width != Width || S.Image->height != Height)
    if (!S.Allocate(Width, Height)) return nullptr;
  if (S.Image->bytes_per_line != Width * 4) return nullptr;
  // Until the server has handled the last put, the memory is the server's to read.
  if (LastKnownRequestProcessed(S.XDisplay) < S.PutRequest) XSync(S.XDisplay, False);
  return reinterpret_cast<std::uint32_t*>(S.Image->data);
}

bool TkoX11ShmImage::PutPixels(const TkoIntRect& R) {
  TState& S = *State_;
  if (!S.Image) return false;
  const int Left = std::max(R.Left, 0), Top = std::max(R.Top, 0);
  const int Right = std::min(R.Right, S.Image->width), Bottom = std::min(R.Bottom, S.Image->height);
  if (Left >= Right || Top >= Bottom) return true;
  S.PutRequest = NextRequest(S.XDisplay);
  // Not flushed here: GDK's event source flushes the display each time the loop looks for
  // events, right after this paint, so the server's copy into the window no longer
  // interrupts the paint when flushing wakes it.
  XShmPutImage(S.XDisplay, S.Target, S.Context, S.Image, Left, Top, Left, Top, static_cast<unsigned>(Right - Left),
               static_cast<unsigned>(Bottom - Top), False);
  return true;
}

}  // namespace ko

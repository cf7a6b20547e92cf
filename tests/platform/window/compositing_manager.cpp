// SPDX-License-Identifier: MIT
#include "tests/platform/window/compositing_manager.h"

// Before Xlib, whose macros (None, Bool, ...) would clash with names in it.
#include "tests/platform/window/window_test_support.h"

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <string>


namespace ko::window_test {

namespace {

bool Composited() { return gdk_screen_is_composited(gdk_screen_get_default()); }

}  // namespace

TCompositingManager::TCompositingManager() {
  Display* X = XOpenDisplay(gdk_display_get_name(gdk_display_get_default()));
  if (!X) return;
  Display_ = X;
  const std::string Selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(X));
  const Window Owner = XCreateSimpleWindow(X, DefaultRootWindow(X), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(X, XInternAtom(X, Selection.c_str(), False), Owner, CurrentTime);
  XFlush(X);
  PumpUntil(Composited);
}

TCompositingManager::~TCompositingManager() {
  if (!Display_) return;
  // The selection goes with the connection.
  XCloseDisplay(static_cast<Display*>(Display_));
  PumpUntil([] { return !Composited(); });
}

bool TCompositingManager::Running() const { return Display_ && Composited(); }

}  // namespace ko::window_test

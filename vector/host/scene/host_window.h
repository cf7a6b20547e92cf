// SPDX-License-Identifier: MIT
// TkoHostWindow: what a 2D scene host needs from the window it is shown in. The platform
// layer implements it with a GTK widget (the custom control both scene hosts derive
// from); tests implement it with a recording fake. Coordinates are the window's client
// pixels unless a name says screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vector/core/base/geometry.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoBitmap;

// Cursor numbers of the component library that the hosts use beyond crDefault.
inline constexpr TkoCursor crSizeNWSE = -8;

class TkoHostWindow {
 public:
  TkoHostWindow() = default;
  TkoHostWindow(const TkoHostWindow&) = delete;
  TkoHostWindow& operator=(const TkoHostWindow&) = delete;
  virtual ~TkoHostWindow() = default;

  // Marks R for repainting; the window's paint comes later with its update region.
  virtual void Invalidate(const TkoIntRect& R) = 0;
  // Asks for one call of the host's Redraw once the loop is idle; any number of requests
  // before then lead to one call.
  virtual void PostRedraw() = 0;
  // During a paint: copies R of the back buffer to the window. Outside a paint: nothing.
  virtual void FlushRect(const TkoBitmap& Buffer, const TkoIntRect& R) = 0;
  // Hands the whole back buffer with its alpha to the window system (per-pixel alpha
  // form, or an opaque one when no compositing manager runs).
  virtual void UpdateLayered(const TkoBitmap& Buffer) = 0;
  // The host's window sits directly in a form of its own (a top-level window).
  virtual bool ParentIsForm() const = 0;
  virtual TkoPoint ClientToScreen(const TkoPoint& P) const = 0;
  virtual TkoPoint ScreenToClient(const TkoPoint& P) const = 0;
  // The pointer in screen coordinates.
  virtual TkoPoint CursorPos() const = 0;
  virtual void SetMouseCapture(bool Value) = 0;
  virtual bool HasMouseCapture() const = 0;
  virtual void GrabFocus() = 0;
  virtual void SetCursor(TkoCursor Cursor) = 0;
  // Lets the window system move or resize the form with the pressed mouse button until it
  // is released. False when there is no form or no press in progress.
  virtual bool BeginFormMove() = 0;
  virtual bool BeginFormResize() = 0;
  // Ends the modal loop of the form the window is in with Result; false without one.
  virtual bool EndModalForm(int Result) = 0;
  // Starts a drag of the window system that carries an object of this program.
  virtual void BeginObjectDrag() = 0;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoHostWindow: what a scene host (2D or 3D) needs from the window it is shown in, and
// ImuWindowScene: what that window calls on the host. The platform layer implements the
// window with a GTK widget (the custom control both scene hosts derive from); tests
// implement it with a recording fake. Coordinates are the window's client pixels unless
// a name says screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vector/core/base/geometry.h"
#include "vector/core/visual/size_grip.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoBitmap;
class TkoComponent;

// What a drop from another program carries, read by the platform from the drag data:
// the file names (full paths, any length) or else the text.
struct TkoDropData {
  std::vector<std::u16string> Files;
  std::optional<std::u16string> Text;
};

// The drag record a host hands its objects for a drop: the file names (any length, whole),
// and the first of them, or else the text, as Data.
inline TkoDragObject DropDragObject(const TkoDropData& Drop) {
  TkoDragObject Data;
  Data.Files = Drop.Files;
  if (!Data.Files.empty())
    Data.Data = Data.Files.front();
  else if (Drop.Text)
    Data.Data = *Drop.Text;
  return Data;
}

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
  // During a paint: memory of Width x Height pixels (rows of Width * 4 bytes, the back
  // buffer's layout) that the window shows without a copy, for a frame read straight into
  // it; nullptr when the window has none, and frames go through FlushRect.
  virtual std::uint32_t* FrameMemory(std::int32_t /*Width*/, std::int32_t /*Height*/) { return nullptr; }
  // During a paint: shows R of the frame written into FrameMemory; false when it cannot,
  // and the rectangle must go through FlushRect.
  virtual bool PutFrame(const TkoIntRect& /*R*/) { return false; }
  // Hands the whole back buffer with its alpha to the window system (per-pixel alpha
  // form, or an opaque one when no compositing manager runs); only the Changed rectangles
  // (client pixels, possibly reaching beyond the buffer) differ from the last call.
  virtual void UpdateLayered(const TkoBitmap& Buffer, const std::vector<TkoIntRect>& Changed) = 0;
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
  // Runs the close step of the form the window is in; false without one.
  virtual bool CloseForm() = 0;
  // Starts a drag of the window system that carries an object of this program.
  virtual void BeginObjectDrag() = 0;
};

// The scene host as its window sees it: the window attaches itself once it exists,
// hands over its size, paints and input, and asks about drags. The 2D and the 3D host
// implement it.
class ImuWindowScene {
 public:
  // The host as a component: the window forgets it when it is freed.
  virtual TkoComponent* GetComponent() = 0;
  // Attaches the window (it now exists) or detaches it (nullptr).
  virtual void SetWindow(TkoHostWindow* Window) = 0;
  virtual TkoHostWindow* GetWindow() const = 0;
  // The control's new client size.
  virtual void SetBounds(int32_t Width, int32_t Height) = 0;
  // The window's paint with its update region: the host has the pixels copied (FlushRect).
  virtual void Paint(const std::vector<TkoIntRect>& Region) = 0;
  // The coalesced redraw the host posted (PostRedraw).
  virtual void Redraw() = 0;
  // Transparent at run time: shown directly on a form, the host makes that form layered.
  virtual bool WantsLayeredForm() const = 0;
  // Transparent, at run time, directly on a form: the window paints the whole back
  // buffer with its alpha.
  virtual bool IsLayered() const = 0;
  virtual TkoBitmap& GetBackBuffer() = 0;

  virtual void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) = 0;
  virtual void MouseMove(TkoShiftState Shift, float X, float Y) = 0;
  virtual void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) = 0;
  virtual bool MouseWheel(TkoShiftState Shift, int32_t WheelDelta) = 0;
  // The pointer left the window.
  virtual void MouseExit() = 0;
  virtual void KeyDown(uint16_t& Key, TkoShiftState Shift) = 0;
  virtual void KeyPress(const std::string& Utf8) = 0;
  // Text the input method committed (composed, or typed in another script): characters
  // only, never commands, whatever modifiers were held while composing.
  virtual void TextInput(const std::string& Utf8) { KeyPress(Utf8); }
  // The text caret of the focused object in client pixels, where the input method puts
  // its candidate window; false while no caret shows.
  virtual bool GetCaretRect(TkoIntRect&) { return false; }
  virtual void KeyUp(uint16_t& Key, TkoShiftState Shift) = 0;
  virtual bool HintAt(const TkoPoint& P, std::u16string& Hint, TkoIntRect& Rect) = 0;

  // Drops from other programs: DragEnter false refuses the drag; DragOver true accepts.
  virtual bool DragEnter(const TkoDropData& Data) = 0;
  virtual bool DragOver(const TkoPoint& P) = 0;
  virtual void DragLeave() = 0;
  virtual void Drop(const TkoPoint& P) = 0;
  // Drags of this program's objects: whether one of the host's kind runs, its moves and
  // drop over this host, and its end (dropped or cancelled).
  virtual bool ObjectDragActive() const = 0;
  virtual bool SceneDragOver(const TkoPoint& P) = 0;
  virtual void SceneDragDrop(const TkoPoint& P) = 0;
  virtual void ObjectDragEnded() = 0;

 protected:
  ~ImuWindowScene() = default;
};

// The window of the form that shows Scene's tree: the host's own window when the host is
// shown in one, else the window of the first of the host's owners (GetOwner, then its
// owners in turn) that is a shown host; nullptr when there is none. Controls reach the
// form through it (a button's modal result).
TkoHostWindow* FindFormWindow(ImuScene& Scene);

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoSceneControl: the GTK window of a scene host, 2D (TkoCustomScene) or 3D (TqeScene).
// It attaches itself to the host as its TkoHostWindow: window paints hand their clip
// rectangles to the host, which draws into its back buffer (the 3D host: a frame read
// back from its canvas) and has them copied here; a layered host's whole buffer is
// painted with its alpha (and shapes the input) when a compositing manager runs, opaque
// otherwise. Any other host paints every pixel it is asked for, so on X11 its rectangles
// go straight into the control's own native window through shared memory
// (TkoX11ShmImage), past GTK's double buffer; Cairo paints them where that cannot be
// done. Mouse, wheel and keys go to the scene;
// the form is moved and resized by the window system; drops of text/uri-list and text
// from other programs, and drags of objects of this program, reach the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/custom_control.h"
#include "platform/input_shape.h"
#include "vector/host/scene/host_window.h"
#include "vector/host/scene/scene.h"

typedef struct _GdkDragContext GdkDragContext;
typedef struct _GdkWindow GdkWindow;
typedef struct _cairo_region cairo_region_t;
typedef struct _GtkSelectionData GtkSelectionData;

namespace ko {

class TkoX11ShmImage;

class TkoSceneControl : public TkoCustomControl, public TkoHostWindow {
 public:
  // Shows Scene (not owned); the control detaches itself when either goes first.
  explicit TkoSceneControl(ImuWindowScene* Scene);
  ~TkoSceneControl() override;

  // The scene while it lives; nullptr once it is freed.
  ImuWindowScene* GetScene() const { return SceneAlive_.get() ? Scene_ : nullptr; }
  // How many window paints reached the scene, and the rectangles of the last one.
  int64_t GetPaintCount() const { return PaintCount_; }
  const std::vector<TkoIntRect>& GetLastRegion() const { return LastRegion_; }
  int64_t GetFlushCount() const { return FlushCount_; }
  // The host's rectangles go straight into the window, past GTK's double buffer.
  bool PaintsDirectly() const { return ShmImage_ != nullptr; }
  // A transparent scene at run time makes the form it fills layered.
  bool WantsTransparentForm() const override {
    const ImuWindowScene* Scene = GetScene();
    return Scene && Scene->WantsLayeredForm();
  }

  // --- TkoHostWindow ---
  void Invalidate(const TkoIntRect& R) override;
  void PostRedraw() override;
  void FlushRect(const TkoBitmap& Buffer, const TkoIntRect& R) override;
  std::uint32_t* FrameMemory(std::int32_t Width, std::int32_t Height) override;
  bool PutFrame(const TkoIntRect& R) override;
  void UpdateLayered(const TkoBitmap& Buffer, const std::vector<TkoIntRect>& Changed) override;
  bool ParentIsForm() const override;
  TkoPoint ClientToScreen(const TkoPoint& P) const override;
  TkoPoint ScreenToClient(const TkoPoint& P) const override;
  TkoPoint CursorPos() const override;
  void SetMouseCapture(bool Value) override { Captured_ = Value; }
  bool HasMouseCapture() const override { return Captured_; }
  void GrabFocus() override { SetFocus(); }
  void SetCursor(TkoCursor Cursor) override { TkoCustomControl::SetCursor(Cursor); }
  bool BeginFormMove() override;
  bool BeginFormResize() override;
  bool EndModalForm(int Result) override;
  bool CloseForm() override;
  void BeginObjectDrag() override;

 protected:
  void Paint(cairo_t* Context, const std::vector<TkoIntRect>& Region) override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseWheel(TkoShiftState Shift, int32_t Delta, float X, float Y) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& Key, TkoShiftState Shift) override;
  void KeyUp(uint16_t& Key, TkoShiftState Shift) override;
  void KeyPress(const std::string& Text) override;
  void TextInput(const std::string& Text) override;
  bool CaretRect(TkoIntRect& Rect) override;
  void Resized(int32_t Width, int32_t Height) override;
  std::u16string HintAt(const TkoPoint& P, TkoIntRect& Area) override;

 private:
  static int OnRedrawIdle(void* Data);
  static int OnDragMotion(GtkWidget*, GdkDragContext* Context, int X, int Y, unsigned Time, void* Data);
  static void OnDragLeave(GtkWidget*, GdkDragContext* Context, unsigned Time, void* Data);
  static int OnDragDrop(GtkWidget*, GdkDragContext* Context, int X, int Y, unsigned Time, void* Data);
  static void OnDragDataReceived(GtkWidget*, GdkDragContext* Context, int X, int Y, GtkSelectionData* Selection,
                                 unsigned Info, unsigned Time, void* Data);
  static void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* Selection, unsigned, unsigned, void*);
  static void OnDragEnd(GtkWidget*, GdkDragContext*, void* Data);
  static int OnLeaveIdle(void* Data);
  // The scene while this control is its window, or nullptr (then the control only paints
  // nothing).
  ImuWindowScene* LiveScene() const;
  void ApplyInputShape(const TkoBitmap& Buffer, const std::vector<TkoIntRect>& Changed);
  // The display path for a host that is (not) layered: from the next paint on, since
  // GTK chose the buffer of a paint before it starts.
  void ChooseDisplayPath(bool Layered);
  void EndDirectPath();
  // Collects what is invalidated while painting directly: such a paint's context is not
  // clipped to its update region.
  static void OnInvalidate(GdkWindow* Window, cairo_region_t* Region);
  std::vector<TkoIntRect> TakeDirectUpdate();
  void EndExternalDrag();

  ImuWindowScene* Scene_;
  TkoWeakPtr<TkoComponent> SceneAlive_;
  cairo_t* PaintContext_ = nullptr;  // during a paint only
  bool PaintDirect_ = false;         // during a paint: the rectangles go to ShmImage_
  std::unique_ptr<TkoX11ShmImage> ShmImage_;
  GdkWindow* DirectWindow_ = nullptr;       // the window painted directly, while it is
  cairo_region_t* DirectUpdate_ = nullptr;  // its update region since the last paint
  TkoInputShape InputShape_;                // of the form, while it has per-pixel alpha
  bool Captured_ = false;
  unsigned RedrawSource_ = 0;
  unsigned LeaveSource_ = 0;
  int64_t PaintCount_ = 0;
  int64_t FlushCount_ = 0;
  std::vector<TkoIntRect> LastRegion_;
  // The drag from another program over this control: its data arrives after the first
  // motion, which is answered once it has.
  GdkDragContext* DragContext_ = nullptr;
  bool DragDataRequested_ = false;
  bool DragAccepted_ = false;  // the scene took the drag (DragEnter)
  bool DropPending_ = false;   // dropped before the data arrived
  TkoPoint DragPoint_{};
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
};

// Reads the file names of a text/uri-list (full local paths, any length) or else the
// text of a drop. Non-local URIs are passed on as they are.
TkoDropData ReadSelectionDropData(GtkSelectionData* Selection);

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoFakeHostWindow: the window of a scene host in tests. It records what the host asks
// of the window (invalidated and copied rectangles, redraw requests, layered updates,
// capture, focus, cursor, form moves) and plays the platform's part on demand: Paint
// hands the invalidated rectangles to the host as the window's update region, Idle runs
// the posted redraw once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vector/core/objects/component.h"
#include "vector/host/scene/host_window.h"

namespace ko {

class TkoFakeHostWindow : public TkoHostWindow {
 public:
  // Attaches itself to Scene (the window exists) and detaches when destroyed.
  explicit TkoFakeHostWindow(ImuWindowScene& Scene, bool ParentIsForm = false);
  ~TkoFakeHostWindow() override;

  std::vector<TkoIntRect> Invalidated;  // since the last Paint
  std::vector<TkoIntRect> Flushed;      // copied to the window
  // With OffersFrameMemory, frames may be read straight into FrameMemoryPixels and shown
  // by PutFrame (recorded in PutFrames), which fails while PutFrameFails.
  bool OffersFrameMemory = false;
  bool PutFrameFails = false;
  std::vector<std::uint32_t> FrameMemoryPixels;
  std::vector<TkoIntRect> PutFrames;
  int RedrawRequests = 0;  // PostRedraw calls since the last Idle
  int LayeredUpdates = 0;
  std::vector<TkoIntRect> LayeredChanged;  // the rectangles the last layered update named
  bool Captured = false;
  int FocusGrabs = 0;
  TkoCursor Cursor = crDefault;
  int FormMoves = 0;
  int FormResizes = 0;
  bool HasForm = true;  // answers BeginFormMove/BeginFormResize/EndModalForm/CloseForm
  std::vector<int> ModalResults;
  int FormCloses = 0;
  int ObjectDrags = 0;
  TkoPoint ScreenOrigin{};  // the client origin on the screen
  TkoPoint Pointer{};       // screen coordinates

  // The window paints its update region: the invalidated rectangles, then forgotten.
  void Paint();
  // The loop is idle: a posted redraw runs once.
  void Idle();
  void Detach();

  void Invalidate(const TkoIntRect& R) override { Invalidated.push_back(R); }
  void PostRedraw() override { ++RedrawRequests; }
  void FlushRect(const TkoBitmap&, const TkoIntRect& R) override {
    if (InPaint_) Flushed.push_back(R);
  }
  std::uint32_t* FrameMemory(std::int32_t Width, std::int32_t Height) override {
    if (!InPaint_ || !OffersFrameMemory) return nullptr;
    FrameMemoryPixels.resize(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    return FrameMemoryPixels.data();
  }
  bool PutFrame(const TkoIntRect& R) override {
    if (!InPaint_ || !OffersFrameMemory || PutFrameFails) return false;
    PutFrames.push_back(R);
    return true;
  }
  void UpdateLayered(const TkoBitmap&, const std::vector<TkoIntRect>& Changed) override {
    ++LayeredUpdates;
    LayeredChanged = Changed;
  }
  bool ParentIsForm() const override { return ParentIsForm_; }
  TkoPoint ClientToScreen(const TkoPoint& P) const override { return {P.X + ScreenOrigin.X, P.Y + ScreenOrigin.Y}; }
  TkoPoint ScreenToClient(const TkoPoint& P) const override { return {P.X - ScreenOrigin.X, P.Y - ScreenOrigin.Y}; }
  TkoPoint CursorPos() const override { return Pointer; }
  void SetMouseCapture(bool Value) override { Captured = Value; }
  bool HasMouseCapture() const override { return Captured; }
  void GrabFocus() override { ++FocusGrabs; }
  void SetCursor(TkoCursor Value) override { Cursor = Value; }
  bool BeginFormMove() override {
    if (HasForm) ++FormMoves;
    return HasForm;
  }
  bool BeginFormResize() override {
    if (HasForm) ++FormResizes;
    return HasForm;
  }
  bool EndModalForm(int Result) override {
    if (!HasForm) return false;
    ModalResults.push_back(Result);
    return true;
  }
  bool CloseForm() override {
    if (HasForm) ++FormCloses;
    return HasForm;
  }
  void BeginObjectDrag() override { ++ObjectDrags; }

 private:
  // The scene while it lives and this is its window.
  ImuWindowScene* Live() const;

  ImuWindowScene* Scene_;
  TkoWeakPtr<TkoComponent> SceneAlive_;
  bool ParentIsForm_;
  bool InPaint_ = false;
};

}  // namespace ko

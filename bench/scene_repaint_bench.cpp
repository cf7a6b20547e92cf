// SPDX-License-Identifier: MIT
// One frame of an animation in a 1280 x 800 scene full of shapes: a small rectangle moves
// by one pixel, and the frame is repainted either through the dirty rectangles the move
// reports (its old and new area) or as the whole window, in the same run. Each frame is
// painted into the scene's back buffer and copied to a window-sized pixel buffer, as the
// GTK window does on its paint.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/drawing_backend.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/rectangles.h"

namespace ko {
namespace {

constexpr int Width = 1280;
constexpr int Height = 800;

// A window that keeps its invalidated area and copies flushed rectangles into pixels of
// its own, like the screen behind a GTK window.
class TBenchWindow : public TkoHostWindow {
 public:
  explicit TBenchWindow(TkoCustomScene& Scene) : Scene_(Scene), Screen_(size_t(Width) * Height) {
    Scene_.SetWindow(this);
  }
  ~TBenchWindow() override { Scene_.SetWindow(nullptr); }

  void Paint() {
    std::vector<TkoIntRect> Region;
    Region.swap(Invalidated_);
    InPaint_ = true;
    Scene_.Paint(Region);
    InPaint_ = false;
  }
  void Invalidate(const TkoIntRect& R) override { Invalidated_.push_back(R); }
  void PostRedraw() override {}
  void FlushRect(const TkoBitmap& Buffer, const TkoIntRect& R) override {
    if (!InPaint_) return;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      std::memcpy(&Screen_[size_t(Y) * Width + size_t(R.Left)], Buffer.GetScanline(Y) + R.Left,
                  size_t(R.Right - R.Left) * 4);
  }
  void UpdateLayered(const TkoBitmap&, const std::vector<TkoIntRect>&) override {}
  bool ParentIsForm() const override { return true; }
  TkoPoint ClientToScreen(const TkoPoint& P) const override { return P; }
  TkoPoint ScreenToClient(const TkoPoint& P) const override { return P; }
  TkoPoint CursorPos() const override { return {}; }
  void SetMouseCapture(bool) override {}
  bool HasMouseCapture() const override { return false; }
  void GrabFocus() override {}
  void SetCursor(TkoCursor) override {}
  bool BeginFormMove() override { return false; }
  bool BeginFormResize() override { return false; }
  bool EndModalForm(int) override { return false; }
  bool CloseForm() override { return false; }
  void BeginObjectDrag() override {}

 private:
  TkoCustomScene& Scene_;
  std::vector<uint32_t> Screen_;
  std::vector<TkoIntRect> Invalidated_;
  bool InPaint_ = false;
};

TkoRectangle* NewRectangle(float X, float Y, float W, float H, TkoColor Fill) {
  auto* R = new TkoRectangle(nullptr);
  R->SetSizeNoUpdate(W, H);
  R->GetPosition()->SetPoint({X, Y});
  R->SetXRadius(4);
  R->SetYRadius(4);
  R->GetFill()->SetSolidColor(Fill);
  return R;
}

// The scene: a grid of 64 x 40 rounded rectangles with a stroke, and the mover on top.
struct TBenchScene {
  TBenchScene() : Scene(new TkoScene(nullptr)) {
    StartDrawingBackend();
    Scene->SetBounds(Width, Height);
    Window = std::make_unique<TBenchWindow>(*Scene);
    auto* Root = new TkoVisualObject(nullptr);
    Scene->AddObject(Root);
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 64; ++X)
        NewRectangle(X * 20.f + 1.5f, Y * 20.f + 1.5f, 16, 16, 0xFF000000u | uint32_t(X * 4 << 16 | Y * 6 << 8 | 0x80))
            ->SetParent(Root);
    Mover = NewRectangle(600, 380, 24, 24, 0xFFFF4020u);
    Mover->SetParent(Root);
    Window->Invalidate({0, 0, Width, Height});
    Window->Paint();
  }
  ~TBenchScene() {
    Window.reset();
    Scene.reset();
  }
  void Step() {
    Step_ = (Step_ + 1) % 200;
    Mover->GetPosition()->SetPoint({500.f + Step_, 380});
  }

  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TBenchWindow> Window;
  TkoRectangle* Mover = nullptr;
  int Step_ = 0;
};

void BM_DirtyRectangleFrame(benchmark::State& State) {
  TBenchScene Bench;
  for (auto _ : State) {
    Bench.Step();  // reports the old and the new area
    Bench.Window->Paint();
  }
  State.counters["rects/frame"] = double(Bench.Scene->GetShownRectCount()) / double(Bench.Scene->GetDrawCount());
}
BENCHMARK(BM_DirtyRectangleFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeWindowFrame(benchmark::State& State) {
  TBenchScene Bench;
  for (auto _ : State) {
    Bench.Step();
    Bench.Window->Invalidate({0, 0, Width, Height});
    Bench.Window->Paint();
  }
}
BENCHMARK(BM_WholeWindowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

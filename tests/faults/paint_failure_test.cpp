// SPDX-License-Identifier: MIT
// Running out of memory while painting: a host holding one styled control is painted
// for the first time, or painted once and then again, with each allocation of that paint
// failing in turn. Whatever fails (an effect picture, a bitmap, the Cairo canvas, the
// style applied at the first paint) drops the frame and nothing leaves the host's paint;
// every saved canvas state is restored; and the next paint, with memory back, shows the
// same pixels as a host whose paint never failed. CI runs this program under the
// sanitizers too, which see anything left half-made or leaked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/faults/fail_allocation.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_host_window.h"
#include "tests/support/scene3d/recording_canvas_3d.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/memo/memo.h"
#include "vector/core/controls/control.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"
#include "vector/host/scene/scene.h"

namespace ko {
namespace {

// A control as a form makes it: by its class name, then filled. Focused, it shows the
// glow of its style: an effect picture.
struct TControlCase {
  const char* ClassName;
  void (*Fill)(TkoControl& Control);
  bool Focused = false;
};

const TControlCase Controls[] = {
    {"TkoButton", [](TkoControl& C) { dynamic_cast<TkoButton&>(C).SetText(u"OK"); }, true},
    {"TkoMemo", [](TkoControl& C) { dynamic_cast<TkoMemo&>(C).SetText(u"one\ntwo words\nthree"); }},
    {"TkoListBox",
     [](TkoControl& C) {
       for (const char16_t* Text : {u"one", u"two", u"three"}) {
         auto* Item = new TkoListBoxItem(nullptr);
         Item->SetText(Text);
         C.AddObject(Item);
       }
     }},
};

TkoControl* MakeControl(const TControlCase& Case) {
  const TkoClassInfo* Class = FindClass(Case.ClassName);
  if (!Class || !Class->Create) return nullptr;
  auto* Control = dynamic_cast<TkoControl*>(Class->Create(nullptr));
  if (Control) Case.Fill(*Control);
  return Control;
}

// A host painted frame by frame, whose pixels and canvas a test reads.
class TPaintedHost {
 public:
  virtual ~TPaintedHost() = default;
  // One paint of what is dirty.
  virtual void Paint() = 0;
  // Everything the control covers is dirty again.
  virtual void Invalidate() = 0;
  virtual std::vector<std::uint32_t> Pixels() const = 0;
  virtual TkoCanvas* Canvas() const = 0;
};

// A 140 x 80 scene in a fake window, the control 120 x 60 at (10, 10) on its root.
class TScene2D : public TPaintedHost {
 public:
  explicit TScene2D(const TControlCase& Case) {
    Scene_->SetBounds(140, 80);
    Window_ = std::make_unique<TkoFakeHostWindow>(*Scene_);
    auto* Root = new TkoVisualObject(nullptr);
    Scene_->AddObject(Root);
    Control_ = MakeControl(Case);
    Control_->SetParent(Root);
    Control_->SetBounds(10, 10, 120, 60);
    Control_->ApplyResource();
    if (Case.Focused) Control_->SetFocus();
  }
  ~TScene2D() override { Window_->Detach(); }
  void Paint() override { Window_->Paint(); }
  void Invalidate() override { Control_->Repaint(); }
  std::vector<std::uint32_t> Pixels() const override {
    const TkoBitmap& Buffer = Scene_->GetBackBuffer();
    return {Buffer.GetBits(), Buffer.GetBits() + std::size_t{140} * 80};
  }
  TkoCanvas* Canvas() const override { return Scene_->GetCanvas(); }

 private:
  TkoOwned<TkoScene> Scene_{new TkoScene(nullptr)};
  std::unique_ptr<TkoFakeHostWindow> Window_;
  TkoControl* Control_ = nullptr;
};

// A 120 x 60 screen layer in a 3D scene of 200 x 100 in a fake window on the recording 3D
// canvas, the control the layer's root; a paint is the window's, drawing a frame of the
// 3D scene, after the idle work the last one left.
class TLayer3D : public TPaintedHost {
 public:
  explicit TLayer3D(const TControlCase& Case) {
    Scene_->SetBounds(200, 100);
    Window_ = std::make_unique<TkoFakeHostWindow>(*Scene_);
    Layer_ = new TqeGUIObjectLayer(Scene_.get());
    Scene_->AddObject(Layer_);
    Layer_->SetWidth(120);
    Layer_->SetHeight(60);
    Control_ = MakeControl(Case);
    Layer_->AddObject(Control_);
    Control_->ApplyResource();
    if (Case.Focused) Control_->SetFocus();
  }
  ~TLayer3D() override { Window_->Detach(); }
  void Paint() override {
    Loop_.RunIdle();
    Window_->Paint();
  }
  void Invalidate() override { Control_->Repaint(); }
  std::vector<std::uint32_t> Pixels() const override {
    const TqeBitmap& Bitmap = *Layer_->GetBitmap();
    return {Bitmap.GetBits(), Bitmap.GetBits() + std::size_t{120} * 60};
  }
  TkoCanvas* Canvas() const override { return Layer_->GetCanvas2D(); }

 private:
  TqeRecordingCanvasScope Canvas3D_;
  TkoFakeEventLoop Loop_;
  TkoScopedEventLoop LoopScope_{Loop_};
  TkoOwned<TqeScene> Scene_{new TqeScene(nullptr)};
  std::unique_ptr<TkoFakeHostWindow> Window_;
  TqeGUIObjectLayer* Layer_ = nullptr;
  TkoControl* Control_ = nullptr;
};

template <class THost>
std::unique_ptr<TPaintedHost> MakeHost(const TControlCase& Case) {
  return std::make_unique<THost>(Case);
}
using THostMaker = std::unique_ptr<TPaintedHost> (*)(const TControlCase&);

class PaintFailure : public testing::Test {
 protected:
  PaintFailure() {
    UseTestFonts();
    StartVectorLibrary();
    RegisterScene3DCoreClasses();
    LoadDefaultStyle();
  }
  ~PaintFailure() override { FinalizeVectorLibrary(); }

  // For each allocation of the paint under test, that allocation fails while the host
  // paints, and then the host paints once more. The first paint takes a fresh host each
  // time; a repaint takes the one host, painted whole, whose control is dirty again.
  void FailEachAllocationOfPaint(THostMaker Make, const TControlCase& Case, bool Repaint) {
    std::vector<std::uint32_t> Expected;
    {
      const std::unique_ptr<TPaintedHost> Host = Make(Case);
      Host->Paint();
      if (Repaint) {
        Host->Invalidate();
        Host->Paint();
      }
      Expected = Host->Pixels();
      ASSERT_NE(std::count(Expected.begin(), Expected.end(), Expected.front()),
                static_cast<std::ptrdiff_t>(Expected.size()))
          << "the control shows";
    }
    const size_t Objects = LibraryContext().GlobalObjects.Count();
    std::unique_ptr<TPaintedHost> Host;
    for (long N = 1;; ++N) {
      SCOPED_TRACE("allocation " + std::to_string(N) + " failing");
      if (!Repaint || !Host) {
        Host.reset();  // the old host's event loop and 3D canvas class go first
        Host = Make(Case);
      }
      if (Repaint) {
        Host->Paint();
        Host->Invalidate();
      }
      bool Fired = false;
      {
        const TFailAllocation Fail(N);
        EXPECT_NO_THROW(Host->Paint());
        Fired = Fail.Fired();
      }
      // A layer whose canvas could not be had makes it at the next paint.
      if (TkoCanvas* Canvas = Host->Canvas()) {
        EXPECT_EQ(Canvas->GetSavedStateCount(), 0);
      }
      Host->Paint();
      ASSERT_NE(Host->Canvas(), nullptr);
      EXPECT_EQ(Host->Canvas()->GetSavedStateCount(), 0);
      const bool Same = Host->Pixels() == Expected;
      EXPECT_TRUE(Same) << "the paint after the failure shows what a paint that never failed shows";
      if (!Same || HasFatalFailure()) return;
      if (!Fired) {
        EXPECT_GT(N, 1) << "the paint allocates";
        break;
      }
    }
    Host.reset();
    EXPECT_EQ(LibraryContext().GlobalObjects.Count(), Objects) << "nothing is left behind";
  }
};

TEST_F(PaintFailure, FirstPaintOfAControlInA2DScene) {
  for (const TControlCase& Case : Controls) {
    SCOPED_TRACE(Case.ClassName);
    FailEachAllocationOfPaint(MakeHost<TScene2D>, Case, false);
  }
}

TEST_F(PaintFailure, RepaintOfAControlInA2DScene) {
  for (const TControlCase& Case : Controls) {
    SCOPED_TRACE(Case.ClassName);
    FailEachAllocationOfPaint(MakeHost<TScene2D>, Case, true);
  }
}

TEST_F(PaintFailure, FirstPaintAndRepaintOfAControlInA3DLayer) {
  for (const bool Repaint : {false, true}) {
    SCOPED_TRACE(Repaint ? "repaint" : "first paint");
    FailEachAllocationOfPaint(MakeHost<TLayer3D>, Controls[0], Repaint);
  }
}

}  // namespace
}  // namespace ko

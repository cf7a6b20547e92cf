// SPDX-License-Identifier: MIT
#include "tests/scene3d/objects/layers/layer_test_objects.h"

#include <gtest/gtest.h>
#include <time.h>

#include "tests/support/drawing_backend_environment.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/values/brush.h"

namespace ko {

// The layers paint with the Cairo canvas, on the tests' pinned fonts.
[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

// The class is registered with an empty list, so it publishes nothing beyond what TkoVisualObject
// already publishes.
const TkoClassInfo TSolidObject::ClassInfo = DefineClass<TSolidObject, TkoVisualObject>("TSolidObject", {});

namespace {

// This is the thread's processor time, not wall time, so time spent preempted or sleeping does not
// count toward BusyMs; for example, tv_sec 2 with tv_nsec 500000 gives 2000.5 ms.
double ThreadProcessorMs() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) * 1000 + static_cast<double>(Now.tv_nsec) / 1e6;
}

}  // namespace

void TSolidObject::Paint() {
  ++Paints;
  // The empty loop spins until BusyMs of processor time has passed, and a BusyMs of 0 exits at
  // once.
  for (const double Began = ThreadProcessorMs(); ThreadProcessorMs() - Began < BusyMs;) {
  }
  if (RepaintOnce) {
    // The flag is cleared before Repaint, so only the first Paint reports the object again.
    RepaintOnce = false;
    Repaint();
  }
  // Paints and RepaintOnce are both handled before this return, so an object with no colour is
  // still counted.
  if (Color == 0) return;
  TkoCanvas* Canvas = GetCanvas();
  Canvas->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas->GetFill()->SetSolidColor(Color);
  Canvas->FillRect(GetLocalRect(), 0, 0, AllCorners, 1, TkoCornerType::muCornerRound);
}

void TSolidObject::EnterFocus() {
  ++Focuses;
  TkoVisualObject::EnterFocus();
}

}  // namespace ko

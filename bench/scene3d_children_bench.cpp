// SPDX-License-Identifier: MIT
// COUNT 3D boxes added one by one under one moved and turned parent in a scene, one frame
// of them on the recording canvas of the tests (no device), and the parent freed with
// them. The counters split the time: "create_ms", "frame_ms", "free_ms". Target: about a
// second in all for 100,000.
#include <benchmark/benchmark.h>

#include <chrono>

#include "scene3d/core/objects/qe_library.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "tests/support/scene3d/test_box_3d.h"
#include "vector/core/objects/core_registration.h"

namespace ko {
namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

void ChildrenCreatedPaintedFreed(benchmark::State& State) {
  RegisterVectorCoreClasses();
  RegisterScene3DCoreClasses();
  const int Count = static_cast<int>(State.range(0));
  double Create = 0, Frame = 0, Free = 0;
  for (auto _ : State) {
    TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(800, 600));
    auto Start = std::chrono::steady_clock::now();
    auto* Parent = new TqeTestBox(Scene.get());
    Scene->AddRoot(Parent);
    Parent->GetPosition()->SetX(2);
    Parent->GetRotateAngle()->SetY(30);
    for (int I = 0; I < Count; ++I) {
      auto* Child = new TqeTestBox(nullptr);
      Parent->AddObject(Child);
      Child->GetPosition()->SetX(static_cast<float>(I % 100));
    }
    Create = MillisecondsSince(Start);
    Start = std::chrono::steady_clock::now();
    RenderSceneFrame(*Scene, nullptr, 0);
    Frame = MillisecondsSince(Start);
    Scene->Canvas().Calls.clear();
    Start = std::chrono::steady_clock::now();
    TkoPersistent::Free(Parent);
    Free = MillisecondsSince(Start);
  }
  State.counters["create_ms"] = Create;
  State.counters["frame_ms"] = Frame;
  State.counters["free_ms"] = Free;
}
BENCHMARK(ChildrenCreatedPaintedFreed)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

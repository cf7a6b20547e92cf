// SPDX-License-Identifier: MIT
// One frame of a 3D scene holding a chain of 10,000 plain proxies, each showing the one
// before it and the first a box, on the recording canvas of the tests (no device): what
// the proxies cost beside the box drawn once in each place.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "tests/support/scene3d/test_box_3d.h"
#include "vector/core/objects/core_registration.h"

namespace ko {
namespace {

void ProxyChainFrame(benchmark::State& State) {
  RegisterVectorCoreClasses();
  RegisterScene3DCoreClasses();
  const int Length = static_cast<int>(State.range(0));
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(800, 600));
  auto* Source = new TqeTestBox(Scene.get());
  Scene->AddRoot(Source);
  TqeVisualObject* Before = Source;
  for (int I = 0; I < Length; ++I) {
    auto* Proxy = new TqeProxyObject(nullptr);
    Scene->AddRoot(Proxy);
    Proxy->SetSourceObject(Before);
    Before = Proxy;
  }
  for (auto _ : State) {
    Scene->Canvas().Calls.clear();
    RenderSceneFrame(*Scene, nullptr, 0);
  }
  State.counters["box draws"] = static_cast<double>(Source->Renders) / static_cast<double>(State.iterations());
}
BENCHMARK(ProxyChainFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

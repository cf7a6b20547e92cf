// SPDX-License-Identifier: MIT
// A scene of many rectangles under one parent, each step of its life timed on its own:
// created in code, written to a binary component stream and freed; read back from the
// stream, painted through a host, and freed again.
// The rectangles are owned by the parent as well as its children, as streams make them,
// so every step runs through the owned-component list, the child list, the global object
// list and free notification. Each step prints its wall time, the processor time the
// process spent in it (user and system: on a busy machine the wall time mostly waits) and
// the pages it touched for the first time (minor faults: fresh memory costs per page).
// Usage: object_tree_bench [COUNT] (default 100000).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/fake_scene.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/drawing_backend.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shape_registration.h"

namespace ko {
namespace {

using Clock = std::chrono::steady_clock;

long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

// Runs Step and prints what it took; returns its result.
template <class F>
auto Timed(const char* Name, F&& Step) {
  struct Report {
    const char* Name;
    Clock::time_point Start = Clock::now();
    std::clock_t Cpu = std::clock();
    long Faults = MinorFaults();
    ~Report() {
      const double Wall = std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
      const double Used = 1000.0 * static_cast<double>(std::clock() - Cpu) / CLOCKS_PER_SEC;
      std::printf("%-8s %8.1f ms wall %8.1f ms cpu %8ld page faults\n", Name, Wall, Used, MinorFaults() - Faults);
    }
  } R{Name};
  return Step();
}

TkoRectangle* MakeScene(int Count) {
  auto* Root = new TkoRectangle(nullptr);
  Root->SetBounds(0, 0, 1000, 1000);
  for (int I = 0; I < Count; ++I) {
    auto* R = new TkoRectangle(Root);
    R->SetBounds(static_cast<float>(I % 100) * 10, static_cast<float>(I / 100 % 100) * 10, 8, 8);
    R->SetParent(Root);
  }
  return Root;
}

// Paints the whole tree into a 1000 x 1000 picture, as its host would.
std::unique_ptr<TkoCanvasCairo> Paint(TkoRectangle& Root) {
  TkoOwned<TkoFakeScene> Host(new TkoFakeScene(nullptr));
  auto Picture = std::make_unique<TkoCanvasCairo>(1000, 1000);
  TkoCanvasCairo& Canvas = *Picture;
  Host->Canvas = &Canvas;
  Host->AddObject(&Root);
  if (Canvas.BeginScene()) {
    Root.PaintTo(Canvas, {0, 0, 1000, 1000});
    Canvas.EndScene();
  }
  Host->RemoveObject(&Root);
  return Picture;
}

int Run(int Count) {
  std::printf("%d rectangles under one parent\n", Count);
  TkoRectangle* Root = Timed("create", [&] { return MakeScene(Count); });
  std::stringstream Stream;
  Timed("write", [&] {
    Root->SaveToBinStream(Stream);
    return 0;
  });
  std::printf("%-8s %10zu bytes\n", "stream", Stream.str().size());
  Timed("free", [&] {
    TkoPersistent::Free(Root);
    return 0;
  });
  TkoObject* Copy = Timed("read", [&] { return LoadObjectFromBinaryStream(nullptr, Stream); });
  if (!Copy || Copy->GetChildrenCount() != Count) {
    std::fprintf(stderr, "read back %d children, expected %d\n", Copy ? Copy->GetChildrenCount() : -1, Count);
    return 1;
  }
  const auto Picture = Timed("paint", [&] { return Paint(static_cast<TkoRectangle&>(*Copy)); });
  const uint32_t* Pixels = Picture->GetBufferBits();
  const auto Covered = std::count_if(Pixels, Pixels + 1000 * 1000, [&](uint32_t P) { return P != Pixels[0]; });
  std::printf("%-8s %10td pixels differ from the corner\n", "picture", Covered);
  Timed("free", [&] {
    TkoPersistent::Free(Copy);
    return 0;
  });
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  std::printf("%-8s %10ld MB peak resident\n", "memory", Usage.ru_maxrss / 1024);
  return 0;
}

}  // namespace
}  // namespace ko

int main(int argc, char** argv) {
  const int Count = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (Count < 0) return 2;
  ko::StartDrawingBackend();
  ko::RegisterVectorCoreClasses();
  ko::RegisterShapeClasses();
  const int Result = ko::Run(Count);
  ko::FinalizeVectorLibrary();
  ko::StopDrawingBackend();
  return Result;
}

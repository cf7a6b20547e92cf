// SPDX-License-Identifier: MIT
// COUNT 3D boxes added one by one under one moved and turned parent in a scene, one frame
// of them on the recording canvas of the tests (no device), and the parent freed with
// them. The counters split the time: "create_ms", "frame_ms", "free_ms". Target: about a
// second in all for 100,000.
// Then COUNT sibling cubes under one dummy read from a scene file into a 3D scene as the
// design menu's "Load..." reads them ("read_ms"), and freed ("free_ms"); and the same
// objects owned by a form that is freed whole, newest first ("form_free_ms"); "*_cpu_ms" are
// the processor times of the same steps. Target: under 2 s to read 100,000 and under 1 s to
// free them.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/design/qe_scene_edit.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/shapes/qe_shape_registration.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "tests/support/scene3d/recording_canvas_3d.h"
#include "tests/support/scene3d/test_box_3d.h"
#include "vector/core/objects/core_registration.h"

namespace ko {
namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

// The processor time of this thread, in milliseconds.
double ThreadCpuMilliseconds() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) * 1e3 + static_cast<double>(Now.tv_nsec) * 1e-6;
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

// A scene file of one dummy holding Count cubes, each at its own place.
std::string SiblingCubesText(int Count) {
  std::string Text = "object TqeDummy\n";
  for (int I = 0; I < Count; ++I)
    Text += "  object TqeCube\n    Position.Point = '(" + std::to_string(I % 100) + ",0," + std::to_string(I / 100) +
            ")'\n  end\n";
  return Text + "end\n";
}

void SiblingCubesReadFromASceneFileAndFreed(benchmark::State& State) {
  RegisterVectorCoreClasses();
  RegisterScene3DCoreClasses();
  RegisterShapeObjects();
  const TqeRecordingCanvasScope Canvas;
  const int Count = static_cast<int>(State.range(0));
  const std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("zentaro_sibling_cubes_" + std::to_string(getpid()) + ".quenzel");
  std::ofstream(File) << SiblingCubesText(Count);
  double Read = 0, Free = 0, FormFree = 0, ReadCpu = 0, FreeCpu = 0, FormFreeCpu = 0;
  for (auto _ : State) {
    TkoOwned<TqeScene> Scene(new TqeScene(nullptr));
    auto Start = std::chrono::steady_clock::now();
    double Cpu = ThreadCpuMilliseconds();
    TqeObject* Object = LoadSceneFile(*Scene, File.string());
    Read = MillisecondsSince(Start);
    ReadCpu = ThreadCpuMilliseconds() - Cpu;
    if (Object->GetChildrenCount() != Count) State.SkipWithError("the file was not read whole");
    Start = std::chrono::steady_clock::now();
    Cpu = ThreadCpuMilliseconds();
    TkoPersistent::Free(Object);
    Free = MillisecondsSince(Start);
    FreeCpu = ThreadCpuMilliseconds() - Cpu;
    // The form owns what a scene file brings; freed whole, it frees the newest first.
    TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
    std::istringstream Text(SiblingCubesText(Count));
    ReadObject3DFromTextStream(Form.get(), Text);
    Start = std::chrono::steady_clock::now();
    Cpu = ThreadCpuMilliseconds();
    Form.reset();
    FormFree = MillisecondsSince(Start);
    FormFreeCpu = ThreadCpuMilliseconds() - Cpu;
  }
  std::filesystem::remove(File);
  State.counters["read_ms"] = Read;
  State.counters["free_ms"] = Free;
  State.counters["form_free_ms"] = FormFree;
  State.counters["read_cpu_ms"] = ReadCpu;
  State.counters["free_cpu_ms"] = FreeCpu;
  State.counters["form_free_cpu_ms"] = FormFreeCpu;
}
BENCHMARK(SiblingCubesReadFromASceneFileAndFreed)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// The tree view at scale, in a 300 x 200 scene with a fake window on the default style:
// 100,000 items in 1,000 branches of 99 leaves (ZENTARO_TREE_BENCH_BRANCHES changes the
// number of branches), each step followed by the paint that shows it:
//   TreeFirstExpandAll every branch of a fresh tree expanded in one update (the rows are
//                    placed for the first time)
//   TreeExpandAll    every branch expanded again in one update
//   TreeCollapseAll  CollapseAll on the expanded tree
//   TreeScrollPage   the expanded tree scrolled down by one page
// Target: each under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/fake_host_window.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/controls/tree/tree_view.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/scene/scene.h"

namespace ko {
namespace {

int Branches() {
  const char* Value = std::getenv("ZENTARO_TREE_BENCH_BRANCHES");
  return Value ? std::atoi(Value) : 1000;
}

// The library, a scene in a fake window and a tree of Branches() x 100 items, painted.
struct THost {
  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TkoFakeHostWindow> Window;
  TkoTreeView* Tree = nullptr;
  THost() {
    StartVectorLibrary();
    Scene.reset(new TkoScene(nullptr));
    Scene->SetBounds(300, 200);
    Window = std::make_unique<TkoFakeHostWindow>(*Scene);
    auto* Root = new TkoVisualObject(nullptr);
    Scene->AddObject(Root);
    Tree = new TkoTreeView(nullptr);
    Tree->SetAnimated(false);
    Tree->SetParent(Root);
    Tree->SetBounds(10, 10, 200, 180);
    Tree->ApplyResource();
    Tree->BeginUpdate();
    for (int B = 0; B < Branches(); ++B) {
      auto* Branch = new TkoTreeViewItem(nullptr);
      Branch->SetText(u"Branch " + Utf8ToWide(std::to_string(B)));
      Tree->AddObject(Branch);
      for (int L = 0; L < 99; ++L) {
        auto* Leaf = new TkoTreeViewItem(nullptr);
        Leaf->SetText(u"Leaf " + Utf8ToWide(std::to_string(L)));
        Branch->AddObject(Leaf);
      }
    }
    Tree->EndUpdate();
    Window->Paint();
  }
  ~THost() {
    Window->Detach();
    Scene.reset();
    FinalizeVectorLibrary();
  }
  void ExpandAll() {
    Tree->BeginUpdate();
    for (int32_t I = 0; I < Tree->GetCount(); ++I) Tree->GetItem(I)->SetIsExpanded(true);
    Tree->EndUpdate();
  }
};

void TreeExpandAll(benchmark::State& State) {
  THost Host;
  for (auto _ : State) {
    Host.ExpandAll();
    Host.Window->Paint();
    State.PauseTiming();
    Host.Tree->CollapseAll();
    Host.Window->Paint();
    State.ResumeTiming();
  }
  State.counters["rows"] = Branches() * 100;
}

void TreeFirstExpandAll(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    {
      THost Host;
      State.ResumeTiming();
      Host.ExpandAll();
      Host.Window->Paint();
      State.PauseTiming();
      if (Host.Tree->GetRowCount() != Branches() * 100) State.SkipWithError("the tree did not expand");
    }
    State.ResumeTiming();
  }
}

void TreeCollapseAll(benchmark::State& State) {
  THost Host;
  for (auto _ : State) {
    State.PauseTiming();
    Host.ExpandAll();
    Host.Window->Paint();
    State.ResumeTiming();
    Host.Tree->CollapseAll();
    Host.Window->Paint();
  }
  if (Host.Tree->GetRowCount() != Branches()) State.SkipWithError("the tree did not collapse");
}

void TreeScrollPage(benchmark::State& State) {
  THost Host;
  Host.ExpandAll();
  Host.Window->Paint();
  TkoScrollBar* Bar = Host.Tree->GetVScrollBar();
  const float Page = Host.Tree->GetViewport()->GetHeight();
  for (auto _ : State) {
    Bar->SetValue(Bar->GetValue() + Page);
    Host.Window->Paint();
  }
  if (Bar->GetValue() <= 0) State.SkipWithError("the tree did not scroll");
}

}  // namespace
}  // namespace ko

BENCHMARK(ko::TreeFirstExpandAll)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::TreeExpandAll)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::TreeCollapseAll)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::TreeScrollPage)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  setenv("FONTCONFIG_FILE", ZENTARO_TEST_DATA "/fonts/fonts.conf", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

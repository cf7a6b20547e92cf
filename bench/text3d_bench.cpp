// SPDX-License-Identifier: MIT
// 3D text at work on the tests' recording canvas (no device, so the figures are the
// objects' own): the outline of a 200-character TqeText3D built (its text changed before
// each frame), the same text's frames when nothing changed (the outline kept), and a
// 3D text box of 2,000 characters moving its caret Home and End (scrolling the whole
// text both ways).
#include <benchmark/benchmark.h>

#include <string>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/text/qe_shape3d.h"
#include "scene3d/objects/text/qe_textbox.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/visual/input_events.h"
#include "vector/host/canvas/drawing_backend.h"

namespace ko {
namespace {

std::u16string Sentence(std::size_t Length, char16_t First) {
  const std::u16string Words = u"The quick brown fox jumps over the lazy dog, then rests a while. ";
  std::u16string Text(1, First);
  while (Text.size() < Length) Text += Words;
  Text.resize(Length);
  return Text;
}

struct TText3DScene {
  TText3DScene() {
    RegisterVectorCoreClasses();
    RegisterScene3DCoreClasses();
    StartDrawingBackend();
    Text = new TqeText3D(Scene.get());
    Scene->AddRoot(Text);
    Text->SetWidth(40);
    Text->SetHeight(8);
  }
  void Frame() {
    Scene->Canvas().Calls.clear();
    RenderSceneFrame(*Scene, nullptr, 0);
  }
  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
  TqeText3D* Text = nullptr;
};

void Text3DOutlineBuilt(benchmark::State& State) {
  TText3DScene S;
  const std::u16string A = Sentence(200, u'A'), B = Sentence(200, u'B');
  bool Flip = false;
  for (auto _ : State) {
    S.Text->SetText((Flip = !Flip) ? A : B);
    S.Frame();
  }
  State.counters["builds per frame"] =
      static_cast<double>(S.Text->GetOutlineBuilds()) / static_cast<double>(State.iterations());
}
BENCHMARK(Text3DOutlineBuilt)->Unit(benchmark::kMillisecond);

void Text3DUnchangedFrame(benchmark::State& State) {
  TText3DScene S;
  S.Text->SetText(Sentence(200, u'A'));
  S.Frame();
  const std::int64_t Before = S.Text->GetOutlineBuilds();
  for (auto _ : State) S.Frame();
  State.counters["builds per frame"] =
      static_cast<double>(S.Text->GetOutlineBuilds() - Before) / static_cast<double>(State.iterations());
}
BENCHMARK(Text3DUnchangedFrame)->Unit(benchmark::kMicrosecond);

void TextBox3DHomeEnd(benchmark::State& State) {
  TText3DScene S;
  auto* Box = new TqeTextBox3D(S.Scene.get());
  S.Scene->AddRoot(Box);
  Box->SetText(Sentence(2000, u'A'));
  for (auto _ : State) {
    for (std::uint16_t Key : {VK_HOME, VK_END}) {
      char16_t Char = 0;
      Box->KeyDown(Key, Char, {});
    }
    benchmark::DoNotOptimize(Box->GetFirstVisibleChar());
  }
}
BENCHMARK(TextBox3DHomeEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// 3D text at work on the tests' recording canvas (no device, so the figures are the
// objects' own): the outline of a 200-character TqeText3D built (its text changed before
// each frame), the same text's frames when nothing changed (the outline kept), and a
// 3D text box of 2,000 characters moving its caret Home and End (scrolling the whole
// text both ways). Then flat text through the OpenGL canvas: frames of 4, 5, 6 and 10
// large labels, each too large to share its font's glyph atlas, the first frame (which
// makes their atlases) and the later ones (which only draw them); and a label drawn every
// 10th frame, which keeps its atlas between.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/gl/qe_canvas_gl.h"
#include "scene3d/gl/qe_gl_library.h"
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

// --- flat text through the OpenGL canvas ---

// Count labels of 40 different characters each, no two sharing one (Cyrillic on).
std::vector<std::u16string> Labels(std::int64_t Count) {
  std::vector<std::u16string> Result;
  for (char16_t First = 0x400; static_cast<std::int64_t>(Result.size()) < Count; First += 40) {
    Result.emplace_back();
    for (char16_t C = First; C < First + 40; ++C) Result.back() += C;
  }
  return Result;
}

// One frame of the labels at Size pixels, one under another, into the canvas's bitmap.
void LabelFrame(TqeCanvas& Canvas, const std::vector<std::u16string>& Texts, float Size = 500) {
  Canvas.ResetFrameState();
  if (!Canvas.BeginScene()) return;
  Canvas.SetRenderState(TqeRenderState::qeRsBlendAlpha);
  Canvas.Clear(0xFF000000u);
  Canvas.SetRenderState(TqeRenderState::qeRsScreenProjection);
  Canvas.SetMatrix(IdentityMatrix3D);
  Canvas.GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Canvas.GetFont()->SetSize(Size);
  float Y = 0;
  for (const std::u16string& Text : Texts) Canvas.FillText(Text, 0, Y += 20, 1);
  Canvas.EndScene();
}

bool GLReady() {
  static const bool Ready = [] {
    StartDrawingBackend();  // the glyphs' rasterizer
    return InitializeScene3DGL();
  }();
  return Ready;
}

void LargeLabelsFirstFrame(benchmark::State& State) {
  if (!GLReady()) return State.SkipWithError("no OpenGL context");
  const std::vector<std::u16string> Texts = Labels(State.range(0));
  std::uint64_t Builds = 0;
  for (auto _ : State) {
    // A new canvas each time: no atlas made yet.
    TqeBitmap Target(640, 400);
    auto* Canvas = dynamic_cast<TqeCanvasGL*>(Target.GetCanvas());
    if (!Canvas || !Canvas->HasDevice()) return State.SkipWithError("no OpenGL canvas");
    LabelFrame(*Canvas, Texts);
    Builds += Canvas->GetFontAtlases().GetBuilds();
  }
  State.counters["atlases made per frame"] = static_cast<double>(Builds) / static_cast<double>(State.iterations());
}
BENCHMARK(LargeLabelsFirstFrame)->Arg(4)->Arg(5)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void LargeLabelsLaterFrame(benchmark::State& State) {
  if (!GLReady()) return State.SkipWithError("no OpenGL context");
  const std::vector<std::u16string> Texts = Labels(State.range(0));
  TqeBitmap Target(640, 400);
  auto* Canvas = dynamic_cast<TqeCanvasGL*>(Target.GetCanvas());
  if (!Canvas || !Canvas->HasDevice()) return State.SkipWithError("no OpenGL canvas");
  LabelFrame(*Canvas, Texts);
  const std::uint64_t Before = Canvas->GetFontAtlases().GetBuilds();
  for (auto _ : State) LabelFrame(*Canvas, Texts);
  State.counters["atlases made per frame"] =
      static_cast<double>(Canvas->GetFontAtlases().GetBuilds() - Before) / static_cast<double>(State.iterations());
}
BENCHMARK(LargeLabelsLaterFrame)->Arg(4)->Arg(5)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1);

// A 300-pixel label drawn every 10th frame, the frames between drawing no text (a label
// shown now and then, the scene repainted for mouse moves meanwhile): one iteration is ten
// frames, the first with the label. The first iteration is not timed: it makes the atlas.
void LabelEveryTenthFrame(benchmark::State& State) {
  if (!GLReady()) return State.SkipWithError("no OpenGL context");
  TqeBitmap Target(640, 400);
  auto* Canvas = dynamic_cast<TqeCanvasGL*>(Target.GetCanvas());
  if (!Canvas || !Canvas->HasDevice()) return State.SkipWithError("no OpenGL canvas");
  const std::vector<std::u16string> Label{u"Zentaro"}, None;
  const auto TenFrames = [&] {
    for (int Frame = 0; Frame < 10; ++Frame) LabelFrame(*Canvas, Frame == 0 ? Label : None, 300);
  };
  TenFrames();
  const std::uint64_t Before = Canvas->GetFontAtlases().GetBuilds();
  for (auto _ : State) TenFrames();
  State.counters["atlases made per label frame"] =
      static_cast<double>(Canvas->GetFontAtlases().GetBuilds() - Before) / static_cast<double>(State.iterations());
}
BENCHMARK(LabelEveryTenthFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// A particle emitter holding 100,000 particles: one simulation step with every force at
// work and no particle born or dying (`Update`), the steady state in which as many are
// born as die each step (`UpdateSteady`), the quads built and handed to the recording
// canvas of the tests (`BuildQuads`: the emitter's own work per frame), and a whole
// 1280 x 800 frame of the OpenGL canvas read back (`GLFrame`), whose draws go in batches
// of 16,383 quads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_library.h"
#include "scene3d/gl/qe_canvas_gl.h"
#include "scene3d/gl/qe_gl_library.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/core/objects/core_registration.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

constexpr int Count = 100000;
constexpr int Width = 1280, Height = 800;

struct TSetup {
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
  TkoOwned<TqeFakeScene> Scene;
  TqeDummy* Root = nullptr;
  TqeCamera* Camera = nullptr;
  TqeParticleEmitter* Emitter = nullptr;

  // LifeTime seconds of life each; Rate particles a second (-1: none).
  TSetup(float LifeTime, float Rate) {
    RegisterVectorCoreClasses();
    RegisterScene3DCoreClasses();
    Scene.reset(new TqeFakeScene(Width, Height));
    Root = new TqeDummy(Scene.get());
    Scene->AddRoot(Root);
    Camera = new TqeCamera(Scene.get());
    Camera->SetParent(Root);
    Camera->GetPosition()->SetPoint({0, -12, 0});
    Scene->Canvas().SetCamera(Camera);
    Emitter = new TqeParticleEmitter(Scene.get());
    Emitter->SetParent(Root);
    Emitter->SetLifeTime(LifeTime);
    Emitter->SetParticlePerSecond(-1);
    Emitter->SetVelocityMin(0.5f);
    Emitter->SetVelocityMax(2);
    Emitter->GetGravity()->SetZ(-0.5f);
    Emitter->SetFriction(0.8f);
    Emitter->SetCentrifugalVelMax(0.2f);
    Emitter->SetTangentVelMax(1);
    Emitter->SetSpinEnd(90);
    Emitter->GetPositionDispersion()->SetPoint({1, 1, 1});
    Emitter->EmitParticles(Count, 0);
    // Ages spread over the life, so that births and deaths balance from the first step.
    for (int I = 0; I < Count; ++I) Emitter->GetParticles()->GetItem(I)->Age = LifeTime * static_cast<float>(I) / Count;
    Emitter->SetParticlePerSecond(Rate);
  }
  ~TSetup() {
    Scene.reset();
    FreeAniThread3D();
  }
};

void Update(benchmark::State& State) {
  TSetup S(1e6f, -1);
  for (auto _ : State) S.Emitter->UpdateParticles(0.001f, 0);
  State.SetItemsProcessed(State.iterations() * S.Emitter->GetParticles()->Count());
  State.SetLabel(std::to_string(S.Emitter->GetParticles()->Count()) + " particles");
}
BENCHMARK(Update)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void UpdateSteady(benchmark::State& State) {
  // 40,000 born and 40,000 dying a second: 1,000 of each per 25 ms step.
  constexpr float LifeTime = 2.5f;
  TSetup S(LifeTime, Count / LifeTime);
  for (auto _ : State) S.Emitter->UpdateParticles(0.025f, 0);
  State.SetItemsProcessed(State.iterations() * Count);
  State.SetLabel(std::to_string(S.Emitter->GetParticles()->Count()) + " particles after the run");
}
BENCHMARK(UpdateSteady)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BuildQuads(benchmark::State& State) {
  TSetup S(1e6f, -1);
  TqeRecordingCanvas& Canvas = S.Scene->Canvas();
  for (auto _ : State) {
    Canvas.Calls.clear();
    S.Emitter->Render();
  }
  State.SetItemsProcessed(State.iterations() * Count);
  State.SetLabel(std::to_string(Canvas.CallsStartingWith("DrawTrianglesList").size()) + " draws");
}
BENCHMARK(BuildQuads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void GLFrame(benchmark::State& State) {
  if (!InitializeScene3DGL()) return State.SkipWithError("no OpenGL context");
  TSetup S(1e6f, -1);
  S.Emitter->SetScaleBegin(0.05f);
  S.Emitter->SetScaleEnd(0.05f);
  TkoOwned<TqeCanvas> Canvas =
      Default3DCanvasClass->CreateFromWindow(nullptr, Width, Height, false, TqeQuality::qeLowQuality);
  S.Root->SetPaintCanvas(Canvas.get());
  for (auto _ : State) {
    TqeCanvas& C = *Canvas;
    C.ResetFrameState();
    C.SetCamera(S.Camera);
    if (!C.BeginScene()) return State.SkipWithError("the frame did not start");
    using RS = TqeRenderState;
    for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsLightingOff,
                     RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsZTestOn, RS::qeRsBlendAlpha})
      C.SetRenderState(Entry);
    C.Clear(0xFF000000u);
    S.Root->RenderChildren();
    C.EndScene();
    benchmark::DoNotOptimize(dynamic_cast<TqeCanvasGL&>(C).GetFrame().GetBits()[0]);
  }
  State.SetItemsProcessed(State.iterations() * Count);
  // PARTICLES_BENCH_FRAME=picture.png keeps the last frame, to look at.
  if (const char* File = std::getenv("PARTICLES_BENCH_FRAME")) {
    RegisterImageCodec();
    dynamic_cast<TqeCanvasGL&>(*Canvas).GetFrame().SaveToFile(File);
  }
  S.Root->SetPaintCanvas(nullptr);
}
BENCHMARK(GLFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();

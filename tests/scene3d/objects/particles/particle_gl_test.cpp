// SPDX-License-Identifier: MIT
// Emitters drawn by the OpenGL canvas (headless on EGL) and read back: additive
// particles are brighter where they overlap, blended ones are not, particles show
// through an object drawn before them, and an emitter in mid-flight is saved to
// build/screenshots/particles/ to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "tests/scene3d/gl/gl_test_support.h"
#include "tests/scene3d/objects/particles/particle_fixture.h"

namespace ko::test {
namespace {

class ParticleGL : public GLTest {
 public:
  void SetUp() override {
    GLTest::SetUp();
    RegisterScene3DTestClasses();
    Scene->AddRoot(Root);
    Camera->SetParent(Root);
    // Five units in front of the origin: a unit is about 24 pixels of 100.
    Camera->GetPosition()->SetPoint({0, -5, 0});
  }
  void TearDown() override {
    Scene.reset();
    FreeAniThread3D();
  }
  TqeParticleEmitter* Add(TqeBlendingMode Mode, const std::string& Colour) {
    auto* E = new TqeParticleEmitter(Scene.get());
    E->SetParent(Root);
    E->SetParticlePerSecond(-1);
    E->SetBlendingMode(Mode);
    E->SetColorBegin(Colour);
    E->SetScaleBegin(2);
    return E;
  }
  // A particle standing still at (X, 0, Z).
  static void Place(TqeParticleEmitter& E, float X, float Z) {
    E.EmitParticles(1, 0);
    TqeParticle& P = *E.GetParticles()->GetItem(E.GetParticles()->Count() - 1);
    P.Position = {X, 0, Z, 1};
  }
  void Draw(TqeBitmap& Target) {
    TqeCanvas& Canvas = CanvasOf(Target);
    Root->SetPaintCanvas(&Canvas);
    Canvas.ResetFrameState();
    Canvas.SetCamera(Camera);
    ASSERT_TRUE(Canvas.BeginScene());
    using RS = TqeRenderState;
    for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsZTestOn, RS::qeRsLightingOff,
                     RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsBlendAlpha})
      Canvas.SetRenderState(Entry);
    Canvas.Clear(0xFF000000u);
    Root->RenderChildren();
    Canvas.EndScene();
    Root->SetPaintCanvas(nullptr);
  }
  static void Save(const TqeBitmap& Bitmap, const std::string& Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "particles";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Bitmap.Pixels().SaveToFile((Folder / (Name + ".png")).string()));
  }

  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(100, 100)};
  TqeDummy* Root = new TqeDummy(Scene.get());
  TqeCamera* Camera = new TqeCamera(Scene.get());
};

TEST_F(ParticleGL, AdditiveParticlesAreBrighterWhereTheyOverlap) {
  // Two quads two units wide, one unit apart: they overlap from -0.5 to 0.5 across.
  auto* E = Add(TqeBlendingMode::qeBlendAdditive, "#FF404040");
  Place(*E, -0.5f, 0);
  Place(*E, 0.5f, 0);
  TqeBitmap Target(100, 100);
  Draw(Target);
  Save(Target, "additive_overlap");
  EXPECT_TRUE(PixelNear(Pixel(Target, 50, 50), 0xFF808080u, 2));  // both
  EXPECT_TRUE(PixelNear(Pixel(Target, 30, 50), 0xFF404040u, 2));  // the left one only
  EXPECT_TRUE(PixelNear(Pixel(Target, 70, 50), 0xFF404040u, 2));  // the right one only
  EXPECT_EQ(Pixel(Target, 50, 20), 0xFF000000u);                  // above both
  EXPECT_EQ(Pixel(Target, 5, 50), 0xFF000000u);
}

TEST_F(ParticleGL, BlendedParticlesCoverRatherThanAdd) {
  auto* E = Add(TqeBlendingMode::qeBlendBlend, "#80FF0000");
  Place(*E, -0.5f, 0);
  Place(*E, 0.5f, 0);
  TqeBitmap Target(100, 100);
  Draw(Target);
  // Half red over black, then half red over that: 128 + 64 (and never past it).
  EXPECT_TRUE(PixelNear(Pixel(Target, 30, 50), 0xFF800000u, 2));
  EXPECT_TRUE(PixelNear(Pixel(Target, 50, 50), 0xFFC00000u, 2));
}

TEST_F(ParticleGL, ParticlesShowThroughWhatIsDrawnBeforeThem) {
  // A green cube between the camera and the particle, drawn first.
  auto* Cube = new TqeCube(Scene.get());
  Cube->SetParent(Root);
  Cube->GetMaterial()->SetDiffuseColor(0xFF00FF00u);
  Cube->GetMaterial()->SetLighting(false);
  Cube->GetPosition()->SetPoint({0, -2, 0});
  auto* E = Add(TqeBlendingMode::qeBlendAdditive, "#FF0000FF");
  Place(*E, 0, 0);
  TqeBitmap Target(100, 100);
  Draw(Target);
  EXPECT_TRUE(PixelNear(Pixel(Target, 50, 50), 0xFF00FFFFu, 2));
}

TEST_F(ParticleGL, EmitterInMidFlight) {
  auto* E = Add(TqeBlendingMode::qeBlendAdditive, "#FFFFC040");
  E->SetColorEnd("#00FF2000");
  E->SetScaleBegin(0.4f);
  E->SetScaleEnd(0.05f);
  E->SetLifeTime(1.5f);
  E->SetParticlePerSecond(400);
  E->SetVelocityMin(1);
  E->SetVelocityMax(2);
  E->GetGravity()->SetZ(-1.5f);
  E->SetFriction(0.7f);
  E->SetSpinEnd(180);
  // The driver's own ticks, as the clock gives them.
  Root->SetPaintCanvas(nullptr);
  for (int I = 0; I < 40; ++I) E->UpdateParticles(0.025f, 0);
  ASSERT_GT(E->GetParticles()->Count(), 300);
  TqeBitmap Target(256, 256);
  Draw(Target);
  Save(Target, "emitter_mid_flight");
  // Brightest where the young particles crowd round the emitter.
  EXPECT_GT(Red(Pixel(Target, 128, 128)), 200);
  EXPECT_EQ(Pixel(Target, 2, 2), 0xFF000000u);
}

}  // namespace
}  // namespace ko::test

// SPDX-License-Identifier: MIT
// The emitter on the recording canvas (its quads facing the camera, one draw per batch,
// the blending and depth states around them, nothing in design mode or without a
// camera), its registration, its streams (every published property comes back) and
// Assign.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_library.h"
#include "tests/scene3d/objects/particles/particle_fixture.h"
#include "vector/core/objects/class_registry.h"

namespace ko::test {
namespace {

// The fixture records one frame of the root's children on the fake scene's recording canvas.
class ParticleDrawing : public ParticleFixture {
 public:
  // Calls is cleared first, so only this frame's calls are returned; a non-empty Prefix keeps just
  // the calls whose text starts with it.
  std::vector<std::string> Draw(const std::string& Prefix = "") {
    TqeRecordingCanvas& Canvas = Scene->Canvas();
    Canvas.ResetFrameState();
    // This sets the camera the canvas already holds after ResetFrameState, so a test that cleared
    // the camera still draws with none.
    Canvas.SetCamera(Scene->Canvas().GetCamera());
    Canvas.Calls.clear();
    Root->RenderChildren();
    return Prefix.empty() ? Canvas.Calls : Canvas.CallsStartingWith(Prefix);
  }
};

// The emitter sits at x = 1 and its particle at world (2, 3, 1), so the quad centres at (1, 3, 1)
// in the emitter's space; ScaleBegin 2 gives a half-size of 1, and Rect limits U to 0.25..0.75 and
// V to 0..0.5.
TEST_F(ParticleDrawing, QuadsFaceTheCameraWithTheKeyColourFadedByOpacity) {
  auto* E = Add();
  E->GetPosition()->SetPoint({1, 0, 0});
  E->SetScaleBegin(2);
  E->SetOpacity(0.5f);
  E->GetRect()->SetRect({0.25f, 0, 0.75f, 0.5f});
  E->EmitParticles(1, 0);
  Particle(*E, 0).Position = {2, 3, 1, 1};
  const std::vector<std::string> Draws = Draw("DrawTrianglesList");
  // One particle draws 4 vertices and 6 indices (two triangles), followed by the opacity of 0.5.
  EXPECT_EQ(Draws, (std::vector<std::string>{"DrawTrianglesList(4,6,0.5) #FFFFFFFF"}));
  // In the emitter's space: (1, 3, 1), one unit each way across X (right) and Z (up).
  const auto V = E->GetVertices();
  ASSERT_EQ(V.size(), 4u);
  // Y stays at 3 because the camera looks along +Y, so the quad lies in the X-Z plane; alpha 0xFF
  // times opacity 0.5 gives 127.5, stored as 0x7F, and the corners run bottom-left, bottom-right,
  // top-right, top-left.
  const TqeColorTexVertexNormal Expected[4] = {{0, 3, 0, 0, 0, 0, 0x7FFFFFFFu, 0.25f, 0},
                                               {2, 3, 0, 0, 0, 0, 0x7FFFFFFFu, 0.75f, 0},
                                               {2, 3, 2, 0, 0, 0, 0x7FFFFFFFu, 0.75f, 0.5f},
                                               {0, 3, 2, 0, 0, 0, 0x7FFFFFFFu, 0.25f, 0.5f}};
  for (int K = 0; K < 4; ++K) {
    SCOPED_TRACE(K);
    EXPECT_NEAR(V[K].X, Expected[K].X, 1e-5f);
    EXPECT_NEAR(V[K].Y, Expected[K].Y, 1e-5f);
    EXPECT_NEAR(V[K].Z, Expected[K].Z, 1e-5f);
    EXPECT_EQ(V[K].Color, Expected[K].Color);
    EXPECT_EQ(V[K].U, Expected[K].U);
    EXPECT_EQ(V[K].V, Expected[K].V);
  }
}

// At the default scale each corner sits 0.5 from the centre; a turn of 90 degrees about Y keeps
// both coordinates at ±0.5 but moves the corners round.
TEST_F(ParticleDrawing, SpinTurnsTheQuadAboutTheViewDirection) {
  auto* E = Add();
  E->SetSpinBegin(90);
  E->EmitParticles(1, 0);
  Particle(*E, 0).Position = {0, 0, 0, 1};
  Draw();
  // A quarter turn moves each corner to a neighbour's place.
  const auto V = E->GetVertices();
  ASSERT_EQ(V.size(), 4u);
  for (const TqeColorTexVertexNormal& P : V) {
    EXPECT_NEAR(std::fabs(P.X), 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(P.Z), 0.5f, 1e-5f);
  }
  // V[0] and V[2] are opposite corners, so their X values stay opposite after the turn.
  EXPECT_NEAR(V[0].X, -V[2].X, 1e-5f);
  // An unturned quad would start at (-0.5, -0.5), as in the order of the test above.
  EXPECT_FALSE(std::fabs(V[0].X + 0.5f) < 1e-5f && std::fabs(V[0].Z + 0.5f) < 1e-5f) << "not turned";
}

TEST_F(ParticleDrawing, OneDrawPerBatchWithBlendingAndNoDepthTest) {
  auto* E = Add();
  E->EmitParticles(3, 0);
  // Three particles give 12 vertices and 18 indices in one call; the depth test is off only around
  // that draw, and the canvas is left in alpha blending with the depth test on.
  EXPECT_EQ(Draw(), (std::vector<std::string>{// The camera first, then the emitter's own states and matrix.
                                              "SetRenderState(qeRsZWriteOn)", "SetRenderState(qeRsCameraProjection)",
                                              "SetRenderState(qeRsCullCCW)", "SetMatrix((0,-10,0))",
                                              "SetRenderState(qeRsZWriteOff)", "SetRenderState(qeRsCullNone)",
                                              "SetMatrix((0,0,0))", "SetRenderState(qeRsBlendAdditive)",
                                              "SetRenderState(qeRsZTestOff)", "DrawTrianglesList(12,18,1) #FFFFFFFF",
                                              "SetRenderState(qeRsZTestOn)", "SetRenderState(qeRsBlendAlpha)"}));
  E->SetBlendingMode(TqeBlendingMode::qeBlendBlend);
  // With blend mode, only one blend state is recorded in the whole frame.
  const std::vector<std::string> Blend = Draw("SetRenderState(qeRsBlend");
  EXPECT_EQ(Blend, (std::vector<std::string>{"SetRenderState(qeRsBlendAlpha)"}));
}

// 65532 vertices is 16383 quads, the most whose vertex indices fit in 16 bits; 40000 − 2 × 16383 =
// 7234 quads are left, which gives 28936 vertices and 43404 indices.
TEST_F(ParticleDrawing, ManyParticlesDrawInBatchesOf16BitIndices) {
  auto* E = Add();
  E->EmitParticles(40000, 0);
  EXPECT_EQ(Draw("DrawTrianglesList"), (std::vector<std::string>{"DrawTrianglesList(65532,98298,1) #FFFFFFFF",
                                                                 "DrawTrianglesList(65532,98298,1) #FFFFFFFF",
                                                                 "DrawTrianglesList(28936,43404,1) #FFFFFFFF"}));
}

TEST_F(ParticleDrawing, BuffersAreKeptFromFrameToFrame) {
  auto* E = Add(1);
  E->EmitParticles(500, 0);
  Draw();
  const TqeColorTexVertexNormal* Kept = E->GetVertices().data();
  // Fewer particles, then as many again: the same memory, only resized.
  E->SetLifeTime(0.05f);
  Run(*E, 2);
  E->SetLifeTime(2);
  E->EmitParticles(500 - E->GetParticles()->Count(), 0);
  for (int Frame = 0; Frame < 3; ++Frame) {
    Draw();
    // The same data pointer shows the vertex buffer was resized in place, not reallocated; 2000 is
    // 500 particles times 4 vertices.
    EXPECT_EQ(E->GetVertices().data(), Kept);
    EXPECT_EQ(E->GetVertices().size(), 2000u);
  }
}

TEST_F(ParticleDrawing, NothingIsDrawnInDesignModeWithoutParticlesOrWithoutACamera) {
  auto* E = Add();
  // A new emitter has no particles yet, so nothing is drawn.
  EXPECT_TRUE(Draw("DrawTrianglesList").empty());
  E->EmitParticles(2, 0);
  Scene->Canvas().SetCamera(nullptr);
  EXPECT_TRUE(Draw("DrawTrianglesList").empty());
  Scene->Canvas().SetCamera(Camera);
  Scene->Designing = true;
  // The wire cube alone (the camera draws its own symbol).
  const std::vector<std::string> Designed = Draw("DrawCube");
  // In design mode only the 0.3 wire cube at the emitter's origin is drawn, and no particles.
  EXPECT_EQ(Designed, (std::vector<std::string>{"DrawCube((0,0,0),(0.3,0.3,0.3),1) #8060A799"}));
  EXPECT_TRUE(Draw("DrawTrianglesList").empty());
  // Still simulated.
  E->UpdateParticles(0.025f, 0);
  // One step of 0.025 s ages the particle by exactly that amount, even in design mode.
  EXPECT_NEAR(Particle(*E, 0).Age, 0.025f, 1e-6f);
}

TEST_F(ParticleDrawing, TheMaterialIsUnlitWhiteModulatingTheBitmap) {
  auto* E = Add();
  E->SetBitmap("spark");
  E->EmitParticles(1, 0);
  Draw();
  const TqeMaterial& M = *Scene->Canvas().GetMaterial();
  EXPECT_FALSE(M.GetLighting());
  EXPECT_EQ(M.GetDiffuseColor(), 0xFFFFFFFFu);
  // Modulate mode multiplies the bitmap by each vertex colour, and white unlit diffuse leaves that
  // colour as it is.
  EXPECT_EQ(M.GetBitmapMode(), TqeTexMode::qeTexModulate);
  EXPECT_EQ(M.GetBitmap(), "spark");
}

class ParticleStreams : public ParticleFixture {
 public:
  // The copy is read with no scene, and its owner frees it; Text keeps the stream so failure
  // messages can show it.
  static TkoOwned<TqeObject> Copy(TqeObject& Object, std::string* Text = nullptr) {
    std::ostringstream Out;
    Object.SaveToStream(Out);
    if (Text) *Text = Out.str();
    std::istringstream In(Out.str());
    return TkoOwned<TqeObject>(ReadObject3DFromTextStream(nullptr, In));
  }
  // Every published property set away from what a new emitter has.
  static void Customise(TqeParticleEmitter& E) {
    E.SetBitmap("spark");
    E.SetBlendingMode(TqeBlendingMode::qeBlendBlend);
    E.GetGravity()->SetPoint({0, 0, -9.5f});
    E.GetPositionDispersion()->SetPoint({0.5f, 1, 0});
    E.SetParticlePerSecond(12.5f);
    E.SetVelocityMode(TqeParticleVelocityMode::svmRelative);
    E.SetFollowToOwner(true);
    E.SetDispersionMode(TqeParticleDispersionMode::sdmIsotropic);
    E.SetDirectionAngle(45);
    E.SetSpreadAngle(0);
    E.SetFriction(0.25f);
    E.GetRect()->SetRect({0.5f, 0, 1, 0.5f});
    E.SetLifeTime(3.5f);
    E.SetCentrifugalVelMin(-1);
    E.SetCentrifugalVelMax(2);
    E.SetTangentVelMin(-3);
    E.SetTangentVelMax(4);
    E.SetVelocityMin(0);
    E.SetVelocityMax(0);
    E.SetColorBegin("#FF102030");
    E.SetScaleBegin(0);
    E.SetSpinBegin(-45);
    E.SetColorEnd("#80FFEEDD");
    E.SetScaleEnd(3);
    E.SetSpinEnd(720);
    E.SetTwoSide(false);
    E.SetZWrite(true);
  }
  // The published properties' values as text, sub-objects by their stream text.
  static std::vector<std::string> Published(TqeParticleEmitter& E) {
    std::vector<std::string> Values;
    // Events are skipped, because handlers cannot be compared as text.
    for (const TkoPropInfo& P : TqeParticleEmitter::ClassInfo.Properties) {
      if (P.Kind == TkoPropKind::Event) continue;
      const TkoPropValue V = P.Get(E);
      std::ostringstream Text;
      Text << P.Name << "=";
      // Only the alternative the variant holds is printed, and an object of any kind other than
      // these two adds nothing after "=".
      if (const auto* F = std::get_if<double>(&V)) Text << *F;
      if (const auto* I = std::get_if<int64_t>(&V)) Text << *I;
      if (const auto* S = std::get_if<std::string>(&V)) Text << *S;
      if (P.Kind == TkoPropKind::Object) {
        if (auto* Position = dynamic_cast<TqePosition*>(std::get<TkoPersistent*>(V)))
          Text << qePointToText(Position->GetPoint());
        if (auto* Bounds = dynamic_cast<TkoBounds*>(std::get<TkoPersistent*>(V)))
          Text << Bounds->GetLeft() << "," << Bounds->GetTop() << "," << Bounds->GetRight() << ","
               << Bounds->GetBottom();
      }
      Values.push_back(Text.str());
    }
    return Values;
  }
};

TEST_F(ParticleStreams, RegisteredUnderDynamics) {
  bool Found = false;
  for (const auto& [Category, Class] : qeObjectRegistry())
    if (Class == &TqeParticleEmitter::ClassInfo) Found = Category == "Dynamics";
  EXPECT_TRUE(Found);
  EXPECT_EQ(FindClass("TqeParticleEmitter"), &TqeParticleEmitter::ClassInfo);
}

TEST_F(ParticleStreams, EveryPublishedPropertyComesBack) {
  for (bool Custom : {false, true}) {
    SCOPED_TRACE(Custom ? "customised" : "new");
    TkoOwned<TqeParticleEmitter> E(new TqeParticleEmitter(nullptr));
    if (Custom) Customise(*E);
    // Particles are emitted before saving, to show that the stream leaves them out.
    E->EmitParticles(3, 0);
    std::string Text;
    const TkoOwned<TqeObject> Read = Copy(*E, &Text);
    auto* Loaded = dynamic_cast<TqeParticleEmitter*>(Read.get());
    ASSERT_NE(Loaded, nullptr) << Text;
    EXPECT_EQ(Published(*Loaded), Published(*E)) << Text;
    // Neither the driver nor the particles are streamed; the copy has a driver of its own.
    EXPECT_EQ(Text.find("TqeParticleAnimation"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("Editor"), std::string::npos) << Text;
    EXPECT_EQ(Loaded->GetParticles()->Count(), 0);
    ASSERT_NE(Loaded->GetAnimation(), nullptr);
    EXPECT_EQ(Loaded->GetChildrenCount(), 1);
  }
}

// The emitter is saved at its defaults, and reading must reapply the lifetime so the second key
// and the scale curve follow it.
TEST_F(ParticleStreams, LoadingSetsTheLifeTimeSoTheEndKeyMovesToIt) {
  TkoOwned<TqeParticleEmitter> E(new TqeParticleEmitter(nullptr));
  const TkoOwned<TqeObject> Read = Copy(*E);
  auto* Loaded = dynamic_cast<TqeParticleEmitter*>(Read.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetKeys()->GetKey(1)->GetKey(), 60u);
  EXPECT_NEAR(Loaded->ParticleScaleAt(1), 0.55f, 1e-5f);
}

TEST_F(ParticleStreams, AssignCopiesTheSettingsButNotParticlesEventsOrPlace) {
  TkoOwned<TqeParticleEmitter> Source(new TqeParticleEmitter(nullptr));
  Customise(*Source);
  // These two are set again after Customise, so Published compares the values the source ends up
  // with.
  Source->SetTwoSide(true);
  Source->SetZWrite(false);
  Source->GetPosition()->SetPoint({4, 5, 6});
  Source->EmitParticles(2, 0);
  Source->SetOnCreateParticle(TqeCreateParticleEvent([](TkoPersistent*, TqeParticle*) {}));
  TkoOwned<TqeParticleEmitter> Target(new TqeParticleEmitter(nullptr));
  Target->Assign(*Source);
  EXPECT_EQ(Published(*Target), Published(*Source));
  // A lifetime of 3.5 moves the end key to 105, thirty per second.
  EXPECT_EQ(Target->GetKeys()->GetKey(1)->GetKey(), 105u);
  EXPECT_EQ(Target->GetParticles()->Count(), 0);
  EXPECT_FALSE(Target->GetOnCreateParticle());
  EXPECT_EQ(Target->GetPosition()->GetPoint(), (TqePoint{0, 0, 0}));
}

TEST_F(ParticleStreams, AssignFromAnotherClassFails) {
  TkoOwned<TqeParticleEmitter> E(new TqeParticleEmitter(nullptr));
  TkoOwned<TqeDummy> Dummy(new TqeDummy(nullptr));
  // Assign requires the same class, and a TqeDummy source throws.
  EXPECT_ANY_THROW(E->Assign(*Dummy));
}

}  // namespace
}  // namespace ko::test

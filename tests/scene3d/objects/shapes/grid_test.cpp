// SPDX-License-Identifier: MIT
// The grid and the wire cube on the recording canvas: the grid's lines and mark lines,
// its bounds on a frame's lines whatever the width or frequency, its guards (frequency,
// marks, depth), the material an earlier object left, its plane pick; the shape base's
// material around drawing and the box pick's tolerance.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {
namespace {

class Grid : public testing::Test {
 public:
  void SetUp() override {
    RegisterScene3DTestClasses();
    Root = new TqeDummy(Scene.get());
    Scene->AddRoot(Root);
  }
  // The draw calls of one frame of the root's children.
  std::vector<std::string> Draw(const std::string& Prefix) {
    TqeRecordingCanvas& Canvas = Scene->Canvas();
    Canvas.Calls.clear();
    Root->RenderChildren();
    return Canvas.CallsStartingWith(Prefix);
  }
  template <class T>
  T* Add() {
    auto* Object = new T(Scene.get());
    Object->SetParent(Root);
    return Object;
  }

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
  TqeDummy* Root = nullptr;
};

TEST_F(Grid, DrawsLinesOutFromTheCentreWithStrongerMarks) {
  auto* G = Add<TqeGrid>();
  G->SetWidth(10);
  G->SetHeight(6);
  const std::vector<std::string> Lines = Draw("DrawLine");
  const std::string Mark = " #A0505050", Plain = " #50505050";
  const auto Vertical = [](const std::string& X, const std::string& Colour) {
    return "DrawLine((" + X + ",-3,0),(" + X + ",3,0),1)" + Colour;
  };
  const auto Horizontal = [](const std::string& Y, const std::string& Colour) {
    return "DrawLine((-5," + Y + ",0),(5," + Y + ",0),1)" + Colour;
  };
  const std::vector<std::string> Expected = {
      Vertical("0", Mark),    Vertical("0", Mark),     Vertical("1", Plain),   Vertical("-1", Plain),
      Vertical("2", Plain),   Vertical("-2", Plain),   Vertical("3", Plain),   Vertical("-3", Plain),
      Vertical("4", Mark),    Vertical("-4", Mark),    Horizontal("0", Mark),  Horizontal("0", Mark),
      Horizontal("1", Plain), Horizontal("-1", Plain), Horizontal("2", Plain), Horizontal("-2", Plain)};
  EXPECT_EQ(Lines, Expected);
}

TEST_F(Grid, OpacityOfTheTreeFadesEveryLine) {
  auto* G = Add<TqeGrid>();
  G->SetWidth(2);
  G->SetHeight(0.5f);
  G->SetOpacity(0.5f);
  Root->SetOpacity(0.5f);
  for (const std::string& Line : Draw("DrawLine"))
    EXPECT_TRUE(Line.ends_with(",0.25) #28505050") || Line.ends_with(",0.25) #14505050")) << Line;
}

TEST_F(Grid, MarksZeroDrawsNoMarkLines) {
  auto* G = Add<TqeGrid>();
  G->SetWidth(10);
  G->SetHeight(10);
  G->SetMarks(0);
  const std::vector<std::string> Lines = Draw("DrawLine");
  ASSERT_FALSE(Lines.empty());
  for (const std::string& Line : Lines) EXPECT_TRUE(Line.ends_with(" #50505050")) << Line;
}

TEST_F(Grid, FractionalFrequencyStillFindsItsMarks) {
  // 0.1 added up in floats misses 4.0; counted lines do not.
  auto* G = Add<TqeGrid>();
  G->SetWidth(10);
  G->SetHeight(0.01f);
  G->SetFrequency(0.1f);
  int Marks = 0;
  for (const std::string& Line : Draw("DrawLine"))
    if (Line.ends_with(" #A0505050") && Line.starts_with("DrawLine((")) ++Marks;
  // x = 0 twice, x = +-4, and the horizontal centre line twice.
  EXPECT_EQ(Marks, 6);
}

TEST_F(Grid, AHugeGridFinishesAtOnceWithBoundedLines) {
  for (const auto& [Width, Frequency] : {std::pair{1e6f, 1.f}, {1e30f, 1.f}, {10.f, 1e-30f}, {1e6f, 1e-3f}}) {
    SCOPED_TRACE(std::to_string(Width) + " by " + std::to_string(Frequency));
    auto* G = Add<TqeGrid>();
    G->SetWidth(Width);
    G->SetHeight(Width);
    G->SetFrequency(Frequency);
    const auto Start = std::chrono::steady_clock::now();
    const std::vector<std::string> Lines = Draw("DrawLine");
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
    EXPECT_LE(Lines.size(), 4u * TqeGrid::MaxLinesPerSide);
    // The coarser step still reaches the edges.
    EXPECT_GE(Lines.size(), 4u * (TqeGrid::MaxLinesPerSide / 2));
    TkoPersistent::Free(G);
  }
}

TEST_F(Grid, GuardsFrequencyAndDepth) {
  auto* G = Add<TqeGrid>();
  EXPECT_FLOAT_EQ(G->GetDepth(), 0.01f);
  G->SetDepth(5);
  EXPECT_FLOAT_EQ(G->GetDepth(), 0.01f);
  for (float Bad : {0.f, -1.f, std::nanf("")}) {
    G->SetFrequency(2);
    G->SetFrequency(Bad);
    EXPECT_FLOAT_EQ(G->GetFrequency(), 0.01f);
  }
  // A new colour shows from the next frame, without asking for one.
  const int Before = Scene->Invalidations;
  G->SetLineColor("#FF102030");
  EXPECT_EQ(Scene->Invalidations, Before);
  EXPECT_EQ(G->GetLineColor(), "#FF102030");
}

TEST_F(Grid, ClearsTheTextureAnEarlierObjectLeft) {
  const TkoOwned<TqeBitmap> Picture(new TqeBitmap(4, 4));
  TqeMaterial& M = *Scene->Canvas().GetMaterial();
  M.SetTexture(Picture.get());
  M.SetBitmap("picture");
  M.SetBitmapMode(TqeTexMode::qeTexReplace);
  M.SetLighting(true);
  Add<TqeGrid>();
  Draw("DrawLine");
  EXPECT_EQ(M.GetTexture(), nullptr);
  EXPECT_EQ(M.GetBitmap(), "");
  EXPECT_EQ(M.GetBitmapMode(), TqeTexMode::qeTexModulate);
  EXPECT_FALSE(M.GetLighting());
}

TEST_F(Grid, PicksItsPlaneWithinItsExtent) {
  auto* G = Add<TqeGrid>();
  G->SetWidth(4);
  G->SetHeight(2);
  TqeVector Hit;
  ASSERT_TRUE(G->RayCastIntersect({1.9f, 0.9f, 5, 1}, {0, 0, -1, 0}, Hit));
  EXPECT_NEAR(Hit.X, 1.9f, 1e-5f);
  EXPECT_NEAR(Hit.Z, 0, 1e-5f);
  // Outside: false, yet the plane's point is returned.
  EXPECT_FALSE(G->RayCastIntersect({2.5f, 0, 5, 1}, {0, 0, -1, 0}, Hit));
  EXPECT_NEAR(Hit.X, 2.5f, 1e-5f);
  EXPECT_FALSE(G->RayCastIntersect({0, 0, 5, 1}, {1, 0, 0, 0}, Hit));
}

TEST_F(Grid, ShapeDrawsWithItsMaterialFadedAndLeavesItAsItWas) {
  auto* Cube = Add<TqeStrokeCube>();
  Cube->GetMaterial()->SetDiffuseColor(0xFF336699u);
  Cube->GetMaterial()->SetFillMode(TqeFillMode::qeWireframe);
  Cube->SetOpacity(0.5f);
  Cube->SetWidth(2);
  const int Before = Scene->Invalidations;
  EXPECT_EQ(Draw("DrawCube"), std::vector<std::string>{"DrawCube((0,0,0),(2,1,1),0.5) #7F336699"});
  EXPECT_EQ(Cube->GetMaterial()->GetDiffuseColor(), 0xFF336699u);
  EXPECT_EQ(Scene->Invalidations, Before);
  EXPECT_FALSE(Scene->Canvas().GetMaterial()->GetLighting());
  // Fill and shading back to solid and smooth for the objects after it.
  EXPECT_TRUE(Scene->Canvas().IsRenderStateInForce(TqeRenderState::qeRsSolid));
  EXPECT_TRUE(Scene->Canvas().IsRenderStateInForce(TqeRenderState::qeRsGouraud));
}

TEST_F(Grid, NewShapesGetOpaqueColoursThatDiffer) {
  auto* A = Add<TqeStrokeCube>();
  auto* B = Add<TqeStrokeCube>();
  auto* C = Add<TqeStrokeCube>();
  for (auto* S : {A, B, C}) EXPECT_EQ(S->GetMaterial()->GetDiffuseColor() >> 24, 0xFFu);
  EXPECT_FALSE(A->GetMaterial()->GetDiffuseColor() == B->GetMaterial()->GetDiffuseColor() &&
               B->GetMaterial()->GetDiffuseColor() == C->GetMaterial()->GetDiffuseColor());
}

TEST_F(Grid, BoxPickAcceptsATenthOfAPercentBeyondTheEdge) {
  auto* Cube = Add<TqeStrokeCube>();
  TqeVector Hit;
  EXPECT_TRUE(Cube->RayCastIntersect({0.5005f, 0, 5, 1}, {0, 0, -1, 0}, Hit));
  EXPECT_FALSE(Cube->RayCastIntersect({0.502f, 0, 5, 1}, {0, 0, -1, 0}, Hit));
  // From inside no entry face lies ahead.
  EXPECT_FALSE(Cube->RayCastIntersect({0, 0, 0, 1}, {0, 0, -1, 0}, Hit));
}

}  // namespace
}  // namespace ko

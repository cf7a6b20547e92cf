// SPDX-License-Identifier: MIT
// The layer base: the box ray test with its tolerance and the captured ten-fold box, the
// mapping of 3D mouse events to layer coordinates, and LayerAlign.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/layers/qe_layer.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {
namespace {

TqeVector Unit(float X, float Y, float Z) {
  const float L = std::sqrt(X * X + Y * Y + Z * Z);
  return {X / L, Y / L, Z / L, 0};
}

class LayerBase : public testing::Test {
 public:
  void SetUp() override {
    RegisterScene3DTestClasses();
    Layer = new TqeCustomLayer(Scene.get());
    Scene->AddRoot(Layer);
    Layer->SetOnLayerMouseDown(
        TqeLayerMouseEvent([this](TkoPersistent*, TkoMouseButton, TkoShiftState, std::int32_t X, std::int32_t Y) {
          Events.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
        }));
    Layer->SetOnLayerMouseMove(
        TqeLayerMouseMoveEvent([this](TkoPersistent*, TkoShiftState, std::int32_t X, std::int32_t Y) {
          Events.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
        }));
    Layer->SetOnLayerMouseUp(
        TqeLayerMouseEvent([this](TkoPersistent*, TkoMouseButton, TkoShiftState, std::int32_t X, std::int32_t Y) {
          Events.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
        }));
  }

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
  TqeCustomLayer* Layer = nullptr;
  std::vector<std::string> Events;
};

// A camera layer of 4 x 1 x 3 at the origin: the surface spans x -2..2 and z -1.5..1.5.
TEST_F(LayerBase, BoxRayTestPicksTheEntryFaceWithinTolerance) {
  struct Case {
    const char* What;
    TqeVector Pos, Dir;
    bool Hit;
    float X, Y;  // layer coordinates of the hit
  };
  const Case Cases[] = {
      {"centre from the front", {0, -5, 0, 1}, {0, 1, 0, 0}, true, 2, 1.5f},
      {"centre from behind", {0, 5, 0, 1}, {0, -1, 0, 0}, true, 2, 1.5f},
      {"top-left corner", {-2, -5, 1.5f, 1}, {0, 1, 0, 0}, true, 0, 0},
      {"bottom-right corner", {2, -5, -1.5f, 1}, {0, 1, 0, 0}, true, 4, 3},
      {"0.002 x Width beyond the left edge", {-2.008f, -5, 0, 1}, {0, 1, 0, 0}, true, -0.008f, 1.5f},
      {"0.01 x Width beyond the left edge", {-2.04f, -5, 0, 1}, {0, 1, 0, 0}, false, 0, 0},
      {"0.002 x Depth above the top edge", {0, -5, 1.506f, 1}, {0, 1, 0, 0}, true, 2, -0.006f},
      {"0.01 x Depth above the top edge", {0, -5, 1.53f, 1}, {0, 1, 0, 0}, false, 0, 0},
      // Both the -x side (tried first: +X normal) and the front face (+Y normal) accept
      // this ray within the tolerance; the side wins, at x = -2.
      {"face order near an edge", {-3, -0.602f, 0, 1}, Unit(1, 0.1f, 0), true, 0, 1.5f},
      {"the box behind the origin", {0, 5, 0, 1}, {0, 1, 0, 0}, false, 0, 0},
      {"parallel beside the box", {5, -5, 0, 1}, {0, 1, 0, 0}, false, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqeVector Hit;
    ASSERT_EQ(Layer->RayCastIntersect(C.Pos, C.Dir, Hit), C.Hit);
    float X = 0, Y = 0;
    ASSERT_EQ(Layer->RayToLayer(C.Pos, C.Dir, X, Y), C.Hit);
    if (!C.Hit) continue;
    EXPECT_NEAR(X, C.X, 1e-4f);
    EXPECT_NEAR(Y, C.Y, 1e-4f);
  }
}

TEST_F(LayerBase, HitsAreReportedInWorldSpace) {
  Layer->GetPosition()->SetPoint({10, 20, 30});
  TqeVector Hit;
  ASSERT_TRUE(Layer->RayCastIntersect({0, -5, 0, 1}, {0, 1, 0, 0}, Hit));
  EXPECT_NEAR(Hit.X, 10, 1e-4f);
  EXPECT_NEAR(Hit.Y, 19.5f, 1e-4f);
  EXPECT_NEAR(Hit.Z, 30, 1e-4f);
}

TEST_F(LayerBase, CapturedLayerKeepsPositionsInItsTenFoldBox) {
  // 15 units left of the centre: far outside the layer, inside ten times its box
  // (|x| up to 0.503 x 40).
  const TqeVector Pos{-15, -50, 0, 1}, Dir{0, 1, 0, 0};
  float X = 0, Y = 0;
  EXPECT_FALSE(Layer->RayToLayer(Pos, Dir, X, Y));
  Scene->Captured = Layer;
  ASSERT_TRUE(Layer->RayToLayer(Pos, Dir, X, Y));
  EXPECT_FLOAT_EQ(X, -13);
  EXPECT_FLOAT_EQ(Y, 1.5f);
  EXPECT_FALSE(Layer->RayToLayer({-25, -50, 0, 1}, Dir, X, Y)) << "beyond the ten-fold box";
  Scene->Captured = nullptr;
  EXPECT_FALSE(Layer->RayToLayer(Pos, Dir, X, Y)) << "the capture ended";
}

TEST_F(LayerBase, ScreenLayerMapsPixelsAndEventsTruncateTowardZero) {
  Layer->SetProjection(TqeProjection::qeProjectionScreen);
  Layer->SetWidth(200);
  Layer->SetHeight(100);
  const TqeVector Dir{0, 0, 1, 0};
  Layer->MouseDown3D(TkoMouseButton::mbLeft, {}, 0, 0, {-100, -50, -5, 1}, Dir);
  Layer->MouseMove3D({}, 0, 0, 0, 0, {-0.1f, 49.9f, -5, 1}, Dir);
  Layer->MouseMove3D({}, 0, 0, 0, 0, {-100.2f, -50.2f, -5, 1}, Dir);
  Layer->MouseUp3D(TkoMouseButton::mbLeft, {}, 0, 0, {300, 0, -5, 1}, Dir);
  const std::vector<std::string> Expected = {
      "down 0,0",
      "move 99,99",  // 99.9 truncated
      "move 0,0",    // -0.5 truncated toward zero
                     // the release misses the layer: no event
  };
  EXPECT_EQ(Events, Expected);
}

TEST_F(LayerBase, ReleaseBeyondTheEdgeEndsTheAutoCaptureWithAPosition) {
  Layer->SetAutoCapture(true);
  const TqeVector Dir{0, 1, 0, 0};
  Layer->MouseDown3D(TkoMouseButton::mbLeft, {}, 0, 0, {0, -5, 0, 1}, Dir);
  ASSERT_EQ(Scene->GetCaptured(), Layer);
  Layer->MouseUp3D(TkoMouseButton::mbLeft, {}, 0, 0, {-4, -50, 0, 1}, Dir);
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
  const std::vector<std::string> Expected = {"down 2,1", "up -2,1"};
  EXPECT_EQ(Events, Expected);
}

TEST_F(LayerBase, LayerWithoutAreaReportsNoPosition) {
  struct Case {
    const char* What;
    float Width, Depth;
  };
  const Case Cases[] = {{"zero width", 0, 3}, {"negative width", -4, 3}, {"zero depth", 4, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Layer->SetWidth(C.Width);
    Layer->SetDepth(C.Depth);
    Events.clear();
    float X, Y;
    EXPECT_FALSE(Layer->RayToLayer({0, -5, 0, 1}, {0, 1, 0, 0}, X, Y));
    Layer->MouseMove3D({}, 0, 0, 0, 0, {0, -5, 0, 1}, {0, 1, 0, 0});
    EXPECT_TRUE(Events.empty());
  }
}

TEST_F(LayerBase, MostTopLayersStackByTheirPlaceThenClientFills) {
  // The tree is built outside the scene, so it is laid out once, when it joins.
  auto* Root = new TqeDummy(Scene.get());
  Root->SetProjection(TqeProjection::qeProjectionScreen);
  const auto Make = [&](float Height, float Y, TqeLayerAlign Align) {
    auto* L = new TqeCustomLayer(Scene.get());
    L->SetParent(Root);
    L->SetWidth(100);
    L->SetHeight(Height);
    L->GetPosition()->SetY(Y);
    L->SetLayerAlign(Align);
    return L;
  };
  TqeCustomLayer* Sixty = Make(60, 300, TqeLayerAlign::qeLayerMostTop);
  TqeCustomLayer* Forty = Make(40, 100, TqeLayerAlign::qeLayerMostTop);  // higher on screen: stacked first
  TqeCustomLayer* Client = Make(10, 0, TqeLayerAlign::qeLayerClient);
  Scene->AddRoot(Root);
  Root->Realign();
  EXPECT_FLOAT_EQ(Forty->GetPosition()->GetY(), 20);  // y 0..40
  EXPECT_FLOAT_EQ(Sixty->GetPosition()->GetY(), 70);  // y 40..100
  EXPECT_FLOAT_EQ(Sixty->GetWidth(), 800);
  EXPECT_FLOAT_EQ(Client->GetHeight(), 500);  // y 100..600
  EXPECT_FLOAT_EQ(Client->GetPosition()->GetY(), 350);
}

}  // namespace
}  // namespace ko

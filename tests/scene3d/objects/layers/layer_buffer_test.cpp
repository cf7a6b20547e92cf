// SPDX-License-Identifier: MIT
// The buffer layer: the bitmap's size by the layer's size and Resolution, layers without
// area or too large for memory, the quad it draws, hits refined to the quad, positions in
// bitmap pixels and the named bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene3d/core/values/qe_material.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {
namespace {

// Each test gets a fresh 800 x 600 fake scene with one buffer layer as its root. Left at its
// defaults, that layer is 4 x 1 x 3 in the camera projection with Resolution 60, as the first size
// case shows.
class BufferLayer : public testing::Test {
 public:
  void SetUp() override {
    RegisterScene3DTestClasses();
    Layer = new TqeBufferLayer(Scene.get());
    Scene->AddRoot(Layer);
  }
  // Runs one frame: it clears the recorded canvas calls, then calls BeforePaint and Render in that
  // order, because BeforePaint is where the bitmap gets its size. Only the FillMesh and SetMatrix
  // calls are kept, so the tests compare the drawing and ignore other canvas calls.
  std::vector<std::string> Frame() {
    Scene->Canvas().Calls.clear();
    Layer->BeforePaint();
    Layer->Render();
    std::vector<std::string> Drawn;
    for (const std::string& Call : Scene->Canvas().Calls)
      if (Call.starts_with("FillMesh") || Call.starts_with("SetMatrix")) Drawn.push_back(Call);
    return Drawn;
  }

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
  TqeBufferLayer* Layer = nullptr;
};

TEST_F(BufferLayer, BitmapFollowsSizeAndResolution) {
  struct Case {
    const char* What;
    TqeProjection Projection;
    float Width, Height, Depth;
    std::int32_t Resolution;
    std::int32_t BitmapWidth, BitmapHeight;
  };
  using P = TqeProjection;
  // In the camera projection the bitmap is Width x Resolution by Depth x Resolution, so 4 x 60 =
  // 240 and 3 x 60 = 180. In the screen projection it is Width by Height in pixels, so 201.4
  // becomes 201 and 99.6 becomes 100. Any size or Resolution of zero or below gives a 0 x 0
  // bitmap.
  const Case Cases[] = {
      {"a new layer", P::qeProjectionCamera, 4, 1, 3, 60, 240, 180},
      {"Resolution 100", P::qeProjectionCamera, 4, 1, 3, 100, 400, 300},
      {"2.5 rounds to even", P::qeProjectionCamera, 2.5f, 1, 1, 1, 2, 1},
      {"3.5 rounds to even", P::qeProjectionCamera, 3.5f, 1, 1, 1, 4, 1},
      {"a screen layer ignores Resolution", P::qeProjectionScreen, 201.4f, 99.6f, 3, 7, 201, 100},
      {"zero width", P::qeProjectionCamera, 0, 1, 3, 60, 0, 0},
      {"negative depth", P::qeProjectionCamera, 4, 1, -3, 60, 0, 0},
      {"zero resolution", P::qeProjectionCamera, 4, 1, 3, 0, 0, 0},
      {"negative resolution", P::qeProjectionCamera, 4, 1, 3, -60, 0, 0},
      {"zero screen height", P::qeProjectionScreen, 200, 0, 3, 60, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Layer->SetProjection(C.Projection);
    Layer->SetResolution(C.Resolution);
    Layer->SetWidth(C.Width);
    Layer->SetHeight(C.Height);
    Layer->SetDepth(C.Depth);
    // The bitmap is resized here, so the getters on the following lines already see the new size.
    Layer->BeforePaint();
    EXPECT_EQ(Layer->GetBitmapWidth(), C.BitmapWidth);
    EXPECT_EQ(Layer->GetBitmapHeight(), C.BitmapHeight);
    EXPECT_EQ(Layer->GetBitmap()->GetWidth(), C.BitmapWidth);
    EXPECT_EQ(Layer->GetBitmap()->GetHeight(), C.BitmapHeight);
  }
}

// The default layer draws a single FillMesh call. Once the depth is zero there is no bitmap, so
// nothing is drawn, OnUpdateBuffer is not called and there is no hit position.
TEST_F(BufferLayer, LayerWithoutBitmapDrawsNothingAndReportsNoPosition) {
  int Updates = 0;
  Layer->SetOnUpdateBuffer(TkoNotifyEvent([&](TkoPersistent*) { ++Updates; }));
  EXPECT_EQ(Frame().size(), 1u);
  EXPECT_EQ(Updates, 1) << "OnUpdateBuffer before each draw";
  Layer->SetDepth(0);
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(Updates, 1);
  float X, Y;
  EXPECT_FALSE(Layer->RayToLayer({0, -5, 0, 1}, {0, 1, 0, 0}, X, Y));
}

TEST_F(BufferLayer, BitmapTooLargeForMemoryIsRefusedUntilTheSizeChanges) {
  // 4 x 100000 = 400000 and 3 x 100000 = 300000, far too large to allocate.
  Layer->SetResolution(100000);  // 400,000 x 300,000 pixels
  EXPECT_TRUE(Frame().empty());
  const std::string Error = Layer->GetBitmapError();
  EXPECT_NE(Error.find("400000 x 300000"), std::string::npos) << Error;
  EXPECT_EQ(Layer->GetBitmap()->GetWidth(), 0);
  EXPECT_TRUE(Frame().empty()) << "the next frame does not try again";
  EXPECT_EQ(Layer->GetBitmapError(), Error);
  // Any size change clears the error and allocates again: 4 x 10 gives a width of 40.
  Layer->SetResolution(10);
  EXPECT_EQ(Frame().size(), 1u);
  EXPECT_EQ(Layer->GetBitmapError(), "");
  EXPECT_EQ(Layer->GetBitmap()->GetWidth(), 40);
}

TEST_F(BufferLayer, ScreenQuadLandsOnWholePixels) {
  Layer->SetProjection(TqeProjection::qeProjectionScreen);
  Layer->SetWidth(201);
  Layer->SetHeight(100);
  // The fractional position checks that the translation is truncated, not rounded.
  Layer->GetPosition()->SetPoint({100.7f, 50.2f, 0});
  const std::vector<std::string> Expected = {
      "SetMatrix((100,50,0))",  // translation truncated
      // Centre offset half a pixel for the odd width: the left edge at pixel 0.
      "FillMesh((0.5,0,0),(201,100,3),4,6,1) #FFFFFFFF",
  };
  EXPECT_EQ(Frame(), Expected);
}

TEST_F(BufferLayer, ModulationColourAndOpacityTintTheQuad) {
  Layer->SetModulationColor("#80FFFFFF");
  Layer->SetOpacity(0.5f);
  // Alpha 128 x 0.5 in the material; FillMesh applies the opacity once more.
  const std::vector<std::string> Expected = {"FillMesh((0,0,0),(4,1,3),4,6,0.5) #40FFFFFF"};
  EXPECT_EQ(Frame(), Expected);
  // The getter returns the colour as it was set, not the alpha after the opacity is applied.
  EXPECT_EQ(Layer->GetModulationColor(), "#80FFFFFF");
}

TEST_F(BufferLayer, HitsMustMeetTheQuadUnlessCaptured) {
  struct Case {
    const char* What;
    TqeVector Pos, Dir;
    bool Free, Captured;
    float X, Y;  // bitmap pixels, when hit without the capture
  };
  // With Resolution 60 the surface's x from -2 to 2 maps to pixels 0 to 240, and z from 1.5 down
  // to -1.5 maps to 0 to 180. The quarter point is at (-1 + 2) x 60 = 60 and (1.5 + 0.75) x 60 =
  // 135. While the layer holds the capture, all five rays return a position, including the
  // parallel one and the one far outside.
  const Case Cases[] = {
      {"the centre", {0, -5, 0, 1}, {0, 1, 0, 0}, true, true, 120, 90},
      {"the top-left corner", {-2, -5, 1.5f, 1}, {0, 1, 0, 0}, true, true, 0, 0},
      {"the quarter point", {-1, -5, -0.75f, 1}, {0, 1, 0, 0}, true, true, 60, 135},
      // Inside the box (Height 1) but parallel to the quad's plane.
      {"through the box beside the quad", {0, 0.3f, -50, 1}, {0, 0, 1, 0}, false, true, 0, 0},
      {"far outside", {-15, -50, 0, 1}, {0, 1, 0, 0}, false, true, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // The previous case left the capture set, so it is cleared before each uncaptured check.
    Scene->Captured = nullptr;
    float X = 0, Y = 0;
    ASSERT_EQ(Layer->RayToLayer(C.Pos, C.Dir, X, Y), C.Free);
    if (C.Free) {
      EXPECT_NEAR(X, C.X, 1e-3f);
      EXPECT_NEAR(Y, C.Y, 1e-3f);
    }
    Scene->Captured = Layer;
    EXPECT_EQ(Layer->RayToLayer(C.Pos, C.Dir, X, Y), C.Captured);
  }
  Scene->Captured = nullptr;
}

// The lookup ignores case, so "picture" finds "Picture". Renaming the layer drops the old name,
// and freeing the layer removes the entry, and the scene is reported as the bitmap's owner.
TEST_F(BufferLayer, MaterialsFindTheBitmapByTheLayersName) {
  Layer->SetName("Picture");
  EXPECT_EQ(qeFindBitmapResource("picture"), Layer->GetBitmap());
  EXPECT_EQ(qeFindBitmapResourceOwner("Picture"), Scene.get());
  Layer->SetName("Other");
  EXPECT_EQ(qeFindBitmapResource("Picture"), nullptr);
  EXPECT_EQ(qeFindBitmapResource("Other"), Layer->GetBitmap());
  TkoPersistent::Free(Layer);
  EXPECT_EQ(qeFindBitmapResource("Other"), nullptr);
}

TEST_F(BufferLayer, SceneRaysFindScreenPixelsOnTheQuad) {
  // A 200 x 100 panel with its top-left corner at pixel (300, 200) of an 800 x 600 scene:
  // the scene's pick ray leaves the screen's centre at a slant, and still meets the quad
  // at the pixel under the mouse.
  Layer->SetProjection(TqeProjection::qeProjectionScreen);
  Layer->SetWidth(200);
  Layer->SetHeight(100);
  // The position is the panel's centre, so its top-left corner is (400 - 100, 250 - 50) = (300,
  // 200).
  Layer->GetPosition()->SetPoint({400, 250, 0});
  struct Case {
    float X, Y;
    bool Hit;
  };
  const Case Cases[] = {
      {300, 200, true}, {310.5f, 260.25f, true}, {499, 299, true}, {20, 20, false}, {560, 250, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.X << ", " << C.Y);
    EXPECT_EQ(PickObjectInRoots(*Scene, C.X, C.Y), C.Hit ? Layer : nullptr);
    if (!C.Hit) continue;
    TqeVector Pos, Dir;
    Scene->Canvas().ScreenPointToRay(TqeProjection::qeProjectionScreen, C.X, C.Y, Pos, Dir);
    float X = 0, Y = 0;
    // The scene ray is moved into the layer's local space. The direction is transformed as a
    // vector, with w = 0, and normalized. A screen layer's bitmap matches its size in pixels, so
    // the result is the screen point minus the top-left corner.
    ASSERT_TRUE(Layer->RayToLayer(Layer->AbsoluteToLocalVector(Pos),
                                  qeVectorNormalize(Layer->AbsoluteToLocalVector({Dir.X, Dir.Y, Dir.Z, 0})), X, Y));
    EXPECT_NEAR(X, C.X - 300, 1e-2f);
    EXPECT_NEAR(Y, C.Y - 200, 1e-2f);
  }
}

}  // namespace
}  // namespace ko

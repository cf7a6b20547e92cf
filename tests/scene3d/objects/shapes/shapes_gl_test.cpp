// SPDX-License-Identifier: MIT
// The primitives drawn by the OpenGL canvas (headless on EGL) and read back: a lit
// sphere is brightest where its surface faces the light and dark on the far side, and
// every primitive under one light is saved to build/screenshots/shapes3d/ to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/scene3d/gl/gl_test_support.h"

namespace ko {
namespace {

int Brightness(std::uint32_t P) { return Red(P) + Green(P) + Blue(P); }

class ShapesGL : public GLTest {
 public:
  void SetUp() override {
    GLTest::SetUp();
    RegisterScene3DTestClasses();
    // A sun from the upper left front.
    Sun->GetRotateAngle()->SetX(25);
    Sun->GetRotateAngle()->SetZ(30);
  }
  // One lit frame of the root's children seen from (0, -Distance, 0) along +Y, Z up.
  void Draw(TqeBitmap& Target, float Distance) {
    TqeCanvas& Canvas = CanvasOf(Target);
    Root->SetPaintCanvas(&Canvas);
    Canvas.ResetFrameState();
    Canvas.SetAmbientColor(0xFF202020u);
    Canvas.SetViewMatrix(qeMatrixLookAtDirRH({0, -Distance, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}));
    Canvas.AddLight(Sun.get());
    Canvas.SetLighting(true);
    ASSERT_TRUE(Canvas.BeginScene());
    using RS = TqeRenderState;
    for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsZTestOn, RS::qeRsLightingOn,
                     RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsBlendAlpha})
      Canvas.SetRenderState(Entry);
    Canvas.Clear(0xFF000000u);
    Root->RenderChildren();
    Canvas.EndScene();
    Root->SetPaintCanvas(nullptr);
  }
  static void Save(const TqeBitmap& Bitmap, const std::string& Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "shapes3d";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Bitmap.Pixels().SaveToFile((Folder / (Name + ".png")).string()));
  }
  template <class T>
  T* Add(TqeColor Colour) {
    auto* Object = new T(nullptr);
    Object->SetParent(Root.get());
    Object->GetMaterial()->SetDiffuseColor(Colour);
    return Object;
  }

  TkoOwned<TqeDummy> Root{new TqeDummy(nullptr)};
  TkoOwned<TqeLight> Sun{new TqeLight(nullptr)};
};

TEST_F(ShapesGL, LitSphereIsBrightestTowardsTheLight) {
  // Grey, so that the lit spot does not saturate.
  auto* Sphere = Add<TqeSphere>(0xFF808080u);
  Sphere->SetWidth(2);
  Sphere->SetHeight(2);
  Sphere->SetDepth(2);
  TqeBitmap Target(120, 120);
  Draw(Target, 4);
  Save(Target, "lit_sphere");
  // Where the surface faces the light most, seen from the camera.
  const TqeVector Towards = qeVectorScale(Sun->GetAbsoluteDirection(), -1);
  ASSERT_LT(Towards.Y, 0) << "the lit side faces the camera";
  int BestX = 0, BestY = 0, Best = -1;
  for (int Y = 0; Y < 120; ++Y)
    for (int X = 0; X < 120; ++X)
      if (Brightness(Pixel(Target, X, Y)) > Best) {
        Best = Brightness(Pixel(Target, X, Y));
        BestX = X;
        BestY = Y;
      }
  // Screen right is +X, screen up is +Z.
  EXPECT_EQ(BestX < 60, Towards.X < 0) << BestX;
  EXPECT_EQ(BestY<60, Towards.Z> 0) << BestY;
  EXPECT_GT(Best, 3 * 160);
  // The sphere's centre on the screen: the middle of its covered pixels' box.
  int Left = 120, Right = 0, Top = 120, Bottom = 0;
  for (int Y = 0; Y < 120; ++Y)
    for (int X = 0; X < 120; ++X)
      if (Pixel(Target, X, Y) != 0xFF000000u) {
        Left = std::min(Left, X);
        Right = std::max(Right, X);
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
      }
  const int CX = (Left + Right) / 2, CY = (Top + Bottom) / 2;
  EXPECT_NEAR(CX, 60, 2);
  EXPECT_NEAR(CY, 60, 2);
  // Darker and darker from the lit spot through the centre to its mirror image, which
  // the light reaches at a slant only.
  int Previous = Best + 1;
  for (int Step = 0; Step <= 4; ++Step) {
    const int X = BestX + (2 * CX - 2 * BestX) * Step / 4, Y = BestY + (2 * CY - 2 * BestY) * Step / 4;
    const int B = Brightness(Pixel(Target, X, Y));
    EXPECT_LT(B, Previous) << X << "," << Y;
    Previous = B;
  }
  EXPECT_LT(Previous, Best * 3 / 4);
  EXPECT_EQ(Pixel(Target, 2, 2), 0xFF000000u);
  // Smooth: no step between neighbouring pixels around the spot larger than a flat
  // facet's would be.
  for (int X = BestX - 5; X < BestX + 5; ++X)
    EXPECT_LT(std::abs(Brightness(Pixel(Target, X + 1, BestY)) - Brightness(Pixel(Target, X, BestY))), 3 * 12);
}

TEST_F(ShapesGL, EveryPrimitiveUnderOneLight) {
  const struct {
    TqeCustomMesh* Object;
    float X, Z;
  } Placed[] = {
      {Add<TqePlane>(0xFF60A0E0u), -3, 1.5f},     {Add<TqeCube>(0xFFE0A040u), 0, 1.5f},
      {Add<TqeSphere>(0xFFE05050u), 3, 1.5f},     {Add<TqeCylinder>(0xFF50C070u), -3, -1.5f},
      {Add<TqeRoundCube>(0xFFB070E0u), 0, -1.5f}, {Add<TqeCone>(0xFFE0E060u), 3, -1.5f},
  };
  for (const auto& P : Placed) {
    P.Object->GetPosition()->SetPoint({P.X, 0, P.Z});
    P.Object->GetRotateAngle()->SetX(20);
    P.Object->GetRotateAngle()->SetZ(25);
    P.Object->SetWidth(2);
    P.Object->SetHeight(2);
    if (P.Object->GetDepth() > 0.5f) P.Object->SetDepth(2);
  }
  // The plane faces +Z: turned towards the camera.
  Placed[0].Object->GetRotateAngle()->SetX(-70);
  auto* Grid = new TqeGrid(nullptr);
  Grid->SetParent(Root.get());
  Grid->SetWidth(12);
  Grid->SetHeight(8);
  Grid->GetPosition()->SetY(2);
  Grid->GetRotateAngle()->SetX(90);
  TqeBitmap Target(480, 320);
  Draw(Target, 11);
  Save(Target, "primitives");
  // Each primitive covers its place's centre with a lit, non-background pixel.
  for (const auto& P : Placed) {
    const int X = static_cast<int>(240 + P.X * 34), Y = static_cast<int>(160 - P.Z * 34);
    EXPECT_GT(Brightness(Pixel(Target, X, Y)), 60) << P.Object->GetClassInfo().Name;
  }
}

}  // namespace
}  // namespace ko

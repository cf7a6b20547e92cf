// SPDX-License-Identifier: MIT
// The 3D scene in a real window on the X server, drawn by the OpenGL canvas and read back
// into the window, driven by real input from xdotool: a click picks the cube with the
// right object-space ray, capture holds across the window's edge, and a screenshot shows
// the clear colour and the lit cube where the camera puts it, and a layer's picture
// without its opposite edge bleeding in.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "tests/scene3d/host/window/other_client.h"
#include "tests/scene3d/host/window/scene3d_form_fixture.h"
#include "tests/support/scene3d/test_box_3d.h"

namespace ko::window_test {
namespace {

std::string Num(int Value) { return std::to_string(Value); }

struct TMouseCall {
  std::string Kind;
  float X, Y;
  TqeVector RayPos, RayDir;
};

// The form's 3D scene: a camera at (0, -10, 0) looking along +Y, a directional light
// along +Y, and under the root World a red cube of 2 x 2 x 2, turned and moved off the
// centre.
class Scene3DWindow : public Scene3DForm {
 protected:
  void SetUp() override {
    Scene3DForm::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Scene->SetUsingDesignCamera(false);
    auto* Camera = new TqeCamera(Scene.get());
    Scene->AddObject(Camera);
    Scene->SetCamera(Camera);
    auto* Light = new TqeLight(Scene.get());
    Scene->AddObject(Light);
    World = new TqeDummy(Scene.get());
    Scene->AddObject(World);
    Cube = new TqeTestBox(Scene.get());
    Cube->SetName("Cube");
    Cube->SetParent(World);
    Cube->SetWidth(2);
    Cube->SetHeight(2);
    Cube->SetDepth(2);
    Cube->Color = 0xFFE03020u;
    Cube->GetPosition()->SetPoint({0.8f, 0, 0.3f});
    Cube->GetRotateAngle()->SetZ(30);
    const auto Record = [this](const char* Kind) {
      return TqeMouseEvent([this, Kind](TkoPersistent* Sender, TkoMouseButton, TkoShiftState, float X, float Y,
                                        const TqeVector& P, const TqeVector& D) {
        if (Sender == Cube) Calls.push_back({Kind, X, Y, P, D});
      });
    };
    Cube->SetOnMouseDown(Record("down"));
    Cube->SetOnMouseUp(Record("up"));
    Cube->SetOnMouseMove(TqeMouseMoveEvent(
        [this](TkoPersistent*, TkoShiftState, float X, float Y, const TqeVector& P, const TqeVector& D) {
          Calls.push_back({"move", X, Y, P, D});
        }));
    ShowScene();
  }

  // The client pixel of the cube's centre.
  TqePoint CubeCentre() {
    return Scene->GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera,
                                             qePointFromVector(Cube->GetAbsolutePosition()));
  }
  // The pick ray through the client pixel, in the cube's own space.
  void ExpectedRay(float X, float Y, TqeVector& RayPos, TqeVector& RayDir) {
    TqeVector O, D;
    Scene->GetCanvas()->ScreenPointToRay(TqeProjection::qeProjectionCamera, X, Y, O, D);
    RayPos = Cube->AbsoluteToLocalVector({O.X, O.Y, O.Z, 1});
    RayDir = Cube->AbsoluteToLocalVector({D.X, D.Y, D.Z, 0});
  }

  TqeDummy* World = nullptr;
  TqeTestBox* Cube = nullptr;
  std::vector<TMouseCall> Calls;
};

void ExpectNear(const TqeVector& A, const TqeVector& B, const char* What) {
  EXPECT_NEAR(A.X, B.X, 1e-4) << What;
  EXPECT_NEAR(A.Y, B.Y, 1e-4) << What;
  EXPECT_NEAR(A.Z, B.Z, 1e-4) << What;
}

TEST_F(Scene3DWindow, ARealClickPicksTheCubeWithItsObjectSpaceRay) {
  const TqePoint C = CubeCentre();
  const int X = static_cast<int>(std::lround(C.X)), Y = static_cast<int>(std::lround(C.Y));
  ASSERT_TRUE(Xdotool({"mousemove", Num(FormLeft + X), Num(FormTop + Y), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return !Calls.empty() && Calls.back().Kind == "up"; }));
  const auto Down = std::find_if(Calls.begin(), Calls.end(), [](const TMouseCall& M) { return M.Kind == "down"; });
  ASSERT_NE(Down, Calls.end());
  TqeVector RayPos, RayDir;
  ExpectedRay(static_cast<float>(X), static_cast<float>(Y), RayPos, RayDir);
  ExpectNear(Down->RayPos, RayPos, "origin");
  ExpectNear(Down->RayDir, RayDir, "direction");
  const TqePoint Local = Cube->AbsoluteToLocal({static_cast<float>(X), static_cast<float>(Y), 0});
  EXPECT_FLOAT_EQ(Down->X, Local.X);
  EXPECT_FLOAT_EQ(Down->Y, Local.Y);
  // The camera seen from the cube, and a ray that enters the cube's box.
  const TqeVector CameraLocal = Cube->AbsoluteToLocalVector({0, -10, 0, 1});
  ExpectNear(Down->RayPos, CameraLocal, "the camera in the cube's space");
  TqeVector Hit;
  EXPECT_TRUE(Cube->BoxRayIntersect(Down->RayPos, qeVectorNormalize(Down->RayDir), Hit));
}

TEST_F(Scene3DWindow, TheCapturedCubeFollowsTheMouseAcrossTheWindowsEdge) {
  Cube->SetAutoCapture(true);
  const TqePoint C = CubeCentre();
  ASSERT_TRUE(Xdotool(
      {"mousemove", Num(FormLeft + static_cast<int>(C.X)), Num(FormTop + static_cast<int>(C.Y)), "mousedown", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetCaptured() == Cube; }));
  Calls.clear();
  // Far outside the form, then released there.
  ASSERT_TRUE(Xdotool({"mousemove", Num(FormLeft + 600), Num(FormTop + 420), "sleep", "0.1", "mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return !Calls.empty() && Calls.back().Kind == "up"; }));
  const TqePoint Outside = Cube->AbsoluteToLocal({600, 420, 0});
  ASSERT_GE(Calls.size(), 2u);
  const TMouseCall& Move = Calls[Calls.size() - 2];
  EXPECT_EQ(Move.Kind, "move");
  EXPECT_FLOAT_EQ(Move.X, Outside.X);
  EXPECT_FLOAT_EQ(Move.Y, Outside.Y);
  EXPECT_FLOAT_EQ(Calls.back().X, Outside.X) << "released where the mouse last moved";
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
}

TEST_F(Scene3DWindow, TheScreenShowsTheClearColourAndTheLitCubeWhereTheCameraPutsIt) {
  // An opaque scene's frames go straight into its window, past GTK's double buffer.
  EXPECT_TRUE(Control->PaintsDirectly());
  const TScreenshot Shot("scene3d_window");
  EXPECT_EQ(Shot.Pixel(FormLeft + 5, FormTop + 5), Fill) << Shot.Path;
  EXPECT_EQ(Shot.Pixel(FormLeft + FormWidth - 5, FormTop + FormHeight - 5), Fill) << Shot.Path;
  const TqePoint C = CubeCentre();
  const uint32_t Lit = Shot.Pixel(FormLeft + static_cast<int>(C.X), FormTop + static_cast<int>(C.Y));
  const int R = (Lit >> 16) & 255, G = (Lit >> 8) & 255, B = Lit & 255;
  // The face towards the camera and the light: the cube's red, lit well above the ambient.
  EXPECT_GT(R, 150) << Shot.Path;
  EXPECT_LT(G, R / 2) << Shot.Path;
  EXPECT_LT(B, R / 2) << Shot.Path;
  // Beside the cube the clear colour again.
  EXPECT_EQ(Shot.Pixel(FormLeft + static_cast<int>(C.X) + 80, FormTop + static_cast<int>(C.Y)), Fill) << Shot.Path;
}

TEST_F(Scene3DWindow, EachNewFrameReachesTheScreen) {
  // Frames after the first reuse the window's image: each must replace the last on screen,
  // and be sent to the server by the loop itself, not only by a screenshot's round trip.
  for (const TqeColor Colour : {0xFF605040u, 0xFF10A020u}) {
    const std::int64_t Frames = Scene->GetFrameCount();
    Scene->SetFillColor(qeColorToText(Colour));
    ASSERT_TRUE(PumpUntil([&] { return Scene->GetFrameCount() > Frames; }));
    EXPECT_TRUE(PumpUntil([&] { return PixelSeenByAnotherClient(FormLeft + 5, FormTop + 5) == Colour; }));
    EXPECT_EQ(PixelSeenByAnotherClient(FormLeft + 5, FormTop + 5), Colour);
    const TScreenshot Shot("scene3d_window_refill");
    EXPECT_EQ(Shot.Pixel(FormLeft + 5, FormTop + 5), Colour) << Shot.Path;
    EXPECT_EQ(Shot.Pixel(FormLeft + FormWidth - 5, FormTop + FormHeight - 5), Colour) << Shot.Path;
  }
}

TEST_F(Scene3DWindow, AGrownWindowShowsTheWholeLargerFrame) {
  const std::int64_t Frames = Scene->GetFrameCount();
  Form->SetBounds(FormLeft, FormTop, FormWidth + 100, FormHeight + 60);
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetHeight() == FormHeight + 60 && Scene->GetFrameCount() > Frames; }));
  EXPECT_TRUE(WaitForScreen(FormLeft + FormWidth + 95, FormTop + FormHeight + 55, Fill));
  const TScreenshot Shot("scene3d_window_grown");
  EXPECT_EQ(Shot.Pixel(FormLeft + FormWidth + 95, FormTop + FormHeight + 55), Fill) << Shot.Path;
  EXPECT_EQ(Shot.Pixel(FormLeft + 5, FormTop + 5), Fill) << Shot.Path;
}

TEST_F(Scene3DWindow, ALayerInSpaceShowsNoLineOfItsOppositeEdge) {
  // A 32 x 24 picture magnified about seven times, red down its left edge and clear
  // elsewhere, in place of the cube: its right half must show no more red than the clear
  // colour has.
  Cube->SetVisible(false);
  auto* Layer = new TqeBufferLayer(Scene.get());
  Layer->SetParent(World);
  Layer->SetTwoSide(true);
  Layer->SetWidth(4);
  Layer->SetHeight(0);  // flat: its screen bounds are the picture's
  Layer->SetDepth(3);
  Layer->SetResolution(8);
  Layer->SetOnUpdateBuffer(TkoNotifyEvent([Layer](TkoPersistent*) {
    TqeBitmap& Picture = *Layer->GetBitmap();
    for (std::int32_t Y = 0; Y < Picture.GetHeight(); ++Y)
      for (std::int32_t X = 0; X < Picture.GetWidth(); ++X)
        Picture.GetBits()[Y * Picture.GetWidth() + X] = X < 4 ? 0xFFFF0000u : 0;
    Picture.SetTextureChanged(true);
  }));
  const std::int64_t Frames = Scene->GetFrameCount();
  Scene->InvalidateScene();
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetFrameCount() > Frames; }));
  ASSERT_TRUE(WaitForFrame(*Control));
  const TScreenshot Shot("scene3d_window_layer_edges");
  const TkoRect Bounds = Layer->GetScreenBounds();
  ASSERT_GT(RectWidth(Bounds), 100) << "the picture is magnified";
  const int Left = static_cast<int>(Bounds.Left), Right = static_cast<int>(Bounds.Right);
  const int Top = static_cast<int>(Bounds.Top), Bottom = static_cast<int>(Bounds.Bottom);
  const int Middle = (Top + Bottom) / 2;
  EXPECT_GT((Shot.Pixel(FormLeft + Left + 3, FormTop + Middle) >> 16) & 255, 200u) << Shot.Path;
  for (int Y = Top + 2; Y < Bottom - 2; ++Y)
    for (int X = (Left + Right) / 2; X <= Right + 2; ++X)
      ASSERT_LE((Shot.Pixel(FormLeft + X, FormTop + Y) >> 16) & 255, ((Fill >> 16) & 255) + 2)
          << "at " << X << "," << Y << " " << Shot.Path;
}

}  // namespace
}  // namespace ko::window_test

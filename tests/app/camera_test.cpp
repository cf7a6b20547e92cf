// SPDX-License-Identifier: MIT
// The camera rig under real input: a Shift-drag in the middle of the window orbits it, a
// press over the side panels starts no drag, the wheel moves it nearer and farther within
// its bounds (and scrolls the picture list over the list), "Reset Camera" levels it.
#include <string>
#include <vector>

#include "platform/form.h"
#include "scene3d/core/objects/qe_visual_object.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/tracks/scroll_bar.h"

namespace ko::app_test {
namespace {

using window_test::PumpUntil;
using window_test::Xdotool;

class CameraTest : public MainWindowTest {
 protected:
  TqeVisualObject* Turn() { return Part<TqeVisualObject>("cameraz"); }
  TqeVisualObject* Tilt() { return Part<TqeVisualObject>("camerax"); }
  float Distance() { return Part<TqeVisualObject>("Camera1")->GetPosition()->GetY(); }
  std::string SX(float X) { return std::to_string(ScreenX(X)); }
  std::string SY(float Y) { return std::to_string(ScreenY(Y)); }
  // A left-button drag of DX pixels from the window point (X, Y), Shift held or not.
  void Drag(float X, float Y, float DX, bool Shift) {
    ASSERT_TRUE(Xdotool({"mousemove", SX(X), SY(Y)}));
    if (Shift) {
      ASSERT_TRUE(Xdotool({"keydown", "shift"}));
    }
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(Xdotool({"mousemove", SX(X + DX / 2), SY(Y)}));
    ASSERT_TRUE(Xdotool({"mousemove", SX(X + DX), SY(Y)}));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    if (Shift) {
      ASSERT_TRUE(Xdotool({"keyup", "shift"}));
    }
  }
  // Notches of the wheel at the window point (X, Y): button 4 toward the picture, 5 away.
  void Wheel(float X, float Y, const char* Button, int Notches) {
    ASSERT_TRUE(
        Xdotool({"mousemove", SX(X), SY(Y), "click", "--repeat", std::to_string(Notches), "--delay", "5", Button}));
    // Whatever the notches moved is drawn, and handled, once a frame follows them.
    ASSERT_TRUE(WaitForFrame());
  }
};

TEST_F(CameraTest, AShiftDragInTheMiddleTurnsTheRigOneDegreePerPixel) {
  ASSERT_EQ(Main->GetClientWidth(), 1033);
  Drag(500, 300, 30, false);
  EXPECT_FLOAT_EQ(Turn()->GetRotateAngle()->GetZ(), 0);
  Drag(500, 300, 30, true);
  EXPECT_FLOAT_EQ(Turn()->GetRotateAngle()->GetZ(), 30);
  EXPECT_FLOAT_EQ(Tilt()->GetRotateAngle()->GetX(), 0);
}

TEST_F(CameraTest, APressOverTheSidePanelsStartsNoDrag) {
  for (float X : {150.f, 900.f}) {
    SCOPED_TRACE(X);
    Drag(X, 300, 30, true);
    EXPECT_FLOAT_EQ(Turn()->GetRotateAngle()->GetZ(), 0);
  }
}

TEST_F(CameraTest, TheWheelMovesTheCameraWithinItsBounds) {
  ASSERT_FLOAT_EQ(Distance(), -10);
  Wheel(500, 300, "4", 3);
  EXPECT_NEAR(Distance(), -10 + 3 * 0.4f, 1e-4);
  Wheel(500, 300, "4", 10);
  EXPECT_FLOAT_EQ(Distance(), -6);
  Wheel(500, 300, "5", 100);
  EXPECT_FLOAT_EQ(Distance(), -40);
}

TEST_F(CameraTest, TheWheelOverThePictureListScrollsTheListNotTheCamera) {
  std::vector<std::string> Files;
  for (int I = 0; I < 12; ++I) Files.push_back(WritePicture(std::to_string(I) + ".png", 40, 30));
  Services.OpenFiles = Files;
  Main->Open1Click(nullptr);
  auto* List = Part<TkoImageListBox>("ImageList");
  ASSERT_TRUE(PumpUntil([&] { return List->GetCount() == 12; }));
  // The wheel reaches the list where it is drawn, with its scroll bar.
  ASSERT_TRUE(WaitForFrame());
  Wheel(75, 300, "5", 5);
  EXPECT_TRUE(PumpUntil([&] { return List->GetVScrollBar()->GetValue() > 0; }));
  EXPECT_FLOAT_EQ(Distance(), -10);
}

TEST_F(CameraTest, ResetCameraLevelsTheRigAndKeepsTheDistance) {
  Drag(500, 300, 30, true);
  Wheel(500, 300, "4", 2);
  ASSERT_NE(Turn()->GetRotateAngle()->GetZ(), 0);
  const float Near = Distance();
  const TkoRect R = Part<TkoVisualObject>("btnResetCamera")->GetAbsoluteRect();
  const float StatusTop = Main->GetClientHeight() - Part<TqeCustomObjectLayer>("StatusLayer")->GetHeight();
  ASSERT_TRUE(Xdotool({"mousemove", SX((R.Left + R.Right) / 2), SY(StatusTop + (R.Top + R.Bottom) / 2), "click", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return Turn()->GetRotateAngle()->GetZ() == 0; }));
  EXPECT_FLOAT_EQ(Tilt()->GetRotateAngle()->GetX(), 0);
  EXPECT_FLOAT_EQ(Distance(), Near);
}

}  // namespace
}  // namespace ko::app_test

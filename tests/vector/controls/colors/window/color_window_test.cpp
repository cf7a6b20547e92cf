// SPDX-License-Identifier: MIT
// The colour square and the gradient editor in a real window on the X server, dragged
// with xdotool's mouse.
#include <string>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_quad.h"
#include "vector/controls/colors/gradient_edit.h"
#include "vector/controls/library_startup.h"

namespace ko::window_test {
namespace {

class ColorWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  template <class T>
  T* Place(float X, float Y, float Width, float Height) {
    auto* Made = new T(nullptr);
    Made->SetBounds(X, Y, Width, Height);
    Made->SetParent(Root);
    return Made;
  }
  // Presses at the client point (X, Y), moves by the steps and lets go.
  bool Drag(float X, float Y, const std::vector<std::pair<int, int>>& Steps) {
    std::vector<std::string> Arguments = {
        "mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(Y)), "sleep", "0.1", "mousedown", "1"};
    for (const auto& [Dx, Dy] : Steps)
      for (const std::string& A : {std::string("sleep"), std::string("0.1"), std::string("mousemove_relative"),
                                   std::string("--"), std::to_string(Dx), std::to_string(Dy)})
        Arguments.push_back(A);
    for (const char* A : {"sleep", "0.1", "mouseup", "1"}) Arguments.push_back(A);
    return Xdotool(Arguments);
  }
};

TEST_F(ColorWindowTest, DraggingInTheSquarePicksWhereTheMouseIsLetGo) {
  auto* Picker = Place<TkoColorPicker>(10, 50, 20, 200);
  auto* Quad = Place<TkoColorQuad>(50, 50, 200, 200);
  auto* Box = Place<TkoColorBox>(270, 50, 60, 60);
  Picker->SetColorQuad(Quad);
  Quad->SetColorBox(Box);
  Quad->SetAlpha(1);
  Picker->SetColor(0xFF3D8BF2);
  Root->Repaint();
  ASSERT_TRUE(WaitForFrame(*Control));
  // Pressed at (20, 180) of the square, dragged right and up to (150, 100).
  ASSERT_TRUE(Drag(50 + 20, 50 + 180, {{40, -30}, {50, -30}, {40, -20}}));
  ASSERT_TRUE(PumpUntil([&] { return Quad->GetSat() == 0.75f && Quad->GetLum() == 0.5f; }, 2000))
      << Quad->GetSat() << " " << Quad->GetLum();
  EXPECT_EQ(Box->GetColor(), Quad->GetColor());
  EXPECT_EQ(Box->GetColor() >> 24, 0xFFu);
  // Out beyond the top right corner: the values hold at their ends.
  ASSERT_TRUE(Drag(50 + 100, 50 + 100, {{80, -80}, {80, -80}}));
  ASSERT_TRUE(PumpUntil([&] { return Quad->GetSat() == 1 && Quad->GetLum() == 1; }, 2000))
      << Quad->GetSat() << " " << Quad->GetLum();
  ASSERT_TRUE(WaitForFrame(*Control));
  TScreenshot Shot("colors_square_drag");
}

TEST_F(ColorWindowTest, AStopDraggedAlongTheRampAndOutBelowIsMovedThenDeleted) {
  auto* Edit = Place<TkoGradientEdit>(50, 50, 200, 20);
  TkoGradientPoints& Stops = *Edit->GetGradient()->GetPoints();
  Root->Repaint();
  ASSERT_TRUE(WaitForFrame(*Control));
  // 1. A press on the ramp at offset 0.5 adds a grey stop there.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(50 + 100)), std::to_string(ScreenY(50 + 5)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Stops.Count() == 3; }, 2000));
  // 2. The white stop at the end dragged left past it.
  ASSERT_TRUE(Drag(50 + 190, 50 + 15, {{-40, 0}, {-60, 0}}));
  ASSERT_TRUE(PumpUntil([&] { return Stops.GetPoint(1)->GetIntColor() == 0xFFFFFFFF; }, 2000));
  EXPECT_FLOAT_EQ(Stops.GetPoint(1)->GetOffset(), 80.0f / 180);
  EXPECT_EQ(Edit->GetCurrentPoint(), 1);
  // 3. Dragged out below the editor and let go: gone.
  ASSERT_TRUE(Drag(50 + 90, 50 + 15, {{0, 20}, {0, 30}}));
  ASSERT_TRUE(PumpUntil([&] { return Stops.Count() == 2; }, 2000));
  EXPECT_EQ(Stops.GetPoint(1)->GetIntColor(), 0xFF7F7F7Fu);
  TScreenshot Shot("colors_gradient_drag");
}

}  // namespace
}  // namespace ko::window_test

// SPDX-License-Identifier: MIT
// The gradient editor 200 x 20 at (50, 50) of a scene in a fake window, linked to a hue
// strip, a square and a box as the brush designer links them, driven by the mouse: stops
// added on the ramp, selected, dragged past each other, pulled out and deleted; gradients
// with fewer stops given at any time; what it paints.
#include "vector/controls/colors/gradient_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/vector/controls/colors/color_test_support.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_quad.h"

namespace ko::controls_test {
namespace {

struct TStop {
  TkoColor Color;
  float Offset;
};

constexpr TkoColor Black = 0xFF000000, White = 0xFFFFFFFF, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

class GradientEditTest : public ControlsTest {
 protected:
  GradientEditTest() {
    Edit = Add<TkoGradientEdit>(50, 50, 200, 20);
    Picker = Add<TkoColorPicker>(10, 100, 20, 90);
    Quad = Add<TkoColorQuad>(40, 100, 90, 90);
    Box = Add<TkoColorBox>(140, 100, 30, 30);
    Picker->SetColorQuad(Quad);
    Quad->SetColorBox(Box);
    Edit->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
    Edit->SetOnSelectPoint(TkoNotifyEvent([this](TkoPersistent*) { ++Selections; }));
  }

  void SetStops(const std::vector<TStop>& Stops) {
    TkoGradientPoints& Points = *Edit->GetGradient()->GetPoints();
    Points.Clear();
    for (const TStop& S : Stops) {
      TkoGradientPoint* P = Points.AddPoint();
      P->SetIntColor(S.Color);
      P->SetOffset(S.Offset);
    }
    Edit->GetGradient()->Changed();
    Changes = Selections = 0;
  }
  std::vector<std::string> Stops() const {
    std::vector<std::string> Result;
    const TkoGradientPoints& Points = *Edit->GetGradient()->GetPoints();
    for (int I = 0; I < Points.Count(); ++I)
      Result.push_back(Points.GetPoint(I)->GetColor() + "@" + std::to_string(Points.GetPoint(I)->GetOffset()));
    return Result;
  }
  // The scene point of an offset along the ramp, (x - 10) / 180 in the editor.
  static float RampX(float Offset) { return 50 + 10 + 180 * Offset; }
  // The scene height of the row of stops, and of the ramp.
  static constexpr float StopY = 50 + 15, RampY = 50 + 5;

  TkoGradientEdit* Edit = nullptr;
  TkoColorPicker* Picker = nullptr;
  TkoColorQuad* Quad = nullptr;
  TkoColorBox* Box = nullptr;
  int Changes = 0;
  int Selections = 0;
};

std::string At(TkoColor Color, float Offset) { return ColorToText(Color) + "@" + std::to_string(Offset); }

TEST_F(GradientEditTest, StartsWithTheTwoDefaultStopsTheFirstSelected) {
  EXPECT_FLOAT_EQ(Edit->GetWidth(), 200);
  EXPECT_FLOAT_EQ(TkoGradientEdit(nullptr).GetHeight(), 20);
  EXPECT_TRUE(Edit->GetAutoCapture());
  EXPECT_EQ(Stops(), (std::vector<std::string>{At(Black, 0), At(White, 1)}));
  EXPECT_EQ(Edit->GetCurrentPoint(), 0);
}

TEST_F(GradientEditTest, ThePointRectsSitBelowTheRamp) {
  SetStops({{Black, 0}, {Red, 0.5f}, {White, 1}});
  EXPECT_EQ(Edit->GetPointRect(0), (TkoRect{5, 10, 15, 20}));
  EXPECT_EQ(Edit->GetPointRect(1), (TkoRect{95, 10, 105, 20}));
  EXPECT_EQ(Edit->GetPointRect(2), (TkoRect{185, 10, 195, 20}));
  EXPECT_EQ(Edit->GetPointRect(3), (TkoRect{0, 0, 0, 0}));
  EXPECT_EQ(Edit->GetPointRect(-1), (TkoRect{0, 0, 0, 0}));
}

struct TAddCase {
  const char* Name;
  std::vector<TStop> Before;
  float Offset;  // pressed on the ramp there
  std::vector<std::string> After;
  int Current;  // the selected stop afterwards
};

TEST_F(GradientEditTest, APressOnTheRampInsertsAStopOfItsColourBetweenTheStopsThere) {
  const TAddCase Cases[] = {
      {"between two stops", {{Black, 0}, {White, 1}}, 0.5f, {At(Black, 0), At(0xFF7F7F7F, 0.5f), At(White, 1)}, 1},
      {"between the second and third",
       {{Black, 0}, {Red, 0.25f}, {White, 1}},
       0.625f,
       {At(Black, 0), At(Red, 0.25f), At(0xFFFF7F7F, 0.625f), At(White, 1)},
       2},
      // Before the first stop the ramp shows its colour; the new stop comes first.
      {"before the first stop", {{Red, 0.25f}, {White, 1}}, 0.125f, {At(Red, 0.125f), At(Red, 0.25f), At(White, 1)}, 0},
      {"beyond the last stop", {{Black, 0}, {White, 0.5f}}, 0.75f, {At(Black, 0), At(White, 0.5f)}, 0},
      {"with one stop", {{Red, 0.5f}}, 0.25f, {At(Red, 0.5f)}, 0},
  };
  for (const TAddCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Edit->SetColorPicker(Picker);
    SetStops(C.Before);
    Edit->SetCurrentPoint(0);
    Picker->SetColor(Blue);
    Selections = 0;
    ClickAt(RampX(C.Offset), RampY);
    EXPECT_EQ(Stops(), C.After);
    EXPECT_EQ(Edit->GetCurrentPoint(), C.Current);
    const bool Added = C.After.size() > C.Before.size();
    EXPECT_EQ(Changes, Added ? 1 : 0);
    EXPECT_EQ(Selections, Added && C.Current != 0 ? 1 : 0);
    // The picker shows the new stop's colour, exactly.
    if (Added) {
      EXPECT_EQ(ColorToText(Picker->GetColor()), C.After[static_cast<size_t>(C.Current)].substr(0, 9));
    }
  }
}

TEST_F(GradientEditTest, TheStopAddedByAPressIsNotDraggedByIt) {
  Press(RampX(0.5f), RampY);
  Drag(RampX(0.75f), RampY);
  Release(RampX(0.75f), 50 + 60);
  EXPECT_EQ(Stops(), (std::vector<std::string>{At(Black, 0), At(0xFF7F7F7F, 0.5f), At(White, 1)}));
}

TEST_F(GradientEditTest, APressOnAStopSelectsItAndGivesThePickerItsColour) {
  Edit->SetColorPicker(Picker);
  SetStops({{Black, 0}, {0x80FF8000, 0.5f}, {White, 1}});
  Press(RampX(0.5f) + 4, StopY + 4);  // the square's edges count
  EXPECT_EQ(Edit->GetCurrentPoint(), 1);
  EXPECT_EQ(Selections, 2);  // once as it is selected, once more for the press
  EXPECT_EQ(ColorToText(Picker->GetColor()), "#80FF8000");
  EXPECT_EQ(ColorToText(Box->GetColor()), "#80FF8000");
  Release(RampX(0.5f), StopY);  // where it was
  // A press on the selected stop selects nothing new.
  Selections = Changes = 0;
  ClickAt(RampX(0.5f), StopY);
  EXPECT_EQ(Selections, 1);
  EXPECT_EQ(Changes, 1);  // the release's move put it where it was
  EXPECT_EQ(Stops()[1], At(0x80FF8000, 0.5f));
}

TEST_F(GradientEditTest, DraggingAStopPastItsNeighboursReordersTheStopsAndKeepsItSelected) {
  Edit->SetColorPicker(Picker);
  SetStops({{Black, 0}, {Red, 0.2f}, {Green, 0.4f}, {Blue, 0.6f}, {White, 1}});
  // 1. Red pressed and moved past green in one step, past blue in the next.
  Press(RampX(0.2f), StopY);
  Drag(RampX(0.5f), StopY);
  EXPECT_EQ(Stops(),
            (std::vector<std::string>{At(Black, 0), At(Green, 0.4f), At(Red, 0.5f), At(Blue, 0.6f), At(White, 1)}));
  EXPECT_EQ(Edit->GetCurrentPoint(), 2);
  Drag(RampX(0.8f), StopY);
  EXPECT_EQ(Edit->GetCurrentPoint(), 3);
  // 2. Back past both in one move.
  Drag(RampX(0.3f), StopY + 3);
  EXPECT_EQ(Stops(),
            (std::vector<std::string>{At(Black, 0), At(Red, 0.3f), At(Green, 0.4f), At(Blue, 0.6f), At(White, 1)}));
  EXPECT_EQ(Edit->GetCurrentPoint(), 1);
  // 3. Beyond the start it holds at 0, beside the black stop there.
  Release(0, StopY);
  EXPECT_EQ(Stops()[1], At(Red, 0));
  EXPECT_EQ(Edit->GetCurrentPoint(), 1);
  EXPECT_EQ(ColorToText(Picker->GetColor()), "#FFFF0000");
  EXPECT_EQ(Selections, 2);  // the press's two only
}

struct TDeleteCase {
  const char* Name;
  std::vector<TStop> Before;
  float Offset;    // of the stop pressed
  float ReleaseY;  // below the editor's top
  std::vector<std::string> After;
  int Current;
};

TEST_F(GradientEditTest, AStopLetGoFarBelowTheControlIsDeleted) {
  const TDeleteCase Cases[] = {
      {"the last of two", {{Black, 0}, {White, 1}}, 1, 40, {At(Black, 0)}, 0},
      {"the first of two", {{Black, 0}, {White, 1}}, 0, 31, {At(White, 1)}, 0},
      {"one in the middle", {{Black, 0}, {Red, 0.5f}, {White, 1}}, 0.5f, 60, {At(Black, 0), At(White, 1)}, 0},
      // Not more than 10 below: it stays.
      {"one let go near",
       {{Black, 0}, {Red, 0.5f}, {White, 1}},
       0.5f,
       30,
       {At(Black, 0), At(Red, 0.5f), At(White, 1)},
       1},
      {"the only one", {{Red, 0.5f}}, 0.5f, 60, {At(Red, 0.5f)}, 0},
  };
  for (const TDeleteCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetStops(C.Before);
    Press(RampX(C.Offset), StopY);
    Drag(RampX(C.Offset), 50 + C.ReleaseY);
    Release(RampX(C.Offset), 50 + C.ReleaseY);
    EXPECT_EQ(Stops(), C.After);
    EXPECT_EQ(Edit->GetCurrentPoint(), C.Current);
  }
}

TEST_F(GradientEditTest, APulledOutStopIsHiddenUntilItIsLetGoNearTheControl) {
  SetStops({{Black, 0}, {Red, 0.5f}, {White, 1}});
  const auto StopPixel = [&] {
    Window->Paint();
    return Scene->GetBackBuffer().GetScanline(static_cast<int>(StopY))[static_cast<int>(RampX(0.5f))];
  };
  EXPECT_EQ(StopPixel(), Red);
  // 1. Pulled far above: hidden.
  Press(RampX(0.5f), StopY);
  Drag(RampX(0.5f), 50 - 11);
  EXPECT_NE(StopPixel(), Red);
  // 2. Let go above, where nothing is deleted, without a move there first: shown again.
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, RampX(0.5f), 50 - 11);
  EXPECT_EQ(StopPixel(), Red);
  EXPECT_EQ(Edit->GetGradient()->GetPoints()->Count(), 3);
  // 3. The end stops are never hidden while pulled out.
  Press(RampX(1), StopY);
  Drag(RampX(1), 50 + 60);
  Window->Paint();
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(static_cast<int>(StopY))[static_cast<int>(RampX(1))], White);
}

TEST_F(GradientEditTest, AGradientWithFewerStopsGivenWhileAStopIsSelectedLeavesNoneSelected) {
  Edit->SetColorPicker(Picker);
  SetStops({{Black, 0}, {Red, 0.25f}, {Green, 0.5f}, {White, 1}});
  // 1. The last of four selected, and pressed.
  Press(RampX(1), StopY);
  ASSERT_EQ(Edit->GetCurrentPoint(), 3);
  // 2. The brush designer gives the editor a gradient of two stops meanwhile.
  TkoGradient Two;
  Two.GetPoints()->GetPoint(1)->SetIntColor(Blue);
  Edit->GetGradient()->Assign(Two);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ColorToText(Picker->GetColor()), "#FFFFFFFF");  // kept: no stop to show
  // 3. The drag goes on and ends below the control: nothing moves, nothing goes.
  Drag(RampX(0.5f), StopY);
  Release(RampX(0.5f), 50 + 60);
  EXPECT_EQ(Stops(), (std::vector<std::string>{At(Black, 0), At(Blue, 1)}));
  EXPECT_EQ(Edit->GetCurrentPoint(), 3);
  Edit->UpdateColorPicker();
  Edit->SetColorPicker(Picker);
  EXPECT_EQ(ColorToText(Picker->GetColor()), "#FFFFFFFF");
  Window->Paint();
  // 4. A stop chosen again is shown in the picker.
  ClickAt(RampX(1), StopY);
  EXPECT_EQ(Edit->GetCurrentPoint(), 1);
  EXPECT_EQ(ColorToText(Picker->GetColor()), "#FF0000FF");
}

TEST_F(GradientEditTest, AnEditorNoWiderThanTheRoomAtItsEndsPointsAtTheStart) {
  Edit->SetWidth(20);
  Edit->SetHeight(10);  // and no ramp above the stops
  Window->Paint();
  Edit->SetHeight(20);
  ClickAt(50 + 10, RampY);
  EXPECT_EQ(Stops(), (std::vector<std::string>{At(Black, 0), At(0xFF000000, 0), At(White, 1)}));
  Press(50 + 10, StopY);
  Drag(50 + 15, StopY);
  Release(50 + 15, StopY);
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(std::isfinite(Edit->GetGradient()->GetPoints()->GetPoint(I)->GetOffset()));
  Window->Paint();
}

TEST_F(GradientEditTest, ThePickerFollowsTheSelectedStopAndIsForgottenWhenFreed) {
  SetStops({{0x40102030, 0}, {0xC0A0B0C0, 1}});
  Edit->SetColorPicker(Picker);
  EXPECT_EQ(ColorToText(Picker->GetColor()), "#40102030");
  Edit->SetCurrentPoint(1);
  EXPECT_EQ(Selections, 1);
  EXPECT_EQ(ColorToText(Picker->GetColor()), "#C0A0B0C0");
  Edit->SetCurrentPoint(1);
  EXPECT_EQ(Selections, 1);
  // Recoloured by the designer's boxes, then shown.
  Edit->GetGradient()->GetPoints()->GetPoint(1)->SetIntColor(0xFF123456);
  Edit->UpdateColorPicker();
  EXPECT_EQ(ColorToText(Box->GetColor()), "#FF123456");
  TkoPersistent::Free(Picker);
  EXPECT_EQ(Edit->GetColorPicker(), nullptr);
  Edit->SetCurrentPoint(0);
  Edit->GetGradient()->Changed();
}

TEST_F(GradientEditTest, ItPaintsTheRampOverACheckerboardAndTheStopsBelowIt) {
  // Opaque black to transparent white.
  SetStops({{Black, 0}, {0x00FFFFFF, 1}});
  Window->Paint();
  SavePicture(*Scene, "gradient_edit.png");
  const auto Pixel = [&](float X, float Y) { return PixelAt(*Scene, 50 + X, 50 + Y); };
  // The ramp from (10, 0) to (190, 10): black at its start; near its end nearly clear over
  // a white square (180 to 190) and a grey one (170 to 180).
  EXPECT_TRUE(NearColor(Pixel(10, 5), Black, 3));
  EXPECT_TRUE(NearColor(Pixel(185, 5), 0xFFFDFDFD, 4));
  EXPECT_TRUE(NearColor(Pixel(175, 5), 0xFFD6D6D6, 6));
  // The first stop's square inside its grey and white outlines, black.
  EXPECT_EQ(Pixel(10, 15), Black);
  // The last stop's square shows its own clear colour: what lies below the editor.
  EXPECT_EQ(Pixel(190, 15), Pixel(100, 40));
  // A stop recoloured without Changed, as the brush designer's boxes do, and the editor
  // repainted: the ramp follows.
  Edit->GetGradient()->GetPoints()->GetPoint(0)->SetIntColor(Red);
  Edit->Repaint();
  Window->Paint();
  EXPECT_TRUE(NearColor(Pixel(10, 5), Red, 3));
}

}  // namespace
}  // namespace ko::controls_test

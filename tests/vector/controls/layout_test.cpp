// SPDX-License-Identifier: MIT
#include "vector/controls/layouts/layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/vector/controls/styles_test_support.h"
#include "tests/support/recording_canvas.h"
#include "vector/core/values/bounds.h"

namespace ko::styles_test {
namespace {

using Layouts = StylesTest;

struct TCell {
  // Position and size of a child after layout; == compares the floats exactly, which holds because
  // every expected value is a whole number.
  float X, Y, Width, Height;
  bool operator==(const TCell&) const = default;
};

// Lets gtest print a mismatched cell as "(x, y, w x h)".
void PrintTo(const TCell& C, std::ostream* Os) {
  *Os << "(" << C.X << ", " << C.Y << ", " << C.Width << " x " << C.Height << ")";
}

struct TGridCase {
  const char* Name;
  float Width, Height;
  TkoOrientation Orientation;
  // Left, top, right and bottom: {10, 5, 10, 0} starts the cells at (10, 5) and leaves a row 180
  // wide.
  TkoRect Margins;
  TkoRect ChildPadding;  // given to every child
  int Children;
  std::vector<TCell> Cells;
};

// Cells are 64 x 64. At width 192 the third cell ends exactly at the edge and stays. With margins
// the third cell would end at 10 + 192 = 202 > 190, so it wraps to (10, 69). Vertically, a third
// cell would end at 192 > 150, so it starts the next column at x 64. Padding 2 turns each 64-wide
// cell into 60 x 60, moved 2 in.
const TGridCase GridCases[] = {
    // 128 + 64 = 192 <= 200 keeps the third cell in the row; 256 > 200 wraps after it.
    {"ThreeInARowThenWrap",
     200,
     200,
     TkoOrientation::muHorizontal,
     {},
     {},
     4,
     {{0, 0, 64, 64}, {64, 0, 64, 64}, {128, 0, 64, 64}, {0, 64, 64, 64}}},
    {"ExactFitWrapsAtTheEdge",
     192,
     200,
     TkoOrientation::muHorizontal,
     {},
     {},
     4,
     {{0, 0, 64, 64}, {64, 0, 64, 64}, {128, 0, 64, 64}, {0, 64, 64, 64}}},
    {"PaddingInsetsTheCell",
     200,
     200,
     TkoOrientation::muHorizontal,
     {},
     {2, 2, 2, 2},
     2,
     {{2, 2, 60, 60}, {66, 2, 60, 60}}},
    {"MarginsMoveTheStartAndNarrowTheRow",
     200,
     200,
     TkoOrientation::muHorizontal,
     {10, 5, 10, 0},
     {},
     3,
     {{10, 5, 64, 64}, {74, 5, 64, 64}, {10, 69, 64, 64}}},
    {"VerticalFillsColumns",
     200,
     150,
     TkoOrientation::muVertical,
     {},
     {},
     3,
     {{0, 0, 64, 64}, {0, 64, 64, 64}, {64, 0, 64, 64}}},
    // A first cell is placed even when it does not fit; later ones overflow.
    {"TooNarrowStillPlacesEveryCell",
     30,
     30,
     TkoOrientation::muHorizontal,
     {},
     {},
     2,
     {{0, 0, 64, 64}, {0, 64, 64, 64}}},
};

class GridLayoutCases : public StylesTest, public testing::WithParamInterface<TGridCase> {};

TEST_P(GridLayoutCases, PlaceTheChildrenInCells) {
  const TGridCase& C = GetParam();
  // The size is set without a realign; Realign is called once after all children are added.
  TkoOwned<TkoGridLayout> Grid(new TkoGridLayout(nullptr));
  Grid->SetSizeNoUpdate(C.Width, C.Height);
  Grid->GetMargins()->SetRect(C.Margins);
  Grid->SetOrientation(C.Orientation);
  std::vector<TkoVisualObject*> Children;
  for (int I = 0; I < C.Children; ++I) {
    auto* Child = new TkoLayout(nullptr);
    Child->GetPadding()->SetRect(C.ChildPadding);
    Child->SetAlign(TkoAlign::maClient);  // ignored by the grid
    Grid->AddObject(Child);
    Children.push_back(Child);
  }
  Grid->Realign();
  std::vector<TCell> Cells;
  for (TkoVisualObject* Child : Children)
    Cells.push_back(
        {Child->GetPosition()->GetX(), Child->GetPosition()->GetY(), Child->GetWidth(), Child->GetHeight()});
  EXPECT_EQ(Cells, C.Cells);
}

// Each instance is named after its case, so a failure says which layout broke.
INSTANTIATE_TEST_SUITE_P(Layouts, GridLayoutCases, testing::ValuesIn(GridCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The hidden child keeps cell 0, so the shown one lands at x 50 once the item width is 50; each
// setter realigns without an explicit Realign call.
TEST_F(Layouts, InvisibleGridChildrenStillTakeACellAndSettersRealign) {
  TkoOwned<TkoGridLayout> Grid(new TkoGridLayout(nullptr));
  Grid->SetSizeNoUpdate(200, 200);
  auto* Hidden = new TkoLayout(nullptr);
  Hidden->SetVisible(false);
  auto* Shown = new TkoLayout(nullptr);
  Grid->AddObject(Hidden);
  Grid->AddObject(Shown);
  Grid->SetItemWidth(50);
  EXPECT_EQ(Shown->GetPosition()->GetX(), 50);
  Grid->SetItemHeight(20);
  EXPECT_EQ(Shown->GetHeight(), 20);
  Grid->SetOrientation(TkoOrientation::muVertical);
  EXPECT_EQ(Shown->GetPosition()->GetX(), 0);
  // Vertically the second cell is below the first, one item height of 20 down.
  EXPECT_EQ(Shown->GetPosition()->GetY(), 20);
}

TEST_F(Layouts, AScaledLayoutScalesItsChildrenByItsSizeOverItsReferenceSize) {
  TStyledScene Scene(nullptr);
  auto* Scaled = new TkoScaledLayout(nullptr);
  // A new scaled layout starts with a reference width of 50.
  EXPECT_EQ(Scaled->GetOriginalWidth(), 50);
  Scene.AddObject(Scaled);
  auto* Child = new TkoLayout(nullptr);
  Child->SetSizeNoUpdate(10, 10);
  Scaled->AddObject(Child);
  Scaled->SetOriginalWidth(50);
  Scaled->SetWidth(100);
  EXPECT_EQ(Scaled->GetOriginalWidth(), 50);
  // 100 / 50 gives a factor of 2, so the 10-wide child ends at x 20.
  EXPECT_EQ(Child->GetAbsoluteRect().Right, 20);  // twice its width
  // In the designer resizing changes the reference size: the factor returns to 1.
  Scene.Designing = true;
  Scaled->SetWidth(120);
  EXPECT_EQ(Scaled->GetOriginalWidth(), 120);
  EXPECT_EQ(Child->GetAbsoluteRect().Right, 10);
  TkoPersistent::Free(Scaled);
}

TEST_F(Layouts, AReferenceSizeBelowOneIsStoredAsOne) {
  TkoOwned<TkoScaledLayout> Scaled(new TkoScaledLayout(nullptr));
  // Zero, negative and fractional values below one are all stored as 1.
  for (const float Value : {0.f, -5.f, 0.5f}) {
    Scaled->SetOriginalWidth(Value);
    Scaled->SetOriginalHeight(Value);
    EXPECT_EQ(Scaled->GetOriginalWidth(), 1) << Value;
    EXPECT_EQ(Scaled->GetOriginalHeight(), 1) << Value;
  }
}

// The recording canvas keeps each drawing call with the state it was made in, so an empty list
// means nothing was drawn.
TEST_F(Layouts, LayoutsOutlineThemselvesOnlyWhileTheHostDesigns) {
  TStyledScene Scene(nullptr);
  TkoRecordingCanvas Canvas(64, 64);
  Scene.Canvas = &Canvas;
  auto* Layout = new TkoLayout(nullptr);
  Layout->SetSizeNoUpdate(40, 20);
  Scene.AddObject(Layout);
  Layout->Paint();
  EXPECT_TRUE(Canvas.Calls.empty());
  Scene.Designing = true;
  Layout->Paint();
  ASSERT_FALSE(Canvas.Calls.empty());
  bool Drawn = false;
  for (const TkoRecordedCall& C : Canvas.Calls)
    if (C.Name == "DrawRect") {
      Drawn = true;
      // A translucent grey outline, 1 wide and dashed.
      EXPECT_EQ(C.State.Stroke.Color, 0xA0909090u);
      EXPECT_EQ(C.State.StrokeThickness, 1);
      EXPECT_EQ(C.State.StrokeDash, TkoStrokeDash::muDashDash);
    }
  EXPECT_TRUE(Drawn);
  // After painting, the canvas dash is back to solid, so later drawing is not dashed.
  EXPECT_EQ(Canvas.GetStrokeDash(), TkoStrokeDash::muDashSolid);
  // A layout that is part of a style is never outlined.
  Canvas.Calls.clear();
  // A locked layout is drawn with no outline even while designing.
  Layout->SetLocked(true);
  Layout->Paint();
  EXPECT_TRUE(Canvas.Calls.empty());
  TkoPersistent::Free(Layout);
}

}  // namespace
}  // namespace ko::styles_test

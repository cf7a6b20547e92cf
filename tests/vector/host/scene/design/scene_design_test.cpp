// SPDX-License-Identifier: MIT
// Design-time editing of the 2D host with the mouse: selection and grips, moves, resizes
// with mirroring, rotation, grid and line snapping, Alt-drag re-parenting, the multiple
// selection and Delete.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vector/host/scene/design/design_test_support.h"

namespace ko::scene_test {
namespace {

using DesignEditTest = DesignFixture;
// Key states for Ctrl-clicks and Alt-drags.
constexpr TkoShiftState Ctrl{TkoShift::ssCtrl};
constexpr TkoShiftState Alt{TkoShift::ssAlt};

// The object lies at (50, 30) and is 40 x 20: its grips sit on its corners, the middles
// of its edges and 10 above its top edge.
const TGripDrag GripDrags[] = {
    {"move", {70, 40}, {80, 45}, TkoDesignDrag::Move, {60, 35, 100, 55}},
    {"top-left", {50, 30}, {45, 25}, TkoDesignDrag::TopLeft, {45, 25, 90, 50}},
    {"top-right", {90, 30}, {95, 20}, TkoDesignDrag::TopRight, {50, 20, 95, 50}},
    {"bottom-left", {50, 50}, {40, 55}, TkoDesignDrag::BottomLeft, {40, 30, 90, 55}},
    {"bottom-right", {90, 50}, {100, 60}, TkoDesignDrag::BottomRight, {50, 30, 100, 60}},
    {"top", {70, 30}, {70, 25}, TkoDesignDrag::Top, {50, 25, 90, 50}},
    {"bottom", {70, 50}, {72, 58}, TkoDesignDrag::Bottom, {50, 30, 90, 58}},
    {"left", {50, 40}, {44, 41}, TkoDesignDrag::Left, {44, 30, 90, 50}},
    {"right", {90, 40}, {100, 40}, TkoDesignDrag::Right, {50, 30, 100, 50}},
    // Past the opposite edge the object mirrors instead of getting a negative size.
    {"bottom-right past the left edge", {90, 50}, {30, 50}, TkoDesignDrag::BottomRight, {30, 30, 50, 50}},
    {"top past the bottom edge", {70, 30}, {70, 60}, TkoDesignDrag::Top, {50, 50, 90, 60}},
    // From straight above the centre to straight right of it: a quarter turn clockwise.
    {"rotate", {70, 20}, {90, 40}, TkoDesignDrag::Rotate, {60, 20, 80, 60}, 90},
};

// Runs the GripDrags table, one test per row.
class GripDragTest : public DesignFixture, public testing::WithParamInterface<TGripDrag> {};

TEST_P(GripDragTest, DragsTheSelectionAndReportsTheChange) {
  const TGripDrag& Case = GetParam();
  TLoggingObject* A = Add("a", 50, 30, 40, 20);
  // A first click selects the object; only then does a press on a grip start a grip drag.
  Press(70, 40);
  Release(70, 40);
  ASSERT_EQ(Design().GetSelected(), A);
  // Counts the hook's modification calls before the drag, so exactly one can be expected for it.
  const int Before = Hook->Modifications;
  Press(Case.From.X, Case.From.Y);
  // The kind of drag is decided at the press, from where it lands on the selection.
  EXPECT_EQ(Design().GetDrag(), Case.Drag);
  EXPECT_EQ(Design().GetSelected(), A);
  DragTo(Case.To.X, Case.To.Y);
  Release(Case.To.X, Case.To.Y);
  // Absolute rectangle and angle after the drag must match the row.
  ExpectRect(A->GetAbsoluteRect(), Case.Expected);
  EXPECT_NEAR(A->GetRotateAngle(), Case.Angle, 1e-3);
  EXPECT_EQ(Design().GetDrag(), TkoDesignDrag::None);
  // Edge resizes and rotations are changes as much as moves and corner resizes.
  EXPECT_EQ(Hook->Modifications, Before + 1);
}

// GripDragName turns each row's name into the test name, as "bottomrightpasttheleftedge".
INSTANTIATE_TEST_SUITE_P(Grips, GripDragTest, testing::ValuesIn(GripDrags), GripDragName);

TEST_F(DesignEditTest, ATurnAcrossTheBackOfTheCentreStaysFinite) {
  TLoggingObject* A = Add("a", 50, 30, 40, 20);
  Press(70, 40);
  Release(70, 40);
  // The rotation grip sits 10 above the middle of the top edge: (70, 30 - 10).
  Press(70, 20);   // the rotation grip, straight above the centre (70, 40)
  DragTo(70, 60);  // straight below: the vectors are antiparallel
  Release(70, 60);
  // Antiparallel vectors give a half turn of either sign, so only the magnitude is checked.
  EXPECT_NEAR(std::fabs(A->GetRotateAngle()), 180, 1e-3);
}

TEST_F(DesignEditTest, GridSnappingDropsTheFractionTowardZero) {
  // Grid snapping only, so line snapping cannot move the result.
  Design().SetSnapToGrid(true);
  Design().SetSnapToLines(false);
  struct TCase {
    float StartX, PressX, ToX, Expected;
  };
  // 5 moved by 13.7 - 8 = 5.7 is 10.7, giving 10; 2 moved by 0.5 - 6 = -5.5 is -3.5, giving -3 and
  // not -4, since the fraction drops toward zero.
  for (const TCase& Case : {TCase{5, 8, 13.7f, 10}, TCase{2, 6, 0.5f, -3}}) {
    TLoggingObject* A = Add("a", Case.StartX, 5, 10, 10);
    Press(Case.PressX, 8);
    DragTo(Case.ToX, 8);
    Release(Case.ToX, 8);
    EXPECT_FLOAT_EQ(A->GetPosition()->GetX(), Case.Expected);
    // Each case frees its object so the next one starts from the same tree.
    TkoPersistent::Free(A);
  }
}

TEST_F(DesignEditTest, AMoveSnapsToASiblingsEdgeBelowTwoAndDrawsTheLine) {
  TLoggingObject* B = Add("b", 100, 10, 30, 30);
  struct TCase {
    float ToX, ExpectedX;
    bool Snaps;
  };
  // A at 90 moved by 103.5 - 95 = 8.5 is at 98.5, 1.5 from B's left edge, and snaps to 100; moved
  // by 8 it is 2 away, which is not below two, and stays at 98.
  for (const TCase& Case : {TCase{103.5f, 100, true}, TCase{103, 98, false}}) {
    TLoggingObject* A = Add("a", 90, 60, 20, 20);
    Press(95, 65);
    DragTo(Case.ToX, 65);
    EXPECT_FLOAT_EQ(A->GetPosition()->GetX(), Case.ExpectedX);
    EXPECT_EQ(Design().GetSnapPartners(),
              Case.Snaps ? std::vector<TkoVisualObject*>{B} : std::vector<TkoVisualObject*>{});
    if (Case.Snaps) {
      // A snap also shifts the mouse position by the snap distance, 1.5 here, so the grab point
      // stays on the object.
      EXPECT_FLOAT_EQ(Scene->GetMousePos().X, Case.ToX + 1.5f);
    }
    Release(Case.ToX, 65);
    // Snap partners last only as long as the drag.
    EXPECT_TRUE(Design().GetSnapPartners().empty());
    TkoPersistent::Free(A);
  }
}

TEST_F(DesignEditTest, AResizePointSnapsToAPartnersEdgeBelowFour) {
  Add("b", 100, 10, 30, 30);  // right edge at 130
  for (const auto& [ToX, Width] : {std::pair{126.1f, 30.0f}, std::pair{126.0f, 26.0f}}) {
    TLoggingObject* A = Add("a", 100, 60, 20, 20);  // left-aligned with b: a partner
    // A click off both objects, then one on a, so a is selected fresh before its right grip is
    // pressed.
    Press(80, 70);
    Release(80, 70);
    Press(110, 70);  // select a
    Release(110, 70);
    Press(120, 70);  // its right grip
    ASSERT_EQ(Design().GetDrag(), TkoDesignDrag::Right);
    DragTo(ToX, 70);
    // A right edge at 126.1 is 3.9 from B's 130 and snaps, giving width 30; at 126.0 it is 4 away,
    // not below four, giving width 26.
    EXPECT_NEAR(A->GetWidth(), Width, 1e-3);
    Release(ToX, 70);
    TkoPersistent::Free(A);
  }
}

TEST_F(DesignEditTest, AltDragPutsTheSelectionIntoTheObjectUnderTheMouseWithoutAJump) {
  TLoggingObject* A = Add("a", 10, 10, 20, 20);
  TLoggingObject* B = Add("b", 100, 10, 60, 60);
  Press(15, 15);
  // Moved by (95, 5), A's absolute origin is (105, 15), inside B at (100, 10).
  DragTo(110, 20, Alt);
  EXPECT_EQ(A->GetParent(), B);
  EXPECT_EQ(Design().GetPlaceObject(), B);
  // A is re-parented without changing its absolute rectangle: it is at local (5, 5) in B.
  ExpectRect(A->GetAbsoluteRect(), {105, 15, 125, 35});
  Release(110, 20);
  // The drop target is cleared on release.
  EXPECT_EQ(Design().GetPlaceObject(), nullptr);
}

TEST_F(DesignEditTest, AltDragIntoTheSelectionsOwnDescendantIsRefused) {
  TLoggingObject* A = Add("a", 20, 20, 60, 60);
  TLoggingObject* C = MakeObject("c", &Log, 40, 40, 10, 10);
  C->SetParent(A);
  Press(25, 25);
  ASSERT_EQ(Design().GetSelected(), A);
  // The child comes under the mouse while the selection is being dragged.
  C->GetPosition()->SetPoint({10, 10});
  DragTo(31, 31, Alt);
  // Dropping into the selection's own child is refused: neither parent changes and there is no
  // drop target.
  EXPECT_EQ(A->GetParent(), Root);
  EXPECT_EQ(C->GetParent(), A);
  EXPECT_EQ(Design().GetPlaceObject(), nullptr);
  Release(31, 31);
}

TEST_F(DesignEditTest, CtrlClicksToggleMembersAndFreedMembersLeaveTheList) {
  TLoggingObject* A = Add("a", 10, 10, 20, 20);
  TLoggingObject* B = Add("b", 40, 10, 20, 20);
  TLoggingObject* C = Add("c", 70, 10, 20, 20);
  Press(15, 15);
  Release(15, 15);
  // After a plain click on A, Ctrl-clicks add B and C to the multiple selection, while A stays the
  // primary selection outside that list.
  Press(45, 15, Ctrl);
  Release(45, 15);
  Press(75, 15, Ctrl);
  Release(75, 15);
  EXPECT_EQ(Design().GetMultiSelection(), (std::vector<TkoVisualObject*>{B, C}));
  EXPECT_EQ(Hook->LastOthers, (std::vector<TkoObject*>{B, C}));
  // A Ctrl-click on a member removes it.
  Press(45, 15, Ctrl);  // b again: out
  Release(45, 15);
  EXPECT_EQ(Design().GetMultiSelection(), (std::vector<TkoVisualObject*>{C}));
  EXPECT_EQ(Design().GetSelected(), A);
  // Freeing a member takes it out of the list, and the hook is told of the new, empty list.
  TkoPersistent::Free(C);
  EXPECT_TRUE(Design().GetMultiSelection().empty());
  EXPECT_TRUE(Hook->LastOthers.empty());  // the hook was told c went
  Press(45, 15, Ctrl);
  Release(45, 15);
  EXPECT_EQ(Hook->LastOthers, (std::vector<TkoObject*>{B}));
  // A plain click starts over.
  Press(45, 15);
  Release(45, 15);
  EXPECT_TRUE(Design().GetMultiSelection().empty());
  EXPECT_EQ(Design().GetSelected(), B);
}

TEST_F(DesignEditTest, AFreedSnapPartnerOrDropTargetIsForgotten) {
  TLoggingObject* B = Add("b", 100, 10, 30, 30);
  Add("a", 90, 60, 20, 20);
  Press(95, 65);
  // 1.5 from B's edge, so B becomes the partner.
  DragTo(103.5f, 65);
  ASSERT_EQ(Design().GetSnapPartners().size(), 1u);
  // Freeing the partner removes it at once; the following drag and release must run without it.
  TkoPersistent::Free(B);
  EXPECT_TRUE(Design().GetSnapPartners().empty());
  DragTo(104, 65);
  Release(104, 65);
}

TEST_F(DesignEditTest, DeleteFreesTheSelectionTellsTheHookAndKeepsTheRoot) {
  TLoggingObject* A = Add("a", 10, 10, 20, 20);
  const TkoWeakPtr<TkoVisualObject> Weak(A);
  Press(15, 15);
  Release(15, 15);
  const int Before = Hook->Modifications;
  // KeyUp takes the key through a variable, so it is set to VK_DELETE again before the second
  // call.
  uint16_t Key = VK_DELETE;
  Scene->KeyUp(Key, {});
  EXPECT_EQ(Weak.get(), nullptr);
  EXPECT_EQ(Design().GetSelected(), Root);
  EXPECT_EQ(Hook->Selections.back(), Root);
  // One delete is one modification, and the selection goes to the root.
  EXPECT_EQ(Hook->Modifications, Before + 1);
  Key = VK_DELETE;
  Scene->KeyUp(Key, {});
  // Delete with the root selected keeps the root.
  EXPECT_EQ(Scene->GetRoot(), Root);
  EXPECT_EQ(Design().GetSelected(), Root);
}

TEST_F(DesignEditTest, GripsAreHitAtTheirCornersAndHoverFollowsTheMouse) {
  TLoggingObject* A = Add("a", 50, 30, 40, 20);
  Press(70, 40);
  Release(70, 40);
  // A grip is hit slightly outside the corner, here 2 past it in both directions.
  Press(48, 28);  // local (-2, -2)
  EXPECT_EQ(Design().GetDrag(), TkoDesignDrag::TopLeft);
  EXPECT_EQ(Design().GetSelected(), A);
  Release(48, 28);
  // The rotation grip at (70, 20) lights up under the mouse and goes dark once the mouse leaves
  // it.
  Scene->MouseMove({}, 70, 20);
  EXPECT_TRUE(Design().GetGripHover(TkoGrip::Rotation));
  Scene->MouseMove({}, 70, 40);
  EXPECT_FALSE(Design().GetGripHover(TkoGrip::Rotation));
}

TEST_F(DesignEditTest, TheFirstClickIntoAnEmptyHostMakesANamedBackgroundRoot) {
  Scene->RemoveObject(Root);
  TkoPersistent::Free(Root);
  Root = nullptr;
  // The first click into a host with no root creates a Background root named "Root1" with the
  // host's width of 200.
  Press(10, 10);
  Release(10, 10);
  ASSERT_NE(Scene->GetRoot(), nullptr);
  EXPECT_EQ(Scene->GetRoot()->ClassName(), "TkoBackground");
  EXPECT_EQ(Scene->GetRoot()->GetName(), "Root1");
  EXPECT_FLOAT_EQ(Scene->GetRoot()->AsVisualObject()->GetWidth(), 200);
}

TEST_F(DesignEditTest, TheDesignHitTestTakesClicksOnObjectsAndDuringMoves) {
  Root->SetVisible(true);
  TLoggingObject* A = Add("a", 10, 10, 20, 20);
  // DesignHitTest answers 1 where an object takes the click and 0 where none does.
  EXPECT_EQ(Scene->DesignHitTest({15, 15}), 1);
  // With the root locked, (150, 80) lies over no object that takes the click.
  Root->SetLocked(true);  // nothing but a answers at (150, 80) now
  EXPECT_EQ(Scene->DesignHitTest({150, 80}), 0);
  Press(15, 15);
  EXPECT_EQ(Design().GetSelected(), A);
  // While A is being moved, any point answers 1, so the move keeps the mouse; after release it
  // goes back to 0.
  EXPECT_EQ(Scene->DesignHitTest({150, 80}), 1);
  Release(15, 15);
  EXPECT_EQ(Scene->DesignHitTest({150, 80}), 0);
}

}  // namespace
}  // namespace ko::scene_test

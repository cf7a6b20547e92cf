// SPDX-License-Identifier: MIT
// Design-time editing of an object layer's 2D tree with the mouse, through the 3D view:
// selection and grip drags, the first root, rotation, Alt re-parenting and its refusal
// inside the selection's own subtree, the multiple selection with freed members, Delete,
// grid snapping of the layer's mouse position, and the stored design settings.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "scene3d/core/objects/qe_object.h"
#include "tests/scene3d/objects/layers/design/layer_design_fixture.h"

namespace ko {
namespace {

constexpr TkoShiftState Ctrl{TkoShift::ssCtrl};
constexpr TkoShiftState Alt{TkoShift::ssAlt};

using scene_test::ExpectRect;
using scene_test::TGripDrag;

// The box lies at (50, 30) of the layer and is 40 x 20.
const TGripDrag GripDrags[] = {
    {"move", {70, 40}, {80, 45}, TkoDesignDrag::Move, {60, 35, 100, 55}},
    {"top-right", {90, 30}, {95, 20}, TkoDesignDrag::TopRight, {50, 20, 95, 50}},
    {"bottom", {70, 50}, {72, 58}, TkoDesignDrag::Bottom, {50, 30, 90, 58}},
    {"left", {50, 40}, {44, 41}, TkoDesignDrag::Left, {44, 30, 90, 50}},
    // Past the opposite corner the box mirrors instead of getting a negative size.
    {"bottom-right past the top-left", {90, 50}, {30, 10}, TkoDesignDrag::BottomRight, {30, 10, 50, 30}},
    {"rotate", {70, 20}, {90, 40}, TkoDesignDrag::Rotate, {60, 20, 80, 60}, 90},
};

class LayerGripDrag : public LayerDesign, public testing::WithParamInterface<TGripDrag> {};

TEST_P(LayerGripDrag, DragsTheSelectionOnTheLayerAndReportsTheChange) {
  const TGripDrag& Case = GetParam();
  TkoLayout* A = AddBox("a", 50, 30, 40, 20);
  Click(70, 40);
  ASSERT_EQ(Design().GetSelected(), A);
  EXPECT_EQ(Layer->GetSelected(), A);
  EXPECT_EQ(Hook->Selections.back(), A);
  const int Before = Hook->Modifications;
  Press(Case.From.X, Case.From.Y);
  EXPECT_EQ(Design().GetDrag(), Case.Drag);
  DragTo(Case.To.X, Case.To.Y);
  Release(Case.To.X, Case.To.Y);
  ExpectRect(A->GetAbsoluteRect(), Case.Expected, 1e-2f);
  EXPECT_NEAR(A->GetRotateAngle(), Case.Angle, 1e-2);
  EXPECT_EQ(Design().GetDrag(), TkoDesignDrag::None);
  EXPECT_EQ(Hook->Modifications, Before + 1);
}

INSTANTIATE_TEST_SUITE_P(Grips, LayerGripDrag, testing::ValuesIn(GripDrags), scene_test::GripDragName);

TEST_F(LayerDesign, AReleaseWhoseRayMissesTheLayerStillEndsTheDrag) {
  TkoLayout* A = AddBox("a", 50, 30, 40, 20);
  Click(70, 40);
  Press(90, 50);
  ASSERT_EQ(Design().GetDrag(), TkoDesignDrag::BottomRight);
  const int Before = Hook->Modifications;
  // A ray far off the layer, leaving it behind.
  Layer->MouseUp3D(TkoMouseButton::mbLeft, {}, 0, 0, {100000, 100000, 100000, 1}, {1, 0, 0, 0});
  EXPECT_EQ(Design().GetDrag(), TkoDesignDrag::None);
  EXPECT_EQ(Hook->Modifications, Before + 1);
  // A later move with the button held no longer resizes.
  DragTo(120, 80);
  EXPECT_FLOAT_EQ(A->GetWidth(), 40);
}

TEST_F(LayerDesign, AFirstPressIntoAnEmptyLayerMakesANamedLayoutRootThatFitsIt) {
  TqeGUIObjectLayer* Empty = NewLayer();
  Empty->GetPosition()->SetPoint({600, 400, 0});  // beside the first, at (500, 350)
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 510, 360);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 510, 360);
  ASSERT_EQ(Empty->GetRootCount(), 1);
  auto* New = dynamic_cast<TkoLayout*>(Empty->GetRoot());
  ASSERT_NE(New, nullptr);
  EXPECT_EQ(New->GetName(), "Root1");
  EXPECT_EQ(New->GetOwner(), Form.get());
  ExpectRect(New->GetAbsoluteRect(), {0, 0, 200, 100});
}

TEST_F(LayerDesign, TheRotationGripAboveTheSelectionWinsOverTheObjectUnderIt) {
  AddBox("a", 50, 12, 40, 20);
  Click(70, 20);
  Press(70, 2);  // 10 above the top edge, over the root
  EXPECT_EQ(Design().GetDrag(), TkoDesignDrag::Rotate);
  // Straight above the centre to straight below: antiparallel, the cosine stays in range.
  DragTo(70, 42);
  Release(70, 42);
  auto* A = Design().GetSelected();
  ASSERT_NE(A, nullptr);
  EXPECT_NEAR(std::fabs(A->GetRotateAngle()), 180, 1e-2);
}

TEST_F(LayerDesign, AltDragPutsTheSelectionIntoTheBoxUnderTheMouseWithoutAJump) {
  TkoLayout* A = AddBox("a", 10, 10, 20, 20);
  TkoLayout* B = AddBox("b", 100, 10, 60, 60);
  Press(15, 15);
  DragTo(110, 20, Alt);
  EXPECT_EQ(A->GetParent(), B);
  EXPECT_EQ(Layer->GetPlaceObject(), B);
  ExpectRect(A->GetAbsoluteRect(), {105, 15, 125, 35});
  Release(110, 20);
  EXPECT_EQ(Layer->GetPlaceObject(), nullptr);
}

TEST_F(LayerDesign, AltDragIntoTheSelectionsOwnChildIsRefused) {
  TkoLayout* A = AddBox("a", 20, 20, 60, 60);
  TkoLayout* C = AddBox("c", 40, 40, 10, 10, A);
  Press(25, 25);
  ASSERT_EQ(Design().GetSelected(), A);
  // The child comes under the mouse while its parent is dragged.
  C->GetPosition()->SetPoint({10, 10});
  DragTo(31, 31, Alt);
  EXPECT_EQ(A->GetParent(), Root);
  EXPECT_EQ(C->GetParent(), A);
  EXPECT_EQ(Layer->GetPlaceObject(), nullptr);
  Release(31, 31);
}

TEST_F(LayerDesign, CtrlClicksToggleMembersAndFreedMembersLeaveEveryDesignerReference) {
  TkoLayout* A = AddBox("a", 10, 10, 20, 20);
  TkoLayout* B = AddBox("b", 40, 10, 20, 20);
  TkoLayout* C = AddBox("c", 70, 10, 20, 20);
  Click(15, 15);
  Click(45, 15, Ctrl);
  Click(75, 15, Ctrl);
  EXPECT_EQ(Design().GetMultiSelection(), (std::vector<TkoVisualObject*>{B, C}));
  EXPECT_EQ(Hook->LastOthers, (std::vector<TkoObject*>{B, C}));
  Click(45, 15, Ctrl);  // b again: out
  EXPECT_EQ(Design().GetMultiSelection(), (std::vector<TkoVisualObject*>{C}));
  EXPECT_EQ(Design().GetSelected(), A);
  TkoPersistent::Free(C);
  EXPECT_TRUE(Design().GetMultiSelection().empty());
  EXPECT_TRUE(Hook->LastOthers.empty());
  // A freed selection leaves the layer without one; design input and painting go on.
  TkoPersistent::Free(A);
  EXPECT_EQ(Layer->GetSelected(), nullptr);
  Press(45, 15);
  DragTo(50, 20);
  Release(50, 20);
  Layer->BeforePaint();
  Layer->Render();
  EXPECT_EQ(Design().GetSelected(), B);
}

TEST_F(LayerDesign, TheDeleteKeyFreesTheSelectionTellsTheHookAndKeepsTheRoot) {
  TkoLayout* A = AddBox("a", 10, 10, 20, 20);
  const TkoWeakPtr<TkoVisualObject> Weak(A);
  Click(15, 15);
  const int Before = Hook->Modifications;
  std::uint16_t Key = VK_DELETE;
  char16_t Char = 0;
  Layer->KeyUp(Key, Char, {});
  EXPECT_EQ(Weak.get(), nullptr);
  EXPECT_EQ(Layer->GetSelected(), Root);
  EXPECT_EQ(Hook->Selections.back(), Root);
  EXPECT_EQ(Hook->Modifications, Before + 1);
  Key = VK_DELETE;
  Layer->KeyUp(Key, Char, {});
  EXPECT_EQ(Layer->GetRoot(), Root);
  EXPECT_EQ(Layer->GetSelected(), Root);
}

TEST_F(LayerDesign, AMoveSnapsToASiblingsEdgeBelowTwoUnits) {
  TkoLayout* B = AddBox("b", 100, 10, 30, 30);
  struct TCase {
    float ToX, ExpectedX;
    bool Snaps;
  };
  for (const TCase& Case : {TCase{103.5f, 100, true}, TCase{103, 98, false}}) {
    TkoLayout* A = AddBox("a", 90, 60, 20, 20);
    Press(95, 65);
    DragTo(Case.ToX, 65);
    EXPECT_FLOAT_EQ(A->GetPosition()->GetX(), Case.ExpectedX) << Case.ToX;
    EXPECT_EQ(Design().GetSnapPartners(),
              Case.Snaps ? std::vector<TkoVisualObject*>{B} : std::vector<TkoVisualObject*>{});
    Release(Case.ToX, 65);
    TkoPersistent::Free(A);
  }
}

TEST_F(LayerDesign, SnappingToTheGridTruncatesTheLayersMousePosition) {
  Design().SetSnapToGrid(true);
  Design().SetSnapToLines(false);
  TkoLayout* A = AddBox("a", 5, 5, 10, 10);
  Press(8, 8);
  DragTo(13.7f, 8);
  EXPECT_EQ(Layer->GetMousePos().X, 13);
  Release(13.7f, 8);
  EXPECT_FLOAT_EQ(A->GetPosition()->GetX(), 10);
}

TEST_F(LayerDesign, TheDesignSettingsTravelWithTheLayerAndTheGridShowsOnlyWhileDesigning) {
  Design().SetSnapToGrid(true);
  Design().SetSnapToLines(false);
  Design().SetSnapGridShow(true);
  std::stringstream Stream;
  Layer->SaveToStream(Stream);
  TkoOwned<TqeObject> Read(CreateObjectFromStream(nullptr, Stream));
  auto* Copy = dynamic_cast<TqeGUIObjectLayer*>(Read.get());
  ASSERT_NE(Copy, nullptr);
  EXPECT_TRUE(Copy->GetDesign().GetSnapToGrid());
  EXPECT_FALSE(Copy->GetDesign().GetSnapToLines());
  EXPECT_FALSE(Copy->GetDesign().GetSnapGridShow()) << "the copy is not designed";
}

// In a designing 3D scene the scene's mouse editing hands presses on the selected layer to
// the layer's own design editing.
TEST_F(LayerDesign, InADesigningSceneTheSelectedLayerTakesThePressesOnItsTree) {
  TkoLayout* A = AddBox("a", 50, 12, 40, 20);
  Scene->SetDesigningFlag(true);
  Scene->SetSelected(Layer);
  Click(70, 20);
  EXPECT_EQ(Design().GetSelected(), A);
  EXPECT_EQ(Scene->GetSelected(), Layer);
  Press(70, 20);
  DragTo(80, 25);
  Release(80, 25);
  EXPECT_EQ(A->GetPositionPoint(), (TkoPoint{60, 17}));
}

}  // namespace
}  // namespace ko

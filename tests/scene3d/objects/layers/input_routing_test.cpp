// SPDX-License-Identifier: MIT
// Input through object layers in a 3D scene: presses, moves and releases with the 2D
// capture, hover, the wheel, keys and the Tab cycle through two layers, hints, drops
// from other programs, and the layer's own moves and resizes by the mouse. Each
// scenario drives the scene with client points and reads what the 2D objects got.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene3d/objects/gui/qe_gui_selection.h"
#include "tests/scene3d/objects/layers/input_fixture.h"

namespace ko {
namespace {

using Strings = std::vector<std::string>;
constexpr std::uint16_t VK_TAB = 9;

// Panel A spans client pixels (100, 100) to (300, 200); its controls a1 and a2 lie at
// layer (10, 10) and (100, 10), 60 x 30 each.
class LayerRouting : public LayerInput {
 protected:
  void SetUp() override {
    LayerInput::SetUp();
    A = AddLayer("A", 100, 100, 200, 100);
    A1 = Add2D(*A, "a1", 10, 10, 60, 30);
    A2 = Add2D(*A, "a2", 100, 10, 60, 30);
  }
  TqeGUIObjectLayer* A = nullptr;
  TLoggingObject *A1 = nullptr, *A2 = nullptr;
};

TEST_F(LayerRouting, PressMoveAndReleaseOutsideReachTheCapturingControl) {
  // A small panel from (20, 20) to (100, 70): its ten-fold box ends well inside the window.
  TqeGUIObjectLayer* S = AddLayer("S", 20, 20, 80, 50);
  TLoggingObject* S1 = Add2D(*S, "s1", 10, 10, 60, 30);
  S1->SetAutoCapture(true);
  // 1. A press on s1 reaches it in its own coordinates; s1 takes the 2D capture, and the
  //    layer holds the scene's.
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 45, 45);
  EXPECT_EQ(TakeLog(), Strings{"s1.MouseDown(15,15)"});
  EXPECT_EQ(S->GetCaptured(), S1);
  EXPECT_EQ(Scene->GetCaptured(), S);
  // 2. Moving off the layer keeps reporting to s1, beyond the layer's edge, with no hover
  //    change.
  Scene->MouseMove({}, 50, 250);
  EXPECT_EQ(TakeLog(), Strings{"s1.MouseMove(20,220)"});
  // 3. Far beyond even the captured box, nothing arrives...
  Scene->MouseMove({}, 700, 500);
  EXPECT_EQ(TakeLog(), Strings{});
  // 4. ...yet the release there ends s1's press at the last position it saw.
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 700, 500);
  EXPECT_EQ(TakeLog(), Strings{"s1.MouseUp(20,220)"});
  EXPECT_EQ(S->GetCaptured(), nullptr);
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
}

TEST_F(LayerRouting, ReleaseOverAnEmptyPartOfThePanelReachesTheCapturingControl) {
  A1->SetAutoCapture(true);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 125, 125);
  Scene->MouseMove({}, 150, 180);  // layer (50, 80): nothing there
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 150, 180);
  EXPECT_EQ(TakeLog(), (Strings{"a1.MouseDown(15,15)", "a1.MouseMove(40,70)", "a1.MouseUp(40,70)"}));
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
}

TEST_F(LayerRouting, ReleaseWithoutAMoveIsReportedAtThePress) {
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 205, 115);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 250, 190);
  EXPECT_EQ(TakeLog(), (Strings{"a2.MouseDown(5,5)", "a2.MouseUp(5,5)", "a2.Click"}));
}

TEST_F(LayerRouting, HoverFollowsTheMouseAcrossControlsAndOffTheLayer) {
  A1->SetCursor(5);
  // Over a1, then onto a2: a1 leaves before a2 enters.
  Scene->MouseMove({}, 120, 120);
  EXPECT_EQ(Window->Cursor, 5) << "the 2D object's cursor";
  Scene->MouseMove({}, 210, 120);
  EXPECT_EQ(Window->Cursor, 0);
  // Empty space of the layer is not the layer's: the mouse leaves it altogether.
  Scene->MouseMove({}, 150, 180);
  EXPECT_EQ(TakeLog(), (Strings{"a1.MouseEnter", "a1.MouseMove(10,10)", "a1.MouseLeave", "a2.MouseEnter",
                                "a2.MouseMove(10,10)", "a2.MouseLeave"}));
  EXPECT_FALSE(A2->GetIsMouseOver());
}

TEST_F(LayerRouting, EmptySpaceOfAPanelGoesToWhatLiesBehindUnlessItMayBeDragged) {
  EXPECT_NE(Scene->ObjectByPoint(150, 180), A);
  EXPECT_EQ(Scene->ObjectByPoint(120, 120), A);
  A->SetAllowDrag(true);
  EXPECT_EQ(Scene->ObjectByPoint(150, 180), A);
}

TEST_F(LayerRouting, WheelClimbsToTheFirstObjectThatHandlesIt) {
  auto* Item = Add2D(*A, "item", 5, 5, 20, 10, A2);
  A2->HandlesWheel = true;
  Scene->MouseMove({}, 210, 120);
  TakeLog();
  EXPECT_TRUE(Scene->MouseWheel({}, -120));
  EXPECT_EQ(TakeLog(), (Strings{"item.MouseWheel(-120)", "a2.MouseWheel(-120)"}));
  (void)Item;
}

TEST_F(LayerRouting, TabWalksTheTabOrderOfEachLayerInTurn) {
  TqeGUIObjectLayer* B = AddLayer("B", 400, 300, 200, 100);
  TLoggingObject* B1 = Add2D(*B, "b1", 10, 10, 60, 30);
  for (TLoggingObject* O : {A1, A2, B1}) O->SetCanFocused(true);
  const struct {
    bool Backward;
    TkoVisualObject* Focused;
    TqeVisualObject* Layer;
  } Steps[] = {
      {false, A1, A}, {false, A2, A}, {false, B1, B}, {false, A1, A}, {true, B1, B}, {true, A2, A},
  };
  for (const auto& Step : Steps) {
    std::uint16_t Key = VK_TAB;
    Scene->KeyDown(Key, Step.Backward ? TkoShiftState{TkoShift::ssShift} : TkoShiftState{});
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(Scene->GetFocused(), Step.Layer);
    EXPECT_TRUE(Step.Focused->GetIsFocused());
    EXPECT_EQ(static_cast<TqeCustomObjectLayer*>(Step.Layer)->GetFocused(), Step.Focused);
  }
  EXPECT_FALSE(A1->GetIsFocused());
  EXPECT_FALSE(B1->GetIsFocused()) << "the other layer's control lost the focus with its layer";
  // Keys go to the focused control only.
  TakeLog();
  Scene->KeyPress("x");
  EXPECT_EQ(TakeLog(), (Strings{"a2.KeyDown(0,120)", "a2.KeyUp(0,120)"}));
}

TEST_F(LayerRouting, HintsShowTheControlsTextAtItsOwnRectangle) {
  A->GetPosition()->SetPoint({200.5f, 150, 0});  // an odd placement: top-left (100.5, 100)
  A2->SetHint(u"Second");
  A2->SetShowHint(true);
  std::u16string Hint;
  TkoIntRect Rect{};
  ASSERT_TRUE(Scene->HintAt({230, 125}, Hint, Rect));
  EXPECT_EQ(Hint, u"Second");
  EXPECT_EQ(Rect, MakeIntRect(200, 110, 260, 140));
  EXPECT_FALSE(Scene->HintAt({130, 125}, Hint, Rect)) << "a1 shows no hint";
}

TEST_F(LayerRouting, FilesDroppedOnAPanelReachTheDropTargetUnderTheMouse) {
  A2->AcceptDrops = true;
  TkoDropData Drop;
  Drop.Files = {u"/tmp/one.png", u"/tmp/two.png"};
  ASSERT_TRUE(Scene->DragEnter(Drop));
  EXPECT_FALSE(Scene->DragOver({120, 120})) << "a1 refuses";
  EXPECT_TRUE(Scene->DragOver({210, 120}));
  EXPECT_TRUE(A2->GetIsDragOver());
  Scene->Drop({212, 122});
  EXPECT_EQ(TakeLog(), (Strings{"a2.DragEnter", "a2.DragLeave", "a2.DragDrop"}));
  EXPECT_EQ(A2->LastDrop.Files, Drop.Files);
  EXPECT_FALSE(A2->GetIsDragOver());
  EXPECT_EQ(TqeCustomObjectLayer::GetDropTarget(), nullptr);
}

TEST_F(LayerRouting, DropTargetIsForgottenWithItsObjectOrItsLayer) {
  A2->AcceptDrops = true;
  TkoDropData Drop;
  Drop.Files = {u"/tmp/one.png"};
  ASSERT_TRUE(Scene->DragEnter(Drop));
  ASSERT_TRUE(Scene->DragOver({210, 120}));
  ASSERT_EQ(TqeCustomObjectLayer::GetDropTarget(), A2);
  TkoPersistent::Free(A2);
  EXPECT_EQ(TqeCustomObjectLayer::GetDropTarget(), nullptr);
  // Again, and this time the layer goes.
  A1->AcceptDrops = true;
  ASSERT_TRUE(Scene->DragOver({120, 120}));
  ASSERT_EQ(TqeCustomObjectLayer::GetDropTarget(), A1);
  TkoPersistent::Free(A);
  EXPECT_EQ(TqeCustomObjectLayer::GetDropTarget(), nullptr);
  Scene->Drop({120, 120});
  EXPECT_EQ(TakeLog(), (Strings{"a2.DragEnter", "a1.DragEnter"}));
}

TEST_F(LayerRouting, AControlIsDraggedThroughTheSceneOntoAnotherControl) {
  A1->SetDragMode(TkoDragMode::muDragAutomatic);
  A1->AcceptDrops = true;
  A2->AcceptDrops = true;
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 125, 125);
  ASSERT_EQ(TqeScene::GetDraggedObject(), A1);
  EXPECT_EQ(Window->ObjectDrags, 1) << "the window system carries the drag";
  // The window system asks again and again while the pointer moves.
  EXPECT_FALSE(Scene->SceneDragOver({130, 125}));
  EXPECT_FALSE(Scene->SceneDragOver({130, 125})) << "not onto itself";
  Scene->SceneDragOver({210, 120});
  EXPECT_TRUE(Scene->SceneDragOver({211, 121}));
  Scene->SceneDragDrop({212, 122});
  EXPECT_EQ(TakeLog(), (Strings{"a1.MouseDown(15,15)", "a2.DragEnter", "a2.DragLeave", "a2.DragDrop"}));
  EXPECT_EQ(A2->LastDrop.Source, A1);
  EXPECT_EQ(TqeScene::GetDraggedObject(), nullptr);
}

// --- the layer's own moves and resizes ---

TEST_F(LayerRouting, SizeGripResizesTheLayerFromItsBottomRightCorner) {
  struct Case {
    TqeLayerAlign Align;
    int FormResizes;
  };
  // A top panel resizes only itself; a bottom-most one also asks the form to follow.
  const Case Cases[] = {
      {TqeLayerAlign::qeLayerNone, 0}, {TqeLayerAlign::qeLayerTop, 0}, {TqeLayerAlign::qeLayerMostBottom, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Align));
    TqeGUIObjectLayer* P = AddLayer("P", 500, 400, 100, 80);
    P->SetLayerAlign(C.Align);
    if (C.Align != TqeLayerAlign::qeLayerNone) World->Realign();
    Add2D<TTestGrip>(*P, "grip", 90, 70, 10, 10);
    const TqePoint TopLeft{P->GetPosition()->GetX() - P->GetWidth() / 2, P->GetPosition()->GetY() - P->GetHeight() / 2,
                           0};
    Window->FormResizes = 0;
    const float Width = P->GetWidth(), Height = P->GetHeight();
    const float GX = TopLeft.X + 95, GY = TopLeft.Y + 75;
    Scene->MouseDown(TkoMouseButton::mbLeft, {}, GX, GY);
    EXPECT_EQ(Window->FormResizes, C.FormResizes);
    if (C.FormResizes == 0) {
      Scene->MouseMove({}, GX + 30, GY + 20);
      Scene->MouseMove({}, GX + 40, GY + 25);
      EXPECT_FLOAT_EQ(P->GetWidth(), Width + 40);
      EXPECT_FLOAT_EQ(P->GetHeight(), Height + 25);
      EXPECT_FLOAT_EQ(P->GetPosition()->GetX() - P->GetWidth() / 2, TopLeft.X) << "the top-left stays";
      EXPECT_FLOAT_EQ(P->GetPosition()->GetY() - P->GetHeight() / 2, TopLeft.Y);
      EXPECT_EQ(P->GetBitmapWidth(), static_cast<std::int32_t>(Width) + 40);
    }
    Scene->MouseUp(TkoMouseButton::mbLeft, {}, GX + 40, GY + 25);
    EXPECT_EQ(Scene->GetCaptured(), nullptr);
    TkoPersistent::Free(P);
  }
  for (const std::string& Entry : TakeLog()) EXPECT_EQ(Entry.find("MouseDown"), std::string::npos) << Entry;
}

TEST_F(LayerRouting, DraggablePanelFollowsTheMouseFromEmptySpace) {
  A->SetAllowDrag(true);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 150, 180);
  Scene->MouseMove({}, 170, 170);
  Scene->MouseMove({}, 180, 185);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 180, 185);
  EXPECT_FLOAT_EQ(A->GetPosition()->GetX(), 230);
  EXPECT_FLOAT_EQ(A->GetPosition()->GetY(), 155);
  Scene->MouseMove({}, 200, 200);
  EXPECT_FLOAT_EQ(A->GetPosition()->GetX(), 230) << "the move ended with the release";
  EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(LayerInput, SelectionIsResizedByAGripJustOutsideItsFrame) {
  auto* Selection = new TqeGUISelection(Scene.get());
  Selection->SetParent(World);
  Selection->GetPosition()->SetPoint({400, 300, 0});  // the frame from (350, 250) to (450, 350)
  // Two pixels beyond the bottom-right corner, on its grip; dragged on beyond the frame.
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 452, 352);
  EXPECT_EQ(Scene->GetCaptured(), Selection);
  Scene->MouseMove({}, 462, 357);
  Scene->MouseMove({}, 472, 362);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 472, 362);
  EXPECT_NEAR(Selection->GetWidth(), 120, 0.01f);
  EXPECT_NEAR(Selection->GetHeight(), 110, 0.01f);
  EXPECT_NEAR(Selection->GetPosition()->GetX(), 410, 0.01f);
  EXPECT_NEAR(Selection->GetPosition()->GetY(), 305, 0.01f);
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
  EXPECT_FALSE(Selection->GetMoving());
}

}  // namespace
}  // namespace ko

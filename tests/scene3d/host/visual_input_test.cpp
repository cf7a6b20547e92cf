// SPDX-License-Identifier: MIT
// What a 3D object does with the scene's input calls, in the fake 3D scene: presses,
// double clicks, the context menu, focus, capture, drags, the wheel and the state
// flags with their trigger animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "tests/support/scene3d/test_box_3d.h"
#include "vector/core/objects/popup_menu.h"

namespace ko {
namespace {

// Replaces Popup so that nothing is shown. Each call appends the requested screen point as floats,
// so a test can check both where the menu would appear and how many times it was asked for.
class TRecordingMenu : public TkoPopupMenu {
 public:
  explicit TRecordingMenu(TkoComponent* Owner) : TkoPopupMenu(Owner) {}
  void Popup(int32_t X, int32_t Y) override { Shown.push_back({static_cast<float>(X), static_cast<float>(Y)}); }
  std::vector<TkoPoint> Shown;
};

class Visual3DInput : public ::testing::Test {
 protected:
  // Each handler appends one entry to Log. OnMouseDown writes "down focused" when the box already
  // has focus as the handler runs, which lets a test see whether focus moved before OnMouseDown or
  // after it.
  void SetUp() override {
    RegisterScene3DTestClasses();
    Box = new TqeTestBox(Scene.get());
    Scene->AddRoot(Box);
    Box->SetOnMouseDown(TqeMouseEvent(
        [this](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&, const TqeVector&) {
          Log.push_back(std::string("down") + (Box->GetIsFocused() ? " focused" : ""));
        }));
    Box->SetOnClick(TkoNotifyEvent([this](TkoPersistent*) { Log.push_back("click"); }));
    Box->SetOnDblClick(TkoNotifyEvent([this](TkoPersistent*) { Log.push_back("dblclick"); }));
  }
  // Sends the press at local (0, 0) with empty ray vectors. Release always sends the left button
  // with no shift state.
  void Press(TkoMouseButton Button, TkoShiftState Shift = {}) { Box->MouseDown3D(Button, Shift, 0, 0, {}, {}); }
  void Release() { Box->MouseUp3D(TkoMouseButton::mbLeft, {}, 0, 0, {}, {}); }

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
  TqeTestBox* Box = nullptr;
  std::vector<std::string> Log;
};

// The press flagged ssDouble makes the next release fire OnDblClick in place of OnClick. The third
// press has no double flag, so its release gives a plain click again.
TEST_F(Visual3DInput, ADoubleClickFiresOnDblClickAndNoClick) {
  Box->MouseEnter();
  Press(TkoMouseButton::mbLeft);
  Release();
  Press(TkoMouseButton::mbLeft, TkoShiftState{TkoShift::ssDouble});
  Release();
  Press(TkoMouseButton::mbLeft);
  Release();
  EXPECT_EQ(Log, (std::vector<std::string>{"down", "click", "down", "dblclick", "down", "click"}));
}

TEST_F(Visual3DInput, ARightPressShowsTheMenuWithoutCaptureOrPress) {
  TRecordingMenu* Menu = new TRecordingMenu(Scene.get());
  Box->SetPopupMenu(Menu);
  Box->SetAutoCapture(true);
  Box->SetProjection(TqeProjection::qeProjectionScreen);
  Box->GetPosition()->SetPoint({100, 50, 0});
  Scene->ScreenOrigin = {1000, 2000};
  // The menu's point comes from the screen origin, the box position and the local press point,
  // with the fraction dropped. For X, 1000 + 100 + 10.7 gives 1110. For Y, 2000 + 50 + 5.2 gives
  // 2055.
  Box->MouseDown3D(TkoMouseButton::mbRight, {}, 10.7f, 5.2f, {}, {});
  ASSERT_EQ(Menu->Shown.size(), 1u);
  EXPECT_FLOAT_EQ(Menu->Shown[0].X, 1110);
  EXPECT_FLOAT_EQ(Menu->Shown[0].Y, 2055);
  EXPECT_EQ(Menu->GetPopupComponent(), Box);
  // Even with AutoCapture on, a right press captures nothing and leaves the box unpressed.
  // OnMouseDown still runs once.
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
  EXPECT_FALSE(Box->GetPressed());
  EXPECT_EQ(Log, (std::vector<std::string>{"down"}));
}

TEST_F(Visual3DInput, APressMovesTheFocusBeforeOnMouseDownOnlyAtRunTime) {
  Box->SetCanFocused(true);
  // While the scene is designing, a press does not take focus even though CanFocused is set.
  Scene->Designing = true;
  Press(TkoMouseButton::mbLeft);
  EXPECT_EQ(Scene->GetFocused(), nullptr);
  Scene->Designing = false;
  Press(TkoMouseButton::mbLeft);
  EXPECT_EQ(Scene->GetFocused(), Box);
  // The second entry shows the focus moved before OnMouseDown ran.
  EXPECT_EQ(Log, (std::vector<std::string>{"down", "down focused"}));
}

TEST_F(Visual3DInput, AnAutomaticDragStartsInsteadOfThePress) {
  Box->SetDragMode(TqeDragMode::qeDragAutomatic);
  Press(TkoMouseButton::mbLeft);
  // The scene's Dragged list holds the box. The press path is not taken, so OnMouseDown never
  // logs.
  EXPECT_EQ(Scene->Dragged, (std::vector<TkoPersistent*>{Box}));
  EXPECT_TRUE(Log.empty());
}

TEST_F(Visual3DInput, AutoCaptureHoldsTheMouseFromPressToRelease) {
  Box->SetAutoCapture(true);
  Press(TkoMouseButton::mbLeft);
  EXPECT_EQ(Scene->GetCaptured(), Box);
  Release();
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
}

TEST_F(Visual3DInput, TheWheelGetsTheScenesMousePointOrZeroWithoutAScene) {
  // Seen starts at -1 in every axis, so a zero point later can only have come from a call to the
  // handler.
  TqePoint Seen{-1, -1, -1};
  Box->SetOnMouseWheel(
      TqeMouseWheelEvent([&](TkoPersistent*, TkoShiftState, std::int32_t, const TqePoint& P, bool& Handled) {
        Seen = P;
        Handled = true;
      }));
  Scene->MousePos = {3, 4, 0};
  bool Handled = false;
  Box->MouseWheel({}, 120, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(Seen, (TqePoint{3, 4, 0}));
  TkoOwned<TqeTestBox> Alone(new TqeTestBox(nullptr));
  // Shares the same handler, so it writes to the same Seen. The box has no scene, so the handler
  // is expected to receive (0, 0, 0).
  Alone->SetOnMouseWheel(Box->GetOnMouseWheel());
  Alone->MouseWheel({}, 120, Handled);
  EXPECT_EQ(Seen, (TqePoint{0, 0, 0}));
}

TEST_F(Visual3DInput, DragOverWithoutAHandlerKeepsTheAnswerAndStatesFollowTheDrag) {
  bool Accept = true;
  // No OnDragOver is set, so Accept keeps the value the caller passed in.
  Box->DragOver({}, {}, Accept);
  EXPECT_TRUE(Accept);
  const int Before = Scene->Invalidations;
  Box->DragEnter({}, {});
  EXPECT_TRUE(Box->GetIsDragOver());
  Box->DragDrop({}, {});
  EXPECT_FALSE(Box->GetIsDragOver());
  Box->DragEnter({}, {});
  Box->DragLeave();
  EXPECT_FALSE(Box->GetIsDragOver());
  // Four changes of IsDragOver happen here: enter, drop, enter, leave. Each one adds one
  // invalidation.
  EXPECT_EQ(Scene->Invalidations, Before + 4) << "each change asks for a frame";
}

}  // namespace
}  // namespace ko

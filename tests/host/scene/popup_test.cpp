// SPDX-License-Identifier: MIT
// Popups in fake windows: placement, opening and closing, the modal loop and its ends.
#include <gtest/gtest.h>

#include "tests/host/scene/scene_test_objects.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_popup_window.h"

namespace ko::scene_test {
namespace {

// Each test gets a fake event loop installed as the current one, a host window whose screen origin
// is (1000, 500), and an 80 x 40 popup under the root. Windows records the fake popup windows
// opened, and Opened returns the newest.
class PopupTest : public SceneFixture {
 protected:
  PopupTest() {
    SetEventLoop(&Loop);
    Window->ScreenOrigin = {1000, 500};
    Popup = new TkoPopup(nullptr);
    Popup->SetSizeNoUpdate(80, 40);
    Popup->SetParent(Root);
  }
  ~PopupTest() override {
    // Popup windows that have closed are released only when the loop is idle, so the idle work
    // runs before the loop is uninstalled.
    Loop.RunIdle();
    SetEventLoop(nullptr);
  }
  TkoFakePopupWindow* Opened() { return Windows.Last; }

  TkoFakeEventLoop Loop;
  TFakePopupWindows Windows;
  TkoPopup* Popup = nullptr;
};

// With no target and no host, the placement rectangle is read in screen pixels. Left is 100 + 5 =
// 105, top is the rectangle's bottom 250 + 7 = 257, and the 80 x 40 size gives 185 and 297.
TEST_F(PopupTest, WithoutATargetTheRectangleInScreenPixelsPlacesTheWindow) {
  Popup->SetParent(nullptr);
  Scene->AddObject(Popup);
  Popup->SetParent(nullptr);  // now without parent and without host
  Popup->GetPlacementRectangle()->SetRect({100, 200, 300, 250});
  Popup->SetHorizontalOffset(5);
  Popup->SetVerticalOffset(7);
  Popup->Popup();
  ASSERT_NE(Opened(), nullptr);
  EXPECT_EQ(Opened()->Bounds, (TkoIntRect{105, 257, 185, 297}));
  Popup->ClosePopup();
  TkoPersistent::Free(Popup);
}

// The target's top left (20, 30) plus the screen origin gives (1020, 530). Left is 1020 + 3 =
// 1023, bottom is 530 - 2 = 528, top is 528 - 40 = 488, and right is 1023 + 80 = 1103.
TEST_F(PopupTest, OpensBesideItsTargetAndComesBackWhenClosed) {
  TLoggingObject* Target = Add("target", 20, 30, 60, 20);
  Popup->SetPlacementTarget(Target);
  Popup->SetPlacement(TkoPlacement::muPlacementTop);
  Popup->SetHorizontalOffset(3);
  Popup->SetVerticalOffset(2);
  Popup->SetIsOpen(true);
  ASSERT_NE(Opened(), nullptr);
  EXPECT_TRUE(Opened()->Shown);
  EXPECT_TRUE(Opened()->ClosesOnClickOutside);
  // The window's bottom edge is VerticalOffset above the target's top.
  EXPECT_EQ(Opened()->Bounds, (TkoIntRect{1023, 488, 1103, 528}));
  // While open, the popup belongs to the popup window's scene. After closing it returns under Root
  // in the fixture's scene and is hidden.
  EXPECT_EQ(Popup->GetScene(), static_cast<ImuScene*>(&Opened()->GetScene()));
  EXPECT_TRUE(Popup->GetVisible());
  Popup->SetIsOpen(true);  // no change
  Popup->Popup();          // a second Popup closes it
  EXPECT_FALSE(Popup->GetIsOpen());
  EXPECT_EQ(Popup->GetParent(), Root);
  EXPECT_EQ(Popup->GetScene(), static_cast<ImuScene*>(Scene.get()));
  EXPECT_FALSE(Popup->GetVisible());
  EXPECT_EQ(TkoFakePopupWindow::Alive, 1);  // goes when the loop is idle
  Loop.RunIdle();
  EXPECT_EQ(TkoFakePopupWindow::Alive, 0);
}

// Deactivating the window closes an ordinary popup. With StaysOpen, deactivation leaves it open,
// but the system closing the window still closes the popup.
TEST_F(PopupTest, DeactivationClosesUnlessItStaysOpen) {
  Popup->Popup();
  Opened()->OnDeactivate();
  EXPECT_FALSE(Popup->GetIsOpen());
  Popup->SetStaysOpen(true);
  Popup->Popup();
  Opened()->OnDeactivate();
  EXPECT_TRUE(Popup->GetIsOpen());
  Opened()->OnClosed();
  EXPECT_FALSE(Popup->GetIsOpen());
}

// The idle callback runs inside PopupModal's own loop. The modal result it sets ends the loop,
// becomes the return value, and closes the popup.
TEST_F(PopupTest, AModalResultEndsTheLoop) {
  Loop.Idle([&] { Opened()->ModalResult = 1; });
  EXPECT_EQ(Popup->PopupModal(), 1);
  EXPECT_FALSE(Popup->GetIsOpen());
}

// The inner PopupModal, started from the outer loop's idle work, cancels the running loop. Both
// calls return 2, and no popup window is left afterwards.
TEST_F(PopupTest, ASecondPopupModalEndsTheRunningLoopWithCancel) {
  int Inner = -1;
  Loop.Idle([&] { Inner = Popup->PopupModal(); });
  EXPECT_EQ(Popup->PopupModal(), 2);
  EXPECT_EQ(Inner, 2);
  EXPECT_EQ(Popup->GetPopupWindow(), nullptr);
}

TEST_F(PopupTest, TheModalLoopEndsWhenTheWindowIsClosedByTheSystem) {
  Loop.Idle([&] { Opened()->OnClosed(); });
  // Something else keeps the loop busy: only the window's going ends it.
  const uint32_t Timer = Loop.AddTimer(10, [](uint32_t) {});
  EXPECT_EQ(Popup->PopupModal(), 2);
  Loop.RemoveTimer(Timer);
}

// Freeing the placement target inside the modal loop ends it with 2 and drops the popup window.
// The timer keeps the loop from stopping on its own.
TEST_F(PopupTest, TheModalLoopEndsWhenTheTargetGoes) {
  TLoggingObject* Target = Add("target", 20, 30, 60, 20);
  Popup->SetPlacementTarget(Target);
  Loop.Idle([&] { TkoPersistent::Free(Target); });
  const uint32_t Timer = Loop.AddTimer(10, [](uint32_t) {});
  EXPECT_EQ(Popup->PopupModal(), 2);
  Loop.RemoveTimer(Timer);
  EXPECT_EQ(Popup->GetPopupWindow(), nullptr);
}

// The popup frees itself inside its modal loop, yet PopupModal still returns 2. The window goes at
// the next idle run.
TEST_F(PopupTest, APopupFreedDuringItsModalLoopIsNeverTouchedAgain) {
  Loop.Idle([&] { TkoPersistent::Free(Popup); });
  const uint32_t Timer = Loop.AddTimer(10, [](uint32_t) {});
  EXPECT_EQ(Popup->PopupModal(), 2);
  Loop.RemoveTimer(Timer);
  Loop.RunIdle();
  EXPECT_EQ(TkoFakePopupWindow::Alive, 0);
}

// The root is read from inside the modal loop, where it must be disabled. After PopupModal returns
// it must be enabled again.
TEST_F(PopupTest, AMessagePopupDisablesTheHostRootWhileModal) {
  auto* Message = new TkoMessagePopup(nullptr);
  Message->SetSizeNoUpdate(100, 30);
  Message->SetParent(Root);
  bool EnabledDuring = true;
  Loop.Idle([&] {
    EnabledDuring = Root->GetEnabled();
    Opened()->ModalResult = 1;
  });
  EXPECT_EQ(Message->PopupModal(), 1);
  EXPECT_FALSE(EnabledDuring);
  EXPECT_TRUE(Root->GetEnabled());
}

}  // namespace
}  // namespace ko::scene_test

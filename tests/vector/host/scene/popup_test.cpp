// SPDX-License-Identifier: MIT
// Popups in fake windows: placement, opening and closing, the modal loop and its ends.
#include <gtest/gtest.h>

#include "tests/vector/host/scene/scene_test_objects.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_popup_window.h"
#include "vector/core/controls/resources.h"

namespace ko::scene_test {
namespace {

// Every test starts from the scene fixture with the fake event loop installed, the host window's
// screen origin at (1000, 500) and an 80 x 40 popup parented to Root.
class PopupTest : public SceneFixture {
 protected:
  PopupTest() {
    // The loop is installed before the popup exists, so anything the popup schedules while it
    // opens or closes goes to this loop.
    SetEventLoop(&Loop);
    Window->ScreenOrigin = {1000, 500};
    Popup = new TkoPopup(nullptr);
    Popup->SetSizeNoUpdate(80, 40);
    Popup->SetParent(Root);
  }
  ~PopupTest() override {
    // Idle work runs while the loop is still installed: windows closed during a test are only
    // freed here (see the Alive checks below), and this runs before the loop is removed.
    Loop.RunIdle();
    SetEventLoop(nullptr);
  }
  // Returns the window last recorded by Windows, or null if none has opened yet.
  TkoFakePopupWindow* Opened() { return Windows.Last; }

  TkoFakeEventLoop Loop;
  TFakePopupWindows Windows;
  TkoPopup* Popup = nullptr;
};

// With no target and no host, the left edge is the rectangle's left plus HorizontalOffset, 100 + 5
// = 105, and the top is the rectangle's bottom plus VerticalOffset, 250 + 7 = 257; the 80 x 40
// size gives 185 and 297, with no host origin added.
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
  // The popup has neither parent nor scene here, so the test frees it itself.
  TkoPersistent::Free(Popup);
}

TEST_F(PopupTest, OpensBesideItsTargetAndComesBackWhenClosed) {
  TLoggingObject* Target = Add("target", 20, 30, 60, 20);
  Popup->SetPlacementTarget(Target);
  Popup->SetPlacement(TkoPlacement::muPlacementTop);
  Popup->SetHorizontalOffset(3);
  Popup->SetVerticalOffset(2);
  // The target lies at (20, 30) in a host whose origin is (1000, 500), so the window's left is
  // 1000 + 20 + 3 = 1023 and its bottom is 500 + 30 - 2 = 528, which puts its top at 528 - 40 =
  // 488.
  Popup->SetIsOpen(true);
  ASSERT_NE(Opened(), nullptr);
  EXPECT_TRUE(Opened()->Shown);
  EXPECT_TRUE(Opened()->ClosesOnClickOutside);
  // The window's bottom edge is VerticalOffset above the target's top.
  EXPECT_EQ(Opened()->Bounds, (TkoIntRect{1023, 488, 1103, 528}));
  // While it is open, the popup is moved into the scene of its own window; after closing it is
  // back under Root in the fixture's scene.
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

// Losing activation closes the popup unless StaysOpen is set; with StaysOpen, only the system's
// close of the window (OnClosed) ends it.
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

TEST_F(PopupTest, AModalResultEndsTheLoop) {
  // The idle callback runs inside the modal loop and sets the result that PopupModal then returns.
  Loop.Idle([&] { Opened()->ModalResult = 1; });
  EXPECT_EQ(Popup->PopupModal(), 1);
  EXPECT_FALSE(Popup->GetIsOpen());
}

TEST_F(PopupTest, ASecondPopupModalEndsTheRunningLoopWithCancel) {
  int Inner = -1;
  // The nested PopupModal starts from inside the outer loop; the outer and inner calls both end
  // with 2, and no window is left afterwards.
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

TEST_F(PopupTest, TheModalLoopEndsWhenTheTargetGoes) {
  TLoggingObject* Target = Add("target", 20, 30, 60, 20);
  Popup->SetPlacementTarget(Target);
  // Freeing the target inside the loop ends it with 2 and drops the window, even though the timer
  // would otherwise keep the loop running.
  Loop.Idle([&] { TkoPersistent::Free(Target); });
  const uint32_t Timer = Loop.AddTimer(10, [](uint32_t) {});
  EXPECT_EQ(Popup->PopupModal(), 2);
  Loop.RemoveTimer(Timer);
  EXPECT_EQ(Popup->GetPopupWindow(), nullptr);
}

TEST_F(PopupTest, APopupFreedDuringItsModalLoopIsNeverTouchedAgain) {
  // The popup frees itself inside its own loop; PopupModal still returns 2, and after the idle run
  // no fake window is left alive.
  Loop.Idle([&] { TkoPersistent::Free(Popup); });
  const uint32_t Timer = Loop.AddTimer(10, [](uint32_t) {});
  EXPECT_EQ(Popup->PopupModal(), 2);
  Loop.RemoveTimer(Timer);
  Loop.RunIdle();
  EXPECT_EQ(TkoFakePopupWindow::Alive, 0);
}

TEST_F(PopupTest, AMessagePopupDisablesTheHostRootWhileModal) {
  auto* Message = new TkoMessagePopup(nullptr);
  Message->SetSizeNoUpdate(100, 30);
  Message->SetParent(Root);
  bool EnabledDuring = true;
  // Root's enabled state is sampled from inside the loop, then the window is given a result so the
  // loop ends.
  Loop.Idle([&] {
    EnabledDuring = Root->GetEnabled();
    Opened()->ModalResult = 1;
  });
  EXPECT_EQ(Message->PopupModal(), 1);
  EXPECT_FALSE(EnabledDuring);
  EXPECT_TRUE(Root->GetEnabled());
}

TEST_F(PopupTest, AMessagePopupHangsFromTheTopEdgeOfItsHostWhateverItsParent) {
  TLoggingObject* Panel = Add("panel", 20, 30, 60, 20);
  auto* Message = new TkoMessagePopup(nullptr);
  Message->SetSizeNoUpdate(100, 30);
  // Centred across the 200 pixels of the host at (1000, 500), its top on the host's top.
  const TkoIntRect Expected{1050, 500, 1150, 530};
  const struct {
    const char* Parent;
    TkoVisualObject* Object;
  } Cases[] = {{"the root", Root}, {"an object inside", Panel}, {"none (a root)", nullptr}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Parent);
    Message->SetParent(Case.Object);
    // Without a parent the message is made a scene root so that it still has a host to hang from.
    if (!Case.Object) Scene->AddObject(Message);
    Message->Popup();
    ASSERT_NE(Opened(), nullptr);
    EXPECT_EQ(Opened()->Bounds, Expected);
    // Each case closes its window, so the next Popup opens a fresh one and Opened() refers to it.
    Message->ClosePopup();
  }
  TkoPersistent::Free(Message);
}

TEST_F(PopupTest, AnOpenMessagePopupFollowsItsHostAndCentresUnderATarget) {
  auto* Message = new TkoMessagePopup(nullptr);
  Message->SetSizeNoUpdate(100, 30);
  Message->SetParent(Root);
  Message->Popup();
  ASSERT_NE(Opened(), nullptr);
  // The form moves: the window follows within the drag timer's 10 ms.
  Window->ScreenOrigin = {1200, 600};
  Loop.Advance(10);
  // After the move, 1200 + 50 = 1250 and the top is the new host top, 600.
  EXPECT_EQ(Opened()->Bounds, (TkoIntRect{1250, 600, 1350, 630}));
  Message->ClosePopup();
  // With a target it hangs below the target, centred under it.
  TLoggingObject* Target = Add("target", 20, 30, 60, 20);
  Message->SetPlacementTarget(Target);
  Message->Popup();
  // The target's centre is at 20 + 30 = 50, so the left is 1200 + 50 - 50 = 1200; the top is the
  // target's bottom, 600 + 30 + 20 = 650.
  EXPECT_EQ(Opened()->Bounds, (TkoIntRect{1200, 650, 1300, 680}));
  Message->ClosePopup();
  TkoPersistent::Free(Message);
}

TEST_F(PopupTest, APopupIsAStyledControlThatStreamsItsTargetAndStyleBook) {
  EXPECT_NE(dynamic_cast<TkoControl*>(Popup), nullptr);
  const TkoClassInfo& Class = TkoPopup::ClassInfo;
  for (const char* Name : {"PlacementTarget", "Style", "Resource"})
    EXPECT_NE(Class.FindProperty(Name), nullptr) << Name;
  EXPECT_EQ(ClassStyleName(TkoMessagePopup::ClassInfo), "MessagePopupstyle");
  // The popup's own style book is what its window's scene looks styles up in.
  TkoOwned<TkoResources> Book(new TkoResources(nullptr));
  Popup->SetStyle(Book.get());
  Popup->Popup();
  ASSERT_NE(Opened(), nullptr);
  EXPECT_EQ(Opened()->GetScene().GetStyle(), Book.get());
  Popup->ClosePopup();
  // Freeing the book clears the popup's Style, as the next check shows.
  Book.reset();
  EXPECT_EQ(Popup->GetStyle(), nullptr);
}

}  // namespace
}  // namespace ko::scene_test

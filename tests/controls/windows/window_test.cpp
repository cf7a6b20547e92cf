// SPDX-License-Identifier: MIT
// The window panel on a style with a caption, a close part and a size grip: what the mouse
// does to the form through each of them, the flags that hide them, and streaming.
#include <gtest/gtest.h>

#include "tests/controls/basic/controls_test_support.h"
#include "tests/support/class_round_trip.h"
#include "vector/controls/boxes/close_button.h"
#include "vector/controls/boxes/size_grip.h"
#include "vector/controls/boxes/window.h"
#include "vector/core/objects/class_registry.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

// A 200 x 200 window at (0, 0): a 20 high caption with the close part at its left end and
// the text, and the grip in the lower right corner (184..200).
class WindowTest : public ControlsTest {
 protected:
  // The style is registered before the window is added, so the window is built from "windowstyle".
  // The style, the caption and the text have hit testing off; the close part and the grip keep
  // theirs, so those two are the only parts that can take a press for themselves.
  WindowTest() {
    UseStyleBook(*Scene, [](TkoObject& Book) {
      auto* Style = AddStyle<TkoRectangle>(Book, "windowstyle");
      Style->SetHitTest(false);
      Style->SetSizeNoUpdate(200, 200);
      auto* Caption = new TkoRectangle(nullptr);
      Caption->SetResourceName("caption");
      Caption->SetAlign(TkoAlign::maTop);
      Caption->SetHeight(20);
      Caption->SetHitTest(false);
      Style->AddObject(Caption);
      auto* Close = new TkoCloseButton(nullptr);
      Close->SetResourceName("close");
      Close->SetAlign(TkoAlign::maLeft);
      Caption->AddObject(Close);
      auto* Text = new TkoText(nullptr);
      Text->SetResourceName("text");
      Text->SetAlign(TkoAlign::maClient);
      Text->SetHitTest(false);
      Caption->AddObject(Text);
      auto* Grip = new TkoSizeGrip(nullptr);
      Grip->SetResourceName("sizegrip");
      Grip->SetAlign(TkoAlign::maBottomRight);
      // 184 + 16 = 200 puts the grip flush in the lower right corner, so the press at (192, 192)
      // in the cases lands in its middle.
      Grip->SetBounds(184, 184, 16, 16);
      Style->AddObject(Grip);
    });
    Win = Add<TkoWindow>(0, 0, 200, 200);
    // The window is painted once before any test presses, so the style's parts are laid out where
    // the presses land.
    Window->Paint();
  }

  // Looks a style part up by its resource name. It gives null both when the name is absent and
  // when the object is not visual, so callers assert before dereferencing.
  TkoVisualObject* Part(const char* Name) {
    TkoObject* Found = Win->FindResource(Name);
    return Found ? Found->AsVisualObject() : nullptr;
  }

  TkoWindow* Win = nullptr;
};

TEST_F(WindowTest, ItStartsAsAnUnhitTwoHundredSquareWithNearText) {
  EXPECT_TRUE(Win->GetShowCloseButton());
  EXPECT_TRUE(Win->GetShowSizeGrip());
  EXPECT_TRUE(Win->GetAutoTranslate());
  EXPECT_FALSE(Win->GetHitTest());
  EXPECT_EQ(Win->GetTextAlign(), TkoTextAlign::muTextAlignNear);
  // The style is also 200 x 200, so a window made without a parent or a style checks that the size
  // is the class's own default.
  TkoWindow Fresh(nullptr);
  EXPECT_EQ(Fresh.GetWidth(), 200);
  EXPECT_EQ(Fresh.GetHeight(), 200);
  // The window's text reaches the style's "text" part.
  Win->SetText(u"Tools");
  auto* Text = dynamic_cast<TkoText*>(Part("text"));
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->GetText(), u"Tools");
}

TEST_F(WindowTest, TheMouseMovesClosesAndResizesTheFormThroughItsParts) {
  struct Case {
    const char* What;
    float X, Y;
    int Moves, Closes, Resizes;
  };
  // The caption press at (100, 10) is clear of the close part at the left end. The empty area at
  // (100, 100) is below the caption and away from the grip, and it still moves the form.
  const Case Cases[] = {
      {"caption", 100, 10, 1, 0, 0},
      {"empty area", 100, 100, 1, 0, 0},
      {"close part", 10, 10, 0, 1, 0},
      {"size grip", 192, 192, 0, 0, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // The counters are reset for each case, so each expectation counts only that case's press and
    // release.
    Window->FormMoves = Window->FormCloses = Window->FormResizes = 0;
    Press(C.X, C.Y);
    Release(C.X, C.Y);
    EXPECT_EQ(Window->FormMoves, C.Moves);
    EXPECT_EQ(Window->FormCloses, C.Closes);
    EXPECT_EQ(Window->FormResizes, C.Resizes);
  }
}

TEST_F(WindowTest, ACloseHandlerRunsInsteadOfClosingTheForm) {
  int Calls = 0;
  Win->SetOnCloseClick(TkoNotifyEvent([&](TkoPersistent*) { ++Calls; }));
  Window->Paint();
  ClickAt(10, 10);
  EXPECT_EQ(Calls, 1);
  // The handler takes the place of closing, so the form is not closed as well.
  EXPECT_EQ(Window->FormCloses, 0);
}

TEST_F(WindowTest, HiddenPartsTakeNoClicks) {
  Win->SetShowCloseButton(false);
  Win->SetShowSizeGrip(false);
  // Hiding only makes a part invisible; it is still found by name.
  ASSERT_NE(Part("close"), nullptr);
  EXPECT_FALSE(Part("close")->GetVisible());
  EXPECT_FALSE(Part("sizegrip")->GetVisible());
  ClickAt(10, 10);
  // The counters are checked while the press is still held, so a resize started by the press alone
  // would show.
  Press(192, 192);
  EXPECT_EQ(Window->FormCloses, 0);
  EXPECT_EQ(Window->FormResizes, 0);
  Release(192, 192);
  Win->SetShowSizeGrip(true);
  EXPECT_TRUE(Part("sizegrip")->GetVisible());
  // Each flag acts on its own part only: showing the grip again leaves the close part hidden.
  EXPECT_FALSE(Part("close")->GetVisible());
}

// Every published property of the window class is streamed out and read back.
TEST_F(WindowTest, ItStreamsItsPublishedProperties) { ExpectPublishedPropertiesRoundTrip(TkoWindow::ClassInfo); }

}  // namespace
}  // namespace ko::controls_test

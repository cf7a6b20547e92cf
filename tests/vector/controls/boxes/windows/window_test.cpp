// SPDX-License-Identifier: MIT
// The window panel on a style with a caption, a close part and a size grip: what the mouse
// does to the form through each of them, the flags that hide them, and streaming.
#include "vector/controls/boxes/window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/class_round_trip.h"
#include "vector/controls/boxes/close_button.h"
#include "vector/controls/boxes/size_grip.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

// A 200 x 200 window at (0, 0): a 20 high caption with the close part at its left end and
// the text, and the grip in the lower right corner (184..200).
class WindowTest : public ControlsTest {
 protected:
  // The style book is filled before the window is added, so the new window can take its parts from
  // this "windowstyle". The Paint at the end lays the aligned parts out before any test presses on
  // them.
  WindowTest() {
    UseStyleBook(*Scene, [](TkoObject& Book) {
      auto* Style = AddStyle<TkoRectangle>(Book, "windowstyle");
      // Neither the style root nor the caption takes hits itself. The mouse test still expects
      // presses on the caption or the empty middle to move the form, and presses on the close part
      // or grip to close or resize it.
      Style->SetHitTest(false);
      // The 200 x 200 size matches the grip's bounds below: 184 + 16 = 200 on both axes, so the
      // grip fills the lower right corner exactly.
      Style->SetSizeNoUpdate(200, 200);
      auto* Caption = new TkoRectangle(nullptr);
      Caption->SetResourceName("caption");
      // Aligned to the top with height 20, the caption spans y 0..20 of the window, so a press at
      // (100, 10) lands on it.
      Caption->SetAlign(TkoAlign::maTop);
      Caption->SetHeight(20);
      Caption->SetHitTest(false);
      Style->AddObject(Caption);
      auto* Close = new TkoCloseButton(nullptr);
      Close->SetResourceName("close");
      // Aligned left inside the caption, the close part starts at x 0, which puts the press at
      // (10, 10) on it.
      Close->SetAlign(TkoAlign::maLeft);
      Caption->AddObject(Close);
      auto* Text = new TkoText(nullptr);
      Text->SetResourceName("text");
      // The text fills the rest of the caption but takes no hits.
      Text->SetAlign(TkoAlign::maClient);
      Text->SetHitTest(false);
      Caption->AddObject(Text);
      auto* Grip = new TkoSizeGrip(nullptr);
      Grip->SetResourceName("sizegrip");
      Grip->SetAlign(TkoAlign::maBottomRight);
      // The grip spans 184..200 on both axes, and (192, 192) is its middle.
      Grip->SetBounds(184, 184, 16, 16);
      Style->AddObject(Grip);
    });
    Win = Add<TkoWindow>(0, 0, 200, 200);
    Window->Paint();
  }

  // Returns nullptr when the window has no resource of that name.
  TkoVisualObject* Part(const char* Name) {
    TkoObject* Found = Win->FindResource(Name);
    return Found ? Found->AsVisualObject() : nullptr;
  }

  // Set by the constructor; every WindowTest case works on this one window.
  TkoWindow* Win = nullptr;
};

// The default style's look of a window: a framed dark panel with a caption bar holding
// the text and the close button, and a grip in the lower right corner.
using DefaultWindowLook = ControlsTest;

TEST_F(DefaultWindowLook, AWindowWearsTheDefaultStylesCaptionCloseButtonAndGrip) {
  auto* Win = new TkoWindow(nullptr);
  Win->SetText(u"Window");
  // Placed at (10, 10), 240 x 160, the window spans x 10..250 and y 10..170, which the position
  // checks below rely on.
  Place(*Win, 10, 10, 240, 160);
  ASSERT_NE(Win->AppliedStyle(), nullptr);
  EXPECT_EQ(Win->AppliedStyle()->GetResourceName(), "windowstyle");
  TkoVisualObject* Caption = Win->FindResource("caption")->AsVisualObject();
  TkoVisualObject* Close = Win->FindResource("close")->AsVisualObject();
  TkoVisualObject* Grip = Win->FindResource("sizegrip")->AsVisualObject();
  ASSERT_TRUE(Caption && Close && Grip);
  EXPECT_NE(dynamic_cast<TkoCloseButton*>(Close), nullptr);
  EXPECT_NE(dynamic_cast<TkoSizeGrip*>(Grip), nullptr);
  EXPECT_TRUE(Close->GetVisible());
  EXPECT_TRUE(Grip->GetVisible());
  Window->Paint();
  const TkoBitmap& Picture = Scene->GetBackBuffer();
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "look";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Picture.SaveToFile((Folder / "window.png").string()));
  // The close button sits at the caption's right end, the grip in the panel's corner.
  const TkoRect C = Close->GetAbsoluteRect(), W = Win->GetAbsoluteRect(), G = Grip->GetAbsoluteRect();
  // The window's horizontal middle is (10 + 250) / 2 = 130, so the close part must start right of
  // x 130 and end above y 10 + 48 = 58.
  EXPECT_GT(C.Left, (W.Left + W.Right) / 2);
  EXPECT_LT(C.Bottom, W.Top + 48);
  // The grip must start right of 250 - 40 = 210 and below 170 - 40 = 130.
  EXPECT_GT(G.Left, W.Right - 40);
  EXPECT_GT(G.Top, W.Bottom - 40);
  // The panel is painted: its middle is an opaque dark grey.
  const uint32_t Middle = Picture.GetScanline(90)[130];
  EXPECT_EQ(Middle >> 24, 0xFFu);
  EXPECT_LT(Middle & 0xFF, 0x60u);
  EXPECT_GT(Middle & 0xFF, 0x10u);
}

TEST_F(WindowTest, ItStartsAsAnUnhitTwoHundredSquareWithNearText) {
  EXPECT_TRUE(Win->GetShowCloseButton());
  EXPECT_TRUE(Win->GetShowSizeGrip());
  EXPECT_TRUE(Win->GetAutoTranslate());
  EXPECT_FALSE(Win->GetHitTest());
  EXPECT_EQ(Win->GetTextAlign(), TkoTextAlign::muTextAlignNear);
  // A window made without an owner or a placement still reports 200 x 200.
  TkoWindow Fresh(nullptr);
  EXPECT_EQ(Fresh.GetWidth(), 200);
  EXPECT_EQ(Fresh.GetHeight(), 200);
  // Setting the window's text must reach the "text" part of the style.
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
  const Case Cases[] = {
      {"caption", 100, 10, 1, 0, 0},
      {"empty area", 100, 100, 1, 0, 0},
      {"close part", 10, 10, 0, 1, 0},
      {"size grip", 192, 192, 0, 0, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // The counters are reset for each case, so each case only counts the results of its own press
    // and release.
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
  EXPECT_EQ(Window->FormCloses, 0);
}

// Hiding a part must take it out of hit testing while keeping it in the style.
TEST_F(WindowTest, HiddenPartsTakeNoClicks) {
  Win->SetShowCloseButton(false);
  Win->SetShowSizeGrip(false);
  // The close part still exists after being hidden; only its visibility changed.
  ASSERT_NE(Part("close"), nullptr);
  EXPECT_FALSE(Part("close")->GetVisible());
  EXPECT_FALSE(Part("sizegrip")->GetVisible());
  ClickAt(10, 10);
  // The counters are checked between Press and Release, so this also shows the press on the hidden
  // grip started no resize.
  Press(192, 192);
  EXPECT_EQ(Window->FormCloses, 0);
  EXPECT_EQ(Window->FormResizes, 0);
  Release(192, 192);
  // Showing the grip again affects only the grip; the close part keeps its own flag and stays
  // hidden.
  Win->SetShowSizeGrip(true);
  EXPECT_TRUE(Part("sizegrip")->GetVisible());
  EXPECT_FALSE(Part("close")->GetVisible());
}

TEST_F(WindowTest, ItStreamsItsPublishedProperties) { ExpectPublishedPropertiesRoundTrip(TkoWindow::ClassInfo); }

// Every property is set away from its default so that the read copy can only match by reading it.
TEST_F(WindowTest, AHudWindowReadsBackItsLookAndBoldCaption) {
  TkoOwned<TkoLayerWindow> Owned(new TkoLayerWindow(nullptr));
  TkoLayerWindow& Written = *Owned;
  Written.GetFill()->SetSolidColor(0xFF102030);
  Written.GetStroke()->SetSolidColor(0xFF405060);
  Written.SetStrokeThickness(2.5f);
  Written.SetStrokeDash(TkoStrokeDash::muDashDot);
  Written.SetButtonAlign(TkoCloseAlign::muButtonAlignRight);
  Written.SetShowCaption(false);
  Written.SetDisableShadowOnOSX(false);
  Written.SetText(u"Layers");
  // The same record goes through both the text form and the binary form of the stream.
  for (const bool Text : {false, true}) {
    SCOPED_TRACE(Text ? "text" : "binary");
    const TkoStreamComponent Record = WriteComponentRecord(Written);
    const TkoStreamComponent Back = Text ? ReadTextComponentStream(WriteTextComponentStream(Record))
                                         : ReadBinaryComponentStream(WriteBinaryComponentStream(Record));
    TkoOwned<TkoLayerWindow> ReadOwned(new TkoLayerWindow(nullptr));
    TkoLayerWindow& Read = *ReadOwned;
    TkoObjectReader({}).ReadRoot(Read, Back);
    EXPECT_EQ(Read.GetFill()->GetSolidColor(), 0xFF102030u);
    EXPECT_EQ(Read.GetStroke()->GetSolidColor(), 0xFF405060u);
    EXPECT_EQ(Read.GetStrokeThickness(), 2.5f);
    EXPECT_EQ(Read.GetStrokeDash(), TkoStrokeDash::muDashDot);
    EXPECT_EQ(Read.GetButtonAlign(), TkoCloseAlign::muButtonAlignRight);
    EXPECT_FALSE(Read.GetShowCaption());
    EXPECT_FALSE(Read.GetDisableShadowOnOSX());
    EXPECT_EQ(Read.GetText(), u"Layers");
    // Bold is never set on the written window, so the read copy must keep the class's bold font
    // through both forms.
    EXPECT_EQ(Read.GetFont()->GetStyle(), TkoFontStyle::muFontBold);
  }
}

// The default style's HUD window, pressed on its caption, close part and grip, wherever
// the style puts them.
using HudWindowTest = ControlsTest;

TEST_F(HudWindowTest, BothKindsUseTheHudStyleAndItsPartsWork) {
  struct Case {
    const char* Part;
    int Moves, Closes, Resizes;
  };
  const Case Cases[] = {{"caption", 1, 0, 0}, {"close", 0, 1, 0}, {"sizegrip", 0, 0, 1}};
  // Both classes are created from their class info and cast to TkoHudWindow; the assert needs the
  // cast to succeed for each.
  for (const TkoClassInfo* Class : {&TkoHudWindow::ClassInfo, &TkoLayerWindow::ClassInfo}) {
    SCOPED_TRACE(Class->Name);
    auto* Win = dynamic_cast<TkoHudWindow*>(Class->Create(nullptr));
    ASSERT_NE(Win, nullptr);
    Place(*Win, 0, 0, 200, 200);
    Window->Paint();
    ASSERT_NE(Win->AppliedStyle(), nullptr);
    EXPECT_EQ(Win->AppliedStyle()->GetResourceName(), "hudwindowstyle");
    EXPECT_EQ(Win->GetFont()->GetStyle(), TkoFontStyle::muFontBold);
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Part);
      TkoObject* Found = Win->FindResource(C.Part);
      ASSERT_TRUE(Found && Found->AsVisualObject());
      const TkoRect R = Found->AsVisualObject()->GetAbsoluteRect();
      // The caption's right end, clear of the close part.
      const float X = C.Moves ? R.Right - 4 : (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
      Window->FormMoves = Window->FormCloses = Window->FormResizes = 0;
      Press(X, Y);
      Release(X, Y);
      EXPECT_EQ(Window->FormMoves, C.Moves);
      EXPECT_EQ(Window->FormCloses, C.Closes);
      EXPECT_EQ(Window->FormResizes, C.Resizes);
    }
    // Each window is freed before the next class is placed, so only one window is under the mouse
    // at a time.
    TkoPersistent::Free(Win);
  }
}

TEST_F(HudWindowTest, TheWindowsLookReachesItsParts) {
  auto* Win = Add<TkoHudWindow>(0, 0, 200, 200);
  const auto Visual = [&](const char* Name) {
    TkoObject* Found = Win->FindResource(Name);
    return Found ? Found->AsVisualObject() : nullptr;
  };
  Win->GetFill()->SetSolidColor(0xFF102030);
  Win->SetStrokeThickness(3);
  Win->SetButtonAlign(TkoCloseAlign::muButtonAlignRight);
  auto* Back = dynamic_cast<TkoShape*>(Visual("back"));
  auto* Stroke = dynamic_cast<TkoShape*>(Visual("stroke"));
  ASSERT_TRUE(Back && Stroke && Visual("caption") && Visual("close"));
  EXPECT_EQ(Back->GetFill()->GetSolidColor(), 0xFF102030u);
  // The stroke thickness also sets the stroke part's margins and the caption height: 3 gives
  // margins of 3 and a caption of 20 + 3 = 23.
  EXPECT_EQ(Stroke->GetStrokeThickness(), 3);
  EXPECT_EQ(Stroke->GetMargins()->GetRect().Left, 3);
  EXPECT_EQ(Visual("caption")->GetHeight(), 23);
  EXPECT_EQ(Visual("caption")->GetPadding()->GetRect().Bottom, 0);
  EXPECT_EQ(Visual("close")->GetAlign(), TkoAlign::maRight);
  // Without a caption its parts hide, also in the designer, but keep following the stroke.
  Win->SetShowCaption(false);
  // With thickness 5 the hidden caption still grows, to 20 + 5 = 25, as checked below.
  Win->SetStrokeThickness(5);
  for (const char* Name : {"caption", "text", "close"}) {
    SCOPED_TRACE(Name);
    EXPECT_FALSE(Visual(Name)->GetVisible());
    EXPECT_TRUE(Visual(Name)->GetDesignHide());
  }
  EXPECT_EQ(Visual("caption")->GetHeight(), 25);
  // A hidden close part stays hidden when the caption comes back.
  Win->SetShowCloseButton(false);
  Win->SetShowCaption(true);
  EXPECT_FALSE(Visual("close")->GetVisible());
  EXPECT_TRUE(Visual("caption")->GetVisible());
}

}  // namespace
}  // namespace ko::controls_test

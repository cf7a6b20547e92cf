// SPDX-License-Identifier: MIT
// The text box and the memo in a real window on the X server, focused with real input
// (xdotool): a press lands where it was aimed, also a right press whose menu then pastes
// there, while Tab selects everything without scrolling.
#include <cstdlib>
#include <string>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/host/scene/platform_services.h"

namespace ko::window_test {
namespace {

// The line is far longer than the 120-unit box, so the box has to scroll to show its end.
const std::u16string LongLine = u"the quick brown fox jumps over the lazy dog and runs on and on";

class EditorFocusWindowTest : public WindowFixture {
 protected:
  // Fonts and the library start before the window fixture, which places controls in SetUp.
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
    First = Place(new TkoTextBox(nullptr), 20, 20, 240, 28);
    Box = Place(new TkoTextBox(nullptr), 20, 70, 120, 28);
    Box->SetText(LongLine);
    Memo = Place(new TkoMemo(nullptr), 20, 120, 200, 120);
    std::u16string Text;
    for (int I = 0; I < 30; ++I) Text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + I)) + u"\r\n";
    Memo->SetText(Text + LongLine);
    Root->Repaint();
    // The first box holds the focus; the others wait for it.
    Click(1, First, 40, 14);
    ASSERT_TRUE(PumpUntil([&] { return First->GetIsFocused(); }));
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }

  template <class T>
  T* Place(T* Editor, float X, float Y, float Width, float Height) {
    Editor->SetBounds(X, Y, Width, Height);
    Editor->SetParent(Root);
    Editor->ApplyResource();
    return Editor;
  }
  // A click of Button at (X, Y) in Editor's coordinates.
  bool Click(int Button, TkoVisualObject* Editor, float X, float Y) {
    // The point is converted from the editor to the scene, then to screen coordinates. In xdotool,
    // button 1 is the left button and button 3 the right.
    const TkoPoint At = Editor->LocalToAbsolute({X, Y});
    return Xdotool(
        {"mousemove", std::to_string(ScreenX(At.X)), std::to_string(ScreenY(At.Y)), "click", std::to_string(Button)});
  }
  TkoTextBox* First = nullptr;
  TkoTextBox* Box = nullptr;
  TkoMemo* Memo = nullptr;
};

TEST_F(EditorFocusWindowTest, APressIntoAnUnfocusedTextBoxLandsWhereItWasAimed) {
  // Before the blank after "quick": the box shows the start of its text.
  const float X = Box->TextPosToX(9) - 1;
  ASSERT_EQ(Box->XToTextPos(X), 9);
  ASSERT_TRUE(Click(1, Box, X, 14));
  ASSERT_TRUE(PumpUntil([&] { return Box->GetIsFocused(); }));
  EXPECT_EQ(Box->GetCaretIndex(), 9);
  EXPECT_EQ(Box->GetSelText(), u"");
  EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
  // Typing goes there.
  ASSERT_TRUE(Xdotool({"type", "--delay", "80", "!"}));
  ASSERT_TRUE(PumpUntil([&] {
    return Box->GetText() == u"the quick! brown fox jumps over the lazy dog and runs on and on";
  })) << WideToUtf8(Box->GetText());
}

TEST_F(EditorFocusWindowTest, ARightPressMenuPastesWhereThePressWasAndKeepsTheText) {
  // The clipboard is set through the platform, and the pump waits until reading it back gives "XY"
  // before any paste.
  GetPlatformServices()->SetClipboardText(u"XY");
  ASSERT_TRUE(PumpUntil([] { return GetPlatformServices()->GetClipboardText() == u"XY"; }));
  const struct {
    const char* Name;
    TkoVisualObject* Editor;
    TkoPoint At;
  } Cases[] = {
      {"text box", Box, {Box->TextPosToX(9) - 1, 14}},
      // Line 2 between "line" and its letter.
      {"memo", Memo, {Memo->PosToPoint({2, 4}).X - 1, Memo->PosToPoint({2, 4}).Y + Memo->LineHeight() / 2}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Click(3, C.Editor, C.At.X, C.At.Y));
    ASSERT_TRUE(PumpUntil([&] { return C.Editor->GetIsFocused(); }));
    // Each editor has its own built-in menu, which the right press opens.
    const auto MenuOf = [&] { return C.Editor == Box ? Box->GetBuiltInMenu() : Memo->GetBuiltInMenu(); };
    ASSERT_TRUE(PumpUntil([&] { return MenuOf() != nullptr; }));
    ASSERT_TRUE(ChooseMenuItem(MenuOf(), u"Paste"));
    if (C.Editor == Box) {
      // The pump waits for the two pasted characters to arrive before the text and scroll position
      // are checked.
      ASSERT_TRUE(PumpUntil([&] { return Box->GetText().size() == LongLine.size() + 2; }));
      EXPECT_EQ(Box->GetText(), u"the quickXY brown fox jumps over the lazy dog and runs on and on");
      EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return Memo->GetLines()->Get(2) != u"line C"; }));
      EXPECT_EQ(Memo->GetLines()->Get(2), u"lineXY C");
      EXPECT_EQ(Memo->GetLines()->GetCount(), 31);
      EXPECT_EQ(Memo->GetVScrollBar()->GetValue(), 0);
    }
  }
  // A frame is awaited so that the screenshot shows the pasted state.
  ASSERT_TRUE(WaitForFrame(*Control));
  const TScreenshot Shot("text/editor_focus_paste");
}

// The first Tab moves from First to Box, and the second moves on to the memo. Each selects its
// whole text and leaves its scroll position at the start.
TEST_F(EditorFocusWindowTest, TabSelectsEverythingWithoutScrolling) {
  ASSERT_TRUE(Xdotool({"key", "Tab"}));
  ASSERT_TRUE(PumpUntil([&] { return Box->GetIsFocused(); }));
  EXPECT_EQ(Box->GetSelText(), LongLine);
  EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
  ASSERT_TRUE(Xdotool({"key", "Tab"}));
  ASSERT_TRUE(PumpUntil([&] { return Memo->GetIsFocused(); }));
  EXPECT_EQ(Memo->GetSelLength(), static_cast<int32_t>(Memo->GetText().size()));
  EXPECT_EQ(Memo->GetVScrollBar()->GetValue(), 0);
  EXPECT_EQ(Memo->GetHScrollBar()->GetValue(), 0);
  ASSERT_TRUE(WaitForFrame(*Control));
  const TScreenshot Shot("text/editor_focus_tab");
}

}  // namespace
}  // namespace ko::window_test

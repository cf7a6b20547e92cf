// SPDX-License-Identifier: MIT
// The 3D text box: typing, deleting, word moves and selection by keys and the mouse, the
// clipboard through the desktop services, password and read-only modes, every index kept
// within the text, scrolling a long text, the context menu and what it draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "scene3d/objects/text/qe_textbox.h"
#include "tests/scene3d/objects/text/text_objects_fixture.h"
#include "tests/support/fake_platform_services.h"
#include "vector/core/visual/input_events.h"

namespace ko {
namespace {

// Shift states for the key presses: Ctrl alone, Shift alone, and both together.
const TkoShiftState Ctrl{TkoShift::ssCtrl}, Shift{TkoShift::ssShift}, CtrlShift{TkoShift::ssCtrl, TkoShift::ssShift};

// Makes a text box as a root of the fake scene and counts how often its OnTyping and OnChange
// events fire.
class TextBox3D : public TextObjectsTest {
 public:
  void SetUp() override {
    TextObjectsTest::SetUp();
    Box = Make<TqeTextBox3D>();
    Box->SetOnTyping(TkoNotifyEvent([this](TkoPersistent*) { ++Typings; }));
    Box->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
  }
  // Sends a bare key code with a zero character, the way arrow, Home, End, Back and Delete keys
  // arrive.
  void Key(std::uint16_t Code, TkoShiftState State = {}) {
    char16_t Char = 0;
    Box->KeyDown(Code, Char, State);
  }
  // Sends each UTF-16 unit as a character with key code zero, so a surrogate pair goes in as two
  // calls.
  void Type(const std::u16string& Text, TkoShiftState State = {}) {
    for (char16_t C : Text) {
      std::uint16_t Code = 0;
      Box->KeyDown(Code, C, State);
    }
  }
  // Text, then the focus (the caret at the end).
  void Start(const std::u16string& Text) {
    // Setting the text comes first; giving the focus then puts the caret at the end.
    Box->SetText(Text);
    Scene->SetFocused(Box);
    // The counters are zeroed after the focus, so events from setting the text and the focus are
    // not counted.
    Typings = Changes = 0;
  }

  // The tests set and read its ClipboardText and its Menus to see what the box copies, pastes and
  // shows as a menu.
  TkoFakePlatformServices Services;
  TqeTextBox3D* Box = nullptr;
  int Typings = 0, Changes = 0;
};

TEST_F(TextBox3D, StartsAsADocumentedEditor) {
  EXPECT_EQ(Box->GetWidth(), 10);
  EXPECT_EQ(Box->GetHeight(), 2);
  EXPECT_TRUE(Box->GetCanFocused());
  // The expected default cursor is checked as it stands.
  EXPECT_EQ(Box->GetCursor(), -4);
  EXPECT_TRUE(Box->GetTwoSide());
  EXPECT_EQ(Box->GetBackground(), "#B0505050");
  EXPECT_EQ(Box->GetSelection(), "#802A8ADF");
  Start(u"abc");
  EXPECT_EQ(Box->GetCaretIndex(), 3);
  EXPECT_EQ(Box->GetSelLength(), 0);
}

// Each case starts from its text with the focus given (caret at the end).
TEST_F(TextBox3D, EditingTable) {
  // One editing case: its starting text, the steps in Do, and the expected text, caret, selection,
  // event counts and clipboard afterwards.
  struct Case {
    const char* What;
    std::u16string Text;
    std::function<void()> Do;
    std::u16string Result;
    int32_t Caret, SelStart, SelLength, Typings, Changes;
    // Defaults to empty because the loop clears the clipboard before each case.
    std::u16string Clipboard = u"";
  };
  const Case Cases[] = {
      {"typing over everything", u"abc",
       [&] {
         Box->SelectAll();
         Type(u"x");
       },
       u"x", 1, 1, 0, 1, 0},
      {"Enter commits", u"abc",
       [&] {
         Type(u"d");
         Key(VK_RETURN);
       },
       u"abcd", 4, 4, 0, 1, 1},
      {"Backspace at the start", u"abc",
       [&] {
         Key(VK_HOME);
         Key(VK_BACK);
       },
       u"abc", 0, 0, 0, 1, 0},
      {"Backspace on nothing", u"", [&] { Key(VK_BACK); }, u"", 0, 0, 0, 1, 0},
      {"Delete at the end", u"abc", [&] { Key(VK_DELETE); }, u"abc", 3, 3, 0, 1, 0},
      {"Backspace deletes a selection quietly", u"abcd",
       [&] {
         Key(VK_LEFT, Shift);
         Key(VK_LEFT, Shift);
         Key(VK_BACK);
       },
       u"ab", 2, 2, 0, 0, 0},
      {"Shift+Delete cuts", u"abcd",
       [&] {
         Key(VK_LEFT, Shift);
         Key(VK_DELETE, Shift);
       },
       u"abc", 3, 3, 0, 0, 0, u"d"},
      {"Ctrl+Left from the end", u"abc def", [&] { Key(VK_LEFT, Ctrl); }, u"abc def", 4, 4, 0, 0, 0},
      {"Ctrl+Right from the start", u"abc def",
       [&] {
         Key(VK_HOME);
         Key(VK_RIGHT, Ctrl);
       },
       u"abc def", 4, 4, 0, 0, 0},
      {"Shift+Right twice", u"abcdef",
       [&] {
         // The caret at 1 becomes the anchor. The two Shift+Right presses move the caret to 3, and
         // the selection is then reported from the caret: SelStart 3 with a length of -2, reaching
         // back to the anchor at 1.
         Box->SetCaretIndex(1);
         Key(VK_RIGHT, Shift);
         Key(VK_RIGHT, Shift);
       },
       u"abcdef", 3, 3, -2, 0, 0},
      {"Ctrl+Shift+Left selects a word", u"abc def", [&] { Key(VK_LEFT, CtrlShift); }, u"abc def", 4, 4, 3, 0, 0},
      {"cut and paste back", u"abc def",
       [&] {
         // Ctrl+Shift+Left selects "def" (start 4, length 3). Ctrl+X cuts it, leaving "abc " and
         // putting "def" on the clipboard. Home and Ctrl+V then insert it at 0, which gives
         // "defabc " with the caret at 3.
         Key(VK_LEFT, CtrlShift);
         Type(u"x", Ctrl);
         Key(VK_HOME);
         Type(u"v", Ctrl);
       },
       u"defabc ", 3, 3, 0, 1, 0, u"def"},
      {"Up and Down do nothing", u"abc",
       [&] {
         Key(VK_UP);
         Key(VK_DOWN);
       },
       u"abc", 3, 3, 0, 0, 0},
      {"a surrogate pair goes whole", u"a\U0001F600", [&] { Key(VK_BACK); }, u"a", 1, 1, 0, 1, 0},
  };
  // The cases share one box and run in order. Each one clears the clipboard and starts again from
  // its own text.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Services.ClipboardText.clear();
    Start(C.Text);
    C.Do();
    EXPECT_EQ(Box->GetText(), C.Result);
    EXPECT_EQ(Box->GetCaretIndex(), C.Caret);
    EXPECT_EQ(Box->GetSelStart(), C.SelStart);
    EXPECT_EQ(Box->GetSelLength(), C.SelLength);
    EXPECT_EQ(Typings, C.Typings);
    EXPECT_EQ(Changes, C.Changes);
    EXPECT_EQ(Services.ClipboardText, C.Clipboard);
    // Dropping the focus lets the next case's Start give the focus anew, which puts the caret at
    // the end again.
    Scene->SetFocused(nullptr);
  }
}

// Typing "d" and then losing the focus fires one change. Focusing and unfocusing again with
// nothing typed in between fires no second one.
TEST_F(TextBox3D, FocusLossCommitsUntilTheNextFocus) {
  Start(u"abc");
  Type(u"d");
  Scene->SetFocused(nullptr);
  EXPECT_EQ(Changes, 1);
  Scene->SetFocused(Box);
  Scene->SetFocused(nullptr);
  EXPECT_EQ(Changes, 1) << "nothing typed since the focus came";
}

TEST_F(TextBox3D, ClipboardRoundTripKeepsAnyText) {
  // Mixes accented, Greek and CJK letters with a surrogate pair, so the round trip is checked over
  // UTF-16 units beyond ASCII.
  const std::u16string Text = u"Grüße, Ωμέγα, 日本語 \U0001F600";
  Start(Text);
  Box->SelectAll();
  Type(u"c", Ctrl);
  EXPECT_EQ(Services.ClipboardText, Text);
  Key(VK_DELETE);
  EXPECT_EQ(Box->GetText(), u"");
  // Shift+Insert pastes. The caret then ends after the pasted text, at its length in UTF-16 units.
  Key(VK_INSERT, Shift);
  EXPECT_EQ(Box->GetText(), Text);
  EXPECT_EQ(Box->GetCaretIndex(), static_cast<int32_t>(Text.size()));
  // Lines pasted into one line.
  Services.ClipboardText = u"one\r\ntwo\nthree";
  Box->SelectAll();
  Box->PasteFromClipboard();
  EXPECT_EQ(Box->GetText(), u"one two three");
}

TEST_F(TextBox3D, ReadOnlyBoxMovesSelectsAndCopiesOnly) {
  Start(u"abc def");
  // With read-only set, typing and Backspace leave the text alone, while Ctrl+Shift+Left still
  // selects and Ctrl+X only copies.
  Box->SetReadOnly(true);
  Type(u"x");
  Key(VK_BACK);
  Key(VK_LEFT, CtrlShift);
  Type(u"x", Ctrl);
  EXPECT_EQ(Box->GetText(), u"abc def");
  EXPECT_EQ(Box->GetSelText(), u"def");
  EXPECT_EQ(Services.ClipboardText, u"def") << "cut copies but deletes nothing";
  // Only Copy and Select All are enabled in the read-only menu, and the menu's popup component is
  // the box.
  Box->ContextMenu({10, 20});
  ASSERT_EQ(Services.Menus.size(), 1u);
  const auto& Shown = Services.Menus[0]->Shown;
  ASSERT_EQ(Shown.size(), 1u);
  std::vector<std::pair<std::u16string, bool>> Items;
  for (const TkoMenuItem& Item : Shown[0].Items) Items.push_back({Item.Caption, Item.Enabled});
  EXPECT_EQ(Items,
            (std::vector<std::pair<std::u16string, bool>>{
                {u"Cut", false}, {u"Copy", true}, {u"Paste", false}, {u"Delete", false}, {u"Select All", true}}));
  EXPECT_EQ(Services.Menus[0]->GetPopupComponent(), Box);
}

TEST_F(TextBox3D, ContextMenuCommandsEditTheBox) {
  Start(u"abc");
  Services.ClipboardText = u"zz";
  Box->SelectAll();
  Box->ContextMenu({0, 0});
  ASSERT_EQ(Services.Menus.size(), 1u);
  // Cut empties the box and puts "abc" on the clipboard in place of "zz", so the Paste that
  // follows puts "abc" back without counting as typing.
  Services.Menus[0]->Choose(u"Cut");
  EXPECT_EQ(Box->GetText(), u"");
  EXPECT_EQ(Services.ClipboardText, u"abc");
  Services.Menus[0]->Choose(u"Paste");
  EXPECT_EQ(Box->GetText(), u"abc");
  EXPECT_EQ(Typings, 0) << "the menu's paste types nothing";
  // While designing, ContextMenu shows nothing more, so Shown still holds only the first showing.
  Scene->Designing = true;
  Box->ContextMenu({0, 0});
  EXPECT_EQ(Services.Menus[0]->Shown.size(), 1u) << "no menu while designing";
}

TEST_F(TextBox3D, PasswordHidesItsTextAndItsSquaresScrollWithIt) {
  Box->SetPassword(true);
  // A box 3 wide with 40 hidden characters, so End has to scroll.
  Box->SetWidth(3);
  Start(std::u16string(40, u's'));
  Box->SelectAll();
  Type(u"c", Ctrl);
  EXPECT_TRUE(Services.ClipboardText.empty()) << "a password is never copied";
  Key(VK_END);
  ASSERT_GT(Box->GetFirstVisibleChar(), 1) << "scrolled to the caret";
  // After End the caret's x stays within the box width of 3.
  EXPECT_LE(Box->TextPosToX(Box->GetCaretIndex()), 3.f);
  RenderOnce(*Box);
  // The squares (and the caret, drawn last) from the box's left edge, within it.
  const auto Calls = Canvas().CallsStartingWith("FillExtrudedPath");
  ASSERT_GT(Calls.size(), 2u);
  // The count is capped at one for the caret plus the box width 3 divided by the x that TextPosToX
  // gives for the first visible character.
  EXPECT_LE(Calls.size(), 1u + static_cast<size_t>(3 / Box->TextPosToX(Box->GetFirstVisibleChar())));
  float X, Y, Z;
  ASSERT_EQ(std::sscanf(Calls[0].c_str(), "FillExtrudedPath((%f,%f,%f)", &X, &Y, &Z), 3);
  // The expected centre works out to 12 / 10 * 0.4 / 2 = 0.24.
  EXPECT_NEAR(X, 12 / 10.f * 0.4f / 2, 1e-4) << "the first visible square at the left edge";
  EXPECT_FLOAT_EQ(Y, 1) << "on the text's line";
}

TEST_F(TextBox3D, EveryIndexStaysWithinTheText) {
  Start(u"abcdef");
  Key(VK_LEFT, Shift);
  // After Shift+Left on "abcdef", shortening the text to "ab" pulls the caret to 2 and keeps the
  // selection's end within 0..2.
  Box->SetText(u"ab");
  EXPECT_EQ(Box->GetCaretIndex(), 2);
  EXPECT_LE(Box->GetSelStart() + Box->GetSelLength(), 2);
  EXPECT_GE(Box->GetSelStart() + Box->GetSelLength(), 0);
  EXPECT_LE(Box->GetFirstVisibleChar(), 3);
  EXPECT_EQ(Box->GetSelText(), u"");
  const struct {
    std::function<void()> Do;
    int32_t Caret, SelStart, SelLength;
  } Cases[] = {
      {[&] { Box->SetCaretIndex(-5); }, 0, 0, 0}, {[&] { Box->SetCaretIndex(99); }, 2, 2, 0},
      {[&] { Box->SetSelStart(99); }, 2, 2, 0},   {[&] { Box->SetSelStart(-3); }, 0, 0, 0},
      {[&] { Box->SetSelLength(50); }, 0, 0, 2},  {[&] { Box->SetSelLength(-50); }, 0, 0, 0},
  };
  // The cases run in order, each from the state the last one left. For example, after
  // SetSelStart(-3) gives start 0, SetSelLength(50) on "ab" is cut down to 2.
  for (const auto& C : Cases) {
    C.Do();
    EXPECT_EQ(Box->GetCaretIndex(), C.Caret);
    EXPECT_EQ(Box->GetSelStart(), C.SelStart);
    EXPECT_EQ(Box->GetSelLength(), C.SelLength);
    EXPECT_NO_THROW(Box->GetSelText());
  }
  // On the empty text, deleting and selecting keys leave caret and selection at 0, and the render
  // that follows is still expected to run.
  Box->SetText(u"");
  Key(VK_BACK);
  Key(VK_DELETE);
  Key(VK_RIGHT, Shift);
  EXPECT_EQ(Box->GetCaretIndex(), 0);
  EXPECT_EQ(Box->GetSelLength(), 0);
  RenderOnce(*Box);
}

TEST_F(TextBox3D, EndOnALongTextShowsTheLongestTailThatFits) {
  std::u16string Long;
  // 2000 letters cycling through a to z.
  for (int I = 0; I < 2000; ++I) Long.push_back(static_cast<char16_t>(u'a' + I % 26));
  Start(Long);  // the focus puts the caret at the end
  Key(VK_HOME);
  // FirstVisibleChar counts from 1, so after Home it is 1.
  EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
  Key(VK_END);
  const int32_t First = Box->GetFirstVisibleChar();
  const TkoOwned<TkoCanvas> Layout = MakeTextLayoutCanvas(*Box->GetFont());
  ASSERT_TRUE(Layout);
  // Because the index counts from 1, substr(First - 1) is the shown tail. Its width over 10 must
  // fit in the box, while starting one character earlier (First - 2) must not fit.
  EXPECT_LE(Layout->TextWidth(Long.substr(static_cast<size_t>(First - 1))) / 10, Box->GetWidth() + 0.01f);
  EXPECT_GT(Layout->TextWidth(Long.substr(static_cast<size_t>(First - 2))) / 10, Box->GetWidth() - 0.01f)
      << "one more character would not fit";
  // A click lands at the character it hits.
  const float X = Box->TextPosToX(First + 4);
  // An x just past the start of First + 4 maps back to that index, and an x left of the box maps
  // to First - 1, the first shown character.
  EXPECT_EQ(Box->XToTextPos(X + 0.01f), First + 4);
  EXPECT_EQ(Box->XToTextPos(-1), First - 1);
}

TEST_F(TextBox3D, MouseDragSelectsFromWhereItPressed) {
  Start(u"abcdef");
  const float At1 = Box->TextPosToX(1), At4 = Box->TextPosToX(4);
  // A left press just past position 1 puts the caret at 1. Moving to just past 4 then selects
  // "bcd".
  Box->ShapeMouseDown(TkoMouseButton::mbLeft, {}, At1 + 0.01f, 1);
  EXPECT_EQ(Box->GetCaretIndex(), 1);
  Box->ShapeMouseMove({}, At4 + 0.01f, 1);
  EXPECT_EQ(Box->GetSelText(), u"bcd");
  // After the left button is released, a move no longer changes the selection.
  Box->ShapeMouseUp(TkoMouseButton::mbLeft, {}, 0, 0);
  Box->ShapeMouseMove({}, 0, 1);
  EXPECT_EQ(Box->GetSelText(), u"bcd") << "released: moves select nothing";
  // A right-button press leaves the selection as it was.
  Box->ShapeMouseDown(TkoMouseButton::mbRight, {}, 0, 1);
  EXPECT_EQ(Box->GetSelText(), u"bcd") << "the right button leaves the selection";

  // Dragging past the right edge scrolls on, a character a move.
  Start(std::u16string(200, u'w'));
  Key(VK_HOME);
  Box->ShapeMouseDown(TkoMouseButton::mbLeft, {}, 0, 1);
  // Each of five moves past the right edge scrolls on. The selection stays anchored at 0: SelStart
  // is at the caret, and the negative length reaches back to 0.
  for (int I = 0; I < 5; ++I) Box->ShapeMouseMove({}, Box->GetWidth() + 1, 1);
  EXPECT_GT(Box->GetFirstVisibleChar(), 1);
  EXPECT_EQ(Box->GetSelStart(), Box->GetCaretIndex());
  EXPECT_EQ(Box->GetSelStart() + Box->GetSelLength(), 0) << "anchored where the press was";
}

TEST_F(TextBox3D, DrawsTextSlabAndCaretInFrontOfTheText) {
  Start(u"abc");
  RenderOnce(*Box);
  // The focused box draws two extruded paths, the text first and then the caret, plus one cube for
  // its background slab.
  const auto Paths = Canvas().CallsStartingWith("FillExtrudedPath");
  ASSERT_EQ(Paths.size(), 2u) << "the text, then the caret";
  EXPECT_EQ(Canvas().CallsStartingWith("FillCube").size(), 1u) << "the slab";
  float X, Y, Z, W, H, D;
  // The caret's call gives its position first, then its size.
  ASSERT_EQ(std::sscanf(Paths[1].c_str(), "FillExtrudedPath((%f,%f,%f),(%f,%f,%f)", &X, &Y, &Z, &W, &H, &D), 6);
  EXPECT_FLOAT_EQ(W, 0.12f);
  EXPECT_FLOAT_EQ(H, 1.2f);
  EXPECT_FLOAT_EQ(Y, 1) << "at half the height";
  EXPECT_FLOAT_EQ(D, 1.002f);
  // The caret is centred on X, so its left edge X - W / 2 lies at the end of "abc", TextPosToX(3).
  EXPECT_NEAR(X - W / 2, Box->TextPosToX(3), 1e-5);
  // Without the focus: no caret.
  Scene->SetFocused(nullptr);
  // Without the focus and with the background hidden, only the text's path is drawn and no cube.
  Box->SetShowBackground(false);
  RenderOnce(*Box);
  EXPECT_EQ(Canvas().CallsStartingWith("FillExtrudedPath").size(), 1u);
  EXPECT_TRUE(Canvas().CallsStartingWith("FillCube").empty());
}

}  // namespace
}  // namespace ko

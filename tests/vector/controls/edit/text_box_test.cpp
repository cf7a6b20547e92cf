// SPDX-License-Identifier: MIT
// The text box through real key events on a scene host: caret and selection moves,
// editing, the clipboard, password and read-only modes, the commit events and the
// built-in context menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <map>

#include "tests/vector/controls/edit/text_test_support.h"
#include "tests/support/class_round_trip.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/popup_menu.h"

namespace ko::text_test {
namespace {

using TextBox = TextFixture;

// SetFocus from code selects the whole text and leaves the caret after it, at index 3 for "abc";
// the scene then hands a caret rectangle in host pixels to the input method, and stops once
// nothing is focused.
TEST_F(TextBox, FocusSelectsAllAndPutsTheCaretAtTheEnd) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"abc");
  Box->SetFocus();
  EXPECT_EQ(Box->GetSelText(), u"abc");
  EXPECT_EQ(Box->GetCaretIndex(), 3);
  ASSERT_NE(Box->GetCaret(), nullptr);
  EXPECT_TRUE(Box->GetCaret()->GetVisible());
  // The caret stands right of the text, inside the content part; the input method is
  // told where (host pixels).
  EXPECT_GT(Box->GetCaret()->GetPosition()->GetX(), Box->GetContentRect().Left + 10);
  // The box's left is at 10 and its width is 200, so a caret after three characters must lie right
  // of 20 and left of 110; the height check only asks for a caret taller than 10 pixels.
  TkoIntRect Caret;
  ASSERT_TRUE(Scene->GetCaretRect(Caret));
  EXPECT_GT(Caret.Left, 10 + 10);
  EXPECT_LT(Caret.Right, 10 + 100);
  EXPECT_GT(Caret.Bottom - Caret.Top, 10);
  // With no focused control the scene has no caret to report, so GetCaretRect returns false.
  Scene->SetFocused(nullptr);
  EXPECT_FALSE(Scene->GetCaretRect(Caret));
}

// The focus selected "abc", so the typed "X" replaces all of it. OnTyping fires at once, while
// OnChange waits for a commit.
TEST_F(TextBox, TypingOverAWholeSelectionLeavesOneCharacterAndCommitsOnlyOnEnter) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"abc");
  TCounter Typing, Changed;
  Box->SetOnTyping(Typing.Handler());
  Box->SetOnChange(Changed.Handler());
  Box->SetFocus();
  Press('X', ShiftKey, "X");
  EXPECT_EQ(Box->GetText(), u"X");
  EXPECT_EQ(Box->GetCaretIndex(), 1);
  EXPECT_EQ(Typing.Count, 1);
  EXPECT_EQ(Changed.Count, 0);
  // Enter commits and types nothing, however the host reports it.
  Press(VK_RETURN, NoShift, "\r");
  // A newline from the input method is neither inserted nor taken as a second commit, because
  // Changed ends at 1.
  Type("\n");
  EXPECT_EQ(Box->GetText(), u"X");
  EXPECT_EQ(Changed.Count, 1);
}

// Changed counts commits. A focus visit without an edit commits nothing, but once an edit was made
// both Enters and the later focus loss each fire.
TEST_F(TextBox, CommitsOnEveryEnterAndOnLeavingButNotWithoutAnEdit) {
  auto* Box = Add<TkoTextBox>(10, 10);
  auto* Other = Add<TkoTextBox>(10, 50);
  TCounter Changed;
  Box->SetOnChange(Changed.Handler());
  // 1. Entering and leaving without an edit fires nothing.
  Box->SetFocus();
  Other->SetFocus();
  EXPECT_EQ(Changed.Count, 0);
  // 2. After an edit, two Enters and the focus loss fire three times.
  Box->SetFocus();
  Type("q");
  Press(VK_RETURN, NoShift, "\r");
  Press(VK_RETURN, NoShift, "\r");
  Other->SetFocus();
  // Three commits come from the two Enters and the focus loss. The loss still fires even though
  // the last Enter already committed and nothing was typed after it.
  EXPECT_EQ(Changed.Count, 3);
}

// A key code with its modifier state, for the table of key sequences below.
struct TKey {
  uint16_t Key;
  TkoShiftState Shift;
};

// Each case starts from a bare caret, presses its keys and checks the text, the caret and the
// signed selection.
TEST_F(TextBox, CaretAndSelectionFollowTheKeys) {
  struct Case {
    const char* Name;
    std::u16string Text;
    int32_t Caret;
    std::vector<TKey> Keys;
    std::u16string Result;
    int32_t ResultCaret, SelStart, SelLength;
  };
  // SelStart always equals the caret, and SelLength is the anchor minus the caret. "shift+right
  // twice" from 1 leaves the caret at 3 and the anchor at 1, giving -2. "shift+left" from 4 gives
  // caret 3 and length +1. In "abc   def", Ctrl+Left from 6 (before "d") skips the blanks and the
  // word "abc" to 0. A plain Left after a Shift+End selection moves from the caret (6 to 5), not
  // from the selection's start. The emoji takes two UTF-16 units, so indices 1 and 3 lie on either
  // side of it.
  const Case Cases[] = {
      {"ctrl+left from the end", u"abc def", 7, {{VK_LEFT, CtrlKey}}, u"abc def", 4, 4, 0},
      {"ctrl+left past blanks", u"abc   def", 6, {{VK_LEFT, CtrlKey}}, u"abc   def", 0, 0, 0},
      {"ctrl+right from 0", u"abc def", 0, {{VK_RIGHT, CtrlKey}}, u"abc def", 4, 4, 0},
      {"ctrl+right to the end", u"abc def", 5, {{VK_RIGHT, CtrlKey}}, u"abc def", 7, 7, 0},
      {"shift+right twice", u"abcdef", 1, {{VK_RIGHT, ShiftKey}, {VK_RIGHT, ShiftKey}}, u"abcdef", 3, 3, -2},
      {"shift+left", u"abcdef", 4, {{VK_LEFT, ShiftKey}}, u"abcdef", 3, 3, 1},
      {"ctrl+shift+left selects a word", u"abc def", 7, {{VK_LEFT, CtrlShift}}, u"abc def", 4, 4, 3},
      {"shift+home", u"abcdef", 2, {{VK_HOME, ShiftKey}}, u"abcdef", 0, 0, 2},
      {"shift+end", u"abcdef", 2, {{VK_END, ShiftKey}}, u"abcdef", 6, 6, -4},
      {"left at 0 stays", u"ab", 0, {{VK_LEFT, NoShift}}, u"ab", 0, 0, 0},
      {"right at the end stays", u"ab", 2, {{VK_RIGHT, NoShift}}, u"ab", 2, 2, 0},
      {"an arrow drops the selection", u"abcdef", 1, {{VK_END, ShiftKey}, {VK_LEFT, NoShift}}, u"abcdef", 5, 5, 0},
      {"backspace", u"abc", 2, {{VK_BACK, NoShift}}, u"ac", 1, 1, 0},
      {"backspace at 0", u"abc", 0, {{VK_BACK, NoShift}}, u"abc", 0, 0, 0},
      {"delete", u"abc", 1, {{VK_DELETE, NoShift}}, u"ac", 1, 1, 0},
      {"delete at the end", u"abc", 3, {{VK_DELETE, NoShift}}, u"abc", 3, 3, 0},
      {"delete a selection",
       u"abcdef",
       1,
       {{VK_RIGHT, ShiftKey}, {VK_RIGHT, ShiftKey}, {VK_DELETE, NoShift}},
       u"adef",
       1,
       1,
       0},
      // A character outside the Basic Multilingual Plane is one step, never half of one.
      {"left over a pair", u"a\U0001F600b", 3, {{VK_LEFT, NoShift}}, u"a\U0001F600b", 1, 1, 0},
      {"right over a pair", u"a\U0001F600b", 1, {{VK_RIGHT, NoShift}}, u"a\U0001F600b", 3, 3, 0},
      {"backspace over a pair", u"a\U0001F600b", 3, {{VK_BACK, NoShift}}, u"ab", 1, 1, 0},
      {"delete over a pair", u"a\U0001F600b", 1, {{VK_DELETE, NoShift}}, u"ab", 1, 1, 0},
  };
  // One box serves every case, and it is focused once so that the keys reach it.
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetFocus();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->SetText(C.Text);
    // SetText may leave a selection behind, so it is cleared before the caret is placed, and each
    // case starts from nothing selected.
    Box->SetSelLength(0);
    Box->SetCaretIndex(C.Caret);
    for (const TKey& K : C.Keys) Press(K.Key, K.Shift);
    EXPECT_EQ(Box->GetText(), C.Result);
    EXPECT_EQ(Box->GetCaretIndex(), C.ResultCaret);
    EXPECT_EQ(Box->GetSelStart(), C.SelStart);
    EXPECT_EQ(Box->GetSelLength(), C.SelLength);
  }
}

// Backspace at index 0 deletes nothing, yet it still fires OnTyping once.
TEST_F(TextBox, BackspaceAtTheStartStillReportsTyping) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"abc");
  TCounter Typing;
  Box->SetOnTyping(Typing.Handler());
  Box->SetFocus();
  Press(VK_HOME);
  Press(VK_BACK, NoShift, "\b");
  EXPECT_EQ(Box->GetText(), u"abc");
  EXPECT_EQ(Typing.Count, 1);
}

// All the index setters clamp to the range from 0 to the text length, so with six characters both
// 99 and -5 fold into that range.
TEST_F(TextBox, NoIndexReachesPastTheText) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"abcdef");
  // Every setter clamps: the anchor too, not only the caret.
  Box->SetCaretIndex(99);
  EXPECT_EQ(Box->GetCaretIndex(), 6);
  EXPECT_EQ(Box->GetSelStart(), 6);
  Box->SetCaretIndex(-5);
  EXPECT_EQ(Box->GetCaretIndex(), 0);
  EXPECT_EQ(Box->GetSelStart(), 0);
  Box->SetSelStart(99);
  EXPECT_EQ(Box->GetSelStart(), 6);
  // With SelStart at 6, a length of -50 clamps to -6, which reaches back to index 0, so the whole
  // text is selected.
  Box->SetSelLength(-50);
  EXPECT_EQ(Box->GetSelLength(), -6);
  EXPECT_EQ(Box->GetSelText(), u"abcdef");
  // A shorter text from code takes the selection with it.
  Box->SetSelStart(2);
  Box->SetSelLength(4);
  // A selection from 2 with length 4 on "abc" clamps to the one character "c".
  Box->SetText(u"abc");
  EXPECT_EQ(Box->GetSelText(), u"c");
  Box->SetText(u"");
  EXPECT_EQ(Box->GetSelText(), u"");
  // The first visible character counts from 1, even for an empty text.
  EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
}

// Home then Right puts the caret at 1. Lengthening the text after it from code leaves it at 1, and
// typing "xy" inserts there and ends at 3.
TEST_F(TextBox, AnInsertionMovesTheCaretOnlyWhenItHappenedBeforeIt) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"abc");
  Box->SetFocus();
  Press(VK_HOME);
  Press(VK_RIGHT);
  // Text added after the caret from code leaves it where it is.
  Box->SetText(u"abcdef");
  EXPECT_EQ(Box->GetCaretIndex(), 1);
  Type("xy");
  EXPECT_EQ(Box->GetText(), u"axybcdef");
  EXPECT_EQ(Box->GetCaretIndex(), 3);
}

// With MaxLength 3, replacing one selected character keeps the length at 3 and is accepted.
// Appending to three characters is refused.
TEST_F(TextBox, MaxLengthRefusesAndDropsTheSelection) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"abc");
  Box->SetMaxLength(3);
  TCounter Typing;
  Box->SetOnTyping(Typing.Handler());
  Box->SetFocus();
  Press(VK_END);
  Press(VK_LEFT, ShiftKey);
  Type("d");
  EXPECT_EQ(Box->GetText(), u"abd");  // replacing keeps the length
  // At the end, "e" would make a fourth character, so it is refused and the selection stays empty.
  // Both attempts still count as typing, which gives 2.
  Press(VK_END);
  Type("e");
  EXPECT_EQ(Box->GetText(), u"abd");
  EXPECT_EQ(Box->GetSelLength(), 0);
  EXPECT_EQ(Typing.Count, 2);
}

TEST_F(TextBox, ComposedAndOtherScriptsArriveWhole) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetFocus();
  // Committed while Ctrl was held (an input method's code-point entry): still text.
  uint16_t Key = 'U';
  // KeyDown takes the code as a variable because it can be changed by the call. Ctrl+Shift stays
  // down for the text that follows, and that text is still inserted.
  Scene->KeyDown(Key, CtrlShift);
  Type("\xC3\xA9");
  Type("\xE6\x97\xA5\xE6\x9C\xAC");  // two CJK characters
  Type("\xF0\x9F\x98\x80");          // outside the Basic Multilingual Plane
  EXPECT_EQ(Box->GetText(), u"é日本\U0001F600");
  // The caret counts UTF-16 units: one for the first character, two for the CJK pair and two for
  // the surrogate pair, which makes 5.
  EXPECT_EQ(Box->GetCaretIndex(), 5);
}

TEST_F(TextBox, TheClipboardThroughKeys) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"hello world");
  TCounter Typing;
  Box->SetOnTyping(Typing.Handler());
  Box->SetFocus();
  // 1. Ctrl+C copies the selection (all, after the focus came).
  Press('C', CtrlKey, "\x03");
  EXPECT_EQ(Services.ClipboardText, u"hello world");
  // 2. Ctrl+Left, Shift+End, Ctrl+X cuts the last word.
  Press(VK_LEFT, CtrlKey);
  Press(VK_END, ShiftKey);
  Press('X', CtrlKey, "\x18");
  EXPECT_EQ(Box->GetText(), u"hello ");
  EXPECT_EQ(Services.ClipboardText, u"world");
  // 3. Ctrl+V pastes at the caret and reports typing; line breaks become blanks.
  Services.ClipboardText = u"big\r\nwide";
  Press('V', CtrlKey, "\x16");
  EXPECT_EQ(Box->GetText(), u"hello big wide");
  // Only the paste fired OnTyping, because the earlier Ctrl+X cut did not add to the count.
  EXPECT_EQ(Typing.Count, 1);
  // 4. Ctrl+A, Ctrl+Insert copy; Shift+Delete cuts; Shift+Insert pastes.
  Press('A', CtrlKey, "\x01");
  EXPECT_EQ(Box->GetSelText(), u"hello big wide");
  // Home and then Shift+Right select "h" for Ctrl+Insert to copy.
  Press(VK_HOME);
  Press(VK_RIGHT, ShiftKey);
  Press(VK_INSERT, CtrlKey);
  EXPECT_EQ(Services.ClipboardText, u"h");
  Press(VK_DELETE, ShiftKey, "\x7f");
  EXPECT_EQ(Box->GetText(), u"ello big wide");
  Press(VK_END);
  // Shift+Insert pastes the "h" copied just before at the end.
  Press(VK_INSERT, ShiftKey);
  EXPECT_EQ(Box->GetText(), u"ello big wideh");
}

// None of the four copy or cut shortcuts touches the clipboard or the text of a password box.
TEST_F(TextBox, APasswordIsNeverCopiedOrCut) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetPassword(true);
  Box->SetText(u"secret");
  Services.ClipboardText = u"before";
  Box->SetFocus();
  Press('C', CtrlKey, "\x03");
  Press('X', CtrlKey, "\x18");
  Press(VK_INSERT, CtrlKey);
  Press(VK_DELETE, ShiftKey);
  EXPECT_EQ(Services.ClipboardText, u"before");
  EXPECT_EQ(Box->GetText(), u"secret");
  // Typing over the selection still works.
  Type("x");
  EXPECT_EQ(Box->GetText(), u"x");
}

TEST_F(TextBox, PasswordDotsAndCaretScrollTogether) {
  auto* Box = Add<TkoTextBox>(10, 10, 80, 24);
  Box->SetPassword(true);
  Box->SetFocus();
  // Twenty-six letters overflow the 80-unit box, so the view must scroll to follow the caret.
  Type("abcdefghijklmnopqrstuvwxyz");
  const TkoRect Content = Box->GetContentRect();
  // The caret stays inside the content however long the password grows.
  const float CaretX = Box->GetCaret()->GetPosition()->GetX();
  EXPECT_GT(Box->GetFirstVisibleChar(), 1);
  EXPECT_LE(CaretX, Content.Right);
  EXPECT_GE(CaretX, Content.Left);
  // A click at the caret lands at the end; Home scrolls back.
  EXPECT_EQ(Box->XToTextPos(CaretX + 2), 26);
  Press(VK_HOME);
  EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
}

TEST_F(TextBox, ReadOnlyMovesSelectsAndCopiesButNeverEdits) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"fixed");
  Box->SetReadOnly(true);
  Services.ClipboardText = u"new";
  Box->SetFocus();
  // Copying works in read-only mode. The typing, Backspace and paste that follow are all refused.
  Press('C', CtrlKey, "\x03");
  EXPECT_EQ(Services.ClipboardText, u"fixed");
  Type("x");
  Press(VK_BACK, NoShift, "\b");
  Press('V', CtrlKey, "\x16");
  // Shift+Left after the focus selected all keeps the start as the anchor.
  Press(VK_LEFT, ShiftKey);
  EXPECT_EQ(Box->GetText(), u"fixed");
  // The focus selected from 0 to 5. Shift+Left moves the caret end to 4 while the anchor stays at
  // 0, which leaves "fixe" selected.
  EXPECT_EQ(Box->GetCaretIndex(), 4);
  EXPECT_EQ(Box->GetSelText(), u"fixe");
}

TEST_F(TextBox, TheBuiltInMenuEnablesWhatApplies) {
  struct Case {
    const char* Name;
    bool ReadOnly, Password, SelectSome;
    std::vector<bool> Enabled;  // Cut, Copy, Paste, Delete, Select All
  };
  // The tables show this pattern: read-only disables Cut, Paste and Delete; password disables Cut
  // and Copy; Select All is off once everything is already selected. The clipboard holds text in
  // every case.
  const Case Cases[] = {
      {"editable with a selection", false, false, true, {true, true, true, true, true}},
      {"read-only", true, false, true, {false, true, false, false, true}},
      {"password", false, true, true, {false, false, true, true, true}},
      {"all selected", false, false, false, {true, true, true, true, false}},
  };
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetFocus();
  Services.ClipboardText = u"pasted";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->SetReadOnly(C.ReadOnly);
    Box->SetPassword(C.Password);
    Box->SetText(u"some text");
    Box->SelectAll();
    // After SelectAll the caret is at the end, so Shift+Left narrows the selection to eight of the
    // nine characters.
    if (C.SelectSome) Press(VK_LEFT, ShiftKey);
    // The menu point is rounded to whole pixels, so 30.4 becomes 30 and 40.6 becomes 41.
    Box->ContextMenu({30.4f, 40.6f});
    // All four cases reuse one built-in menu object, and Shown.back() is its latest showing.
    ASSERT_EQ(Services.Menus.size(), 1u);
    const TkoRecordingPopupMenu::TShown& Shown = Services.Menus[0]->Shown.back();
    EXPECT_EQ(Shown.X, 30);
    EXPECT_EQ(Shown.Y, 41);
    ASSERT_EQ(Shown.Items.size(), 5u);
    EXPECT_EQ(Shown.Items[0].Caption, u"Cut");
    EXPECT_EQ(Shown.Items[4].Caption, u"Select All");
    for (size_t I = 0; I < 5; ++I) EXPECT_EQ(Shown.Items[I].Enabled, C.Enabled[I]) << I;
  }
  // The menu's paste replaces the selection and reports no typing.
  Box->SetReadOnly(false);
  Box->SetPassword(false);
  TCounter Typing;
  Box->SetOnTyping(Typing.Handler());
  Services.Menus[0]->Choose(u"Paste");
  EXPECT_EQ(Box->GetText(), u"pasted");
  EXPECT_EQ(Typing.Count, 0);
}

// With a PopupMenu of the box's own, that menu is shown instead and no built-in menu is ever
// created.
TEST_F(TextBox, AMenuOfItsOwnReplacesTheBuiltInOne) {
  auto* Box = Add<TkoTextBox>(10, 10);
  TkoOwned<TkoRecordingPopupMenu> Own(new TkoRecordingPopupMenu(nullptr));
  Box->SetPopupMenu(Own.get());
  Box->ContextMenu({5, 5});
  EXPECT_EQ(Own->Shown.size(), 1u);
  EXPECT_TRUE(Services.Menus.empty());
}

TEST_F(TextBox, AClickLandsOnTheNearerSideOfACharacter) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"WWW");
  const float Left = Box->TextPosToX(0), One = Box->TextPosToX(1), Two = Box->TextPosToX(2);
  ASSERT_GT(One, Left);
  struct Case {
    float X;
    int32_t Index;
  };
  // The midpoint between two character edges decides the index: one unit left of it gives the left
  // index and one unit right gives the right. Points far left clamp to 0, and 500 clamps to 3.
  const Case Cases[] = {
      {Left - 20, 0},           {Left + 1, 0}, {(Left + One) / 2 - 1, 0}, {(Left + One) / 2 + 1, 1}, {One + 1, 1},
      {(One + Two) / 2 + 1, 2}, {500, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.X);
    EXPECT_EQ(Box->XToTextPos(C.X), C.Index);
  }
  // A press there puts the caret; a drag selects from it.
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 10 + One + 1, 20);
  EXPECT_EQ(Box->GetCaretIndex(), 1);
  // The drag runs past the end to x 500, which extends the selection from index 1 to 3, "WW".
  Scene->MouseMove(NoShift, 10 + 500, 20);
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, 10 + 500, 20);
  EXPECT_EQ(Box->GetSelText(), u"WW");
}

TEST_F(TextBox, FocusByAPressPutsTheCaretThereAndFocusByTabSelectsAllWithoutScrolling) {
  const std::u16string Long = u"the quick brown fox jumps over the lazy dog";
  Services.ClipboardText = u"XY";
  // Each way gets fresh boxes. Before takes the focus first, so that Tab moves from it onto Box.
  for (const auto& [Name, By] : FocusWays) {
    SCOPED_TRACE(Name);
    auto* Before = Add<TkoTextBox>(10, 10, 100, 24);
    auto* Box = Add<TkoTextBox>(10, 50, 100, 24);
    Box->SetText(Long);
    Before->SetFocus();
    // Between "quick" and "brown", aimed before the blank.
    const float X = Box->TextPosToX(9) - 1;
    const int32_t Aimed = Box->XToTextPos(X);
    // The aim has to hit index 9 exactly, or the later caret and paste checks would be testing a
    // different position.
    ASSERT_EQ(Aimed, 9);
    GiveFocus(By, 10 + X, 60);
    ASSERT_TRUE(Box->GetIsFocused());
    // However the focus arrives, the view stays at the start of the text.
    EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
    if (By == TFocusBy::Tab) {
      EXPECT_EQ(Box->GetSelText(), Long);
      EXPECT_EQ(Box->GetCaretIndex(), static_cast<int32_t>(Long.size()));
      // The caret at the end lies out of view and is not drawn beside the box.
      EXPECT_FALSE(Box->GetCaret()->GetVisible());
    } else {
      EXPECT_EQ(Box->GetSelText(), u"");
      EXPECT_EQ(Box->GetCaretIndex(), Aimed);
      EXPECT_TRUE(Box->GetCaret()->GetVisible());
    }
    if (By == TFocusBy::RightPress) {
      // The menu opened by that press pastes at the press and keeps the text.
      ASSERT_FALSE(Services.Menus.empty());
      Services.Menus.back()->Choose(u"Paste");
      // The paste lands at index 9, where the right press put the caret, and the rest of the text
      // is kept.
      EXPECT_EQ(Box->GetText(), u"the quickXY brown fox jumps over the lazy dog");
    }
    // Both boxes are freed so that the next way starts with only its own pair on the background.
    TkoPersistent::Free(Box);
    TkoPersistent::Free(Before);
  }
}

TEST_F(TextBox, SelectingAllNeverScrolls) {
  const std::u16string Long = u"the quick brown fox jumps over the lazy dog";
  const struct {
    const char* Name;
    std::function<void(TkoTextBox&)> SelectAll;
  } Ways[] = {
      {"SelectAll", [](TkoTextBox& Box) { Box.SelectAll(); }},
      {"Ctrl+A", [this](TkoTextBox&) { Press('A', CtrlKey, "\x01"); }},
      {"a double click",
       [this](TkoTextBox&) {
         // A click followed by a press flagged ssDouble at x 30, y 60 falls inside the box at (10,
         // 50) and selects everything.
         Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 30, 60);
         Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, 30, 60);
         Scene->MouseDown(TkoMouseButton::mbLeft, TkoShiftState{TkoShift::ssDouble}, 30, 60);
         Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, 30, 60);
       }},
  };
  for (const auto& W : Ways) {
    for (const bool FromTheEnd : {false, true}) {
      SCOPED_TRACE(std::string(W.Name) + (FromTheEnd ? " from the end" : " from the start"));
      auto* Box = Add<TkoTextBox>(10, 50, 100, 24);
      Box->SetText(Long);
      Box->SetFocus();
      // End scrolls the long text, which makes First greater than 1, while Home keeps it at 1;
      // each way must then leave First unchanged.
      Press(FromTheEnd ? VK_END : VK_HOME);
      const int32_t First = Box->GetFirstVisibleChar();
      EXPECT_EQ(First > 1, FromTheEnd);
      W.SelectAll(*Box);
      EXPECT_EQ(Box->GetSelText(), Long);
      EXPECT_EQ(Box->GetFirstVisibleChar(), First);
      TkoPersistent::Free(Box);
    }
  }
}

// Under far alignment, the end of the text sits on the content's right edge. Under center
// alignment, both margins are equal, for plain text and for password dots alike.
TEST_F(TextBox, AlignedTextPlacesCaretPositionsWhereItIsDrawn) {
  auto* Box = Add<TkoTextBox>(10, 10);
  Box->SetText(u"abc");
  const TkoRect Content = Box->GetContentRect();
  Box->SetTextAlign(TkoTextAlign::muTextAlignFar);
  EXPECT_NEAR(Box->TextPosToX(3), Content.Right, 0.01);
  EXPECT_EQ(Box->XToTextPos(Content.Right - 1), 3);
  Box->SetTextAlign(TkoTextAlign::muTextAlignCenter);
  EXPECT_NEAR(Box->TextPosToX(0) - Content.Left, Content.Right - Box->TextPosToX(3), 0.01);
  Box->SetPassword(true);
  EXPECT_NEAR(Box->TextPosToX(0) - Content.Left, Content.Right - Box->TextPosToX(3), 0.01);
}

// Typing past the 60-unit width scrolls the view so that the caret stays inside the content, and
// Home scrolls back to the first character.
TEST_F(TextBox, ALongTextScrollsToKeepTheCaretInView) {
  auto* Box = Add<TkoTextBox>(10, 10, 60, 24);
  Box->SetFocus();
  Type("the quick brown fox jumps");
  const TkoRect Content = Box->GetContentRect();
  EXPECT_GT(Box->GetFirstVisibleChar(), 1);
  const float CaretX = Box->GetCaret()->GetPosition()->GetX();
  EXPECT_LE(CaretX, Content.Right);
  EXPECT_GE(CaretX, Content.Left);
  Press(VK_HOME);
  EXPECT_EQ(Box->GetFirstVisibleChar(), 1);
}

TEST_F(TextBox, BoundDataBecomesTheTextAndAMethodTextTheChangeHandler) {
  auto* Box = Add<TkoTextBox>(10, 10);
  // An int64 in the bound data is shown as the text "42".
  Box->SetData(TkoVariant(int64_t{42}));
  EXPECT_EQ(std::get<std::u16string>(Box->GetData()), u"42");
  TCounter Changed;
  // A method reference turned into text becomes the OnChange handler rather than the box's text,
  // so the text stays "42".
  Box->SetData(MethodRefToText(std::any(Changed.Handler())));
  Box->SetData(TkoVariant(std::u16string(u"mumetXYZ")));  // malformed: ignored
  EXPECT_EQ(Box->GetText(), u"42");
  Box->SetFocus();
  Type("7");
  // The edit followed by Enter commits through the handler that came in as data.
  Press(VK_RETURN, NoShift, "\r");
  EXPECT_EQ(Changed.Count, 1);
}

TEST_F(TextBox, TheBoxesAreOfferedUnderTheirPaletteCategories) {
  // A multimap, because one category holds several classes and one class may be listed under more
  // than one category.
  std::multimap<std::string, std::string> Palette;
  for (const auto& [Category, Class] : CategoryRegistry()) Palette.emplace(Category, std::string(Class->Name));
  auto In = [&](const std::string& Category, const std::string& Name) {
    const auto Range = Palette.equal_range(Category);
    return std::any_of(Range.first, Range.second, [&](const auto& Entry) { return Entry.second == Name; });
  };
  for (const char* Name : {"TkoTextBox", "TkoRoundTextBox", "TkoNumberBox"})
    EXPECT_TRUE(In("Text Edits", Name)) << Name;
  for (const char* Name : {"TkoHudTextBox", "TkoHudNumberBox"}) EXPECT_TRUE(In("HUD", Name)) << Name;
}

// Every published property of each of the five classes must survive a write and read back.
TEST_F(TextBox, PublishedPropertiesRoundTrip) {
  for (const TkoClassInfo* Class : {&TkoTextBox::ClassInfo, &TkoRoundTextBox::ClassInfo, &TkoHudTextBox::ClassInfo,
                                    &TkoNumberBox::ClassInfo, &TkoHudNumberBox::ClassInfo}) {
    SCOPED_TRACE(Class->Name);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

}  // namespace
}  // namespace ko::text_test

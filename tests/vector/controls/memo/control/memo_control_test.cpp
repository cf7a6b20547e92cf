// SPDX-License-Identifier: MIT
// The memo control through real key events on a scene host: typing across line breaks,
// caret and selection moves, the clipboard, undo, scrolling the caret into view, and a
// picture of a wrapped memo with a selection and the caret.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/vector/controls/edit/text_test_support.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/values/font.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko::text_test {
namespace {

// Key codes for the up and down arrows, given to Press as the other VK_ names are.
inline constexpr uint16_t VK_UP = 38, VK_DOWN = 40;

// Each test adds its memos to the fixture's scene at (10, 10), so the tests add 10 to a memo's own
// coordinates to get scene coordinates for mouse events.
class Memo : public TextFixture {
 protected:
  // A focused memo holding Text with the caret at Caret and nothing selected.
  TkoMemo* Focused(const std::u16string& Text, int32_t Caret, float Width = 200, float Height = 100) {
    auto* M = Add<TkoMemo>(10, 10, Width, Height);
    M->SetText(Text);
    // Auto-select is off so that focusing does not select the whole text; the focus test below
    // shows a Tab focus selecting everything when it is on.
    M->SetAutoSelect(false);
    M->SetFocus();
    // The caret is given as a flat offset in which each CR LF counts as two units, and
    // TextPosToPos turns it into a line and column.
    M->MoveCaretTo(M->GetLayout().TextPosToPos(Caret));
    return M;
  }
};

// The Enter key sends CR, and an input method may then send LF for the same press. The memo must
// treat the pair as one break, so "ab", Enter, LF, "cd", Enter, "e" gives three lines.
TEST_F(Memo, TypesAcrossLineBreaksWithOneBreakPerEnterHoweverItArrives) {
  auto* M = Focused(u"", 0);
  Type("ab");
  // The key with its typed CR, then the input method's LF for the same press.
  Press(VK_RETURN, NoShift, "\r");
  // This LF follows a CR from the same press, so it must not add a second, empty line.
  Type("\n");
  Type("cd");
  Press(VK_RETURN, NoShift, "\r");
  Type("e");
  EXPECT_EQ(M->GetText(), u"ab\r\ncd\r\ne");
  EXPECT_EQ(M->GetLines()->GetCount(), 3);
  EXPECT_EQ(M->GetLines()->Get(1), u"cd");
  EXPECT_EQ(M->GetCaretPos(), MakeMemoPos(2, 1));
}

// Caret and CaretAfter are flat offsets in which CR LF counts two. For example, in "ab\r\ncd"
// offset 4 is the start of "cd". Selected is the selected text expected after all Keys are
// pressed.
struct TKeyCase {
  const char* Name;
  std::u16string Text;
  int32_t Caret;
  std::vector<std::pair<uint16_t, TkoShiftState>> Keys;
  std::u16string After;
  int32_t CaretAfter;
  std::u16string Selected;
};

TEST_F(Memo, KeysMoveEditAndSelect) {
  const std::vector<TKeyCase> Cases = {
      {"backspace joins lines, the CR LF as one", u"ab\r\ncd", 4, {{VK_BACK, NoShift}}, u"abcd", 2, u""},
      {"backspace at the start does nothing", u"ab", 0, {{VK_BACK, NoShift}}, u"ab", 0, u""},
      {"delete before a CR LF takes both", u"ab\r\ncd", 2, {{VK_DELETE, NoShift}}, u"abcd", 2, u""},
      {"right over a line break", u"ab\r\ncd", 2, {{VK_RIGHT, NoShift}}, u"ab\r\ncd", 4, u""},
      {"left over a line break", u"ab\r\ncd", 4, {{VK_LEFT, NoShift}}, u"ab\r\ncd", 2, u""},
      {"down keeps the column", u"abc\r\ndef", 2, {{VK_DOWN, NoShift}}, u"abc\r\ndef", 7, u""},
      {"up from the first line stays", u"abc\r\ndef", 2, {{VK_UP, NoShift}}, u"abc\r\ndef", 2, u""},
      {"end and home of a line", u"abc\r\ndef", 6, {{VK_END, NoShift}}, u"abc\r\ndef", 8, u""},
      {"ctrl+home", u"abc\r\ndef", 6, {{VK_HOME, CtrlKey}}, u"abc\r\ndef", 0, u""},
      {"ctrl+right stops before the next word", u"ab cd", 0, {{VK_RIGHT, CtrlKey}}, u"ab cd", 3, u""},
      {"ctrl+right at a line's end goes to the next line", u"ab\r\ncd", 2, {{VK_RIGHT, CtrlKey}}, u"ab\r\ncd", 4, u""},
      {"shift+right selects a character", u"abc", 0, {{VK_RIGHT, ShiftKey}}, u"abc", 1, u"a"},
      {"shift+down selects across the break", u"ab\r\ncd", 1, {{VK_DOWN, ShiftKey}}, u"ab\r\ncd", 5, u"b\r\nc"},
      {"right without shift ends a selection", u"abc", 0, {{VK_RIGHT, ShiftKey}, {VK_RIGHT, NoShift}}, u"abc", 2, u""},
      {"delete takes a selection", u"abc", 0, {{VK_END, ShiftKey}, {VK_DELETE, NoShift}}, u"", 0, u""},
  };
  for (const TKeyCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case gets a fresh focused memo, so no caret, selection or undo state carries over from
    // the case before.
    auto* M = Focused(C.Text, C.Caret);
    for (const auto& [Key, Shift] : C.Keys) Press(Key, Shift);
    EXPECT_EQ(M->GetText(), C.After);
    EXPECT_EQ(M->GetCaretOffset(), C.CaretAfter);
    EXPECT_EQ(M->GetSelText(), C.Selected);
    // The memo is freed before the next case adds its own.
    TkoPersistent::Free(M);
  }
}

TEST_F(Memo, ClipboardThroughKeysAndPastedBreaksLikeTyped) {
  auto* M = Focused(u"one two", 0);
  // Each Ctrl press also passes the character that the platform types for that chord, as a real
  // keyboard would.
  Press('A', CtrlKey, "\x01");
  Press('C', CtrlKey, "\x03");
  EXPECT_EQ(Services.ClipboardText, u"one two");
  // Only Ctrl alone copies.
  Services.ClipboardText.clear();
  // With Shift also held, the text is copied nowhere, so the clipboard stays empty.
  Press('C', CtrlShift, "C");
  EXPECT_EQ(Services.ClipboardText, u"");
  M->Select(4, 7);
  Press('X', CtrlKey, "\x18");
  EXPECT_EQ(Services.ClipboardText, u"two");
  EXPECT_EQ(M->GetText(), u"one ");
  // A lone LF from the clipboard becomes CR LF; the pasted text stays selected.
  Services.ClipboardText = u"x\ny";
  Press('V', CtrlKey, "\x16");
  EXPECT_EQ(M->GetText(), u"one x\r\ny");
  EXPECT_EQ(M->GetSelText(), u"x\r\ny");
  // In read-only mode, pasting, typing and backspace all leave the text as it was.
  M->SetReadOnly(true);
  Press('V', CtrlKey, "\x16");
  Type("q");
  Press(VK_BACK);
  EXPECT_EQ(M->GetText(), u"one x\r\ny");
}

TEST_F(Memo, CtrlZUndoesTypingPastingAndTypingOverASelection) {
  auto* M = Focused(u"abc", 3);
  Type("de");
  Press(VK_RETURN, NoShift, "\r");
  // A typed CR is stored as CR LF.
  EXPECT_EQ(M->GetText(), u"abcde\r\n");
  // Consecutive typing is one step.
  Press('Z', CtrlKey, "\x1a");
  EXPECT_EQ(M->GetText(), u"abc");
  EXPECT_EQ(M->GetCaretOffset(), 3);
  // Typing over a selection is one step.
  M->Select(0, 2);
  Type("X");
  EXPECT_EQ(M->GetText(), u"Xc");
  Press('Z', CtrlKey, "\x1a");
  EXPECT_EQ(M->GetText(), u"abc");
  // Text from code leaves nothing to undo.
  Type("z");
  M->SetText(u"new");
  EXPECT_FALSE(M->GetUndoStack().CanUndo());
  Press('Z', CtrlKey, "\x1a");
  EXPECT_EQ(M->GetText(), u"new");
}

TEST_F(Memo, AClickPlacesTheCaretAndADragSelectsAcrossLines) {
  auto* M = Focused(u"abc\r\ndef\r\nghi", 0);
  // Scene coordinates of a place in the memo.
  auto At = [&](TkoMemoPos P) {
    const TkoPoint Pt = M->PosToPoint(P);
    return TkoPoint{10 + Pt.X, 10 + Pt.Y + M->LineHeight() / 2};
  };
  const TkoPoint From = At(MakeMemoPos(0, 1)), To = At(MakeMemoPos(1, 2));
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, From.X, From.Y);
  EXPECT_EQ(M->GetCaretPos(), MakeMemoPos(0, 1));
  Scene->MouseMove(NoShift, To.X, To.Y);
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, To.X, To.Y);
  EXPECT_EQ(M->GetSelText(), u"bc\r\nde");
  // A click without a drag leaves nothing selected.
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, From.X, From.Y);
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, From.X, From.Y);
  EXPECT_EQ(M->GetSelLength(), 0);
  EXPECT_EQ(M->GetCaretOffset(), 1);
}

TEST_F(Memo, ContextMenuOffersWhatApplies) {
  auto* M = Focused(u"ab", 2);
  // Opens the context menu and joins the captions of the enabled items of the last shown menu,
  // each followed by ";".
  auto Enabled = [&] {
    M->ContextMenu({5, 5});
    std::u16string Result;
    for (const TkoMenuItem& Item : Services.Menus.at(0)->Shown.back().Items)
      if (Item.Enabled) Result += Item.Caption + u";";
    return Result;
  };
  // With nothing selected, an empty clipboard and nothing to undo, only Select All applies.
  EXPECT_EQ(Enabled(), u"Select All;");
  Services.ClipboardText = u"cd";
  EXPECT_EQ(Enabled(), u"Paste;Select All;");
  Services.Menus[0]->Choose(u"Paste");
  EXPECT_EQ(M->GetText(), u"abcd");
  // The pasted text is selected: it can be cut, copied, deleted or taken back.
  EXPECT_EQ(Enabled(), u"Undo;Cut;Copy;Paste;Delete;Select All;");
  Services.Menus[0]->Choose(u"Undo");
  EXPECT_EQ(M->GetText(), u"ab");
  M->SelectAll();
  // Once everything is selected, Select All no longer applies. Undo is gone because the one step
  // was already taken back.
  EXPECT_EQ(Enabled(), u"Cut;Copy;Paste;Delete;");
}

TEST_F(Memo, SelectionAndCaretStayWithinTheTextAndFollowOnlyEarlierInsertions) {
  auto* M = Focused(u"abcdef", 2);
  // Out-of-range bounds are clamped to the six characters of the text.
  M->Select(-5, 99);
  EXPECT_EQ(M->GetSelStart(), 0);
  EXPECT_EQ(M->GetSelLength(), 6);
  // When the text shrinks to two characters, the selection and caret shrink with it.
  M->SetText(u"ab");
  EXPECT_EQ(M->GetSelLength(), 2);
  EXPECT_EQ(M->GetCaretOffset(), 2);
  // A negative line and column clamp to the first offset.
  M->MoveCaretTo(MakeMemoPos(-3, -3));
  EXPECT_EQ(M->GetCaretOffset(), 0);
  // A line added after the caret leaves it; one inserted before it moves it.
  M->GetLines()->Add(u"cd");
  EXPECT_EQ(M->GetCaretOffset(), 0);
  M->MoveCaretTo(MakeMemoPos(1, 1));
  M->GetLines()->Insert(0, u"top");
  EXPECT_EQ(M->GetCaretPos(), MakeMemoPos(2, 1));
}

TEST_F(Memo, ScrollsTheCaretIntoView) {
  std::u16string Text;
  // Thirty short lines followed by one line wider than a 150-wide memo, so both scroll bars are
  // needed.
  for (int I = 0; I < 30; ++I) Text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + I % 26)) + u"\r\n";
  Text += u"a long last line that runs well past the right edge of the memo";
  auto* M = Focused(Text, 0, 150, 80);
  TkoScrollBar* V = M->GetVScrollBar();
  TkoScrollBar* H = M->GetHScrollBar();
  ASSERT_TRUE(V && H);
  EXPECT_EQ(V->GetValue(), 0);
  // Ctrl+End goes to the end of the long last line, which is below and to the right of the view.
  Press(VK_END, CtrlKey);
  const TkoRect R = M->ContentRect();
  auto CaretInView = [&] {
    const TkoPoint P = M->PosToPoint(M->GetCaretPos());
    // Vertically, half a pixel of rounding is allowed. Horizontally, the caret must lie within the
    // content rectangle exactly.
    return P.Y >= R.Top - 0.5f && P.Y + M->LineHeight() <= R.Bottom + 0.5f && P.X >= R.Left && P.X <= R.Right;
  };
  EXPECT_GT(V->GetValue(), 0);
  EXPECT_GT(H->GetValue(), 0);
  EXPECT_TRUE(CaretInView());
  // Ctrl+Home must scroll all the way back in both directions.
  Press(VK_HOME, CtrlKey);
  EXPECT_EQ(V->GetValue(), 0);
  EXPECT_EQ(H->GetValue(), 0);
  EXPECT_TRUE(CaretInView());
}

TEST_F(Memo, TheCaretIsDrawnAtItsCharacterBoundaryWhereverTheTextIsScrolled) {
  std::u16string Text;
  for (int I = 0; I < 40; ++I) Text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + I % 26)) + u"\r\n";
  Text += u"a long last line that runs well past the right edge of the memo";
  // Each case drives the caret somewhere by keys before painting: a short scroll, the far corner,
  // and there and back.
  const struct {
    const char* Name;
    std::vector<std::pair<uint16_t, TkoShiftState>> Keys;
  } Cases[] = {
      {"a short scroll down",
       {{VK_DOWN, NoShift},
        {VK_DOWN, NoShift},
        {VK_DOWN, NoShift},
        {VK_DOWN, NoShift},
        {VK_DOWN, NoShift},
        {VK_DOWN, NoShift},
        {VK_DOWN, NoShift},
        {VK_DOWN, NoShift}}},
      {"to the end, scrolled both ways", {{VK_END, CtrlKey}}},
      {"back to the start", {{VK_END, CtrlKey}, {VK_HOME, CtrlKey}}},
  };
  // The scene is made large enough to hold the 150 by 80 memo placed at (10, 10).
  Scene->SetBounds(240, 120);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* M = Focused(Text, 0, 150, 80);
    for (const auto& [Key, Shift] : C.Keys) Press(Key, Shift);
    Paint();
    TkoVisualObject* Caret = M->GetCaret();
    ASSERT_TRUE(Caret && Caret->GetVisible());
    // One pixel left of the boundary, on the caret's line, inside the viewport.
    const TkoPoint At = M->LocalToAbsolute(M->PosToPoint(M->GetCaretPos()));
    const TkoRect Drawn = Caret->GetAbsoluteRect();
    // The caret is drawn starting one pixel left of the boundary, with a pixel of slack for
    // rounding.
    EXPECT_NEAR(Drawn.Left, At.X - 1, 1);
    EXPECT_NEAR(Drawn.Top, At.Y, 1);
    const TkoRect View = M->ContentRect();
    const TkoPoint ViewTopLeft = M->LocalToAbsolute({View.Left, View.Top});
    const TkoPoint ViewBottomRight = M->LocalToAbsolute({View.Right, View.Bottom});
    // The drawn caret must stay inside the content area, with small tolerances for anti-aliasing.
    EXPECT_GE(Drawn.Top, ViewTopLeft.Y - 0.5f);
    EXPECT_LE(Drawn.Bottom, ViewBottomRight.Y + 0.5f);
    EXPECT_GE(Drawn.Left, ViewTopLeft.X - 1.5f);
    EXPECT_LE(Drawn.Right, ViewBottomRight.X + 1.5f);
    // And it is on the screen: the middle of the caret has its light colour.
    const auto Y = static_cast<int32_t>((Drawn.Top + Drawn.Bottom) / 2);
    // The pixel is read just right of the caret's left edge, on its middle row, from the painted
    // back buffer.
    const uint32_t Pixel =
        TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), Y)[static_cast<int32_t>(Drawn.Left + 1)];
    // The lowest byte of that pixel must be above 0xC0, the light colour the caret is drawn in.
    EXPECT_GT(Pixel & 0xFF, 0xC0u) << std::hex << Pixel;
    TkoPersistent::Free(M);
  }
}

TEST_F(Memo, FocusByAPressPutsTheCaretThereAndFocusByTabSelectsAllWithoutScrolling) {
  std::u16string Text;
  for (int I = 0; I < 40; ++I) Text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + I % 26)) + u"\r\n";
  Text += u"a long last line that runs well past the right edge of the memo";
  Services.ClipboardText = u"XY";
  // The test runs once for each way of focusing the memo listed by the fixture.
  for (const auto& [Name, By] : FocusWays) {
    SCOPED_TRACE(Name);
    // A text box above the memo holds focus first, so the memo gains focus through the chosen way.
    auto* Before = Add<TkoTextBox>(10, 0, 100, 8);
    auto* M = Add<TkoMemo>(10, 10, 150, 80);
    M->SetText(Text);
    Before->SetFocus();
    // Line 2 between "line" and its letter.
    const TkoPoint At = M->PosToPoint({2, 4});
    // The press lands one pixel left of the boundary and halfway down the line, so it still maps
    // to column 4.
    const float X = At.X - 1, Y = At.Y + M->LineHeight() / 2;
    // The press is placed at the boundary and 10 is added to reach scene coordinates.
    GiveFocus(By, 10 + X, 10 + Y);
    ASSERT_TRUE(M->GetIsFocused());
    EXPECT_EQ(M->GetVScrollBar()->GetValue(), 0);
    EXPECT_EQ(M->GetHScrollBar()->GetValue(), 0);
    // A Tab focus selects the whole text and puts the caret at its end, yet neither scroll bar
    // moves.
    if (By == TFocusBy::Tab) {
      EXPECT_EQ(M->GetSelText(), Text);
      EXPECT_EQ(M->GetCaretOffset(), static_cast<int32_t>(Text.size()));
    } else {
      EXPECT_EQ(M->GetSelLength(), 0);
      EXPECT_EQ(M->GetCaretPos(), MakeMemoPos(2, 4));
    }
    if (By == TFocusBy::RightPress) {
      // The menu opened by that press pastes at the press and keeps the text.
      ASSERT_FALSE(Services.Menus.empty());
      // The menu pastes "XY" at column 4 of "line C" instead of replacing the text, so the total
      // grows by exactly 2.
      Services.Menus.back()->Choose(u"Paste");
      EXPECT_EQ(M->GetLines()->Get(2), u"lineXY C");
      EXPECT_EQ(M->GetText().size(), Text.size() + 2);
    }
    TkoPersistent::Free(M);
    TkoPersistent::Free(Before);
  }
}

TEST_F(Memo, SelectingAllNeverScrolls) {
  std::u16string Text;
  for (int I = 0; I < 40; ++I) Text += u"line\r\n";
  Text += u"a long last line that runs well past the right edge of the memo";
  for (const bool ByKey : {false, true}) {
    for (const bool FromTheEnd : {false, true}) {
      SCOPED_TRACE(std::string(ByKey ? "Ctrl+A" : "SelectAll") + (FromTheEnd ? " from the end" : " from the start"));
      auto* M = Focused(Text, 0, 150, 80);
      Press(FromTheEnd ? VK_END : VK_HOME, CtrlKey);
      const float V = M->GetVScrollBar()->GetValue(), H = M->GetHScrollBar()->GetValue();
      EXPECT_EQ(V > 0, FromTheEnd);
      if (ByKey)
        Press('A', CtrlKey, "\x01");
      else
        M->SelectAll();
      EXPECT_EQ(M->GetSelText(), Text);
      // Both scroll values must be exactly as they were, whether the caret started at the start or
      // at the end.
      EXPECT_EQ(M->GetVScrollBar()->GetValue(), V);
      EXPECT_EQ(M->GetHScrollBar()->GetValue(), H);
      TkoPersistent::Free(M);
    }
  }
}

TEST_F(Memo, ALineOfAMegabyteIsDrawnWhereItsCaretIs) {
  std::u16string Line;
  unsigned Seed = 1;
  // A linear congruential step picks letters, giving 1,048,576 UTF-16 units with no spaces.
  // Wrapping must therefore break inside a word.
  while (Line.size() < (1u << 20))
    Line += static_cast<char16_t>(u'a' + (Seed = Seed * 1103515245u + 12345u) / 65536 % 26);
  Scene->SetBounds(240, 120);
  for (const bool Wrap : {false, true}) {
    SCOPED_TRACE(Wrap ? "wrapped" : "unwrapped");
    auto* M = Add<TkoMemo>(10, 10, 200, 100);
    M->SetWordWrap(Wrap);
    M->SetText(u"first\r\n" + Line);
    M->SetAutoSelect(false);
    M->SetFocus();
    // Ctrl+End reaches the end of the megabyte line, and "QQQ" is typed there.
    Press(VK_END, CtrlKey);
    Type("QQQ");
    Paint();
    const TkoMemoLayout& L = M->GetLayout();
    if (Wrap) {
      // Broken where the view is full: many lines, none wider than the view.
      EXPECT_GT(L.GetLineCount(), 1000);
      // Every 997th display line is sampled instead of all of them, to keep the check short.
      for (int32_t I = 1; I < L.GetLineCount(); I += 997)
        EXPECT_LE(L.GetLineWidth(I), M->ContentRect().Right - M->ContentRect().Left);
    }
    const TkoPoint At = M->LocalToAbsolute(M->PosToPoint(M->GetCaretPos()));
    const TkoRect View = M->ContentRect();
    // Even at the end of a very wide line, the caret must be scrolled into the view horizontally.
    ASSERT_GE(At.X, M->LocalToAbsolute({View.Left, 0}).X);
    ASSERT_LE(At.X, M->LocalToAbsolute({View.Right, 0}).X);
    // The glyphs just typed stand right before the caret, in the text's light colour.
    int Inked = 0;
    // The scan counts pixels whose lowest byte is above 0x90, in a box from 20 to 2 pixels left of
    // the caret and inside the caret's line. More than 10 such pixels means the typed glyphs were
    // drawn there.
    for (int32_t Y = static_cast<int32_t>(At.Y) + 2; Y < static_cast<int32_t>(At.Y + M->LineHeight()) - 2; ++Y)
      for (int32_t X = static_cast<int32_t>(At.X) - 20; X < static_cast<int32_t>(At.X) - 2; ++X)
        if ((TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), Y)[X] & 0xFF) > 0x90) ++Inked;
    EXPECT_GT(Inked, 10);
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "memo";
    std::filesystem::create_directories(Folder);
    Scene->GetBackBuffer().SaveToFile((Folder / (Wrap ? "long_line_wrapped.png" : "long_line.png")).string());
    TkoPersistent::Free(M);
  }
}

TEST_F(Memo, ScrollsSidewaysByWholeCharacters) {
  std::u16string Line;
  for (int I = 0; I < 12; ++I) Line += u"Wide iii W ";
  // "short\r\n" is 7 units long, so the long line starts at offset 7. Each copy of "Wide iii W "
  // is 11 characters, and the line has 132 columns.
  auto* M = Focused(u"short\r\n" + Line, 0, 150, 80);
  TkoScrollBar* H = M->GetHScrollBar();
  ASSERT_TRUE(H && H->GetVisible());
  const TkoRect R = M->ContentRect();
  const auto X = [&](int32_t Column) { return M->GetLayout().PosToPoint({1, Column}).X; };
  // The caret jumps forward to column 60, back to 30, to the end at 131, then near the start at
  // column 3. Each jump forces a new sideways scroll.
  for (const int32_t Caret : {7 + 60, 7 + 30, 7 + 131, 7 + 3}) {
    SCOPED_TRACE(Caret);
    M->MoveCaretTo(M->GetLayout().TextPosToPos(Caret));
    const float CaretX = M->PosToPoint(M->GetCaretPos()).X;
    EXPECT_GE(CaretX, R.Left);
    EXPECT_LE(CaretX, R.Right);
    // The left edge is a character boundary of the line.
    bool OnBoundary = false;
    for (int32_t C = 0; C <= static_cast<int32_t>(Line.size()); ++C)
      OnBoundary = OnBoundary || std::abs(X(C) - X(0) - H->GetValue()) < 0.01f;
    EXPECT_TRUE(OnBoundary) << H->GetValue();
  }
  // Column 0 needs no sideways scroll at all.
  M->MoveCaretTo({1, 0});
  EXPECT_EQ(H->GetValue(), 0);
}

TEST_F(Memo, EndOnAWrappedLineStaysOnThatLine) {
  auto* M = Add<TkoMemo>(10, 10, 100, 100);
  M->SetWordWrap(true);
  M->SetText(u"alpha beta gamma delta epsilon zeta eta theta");
  M->SetAutoSelect(false);
  M->SetFocus();
  const TkoMemoLayout& L = M->GetLayout();
  ASSERT_GT(L.GetLineCount(), 2);
  const int32_t End0 = static_cast<int32_t>(L.LineText(0).size());
  ASSERT_EQ(L.GetLineStart(1), End0);  // the first line is wrapped, not broken
  M->MoveCaretTo({0, 0});
  Press(VK_END);
  EXPECT_EQ(M->GetCaretPos(), MakeMemoPos(0, End0));
  EXPECT_EQ(M->PosToPoint(M->GetCaretPos()).Y, M->PosToPoint({0, 0}).Y);
  Press(VK_HOME);
  EXPECT_EQ(M->GetCaretPos(), MakeMemoPos(0, 0));
  Press(VK_END);
  Type("!");
  EXPECT_EQ(M->GetText().substr(static_cast<size_t>(End0), 1), u"!");
  // Placed at the next line's start, the same offset stays there.
  M->MoveCaretTo({1, 0});
  EXPECT_EQ(M->GetCaretPos(), MakeMemoPos(1, 0));
}

TEST_F(Memo, PrepareCanvasGivesTheCanvasTheMemosFont) {
  auto* M = Focused(u"ab", 0);
  M->GetFont()->SetSize(17);
  M->PrepareCanvas(M->ContentRect(), false);
  ASSERT_NE(M->GetCanvas(), nullptr);
  EXPECT_EQ(M->GetCanvas()->GetFont()->GetSize(), 17);
  EXPECT_EQ(M->GetCanvas()->GetFont()->GetFamily(), M->GetFont()->GetFamily());
}

TEST_F(Memo, AWheelNotchScrollsTheBoxsStepAndFourPixelsMore) {
  std::u16string Text;
  for (int I = 0; I < 40; ++I) Text += u"line\r\n";
  for (const bool Disabled : {false, true}) {
    SCOPED_TRACE(Disabled);
    auto* M = Focused(Text, 0, 150, 80);
    // Animation is off so that a wheel notch changes the value at once.
    M->SetAnimated(false);
    M->SetDisableMouseWheel(Disabled);
    TkoScrollBar* V = M->GetVScrollBar();
    ASSERT_TRUE(V && V->GetVisible());
    // The pointer is moved to (50, 40), which lies inside the memo, so the wheel events go to it.
    Scene->MouseMove(NoShift, 50, 40);
    // -120 is one notch down. It scrolls three small changes plus 4 pixels, or nothing at all when
    // the wheel is disabled.
    Scene->MouseWheel(NoShift, -120);
    EXPECT_FLOAT_EQ(V->GetValue(), Disabled ? 0.f : 3 * V->GetSmallChange() + 4);
    Scene->MouseWheel(NoShift, 120);
    EXPECT_FLOAT_EQ(V->GetValue(), 0.f);
    TkoPersistent::Free(M);
  }
}

TEST_F(Memo, PaintsWrappedTextTheSelectionAndTheCaret) {
  Scene->SetBounds(240, 120);
  auto* M = Add<TkoMemo>(10, 10, 200, 100);
  M->SetWordWrap(true);
  M->SetText(u"The quick brown fox jumps over the lazy dog.\r\nSecond paragraph here.");
  M->SetAutoSelect(false);
  M->SetFocus();
  M->Select(4, 15);
  Paint();
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "memo";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / "memo_control.png").string()));
  // The first paragraph wraps.
  EXPECT_GT(M->GetLines()->GetCount(), 2);
  auto Pixel = [&](float X, float Y) {
    return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), static_cast<int32_t>(Y))[static_cast<int32_t>(X)];
  };
  // The selection's orange tints the middle of "quick".
  const TkoPoint S = M->PosToPoint(M->GetLayout().TextPosToPos(6));
  const uint32_t Sel = Pixel(10 + S.X, 10 + S.Y + M->LineHeight() / 2);
  // The byte at bits 16 to 23 must exceed the lowest byte by more than 20.
  EXPECT_GT((Sel >> 16) & 0xFF, (Sel & 0xFF) + 20);
}

}  // namespace
}  // namespace ko::text_test

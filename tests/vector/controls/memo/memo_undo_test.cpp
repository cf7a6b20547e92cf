// SPDX-License-Identifier: MIT
// The memo's undo stack: typing and deleting merged into records, pairs undone together,
// records that no longer fit the text never written, and the bounds.
#include <gtest/gtest.h>

#include <string>

#include "tests/vector/controls/memo/memo_test_support.h"
#include "vector/core/base/unicode.h"

namespace ko::memo_test {
namespace {

std::string Utf8(const std::u16string& S) { return WideToUtf8(S); }

TEST(TEdtActionStack, TypingIsOneRecordAndOneUndoRemovesIt) {
  TTestMemo Memo;
  Memo.Type(u"a");
  Memo.Type(u"b");
  Memo.Type(u"c");
  ASSERT_EQ(Memo.Stack.GetCount(), 1u);
  EXPECT_EQ(Memo.Stack.Peek().Length, 3);
  EXPECT_TRUE(Memo.Undo());
  EXPECT_EQ(Utf8(Memo.Text()), "");
  EXPECT_EQ(Memo.Caret, 0);
  // An empty stack undoes nothing.
  EXPECT_FALSE(Memo.Undo());
  EXPECT_FALSE(Memo.Stack.CanUndo());
}

TEST(TEdtActionStack, TypingElsewhereStartsANewRecord) {
  TTestMemo Memo;
  // 1. Two characters, a click at the start, a third.
  Memo.Type(u"ab");
  Memo.Click(0);
  Memo.Type(u"c");
  EXPECT_EQ(Memo.Stack.GetCount(), 2u);
  // 2. The first undo takes back only the third character.
  Memo.Undo();
  EXPECT_EQ(Utf8(Memo.Text()), "ab");
  Memo.Undo();
  EXPECT_EQ(Utf8(Memo.Text()), "");
}

TEST(TEdtActionStack, DeletionsMergeBackwardsForwardsAndAroundEachOther) {
  const struct {
    const char* Name;
    std::u16string Text;
    void (*Edit)(TTestMemo&);
    std::size_t Records;
    std::string Deleted;  // what the top record holds
  } Cases[] = {
      {"three Backspaces", u"abcdef", [](TTestMemo& M) { M.Click(5); M.Backspace(); M.Backspace(); M.Backspace(); }, 1, "cde"},
      {"three Deletes", u"abcdef", [](TTestMemo& M) { M.Click(1); M.Delete(); M.Delete(); M.Delete(); }, 1, "bcd"},
      // Deleting the last letter of a word with Backspace, one step left, Backspace
      // again: the two places do not touch.
      {"apart", u"abcd", [](TTestMemo& M) { M.Click(4); M.Backspace(); M.Click(2); M.Backspace(); }, 2, "b"},
      // A selection deleted around the place of the deletion before it: the earlier
      // text goes back between the two halves of the selection.
      {"around", u"abXcd", [](TTestMemo& M) { M.Click(2); M.Delete(); M.Select(1, 3); M.Delete(); }, 1, "bXc"},
      {"CR LF as one", u"ab\r\ncd", [](TTestMemo& M) { M.Click(4); M.Backspace(); M.Backspace(); }, 1, "b\r\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestMemo Memo;
    Memo.SetText(C.Text);
    C.Edit(Memo);
    ASSERT_EQ(Memo.Stack.GetCount(), C.Records);
    EXPECT_EQ(Utf8(Memo.Stack.Peek().DeletedText), C.Deleted);
    // Undoing every record gives the text back as it was.
    while (Memo.Undo()) {
    }
    EXPECT_EQ(Utf8(Memo.Text()), Utf8(C.Text));
  }
}

TEST(TEdtActionStack, UndoingADeletionSelectsTheTextUnlessItIsALineBreak) {
  TTestMemo Memo;
  Memo.SetText(u"abcdef");
  Memo.Click(5);
  Memo.Backspace();
  Memo.Backspace();
  Memo.Undo();
  EXPECT_EQ(Utf8(Memo.Text()), "abcdef");
  EXPECT_EQ(Utf8(Memo.SelText()), "de");
  EXPECT_EQ(Memo.Caret, 5);

  Memo.SetText(u"ab\r\ncd");
  Memo.Click(4);
  Memo.Backspace();
  Memo.Undo();
  EXPECT_EQ(Utf8(Memo.Text()), "ab\r\ncd");
  EXPECT_FALSE(Memo.Selected);
  EXPECT_EQ(Memo.Caret, 4);
}

TEST(TEdtActionStack, TypingOverASelectionIsUndoneWithTheSelectionsText) {
  TTestMemo Memo;
  Memo.SetText(u"hello world");
  // 1. Type over "world", then go on typing.
  Memo.Select(6, 11);
  Memo.Type(u"t");
  Memo.Type(u"here");
  EXPECT_EQ(Utf8(Memo.Text()), "hello there");
  EXPECT_EQ(Memo.Stack.GetCount(), 2u);
  EXPECT_TRUE(Memo.Stack.Peek().Paired);
  // 2. One undo: the typed text goes and the replaced text is back, selected.
  EXPECT_TRUE(Memo.Undo());
  EXPECT_EQ(Utf8(Memo.Text()), "hello world");
  EXPECT_EQ(Utf8(Memo.SelText()), "world");
  EXPECT_EQ(Memo.Stack.GetCount(), 0u);
}

TEST(TEdtActionStack, TextSetFromCodeLeavesNothingToUndo) {
  TTestMemo Memo;
  Memo.Type(u"abc");
  Memo.SetText(u"something else");
  EXPECT_FALSE(Memo.Stack.CanUndo());
  EXPECT_FALSE(Memo.Undo());
  EXPECT_EQ(Utf8(Memo.Text()), "something else");
  EXPECT_EQ(Memo.Stack.GetCount(), 0u);
}

TEST(TEdtActionStack, EditsThroughLinesLeaveNothingToUndoEither) {
  // Records of the old text must not be written into the new one: a deletion record at
  // offset 2 would otherwise go back into the middle of a line added since.
  TTestMemo Memo;
  Memo.SetText(u"abcd");
  Memo.Click(3);
  Memo.Backspace();
  Memo.Lines.Insert(0, u"new");
  EXPECT_FALSE(Memo.Undo());
  EXPECT_EQ(Utf8(Memo.Text()), "new\r\nabd");
  // Editing again starts a fresh stack.
  Memo.Click(0);
  Memo.Type(u"x");
  EXPECT_EQ(Memo.Stack.GetCount(), 1u);
  EXPECT_TRUE(Memo.Undo());
  EXPECT_EQ(Utf8(Memo.Text()), "new\r\nabd");
}

TEST(TEdtActionStack, KeepsTheNewestRecordsWithinItsBounds) {
  TTestMemo Memo;
  Memo.Stack.SetLimits(3, 100);
  // Five separate typings: only the last three stay.
  for (int I = 0; I < 5; ++I) {
    Memo.Click(0);
    Memo.Type(u"x");
  }
  EXPECT_EQ(Memo.Stack.GetCount(), 3u);
  while (Memo.Undo()) {
  }
  EXPECT_EQ(Utf8(Memo.Text()), "xx");

  // Deleted text counts too; the newest record stays even when it alone is larger.
  Memo.SetText(std::u16string(50, u'a'));
  Memo.Stack.SetLimits(100, 10);
  // Two deletions that do not touch: 16 units, the older one goes.
  Memo.Select(20, 28);
  Memo.Delete();
  Memo.Select(0, 8);
  Memo.Delete();
  EXPECT_EQ(Memo.Stack.GetCount(), 1u);
  Memo.Select(4, 34);
  Memo.Delete();
  EXPECT_EQ(Memo.Stack.GetCount(), 1u);
  EXPECT_EQ(Memo.Stack.Peek().DeletedText.size(), 30u);
}

TEST(TEdtActionStack, APairIsDroppedWhole) {
  TTestMemo Memo;
  Memo.SetText(u"abc");
  Memo.Stack.SetLimits(2, 100);
  // Typing over a selection makes a deletion and a paired insertion; a third record
  // pushes the deletion out, and its partner goes with it.
  Memo.Select(0, 1);
  Memo.Type(u"x");
  ASSERT_EQ(Memo.Stack.GetCount(), 2u);
  Memo.Click(3);
  Memo.Backspace();
  EXPECT_EQ(Memo.Stack.GetCount(), 1u);
  EXPECT_EQ(Memo.Stack.Peek().Kind, TEdtActionKind::akDelete);
}

}  // namespace
}  // namespace ko::memo_test

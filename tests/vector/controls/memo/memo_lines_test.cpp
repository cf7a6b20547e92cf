// SPDX-License-Identifier: MIT
// The memo's Lines list: its entries are the display lines, its edits go to the text.
#include <gtest/gtest.h>

#include <string>

#include "tests/vector/controls/memo/memo_test_support.h"
#include "vector/controls/memo/memo_measurer.h"
#include "vector/core/base/unicode.h"

namespace ko::memo_test {
namespace {

std::string Utf8(const std::u16string& S) { return WideToUtf8(S); }

TEST(TkoMemoLines, AddAppendsLinesAfterALineBreak) {
  TTestMemo Memo;
  EXPECT_EQ(Memo.Lines.GetCount(), 0);
  Memo.Lines.Add(u"a");
  EXPECT_EQ(Utf8(Memo.Text()), "a");
  Memo.Lines.Add(u"b");
  EXPECT_EQ(Utf8(Memo.Text()), "a\r\nb");
  EXPECT_EQ(Memo.Lines.GetCount(), 2);
  EXPECT_EQ(Utf8(Memo.Lines.Get(1)), "b");
  // After a text ending with a break the empty last line is kept.
  Memo.SetText(u"a\r\n");
  Memo.Lines.Add(u"c");
  EXPECT_EQ(Utf8(Memo.Text()), "a\r\n\r\nc");
}

TEST(TkoMemoLines, InsertAndDeleteKeepTheNeighbouringLinesWhole) {
  const struct {
    const char* Name;
    std::u16string Text;
    void (*Edit)(TkoMemoLines&);
    std::string After;
  } Cases[] = {
      {"insert first", u"a\r\nb", [](TkoMemoLines& L) { L.Insert(0, u"x"); }, "x\r\na\r\nb"},
      {"insert middle", u"a\r\nb", [](TkoMemoLines& L) { L.Insert(1, u"x"); }, "a\r\nx\r\nb"},
      {"insert at the count", u"a\r\nb", [](TkoMemoLines& L) { L.Insert(2, u"x"); }, "a\r\nb\r\nx"},
      {"delete first", u"a\r\nb\nc", [](TkoMemoLines& L) { L.Delete(0); }, "b\nc"},
      {"delete middle", u"a\r\nb\nc", [](TkoMemoLines& L) { L.Delete(1); }, "a\r\nc"},
      // The last line goes with the break before it.
      {"delete last", u"a\r\nb\nc", [](TkoMemoLines& L) { L.Delete(2); }, "a\r\nb"},
      {"delete the only line", u"abc", [](TkoMemoLines& L) { L.Delete(0); }, ""},
      // Outside the lines: a list index error, nothing changes.
      {"insert past the count", u"a\r\nb", [](TkoMemoLines& L) { L.Insert(5, u"x"); }, "a\r\nb"},
      {"insert before the first", u"a\r\nb", [](TkoMemoLines& L) { L.Insert(-1, u"x"); }, "a\r\nb"},
      {"delete past the lines", u"a\r\nb", [](TkoMemoLines& L) { L.Delete(2); }, "a\r\nb"},
      {"clear", u"a\r\nb", [](TkoMemoLines& L) { L.Clear(); }, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestMemo Memo;
    Memo.SetText(C.Text);
    C.Edit(Memo.Lines);
    EXPECT_EQ(Utf8(Memo.Text()), C.After);
  }
}

TEST(TkoMemoLines, WrappedParagraphsAreSeveralLines) {
  TTestMemo Memo;
  TkoFixedMemoMeasurer Measurer(1);
  Memo.Layout.SetMeasurer(&Measurer);
  Memo.Layout.SetViewWidth(4);
  Memo.Layout.SetWordWrap(true);
  Memo.SetText(u"abc def\r\ng");
  EXPECT_EQ(Utf8(Memo.Lines.GetTextStr()), "abc \r\ndef\r\ng\r\n");
  // Deleting a wrapped line takes its characters and no break.
  Memo.Lines.Delete(0);
  EXPECT_EQ(Utf8(Memo.Text()), "def\r\ng");
  Memo.Layout.SetMeasurer(nullptr);
}

TEST(TkoMemoLines, AnUpdateBlockTellsTheMemoOnce) {
  TTestMemo Memo;
  Memo.Lines.BeginUpdate();
  Memo.Lines.Add(u"a");
  Memo.Lines.BeginUpdate();
  Memo.Lines.Add(u"b");
  Memo.Lines.EndUpdate();
  Memo.Lines.EndUpdate();
  EXPECT_EQ(Memo.UpdateCalls, (std::vector<bool>{true, false}));
  // Assigning a list goes through the same block.
  TkoWideStringList Source;
  Source.Add(u"x");
  Source.Add(u"y");
  Memo.Lines.Assign(Source);
  EXPECT_EQ(Utf8(Memo.Text()), "x\r\ny");
}

}  // namespace
}  // namespace ko::memo_test

// SPDX-License-Identifier: MIT
// The memo's line index, line breaking, positions and geometry with a fixed-width measurer.
#include "vector/controls/memo/memo_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vector/controls/memo/memo_measurer.h"
#include "vector/core/base/unicode.h"

namespace ko {
namespace {

std::vector<std::string> LinesOf(const TkoMemoLayout& Layout) {
  std::vector<std::string> Lines;
  for (std::int32_t I = 0; I < Layout.GetLineCount(); ++I) Lines.push_back(WideToUtf8(Layout.LineText(I)));
  return Lines;
}

std::vector<std::string> RawLinesOf(const TkoMemoLayout& Layout) {
  std::vector<std::string> Lines;
  for (std::int32_t I = 0; I < Layout.GetLineCount(); ++I) Lines.push_back(WideToUtf8(Layout.RawLine(I)));
  return Lines;
}

using TLines = std::vector<std::string>;

// Measured by Measurer, lines Width wide, wrapped or not.
void Prepare(TkoMemoLayout& Layout, TkoMemoMeasurer* Measurer, float Width, bool Wrap) {
  Layout.SetMeasurer(Measurer);
  Layout.SetViewWidth(Width);
  Layout.SetWordWrap(Wrap);
}

TEST(MemoLineHeight, IsTheFontSizeTimesOneAndAQuarterRoundedHalfToEven) {
  const struct { float Size, Height; } Cases[] = {{11, 14}, {10, 12}, {12, 15}, {14, 18}, {9, 11}, {0, 0}};
  for (const auto& C : Cases) EXPECT_EQ(MemoLineHeight(C.Size), C.Height) << C.Size;
}

TEST(TkoMemoLayout, ParagraphsEndAtCrLfALoneCrOrALoneLf) {
  const struct {
    std::u16string Text;
    TLines Lines;
    TLines Raw;
  } Cases[] = {
      {u"", {}, {}},
      {u"ab\r\n", {"ab", ""}, {"ab\r\n", ""}},
      {u"ab\nc", {"ab", "c"}, {"ab\n", "c"}},
      {u"ab\rc", {"ab", "c"}, {"ab\r", "c"}},
      {u"a\r\n\r\nb", {"a", "", "b"}, {"a\r\n", "\r\n", "b"}},
      {u"\n\r", {"", "", ""}, {"\n", "\r", ""}},
      {u"\r\r\n", {"", "", ""}, {"\r", "\r\n", ""}},
  };
  // Without a measurer (a memo not yet in a scene) as with one.
  TkoFixedMemoMeasurer Fixed(1);
  for (TkoMemoMeasurer* Measurer : {static_cast<TkoMemoMeasurer*>(nullptr), static_cast<TkoMemoMeasurer*>(&Fixed)}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(WideToUtf8(C.Text));
      TkoMemoLayout Layout;
      Layout.SetMeasurer(Measurer);
      Layout.SetText(C.Text);
      EXPECT_EQ(LinesOf(Layout), C.Lines);
      EXPECT_EQ(RawLinesOf(Layout), C.Raw);
    }
  }
}

TEST(TkoMemoLayout, LineBoundsAreOneBasedWithTheBreakIncluded) {
  TkoMemoLayout Layout;
  EXPECT_EQ(Layout.GetLineBounds(0), (TkoMemoLineBounds{1, 0}));  // no lines
  Layout.SetText(u"ab\r\n");
  EXPECT_EQ(Layout.GetLineBounds(0), (TkoMemoLineBounds{1, 4}));
  EXPECT_EQ(Layout.GetLineBounds(1), (TkoMemoLineBounds{5, 0}));
  EXPECT_EQ(Layout.GetLineBounds(2), (TkoMemoLineBounds{0, 0}));
  EXPECT_EQ(Layout.GetLineBounds(-1), (TkoMemoLineBounds{0, 0}));
}

TEST(TkoMemoLayout, WordWrapBreaksBetweenTokensWhereALineWouldGrowTooWide) {
  const struct {
    std::u16string Text;
    float Width;
    float Margin;
    TLines Lines;
  } Cases[] = {
      // The space before the third word stays at the end of the first line.
      {u"abc def ghi", 8, 0, {"abc def ", "ghi"}},
      {u"abc def ghi", 11, 0, {"abc def ghi"}},
      // The trailing separators of a token count.
      {u"abc def ghi", 7, 0, {"abc ", "def ghi"}},
      // A comma or a hyphen is a break opportunity and stays on the upper line.
      {u"ab,cd-ef", 4, 0, {"ab,", "cd-", "ef"}},
      // A word wider than the box is broken where a line is full; no empty line comes
      // before it, and the blanks after it may run past the edge.
      {u"abcdefghij", 4, 0, {"abcd", "efgh", "ij"}},
      {u"ab abcdefghij cd", 5, 0, {"ab ", "abcde", "fghij ", "cd"}},
      {u"abcd   ef", 4, 0, {"abcd   ", "ef"}},
      {u"abcdef", 4, 1, {"ab", "cd", "ef"}},
      // At least a character a line, and never half a surrogate pair.
      {u"abc", 0.5f, 0, {"a", "b", "c"}},
      {u"a\U0001F600\U0001F600b", 2, 0, {"a\U0001F600", "\U0001F600b"}},
      // A paragraph that starts with separators wraps too.
      {u"  abc def", 5, 0, {"  ", "abc ", "def"}},
      {u"-- ab cd ef", 6, 0, {"-- ab ", "cd ef"}},
      // Each paragraph wraps on its own.
      {u"abc def\r\nghi jkl\nx", 4, 0, {"abc ", "def", "ghi ", "jkl", "x"}},
      // A line keeps a margin on both sides: "ab cd" is 5 + 2 wide.
      {u"ab cd", 5, 1, {"ab ", "cd"}},
      {u"ab cd", 7, 1, {"ab cd"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(WideToUtf8(C.Text) + " in " + std::to_string(C.Width));
    TkoFixedMemoMeasurer Measurer(1, C.Margin);
    TkoMemoLayout Layout;
    Prepare(Layout, &Measurer, C.Width, true);
    Layout.SetText(C.Text);
    EXPECT_EQ(LinesOf(Layout), C.Lines);
  }
}

TEST(TkoMemoLayout, WrappedLinesEndWithoutABreakAndTheParagraphsLastLineWithIt) {
  TkoFixedMemoMeasurer Measurer(1);
  TkoMemoLayout Layout;
  Prepare(Layout, &Measurer, 4, true);
  Layout.SetText(u"abc def\r\ng");
  EXPECT_EQ(RawLinesOf(Layout), (TLines{"abc ", "def\r\n", "g"}));
  // A wider view breaks the text anew; switching word wrap off joins the paragraph.
  Layout.SetViewWidth(7);
  EXPECT_EQ(LinesOf(Layout), (TLines{"abc def", "g"}));
  Layout.SetViewWidth(4);
  Layout.SetWordWrap(false);
  EXPECT_EQ(LinesOf(Layout), (TLines{"abc def", "g"}));
}

TEST(TkoMemoLayout, KeepsEveryLinesWidthAndTheFirstOfTheWidest) {
  TkoFixedMemoMeasurer Measurer(2, 1);
  TkoMemoLayout Layout;
  Layout.SetMeasurer(&Measurer);
  Layout.SetText(u"a\r\nabc\r\nxyz\r\n");
  // 2 per unit plus a margin of 1 on both sides; an empty line measures 0.
  EXPECT_EQ(Layout.GetLineWidth(0), 4);
  EXPECT_EQ(Layout.GetLineWidth(1), 8);
  EXPECT_EQ(Layout.GetLineWidth(3), 0);
  EXPECT_EQ(Layout.GetWidestLine(), 1);
  EXPECT_EQ(Layout.GetContentWidth(), 8);
  // The widest line shrinks: the next widest is found.
  Layout.Replace(4, 2, {});
  EXPECT_EQ(Layout.GetWidestLine(), 2);
  Layout.SetLineHeight(14);
  EXPECT_EQ(Layout.GetContentHeight(), 4 * 14);
}

TEST(TkoMemoLayout, PositionsAndOffsetsAreClampedAboveAndBelow) {
  TkoMemoLayout Layout;
  EXPECT_EQ(Layout.PosToTextPos({3, 3}), 0);
  EXPECT_EQ(Layout.TextPosToPos(5), MakeMemoPos(0, 0));
  Layout.SetText(u"ab\r\ncd");
  const struct {
    TkoMemoPos Pos;
    std::int32_t Offset;
  } ToOffset[] = {
      {{0, 0}, 0}, {{0, 2}, 2},  {{0, 3}, 3},  {{0, 9}, 4}, {{1, 1}, 5},
      {{5, 0}, 4}, {{-1, 1}, 1}, {{0, -3}, 0}, {{1, 9}, 6}, {{-7, -7}, 0},
  };
  for (const auto& C : ToOffset) EXPECT_EQ(Layout.PosToTextPos(C.Pos), C.Offset) << C.Pos.Line << "," << C.Pos.Column;
  const struct {
    std::int32_t Offset;
    TkoMemoPos Pos;
  } ToPos[] = {{0, {0, 0}}, {2, {0, 2}}, {3, {0, 3}}, {4, {1, 0}}, {6, {1, 2}}, {-5, {0, 0}}, {99, {1, 2}}};
  for (const auto& C : ToPos) EXPECT_EQ(Layout.TextPosToPos(C.Offset), C.Pos) << C.Offset;
  const struct {
    TkoMemoPos In, Out;
  } Clamped[] = {{{0, 9}, {0, 2}}, {{-2, -2}, {0, 0}}, {{9, 1}, {1, 1}}, {{1, -1}, {1, 0}}};
  for (const auto& C : Clamped) EXPECT_EQ(Layout.ClampPos(C.In), C.Out) << C.In.Line << "," << C.In.Column;
}

TEST(TkoMemoLayout, AnOffsetAtAWrapBoundaryStartsTheFollowingLine) {
  TkoFixedMemoMeasurer Measurer(1);
  TkoMemoLayout Layout;
  Prepare(Layout, &Measurer, 4, true);
  Layout.SetText(u"abc def");
  EXPECT_EQ(Layout.TextPosToPos(4), MakeMemoPos(1, 0));
  EXPECT_EQ(Layout.PosToTextPos({0, 4}), 4);
}

TEST(TkoMemoLayout, MovePosNeverSplitsACrLfAndNeverGivesANegativeColumn) {
  TkoFixedMemoMeasurer Measurer(1);
  const struct {
    std::u16string Text;
    float WrapWidth;  // 0: no wrap
    TkoMemoPos From;
    std::int32_t Delta;
    TkoMemoPos To;
  } Cases[] = {
      {u"ab\r\ncd", 0, {0, 2}, 1, {1, 0}},
      {u"ab\r\ncd", 0, {1, 0}, -1, {0, 2}},
      {u"ab\ncd", 0, {0, 2}, 1, {1, 0}},
      {u"ab\ncd", 0, {1, 0}, -1, {0, 2}},
      // Forward by units: the CR LF takes two of them.
      {u"ab\r\ncd", 0, {0, 1}, 3, {1, 0}},
      {u"ab\r\ncd", 0, {0, 1}, 4, {1, 1}},
      // Back by characters: the CR LF is one.
      {u"ab\r\ncd", 0, {1, 1}, -3, {0, 1}},
      // Large steps and the ends.
      {u"ab\r\ncd", 0, {0, 0}, 100, {1, 2}},
      {u"ab\r\ncd", 0, {1, 2}, -100, {0, 0}},
      {u"ab\r\ncd", 0, {0, 0}, -1, {0, 0}},
      {u"ab\r\ncd", 0, {0, 0}, 0x7FFFFFFF, {1, 2}},
      {u"ab\r\ncd", 0, {1, 2}, -0x7FFFFFFF - 1, {0, 0}},
      // Over a wrap boundary: the last unit of the upper line is one step away.
      {u"abc def", 4, {1, 0}, -1, {0, 3}},
      {u"abc def", 4, {0, 3}, 1, {1, 0}},
      // A word too wide for the box leaves no empty line to step into.
      {u"ab abcdefgh", 4, {1, 0}, -1, {0, 2}},
      // Positions outside the text are clamped first.
      {u"ab", 0, {-3, -3}, 1, {0, 1}},
      {u"ab", 0, {4, 9}, -1, {0, 1}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(WideToUtf8(C.Text) + " from " + std::to_string(C.From.Line) + "," + std::to_string(C.From.Column) +
                 " by " + std::to_string(C.Delta));
    TkoMemoLayout Layout;
    Prepare(Layout, &Measurer, C.WrapWidth, C.WrapWidth > 0);
    Layout.SetText(C.Text);
    EXPECT_EQ(Layout.MovePos(C.From, C.Delta), C.To);
  }
}

// After every edit the lines, their widths and the widest line are those a full break of
// the new text gives.
void ExpectSameAsFullBreak(const TkoMemoLayout& Layout, TkoMemoMeasurer& Measurer, float Width, bool Wrap) {
  TkoMemoLayout Fresh;
  Prepare(Fresh, &Measurer, Width, Wrap);
  Fresh.SetText(Layout.GetText());
  ASSERT_EQ(Layout.GetLineCount(), Fresh.GetLineCount()) << WideToUtf8(Layout.GetText());
  for (std::int32_t I = 0; I < Fresh.GetLineCount(); ++I) {
    ASSERT_EQ(Layout.GetLineBounds(I), Fresh.GetLineBounds(I)) << I << " in " << WideToUtf8(Layout.GetText());
    ASSERT_EQ(Layout.GetLineWidth(I), Fresh.GetLineWidth(I)) << I;
  }
  ASSERT_EQ(Layout.GetWidestLine(), Fresh.GetWidestLine());
}

TEST(TkoMemoLayout, EditsReBreakToTheSameLinesAsAFullBreak) {
  // Short words, every separator and every kind of break, typed and deleted at random
  // places, wrapped at several widths and unwrapped.
  const std::u16string Pieces[] = {u"a", u"bc",   u"def", u"ghijklm", u" ",  u",",
                                   u"-", u"\r\n", u"\r",  u"\n",      u"  ", u"\U0001F600"};
  std::mt19937 Random(20261214);
  TkoFixedMemoMeasurer Measurer(1, 0.5f);
  for (const float Width : {3.f, 6.f, 10.f, 0.f}) {
    SCOPED_TRACE(Width);
    const bool Wrap = Width > 0;
    TkoMemoLayout Layout;
    Prepare(Layout, &Measurer, Width, Wrap);
    for (int Step = 0; Step < 1500; ++Step) {
      const std::int32_t Length = Layout.GetTextLength();
      const auto Offset = static_cast<std::int32_t>(Random() % static_cast<unsigned>(Length + 1));
      std::u16string Inserted;
      for (unsigned K = Random() % 4; K > 0; --K) Inserted += Pieces[Random() % std::size(Pieces)];
      // Deletions a little rarer than insertions, so the text grows.
      const auto Count = static_cast<std::int32_t>(Random() % 7 < 3 ? Random() % 12 : 0);
      Layout.Replace(Offset, Count, Inserted);
      // The edited line as breaking measured it: the caret's places on it.
      const std::int32_t Line = Layout.TextPosToPos(Offset).Line;
      const std::int32_t End = static_cast<std::int32_t>(Layout.LineText(Line).size());
      const float X = Layout.ColumnToX(Line, End);
      ExpectSameAsFullBreak(Layout, Measurer, Width, Wrap);
      TkoMemoLayout Fresh;
      Prepare(Fresh, &Measurer, Width, Wrap);
      Fresh.SetText(Layout.GetText());
      ASSERT_EQ(X, Fresh.ColumnToX(Line, End)) << Line;
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(TkoMemoLayout, TypingInALongWrappedParagraphMeasuresOnlyTheLinesNearIt) {
  std::u16string Paragraph;
  while (Paragraph.size() < 20000) Paragraph += u"lorem ipsum dolor sit amet, ";
  TkoFixedMemoMeasurer Measurer(1);
  TkoMemoLayout Layout;
  Prepare(Layout, &Measurer, 60, true);
  Layout.SetText(u"first\r\n" + Paragraph + u"\r\nlast");
  const long long Before = Measurer.GetMeasuredUnits();
  Layout.Replace(10000, 0, u"x");
  // A piece of about 512 units past the re-broken lines, not the 10,000 after the edit.
  EXPECT_LT(Measurer.GetMeasuredUnits() - Before, 2000);
  ExpectSameAsFullBreak(Layout, Measurer, 60, true);
}

// Keeps the advances of every run between blanks it measured, as the canvas's measurer
// does, and counts only the units of runs it had not seen: what shaping would cost.
class TCachingMeasurer final : public TkoMemoMeasurer {
 public:
  void MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) override {
    for (size_t P = 0; P < Text.size();) {
      const size_t Start = P;
      while (P < Text.size() && Text[P] != u' ') ++P;
      while (P < Text.size() && Text[P] == u' ') ++P;
      if (Seen_.insert(std::u16string(Text.substr(Start, P - Start))).second)
        NewUnits += static_cast<long long>(P - Start);
    }
    Fixed_.MeasureAdvances(Text, Advances);
  }
  float GetMargin() override { return 0; }
  long long NewUnits = 0;

 private:
  TkoFixedMemoMeasurer Fixed_{1};
  std::set<std::u16string> Seen_;
};

TEST(TkoMemoLayout, AnEditInALineOfAMegabyteMeasuresLittleThatIsNew) {
  std::mt19937 Random(7);
  std::u16string Letters, Words;
  while (Letters.size() < (1u << 20)) Letters += static_cast<char16_t>(u'a' + Random() % 26);
  while (Words.size() < (1u << 20))
    Words += std::u16string(1 + Random() % 9, static_cast<char16_t>(u'a' + Random() % 26)) + u" ";
  const struct {
    const char* Name;
    const std::u16string& Text;
    bool Wrap;
  } Cases[] = {
      {"one word, unwrapped", Letters, false},
      {"one word, wrapped", Letters, true},
      {"words, unwrapped", Words, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCachingMeasurer Measurer;
    TkoMemoLayout Layout;
    Prepare(Layout, &Measurer, 300, C.Wrap);
    Layout.SetText(C.Text);
    const std::int32_t Middle = Layout.GetTextLength() / 2;
    // What a keystroke does: the edit re-broken, the caret placed on its line.
    for (const char16_t* Typed : {u"x", u"y", u"z"}) {
      Measurer.NewUnits = 0;
      Layout.Replace(Middle, 0, Typed);
      const TkoMemoPos Caret = Layout.TextPosToPos(Middle + 1);
      EXPECT_GT(Layout.ColumnToX(Caret.Line, Caret.Column), 0);
      EXPECT_LT(Measurer.NewUnits, 20000);
    }
    ExpectSameAsFullBreak(Layout, Measurer, 300, C.Wrap);
  }
}

TEST(TkoMemoLayout, OnlyTheVisibleStretchOfALongLineIsDrawn) {
  TkoFixedMemoMeasurer Measurer(2, 1);
  TkoMemoLayout Layout;
  Prepare(Layout, &Measurer, 100, false);
  std::u16string Text(100000, u'w');
  Text += u"\r\nshort";
  Layout.SetText(Text);
  const struct {
    std::int32_t Line;
    float Left;
    std::int32_t From, To;
  } Cases[] = {
      // A short line goes whole; a long one from a few characters left of the view to a
      // few right of it, drawn from where the whole line would put them.
      {1, 0, 0, 5},
      {0, 0, 0, 49 + 16},
      {0, 2000, 999 - 16, 1049 + 16},
      {0, 199990, 99994 - 16, 100000},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Left);
    const TkoMemoStretch Part = Layout.GetVisibleStretch(C.Line, C.Left, C.Left + 100);
    EXPECT_EQ(Part.From, C.From);
    EXPECT_EQ(Part.To, C.To);
    // The canvas adds the margin before the first glyph it draws.
    EXPECT_FLOAT_EQ(Part.X + 1, Layout.ColumnToX(C.Line, Part.From));
  }
}

TEST(TkoMemoLayout, ColumnsAndPointsFollowTheAlignmentAndTheMargin) {
  // Units 10 wide, a margin of 2: "abc" is 34 wide, in a view 100 wide.
  TkoFixedMemoMeasurer Measurer(10, 2);
  const struct {
    TkoTextAlign Align;
    float Column0, Column3, EmptyLine;
  } Cases[] = {
      {TkoTextAlign::muTextAlignNear, 2, 32, 0},
      {TkoTextAlign::muTextAlignCenter, 35, 65, 50},
      {TkoTextAlign::muTextAlignFar, 68, 98, 100},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Align));
    TkoMemoLayout Layout;
    Prepare(Layout, &Measurer, 100, false);
    Layout.SetTextAlign(C.Align);
    Layout.SetLineHeight(14);
    // The caret of an empty memo.
    EXPECT_EQ(Layout.PosToPoint({0, 0}), (TkoPoint{C.EmptyLine, 0}));
    Layout.SetText(u"abc\r\n");
    EXPECT_EQ(Layout.ColumnToX(0, 0), C.Column0);
    EXPECT_EQ(Layout.ColumnToX(0, 3), C.Column3);
    EXPECT_EQ(Layout.PosToPoint({0, 9}), (TkoPoint{C.Column3, 0}));
    EXPECT_EQ(Layout.PosToPoint({1, 0}), (TkoPoint{C.EmptyLine, 14}));
    // Where the canvas draws the line: glyphs start a margin further in.
    EXPECT_EQ(Layout.GetLineOrigin(0).X + 2, C.Column0);
    // The box's right edge gives the end of the line, its left edge the start.
    EXPECT_EQ(Layout.PointToPos({100, 1}), MakeMemoPos(0, 3));
    EXPECT_EQ(Layout.PointToPos({0, 1}), MakeMemoPos(0, 0));
  }
}

TEST(TkoMemoLayout, APointGivesTheLineUnderItAndTheNearestBoundary) {
  TkoFixedMemoMeasurer Measurer(10);
  TkoMemoLayout Layout;
  Prepare(Layout, &Measurer, 200, false);
  Layout.SetLineHeight(14);
  Layout.SetText(u"abc\r\nde\r\nf");
  const struct {
    TkoPoint At;
    TkoMemoPos Pos;
  } Cases[] = {
      {{0, 0}, {0, 0}},
      {{4.9f, 0}, {0, 0}},
      {{5.1f, 0}, {0, 1}},
      {{16, 13.9f}, {0, 2}},
      {{99, 5}, {0, 3}},
      // The upper part of a line is that line, whatever the scroll offset made of the
      // point: content y 15 is the top of line 1.
      {{0, 15}, {1, 0}},
      {{0, 14}, {1, 0}},
      {{24, 27.9f}, {1, 2}},
      // Above the first line and below the last, and no place at all.
      {{-5, -40}, {0, 0}},
      {{15, 500}, {2, 1}},
      {{std::nanf(""), std::nanf("")}, {0, 0}},
      {{1e30f, 1e30f}, {2, 1}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Layout.PointToPos(C.At), C.Pos) << C.At.X << "," << C.At.Y;
}

TEST(TkoMemoLayout, APointNeverLandsInsideASurrogatePair) {
  TkoFixedMemoMeasurer Measurer(10);
  TkoMemoLayout Layout;
  Prepare(Layout, &Measurer, 200, false);
  Layout.SetText(u"a\U0001F600b");  // a, a pair 10 wide, b
  for (float X = 0; X < 40; X += 1) {
    const std::int32_t Column = Layout.PointToPos({X, 1}).Column;
    EXPECT_NE(Column, 2) << X;
  }
  EXPECT_EQ(Layout.PointToPos({16, 1}).Column, 3);
  EXPECT_EQ(Layout.PointToPos({14, 1}).Column, 1);
}

TEST(TkoMemoLayout, VisibleLinesAreEveryLineThatOverlapsTheView) {
  TkoMemoLayout Layout;
  Layout.SetLineHeight(14);
  Layout.SetText(u"1\r\n2\r\n3\r\n4\r\n5");
  const struct {
    float Top, Height;
    std::int32_t First, Last;
  } Cases[] = {
      {0, 28, 0, 1},
      // A partly scrolled view shows the line cut at its bottom too.
      {7, 28, 0, 2},
      {14, 14, 1, 1},
      {60, 100, 4, 4},
      {-20, 30, 0, 0},
      {100, 10, 0, -1},
      {0, 0, 0, -1},
      {std::nanf(""), 28, 0, -1},
      {-1e30f, 2e30f, 0, 4},
  };
  for (const auto& C : Cases) {
    std::int32_t First = -9, Last = -9;
    Layout.GetVisibleLines(C.Top, C.Height, First, Last);
    EXPECT_EQ(First, C.First) << C.Top << "+" << C.Height;
    EXPECT_EQ(Last, C.Last) << C.Top << "+" << C.Height;
  }
}

TEST(TkoMemoLayout, ARangeGivesOneRectanglePerLineWithinTheVisibleLines) {
  TkoFixedMemoMeasurer Measurer(10);
  TkoMemoLayout Layout;
  Prepare(Layout, &Measurer, 200, false);
  Layout.SetLineHeight(14);
  Layout.SetText(u"abc\r\n\r\ndefg");
  // From the middle of line 0 to the middle of line 2, given from its end backwards.
  EXPECT_EQ(Layout.GetRangeRects({2, 2}, {0, 1}, 0, 9),
            (std::vector<TkoRect>{{10, 0, 30, 14}, {0, 14, 0, 28}, {0, 28, 20, 42}}));
  // Only the visible lines, the first and last clipped to the range.
  EXPECT_EQ(Layout.GetRangeRects({0, 1}, {2, 2}, 1, 1), (std::vector<TkoRect>{{0, 14, 0, 28}}));
  EXPECT_TRUE(Layout.GetRangeRects({0, 1}, {2, 2}, 3, 5).empty());
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// Text of the Cairo canvas: drawn, measured against the glyphs it draws, laid out and
// aligned, outlined into path data; fonts pinned to DejaVu by the test environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/vector/host/canvas/canvas_test_support.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/font.h"
#include "vector/core/values/path_data.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/drawing_backend.h"

namespace ko {
namespace {

using test::InkBounds;
using test::OpaqueBlack;
using test::TInkBounds;

constexpr auto Near = TkoTextAlign::muTextAlignNear;
constexpr auto Center = TkoTextAlign::muTextAlignCenter;
constexpr auto Far = TkoTextAlign::muTextAlignFar;

struct TTextCanvas : TkoCanvasCairo {
  TTextCanvas(int Width, int Height, float Size = 20) : TkoCanvasCairo(Width, Height) {
    GetFill()->SetSolidColor(OpaqueBlack);
    GetFont()->SetSize(Size);
  }
  TkoRect Measure(TkoRect R, const std::u16string& Text, bool WordWrap = false, TkoTextAlign Horz = Near,
                  TkoTextAlign Vert = Near) {
    MeasureText(R, R, Text, WordWrap, Horz, Vert);
    return R;
  }
  void Draw(const TkoRect& R, const std::u16string& Text, bool WordWrap = false, TkoTextAlign Horz = Near,
            TkoTextAlign Vert = Near) {
    FillText(R, R, Text, WordWrap, 1, Horz, Vert);
  }
};

// The margin before and after every line: a sixth of the em size.
float Margin(float Size) { return Size / 6; }

// The ink lies within the measured bounds, one pixel of anti-aliasing allowed.
void ExpectInkWithin(const TInkBounds& Ink, const TkoRect& Bounds) {
  EXPECT_GE(Ink.Left, std::floor(Bounds.Left) - 1);
  EXPECT_GE(Ink.Top, std::floor(Bounds.Top) - 1);
  EXPECT_LE(Ink.Right, std::ceil(Bounds.Right) + 1);
  EXPECT_LE(Ink.Bottom, std::ceil(Bounds.Bottom) + 1);
}

// --- measuring ---

TEST(TkoCanvasCairoText, MeasuredBoundsHoldTheDrawnGlyphs) {
  TTextCanvas Canvas(200, 60);
  const TkoRect R{10, 10, 190, 50};
  Canvas.Draw(R, u"Hamburg");
  const TInkBounds Ink = InkBounds(Canvas);
  const TkoRect Bounds = Canvas.Measure(R, u"Hamburg");
  ExpectInkWithin(Ink, Bounds);
  // "H" starts and "g" ends within two pixels of the advance, inside the line's margins;
  // "H" and "g" span most of the line's height.
  EXPECT_NEAR(Ink.Left, Bounds.Left + Margin(20), 3);
  EXPECT_NEAR(Ink.Right, Bounds.Right - Margin(20), 3);
  EXPECT_GT(Ink.Bottom - Ink.Top, 0.7 * (Bounds.Bottom - Bounds.Top));
  EXPECT_FLOAT_EQ(Bounds.Left, 10);
  EXPECT_FLOAT_EQ(Bounds.Top, 10);
}

TEST(TkoCanvasCairoText, WithoutWordWrapALineIsMeasuredFromALayoutOfNoWidth) {
  TTextCanvas Canvas(10, 10);
  const TkoRect NearBounds = Canvas.Measure({5, 5, 100, 40}, u"abc");
  EXPECT_FLOAT_EQ(NearBounds.Left, 5);
  EXPECT_FLOAT_EQ(NearBounds.Top, 5);
  EXPECT_GT(NearBounds.Right, 25);
  // Centred on a layout of no width: around x = 5; the height still counts.
  const TkoRect Centred = Canvas.Measure({5, 5, 100, 40}, u"abc", false, Center, Center);
  EXPECT_NEAR((Centred.Left + Centred.Right) / 2, 5, 0.01);
  EXPECT_NEAR((Centred.Top + Centred.Bottom) / 2, 22.5, 0.01);
  // Far: ending at x = 5 and at the bottom.
  const TkoRect FarBounds = Canvas.Measure({5, 5, 100, 40}, u"abc", false, Far, Far);
  EXPECT_NEAR(FarBounds.Right, 5, 0.01);
  EXPECT_NEAR(FarBounds.Bottom, 40, 0.01);
}

TEST(TkoCanvasCairoText, EveryLineKeepsASixthOfTheEmSizeBeforeAndAfterIt) {
  // "l" does not kern with itself: two of them measure two advances and one pair of margins.
  for (const float Size : {12.f, 30.f}) {
    SCOPED_TRACE(Size);
    TTextCanvas Canvas(10, 10, Size);
    const float One = Canvas.TextWidth(u"l"), Two = Canvas.TextWidth(u"ll");
    EXPECT_NEAR(2 * One - Two, 2 * Margin(Size), 1e-3);
    // A near-aligned line starts one margin in; measured, its bounds start at the rectangle.
    const TkoRect Bounds = Canvas.Measure({5, 5, 100, 40}, u"ll");
    EXPECT_FLOAT_EQ(Bounds.Left, 5);
    EXPECT_NEAR(Bounds.Right - Bounds.Left, Two, 1e-3);
  }
}

TEST(TkoCanvasCairoText, TextDrawnIntoItsMeasureFitsItWithTheMarginsOnBothSides) {
  // Wrapped into the measured width, the text keeps its lines: the margins are part of
  // both the measure and the width the lines wrap in.
  TTextCanvas Canvas(200, 120);
  const std::u16string Text = u"one two three";
  const float Width = Canvas.TextWidth(Text);
  const TkoRect Wrapped = Canvas.Measure({10, 10, 10 + Width, 110}, Text, true);
  EXPECT_NEAR(Wrapped.Right - Wrapped.Left, Width, 1e-3);
  const TkoRect OneLine = Canvas.Measure({10, 10, 10 + Width, 110}, Text);
  EXPECT_FLOAT_EQ(Wrapped.Bottom - Wrapped.Top, OneLine.Bottom - OneLine.Top) << "still one line";
  // Narrower by a pixel, it wraps.
  const TkoRect Narrower = Canvas.Measure({10, 10, 9 + Width, 110}, Text, true);
  EXPECT_GT(Narrower.Bottom - Narrower.Top, 1.5f * (OneLine.Bottom - OneLine.Top));
  // Drawn far-aligned into its measure, the ink keeps a margin from both sides.
  Canvas.Draw(Wrapped, Text, true, Far, Near);
  const TInkBounds Ink = InkBounds(Canvas);
  ExpectInkWithin(Ink, Wrapped);
  EXPECT_GE(Ink.Left, Wrapped.Left + Margin(20) - 1);
  EXPECT_LE(Ink.Right, Wrapped.Right - Margin(20) + 1);
}

TEST(TkoCanvasCairoText, UnevenScalesStretchTheTextInsideItsBox) {
  // Under 3 x 1 and 1 x 3 the text is laid out as at scale 1 and stretched with its box:
  // the ink stays inside the box's device rectangle and spans it as the measure says.
  struct TCase {
    float SX, SY;
  };
  for (const TCase& C : {TCase{3, 1}, TCase{1, 3}, TCase{0.5f, 2}}) {
    SCOPED_TRACE(testing::Message() << C.SX << " x " << C.SY);
    TTextCanvas Canvas(400, 300);
    const TkoRect Box{10, 10, 110, 50};
    // Wrapped in the box's width, which holds it on one line, so the measure is centred
    // in the box as the drawing is.
    const TkoRect Bounds = Canvas.Measure(Box, u"Hamburg", true, Center, Center);
    Canvas.SetMatrix({C.SX, 0, 0, 0, C.SY, 0, 0, 0, 1});
    Canvas.Draw(Box, u"Hamburg", true, Center, Center);
    const TInkBounds Ink = InkBounds(Canvas);
    ASSERT_GT(Ink.Right, 0);
    EXPECT_GE(Ink.Left, C.SX * Box.Left);
    EXPECT_LE(Ink.Right, C.SX * Box.Right);
    EXPECT_GE(Ink.Top, C.SY * Box.Top);
    EXPECT_LE(Ink.Bottom, C.SY * Box.Bottom);
    // The glyphs between the margins, stretched: within two unscaled pixels of them.
    EXPECT_NEAR(Ink.Left, C.SX * (Bounds.Left + Margin(20)), 3 * C.SX);
    EXPECT_NEAR(Ink.Right, C.SX * (Bounds.Right - Margin(20)), 3 * C.SX);
  }
}

TEST(TkoCanvasCairoText, AnEmptyTextMeasuresNothing) {
  TTextCanvas Canvas(10, 10);
  EXPECT_EQ(Canvas.Measure({5, 5, 100, 40}, u""), (TkoRect{5, 5, 5, 40}));
  EXPECT_EQ(Canvas.Measure({5, 5, 100, 40}, u"", true), (TkoRect{5, 5, 100, 40}));
  EXPECT_EQ(Canvas.TextWidth(u""), 0);
}

TEST(TkoCanvasCairoText, TrailingSpacesCount) {
  TTextCanvas Canvas(10, 10);
  EXPECT_GT(Canvas.TextWidth(u"ab  "), Canvas.TextWidth(u"ab") + 5);
}

TEST(TkoCanvasCairoText, WidthsScaleWithTheFontSizeExactly) {
  TTextCanvas Canvas(10, 10, 11);
  const float Small = Canvas.TextWidth(u"Quarterly report");
  Canvas.GetFont()->SetSize(22);
  EXPECT_NEAR(Canvas.TextWidth(u"Quarterly report"), 2 * Small, 0.01);
}

TEST(TkoCanvasCairoText, WordWrapBreaksLinesWithinTheWidth) {
  TTextCanvas Canvas(10, 10);
  const TkoRect OneLine = Canvas.Measure({0, 0, 70, 500}, u"one two three four five");
  const TkoRect Wrapped = Canvas.Measure({0, 0, 70, 500}, u"one two three four five", true);
  EXPECT_GT(OneLine.Right, 150);
  EXPECT_LE(Wrapped.Right, 70);
  EXPECT_GT(Wrapped.Bottom - Wrapped.Top, 3 * (OneLine.Bottom - OneLine.Top));
  // A word longer than the line is broken inside (40 less the margins holds a "W" and
  // the hyphen Pango adds where it breaks a word).
  const TkoRect Long = Canvas.Measure({0, 0, 40, 500}, u"Wolfeschlegelstein", true);
  EXPECT_LE(Long.Right, 40);
  EXPECT_GT(Long.Bottom - Long.Top, 3 * (OneLine.Bottom - OneLine.Top));
}

TEST(TkoCanvasCairoText, LineBreaksStartNewLinesAlignedEachOnItsOwn) {
  TTextCanvas Canvas(200, 100);
  const TkoRect Two = Canvas.Measure({0, 0, 200, 100}, u"wide line\nab");
  const TkoRect One = Canvas.Measure({0, 0, 200, 100}, u"wide line");
  EXPECT_FLOAT_EQ(Two.Right, One.Right);
  EXPECT_NEAR(Two.Bottom - Two.Top, 2 * (One.Bottom - One.Top), 1);
  // Far alignment puts the short line's ink against the right edge too.
  Canvas.Draw({0, 0, 190, 100}, u"wide line\nab", false, Far, Near);
  TInkBounds Lower{};
  for (int Y = static_cast<int>(One.Bottom) + 1; Y < 100; ++Y)
    for (int X = 0; X < 200; ++X)
      if (test::PixelAt(Canvas, X, Y) >> 24) Lower.Right = std::max(Lower.Right, X + 1);
  EXPECT_NEAR(Lower.Right, 190 - Margin(20), 3);
}

// --- drawing ---

TEST(TkoCanvasCairoText, AlignmentPlacesTheInkInTheRectangle) {
  struct TCase {
    TkoTextAlign Horz, Vert;
    int Left, Right, Top, Bottom;  // -1: not checked
  };
  const TCase Cases[] = {
      // The lines keep a margin of 20 / 6 = 3.3 at each end.
      {Near, Near, 13, -1, 10, -1},
      {Far, Far, -1, 187, -1, 50},
  };
  for (const TCase& C : Cases) {
    TTextCanvas Canvas(200, 60);
    Canvas.Draw({10, 10, 190, 50}, u"HHH", false, C.Horz, C.Vert);
    const TInkBounds Ink = InkBounds(Canvas);
    // "H" has about 2 pixels of side bearing at size 20 and no descent.
    if (C.Left >= 0) {
      EXPECT_NEAR(Ink.Left, C.Left, 3);
    }
    if (C.Right >= 0) {
      EXPECT_NEAR(Ink.Right, C.Right, 3);
    }
    if (C.Top >= 0) {
      EXPECT_GE(Ink.Top, C.Top);
    }
    if (C.Bottom >= 0) {
      EXPECT_LE(Ink.Bottom, C.Bottom);
    }
  }
  TTextCanvas Canvas(200, 60);
  Canvas.Draw({10, 10, 190, 50}, u"HHH", false, Center, Center);
  const TInkBounds Ink = InkBounds(Canvas);
  EXPECT_NEAR((Ink.Left + Ink.Right) / 2.0, 100, 2);
}

TEST(TkoCanvasCairoText, FillTextFollowsTheTransform) {
  TTextCanvas Canvas(200, 100);
  Canvas.SetMatrix({2, 0, 0, 0, 2, 0, 0, 0, 1});
  Canvas.Draw({5, 5, 95, 45}, u"HHH");
  const TkoRect Bounds = Canvas.Measure({5, 5, 95, 45}, u"HHH");
  const TInkBounds Ink = InkBounds(Canvas);
  EXPECT_NEAR(Ink.Left, 2 * (Bounds.Left + Margin(20)), 5);
  EXPECT_NEAR(Ink.Right, 2 * (Bounds.Right - Margin(20)), 5);
}

TEST(TkoCanvasCairoText, AnEmptyTextOrANoneFillDrawsNothing) {
  TTextCanvas Canvas(50, 30);
  Canvas.Draw({0, 0, 50, 30}, u"");
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushNone);
  Canvas.Draw({0, 0, 50, 30}, u"Ab");
  EXPECT_EQ(InkBounds(Canvas).Right, 0);
}

TEST(TkoCanvasCairoText, SurrogatePairsAndLoneSurrogatesAreDrawnAndMeasured) {
  TTextCanvas Canvas(10, 10);
  const float Plain = Canvas.TextWidth(u"AB");
  EXPECT_GT(Canvas.TextWidth(u"A\U0001D400B"), Plain);  // MATHEMATICAL BOLD CAPITAL A
  EXPECT_GT(Canvas.TextWidth(std::u16string{u'A', char16_t(0xD835), u'B'}), Plain);
  EXPECT_GT(Canvas.TextWidth(std::u16string{u'A', u'\0', u'B'}), 0);
}

TEST(TkoCanvasCairoText, BoundariesAreTheAdvancesOfTheMeasuredLine) {
  TTextCanvas Canvas(10, 10);
  const std::u16string Pair = u"\U0001D400";
  const std::u16string Texts[] = {
      u"Hamburg, Wien", u"AV To", u"A" + Pair + u"B", {u'A', u'\0', u'B'}, {u'A', char16_t(0xD835), u'B'}};
  for (const std::u16string& Text : Texts) {
    std::vector<float> Offsets;
    Canvas.MeasureBoundaries(Text, Offsets);
    ASSERT_EQ(Offsets.size(), Text.size() + 1);
    // The first glyph starts after the line's margin; the last ends before the other.
    EXPECT_NEAR(Offsets[0], Margin(20), 0.01);
    EXPECT_NEAR(Offsets.back() + Offsets[0], Canvas.TextWidth(Text), 0.01);
    for (size_t I = 1; I < Offsets.size(); ++I) EXPECT_GE(Offsets[I], Offsets[I - 1]);
  }
  // Each prefix ends where the prefix alone would.
  std::vector<float> Offsets;
  Canvas.MeasureBoundaries(u"Hamburg", Offsets);
  EXPECT_NEAR(Offsets[3] + Offsets[0], Canvas.TextWidth(u"Ham"), 0.05);
  // The low half of a pair sits where the pair starts; a NUL adds nothing.
  Canvas.MeasureBoundaries(u"A" + Pair + u"B", Offsets);
  EXPECT_EQ(Offsets[2], Offsets[1]);
  EXPECT_GT(Offsets[3], Offsets[2]);
  Canvas.MeasureBoundaries(std::u16string{u'A', u'\0', u'B'}, Offsets);
  EXPECT_EQ(Offsets[2], Offsets[1]);
  Canvas.MeasureBoundaries(u"", Offsets);
  EXPECT_EQ(Offsets, std::vector<float>{0});
}

// --- fonts ---

TEST(TkoCanvasCairoText, WindowsFamiliesDrawWithTheirDejaVuKind) {
  TTextCanvas Canvas(10, 10);
  Canvas.GetFont()->SetFamily("Courier New");
  EXPECT_FLOAT_EQ(Canvas.TextWidth(u"iii"), Canvas.TextWidth(u"MMM"));
  const float Mono = Canvas.TextWidth(u"MMM");
  Canvas.GetFont()->SetFamily("Tahoma");
  EXPECT_LT(Canvas.TextWidth(u"iii"), Canvas.TextWidth(u"MMM"));
  const float Sans = Canvas.TextWidth(u"Hamburg");
  Canvas.GetFont()->SetFamily("DejaVu Sans");
  EXPECT_FLOAT_EQ(Canvas.TextWidth(u"Hamburg"), Sans);
  Canvas.GetFont()->SetFamily("Times New Roman");
  EXPECT_NE(Canvas.TextWidth(u"Hamburg"), Sans);
  EXPECT_NE(Mono, Canvas.TextWidth(u"MMM"));
}

TEST(TkoCanvasCairoText, AFamilyThatIsNotInstalledFallsBackToSansSerif) {
  TTextCanvas Canvas(10, 10);
  Canvas.GetFont()->SetFamily("DejaVu Sans");
  const float Sans = Canvas.TextWidth(u"Hamburg");
  Canvas.GetFont()->SetFamily("No Such Family");
  EXPECT_FLOAT_EQ(Canvas.TextWidth(u"Hamburg"), Sans);
}

TEST(TkoCanvasCairoText, ItalicDrawsSlantedGlyphs) {
  // The same text in each style: italic leans its glyphs, so its pixels differ from the
  // upright ones of the same weight.
  const auto Drawn = [](TkoFontStyle Style) {
    TTextCanvas Canvas(120, 40);
    Canvas.GetFont()->SetStyle(Style);
    Canvas.Draw({0, 0, 120, 40}, u"Hamburg");
    std::vector<std::uint32_t> Pixels;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 120; ++X) Pixels.push_back(test::PixelAt(Canvas, X, Y));
    return Pixels;
  };
  EXPECT_NE(Drawn(TkoFontStyle::muFontItalic), Drawn(TkoFontStyle::muFontRegular));
  EXPECT_NE(Drawn(TkoFontStyle::muFontBoldItalic), Drawn(TkoFontStyle::muFontBold));
  EXPECT_NE(Drawn(TkoFontStyle::muFontBoldItalic), Drawn(TkoFontStyle::muFontItalic));
}

TEST(TkoCanvasCairoText, AStyleTheFamilyLacksDrawsInTheFirstStyleItHas) {
  // DejaVu Math TeX Gyre has a regular face only.
  TTextCanvas Canvas(10, 10);
  Canvas.GetFont()->SetFamily("DejaVu Math TeX Gyre");
  const float Regular = Canvas.TextWidth(u"Hamburg");
  for (const TkoFontStyle Style :
       {TkoFontStyle::muFontBold, TkoFontStyle::muFontItalic, TkoFontStyle::muFontBoldItalic}) {
    SCOPED_TRACE(static_cast<int>(Style));
    Canvas.GetFont()->SetStyle(Style);
    EXPECT_FLOAT_EQ(Canvas.TextWidth(u"Hamburg"), Regular);
  }
  // DejaVu Sans has them all: bold is wider.
  Canvas.GetFont()->SetFamily("DejaVu Sans");
  Canvas.GetFont()->SetStyle(TkoFontStyle::muFontRegular);
  const float SansRegular = Canvas.TextWidth(u"Hamburg");
  Canvas.GetFont()->SetStyle(TkoFontStyle::muFontBold);
  EXPECT_GT(Canvas.TextWidth(u"Hamburg"), SansRegular);
}

TEST(TkoCanvasCairoText, UnderlineDrawsBelowTheBaseline) {
  TTextCanvas Plain(100, 40), Underlined(100, 40);
  Underlined.GetFont()->SetStyle(TkoFontStyle::muFontUnderline);
  Plain.Draw({0, 0, 100, 40}, u"xx");
  Underlined.Draw({0, 0, 100, 40}, u"xx");
  EXPECT_GT(InkBounds(Underlined).Bottom, InkBounds(Plain).Bottom);
}

// --- outlines ---

// A line for a bar of one line: line breaks become spaces, and what does not fit is cut
// at a character and ended by an ellipsis, the whole within the width.
TEST(TkoCanvasCairoText, FitLineKeepsToOneLineWithinTheWidth) {
  TTextCanvas Canvas(10, 10, 11);
  const std::u16string Long = u"Cannot load the project a.mrvl: Line 34: item0: \"th\" is not a hexadecimal byte";
  const std::u16string Smile = u"\U0001F600";
  struct TCase {
    const char* What;
    std::u16string Text;
    float Width;
    std::u16string Shown;  // empty: cut, checked below
  };
  const TCase Cases[] = {
      {"fits", u"Saved", 200, u"Saved"},
      {"line breaks", u"one\ntwo\r\nthree\rfour\u2028five", 400, u"one two three four five"},
      {"empty", u"", 50, u""},
      {"too long", Long, 150, {}},
      {"three lines too long", u"The project a.mrvl was loaded without a comment:\nitem0 (line 34): x\nitem1", 150, {}},
      {"a pair at the cut",
       std::u16string(40, u'x') + Smile + Smile + Smile,
       Canvas.TextWidth(std::u16string(40, u'x') + Smile),
       {}},
      {"no room", Long, 0, u"\u2026"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::u16string Line = Canvas.FitLine(C.Text, C.Width);
    if (!C.Shown.empty() || C.Text.empty()) {
      EXPECT_EQ(Line, C.Shown);
      continue;
    }
    ASSERT_GE(Line.size(), 2u);
    EXPECT_EQ(Line.back(), u'\u2026');
    EXPECT_EQ(Line.find_first_of(u"\r\n"), std::u16string::npos);
    EXPECT_LE(Canvas.TextWidth(Line), C.Width);
    EXPECT_FALSE(IsHighSurrogate(Line[Line.size() - 2])) << "a character is cut whole";
    // The longest start that fits: one more character would not.
    const std::u16string Start = Line.substr(0, Line.size() - 1);
    std::u16string OneLine = C.Text;
    std::replace(OneLine.begin(), OneLine.end(), u'\n', u' ');
    EXPECT_EQ(OneLine.rfind(Start, 0), 0u);
    size_t Next = Start.size();
    while (Next < OneLine.size() && OneLine[Next] == u' ') ++Next;
    Next += IsHighSurrogate(OneLine[Next]) ? 2 : 1;
    EXPECT_GT(Canvas.TextWidth(OneLine.substr(0, Next) + u"\u2026"), C.Width - 1);
  }
  // A huge text costs only what the width can show.
  const std::u16string Huge = Canvas.FitLine(std::u16string(20'000'000, u'w'), 150);
  EXPECT_LT(Huge.size(), 40u);
  EXPECT_EQ(Huge.back(), u'\u2026');
}

TEST(TkoCanvasCairoText, TextToPathOutlinesTheGlyphsWithWholeCurves) {
  TTextCanvas Canvas(100, 60);
  TkoPathData Path;
  ASSERT_TRUE(Canvas.TextToPath(Path, {10, 10, 90, 50}, u"O", false, Near, Near));
  int Moves = 0, Lines = 0, Curves = 0, Closes = 0;
  for (const TkoPathPoint& P : Path.GetPoints()) {
    Moves += P.Kind == TkoPathPointKind::muPathPointMoveTo;
    Lines += P.Kind == TkoPathPointKind::muPathPointLineTo;
    Curves += P.Kind == TkoPathPointKind::muPathPointCurveTo;
    Closes += P.Kind == TkoPathPointKind::muPathPointClose;
  }
  EXPECT_EQ(Moves, 2);  // outer and inner contour
  EXPECT_EQ(Closes, 2);
  EXPECT_EQ(Lines, 0);
  EXPECT_GT(Curves, 0);
  EXPECT_EQ(Curves % 3, 0);
  // The outline lies where the glyph is drawn (Cairo draws glyphs at whole pixels, and
  // anti-aliasing inks the pixels the outline only touches).
  Canvas.Draw({10, 10, 90, 50}, u"O");
  const TInkBounds Ink = InkBounds(Canvas);
  const TkoRect Bounds = Path.GetBounds();
  EXPECT_NEAR(Bounds.Left, Ink.Left, 1.5);
  EXPECT_NEAR(Bounds.Right, Ink.Right, 1.5);
  EXPECT_NEAR(Bounds.Top, Ink.Top, 1.5);
  EXPECT_NEAR(Bounds.Bottom, Ink.Bottom, 1.5);
}

TEST(TkoCanvasCairoText, TextToPathOutlinesTextFarFromTheOrigin) {
  TTextCanvas Canvas(10, 10);
  TkoPathData Path;
  ASSERT_TRUE(Canvas.TextToPath(Path, {5000, 7000, 5200, 7100}, u"Path", false, Center, Center));
  const TkoRect Bounds = Path.GetBounds();
  EXPECT_GT(Bounds.Left, 5000);
  EXPECT_LT(Bounds.Right, 5200);
  EXPECT_GT(Bounds.Top, 7000);
  EXPECT_LT(Bounds.Bottom, 7100);
}

TEST(TkoCanvasCairoText, TextToPathNeedsTextAndTheFamilysOwnStyle) {
  TTextCanvas Canvas(10, 10);
  TkoPathData Path;
  Path.SetData("M 1,1 L 2,2");
  EXPECT_FALSE(Canvas.TextToPath(Path, {0, 0, 50, 50}, u"", false, Near, Near));
  EXPECT_EQ(Path.GetCount(), 2);
  // A family without an italic face gives no italic outline.
  Canvas.GetFont()->SetFamily("DejaVu Math TeX Gyre");
  Canvas.GetFont()->SetStyle(TkoFontStyle::muFontItalic);
  EXPECT_FALSE(Canvas.TextToPath(Path, {0, 0, 50, 50}, u"A", false, Near, Near));
  EXPECT_EQ(Path.GetCount(), 2);
  Canvas.GetFont()->SetFamily("DejaVu Sans");
  EXPECT_TRUE(Canvas.TextToPath(Path, {0, 0, 50, 50}, u"A", false, Near, Near));
}

// --- the back end ---

TEST(TkoCanvasCairoText, TextWithoutAStartedBackEndDoesNothingAndSaysWhy) {
  StopDrawingBackend();
  TTextCanvas Canvas(50, 30);
  Canvas.Draw({0, 0, 50, 30}, u"Ab");
  const TkoRect Bounds = Canvas.Measure({5, 5, 100, 40}, u"Ab");
  StartDrawingBackend();
  EXPECT_EQ(InkBounds(Canvas).Right, 0);
  EXPECT_EQ(Bounds, (TkoRect{5, 5, 5, 40}));
  EXPECT_EQ(Canvas.GetLastStatus(), TkoCanvasStatus::NotInitialized);
  // Once started, the same canvas draws.
  Canvas.Draw({0, 0, 50, 30}, u"Ab");
  EXPECT_GT(InkBounds(Canvas).Right, 0);
}

}  // namespace
}  // namespace ko

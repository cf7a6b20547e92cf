// SPDX-License-Identifier: MIT
// The memo's layout measured by the Cairo canvas and painted with it: lines, carets and
// selection where the glyphs are drawn, also under an uneven scale. The pictures are kept
// in build/screenshots/memo/ for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/drawing_backend_environment.h"
#include "vector/controls/memo/memo_layout.h"
#include "vector/controls/memo/memo_measurer.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

constexpr std::uint32_t Black = 0xFF000000u;

// Dark ink of rows Top .. Bottom, as the columns where it starts and ends (-1 when none).
struct TInk {
  int Left = -1, Right = -1;
};
TInk InkOfRows(TkoBitmap& Bitmap, int Top, int Bottom) {
  TInk Ink;
  for (int Y = std::max(Top, 0); Y < std::min(Bottom, Bitmap.GetHeight()); ++Y) {
    const std::uint32_t* Row = TkoCanvasCairo::GetBitmapScanline(Bitmap, Y);
    for (int X = 0; X < Bitmap.GetWidth(); ++X) {
      // Premultiplied black over white: dark where red is low.
      if (((Row[X] >> 16) & 0xFF) > 0x80) continue;
      if (Ink.Left < 0 || X < Ink.Left) Ink.Left = X;
      if (X + 1 > Ink.Right) Ink.Right = X + 1;
    }
  }
  return Ink;
}

class MemoCanvas : public testing::Test {
 protected:
  void SetUp() override {
    RegisterImageCodec();
    Font.SetFamily("Tahoma");
    Font.SetSize(15);
  }

  // Paints the layout as the memo does: each line from its origin, near-aligned, then the
  // selection over it and a caret at every boundary of CaretLine. Scale stretches the
  // whole picture as a scaled parent would.
  void Paint(TkoBitmap& Target, TkoCanvas& Canvas, const TkoMemoLayout& Layout, TkoPoint Scale, int CaretLine,
             bool Marks) {
    Canvas.SetMatrix({Scale.X, 0, 0, 0, Scale.Y, 0, 0, 0, 1});
    Canvas.GetFill()->SetSolidColor(0xFFFFFFFF);
    Canvas.FillRect({0, 0, static_cast<float>(Target.GetWidth()), static_cast<float>(Target.GetHeight())}, 0, 0, {}, 1,
                    TkoCornerType::muCornerRound);
    Canvas.GetFont()->Assign(Font);
    Canvas.GetFill()->SetSolidColor(Black);
    const float H = Layout.GetLineHeight();
    for (std::int32_t I = 0; I < Layout.GetLineCount(); ++I) {
      const TkoPoint O = Layout.GetLineOrigin(I);
      Canvas.FillText({O.X, O.Y, 65535, O.Y + H * 1.25f}, {O.X, O.Y, 65535, O.Y + H * 1.25f},
                      std::u16string(Layout.LineText(I)), false, 1, TkoTextAlign::muTextAlignNear,
                      TkoTextAlign::muTextAlignNear);
    }
    if (!Marks) return;
    Canvas.GetFill()->SetSolidColor(0x602A8ADFu);
    for (const TkoRect& R : Layout.GetRangeRects({0, 4}, {1, 3}, 0, 99))
      Canvas.FillRect(R, 0, 0, {}, 1, TkoCornerType::muCornerRound);
    Canvas.GetFill()->SetSolidColor(0xFFE02020u);
    const auto Length = static_cast<std::int32_t>(Layout.LineText(CaretLine).size());
    for (std::int32_t C = 0; C <= Length; ++C) {
      const TkoPoint P = Layout.PosToPoint({CaretLine, C});
      Canvas.FillRect({P.X - 0.5f, P.Y, P.X + 0.5f, P.Y + H}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
    }
  }

  // Measured through Canvas in the fixture's font, lines 250 wide.
  static void Prepare(TkoMemoLayout& Layout, TkoMemoMeasurer& Measurer, float FontSize) {
    Layout.SetMeasurer(&Measurer);
    Layout.SetLineHeight(MemoLineHeight(FontSize));
    Layout.SetViewWidth(250);
  }

  static void Keep(const TkoBitmap& Bitmap, const char* Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "memo";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Bitmap.SaveToFile((Folder / Name).string()));
  }

  TkoFont Font;
};

TEST_F(MemoCanvas, KeptWordsMeasureAsTheWholeTextDoes) {
  TkoBitmap Target(10, 10);
  TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
  TkoCanvasMemoMeasurer Measurer(*Canvas, Font);
  const std::u16string Texts[] = {
      u"AVAT To Wien, Tokyo - Yale;  Vatican   office",  // new words: measured whole
      u"Tokyo AVAT Wien, office To",                     // known words, added up
      u"Tokyo AVAT Wien, office To Zaandam",             // one new word among them
  };
  for (const std::u16string& Text : Texts) {
    SCOPED_TRACE(WideToUtf8(Text));
    std::vector<float> Advances, Whole;
    Measurer.MeasureAdvances(Text, Advances);
    Canvas->MeasureBoundaries(Text, Whole);
    ASSERT_EQ(Advances.size(), Whole.size());
    for (size_t I = 0; I < Whole.size(); ++I) EXPECT_NEAR(Advances[I], Whole[I] - Whole[0], 0.05) << I;
  }
  // Another font size: nothing kept for the old one is used.
  std::vector<float> Small, Large;
  Measurer.MeasureAdvances(u"Tokyo Wien", Small);
  Font.SetSize(30);
  Measurer.MeasureAdvances(u"Tokyo Wien", Large);
  EXPECT_NEAR(Large.back(), Small.back() * 2, 0.1);
  EXPECT_NEAR(Measurer.GetMargin(), 5, 0.01);
}

TEST_F(MemoCanvas, LinesBreakAndCaretsSitWhereTheGlyphsAreDrawn) {
  TkoBitmap Target(260, 110);
  TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
  TkoCanvasMemoMeasurer Measurer(*Canvas, Font);
  TkoMemoLayout Layout;
  Prepare(Layout, Measurer, Font.GetSize());
  Layout.SetWordWrap(true);
  Layout.SetText(u"Wide words wrap, where a line would grow too wide for the box.\r\nW");

  // Every display line fits the box; the text's own ink stays within each line's
  // boundaries, a pixel of anti-aliasing allowed.
  ASSERT_EQ(Layout.GetLineCount(), 4);
  Paint(Target, *Canvas, Layout, {1, 1}, 0, false);
  const float H = Layout.GetLineHeight();
  for (std::int32_t I = 0; I < Layout.GetLineCount(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_LE(Layout.GetLineWidth(I), 250);
    const TInk Ink = InkOfRows(Target, static_cast<int>(H * I), static_cast<int>(H * (I + 1)));
    const auto End = static_cast<std::int32_t>(Layout.LineText(I).size());
    EXPECT_GE(Ink.Left, Layout.ColumnToX(I, 0) - 1);
    EXPECT_LE(Ink.Left, Layout.ColumnToX(I, 0) + 2);
    EXPECT_LE(Ink.Right, Layout.ColumnToX(I, End) + 1);
  }
  // The lone "W" lies between its two carets.
  const TInk W = InkOfRows(Target, static_cast<int>(H * 3), static_cast<int>(H * 4));
  EXPECT_NEAR(W.Left, Layout.ColumnToX(3, 0), 1.5);
  EXPECT_NEAR(W.Right, Layout.ColumnToX(3, 1), 1.5);
  // A click on the right half of the "W" gives the boundary after it.
  EXPECT_EQ(Layout.PointToPos({Layout.ColumnToX(3, 1) - 2, H * 3 + 2}), MakeMemoPos(3, 1));

  Paint(Target, *Canvas, Layout, {1, 1}, 0, true);
  Keep(Target, "memo_layout.png");
  // The same three times as large, for a closer look.
  TkoBitmap Zoomed(780, 330);
  TkoOwned<TkoCanvas> ZoomCanvas(new TkoCanvasCairo(Zoomed));
  Paint(Zoomed, *ZoomCanvas, Layout, {3, 3}, 0, true);
  Keep(Zoomed, "memo_layout_3x.png");
}

TEST_F(MemoCanvas, AnUnevenScaleStretchesTextAndCaretsAlike) {
  TkoBitmap Target(400, 70);
  TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
  TkoCanvasMemoMeasurer Measurer(*Canvas, Font);
  TkoMemoLayout Layout;
  Prepare(Layout, Measurer, Font.GetSize());
  Layout.SetTextAlign(TkoTextAlign::muTextAlignCenter);
  Layout.SetText(u"Centred lines\r\nand carets\r\nW");
  const TkoPoint Scale{1.5f, 0.75f};
  Paint(Target, *Canvas, Layout, Scale, 1, false);
  const float H = Layout.GetLineHeight();
  const TInk W = InkOfRows(Target, static_cast<int>(H * 2 * Scale.Y), static_cast<int>(H * 3 * Scale.Y));
  EXPECT_NEAR(W.Left, Layout.ColumnToX(2, 0) * Scale.X, 2);
  EXPECT_NEAR(W.Right, Layout.ColumnToX(2, 1) * Scale.X, 2);
  // Centred in the box.
  EXPECT_NEAR((Layout.ColumnToX(2, 0) + Layout.ColumnToX(2, 1)) / 2, 125, 0.5);
  Paint(Target, *Canvas, Layout, Scale, 1, true);
  Keep(Target, "memo_layout_scaled.png");
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/values/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/recording_canvas.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"

namespace ko {
namespace {

using Texts = std::vector<std::string>;

// The point that ends a figure in a polygon. Figures before it are closed; points after it start a
// new figure.
constexpr TkoPoint Separator{65535, 65535};
// Identity scale with a translation of (5, 5) in the last row, which the recording canvas prints
// as "[1,0,0;0,1,0;5,5,1]".
constexpr TkoMatrix Translate5{1, 0, 0, 0, 1, 0, 5, 5, 1};

// The buffer as rows of '#' (pixel equal to Value) and '.' (anything else).
std::vector<std::string> Picture(const TkoCanvas& Canvas, std::uint32_t Value) {
  std::vector<std::string> Rows;
  const std::uint32_t* Bits = Canvas.GetBufferBits();
  for (std::int32_t Y = 0; Y < Canvas.GetHeight(); ++Y) {
    std::string Row;
    // The buffer is row-major with no padding, so pixel (X, Y) is at Y * Width + X.
    for (std::int32_t X = 0; X < Canvas.GetWidth(); ++X) Row += Bits[Y * Canvas.GetWidth() + X] == Value ? '#' : '.';
    Rows.push_back(Row);
  }
  return Rows;
}

// Pixels numbered 1, 2, 3, ... row by row.
void Number(TkoCanvas& Canvas) {
  // Numbering starts at 1, so no pixel is 0 and a copied pixel can be told from a target left at
  // 0.
  for (std::int32_t I = 0; I < Canvas.GetWidth() * Canvas.GetHeight(); ++I)
    Canvas.GetBufferBits()[I] = static_cast<std::uint32_t>(I + 1);
}

// --- Construction and the default class ---

TEST(TkoCanvas, ANewCanvasHasTheDefaultDrawingState) {
  // The recording canvas logs each back-end call with a snapshot of the drawing state at that
  // moment.
  TkoRecordingCanvas Canvas(4, 4);
  TkoRecordedState Expected;
  Expected.Fill = {TkoBrushStyle::muBrushSolid, 0xFFFFFFFFu};
  Expected.Stroke = {TkoBrushStyle::muBrushSolid, 0xFF000000u};
  Expected.Font = {"Tahoma", 11, TkoFontStyle::muFontRegular};
  EXPECT_EQ(Canvas.CurrentState(), Expected);
  // Construction alone records no calls.
  EXPECT_TRUE(Canvas.Calls.empty());
}

TEST(TkoCanvas, EachConstructorOfTheCanvasClassMakesItsKindOfCanvas) {
  const TkoCanvasClass& Class = TkoRecordingCanvas::CanvasClass;

  // CreateWithSize: a back buffer of pixels 0.
  const TkoOwned<TkoCanvas> Sized = Class.CreateWithSize(3, 2);
  EXPECT_EQ(Sized->GetWidth(), 3);
  EXPECT_EQ(Sized->GetHeight(), 2);
  EXPECT_TRUE(Sized->GetBuffered());
  ASSERT_NE(Sized->GetBufferBits(), nullptr);
  // Every pixel matches 0, so a new back buffer starts cleared.
  EXPECT_EQ(Picture(*Sized, 0), (Texts{"###", "###"}));

  // CreateForCanvas: the size as it is, the context kept, no buffer.
  int Native = 0;
  // Any pointer serves as the context; the test only checks that the canvas keeps it.
  auto* Context = reinterpret_cast<TkoPlatformCanvas*>(&Native);
  const TkoOwned<TkoCanvas> OnCanvas = Class.CreateForCanvas(Context, 0, 7);
  // A width of 0 is kept as given here, unlike a buffered canvas, whose sizes are raised to 1.
  EXPECT_EQ(OnCanvas->GetWidth(), 0);
  EXPECT_EQ(OnCanvas->GetHeight(), 7);
  EXPECT_EQ(OnCanvas->GetExternalCanvas(), Context);
  EXPECT_FALSE(OnCanvas->GetBuffered());
  EXPECT_EQ(OnCanvas->GetBufferBits(), nullptr);

  // CreateForBitmap: the bitmap's size, no buffer.
  TkoBitmap Bitmap(5, 6);
  const TkoOwned<TkoCanvas> ForBitmap = Class.CreateForBitmap(Bitmap);
  EXPECT_EQ(ForBitmap->GetWidth(), 5);
  EXPECT_EQ(ForBitmap->GetHeight(), 6);
  EXPECT_EQ(ForBitmap->GetBitmap(), &Bitmap);
  EXPECT_EQ(ForBitmap->GetBufferBits(), nullptr);

  // Row 1 of a 5-wide bitmap starts 5 pixels into its bits.
  EXPECT_EQ(Class.GetBitmapScanline(Bitmap, 1), Bitmap.GetBits() + 5);
  EXPECT_EQ(TkoCanvas::GetBitmapScanline(Bitmap, 1), nullptr);  // the base has no rows
}

TEST(TkoCanvas, ABitmapsCanvasIsMadeOnceOnFirstUseThroughTheDefaultClass) {
  TkoBitmap Bitmap(4, 3);
  // The test relies on no default canvas class being installed when it starts.
  ASSERT_EQ(LibraryContext().Hooks.DefaultCanvasClass, nullptr);
  EXPECT_EQ(Bitmap.GetCanvas(), nullptr);  // no class installed

  // While this scope lives a default class is present, so GetCanvas can make a recording canvas.
  TkoRecordingCanvasScope Scope;
  EXPECT_EQ(TkoRecordingCanvas::InstancesMade, 0);  // nothing made before it is asked for
  TkoCanvas* Canvas = Bitmap.GetCanvas();
  ASSERT_NE(Canvas, nullptr);
  EXPECT_EQ(Bitmap.GetCanvas(), Canvas);
  // Both GetCanvas calls together made one instance, which the bitmap then keeps.
  EXPECT_EQ(TkoRecordingCanvas::InstancesMade, 1);

  auto& Recording = dynamic_cast<TkoRecordingCanvas&>(*Canvas);
  EXPECT_EQ(Recording.GetBitmap(), &Bitmap);
  EXPECT_EQ(Recording.GetWidth(), 4);
  EXPECT_EQ(Recording.GetHeight(), 3);
  // It is handed the identity matrix once, when it is made.
  EXPECT_EQ(Recording.CallTexts(), (Texts{"SetMatrix([1,0,0;0,1,0;0,0,1])"}));
}

// --- Back buffer ---

TEST(TkoCanvas, ResizeBufferRaisesSizesBelowOne) {
  const struct {
    std::int32_t Width, Height, ExpectedWidth, ExpectedHeight;
  } Cases[] = {{0, -5, 1, 1}, {0, 0, 1, 1}, {INT_MIN, 2, 1, 2}, {3, 2, 3, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Width << " x " << C.Height);
    TkoRecordingCanvas Canvas(C.Width, C.Height);
    EXPECT_EQ(Canvas.GetWidth(), C.ExpectedWidth);
    EXPECT_EQ(Canvas.GetHeight(), C.ExpectedHeight);
    ASSERT_NE(Canvas.GetBufferBits(), nullptr);

    // Resizing to 7 x 7 first makes the second resize a real change, so the rule is checked on
    // resize as well as on construction.
    Canvas.ResizeBuffer(7, 7);
    Canvas.ResizeBuffer(C.Width, C.Height);
    EXPECT_EQ(Canvas.GetWidth(), C.ExpectedWidth);
    EXPECT_EQ(Canvas.GetHeight(), C.ExpectedHeight);
  }
}

TEST(TkoCanvas, ResizeBufferKeepsTheBufferAtTheSameSizeAndReplacesItOtherwise) {
  TkoRecordingCanvas Canvas(2, 2);
  Number(Canvas);
  std::uint32_t* Bits = Canvas.GetBufferBits();

  // The same size keeps the same buffer, pixels and all.
  Canvas.ResizeBuffer(2, 2);
  EXPECT_EQ(Canvas.GetBufferBits(), Bits);
  EXPECT_EQ(Picture(Canvas, 4), (Texts{"..", ".#"}));  // the pixels are still there

  // A different size gives a new buffer whose pixels start at 0; the old pixels are not carried
  // over.
  Canvas.ResizeBuffer(3, 1);
  EXPECT_EQ(Picture(Canvas, 0), (Texts{"###"}));  // new pixels, all 0

  // A 1 x 1 canvas asked for 0 x 0 stays as it is.
  Canvas.ResizeBuffer(1, 1);
  Canvas.GetBufferBits()[0] = 9;
  // 0 x 0 is raised to 1 x 1, which equals the current size, so the buffer and its 9 stay.
  Canvas.ResizeBuffer(0, 0);
  EXPECT_EQ(Canvas.GetBufferBits()[0], 9u);
}

TEST(TkoCanvas, ResizeBufferBeyondWhatCanBeHadRaisesAndLeavesNoBuffer) {
  TkoRecordingCanvas Canvas(2, 2);
  EXPECT_THROW(Canvas.ResizeBuffer(65536, 65536), EOutOfResources);  // 2^32 pixels
  // The failed resize throws and leaves no buffer at all, not the old 2 x 2 one.
  EXPECT_EQ(Canvas.GetBufferBits(), nullptr);
  // Nothing reads or writes the missing buffer.
  std::uint32_t Pixel = 7;
  Canvas.ClearRect({0, 0, 10, 10}, 1);
  Canvas.CopyToBits(&Pixel);
  Canvas.FlushBuffer(0, 0, {&Pixel, 1, 1, 1});
  // Clearing, copying out and flushing each do nothing without a buffer, so Pixel keeps its 7.
  EXPECT_EQ(Pixel, 7u);

  // A later resize that can be met makes a fresh buffer of zeros.
  Canvas.ResizeBuffer(2, 1);
  ASSERT_NE(Canvas.GetBufferBits(), nullptr);
  EXPECT_EQ(Picture(Canvas, 0), (Texts{"##"}));
}

TEST(TkoCanvas, ResizeBufferOfACanvasWithoutBufferOnlySetsTheSize) {
  TkoBitmap Bitmap(2, 2);
  TkoRecordingCanvas Canvas(Bitmap);
  // A canvas over a bitmap has no buffer to replace. Only its size changes, with 0 raised to 1 as
  // for a buffered canvas.
  Canvas.ResizeBuffer(0, 9);
  EXPECT_EQ(Canvas.GetWidth(), 1);
  EXPECT_EQ(Canvas.GetHeight(), 9);
  EXPECT_EQ(Canvas.GetBufferBits(), nullptr);
}

TEST(TkoCanvas, ClearRectWritesTheValueIntoTheRoundedRectangleInsideTheBuffer) {
  const struct {
    const char* Name;
    TkoRect R;
    Texts Expected;  // 8 x 5 buffer
  } Cases[] = {
      // Right 5.5 rounds to 6 (exclusive), Bottom 4.5 to 4: columns 0-5 of rows 0-3.
      {"negative origin", {-10, -10, 5.5f, 4.5f}, {"######..", "######..", "######..", "######..", "........"}},
      // Left and Top truncate; Right 3.5 rounds to 4, Bottom 2.5 to 2.
      {"fractions", {2.7f, 1.2f, 3.5f, 2.5f}, {"........", "..##....", "........", "........", "........"}},
      {"whole buffer and beyond",
       {-1e30f, -1e30f, 1e30f, 1e30f},
       {"########", "########", "########", "########", "########"}},
      {"right of the buffer", {8, 0, 20, 5}, {"........", "........", "........", "........", "........"}},
      {"below the buffer", {0, 6, 8, 9}, {"........", "........", "........", "........", "........"}},
      {"above and left", {-9, -9, -1, -1}, {"........", "........", "........", "........", "........"}},
      {"inverted", {5, 3, 2, 1}, {"........", "........", "........", "........", "........"}},
      {"not a number", {NAN, 0, 8, 5}, {"........", "........", "........", "........", "........"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The canvas is 8 x 5, and every part of the rectangle outside it is cut away. An inverted
    // rectangle or a NaN edge writes nothing.
    TkoRecordingCanvas Canvas(8, 5);
    // A pixel value, not a colour: written as it is, not premultiplied.
    Canvas.ClearRect(C.R, 0x80FF0000u);
    EXPECT_EQ(Picture(Canvas, 0x80FF0000u), C.Expected);
  }
}

TEST(TkoCanvas, FlushBufferRectCopiesTheWidenedIntegerRectangle) {
  TkoRecordingCanvas Canvas(50, 50);
  Number(Canvas);
  std::vector<std::uint32_t> Target(100 * 100, 0);

  // (10.7, 20.2, 30.0, 40.9) becomes (10, 20, 31, 41); shifted by (5, 3) in the target.
  Canvas.FlushBufferRect(5, 3, {Target.data(), 100, 100, 100}, {10.7f, 20.2f, 30.0f, 40.9f});

  int Copied = 0;
  for (std::uint32_t Pixel : Target) Copied += Pixel != 0;
  // Columns 10 to 30 and rows 20 to 40 inclusive give 21 x 21 pixels.
  EXPECT_EQ(Copied, 21 * 21);
  // Source (10, 20) plus the offset (5, 3) lands at target (15, 23). Number gave it 20 * 50 + 10 +
  // 1.
  EXPECT_EQ(Target[23 * 100 + 15], 20u * 50 + 10 + 1);  // source (10, 20)
  EXPECT_EQ(Target[43 * 100 + 35], 40u * 50 + 30 + 1);  // source (30, 40)
  // The four pixels just past each edge of the copied block stay 0.
  EXPECT_EQ(Target[43 * 100 + 36], 0u);
  EXPECT_EQ(Target[44 * 100 + 35], 0u);
  EXPECT_EQ(Target[22 * 100 + 15], 0u);
  EXPECT_EQ(Target[23 * 100 + 14], 0u);
}

TEST(TkoCanvas, FlushBufferCopiesTheWholeBufferCutToTheTarget) {
  const struct {
    const char* Name;
    std::int32_t X, Y;
    std::vector<std::uint32_t> Expected;  // a 4 x 3 target in rows of stride 5; the fifth column stays 0
  } Cases[] = {
      {"at the origin", 0, 0, {1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0}},
      {"right and down", 2, 1, {0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 4, 5, 0}},
      {"left and up", -1, -1, {5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"outside", 4, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoRecordingCanvas Canvas(3, 2);
    Number(Canvas);
    std::vector<std::uint32_t> Target(15, 0);
    // A 3 x 2 buffer goes into a 4 x 3 target with a stride of 5. At (-1, -1) source pixel (1, 1),
    // numbered 5, lands on (0, 0). At X = 4 the whole buffer is right of the target.
    Canvas.FlushBuffer(C.X, C.Y, {Target.data(), 4, 3, 5});
    EXPECT_EQ(Target, C.Expected);
  }
}

TEST(TkoCanvas, FlushBufferRectReadsNothingOutsideTheBuffer) {
  TkoRecordingCanvas Canvas(2, 2);
  Number(Canvas);
  std::vector<std::uint32_t> Target(16, 0);
  // The rectangle is cut to the 2 x 2 buffer, so only buffer pixels are read and they fill the
  // top-left corner of the target.
  Canvas.FlushBufferRect(0, 0, {Target.data(), 4, 4, 4}, {-5, -5, 1e30f, 1e30f});
  EXPECT_EQ(Target, (std::vector<std::uint32_t>{1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TkoCanvas, CopyToBitsAndAssignToABitmapCopyTheBuffer) {
  TkoRecordingCanvas Canvas(3, 2);
  Number(Canvas);
  std::vector<std::uint32_t> Bits(6, 0);
  // The pixels are copied row by row, width times height of them, into caller memory that must
  // hold that many.
  Canvas.CopyToBits(Bits.data());
  EXPECT_EQ(Bits, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

  TkoBitmap Bitmap(1, 1);
  // Assign gives the bitmap the canvas's size, 3 x 2, before it copies the pixels.
  Bitmap.Assign(Canvas);
  ASSERT_EQ(Bitmap.GetWidth(), 3);
  ASSERT_EQ(Bitmap.GetHeight(), 2);
  EXPECT_EQ(std::vector<std::uint32_t>(Bitmap.GetBits(), Bitmap.GetBits() + 6),
            (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

  // A canvas without a buffer gives its size only.
  TkoBitmap Source(2, 2);
  TkoRecordingCanvas Unbuffered(Source);
  Unbuffered.CopyToBits(Bits.data());
  // The unbuffered canvas wrote nothing, so the earlier numbers remain.
  EXPECT_EQ(Bits, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  Bitmap.Assign(Unbuffered);
  EXPECT_EQ(Bitmap.GetWidth(), 2);
  // The bitmap takes the 2 x 2 size, but with no buffer to copy from its pixels are 0.
  EXPECT_EQ(std::vector<std::uint32_t>(Bitmap.GetBits(), Bitmap.GetBits() + 4), std::vector<std::uint32_t>(4, 0));
}

// --- Stroke dash ---

TEST(TkoCanvas, SetStrokeDashBuildsEachPatternWithOffsetZero) {
  const struct {
    TkoStrokeDash Dash;
    std::vector<float> Pattern;
  } Cases[] = {
      {TkoStrokeDash::muDashDash, {3, 1}},
      {TkoStrokeDash::muDashDot, {1, 1}},
      {TkoStrokeDash::muDashDashDot, {3, 1, 1, 1}},
      {TkoStrokeDash::muDashDashDotDot, {3, 1, 1, 1, 1, 1}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Dash));
    TkoRecordingCanvas Canvas(1, 1);
    Canvas.SetDashOffset(2);
    // Choosing a dash style builds its pattern and resets the offset of 2 to 0.
    Canvas.SetStrokeDash(C.Dash);
    EXPECT_EQ(Canvas.GetDashPattern(), C.Pattern);
    EXPECT_EQ(Canvas.GetDashOffset(), 0);
    Canvas.SetStrokeDash(TkoStrokeDash::muDashSolid);
    // The solid style clears the pattern.
    EXPECT_TRUE(Canvas.GetDashPattern().empty());
  }
}

TEST(TkoCanvas, SetStrokeDashTwiceBuildsOnceAndCustomKeepsThePattern) {
  TkoRecordingCanvas Canvas(1, 1);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDot);
  Canvas.SetDashOffset(0.5f);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDot);  // unchanged: the offset stays
  EXPECT_EQ(Canvas.GetDashOffset(), 0.5f);

  Canvas.SetStrokeDash(TkoStrokeDash::muDashCustom);
  EXPECT_EQ(Canvas.GetStrokeDash(), TkoStrokeDash::muDashCustom);
  // The custom style builds nothing; the last built pattern, from muDashDot, stays in force.
  EXPECT_EQ(Canvas.GetDashPattern(), (std::vector<float>{1, 1}));
  EXPECT_EQ(Canvas.GetDashOffset(), 0.5f);
}

// --- Polygons, arcs, sides and text width ---

TEST(TkoCanvas, FillPolygonFillsEveryPointsFigure) {
  const struct {
    const char* Name;
    TkoPolygon Points;
    const char* Expected;
  } Cases[] = {
      // All four corners of the square are part of the outline.
      {"open square",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       R"(FillPath("M 0,0 L 10,0 L 10,10 L 0,10 Z",(0,0,10,10),0.500))"},
      {"closed triangle",
       {{0, 0}, {10, 0}, {10, 10}, {0, 0}, Separator},
       R"(FillPath("M 0,0 L 10,0 L 10,10 L 0,0 Z",(0,0,10,10),0.500))"},
      {"two figures",
       {{0, 0}, {10, 0}, {10, 10}, Separator, {20, 0}, {30, 0}, {30, 10}},
       R"(FillPath("M 0,0 L 10,0 L 10,10 Z M 20,0 L 30,0 L 30,10 Z",(0,0,30,10),0.500))"},
      {"no points", {}, R"(FillPath("",(0,0,0,0),0.500))"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoRecordingCanvas Canvas(1, 1);
    // The opacity 0.5 is printed as 0.500. Each figure is closed with Z, and the bounds span all
    // the points.
    Canvas.FillPolygon(C.Points, 0.5f);
    EXPECT_EQ(Canvas.CallTexts(), (Texts{C.Expected}));
  }
}

TEST(TkoCanvas, DrawPolygonStrokesFromPointToPointAndClosesOnlyAtSeparators) {
  const struct {
    const char* Name;
    TkoPolygon Points;
    const char* Expected;
  } Cases[] = {
      // Three segments: A-B, B-C, C-D.
      {"open", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, R"(DrawPath("M 0,0 L 10,0 L 10,10 L 0,10",(0,0,10,10),1))"},
      {"closed",
       {{0, 0}, {10, 0}, {10, 10}, Separator, {20, 5}, {25, 5}},
       R"(DrawPath("M 0,0 L 10,0 L 10,10 Z M 20,5 L 25,5",(0,0,25,10),1))"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoRecordingCanvas Canvas(1, 1);
    // Only the figure before the separator gets a Z; the last figure stays open.
    Canvas.DrawPolygon(C.Points, 1);
    EXPECT_EQ(Canvas.CallTexts(), (Texts{C.Expected}));
  }
}

TEST(TkoCanvas, FillArcAndDrawArcPaintTheArcIntoItsOwnBounds) {
  TkoRecordingCanvas Canvas(1, 1);
  // A quarter turn clockwise from (60, 50) round (50, 50) to (50, 60): one curve whose
  // control points lie 10 x 0.5523 along the tangents.
  Canvas.FillArc({50, 50}, {10, 10}, 0, 90, 0.25f);
  Canvas.DrawArc({50, 50}, {10, 10}, 0, 90, 0.25f);
  // The bounds are those of the quarter arc alone, not of the full circle round (50, 50).
  EXPECT_EQ(Canvas.CallTexts(), (Texts{
                                    R"(FillPath("M 60,50 C 60,55.523 55.523,60 50,60",(50,50,60,60),0.250))",
                                    R"(DrawPath("M 60,50 C 60,55.523 55.523,60 50,60",(50,50,60,60),0.250))",
                                }));
}

TEST(TkoCanvas, TileBitmapOfTheBaseDrawsEachTileCutToTheRectangle) {
  // The base behaviour, for back ends without a repeating pattern.
  struct TTilingCanvas : TkoRecordingCanvas {
    TTilingCanvas() : TkoRecordingCanvas(1, 1) {}
    void TileBitmap(TkoBitmap& Bitmap, const TkoRect& R, float Opacity, bool HighSpeed) override {
      TkoCanvas::TileBitmap(Bitmap, R, Opacity, HighSpeed);
    }
  };
  TTilingCanvas Canvas;
  TkoBitmap Picture(10, 8);
  // 10 x 8 tiles from (5, 5) across a 25 x 15 rectangle need columns at x = 5, 15 and 25 and rows
  // at y = 5 and 13. The six tiles are drawn column by column, and the clip cuts off the parts
  // past (30, 20).
  Canvas.TileBitmap(Picture, {5, 5, 30, 20}, 0.5f, true);
  EXPECT_EQ(Canvas.CallTexts(), (Texts{
                                    "SaveCanvas()",
                                    "IntersectClipRect((5,5,30,20))",
                                    "DrawBitmap(10x8,(0,0,10,8),(5,5,15,13),0.500,true)",
                                    "DrawBitmap(10x8,(0,0,10,8),(5,13,15,21),0.500,true)",
                                    "DrawBitmap(10x8,(0,0,10,8),(15,5,25,13),0.500,true)",
                                    "DrawBitmap(10x8,(0,0,10,8),(15,13,25,21),0.500,true)",
                                    "DrawBitmap(10x8,(0,0,10,8),(25,5,35,13),0.500,true)",
                                    "DrawBitmap(10x8,(0,0,10,8),(25,13,35,21),0.500,true)",
                                    "RestoreCanvas()",
                                    // The restore hands back the matrix and the font.
                                    "SetMatrix([1,0,0;0,1,0;0,0,1])",
                                    "FontChanged()",
                                }));
  // Nothing for an empty rectangle, a picture without pixels or a canvas that cannot save.
  Canvas.Calls.clear();
  // Left equals right, so the rectangle is empty.
  Canvas.TileBitmap(Picture, {5, 5, 5, 20}, 1, true);
  TkoBitmap Empty(1, 1);
  Empty.SetSize(0, 0);
  Canvas.TileBitmap(Empty, {0, 0, 30, 20}, 1, true);
  // Without a surface SaveCanvas cannot save, so the base skips the tiling.
  Canvas.HasSurface = false;
  Canvas.TileBitmap(Picture, {0, 0, 30, 20}, 1, true);
  // rfind with position 0 tests for a prefix, so any DrawBitmap call fails the check.
  for (const std::string& Call : Canvas.CallTexts()) EXPECT_EQ(Call.rfind("DrawBitmap", 0), std::string::npos) << Call;
}

TEST(TkoCanvas, DrawRectSidesStrokesOnlyTheChosenSides) {
  const TkoRect R{0, 0, 100, 50};
  const struct {
    const char* Name;
    float Radius;
    TkoCorners Corners;
    TkoSides Sides;
    TkoCornerType Type;
    const char* Path;
  } Cases[] = {
      {"top, square corners",
       0,
       {},
       {TkoSide::muSideTop},
       TkoCornerType::muCornerRound,
       "M 0,0 M 0,0 L 0,0 L 100,0 L 100,0 M 100,0 M 100,50 M 100,50 M 100,50 M 0,50 M 0,50 M 0,50"},
      // The radius stretches next to the corners belong to the top side too.
      {"top, radius stretches",
       10,
       {},
       {TkoSide::muSideTop},
       TkoCornerType::muCornerRound,
       "M 0,10 M 0,0 L 10,0 L 90,0 L 100,0 M 100,10 M 100,40 M 100,50 M 90,50 M 10,50 M 0,50 M 0,40"},
      // A corner in Corners always draws its piece.
      {"top, round top-left",
       10,
       {TkoCorner::muCornerTopLeft},
       {TkoSide::muSideTop},
       TkoCornerType::muCornerRound,
       "M 0,10 C 0,5 5,0 10,0 L 90,0 L 100,0 M 100,10 M 100,40 M 100,50 M 90,50 M 10,50 M 0,50 M 0,40"},
      // The left side ends with the line back to the start.
      {"left and bottom",
       0,
       {},
       {TkoSide::muSideLeft, TkoSide::muSideBottom},
       TkoCornerType::muCornerRound,
       "M 0,0 L 0,0 M 0,0 M 100,0 M 100,0 M 100,0 M 100,50 M 100,50 L 100,50 L 0,50 L 0,50 L 0,50 L 0,0"},
      // Radii beyond half the size are reduced to it: 50 across, 25 down.
      {"all sides, bevelled", 80, AllCorners, AllSides, TkoCornerType::muCornerBevel,
       "M 0,25 L 50,0 L 50,0 L 100,25 L 100,25 L 50,50 L 50,50 L 0,25 L 0,25"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoRecordingCanvas Canvas(1, 1);
    // The path visits every corner and side; M moves over unchosen pieces and L or C draws chosen
    // ones. With radius 80 on a 100 x 50 rectangle, the radii shrink to 50 across and 25 down.
    Canvas.DrawRectSides(R, C.Radius, C.Radius, C.Corners, 0.5f, C.Sides, C.Type);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Text(), std::string("DrawPath(\"") + C.Path + "\",(0,0,100,50),0.500)");
  }
}

TEST(TkoCanvas, TextWidthMeasuresOneLineInAWideBox) {
  TkoRecordingCanvas Canvas(1, 1);
  // An empty string measures 0, yet it still records a MeasureText call, which is why two calls
  // follow.
  EXPECT_EQ(Canvas.TextWidth(u""), 0);
  EXPECT_EQ(Canvas.TextWidth(u"abcd"), 22);  // 4 units of 11 / 2 in the recording canvas
  ASSERT_EQ(Canvas.Calls.size(), 2u);
  // The measuring box is 10000 wide and 20 high, with no wrapping, near alignment across and
  // centred vertically.
  EXPECT_EQ(Canvas.Calls[1].Text(),
            R"(MeasureText((0,0,10000,20),(0,0,10000,20),"abcd",false,muTextAlignNear,muTextAlignCenter))");
}

// --- Saved states ---

// Changes every part of the drawing state that a saved state holds.
void ChangeEverything(TkoRecordingCanvas& Canvas, float Thickness, TkoColor Color) {
  // Scale 2 with a translation of Thickness along x, so different calls leave different matrices.
  Canvas.SetMatrix({2, 0, 0, 0, 2, 0, Thickness, 0, 1});
  Canvas.GetFill()->SetSolidColor(Color);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Canvas.SetStrokeThickness(Thickness);
  Canvas.SetStrokeCap(TkoStrokeCap::muCapRound);
  Canvas.SetStrokeJoin(TkoStrokeJoin::muJoinBevel);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDashDot);
  Canvas.SetDashOffset(Thickness);
  Canvas.GetFont()->SetFamily("Family " + std::to_string(static_cast<int>(Thickness)));
  // The clip grows with Thickness, so each call also leaves its own clip.
  Canvas.IntersectClipRect({0, 0, Thickness, Thickness});
}

TEST(TkoCanvas, RestoreCanvasBringsBackTheWholeSavedState) {
  TkoRecordingCanvas Canvas(10, 10);
  // 1. A state of our own, saved.
  Canvas.SetMatrix(Translate5);
  Canvas.GetFill()->SetSolidColor(0xFF112233u);
  Canvas.SetStrokeThickness(3);
  Canvas.GetFont()->SetSize(20);
  Canvas.ExcludeClipRect({1, 2, 3, 4});
  // The first saved state is numbered 0.
  const int State = Canvas.SaveCanvas();
  EXPECT_EQ(State, 0);

  // 2. Everything changes.
  ChangeEverything(Canvas, 7, 0xFF445566u);

  // 3. Restored: each part as it was in step 1.
  Canvas.Calls.clear();
  Canvas.RestoreCanvas(State);
  TkoRecordedState Expected;
  Expected.Matrix = Translate5;
  // The clip entry keeps the matrix that was in force when the exclusion was made.
  Expected.Clip = {{TkoClipKind::Exclude, {{1, 2, 3, 4}}, Translate5}};
  Expected.Fill = {TkoBrushStyle::muBrushSolid, 0xFF112233u};
  // The stroke had never been changed before the save, so it comes back as the default solid
  // black.
  Expected.Stroke = {TkoBrushStyle::muBrushSolid, 0xFF000000u};
  Expected.StrokeThickness = 3;
  Expected.Font = {"Tahoma", 20, TkoFontStyle::muFontRegular};
  EXPECT_EQ(Canvas.CurrentState(), Expected);
  // The back end restores first, then hears of the matrix and the font.
  EXPECT_EQ(Canvas.CallTexts(), (Texts{"RestoreCanvas()", "SetMatrix([1,0,0;0,1,0;5,5,1])", "FontChanged()"}));
}

TEST(TkoCanvas, RestoringASolidStateDropsTheDashPatternSetSince) {
  TkoRecordingCanvas Canvas(1, 1);
  const int State = Canvas.SaveCanvas();
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDash);
  // The state saved before the dash had a solid stroke.
  Canvas.RestoreCanvas(State);
  EXPECT_EQ(Canvas.GetStrokeDash(), TkoStrokeDash::muDashSolid);
  EXPECT_TRUE(Canvas.GetDashPattern().empty());  // a solid line again, not dashes
}

TEST(TkoCanvas, NestedStatesAreRestoredInnerFirst) {
  TkoRecordingCanvas Canvas(1, 1);
  Canvas.SetStrokeThickness(1);
  const int Outer = Canvas.SaveCanvas();
  Canvas.SetStrokeThickness(2);
  Canvas.IntersectClipRect({0, 0, 5, 5});
  const int Inner = Canvas.SaveCanvas();
  Canvas.SetStrokeThickness(3);
  Canvas.ResetClipRect();
  EXPECT_EQ(Outer, 0);
  // Numbers count up from 0 with each nested save.
  EXPECT_EQ(Inner, 1);

  Canvas.RestoreCanvas(Inner);
  EXPECT_EQ(Canvas.GetStrokeThickness(), 2);
  // The intersect clip was made before the inner save, so it is still there once the inner state
  // is restored.
  EXPECT_EQ(Canvas.GetClip(), (TkoRecordedClip{{TkoClipKind::Intersect, {{0, 0, 5, 5}}, IdentityMatrix}}));
  Canvas.RestoreCanvas(Outer);
  // The outer save came before any clip, so the clip is empty again.
  EXPECT_EQ(Canvas.GetStrokeThickness(), 1);
  EXPECT_TRUE(Canvas.GetClip().empty());

  // Both records are free again and are reused in order.
  EXPECT_EQ(Canvas.SaveCanvas(), 0);
  EXPECT_EQ(Canvas.SaveCanvas(), 1);
}

TEST(TkoCanvas, RestoringAnOuterStateEndsTheStatesSavedAfterIt) {
  TkoRecordingCanvas Canvas(1, 1);
  Canvas.SetStrokeThickness(1);
  const int Outer = Canvas.SaveCanvas();
  Canvas.SetStrokeThickness(2);
  const int Inner = Canvas.SaveCanvas();
  Canvas.SetStrokeThickness(3);

  // Restoring the outer state also frees the inner record.
  Canvas.RestoreCanvas(Outer);
  EXPECT_EQ(Canvas.GetStrokeThickness(), 1);
  // The inner state went with the outer restore: restoring it changes nothing.
  Canvas.Calls.clear();
  Canvas.RestoreCanvas(Inner);
  EXPECT_EQ(Canvas.GetStrokeThickness(), 1);
  EXPECT_TRUE(Canvas.Calls.empty());
  // Both records are free, so numbering starts again at 0.
  EXPECT_EQ(Canvas.SaveCanvas(), 0);
}

TEST(TkoCanvas, RestoreCanvasOfANumberNotInUseDoesNothing) {
  const int Numbers[] = {-1, 1, 2, INT_MAX, INT_MIN, 0 /* restored already */};
  TkoRecordingCanvas Canvas(1, 1);
  // Record 0 is saved and restored, saved again and restored again, so no record is in use before
  // the list is tried.
  Canvas.RestoreCanvas(Canvas.SaveCanvas());
  Canvas.SaveCanvas();  // record 0 in use again
  Canvas.RestoreCanvas(0);
  ChangeEverything(Canvas, 4, 0xFF0000FFu);
  const TkoRecordedState Before = Canvas.CurrentState();
  Canvas.Calls.clear();
  for (const int Number : Numbers) {
    SCOPED_TRACE(Number);
    // A number outside the range, above what is in use, or already restored leaves the state
    // unchanged and records no call.
    Canvas.RestoreCanvas(Number);
    EXPECT_EQ(Canvas.CurrentState(), Before);
    EXPECT_TRUE(Canvas.Calls.empty());
  }
}

TEST(TkoCanvas, SavedStatesAreBoundedAndReusedAfterRestore) {
  TkoRecordingCanvas Canvas(1, 1);
  // Each save up to the bound gets the next number from 0.
  for (int I = 0; I < MaxSavedCanvasStates; ++I) ASSERT_EQ(Canvas.SaveCanvas(), I);
  Canvas.Calls.clear();
  // Full: the back end is not asked, and the answer is -1, which restores nothing.
  EXPECT_EQ(Canvas.SaveCanvas(), -1);
  EXPECT_TRUE(Canvas.Calls.empty());

  Canvas.RestoreCanvas(MaxSavedCanvasStates - 1);
  // The freed record, the last one, is handed out again.
  EXPECT_EQ(Canvas.SaveCanvas(), MaxSavedCanvasStates - 1);
}

TEST(TkoCanvas, SaveCanvasWithoutASurfaceAnswersMinusOne) {
  TkoRecordingCanvas Canvas(1, 1);
  Canvas.HasSurface = false;
  // Without a surface there is nothing to save into, so the answer is -1.
  EXPECT_EQ(Canvas.SaveCanvas(), -1);
  // A state saved while there was a surface is kept until it can be restored.
  Canvas.HasSurface = true;
  const int State = Canvas.SaveCanvas();
  Canvas.SetStrokeThickness(5);
  Canvas.HasSurface = false;
  // Without a surface the restore does nothing, and the thickness of 5 stays.
  Canvas.RestoreCanvas(State);
  EXPECT_EQ(Canvas.GetStrokeThickness(), 5);
  Canvas.HasSurface = true;
  // Once the surface is back, the kept state is restored, and the thickness returns to its value
  // at the save, the default 0.
  Canvas.RestoreCanvas(State);
  EXPECT_EQ(Canvas.GetStrokeThickness(), 0);
}

// --- Clipping state (recorded by the recording canvas) ---

TEST(TkoRecordingCanvas, ClipFollowsSetIntersectExcludeAndReset) {
  TkoRecordingCanvas Canvas(10, 10);
  // 1. Two dirty rectangles replace whatever clip there was.
  Canvas.IntersectClipRect({0, 0, 1, 1});
  const TkoRect Dirty[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  // SetClipRects takes a list and drops the earlier intersect clip.
  Canvas.SetClipRects(Dirty);
  EXPECT_EQ(Canvas.GetClip(), (TkoRecordedClip{{TkoClipKind::Set, {{0, 0, 10, 10}, {20, 0, 30, 10}}, IdentityMatrix}}));
  // 2. Under another matrix, a child's rectangle narrows it and a grandchild's is cut out.
  Canvas.SetMatrix(Translate5);
  Canvas.IntersectClipRect({0, 0, 4, 4});
  Canvas.ExcludeClipRect({1, 1, 2, 2});
  // Each entry keeps its own matrix: the set rectangles were given under identity, and the
  // narrowing ones under Translate5.
  EXPECT_EQ(Canvas.GetClip(), (TkoRecordedClip{{TkoClipKind::Set, {{0, 0, 10, 10}, {20, 0, 30, 10}}, IdentityMatrix},
                                               {TkoClipKind::Intersect, {{0, 0, 4, 4}}, Translate5},
                                               {TkoClipKind::Exclude, {{1, 1, 2, 2}}, Translate5}}));
  // 3. No rectangles clip everything away; a reset clips nothing.
  Canvas.SetClipRects({});
  // An empty Set entry stands for a clip that shows nothing, unlike the empty list after a reset,
  // which clips nothing.
  EXPECT_EQ(Canvas.GetClip(), (TkoRecordedClip{{TkoClipKind::Set, {}, Translate5}}));
  Canvas.ResetClipRect();
  EXPECT_TRUE(Canvas.GetClip().empty());
  // Call 0 is the first IntersectClipRect, so call 1 is the SetClipRects with both rectangles.
  EXPECT_EQ(Canvas.CallTexts()[1], "SetClipRects([(0,0,10,10),(20,0,30,10)])");
}

// --- The recording canvas as a whole ---

TEST(TkoRecordingCanvas, RecordsADrawingSequenceWithTheStateOfEachCall) {
  TkoRecordingCanvas Canvas(20, 20);
  // 1. A pass that draws a filled rectangle under a matrix.
  ASSERT_TRUE(Canvas.BeginScene());
  Canvas.SetMatrix(Translate5);
  Canvas.GetFill()->SetSolidColor(0xFFFF0000u);
  Canvas.FillRect({0, 0, 10, 10}, 2, 2, {TkoCorner::muCornerTopLeft}, 1, TkoCornerType::muCornerRound);
  // 2. A clipped, thicker line inside a saved state.
  const int State = Canvas.SaveCanvas();
  Canvas.IntersectClipRect({0, 0, 5, 5});
  Canvas.SetStrokeThickness(2);
  Canvas.DrawLine({0, 0}, {10, 10}, 0.5f);
  Canvas.RestoreCanvas(State);
  // 3. Text in another font, after the restore.
  Canvas.GetFont()->SetFamily("DejaVu Sans");
  Canvas.FillText({0, 0, 50, 20}, {0, 0, 50, 20}, u"Hi", false, 1, TkoTextAlign::muTextAlignNear,
                  TkoTextAlign::muTextAlignCenter);
  Canvas.EndScene();

  EXPECT_EQ(Canvas.CallTexts(),
            (Texts{
                "BeginScene()",
                "SetMatrix([1,0,0;0,1,0;5,5,1])",
                "FillRect((0,0,10,10),2,2,[muCornerTopLeft],1,muCornerRound)",
                "SaveCanvas()",
                "IntersectClipRect((0,0,5,5))",
                "DrawLine((0,0),(10,10),0.500)",
                "RestoreCanvas()",
                "SetMatrix([1,0,0;0,1,0;5,5,1])",
                "FontChanged()",
                "FontChanged()",
                R"(FillText((0,0,50,20),(0,0,50,20),"Hi",false,1,muTextAlignNear,muTextAlignCenter))",
                "EndScene()",
            }));

  // Calls[2] is FillRect, the third recorded call. The opacity is kept apart from the state
  // snapshot.
  const TkoRecordedCall& Fill = Canvas.Calls[2];
  EXPECT_EQ(Fill.State.Matrix, Translate5);
  EXPECT_EQ(Fill.State.Fill, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFFFF0000u}));
  EXPECT_EQ(Fill.Opacity, 1.0f);

  const TkoRecordedCall& Line = Canvas.Calls[5];
  EXPECT_EQ(Line.State.StrokeThickness, 2);
  EXPECT_EQ(Line.State.Clip, (TkoRecordedClip{{TkoClipKind::Intersect, {{0, 0, 5, 5}}, Translate5}}));
  EXPECT_EQ(Line.Opacity, 0.5f);

  const TkoRecordedCall& Text = Canvas.Calls[10];
  // The thickness of 2 and the clip were set after the save, so the restore removed them before
  // the text was drawn.
  EXPECT_EQ(Text.State.StrokeThickness, 0);
  EXPECT_TRUE(Text.State.Clip.empty());
  EXPECT_EQ(Text.State.Font.Family, "DejaVu Sans");
  EXPECT_EQ(Text.State.Fill.Color, 0xFFFF0000u);  // saved and restored with the state
}

TEST(TkoRecordingCanvas, MeasureTextAlignsItsFixedMetricsInTheRectangle) {
  const struct {
    TkoTextAlign Horz, Vert;
    TkoRect Expected;  // "abcd" at size 10: 20 wide, 10 high, in (0, 0, 100, 40)
  } Cases[] = {
      {TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignNear, {0, 0, 20, 10}},
      {TkoTextAlign::muTextAlignCenter, TkoTextAlign::muTextAlignCenter, {40, 15, 60, 25}},
      {TkoTextAlign::muTextAlignFar, TkoTextAlign::muTextAlignFar, {80, 30, 100, 40}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Horz));
    TkoRecordingCanvas Canvas(1, 1);
    Canvas.GetFont()->SetSize(10);
    TkoRect R{0, 0, 100, 40};
    // MeasureText writes the measured box back into R. "abcd" at size 10 is 4 * 10 / 2 = 20 wide
    // and 10 high. Centred, that gives x = (100 - 20) / 2 = 40 and y = (40 - 10) / 2 = 15, and far
    // alignment gives 80 and 30.
    Canvas.MeasureText(R, R, u"abcd", false, C.Horz, C.Vert);
    EXPECT_EQ(R, C.Expected);
  }
}

}  // namespace
}  // namespace ko

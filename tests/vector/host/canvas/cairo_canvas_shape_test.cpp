// SPDX-License-Identifier: MIT
// Filled and stroked shapes of the Cairo canvas, probed pixel by pixel: rectangles with
// every corner type, ellipses, path data, and the stroke settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/vector/host/canvas/canvas_test_support.h"
#include "vector/core/values/path_data.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko {
namespace {

using test::OpaqueBlack;
using test::OpaqueBlue;
using test::PixelAt;
using test::PixelNear;
using test::Transparent;

struct TProbe {
  int X, Y;
  std::uint32_t Expected;
};

void ExpectPixels(const TkoCanvas& Canvas, std::initializer_list<TProbe> Probes, int Tolerance = 2) {
  for (const TProbe& P : Probes) {
    SCOPED_TRACE("pixel (" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ")");
    EXPECT_TRUE(PixelNear(PixelAt(Canvas, P.X, P.Y), P.Expected, Tolerance));
  }
}

// A canvas with an opaque blue fill and an opaque black stroke.
struct TShapeCanvas : TkoCanvasCairo {
  TShapeCanvas(int Width, int Height) : TkoCanvasCairo(Width, Height) {
    GetFill()->SetSolidColor(OpaqueBlue);
    GetStroke()->SetSolidColor(OpaqueBlack);
  }
};

// --- rectangles ---

TEST(TkoCanvasCairo, FillRectCoversItsPixelsAndHalfCoversAHalfPixelEdge) {
  TShapeCanvas Canvas(20, 20);
  Canvas.FillRect({2.5f, 2, 12, 12}, 0, 0, AllCorners, 1, TkoCornerType::muCornerRound);
  ExpectPixels(Canvas, {
                           {5, 5, OpaqueBlue},    // inside
                           {11, 11, OpaqueBlue},  // last pixel inside
                           {12, 5, Transparent},  // right of it
                           {5, 1, Transparent},   // above it
                           {2, 5, 0x80000080u},   // the left edge runs through the middle of column 2
                       });
}

TEST(TkoCanvasCairo, EachCornerTypeCutsItsOwnShapeIntoAllFourCorners) {
  // A 40 x 40 square with radii 10; probes worked out from the corner pieces of the
  // top-left corner and mirrored into the other three.
  struct TCase {
    TkoCornerType Type;
    std::uint32_t At2x2, At4x4, At5x5, At7x7;
  };
  const TCase Cases[] = {
      // The round curve passes (3.125, 3.125) on the diagonal.
      {TkoCornerType::muCornerRound, Transparent, OpaqueBlue, OpaqueBlue, OpaqueBlue},
      // The bevel is the line x + y = 10.
      {TkoCornerType::muCornerBevel, Transparent, Transparent, OpaqueBlue, OpaqueBlue},
      // The inner curve bulges inwards through (5.68, 7.92), (6.875, 6.875) and (7.92, 5.68).
      {TkoCornerType::muCornerInnerRound, Transparent, Transparent, Transparent, OpaqueBlue},
      // The inner line notch: x < 5 above y = 10, then x + y < 15, then y < 5 left of
      // x = 10; its diagonal halves pixel (7, 7) (within the sampling grid of the rasteriser).
      {TkoCornerType::muCornerInnerLine, Transparent, Transparent, Transparent, 0x80000080u},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(TkoCornerTypeNames[static_cast<int>(C.Type)]));
    TShapeCanvas Canvas(40, 40);
    Canvas.FillRect({0, 0, 40, 40}, 10, 10, AllCorners, 1, C.Type);
    for (const auto& [X, Y, Expected] :
         {TProbe{2, 2, C.At2x2}, TProbe{4, 4, C.At4x4}, TProbe{5, 5, C.At5x5}, TProbe{7, 7, C.At7x7}}) {
      // Top-left, top-right, bottom-right and bottom-left.
      ExpectPixels(Canvas, {{X, Y, Expected}, {39 - X, Y, Expected}, {39 - X, 39 - Y, Expected}, {X, 39 - Y, Expected}},
                   10);
    }
    ExpectPixels(Canvas, {{20, 20, OpaqueBlue}, {20, 0, OpaqueBlue}, {0, 20, OpaqueBlue}});
  }
}

TEST(TkoCanvasCairo, CornersLeftOutOfTheSetStaySquare) {
  TShapeCanvas Canvas(40, 40);
  Canvas.FillRect({0, 0, 40, 40}, 10, 10, TkoCorners{TkoCorner::muCornerTopLeft}, 1, TkoCornerType::muCornerBevel);
  ExpectPixels(Canvas, {{2, 2, Transparent}, {37, 2, OpaqueBlue}, {37, 37, OpaqueBlue}, {2, 37, OpaqueBlue}});
}

TEST(TkoCanvasCairo, RadiiLargerThanHalfTheSidesAreReduced) {
  // 40 x 20 with radii 30: xr = 20, yr = 10, so the round top-left corner runs from
  // (0, 10) to (20, 0) and passes (6.25, 3.125) halfway.
  TShapeCanvas Canvas(40, 20);
  Canvas.FillRect({0, 0, 40, 20}, 30, 30, AllCorners, 1, TkoCornerType::muCornerRound);
  ExpectPixels(
      Canvas,
      {{5, 1, Transparent}, {20, 1, OpaqueBlue}, {20, 10, OpaqueBlue}, {1, 10, OpaqueBlue}, {34, 18, Transparent}});
}

TEST(TkoCanvasCairo, ZeroRadiiOrNoCornersFillAPlainRectangle) {
  for (const auto& [XRadius, YRadius, Corners] :
       {std::tuple{0.f, 0.f, AllCorners}, std::tuple{10.f, 10.f, TkoCorners{}}}) {
    TShapeCanvas Canvas(20, 20);
    Canvas.FillRect({0, 0, 20, 20}, XRadius, YRadius, Corners, 1, TkoCornerType::muCornerBevel);
    ExpectPixels(Canvas, {{0, 0, OpaqueBlue}, {19, 19, OpaqueBlue}});
  }
}

TEST(TkoCanvasCairo, DrawRectWithNegativeRadiiStrokesAPlainRectangle) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetStrokeThickness(2);
  Canvas.DrawRect({5, 5, 15, 15}, -3, -3, AllCorners, 1, TkoCornerType::muCornerRound);
  // The line runs 4..6 around the rectangle; a miter corner covers (4, 4).
  ExpectPixels(Canvas, {{4, 4, OpaqueBlack},
                        {10, 4, OpaqueBlack},
                        {10, 5, OpaqueBlack},
                        {10, 10, Transparent},
                        {10, 6, Transparent},
                        {10, 3, Transparent}});
}

TEST(TkoCanvasCairo, FillPolygonUsesEveryPointAndDrawRectSidesOnlyItsSides) {
  TShapeCanvas Canvas(20, 20);
  Canvas.FillPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
  Canvas.SetStrokeThickness(2);
  Canvas.DrawRectSides({10, 10, 20, 20}, 0, 0, {}, 1, TkoSides{TkoSide::muSideTop}, TkoCornerType::muCornerRound);
  ExpectPixels(Canvas, {{1, 8, OpaqueBlue}, {15, 10, OpaqueBlack}, {15, 18, Transparent}, {18, 15, Transparent}});
}

// --- ellipses and paths ---

TEST(TkoCanvasCairo, FillEllipseFillsTheInscribedEllipse) {
  TShapeCanvas Canvas(40, 20);
  Canvas.FillEllipse({0, 0, 40, 20}, 1);
  ExpectPixels(Canvas, {{20, 10, OpaqueBlue}, {1, 10, OpaqueBlue}, {2, 2, Transparent}, {37, 17, Transparent}});
}

TEST(TkoCanvasCairo, DrawEllipseStrokesItsOutline) {
  TShapeCanvas Canvas(40, 40);
  Canvas.SetStrokeThickness(2);
  Canvas.DrawEllipse({5, 5, 35, 35}, 1);
  ExpectPixels(Canvas, {{20, 5, OpaqueBlack}, {34, 20, OpaqueBlack}, {20, 20, Transparent}, {5, 5, Transparent}});
}

TEST(TkoCanvasCairo, OverlappingFiguresOfAPathLeaveTheirOverlapUnfilled) {
  TShapeCanvas Canvas(20, 20);
  TkoPathData Path;
  Path.AddRectangle({0, 0, 10, 10}, 0, 0, {}, TkoCornerType::muCornerRound);
  Path.AddRectangle({5, 5, 15, 15}, 0, 0, {}, TkoCornerType::muCornerRound);
  Canvas.FillPath(Path, {0, 0, 15, 15}, 1);
  ExpectPixels(Canvas, {{2, 2, OpaqueBlue}, {7, 7, Transparent}, {12, 12, OpaqueBlue}, {17, 17, Transparent}});
}

TEST(TkoCanvasCairo, FillPathScalesThePathFromItsBoundsIntoTheRectangle) {
  TShapeCanvas Canvas(20, 20);
  TkoPathData Path;
  Path.SetData("M 100,100 L 200,100 L 200,200 L 100,200 Z");
  Canvas.FillPath(Path, {10, 10, 20, 20}, 1);
  ExpectPixels(Canvas, {{9, 9, Transparent}, {10, 10, OpaqueBlue}, {19, 19, OpaqueBlue}});
}

TEST(TkoCanvasCairo, AFlatPathIsStillDrawnAlongTheTopOfTheRectangle) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetStrokeThickness(2);
  TkoPathData Path;
  Path.SetData("M 0,0 L 10,0");
  Canvas.DrawPath(Path, {2, 10, 18, 15}, 1);
  ExpectPixels(Canvas, {{10, 9, OpaqueBlack}, {10, 10, OpaqueBlack}, {10, 12, Transparent}, {0, 10, Transparent}});
}

TEST(TkoCanvasCairo, ATranslucentStrokeHasOneAlphaAlongItsJoins) {
  // A closed figure with sharp and shallow turns and a curve, stroked thick and half
  // transparent: every pixel the stroke covers fully has the pen's alpha, at the joins
  // and where the figure closes too; nothing is covered twice.
  for (const TkoStrokeJoin Join :
       {TkoStrokeJoin::muJoinMiter, TkoStrokeJoin::muJoinBevel, TkoStrokeJoin::muJoinRound}) {
    SCOPED_TRACE(std::string(TkoStrokeJoinNames[static_cast<int>(Join)]));
    TShapeCanvas Canvas(80, 80);
    Canvas.GetStroke()->SetSolidColor(0x80000000u);
    Canvas.SetStrokeThickness(8);
    Canvas.SetStrokeJoin(Join);
    TkoPathData Path;
    Path.SetData("M 10,10 L 60,10 L 40,30 C 60,40 60,60 40,70 L 10,70 Z");
    Canvas.DrawPath(Path, Path.GetBounds(), 1);
    std::uint32_t Most = 0;
    for (int Y = 0; Y < 80; ++Y)
      for (int X = 0; X < 80; ++X) Most = std::max(Most, PixelAt(Canvas, X, Y) >> 24);
    EXPECT_NEAR(Most, 0x80u, 1);
    EXPECT_NEAR(PixelAt(Canvas, 60, 10) >> 24, 0x80u, 1) << "the sharp join";
    EXPECT_NEAR(PixelAt(Canvas, 10, 10) >> 24, 0x80u, 1) << "where the figure closes";
  }
}

TEST(TkoCanvasCairo, PointInPathTestsThePathScaledIntoTheRectangleWithoutTheTransform) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetMatrix({5, 0, 0, 0, 5, 0, 100, 100, 1});  // takes no part
  TkoPathData Triangle;
  Triangle.SetData("M 0,0 L 10,0 L 0,10 Z");
  const TkoRect R{0, 0, 20, 20};
  EXPECT_TRUE(Canvas.PointInPath({4, 4}, R, Triangle));
  EXPECT_FALSE(Canvas.PointInPath({16, 16}, R, Triangle));             // inside R, outside the triangle
  EXPECT_FALSE(Canvas.PointInPath({4, 4}, {5, 5, 25, 25}, Triangle));  // outside R
  EXPECT_FALSE(Canvas.PointInPath({4, 4}, R, TkoPathData()));
}

// --- stroke settings ---

TEST(TkoCanvasCairo, AStrokeCoversHalfItsThicknessOnEachSide) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetStrokeThickness(4);
  Canvas.DrawLine({2, 10}, {18, 10}, 1);
  ExpectPixels(Canvas, {{10, 8, OpaqueBlack},
                        {10, 11, OpaqueBlack},
                        {10, 7, Transparent},
                        {10, 12, Transparent},
                        {1, 10, Transparent},
                        {18, 10, Transparent}});
}

TEST(TkoCanvasCairo, RoundCapsReachPastTheEndsFlatCapsDoNot) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetStrokeThickness(4);
  Canvas.SetStrokeCap(TkoStrokeCap::muCapRound);
  Canvas.DrawLine({4, 10}, {16, 10}, 1);
  // The cap's half disc of radius 2 covers most of the pixel right after the end.
  EXPECT_GT(PixelAt(Canvas, 16, 10) >> 24, 0xC0u);
  EXPECT_GT(PixelAt(Canvas, 3, 9) >> 24, 0xC0u);
  EXPECT_EQ(PixelAt(Canvas, 19, 10), Transparent);
}

TEST(TkoCanvasCairo, ThicknessZeroDrawsOneDevicePixelWhateverTheScale) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetMatrix({4, 0, 0, 0, 4, 0, 0, 0, 1});
  Canvas.DrawLine({0.5f, 2.625f}, {4.5f, 2.625f}, 1);  // device y 10.5, x 2..18
  ExpectPixels(Canvas, {{10, 10, OpaqueBlack}, {10, 9, Transparent}, {10, 11, Transparent}});
}

TEST(TkoCanvasCairo, DashLengthsAreInUnitsOfTheThickness) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetStrokeThickness(2);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDash);  // 3, 1: 6 on, 2 off
  Canvas.DrawLine({0, 10}, {20, 10}, 1);
  ExpectPixels(Canvas, {{2, 10, OpaqueBlack},
                        {6, 10, Transparent},
                        {7, 10, Transparent},
                        {9, 10, OpaqueBlack},
                        {15, 10, Transparent},
                        {17, 10, OpaqueBlack}});
}

TEST(TkoCanvasCairo, AnUnusableDashPatternDrawsSolidAndIsReported) {
  TShapeCanvas Canvas(20, 20);
  Canvas.SetStrokeThickness(2);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashCustom);
  Canvas.SetDashPattern({0, 0});
  Canvas.DrawLine({0, 10}, {20, 10}, 1);
  ExpectPixels(Canvas, {{6, 10, OpaqueBlack}, {15, 10, OpaqueBlack}});
  EXPECT_EQ(Canvas.GetLastStatus(), TkoCanvasStatus::InvalidParameter);
  // The context still draws.
  Canvas.FillRect({0, 0, 2, 2}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  ExpectPixels(Canvas, {{1, 1, OpaqueBlue}});
}

TEST(TkoCanvasCairo, ACustomDashPatternOfAnyLengthIsUsedWhole) {
  TShapeCanvas Canvas(100, 4);
  Canvas.SetStrokeThickness(1);
  Canvas.SetStrokeDash(TkoStrokeDash::muDashCustom);
  std::vector<float> Pattern(200, 1.f);  // on, off, on, off ...
  Canvas.SetDashPattern(Pattern);
  Canvas.DrawLine({0, 2.5f}, {100, 2.5f}, 1);
  ExpectPixels(
      Canvas,
      {{0, 1, Transparent}, {0, 2, OpaqueBlack}, {1, 2, Transparent}, {98, 2, OpaqueBlack}, {99, 2, Transparent}});
}

TEST(TkoCanvasCairo, JoinsShapeTheOuterCornersOfRectanglesAndPaths) {
  // Thickness 4: a stroked rectangle (5, 5, 15, 15), whose outer corner tip is pixel
  // (3, 3), and a path of one figure turning at (15, 5), whose tip is pixel (16, 3). The
  // tip lies inside a miter, beyond a bevel and mostly beyond a round join.
  struct TCase {
    TkoStrokeJoin Join;
    std::uint32_t MinAlpha, MaxAlpha;  // of the tip
  };
  const TCase Cases[] = {
      {TkoStrokeJoin::muJoinMiter, 0xFF, 0xFF},
      {TkoStrokeJoin::muJoinBevel, 0, 0},
      {TkoStrokeJoin::muJoinRound, 0x01, 0x80},
  };
  struct TFigure {
    const char* Name;
    void (*Draw)(TkoCanvas&);
    TProbe Tip, Side;  // Side: a pixel the stroke covers fully
  };
  const TFigure Figures[] = {
      {"rectangle",
       [](TkoCanvas& C) {
         C.DrawRect({5, 5, 15, 15}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
       },
       {3, 3, 0},
       {4, 10, OpaqueBlack}},
      {"path",
       [](TkoCanvas& C) {
         TkoPathData Path;
         Path.SetData("M 0,0 L 10,0 L 10,10");
         C.DrawPath(Path, {5, 5, 15, 15}, 1);
       },
       {16, 3, 0},
       {15, 10, OpaqueBlack}},
  };
  for (const TFigure& F : Figures)
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(F.Name) + " " + std::string(TkoStrokeJoinNames[static_cast<int>(C.Join)]));
      TShapeCanvas Canvas(20, 20);
      Canvas.SetStrokeThickness(4);
      Canvas.SetStrokeJoin(C.Join);
      F.Draw(Canvas);
      const std::uint32_t Alpha = PixelAt(Canvas, F.Tip.X, F.Tip.Y) >> 24;
      EXPECT_GE(Alpha, C.MinAlpha);
      EXPECT_LE(Alpha, C.MaxAlpha);
      ExpectPixels(Canvas, {F.Side});
    }
}

TEST(TkoCanvasCairo, NoneBrushesDrawNothing) {
  TShapeCanvas Canvas(10, 10);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushNone);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Canvas.SetStrokeThickness(4);
  Canvas.FillRect({0, 0, 10, 10}, 2, 2, AllCorners, 1, TkoCornerType::muCornerRound);
  Canvas.FillEllipse({0, 0, 10, 10}, 1);
  Canvas.DrawLine({0, 5}, {10, 5}, 1);
  Canvas.DrawRect({2, 2, 8, 8}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(test::InkBounds(Canvas).Right, 0);
}

TEST(TkoCanvasCairo, OpacityMultipliesTheAlphaOfAFill) {
  TShapeCanvas Canvas(10, 10);
  Canvas.GetFill()->SetSolidColor(test::OpaqueWhite);
  Canvas.FillRect({0, 0, 10, 10}, 0, 0, {}, 0.5f, TkoCornerType::muCornerRound);
  // Alpha 255 x 0.5 truncates to 127; the pixel is premultiplied.
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 5, 5), 0x7F7F7F7Fu, 1));
}

}  // namespace
}  // namespace ko

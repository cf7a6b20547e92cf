// SPDX-License-Identifier: MIT
// Lines, ellipses, circles, pies and arcs: the calls they make, the pixels they paint
// through the Cairo back end, and their hit tests.
#include "vector/host/shapes/shapes_basic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/vector/host/shapes/shapes_test_support.h"

namespace ko {
namespace {

using shapes_test::AlphaOf;
using shapes_test::NewShape;
using shapes_test::OpaqueBlack;
using shapes_test::OpaqueRed;
using shapes_test::PixelNear;
using shapes_test::TPixelScene;
using shapes_test::Transparent;
using shapes_test::TRecordingScene;
using Texts = std::vector<std::string>;

struct Probe {
  int X, Y;
  std::uint32_t Expected;
};

// Every probe within Tolerance; fully covered or fully uncovered pixels are expected.
void ExpectPixels(TPixelScene& Scene, std::initializer_list<Probe> Probes, int Tolerance = 8) {
  for (const Probe& P : Probes)
    EXPECT_TRUE(PixelNear(Scene.Pixel(P.X, P.Y), P.Expected, Tolerance)) << "at (" << P.X << ", " << P.Y << ")";
}

// A shape filled red and stroked black.
template <class T>
T* RedShape(TPixelScene& Scene, float X, float Y, float W, float H, float Thickness, bool Stroked) {
  T* Shape = Scene.Add<T>(X, Y, W, H);
  Shape->GetFill()->SetColor("#FFFF0000");
  if (!Stroked) Shape->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Shape->SetStrokeThickness(Thickness);
  return Shape;
}

// --- TkoLine ---

TEST(TkoLine, DrawsAlongTheInsetEdgeOrDiagonalOfItsLineType) {
  struct Case {
    TkoLineType Type;
    const char* Expected;
  };
  const Case Cases[] = {
      {TkoLineType::muLineNormal, "DrawLine((1,1),(99,49),1)"},
      {TkoLineType::muLineHorizontal, "DrawLine((1,1),(99,1),1)"},
      {TkoLineType::muLineVertical, "DrawLine((1,1),(1,49),1)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Expected);
    TRecordingScene Scene;
    auto* Line = Scene.Add<TkoLine>(0, 0, 100, 50);
    Line->SetStrokeThickness(2);
    Line->SetLineType(C.Type);
    Scene.Paint(*Line);
    EXPECT_EQ(Scene.Drawing(), (Texts{C.Expected}));
  }
}

TEST(TkoLine, AHorizontalLineLiesHalfItsThicknessBelowTheTopAndIsNeverFilled) {
  TPixelScene Scene(30, 20);
  auto* Line = RedShape<TkoLine>(Scene, 5, 5, 20, 10, 2, true);
  Line->SetLineType(TkoLineType::muLineHorizontal);
  Scene.Paint(*Line);
  // The stroke runs from (6, 6) to (24, 6), two units thick, with flat ends.
  ExpectPixels(Scene, {
                          {10, 5, OpaqueBlack},   // the stroke's upper half
                          {10, 6, OpaqueBlack},   // its lower half
                          {6, 5, OpaqueBlack},    // the first pixel after the flat start
                          {23, 6, OpaqueBlack},   // the last before the flat end
                          {10, 4, Transparent},   // above it
                          {10, 7, Transparent},   // below it
                          {5, 5, Transparent},    // before the start
                          {24, 5, Transparent},   // after the end
                          {15, 10, Transparent},  // inside the object: no fill
                      });
}

// --- TkoEllipse ---

TEST(TkoEllipse, FillsThenStrokesTheShapeRectWithTheAbsoluteOpacity) {
  TRecordingScene Scene;
  auto* Ellipse = Scene.Add<TkoEllipse>(0, 0, 100, 50);
  Ellipse->SetStrokeThickness(4);
  Ellipse->SetOpacity(0.5f);
  Scene.Paint(*Ellipse);
  EXPECT_EQ(Scene.Drawing(), (Texts{"FillEllipse((2,2,98,48),0.500)", "DrawEllipse((2,2,98,48),0.500)"}));
}

TEST(TkoEllipse, PaintsItsFillInsideAndItsStrokeOnTheInsetBoundary) {
  TPixelScene Scene(50, 30);
  auto* Ellipse = RedShape<TkoEllipse>(Scene, 5, 5, 40, 20, 2, true);
  Scene.Paint(*Ellipse);
  // Inset ellipse (6, 6, 44, 24), stroke two units wide on it.
  ExpectPixels(Scene,
               {
                   {25, 15, OpaqueRed},    // the centre
                   {10, 15, OpaqueRed},    // well inside, near the left
                   {5, 15, OpaqueBlack},   // the stroke at the left end of the long axis
                   {44, 15, OpaqueBlack},  // and at the right end
                   {4, 15, Transparent},   // just outside the object
                   {45, 15, Transparent},
                   {6, 6, Transparent},  // the object's corner lies outside the ellipse
                   {43, 23, Transparent},
               },
               16);  // the ends of the long axis are covered a little less than whole
}

TEST(TkoEllipse, WithoutAStrokeFillsTheWholeLocalEllipse) {
  TPixelScene Scene(50, 30);
  auto* Ellipse = RedShape<TkoEllipse>(Scene, 5, 5, 40, 20, 6, false);
  Scene.Paint(*Ellipse);
  ExpectPixels(Scene, {{5, 15, OpaqueRed}, {44, 15, OpaqueRed}, {25, 5, OpaqueRed}, {4, 15, Transparent}}, 16);
}

// A scene point with what the hit test answers.
struct Hit {
  const char* Where;
  float X, Y;
  bool Expected;
};

void ExpectHits(TkoVisualObject& Object, std::initializer_list<Hit> Hits) {
  for (const Hit& H : Hits) {
    SCOPED_TRACE(H.Where);
    EXPECT_EQ(Object.PointInObject(H.X, H.Y), H.Expected) << "(" << H.X << ", " << H.Y << ")";
  }
}

TEST(TkoEllipse, HitsTheEllipseOfTheLocalRectangleBoundaryIncluded) {
  TkoOwned<TkoEllipse> Ellipse(NewShape<TkoEllipse>(10, 20, 100, 50));
  Ellipse->SetStrokeThickness(10);  // the hit test ignores the stroke
  ExpectHits(*Ellipse, {
                           {"centre", 60, 45, true},
                           {"top of the short axis", 60, 20, true},
                           {"just above it", 60, 19.99f, false},
                           {"left end of the long axis", 10, 45, true},
                           {"just left of it", 9.99f, 45, false},
                           {"right end of the long axis", 110, 45, true},
                           {"just right of it", 110.01f, 45, false},
                           {"bottom", 60, 70, true},
                           {"the rectangle's corner", 10, 20, false},
                           {"inside near the diagonal", 95, 28, true},    // local (85, 8)
                           {"outside near the diagonal", 98, 25, false},  // local (88, 5)
                       });
}

TEST(TkoEllipse, HitTestFollowsRotationAndScale) {
  // Rotated a quarter turn about its centre (60, 45): the long axis stands upright.
  TkoOwned<TkoEllipse> Rotated(NewShape<TkoEllipse>(10, 20, 100, 50));
  Rotated->SetRotateAngle(90);
  ExpectHits(*Rotated, {
                           {"centre", 60, 45, true},
                           {"30 above the centre: along the long axis", 60, 15, true},
                           {"48 below the centre", 60, 93, true},
                           {"30 right of the centre: beyond the short axis", 90, 45, false},
                           {"20 right of the centre", 80, 45, true},
                       });
  // Twice as wide: the local ellipse covers 0..200 across.
  TkoOwned<TkoEllipse> Scaled(NewShape<TkoEllipse>(0, 0, 100, 50));
  Scaled->GetScale()->SetPoint({2, 1});
  ExpectHits(*Scaled, {
                          {"local (95, 25)", 190, 25, true},
                          {"local (100, 25)", 200, 25, true},
                          {"local (100.5, 25)", 201, 25, false},
                          {"local (50, 0)", 100, 0, true},
                      });
}

TEST(TkoEllipse, AnEllipseWithoutAreaIsNeverHit) {
  TkoOwned<TkoEllipse> Ellipse(NewShape<TkoEllipse>(0, 0, 0, 10));
  ExpectHits(*Ellipse, {{"origin", 0, 0, false}, {"middle", 0, 5, false}, {"beside", 1, 5, false}});
}

// --- TkoCircle ---

TEST(TkoCircle, DrawsTheLargestWholeUnitCircleCentredInTheShapeRect) {
  TRecordingScene Scene;
  auto* Circle = Scene.Add<TkoCircle>(0, 0, 100, 40);
  Scene.Paint(*Circle);
  // Diameter 39, centred at (50, 20).
  EXPECT_EQ(Scene.Drawing(),
            (Texts{"FillEllipse((30.500,0.500,69.500,39.500),1)", "DrawEllipse((30.500,0.500,69.500,39.500),1)"}));
}

TEST(TkoCircle, PaintsACircleButIsHitOnTheWholeEllipse) {
  TPixelScene Scene(40, 20);
  auto* Circle = RedShape<TkoCircle>(Scene, 0, 0, 40, 20, 1, false);
  Scene.Paint(*Circle);
  // A circle of diameter 20 centred at (20, 10).
  ExpectPixels(
      Scene,
      {{20, 10, OpaqueRed}, {11, 10, OpaqueRed}, {28, 10, OpaqueRed}, {5, 10, Transparent}, {35, 10, Transparent}});
  ExpectHits(*Circle, {{"inside the ellipse, outside the circle", 5.5f, 10.5f, true}});
}

// --- TkoPie ---

TEST(TkoPie, FillsAndStrokesTheSliceWhereItLies) {
  TRecordingScene Scene;
  auto* Pie = Scene.Add<TkoPie>(0, 0, 100, 100);
  Pie->SetStrokeThickness(2);
  Scene.Paint(*Pie);
  const TkoRecordedCall& Fill = Scene.Call("FillPath");
  const TkoRecordedCall& Draw = Scene.Call("DrawPath");
  EXPECT_EQ(Fill.Args, Draw.Args);
  // Centre (50, 50), radius 49: the quarter from 3 o'clock to 12 o'clock, drawn in its
  // own bounds.
  EXPECT_EQ(Fill.Args.rfind("\"M 50,50 L 99,50 C 99,22.938 77.062,1.000 50.000,1 L 50,50 Z\",(50.000,1.000,99,50)", 0),
            0u)
      << Fill.Args;
}

TEST(TkoPie, DefaultAnglesGiveTheTopRightQuarter) {
  TPixelScene Scene(40, 40);
  auto* Pie = RedShape<TkoPie>(Scene, 0, 0, 40, 40, 0, false);
  Scene.Paint(*Pie);
  ExpectPixels(Scene, {{30, 10, OpaqueRed}, {10, 10, Transparent}, {30, 30, Transparent}, {10, 30, Transparent}});
}

TEST(TkoPie, SweepsFromTheStartToTheEndAngle) {
  // 45 to -90: a sweep of -135 degrees, over the right side up to 12 o'clock.
  TPixelScene Scene(40, 40);
  auto* Pie = RedShape<TkoPie>(Scene, 0, 0, 40, 40, 0, false);
  Pie->SetStartAngle(45);
  Pie->SetEndAngle(-90);
  Scene.Paint(*Pie);
  ExpectPixels(Scene, {
                          {35, 20, OpaqueRed},    // 0 degrees
                          {33, 27, OpaqueRed},    // about 28 degrees
                          {30, 8, OpaqueRed},     // about -50 degrees
                          {27, 33, Transparent},  // about 62 degrees
                          {20, 35, Transparent},  // 90 degrees
                          {5, 20, Transparent},   // 180 degrees
                          {8, 8, Transparent},    // -135 degrees
                      });
}

TEST(TkoPie, ATranslucentOutlineHasOneAlphaAtItsCornersAndItsJoins) {
  // The slice's outline is one figure: the centre, the arc and the two radii meet in
  // joins, and no pixel of a half transparent stroke is covered twice.
  TPixelScene Scene(60, 60);
  auto* Pie = Scene.Add<TkoPie>(0, 0, 60, 60);
  Pie->GetFill()->SetStyle(TkoBrushStyle::muBrushNone);
  Pie->GetStroke()->SetColor("#80000000");
  Pie->SetStrokeThickness(6);
  Scene.Paint(*Pie);
  int Most = 0;
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 60; ++X) Most = std::max(Most, AlphaOf(Scene.Pixel(X, Y)));
  EXPECT_NEAR(Most, 0x80, 1);
  EXPECT_NEAR(AlphaOf(Scene.Pixel(30, 30)), 0x80, 1) << "the centre, where the radii meet";
}

TEST(TkoPie, HitsTheSliceWithACanvasAndTheWholeEllipseWithout) {
  TPixelScene Scene(100, 100);
  auto* Pie = Scene.Add<TkoPie>(0, 0, 100, 100);
  Pie->SetStrokeThickness(2);  // radius 49
  ExpectHits(*Pie, {
                       {"top-right quarter", 75, 25, true},
                       {"top-left quarter", 25, 25, false},
                       {"bottom-right quarter", 75, 75, false},
                       {"inside the radius at -45 degrees", 50 + 47 * 0.7071f, 50 - 47 * 0.7071f, true},
                       {"beyond the radius at -45 degrees", 50 + 51 * 0.7071f, 50 - 51 * 0.7071f, false},
                   });
  Scene.Host->Canvas = nullptr;
  ExpectHits(*Pie, {{"top-left quarter, ellipse test", 25, 25, true}, {"corner", 2, 2, false}});
}

// --- TkoArc ---

TEST(TkoArc, IsNotFilledUnlessAFillStyleIsChosen) {
  TkoOwned<TkoArc> Arc(new TkoArc(nullptr));
  EXPECT_EQ(Arc->GetFill()->GetStyle(), TkoBrushStyle::muBrushNone);
  EXPECT_EQ(Arc->GetFill()->GetDefaultStyle(), TkoBrushStyle::muBrushNone);
  EXPECT_EQ(Arc->GetFill()->GetColor(), "#FFE0E0E0");
}

TEST(TkoArc, StrokesTheQuarterFromThreeToTwelveOClockByDefault) {
  TPixelScene Scene(40, 40);
  auto* Arc = Scene.Add<TkoArc>(0, 0, 40, 40);
  Arc->SetStrokeThickness(2);  // radius 19
  Scene.Paint(*Arc);
  ExpectPixels(Scene,
               {
                   {33, 6, OpaqueBlack},   // on the arc at -45 degrees
                   {30, 10, Transparent},  // inside: not filled
                   {6, 33, Transparent},   // on the circle at 135 degrees, outside the sweep
               },
               60);
}

TEST(TkoArc, TakesEndAngleAsTheSweep) {
  // From 45 sweeping -90 degrees: 45 down to -45.
  TPixelScene Scene(40, 40);
  auto* Arc = Scene.Add<TkoArc>(0, 0, 40, 40);
  Arc->SetStrokeThickness(2);
  Arc->SetStartAngle(45);
  Arc->SetEndAngle(-90);
  Scene.Paint(*Arc);
  ExpectPixels(Scene,
               {
                   {38, 20, OpaqueBlack},  // 0 degrees
                   {36, 29, OpaqueBlack},  // 30 degrees
                   {29, 3, Transparent},   // -60 degrees: a pie with these angles would reach it
                   {20, 38, Transparent},  // 90 degrees
               },
               60);
}

TEST(TkoArc, HitsTheWholeEllipseAlthoughOnlyTheArcIsPainted) {
  TPixelScene Scene(40, 40);
  auto* Arc = Scene.Add<TkoArc>(0, 0, 40, 40);
  ExpectHits(*Arc,
             {{"centre", 20, 20, true}, {"bottom-left, outside the sweep", 10, 30, true}, {"corner", 1, 1, false}});
}

}  // namespace
}  // namespace ko

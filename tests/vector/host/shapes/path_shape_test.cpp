// SPDX-License-Identifier: MIT
// TkoPath: where each wrap mode puts the path, the tiles (also of a straight line, whose
// bounds have no height), the design frame, the pixels through the Cairo back end, the
// hit test and the round trip through streams.
#include "vector/host/shapes/path_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/vector/host/shapes/shapes_test_support.h"
#include "tests/support/class_round_trip.h"
#include "vector/core/values/path_data.h"

namespace ko {
namespace {

using shapes_test::OpaqueRed;
using shapes_test::PixelNear;
using shapes_test::TPixelScene;
using shapes_test::Transparent;
using shapes_test::TRecordingScene;
using Texts = std::vector<std::string>;

// The drawing calls; a restore hands the canvas its saved font again, which says nothing
// about the path.
Texts Drawn(const TRecordingScene& Scene) {
  // The same filter as the other shape tests: every FontChanged() is dropped, so the lists do not
  // depend on restores.
  Texts Result = Scene.Drawing();
  std::erase(Result, "FontChanged()");
  return Result;
}

// The rectangles the path was filled into, in order.
Texts FillRects(const TRecordingScene& Scene) {
  // Each FillPath argument text has the form "data",(rect),opacity, e.g. "M 0,0 L 10,0 L 10,10 L
  // 0,10 Z",(0,0,10,10),1. The rectangle starts two characters after the closing quote and comma,
  // and ends before the last comma, which drops the opacity. rfind is used because the rectangle
  // itself holds commas.
  Texts Result;
  for (const TkoRecordedCall& C : Scene.Recorder.Calls)
    if (C.Name == "FillPath") {
      const std::size_t From = C.Args.find("\",") + 2;
      Result.push_back(C.Args.substr(From, C.Args.rfind(',') - From));
    }
  return Result;
}

TkoPath* NewPath(TRecordingScene& Scene, const char* Data, float W, float H, float Thickness) {
  // Places a TkoPath at the origin sized W x H, with the given data and stroke thickness; every
  // other property keeps its default.
  auto* P = Scene.Add<TkoPath>(0, 0, W, H);
  P->GetPathData()->SetData(Data);
  P->SetStrokeThickness(Thickness);
  return P;
}

// --- wrap modes ---

TEST(TkoPath, EachWrapModePlacesThePathWhereItsRuleSays) {
  // A path with bounds (5, 5, 15, 25) in a 100 x 50 object stroked 2 wide: the shape
  // rectangle is (1, 1, 99, 49).
  struct Case {
    const char* Name;
    TkoPathWrap Mode;
    Texts Expected;
  };
  // Original shifts the bounds by half the stroke, 1, to (6, 6, 16, 26) and clips to the object.
  // Fit keeps the 10 x 20 size and centres it on the shape rectangle's centre (50, 25), giving
  // (45, 15, 55, 35). Stretch uses the shape rectangle itself. Fill and stroke get the same
  // rectangle.
  const Case Cases[] = {
      {"original: its own place, shifted by half the stroke, clipped",
       TkoPathWrap::muPathOriginal,
       {"SaveCanvas()", "IntersectClipRect((0,0,100,50))", "FillPath(\"M 5,5 L 15,5 L 15,25 Z\",(6,6,16,26),1)",
        "DrawPath(\"M 5,5 L 15,5 L 15,25 Z\",(6,6,16,26),1)", "RestoreCanvas()"}},
      {"fit: never enlarged, centred in the shape rectangle",
       TkoPathWrap::muPathFit,
       {"FillPath(\"M 5,5 L 15,5 L 15,25 Z\",(45,15,55,35),1)",
        "DrawPath(\"M 5,5 L 15,5 L 15,25 Z\",(45,15,55,35),1)"}},
      {"stretch: over the shape rectangle",
       TkoPathWrap::muPathStretch,
       {"FillPath(\"M 5,5 L 15,5 L 15,25 Z\",(1,1,99,49),1)", "DrawPath(\"M 5,5 L 15,5 L 15,25 Z\",(1,1,99,49),1)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    TkoPath* P = NewPath(Scene, "M 5,5 L 15,5 L 15,25 Z", 100, 50, 2);
    P->SetWrapMode(C.Mode);
    Scene.Paint(*P);
    EXPECT_EQ(Drawn(Scene), C.Expected);
  }
}

TEST(TkoPath, TilesAreAStrokeWidthApartAndStopAtTheObjectsEdge) {
  struct Case {
    const char* Name;
    float Thickness;
    Texts Fills;
  };
  const Case Cases[] = {
      // round(25 / 10) = 2: tiles 0 to 2 each way, column by column.
      {"no stroke: side by side",
       0,
       {"(0,0,10,10)", "(0,10,10,20)", "(0,20,10,30)", "(10,0,20,10)", "(10,10,20,20)", "(10,20,20,30)", "(20,0,30,10)",
        "(20,10,30,20)", "(20,20,30,30)"}},
      // Tiles 12 apart from (1, 1): a third tile would start at 25, on the edge, unseen.
      {"stroke 2: a stroke width apart", 2, {"(1,1,11,11)", "(1,13,11,23)", "(13,1,23,11)", "(13,13,23,23)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    TkoPath* P = NewPath(Scene, "M 0,0 L 10,0 L 10,10 L 0,10 Z", 25, 25, C.Thickness);
    // A zero-thickness case also gets no stroke brush, so neither the start offset nor the spacing
    // includes a stroke.
    if (C.Thickness == 0) P->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    P->SetWrapMode(TkoPathWrap::muPathTile);
    Scene.Paint(*P);
    EXPECT_EQ(FillRects(Scene), C.Fills);
    const Texts Drawing = Drawn(Scene);
    // Drawing[1] is the clip because the save comes first; the tiles lie between it and the final
    // restore.
    ASSERT_GE(Drawing.size(), 2u);
    EXPECT_EQ(Drawing[1], "IntersectClipRect((0,0,25,25))");
    EXPECT_EQ(Drawing.back(), "RestoreCanvas()");
  }
}

TEST(TkoPath, AStraightLineTilesAlongItselfOnlyAndFinishes) {
  // Its bounds are 10 x 0.001: counted by its height the tiles would be 100000 rows.
  struct Case {
    const char* Name;
    const char* Data;
    float Thickness;
    Texts Fills;
  };
  // Horizontal: start 0.5 (half the stroke), step 10 + 1 = 11, so 0.5, 11.5, 22.5; the next would
  // start at 33.5, past 30. Vertical: step 10, so 0, 10, 20; the next starts at 30, on the edge.
  // The 0.001 is the extent such bounds get in their flat direction.
  const Case Cases[] = {
      {"horizontal, stroke 1: tiles 11 apart from 0.5 along one row",
       "M 0,0 L 10,0",
       1,
       {"(0.500,0.500,10.500,0.501)", "(11.500,0.500,21.500,0.501)", "(22.500,0.500,32.500,0.501)"}},
      {"vertical, no stroke: one column", "M 0,0 L 0,10", 0, {"(0,0,0.001,10)", "(0,10,0.001,20)", "(0,20,0.001,30)"}},
      {"a single point: one tile", "M 5,5 L 5,5", 0, {"(5,5,5.001,5.001)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    TkoPath* P = NewPath(Scene, C.Data, 30, 30, C.Thickness);
    if (C.Thickness == 0) P->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    P->SetWrapMode(TkoPathWrap::muPathTile);
    Scene.Paint(*P);
    EXPECT_EQ(FillRects(Scene), C.Fills);
  }
}

TEST(TkoPath, APathFarSmallerThanAUnitDrawsABoundedNumberOfTiles) {
  TRecordingScene Scene;
  TkoPath* P = NewPath(Scene, "M 0,0 L 0.01,0 L 0.01,0.01 Z", 400, 400, 0);
  P->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  P->SetWrapMode(TkoPathWrap::muPathTile);
  Scene.Paint(*P);
  // A 0.01-unit path in a 400-unit object would need 400 / 0.01 = 40000 tiles each way, 1.6
  // billion in all. The recorded fills stop at 65536.
  EXPECT_EQ(FillRects(Scene).size(), 65536u) << "40000 x 40000 tiles asked for";
}

TEST(TkoPath, AStraightTiledLineDrawsThroughCairo) {
  TPixelScene Scene(40, 20);
  auto* P = Scene.Add<TkoPath>(0, 0, 40, 20);
  P->GetPathData()->SetData("M 0,0 L 10,0");
  P->GetStroke()->SetColor("#FFFF0000");
  P->SetStrokeThickness(2);
  P->SetWrapMode(TkoPathWrap::muPathTile);
  Scene.Paint(*P);
  // Lines 12 apart from (1, 1), two units thick: x 1..11, 13..23, 25..35 on rows 0 and 1.
  const struct {
    int X, Y;
    std::uint32_t Expected;
  } Probes[] = {{1, 0, OpaqueRed},    {10, 1, OpaqueRed},   {13, 0, OpaqueRed},  {34, 1, OpaqueRed},
                {11, 0, Transparent}, {12, 1, Transparent}, {5, 2, Transparent}, {5, 10, Transparent}};
  // x 11 and 12 lie in the gap between the first two lines, and rows 2 and 10 lie below both rows
  // of stroke.
  for (const auto& Probe : Probes)
    EXPECT_TRUE(PixelNear(Scene.Pixel(Probe.X, Probe.Y), Probe.Expected, 8))
        << "at (" << Probe.X << ", " << Probe.Y << ")";
}

// --- empty data, design frame, repaint ---

TEST(TkoPath, EmptyDataDrawsNothingButTheDesignFrame) {
  TRecordingScene Scene;
  auto* P = Scene.Add<TkoPath>(0, 0, 40, 30);
  // Without path data and outside design mode nothing is recorded, not even a save.
  Scene.Paint(*P);
  EXPECT_TRUE(Drawn(Scene).empty());

  Scene.Host->Designing = true;
  P->GetPathData()->SetData("M 0,0 L 10,10 L 0,10 Z");
  Scene.Paint(*P);
  const Texts Drawing = Drawn(Scene);
  // Three calls: fill, stroke, then the frame. Here the frame comes last, while TkoImage draws its
  // frame before the picture.
  ASSERT_EQ(Drawing.size(), 3u);
  EXPECT_EQ(Drawing[2],
            "DrawRect((0.500,0.500,39.500,29.500),0,0,"
            "[muCornerTopLeft,muCornerTopRight,muCornerBottomLeft,muCornerBottomRight],1,muCornerRound)")
      << "the frame lies over the path";
  EXPECT_EQ(Scene.Call("DrawRect").State.StrokeDash, TkoStrokeDash::muDashDash);
  EXPECT_EQ(Scene.Call("DrawRect").State.Stroke.Color, 0xA0909090u);
}

TEST(TkoPath, NewDataAndANewWrapModeRepaint) {
  TRecordingScene Scene;
  auto* P = Scene.Add<TkoPath>(10, 10, 20, 20);
  Scene.Host->UpdateRects.clear();
  TkoPathData Other;
  Other.SetData("M 0,0 L 4,4");
  // SetPathData copies the data rather than keeping Other. The only update is the object's own
  // rectangle, (10, 10, 30, 30).
  P->SetPathData(Other);
  EXPECT_EQ(P->GetPathData()->GetData(), Other.GetData()) << "copied";
  EXPECT_EQ(Scene.Host->UpdateRects, (std::vector<TkoRect>{{10, 10, 30, 30}}));
  Scene.Host->UpdateRects.clear();
  // Stretch is the mode a new path already has, so setting it repaints nothing.
  P->SetWrapMode(TkoPathWrap::muPathStretch);
  EXPECT_TRUE(Scene.Host->UpdateRects.empty()) << "unchanged";
  P->SetWrapMode(TkoPathWrap::muPathFit);
  EXPECT_EQ(Scene.Host->UpdateRects.size(), 1u);
}

// --- pixels ---

TEST(TkoPath, StretchFillsTheFigureThroughCairo) {
  TPixelScene Scene(30, 30);
  auto* P = Scene.Add<TkoPath>(5, 5, 20, 20);
  // A triangle with its right angle at the top-left corner.
  P->GetPathData()->SetData("M 0,0 L 2,0 L 0,2 Z");
  P->GetFill()->SetColor("#FFFF0000");
  P->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  // Stretched to 20 x 20 at (5, 5), the hypotenuse runs from (25, 5) to (5, 25). Scene pixel (20,
  // 6) is object offset (15, 1), with a sum of 16 < 20, so it is inside. Pixel (20, 20) has a sum
  // of 30, so it is outside.
  Scene.Paint(*P);
  const struct {
    int X, Y;
    std::uint32_t Expected;
  } Probes[] = {{6, 6, OpaqueRed},     {20, 6, OpaqueRed},    {6, 20, OpaqueRed},
                {20, 20, Transparent}, {24, 24, Transparent}, {4, 4, Transparent}};
  for (const auto& Probe : Probes)
    EXPECT_TRUE(PixelNear(Scene.Pixel(Probe.X, Probe.Y), Probe.Expected, 8))
        << "at (" << Probe.X << ", " << Probe.Y << ")";
}

// --- hit test ---

TEST(TkoPath, HitsInsideTheStretchedPathWhateverTheWrapMode) {
  TPixelScene Scene(100, 100);
  auto* P = Scene.Add<TkoPath>(10, 10, 40, 40);
  P->GetPathData()->SetData("M 0,0 L 2,0 L 0,2 Z");
  P->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  // Original mode would draw the 2-unit triangle in the object's top-left corner only, yet the hit
  // test uses the stretched 40 x 40 triangle. So (45, 12), offset (35, 2) with a sum of 37 < 40,
  // is a hit.
  P->SetWrapMode(TkoPathWrap::muPathOriginal);
  struct Case {
    float X, Y;
    bool Hit;
  };
  const Case Cases[] = {
      {15, 15, true},   // near the right angle
      {45, 12, true},   // along the top edge
      {45, 45, false},  // inside the rectangle, outside the triangle
      {5, 5, false},    // outside the object
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "(" << C.X << ", " << C.Y << ")");
    EXPECT_EQ(P->PointInObject(C.X, C.Y), C.Hit);
  }
}

TEST(TkoPath, WithFewerThanTwoPointsOrNoCanvasHitsLikeARectangle) {
  struct Case {
    float X, Y;
    bool Hit;
  };
  // The visual object's test: strictly inside (10, 10, 50, 50).
  const Case Cases[] = {{45, 45, true}, {10, 30, false}, {50, 30, false}, {11, 30, true}};
  TPixelScene Scene(100, 100);
  auto* OnePoint = Scene.Add<TkoPath>(10, 10, 40, 40);
  OnePoint->GetPathData()->SetData("M 0,0");
  // NoCanvas has no owner, so it is sized and placed directly. It holds a full triangle yet hits
  // like a rectangle, as does OnePoint with its single point: the edges at x 10 and 50 miss.
  TkoOwned<TkoPath> NoCanvas(new TkoPath(nullptr));
  NoCanvas->SetSizeNoUpdate(40, 40);
  NoCanvas->GetPosition()->SetPoint({10, 10});
  NoCanvas->GetPathData()->SetData("M 0,0 L 2,0 L 0,2 Z");
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "(" << C.X << ", " << C.Y << ")");
    EXPECT_EQ(OnePoint->PointInObject(C.X, C.Y), C.Hit);
    EXPECT_EQ(NoCanvas->PointInObject(C.X, C.Y), C.Hit);
  }
}

// --- streams ---

TEST(TkoPath, PublishedPropertiesRoundTripThroughStreams) { ExpectPublishedPropertiesRoundTrip(TkoPath::ClassInfo); }

}  // namespace
}  // namespace ko

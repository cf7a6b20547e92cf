// SPDX-License-Identifier: MIT
#include "vector/core/values/path_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "vector/core/base/errors.h"
#include "vector/core/objects/object_stream.h"

namespace ko {
namespace {

using Kind = TkoPathPointKind;
// Short names for the three point kinds that the expected-entry tables use.
constexpr Kind Move = Kind::muPathPointMoveTo;
constexpr Kind Line = Kind::muPathPointLineTo;
constexpr Kind Curve = Kind::muPathPointCurveTo;

struct Entry {
  Kind K;
  float X;
  float Y;
};

// Kinds must match exactly and coordinates within the tolerance. The count is checked with ASSERT
// so that a mismatch stops before indexing past the end, and the path text is printed on failure.
void ExpectEntriesNear(const TkoPathData& Path, const std::vector<Entry>& Expected, float Tolerance = 1e-4f) {
  ASSERT_EQ(Path.GetCount(), static_cast<int>(Expected.size())) << Path.GetData();
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    SCOPED_TRACE(::testing::Message() << "entry " << I);
    EXPECT_EQ(Path.GetPoints()[I].Kind, Expected[I].K);
    EXPECT_NEAR(Path.GetPoints()[I].Point.X, Expected[I].X, Tolerance);
    EXPECT_NEAR(Path.GetPoints()[I].Point.Y, Expected[I].Y, Tolerance);
  }
}

// Same check as above for a flattened polygon, point by point.
void ExpectPolygonNear(const TkoPolygon& Actual, const std::vector<TkoPoint>& Expected, float Tolerance = 1e-4f) {
  ASSERT_EQ(Actual.size(), Expected.size());
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    SCOPED_TRACE(::testing::Message() << "point " << I);
    EXPECT_NEAR(Actual[I].X, Expected[I].X, Tolerance);
    EXPECT_NEAR(Actual[I].Y, Expected[I].Y, Tolerance);
  }
}

// Builds raw bytes: each int becomes one char holding its low eight bits, so values above 127 such
// as 0xff fit.
std::string Bytes(std::initializer_list<int> Values) {
  std::string S;
  for (int V : Values) S.push_back(static_cast<char>(V));
  return S;
}

// Parses the text, then writes it again, giving the normalised form used by the text tests.
std::string Written(std::string_view Text) {
  TkoPathData Path;
  Path.SetData(Text);
  return Path.GetData();
}

// Counts OnChange calls of one path.
struct ChangeCounter {
  // Replaces any earlier OnChange of the path. The handler captures this, so the counter must
  // outlive the changes it counts.
  explicit ChangeCounter(TkoPathData& Path) {
    Path.OnChange = TkoNotifyEvent([this](TkoPersistent*) { ++Count; });
  }
  int Count = 0;
};

// Path text

TEST(TkoPathData, PathTextOfEveryCommandWritesAndReadsBackTheSame) {
  struct Case {
    const char* Text;
    const char* Data;
  };
  // The written form uses absolute upper-case letters only, each point as "x,y" followed by a
  // space. Relative and h/v commands are resolved, S becomes C, quadratics are dropped and arcs
  // become cubic curves. Whole numbers are written without decimals, others with three.
  const Case Cases[] = {
      {"M 0,0 L 10,0 L 10,10 Z", "M 0,0 L 10,0 L 10,10 Z "},
      {"M10,20", "M 10,20 "},
      {"M 10 20", "M 10,20 "},
      {"M 0,0 1,1", "M 0,0 M 1,1 "},              // further points of M are moves
      {"M 0,0 L 1,1 2,2", "M 0,0 L 1,1 L 2,2 "},  // and of L lines
      {"m 10,20 5,5", "M 10,20 M 15,25 "},
      // h and v relative to the last point; after z the origin is the last point
      {"m 10,20 l 5,5 h 5 v -5 z l 5,5", "M 10,20 L 15,25 L 20,25 L 20,20 Z L 5,5 "},
      {"M 0,0 H 10 V 10 H 0 Z", "M 0,0 L 10,0 L 10,10 L 0,10 Z "},
      {"H 5 V 7", "L 5,0 L 5,7 "},  // on an empty path Y is 0
      {"M0,0C10,0 10,10 0,10", "M 0,0 C 10,0 10,10 0,10 "},
      {"M 10,10 c 0,-5 5,-10 10,-10 5,0 10,5 10,10", "M 10,10 C 10,5 15,0 20,0 C 25,0 30,5 30,10 "},
      // the first control point mirrors (10,0) about (10,10)
      {"M 0,0 C 0,0 10,0 10,10 S 10,30 0,30", "M 0,0 C 0,0 10,0 10,10 C 10,20 10,30 0,30 "},
      {"M 5,5 S 10,0 10,10", "M 5,5 C 10,0 10,0 10,10 "},  // fewer than three entries: it equals C2
      {"M 0,0 s 10,0 10,10", "M 0,0 C 10,0 10,0 10,10 "},  // relative: last + C2
      {"M 0,0 C 0,0 10,0 10,10 s 0,10 -10,10", "M 0,0 C 0,0 10,0 10,10 C 10,20 10,20 0,20 "},
      {"M 1,1 Q 1,1 2,2 T 3,3 q 1,1 2,2 t 3,3 L 4,4", "M 1,1 L 4,4 "},  // quadratics are skipped
      // semicircle above the chord, clockwise on the screen (sweep), then the same below
      {"M 0.25,0.25 A 5,5 0 0,1 10.25,0.25",
       "M 0.250,0.250 C 0.250,-2.511 2.489,-4.750 5.250,-4.750 C 8.011,-4.750 10.250,-2.511 10.250,0.250 "},
      {"M 0.25,0.25 a 5,5 0 0 1 10,0",
       "M 0.250,0.250 C 0.250,-2.511 2.489,-4.750 5.250,-4.750 C 8.011,-4.750 10.250,-2.511 10.250,0.250 "},
      {"M 0.25,0.25 A 5,5 0 1,0 10.25,0.25",
       "M 0.250,0.250 C 0.250,3.011 2.489,5.250 5.250,5.250 C 8.011,5.250 10.250,3.011 10.250,0.250 "},
      {"M10-20L-5-5", "M 10,-20 L -5,-5 "},  // a "-" ends a number and starts the next
      {"M 0.5,.25 L -1.5,2.", "M 0.500,0.250 L -1.500,2 "},
      {"  M\t1 ,\r\n 2\nL\r3\t4  ", "M 1,2 L 3,4 "},
      {"M1,2,L3,4", "M 1,2 L 3,4 "},  // commas after a point are skipped
      {"M 1,2 ZM 3,4 zL 5,6", "M 1,2 Z M 3,4 Z L 5,6 "},
      {"", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::string Data = Written(C.Text);
    EXPECT_EQ(Data, C.Data);
    // Feeding the written text back must give the same text, so the output is a fixed point of the
    // parser.
    EXPECT_EQ(Written(Data), Data);
  }
}

TEST(TkoPathData, PathTextTakesLineBreaksAndTabsAsBlanks) {
  // Dropping them instead would join "10" and "20" into one number.
  struct Case {
    const char* Text;
    const char* Data;
  };
  const Case Cases[] = {
      {"M 10\n20", "M 10,20 "},
      {"M 10\r\n20\tL 1\t2", "M 10,20 L 1,2 "},
      {"M 0,0\nH\t5\rV\n6", "M 0,0 L 5,0 L 5,6 "},
      {"M 1,1\n\nZ", "M 1,1 Z "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(Written(C.Text), C.Data);
  }
}

// When a command's numbers fail, that command appends nothing and parsing resumes at the next
// letter; earlier entries stay. Where neither a letter nor a number can be read, parsing stops. In
// "M 1,+2" the whole move is lost, and a number beyond float range drops the M but not the L after
// it.
TEST(TkoPathData, PathTextSkipsTheRestOfALetterThatFailsAndGoesOn) {
  struct Case {
    const char* Text;
    const char* Data;
  };
  const Case Cases[] = {
      {"M 0,0 LZ", "M 0,0 Z "},                           // L finds no number, Z still runs
      {"M 0,0 L 1,1 2..2 3,3", "M 0,0 L 1,1 "},           // two points: the line before stays
      {"M 0,0 C 1,1 2,2 L 3,3", "M 0,0 L 3,3 "},          // an incomplete curve appends nothing
      {"M 1,1 A 0,5 0 0,1 10,10 L 2,2", "M 1,1 L 2,2 "},  // a zero radius appends no arc
      {"M 1,1 L - 2,2", "M 1,1 "},                        // a lone "-" is no number
      {"M 1,1 x L 2,2", "M 1,1 "},                        // parsing ends where nothing is read
      {"M 1,2 L 3e5,4 L 5,5", "M 1,2 "},                  // no exponents: "e" stops the numbers, then the text
      {"M 1,+2", ""},                                     // nor "+"
      {"M 1,99999999999999999999999999999999999999999 L 1,1", "L 1,1 "},  // beyond a float
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(Written(C.Text), C.Data);
  }
}

TEST(TkoPathData, PathTextWritesHugeWholeNumbersWithAllDigits) {
  // An exponent could not be read back.
  TkoPathData Path;
  // 1e20f is held as 100000002004087734272 exactly, and all of its digits are written.
  Path.MoveTo({1e20f, -3});
  EXPECT_EQ(Path.GetData(), "M 100000002004087734272,-3 ");
  EXPECT_EQ(Written(Path.GetData()), Path.GetData());
}

// Only SetData and Clear fire OnChange; the building methods never do. SetData notifies even when
// the text yields nothing and leaves the path empty.
TEST(TkoPathData, SettingDataFiresOnChangeOnceAndBuildingNever) {
  TkoPathData Path;
  ChangeCounter Changes(Path);
  Path.MoveTo({1, 1});
  Path.LineTo({2, 2});
  Path.CurveTo({3, 3}, {4, 4}, {5, 5});
  Path.AddArc({0, 0}, {5, 5}, 0, 360);
  Path.AddRectangle({0, 0, 10, 10}, 2, 2, AllCorners, TkoCornerType::muCornerRound);
  Path.AddEllipse({0, 0, 10, 10});
  Path.ClosePath();
  EXPECT_EQ(Changes.Count, 0);
  Path.SetData("M 0,0 L 1,1 L 2,2 L 3,3 Z");
  EXPECT_EQ(Changes.Count, 1);
  Path.SetData("nonsense");
  EXPECT_EQ(Changes.Count, 2);
  EXPECT_TRUE(Path.IsEmpty());
  Path.MoveTo({1, 1});
  Path.Clear();
  EXPECT_EQ(Changes.Count, 3);
  EXPECT_TRUE(Path.IsEmpty());
}

// Assign replaces the target's points with an exact copy of the source's and notifies once.
TEST(TkoPathData, AssignCopiesThePointsAndFiresOnChange) {
  TkoPathData Source;
  Source.SetData("M 1,2 C 3,4 5,6 7,8 Z");
  TkoPathData Target;
  Target.SetData("L 9,9");
  ChangeCounter Changes(Target);
  Target.Assign(Source);
  EXPECT_EQ(Target.GetPoints(), Source.GetPoints());
  EXPECT_EQ(Changes.Count, 1);
}

// Building

TEST(TkoPathData, SmoothCurveMirrorsThePreviousControlPoint) {
  TkoPathData Path;
  Path.MoveTo({0, 0});
  Path.CurveTo({0, 0}, {10, 0}, {10, 10});
  // The first control point mirrors the previous (10,0) about the end (10,10), giving (10,20), as
  // the entries below show.
  Path.SmoothCurveTo({10, 30}, {0, 30});
  ExpectEntriesNear(
      Path,
      {{Move, 0, 0}, {Curve, 0, 0}, {Curve, 10, 0}, {Curve, 10, 10}, {Curve, 10, 20}, {Curve, 10, 30}, {Curve, 0, 30}});
}

// One move plus four quarters of three curve points each gives 13 entries. The route runs from the
// left middle to the top middle, the right middle and the bottom middle, and back to the start.
TEST(TkoPathData, AddEllipseBuildsFourQuartersFromTheLeftSide) {
  TkoPathData Path;
  Path.AddEllipse({0, 0, 20, 10});
  // centre (10, 5); kx = 10 * 0.5522848 = 5.522848, ky = 5 * 0.5522848 = 2.761424
  ExpectEntriesNear(Path, {{Move, 0, 5},
                           {Curve, 0, 2.238576f},
                           {Curve, 4.477152f, 0},
                           {Curve, 10, 0},
                           {Curve, 15.522848f, 0},
                           {Curve, 20, 2.238576f},
                           {Curve, 20, 5},
                           {Curve, 20, 7.761424f},
                           {Curve, 15.522848f, 10},
                           {Curve, 10, 10},
                           {Curve, 4.477152f, 10},
                           {Curve, 0, 7.761424f},
                           {Curve, 0, 5}});
}

// Each rectangle starts on the left edge below the top-left corner at (0,10), runs clockwise on
// the screen and closes with Z. A corner left out of the set becomes two lines through the corner
// point itself.
TEST(TkoPathData, AddRectangleBuildsEachCornerType) {
  struct Case {
    const char* Name;
    float XRadius, YRadius;
    TkoCorners Corners;
    TkoCornerType Type;
    const char* Data;
  };
  const Case Cases[] = {
      {"round", 10, 10, AllCorners, TkoCornerType::muCornerRound,
       "M 0,10 C 0,5 5,0 10,0 L 90,0 C 95,0 100,5 100,10 L 100,40 C 100,45 95,50 90,50 L 10,50 "
       "C 5,50 0,45 0,40 Z "},
      {"bevel", 10, 10, AllCorners, TkoCornerType::muCornerBevel,
       "M 0,10 L 10,0 L 90,0 L 100,10 L 100,40 L 90,50 L 10,50 L 0,40 Z "},
      {"inner round", 10, 10, AllCorners, TkoCornerType::muCornerInnerRound,
       "M 0,10 C 5,10 10,5 10,0 L 90,0 C 90,5 95,10 100,10 L 100,40 C 95,40 90,45 90,50 L 10,50 "
       "C 10,45 5,40 0,40 Z "},
      {"inner line", 10, 10, AllCorners, TkoCornerType::muCornerInnerLine,
       "M 0,10 L 5,10 L 10,5 L 10,0 L 90,0 L 90,5 L 95,10 L 100,10 L 100,40 L 95,40 L 90,45 L 90,50 "
       "L 10,50 L 10,45 L 5,40 L 0,40 Z "},
      {"no corners", 10, 10, TkoCorners{}, TkoCornerType::muCornerRound,
       "M 0,10 L 0,0 L 10,0 L 90,0 L 100,0 L 100,10 L 100,40 L 100,50 L 90,50 L 10,50 L 0,50 L 0,40 Z "},
      {"two corners", 10, 10, TkoCorners{TkoCorner::muCornerTopLeft, TkoCorner::muCornerBottomRight},
       TkoCornerType::muCornerBevel, "M 0,10 L 10,0 L 90,0 L 100,0 L 100,10 L 100,40 L 90,50 L 10,50 L 0,50 L 0,40 Z "},
      // radii beyond half the size become 50 and 25
      {"clamped", 80, 40, AllCorners, TkoCornerType::muCornerRound,
       "M 0,25 C 0,12.500 25,0 50,0 L 50,0 C 75,0 100,12.500 100,25 L 100,25 C 100,37.500 75,50 50,50 "
       "L 50,50 C 25,50 0,37.500 0,25 Z "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoPathData Path;
    Path.AddRectangle({0, 0, 100, 50}, C.XRadius, C.YRadius, C.Corners, C.Type);
    EXPECT_EQ(Path.GetData(), C.Data);
  }
}

// A full turn gives one move plus four quarters of three curve points, 13 entries. On a path that
// already has points, the arc opens with a line instead of a move. Sweeps beyond a turn are
// clamped, and negative sweeps run backwards. 180.5 degrees gives two segments, 1 + 2 × 3 = 7,
// while 181 degrees needs a third, 1 + 3 × 3 = 10.
TEST(TkoPathData, AddArcCutsTheSweepIntoQuarterTurns) {
  struct Case {
    const char* Name;
    bool StartEmpty;
    float Sweep;
    int Count;
  };
  const Case Cases[] = {
      {"full turn", true, 360, 13},
      {"quarter", true, 90, 4},
      {"nothing", true, 0, 0},
      {"tiny", true, 1e-9f, 0},  // below 1e-10 radians
      {"after a point", false, 90, 1 + 4},
      {"clamped to a turn", true, 720, 13},
      {"backwards", true, -360, 13},
      // the last segment takes up to a quarter turn and 0.01 radians (0.57 degrees)
      {"half turn and a half degree", true, 180.5f, 7},
      {"half turn and a degree", true, 181, 10},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoPathData Path;
    if (!C.StartEmpty) Path.MoveTo({0, 0});
    Path.AddArc({0, 0}, {10, 10}, 0, C.Sweep);
    ASSERT_EQ(Path.GetCount(), C.Count);
    if (C.Count == 0) continue;
    EXPECT_EQ(Path.GetPoints()[C.StartEmpty ? 0 : 1].Kind, C.StartEmpty ? Move : Line);
  }
}

TEST(TkoPathData, AddArcQuarterHasTheCircleControlPoints) {
  // One segment of pi/2 about pi/4: x0 = y0 = 0.70710678, tx = 0.39052429, ty = 0.31658249,
  // which rotate to (1, 0), (1, 0.5522848), (0.5522848, 1), (0, 1).
  TkoPathData Path;
  // Radii (10,20) scale the unit quarter about (100,50): the start is (110,50) and the end
  // (100,70). The second entry's Y is 50 + 20 × 0.5522848 = 61.045695.
  Path.AddArc({100, 50}, {10, 20}, 0, 90);
  ExpectEntriesNear(Path, {{Move, 110, 50}, {Curve, 110, 61.045695f}, {Curve, 105.522848f, 70}, {Curve, 100, 70}});

  // Backwards, and from a start of 450 degrees, which is 90.
  TkoPathData Back;
  // A start of 90 degrees begins at (0,10), and the -90 sweep runs back to (10,0).
  Back.AddArc({0, 0}, {10, 10}, 450, -90);
  ExpectEntriesNear(Back, {{Move, 0, 10}, {Curve, 5.522848f, 10}, {Curve, 10, 5.522848f}, {Curve, 10, 0}});
}

TEST(TkoPathData, AddArcContinuedAppendsOnlyCurves) {
  TkoPathData Path;
  Path.MoveTo({10, 0});
  // No move and no line are appended, only three curve points. The path's last point is taken as
  // the arc's start.
  Path.AddArcContinued({0, 0}, {10, 10}, 0, 90);
  ExpectEntriesNear(Path, {{Move, 10, 0}, {Curve, 10, 5.522848f}, {Curve, 5.522848f, 10}, {Curve, 0, 10}});
}

TEST(TkoPathData, AddArcWithAnAngleThatIsNoNumberAppendsNothing) {
  // Such a sweep never satisfied the end test of the segment loop.
  TkoPathData Path;
  Path.AddArc({0, 0}, {10, 10}, 0, std::numeric_limits<float>::quiet_NaN());
  // An infinite start angle also appends nothing.
  Path.AddArc({0, 0}, {10, 10}, std::numeric_limits<float>::infinity(), 90);
  EXPECT_TRUE(Path.IsEmpty());
}

// Three degenerate arcs: start equal to end, a zero radius and a NaN angle. Each appends nothing,
// so only the move remains.
TEST(TkoPathData, AddSVGArcWithoutDistanceOrRadiusAppendsNothing) {
  TkoPathData Path;
  Path.MoveTo({5, 5});
  Path.AddSVGArc({5, 5}, {3, 3}, 0, false, true, {5, 5});  // the centre would be 0/0
  Path.AddSVGArc({5, 5}, {0, 3}, 0, false, true, {9, 9});
  Path.AddSVGArc({5, 5}, {3, 3}, std::numeric_limits<float>::quiet_NaN(), false, true, {9, 9});
  EXPECT_EQ(Path.GetCount(), 1);
}

TEST(TkoPathData, AddSVGArcGrowsTooSmallRadiiAndRotatesTheEllipse) {
  // Radius 1 cannot span 10 units: it grows to 5, the semicircle about (5, 0).
  TkoPathData Path;
  Path.SetData("M 0,0 A 1,1 0 0,1 10,0");
  ExpectEntriesNear(Path, {{Move, 0, 0},
                           {Curve, 0, -2.7614237f},
                           {Curve, 2.2385763f, -5},
                           {Curve, 5, -5},
                           {Curve, 7.7614237f, -5},
                           {Curve, 10, -2.7614237f},
                           {Curve, 10, 0}});

  // An ellipse 10 by 5 turned by 90 degrees from (0, 0) to (0, 20) is the half ellipse
  // about (0, 10), 5 wide and 10 high, on the right (sweep) or the left.
  TkoPathData Turned;
  Turned.SetData("M 0,0 A 10,5 90 0,1 0,20");
  ExpectEntriesNear(Turned, {{Move, 0, 0},
                             {Curve, 2.7614237f, 0},
                             {Curve, 5, 4.4771525f},
                             {Curve, 5, 10},
                             {Curve, 5, 15.522848f},
                             {Curve, 2.7614237f, 20},
                             {Curve, 0, 20}});
}

// Bounds and flattening

TEST(TkoPathData, GetBoundsSpansEveryPointButCloses) {
  struct Case {
    const char* Text;
    TkoRect Bounds;
  };
  // Bounds cover every point, control points included, but not the (0,0) of a close entry. A
  // single point or a flat line is given a 0.001 extent, and a path that is empty or only closes
  // gives a zero rectangle.
  const Case Cases[] = {
      {"", {0, 0, 0, 0}},
      {"M 5,5", {5, 5, 5.001f, 5.001f}},
      {"M 10,10 L 20,30 Z", {10, 10, 20, 30}},         // the close's (0,0) does not count
      {"M 0,0 C 0,-10 10,-10 10,0", {0, -10, 10, 0}},  // control points do
      {"M -4,3 H 6", {-4, 3, 6, 3.001f}},
      {"Z", {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TkoPathData Path;
    Path.SetData(C.Text);
    const TkoRect B = Path.GetBounds();
    EXPECT_FLOAT_EQ(B.Left, C.Bounds.Left);
    EXPECT_FLOAT_EQ(B.Top, C.Bounds.Top);
    EXPECT_FLOAT_EQ(B.Right, C.Bounds.Right);
    EXPECT_FLOAT_EQ(B.Bottom, C.Bounds.Bottom);
  }
}

TEST(TkoPathData, FlattenClosedTriangleRepeatsTheStartAndSeparates) {
  TkoPathData Path;
  Path.SetData("M 0,0 L 10,0 L 10,10 Z");
  // The polygon starts with a point so the test can show that FlattenToPolygon clears it first.
  TkoPolygon Polygon{{1, 1}};
  TkoPoint Size;
  Path.FlattenToPolygon(Polygon, Size, 1);
  // The closed figure repeats its start and ends with a (65535,65535) point that separates
  // figures. Size is the width and height of the bounds.
  ExpectPolygonNear(Polygon, {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {65535, 65535}});
  EXPECT_EQ(Size, (TkoPoint{10, 10}));

  TkoPathData Empty;
  Empty.FlattenToPolygon(Polygon, Size, 1);
  EXPECT_TRUE(Polygon.empty());
  EXPECT_EQ(Size, (TkoPoint{0, 0}));
}

TEST(TkoPathData, FlattenCurveEvaluatesEvenlySpacedParameters) {
  // Bounds 10 x 10: step 0.1 * 25 = 2.5, distance 10: four points at t = 0, 1/3, 2/3, 1 of
  // c = (0, 30), b = (30, -30), a = (-20, 0).
  TkoPathData Path;
  Path.SetData("M 0,0 C 0,10 10,10 10,0");
  TkoPolygon Polygon;
  TkoPoint Size;
  Path.FlattenToPolygon(Polygon, Size, 25);
  // The move gives (0,0), and the curve's point at t = 0 repeats it.
  ExpectPolygonNear(Polygon, {{0, 0}, {0, 0}, {2.5925926f, 6.6666667f}, {7.4074074f, 6.6666667f}, {10, 0}});
  EXPECT_EQ(Size, (TkoPoint{10, 10}));
}

TEST(TkoPathData, FlattenQuarterArcPassesThroughTheCircleAtItsMiddle) {
  // Step 0.1 * 50 = 5 over a chord of 14.142: three points; t = 1/2 weighs the points
  // 1/8, 3/8, 3/8, 1/8 and lands on the circle at 45 degrees.
  TkoPathData Path;
  Path.AddArc({0, 0}, {10, 10}, 0, 90);
  TkoPolygon Polygon;
  TkoPoint Size;
  Path.FlattenToPolygon(Polygon, Size, 50);
  ExpectPolygonNear(Polygon, {{10, 0}, {10, 0}, {7.0710678f, 7.0710678f}, {0, 10}});

  // Step 3: 4.714 rounds to five points; t = 1/4 weighs them 27, 27, 9, 1 (/64).
  Path.FlattenToPolygon(Polygon, Size, 30);
  // One move plus the five curve points.
  ASSERT_EQ(Polygon.size(), 6u);
  EXPECT_NEAR(Polygon[2].X, 9.2141504f, 1e-4f);
  EXPECT_NEAR(Polygon[2].Y, 3.8924513f, 1e-4f);
}

// The point count is the chord length divided by the step, rounded half to even, and at least 2.
// For example, an end X of 7 with flatness 4 has a step of 2, and 7 / 2 = 3.5 rounds to 4 points.
// A step below 0.25, including zero, negative and NaN flatness, becomes 0.25, so a chord of 10
// gives 40 points.
TEST(TkoPathData, FlattenRoundsTheCurveStepsHalfToEvenWithinLimits) {
  struct Case {
    const char* Name;
    float EndX;
    float Flatness;
    std::size_t Points;  // the move and the curve's points
  };
  // Bounds 50 x 50, so the step is 0.5 * Flatness, at least 0.25.
  const Case Cases[] = {
      {"3.5 rounds up", 7, 4, 1 + 4},
      {"4.5 rounds down", 9, 4, 1 + 4},
      {"5.5 rounds up", 11, 4, 1 + 6},
      {"at least two", 1, 4, 1 + 2},
      {"step at least 0.25", 10, 0, 1 + 40},
      {"negative flatness", 10, -3, 1 + 40},
      {"flatness no number", 10, std::numeric_limits<float>::quiet_NaN(), 1 + 40},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoPathData Path;
    Path.MoveTo({0, 0});
    Path.CurveTo({0, 50}, {50, 50}, {C.EndX, 0});
    TkoPolygon Polygon;
    TkoPoint Size;
    Path.FlattenToPolygon(Polygon, Size, C.Flatness);
    EXPECT_EQ(Polygon.size(), C.Points);
  }
}

TEST(TkoPathData, FlattenBoundsThePointsOfOneCurve) {
  // All X are 0: the bounds are 0.001 wide, the step 0.25, and a billion units long a curve
  // would ask for four billion points.
  TkoPathData Path;
  Path.MoveTo({0, 0});
  Path.CurveTo({0, 1}, {0, 2}, {0, 1e9f});
  TkoPolygon Polygon;
  TkoPoint Size;
  Path.FlattenToPolygon(Polygon, Size, 1);
  // One curve is capped at 4096 points, and the last of them is exactly the curve's end.
  EXPECT_EQ(Polygon.size(), 1u + 4096u);
  EXPECT_EQ(Polygon.back(), (TkoPoint{0, 1e9f}));
}

TEST(TkoPathData, FlattenRefusesMorePointsInAllThanAPolygonMayHave) {
  // Every curve stays within its own bound, but thin ones add up: 36 KB of "Path" data
  // asked for millions of points.
  const auto AddThinCurves = [](TkoPathData& Path, int Count) {
    Path.MoveTo({0, 0});
    for (int I = 0; I < Count; ++I) Path.CurveTo({0, 1}, {0, 2}, {0, (I % 2 ? 0 : 1e9f)});
  };
  const int PerCurve = 4096;
  // The number of capped curves whose points fit in one polygon beside the move's single point.
  const int Fits = static_cast<int>((TkoPathData::kMaxPolygonPoints - 1) / PerCurve);
  TkoPolygon Polygon;
  TkoPoint Size;
  TkoPathData Path;
  AddThinCurves(Path, Fits);
  Path.FlattenToPolygon(Polygon, Size, 1);
  EXPECT_EQ(Polygon.size(), 1u + static_cast<std::size_t>(Fits) * PerCurve);

  Path.Clear();
  AddThinCurves(Path, Fits + 1);
  // One more curve exceeds kMaxPolygonPoints. FlattenToPolygon then raises EOutOfResources and
  // leaves an empty polygon and a zero size, not a partial result.
  EXPECT_THROW(Path.FlattenToPolygon(Polygon, Size, 1), EOutOfResources);
  EXPECT_TRUE(Polygon.empty());
  EXPECT_EQ(Size, (TkoPoint{0, 0}));
  // The same from path text.
  std::string Text = "M 0,0";
  // Odd curves return to 0 and even ones reach 1e9, so every curve needs the full 4096 points.
  for (int I = 0; I <= Fits; ++I) Text += I % 2 ? " C 0,1 0,2 0,0" : " C 0,1 0,2 0,1000000000";
  TkoPathData FromText;
  FromText.SetData(Text);
  EXPECT_THROW(FromText.FlattenToPolygon(Polygon, Size, 1), EOutOfResources);
}

// "Path" bytes

const std::string TwoRecords12 = Bytes({2, 0, 0, 0,                                                    // count
                                        0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40,    // move (1, 2)
                                        1, 0, 0, 0, 0x00, 0x00, 0x00, 0xbf, 0x00, 0x00, 0x80, 0x40});  // line (-0.5, 4)

// WritePathBytes uses twelve-byte records. Reading them back gives the same move and line.
TEST(TkoPathData, PathBytesWriteACountAndTwelveByteRecords) {
  TkoPathData Path;
  Path.MoveTo({1, 2});
  Path.LineTo({-0.5f, 4});
  EXPECT_EQ(Path.WritePathBytes(), TwoRecords12);

  TkoPathData Read;
  Read.ReadPathBytes(TwoRecords12);
  EXPECT_EQ(Read.GetData(), "M 1,2 L -0.500,4 ");
}

// Exactly four bytes plus nine per point read as nine-byte records. Four plus twelve per point
// read as twelve-byte records, and any spare bytes after the records are ignored.
TEST(TkoPathData, PathBytesReadTheNineByteLayoutBySize) {
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Data;
  };
  const Case Cases[] = {
      {"9-byte records", Bytes({2, 0,    0,    0,                                     // 4 + 9 * 2 bytes
                                0, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40,    // move (1, 2)
                                1, 0x00, 0x00, 0x00, 0xbf, 0x00, 0x00, 0x80, 0x40}),  // line (-0.5, 4)
       "M 1,2 L -0.500,4 "},
      {"9-byte curve and close", Bytes({5, 0,    0,    0,                                   //
                                        0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // move (0, 0)
                                        2, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00,  // curve (10, 0)
                                        2, 0x00, 0x00, 0xb0, 0x40, 0x00, 0x00, 0x20, 0x41,  // curve (5.5, 10)
                                        2, 0x00, 0x00, 0x40, 0xc0, 0x00, 0x00, 0x80, 0x3e,  // curve (-3, 0.25)
                                        3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
       "M 0,0 C 10,0 5.500,10 -3,0.250 Z "},
      {"12-byte records", TwoRecords12, "M 1,2 L -0.500,4 "},
      {"12-byte records and spare bytes", TwoRecords12 + Bytes({7, 7, 7}), "M 1,2 L -0.500,4 "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoPathData Path;
    ChangeCounter Changes(Path);
    Path.ReadPathBytes(C.Bytes);
    EXPECT_EQ(Path.GetData(), C.Data);
    // Reading path bytes never fires OnChange, unlike SetData.
    EXPECT_EQ(Changes.Count, 0);
  }
}

// A count that is zero, negative or does not match the bytes is refused, and so is an unknown kind
// or a run of curve points not in threes. Each raises EConvertError, and the earlier points and
// the change count stay as they were, so nothing is replaced before the whole input passes.
TEST(TkoPathData, PathBytesThatAreMalformedAreRefusedAndChangeNothing) {
  const std::string Move12 = Bytes({0, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40});
  const std::string Curve12 = Bytes({2, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40});
  const std::string Line12 = Bytes({1, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40});
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case Cases[] = {
      {"no bytes", ""},
      {"no whole count", Bytes({1, 0, 0})},
      {"count 0", Bytes({0, 0, 0, 0})},
      {"count 0 with a record", Bytes({0, 0, 0, 0}) + Move12},
      {"negative count", Bytes({0xff, 0xff, 0xff, 0xff}) + Move12},
      {"most negative count", Bytes({0, 0, 0, 0x80}) + Move12},
      {"count beyond the records", Bytes({2, 0, 0, 0}) + Move12},
      {"10 bytes a record", Bytes({2, 0, 0, 0}) + Move12 + Bytes({0, 0, 0, 0, 0, 0, 0, 0})},
      {"largest count", Bytes({0xff, 0xff, 0xff, 0x7f}) + Move12},
      {"one curve point", Bytes({2, 0, 0, 0}) + Move12 + Curve12},
      {"two curve points then a line", Bytes({4, 0, 0, 0}) + Move12 + Curve12 + Curve12 + Line12},
      {"four curve points", Bytes({5, 0, 0, 0}) + Move12 + Curve12 + Curve12 + Curve12 + Curve12},
      {"unknown kind", Bytes({1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"negative kind", Bytes({1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"unknown 9-byte kind", Bytes({1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"9-byte curve point alone", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoPathData Path;
    Path.SetData("M 1,1 L 2,2");
    ChangeCounter Changes(Path);
    EXPECT_THROW(Path.ReadPathBytes(C.Bytes), EConvertError);
    EXPECT_EQ(Path.GetData(), "M 1,1 L 2,2 ");
    EXPECT_EQ(Changes.Count, 0);
  }
}

TEST(TkoPathData, PathBytesErrorsSayWhatIsWrong) {
  TkoPathData Path;
  try {
    Path.ReadPathBytes(Bytes({0xff, 0xff, 0xff, 0xff}));
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    // The message quotes the count as a signed number, -1 for four 0xff bytes.
    EXPECT_STREQ(E.what(), "\"Path\" data with a point count of -1");
  }
}

}  // namespace
}  // namespace ko

namespace ko {
namespace {

// An empty path writes no property. A path with points writes exactly one, named after the given
// prefix plus "Path", whose bytes equal WritePathBytes.
TEST(TkoPathDataStream, ThePathDataPropertyIsWrittenOnlyForAPathWithPoints) {
  TkoPathData Path;
  std::vector<TkoStreamProperty> Written;
  WriteObjectProperties(Path, Written);
  EXPECT_TRUE(Written.empty());
  Path.MoveTo(MakePoint(1, 2));
  Path.LineTo(MakePoint(3, 4));
  WriteObjectProperties(Path, Written, "Data.");
  ASSERT_EQ(Written.size(), 1u);
  EXPECT_EQ(Written[0].Name, "Data.Path");
  EXPECT_EQ(Written[0].Value.Bytes, Path.WritePathBytes());
}

}  // namespace
}  // namespace ko

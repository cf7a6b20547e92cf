// SPDX-License-Identifier: MIT
// TkoSelection, TkoSelectionPoint and TkoDesignFrame: moving and resizing by the grips
// through the mouse operations a host calls, the parent bounds, square and minimum
// sizes, hovering, painting, update rectangles that cover what the grips draw, hit tests
// at the edges, and the round trips through streams.
#include "vector/host/shapes/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/vector/host/shapes/shapes_test_support.h"
#include "tests/vector/host/shapes/stream_round_trip.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/paint_box.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/shape_registration.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {
namespace {

using shapes_test::AlphaOf;
using shapes_test::TPixelScene;
using shapes_test::TRecordingScene;
using Texts = std::vector<std::string>;
using Grip = TkoSelection::TGrip;

const TkoShiftState NoKeys{};
const TkoShiftState LeftHeld{TkoShift::ssLeft};
const TkoShiftState RightHeld{TkoShift::ssRight};

// A 200 x 200 parent at the host's origin holding a selection, so local, parent and host
// coordinates differ only by the selection's position; it counts the two events.
class SelectionDrag : public ::testing::Test {
 protected:
  // SetUp places the 200 x 200 parent at the host's origin, then the selection at (50, 50) with
  // size 100 x 50. In host coordinates the selection spans (50, 50, 150, 100), the rectangle that
  // most of the tables below start from.
  void SetUp() override {
    Parent = Scene.Add<TkoVisualObject>(0, 0, 200, 200);
    Selection = Place(50, 50, 100, 50);
  }

  // Frees any earlier selection so that each table case starts from a fresh object. It sets the
  // size without an update, then the position, then the parent, then the two counting handlers. It
  // does not reset Tracks or Changes, so callers that count must zero them themselves.
  TkoSelection* Place(float X, float Y, float W, float H) {
    if (Selection) TkoPersistent::Free(Selection);
    auto* S = new TkoSelection(nullptr);
    S->SetSizeNoUpdate(W, H);
    S->GetPosition()->SetPoint({X, Y});
    S->SetParent(Parent);
    S->SetOnTrack(TkoNotifyEvent([this](TkoPersistent*) { ++Tracks; }));
    S->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
    Selection = S;
    return S;
  }

  // A left-button press, one move and the release, at local points.
  void Drag(TkoPoint From, TkoPoint To) {
    // The last two arguments of MouseMove are the step since the press. Here one move covers the
    // whole way, and From and To are local to the selection as it stood at the press.
    Selection->MouseDown(TkoMouseButton::mbLeft, LeftHeld, From.X, From.Y);
    Selection->MouseMove(LeftHeld, To.X, To.Y, To.X - From.X, To.Y - From.Y);
    Selection->MouseUp(TkoMouseButton::mbLeft, NoKeys, To.X, To.Y);
  }

  // Position plus width and height. This equals host coordinates only because the parent sits at
  // the host's origin.
  TkoRect Bounds() const {
    const TkoPoint P = Selection->GetPosition()->GetPoint();
    return {P.X, P.Y, P.X + Selection->GetWidth(), P.Y + Selection->GetHeight()};
  }

  TRecordingScene Scene;
  TkoVisualObject* Parent = nullptr;
  TkoSelection* Selection = nullptr;
  int Tracks = 0;
  int Changes = 0;
};

// --- moving ---

TEST_F(SelectionDrag, ALeftDragOnTheFrameMovesItAndReportsOnTrackThenOnChange) {
  // 1. The press captures the mouse.
  Selection->MouseDown(TkoMouseButton::mbLeft, LeftHeld, 10, 10);
  // The host's Captured field holds the object that took the mouse on the press.
  EXPECT_EQ(Scene.Host->Captured, Selection);
  // 2. A move by (20, 15) moves the object by as much.
  Selection->MouseMove(LeftHeld, 30, 25, 20, 15);
  // The frame moves from (50, 50) to (70, 65) and keeps its size, so it becomes (70, 65, 170,
  // 115). OnTrack fires on the move, and OnChange waits for the release.
  EXPECT_EQ(Bounds(), (TkoRect{70, 65, 170, 115}));
  EXPECT_EQ(Tracks, 1);
  EXPECT_EQ(Changes, 0);
  // 3. The release ends the drag once.
  Selection->MouseUp(TkoMouseButton::mbLeft, NoKeys, 30, 25);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Scene.Host->Captured, nullptr);
  // 4. Moves after the release change nothing.
  Selection->MouseMove(LeftHeld, 60, 60, 30, 35);
  EXPECT_EQ(Bounds(), (TkoRect{70, 65, 170, 115}));
  EXPECT_EQ(Tracks, 1);
}

TEST_F(SelectionDrag, MovingKeepsTheObjectInsideItsParentWhenAsked) {
  struct Case {
    const char* Name;
    TkoRect Start;
    bool ParentBounds;
    TkoPoint To;  // from a press at (10, 10)
    TkoRect Expected;
  };
  // Traces with a press at (10, 10): a move to (-100, 10) shifts the frame by -110, giving a left
  // edge of -60, clamped to 0 with the width kept. A move to (200, 300) shifts it by (190, 290),
  // so the right and bottom edges stop at 200. For the 300-wide frame, the shift of 5 is undone by
  // the right-edge clamp to 200, which pulls the left edge to -100; the left-edge clamp does not
  // hold.
  const Case Cases[] = {
      {"past the left edge", {50, 50, 150, 100}, true, {-100, 10}, {0, 50, 100, 100}},
      {"past the right and bottom edges", {50, 50, 150, 100}, true, {200, 300}, {100, 150, 200, 200}},
      {"free to leave the parent", {50, 50, 150, 100}, false, {-100, 10}, {-60, 50, 40, 100}},
      {"wider than the parent: the last clamp wins", {0, 0, 300, 50}, true, {15, 10}, {-100, 0, 200, 50}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The start rectangle is given as edges, while Place takes a position and a size.
    Place(C.Start.Left, C.Start.Top, RectWidth(C.Start), RectHeight(C.Start));
    Selection->SetParentBounds(C.ParentBounds);
    Drag({10, 10}, C.To);
    EXPECT_EQ(Bounds(), C.Expected);
  }
}

// --- resizing ---

TEST_F(SelectionDrag, EachGripMovesItsCornerAndKeepsTheOppositeOne) {
  // The selection is (50, 50, 150, 100); presses on the corners themselves.
  struct Case {
    const char* Name;
    TkoPoint From, To;
    TkoRect Expected;
  };
  // Each press falls on the corner it names. Host results for right-bottom: the mouse at local
  // (120, 70) is host (170, 120). For left-top: local (-10, -20) is host (40, 30). Past the
  // parent, host (350, 350) stops at 200. For 5 x 5: local (5, 5) leaves a 5 x 5 frame, which is
  // raised to the default minimum of 15, giving (50, 50, 65, 65).
  const Case Cases[] = {
      {"right-bottom", {100, 50}, {120, 70}, {50, 50, 170, 120}},
      {"left-top", {0, 0}, {-10, -20}, {40, 30, 150, 100}},
      {"right-top", {100, 0}, {110, -10}, {50, 40, 160, 100}},
      {"left-bottom", {0, 50}, {-10, 60}, {40, 50, 150, 110}},
      // A left or top edge goes to the mouse plus the press point: (40 + 2, 30 + 1).
      {"left-top, pressed off the corner", {2, 1}, {-10, -20}, {42, 31, 150, 100}},
      {"right-bottom past the parent: clamped to it", {100, 50}, {300, 300}, {50, 50, 200, 200}},
      {"right-bottom below the minimum size", {100, 50}, {5, 5}, {50, 50, 65, 65}},
      // Past the opposite corner the rectangle flips about the corner that stays, never
      // collapsed to the minimum size beyond it.
      {"left-top past the right-bottom corner", {0, 0}, {130, 70}, {150, 100, 180, 120}},
      {"right-bottom past the left-top corner", {100, 50}, {-30, -20}, {20, 30, 50, 50}},
      {"right-top past the left edge only", {100, 0}, {-40, 10}, {10, 60, 50, 100}},
      {"left-bottom past the top edge only", {0, 50}, {-10, -30}, {40, 20, 150, 50}},
      {"left-top past the parent's corner: clamped, flipped", {0, 0}, {300, 300}, {150, 100, 200, 200}},
      {"just past: the minimum size, up to the corner that stays", {100, 50}, {-5, 20}, {35, 50, 50, 70}},
      {"left-top short of the minimum: stops the minimum before the corner", {0, 0}, {95, 45}, {135, 85, 150, 100}},
  };
  // More flip traces: left-top to host (180, 120) keeps (150, 100) and spans out to the mouse.
  // Right-bottom to host (45, 70) crosses the left edge by only 5, below the minimum 15, so the
  // new width is 15, ending at 50. Left-top to host (145, 95) leaves 5 x 5, so the edges stop at
  // 150 - 15 and 100 - 15.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Place(50, 50, 100, 50);
    // Each case makes exactly one move and one release, so it expects one OnTrack and one
    // OnChange.
    Tracks = Changes = 0;
    Drag(C.From, C.To);
    EXPECT_EQ(Bounds(), C.Expected);
    EXPECT_EQ(Tracks, 1);
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(SelectionDrag, ADragGoesOnWithTheMirroredGripPastTheOppositeCorner) {
  // One drag goes on with the mirrored grip: past the corner, further, and back again.
  Place(50, 50, 100, 50);
  // The target is given in host coordinates and turned into local coordinates with the current
  // position. This is needed because the position changes during the resize. The step arguments
  // are zero, so these expectations rest on the point passed, not on the step.
  const auto MoveTo = [this](TkoPoint Host) {
    const TkoPoint P = Selection->GetPosition()->GetPoint();
    Selection->MouseMove(LeftHeld, Host.X - P.X, Host.Y - P.Y, 0, 0);
  };
  // The press is on the exact left-top corner, so no press offset enters the results.
  Selection->MouseDown(TkoMouseButton::mbLeft, LeftHeld, 0, 0);
  MoveTo({180, 120});
  // The mouse at (180, 120) has passed the kept corner (150, 100), and the grip now acts as the
  // right-bottom one.
  EXPECT_EQ(Bounds(), (TkoRect{150, 100, 180, 120}));
  MoveTo({190, 130});
  EXPECT_EQ(Bounds(), (TkoRect{150, 100, 190, 130}));
  // Crossing back over (150, 100) flips it again, and (150, 100) stays the right-bottom corner.
  MoveTo({100, 80});
  EXPECT_EQ(Bounds(), (TkoRect{100, 80, 150, 100}));
  MoveTo({60, 70});
  EXPECT_EQ(Bounds(), (TkoRect{60, 70, 150, 100}));
  Selection->MouseUp(TkoMouseButton::mbLeft, NoKeys, 0, 0);
}

TEST_F(SelectionDrag, ProportionalMakesASquareOfTheRoundedMeanButNotBelowTheMinimum) {
  struct Case {
    const char* Name;
    TkoPoint From, To;
    TkoRect Expected;
  };
  // Host traces: left-top at (40, 30) gives 110 x 70, with a mean of 90, anchored at (150, 100),
  // so it becomes (60, 10, 150, 100). Right-top at (160, 40) gives 110 x 60, with a mean of 85,
  // keeping the left edge 50 and the bottom edge 100. Left-bottom at (40, 110) gives 110 x 60,
  // keeping the top edge 50 and the right edge 150. Right-bottom at (52, 60) gives 2 x 10, with a
  // mean of 6, raised to the minimum 15.
  const Case Cases[] = {
      {"right-bottom: 120 x 70 becomes 95 x 95", {100, 50}, {120, 70}, {50, 50, 145, 145}},
      {"right-bottom: 121 x 70, 95.5 rounds to the even 96", {100, 50}, {121, 70}, {50, 50, 146, 146}},
      {"left-top: 110 x 70 becomes 90 x 90 ending at (150, 100)", {0, 0}, {-10, -20}, {60, 10, 150, 100}},
      {"right-top: 110 x 60 becomes 85 x 85 ending at the bottom 100", {100, 0}, {110, -10}, {50, 15, 135, 100}},
      {"left-bottom: 110 x 60 becomes 85 x 85 ending at the right 150", {0, 50}, {-10, 60}, {65, 50, 150, 135}},
      {"right-bottom: 2 x 10 becomes 6 x 6, then the minimum 15", {100, 50}, {2, 10}, {50, 50, 65, 65}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Place(50, 50, 100, 50);
    // This is set after Place, because Place builds a new object with its defaults.
    Selection->SetProportional(true);
    Drag(C.From, C.To);
    EXPECT_EQ(Bounds(), C.Expected);
  }
}

TEST_F(SelectionDrag, APressWhereGripsOverlapTakesTheLeftTopGrip) {
  Place(50, 50, 4, 4);
  // Without lowering the minimum, the 10 x 10 result below would be raised to the default 15.
  Selection->SetMinSize(1);
  // (2, 2) lies on all four grips; as the left-top grip the drag moves the top-left corner
  // to (42 + 2, 42 + 2), keeping the bottom-right corner at (54, 54).
  Drag({2, 2}, {-8, -8});
  EXPECT_EQ(Bounds(), (TkoRect{44, 44, 54, 54}));
}

TEST_F(SelectionDrag, TheRightButtonNeitherMovesNorResizesNorReports) {
  // The right button is held through the whole sequence, and no bounds change and no event is
  // expected.
  Selection->MouseDown(TkoMouseButton::mbRight, RightHeld, 10, 10);
  Selection->MouseMove(RightHeld, 40, 40, 30, 30);
  Selection->MouseUp(TkoMouseButton::mbRight, NoKeys, 40, 40);
  EXPECT_EQ(Bounds(), (TkoRect{50, 50, 150, 100}));
  EXPECT_EQ(Tracks, 0);
  EXPECT_EQ(Changes, 0);
}

TEST_F(SelectionDrag, OnTrackMayFreeTheSelection) {
  // The handler frees the selection from inside OnTrack and clears the fixture's pointer, so Place
  // never frees it a second time.
  Selection->SetOnTrack(TkoNotifyEvent([this](TkoPersistent* Sender) {
    TkoPersistent::Free(Sender);
    Selection = nullptr;
  }));
  // The press is on the right-bottom corner, so the following move is a resize and fires OnTrack.
  Selection->MouseDown(TkoMouseButton::mbLeft, LeftHeld, 100, 50);
  Selection->MouseMove(LeftHeld, 120, 70, 20, 20);
  EXPECT_EQ(Selection, nullptr);
  // After the free, the parent no longer lists the selection as a child.
  EXPECT_EQ(Parent->GetChildrenCount(), 0);
}

// --- hovering ---

TEST_F(SelectionDrag, TheMouseRestingOnAGripLightsItUntilTheMouseLeaves) {
  // Cleared so that only the repaints caused by hovering are counted.
  Scene.Host->UpdateRects.clear();
  // Local (101, 49) lies within 3 of the right-bottom corner (100, 50). No button is held, so the
  // move counts as hovering.
  Selection->MouseMove(NoKeys, 101, 49, 0, 0);
  EXPECT_TRUE(Selection->IsGripHovered(Grip::RightBottom));
  EXPECT_FALSE(Selection->IsGripHovered(Grip::LeftTop));
  EXPECT_EQ(Scene.Host->UpdateRects.size(), 1u) << "the change repaints";
  // Still on the same grip, so the hovered grip does not change.
  Selection->MouseMove(NoKeys, 102, 50, 1, 1);
  EXPECT_EQ(Scene.Host->UpdateRects.size(), 1u) << "no change, no repaint";

  // Only the hovered grip's fill differs from the other three.
  Scene.Paint(*Selection);
  std::vector<TkoColor> GripFills;
  for (const TkoRecordedCall& C : Scene.Recorder.Calls)
    if (C.Name == "FillEllipse") GripFills.push_back(C.State.Fill.Color);
  // Painted left-top, right-top, left-bottom, right-bottom.
  EXPECT_EQ(GripFills, (std::vector<TkoColor>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000}));

  // Leaving the object clears the hover state.
  Selection->MouseLeave();
  EXPECT_FALSE(Selection->IsGripHovered(Grip::RightBottom));
}

TEST_F(SelectionDrag, HoverIsLeftAloneWhileAButtonIsHeld) {
  // With the left button held, resting on the right-bottom corner does not set the hover.
  Selection->MouseMove(LeftHeld, 100, 50, 0, 0);
  EXPECT_FALSE(Selection->IsGripHovered(Grip::RightBottom));
}

// --- hit test ---

TEST_F(SelectionDrag, HitsInsideTheFrameAndOnTheGripsEdgesIncluded) {
  struct Case {
    float X, Y;
    bool Hit;
    const char* Why;
  };
  // Host points; the selection is (50, 50, 150, 100) with grips 3 wide each way.
  const Case Cases[] = {
      {51, 60, true, "just inside the frame"},
      {50, 60, false, "on the left edge, away from the grips"},
      {150, 75, false, "on the right edge, away from the grips"},
      {47, 47, true, "the outer corner of the left-top grip"},
      {46.9f, 50, false, "just beyond the left-top grip"},
      {153, 103, true, "the outer corner of the right-bottom grip"},
      {153.5f, 100, false, "just beyond the right-bottom grip"},
      {150, 47, true, "on the right-top grip"},
      {47, 100, true, "on the left-bottom grip"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Selection->PointInObject(C.X, C.Y), C.Hit);
  }
}

// --- settings ---

TEST(TkoSelection, ClampsItsGripSizeAndMinimumSize) {
  // Held without a parent or a host.
  TkoOwned<TkoSelection> S(new TkoSelection(nullptr));
  struct Case {
    float Given, Stored;
  };
  // Grip sizes are clamped to the range 1 to 20. Zero, negative and NaN values are stored as 1,
  // and a fractional size inside the range is kept.
  const Case Grips[] = {{25, 20}, {0, 1}, {-4, 1}, {7.5f, 7.5f}, {std::numeric_limits<float>::quiet_NaN(), 1}};
  for (const Case& C : Grips) {
    S->SetGripSize(C.Given);
    EXPECT_EQ(S->GetGripSize(), C.Stored) << C.Given;
  }
  // A minimum size below 1, including 0, is stored as 1.
  S->SetMinSize(-5);
  EXPECT_EQ(S->GetMinSize(), 1);
  S->SetMinSize(0);
  EXPECT_EQ(S->GetMinSize(), 1);
  S->SetMinSize(30);
  EXPECT_EQ(S->GetMinSize(), 30);
}

TEST(TkoSelection, ItsAbsoluteRectangleLeavesRoomAroundTheFrame) {
  TkoOwned<TkoSelection> S(new TkoSelection(nullptr));
  S->SetSizeNoUpdate(100, 50);
  S->GetPosition()->SetPoint({50, 50});
  // With the default settings, the frame (50, 50, 150, 100) is widened by 5 on each side.
  EXPECT_EQ(S->GetAbsoluteRect(), (TkoRect{45, 45, 155, 105}));
}

// --- painting and update rectangles ---

TEST(TkoSelection, PaintsADashedFrameAndFourRoundGrips) {
  TRecordingScene Scene;
  auto* S = Scene.Add<TkoSelection>(10, 20, 100, 50);
  Scene.Paint(*S);
  // In local coordinates, the frame is inset by half of its 1-unit stroke. The grips are circles
  // of radius 3, centred on each corner, each filled before it is outlined.
  EXPECT_EQ(Scene.Drawing(), (Texts{
                                 "DrawRect((0.500,0.500,99.500,49.500),0,0,[muCornerTopLeft,muCornerTopRight,"
                                 "muCornerBottomLeft,muCornerBottomRight],1,muCornerRound)",
                                 "FillEllipse((-3,-3,3,3),1)",
                                 "DrawEllipse((-3,-3,3,3),1)",
                                 "FillEllipse((97,-3,103,3),1)",
                                 "DrawEllipse((97,-3,103,3),1)",
                                 "FillEllipse((-3,47,3,53),1)",
                                 "DrawEllipse((-3,47,3,53),1)",
                                 "FillEllipse((97,47,103,53),1)",
                                 "DrawEllipse((97,47,103,53),1)",
                             }));
  // The first recorded DrawRect is the frame. It is dashed, while the grip outlines are solid.
  const TkoRecordedCall& Frame = Scene.Call("DrawRect");
  EXPECT_EQ(Frame.State.StrokeDash, TkoStrokeDash::muDashDash);
  EXPECT_EQ(Frame.State.Stroke, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFF1072C5}));
  EXPECT_EQ(Frame.State.StrokeThickness, 1);
  EXPECT_EQ(Scene.Call("DrawEllipse").State.StrokeDash, TkoStrokeDash::muDashSolid);

  // With the selection hidden, a fresh paint records no calls at all.
  S->SetHideSelection(true);
  Scene.Paint(*S);
  EXPECT_TRUE(Scene.Drawing().empty());
}

// The ink of one painted object, in host pixels; Right and Bottom exclusive.
TkoRect InkRect(TPixelScene& Scene) {
  // The left and top bounds start at the largest values and the right and bottom bounds at 0, so
  // each inked pixel narrows them. If no pixel is inked, the result is inverted: (width, height,
  // 0, 0).
  int L = Scene.Target.GetWidth(), T = Scene.Target.GetHeight(), R = 0, B = 0;
  for (int Y = 0; Y < Scene.Target.GetHeight(); ++Y)
    for (int X = 0; X < Scene.Target.GetWidth(); ++X) {
      // Only alpha decides whether a pixel is ink, whatever its colour.
      if (AlphaOf(Scene.Pixel(X, Y)) == 0) continue;
      L = std::min(L, X);
      T = std::min(T, Y);
      R = std::max(R, X + 1);
      B = std::max(B, Y + 1);
    }
  return {static_cast<float>(L), static_cast<float>(T), static_cast<float>(R), static_cast<float>(B)};
}

::testing::AssertionResult Covers(const TkoRect& Area, const TkoRect& Ink) {
  // The comparisons are inclusive, so an area equal to the ink covers it.
  if (Area.Left <= Ink.Left && Area.Top <= Ink.Top && Area.Right >= Ink.Right && Area.Bottom >= Ink.Bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << Area.Left << ", " << Area.Top << ", " << Area.Right << ", "
                                       << Area.Bottom << ") does not cover the ink (" << Ink.Left << ", " << Ink.Top
                                       << ", " << Ink.Right << ", " << Ink.Bottom << ")";
}

TEST(TkoSelection, ItsUpdateRectangleCoversTheGripsItDrawsAtEverySize) {
  // The sizes range from below the default up to the largest size the setter accepts.
  for (const float Size : {1.f, 3.f, 10.f, 20.f}) {
    SCOPED_TRACE(Size);
    TPixelScene Scene(200, 150);
    auto* S = Scene.Add<TkoSelection>(40, 40, 100, 50);
    S->SetGripSize(Size);
    Scene.Paint(*S);
    const TkoRect Ink = InkRect(Scene);
    // This first checks that grips of this size were really drawn out to their reach, so that the
    // coverage check has something to cover.
    ASSERT_LT(Ink.Left, 40 - Size + 1) << "the grips reach out by their size";
    // Both rectangles are in host pixels, since the ink is read from the host's target.
    EXPECT_TRUE(Covers(S->GetUpdateRect(), Ink));
  }
}

TEST(TkoSelection, ShrinkingTheGripsRepaintsWhereTheLargeOnesWere) {
  TRecordingScene Scene;
  auto* S = Scene.Add<TkoSelection>(40, 40, 100, 50);
  S->SetGripSize(20);
  Scene.Host->UpdateRects.clear();
  S->SetGripSize(2);
  ASSERT_FALSE(Scene.Host->UpdateRects.empty());
  // Grips of 20 reach 20.5 beyond the corners.
  EXPECT_TRUE(Covers(Scene.Host->UpdateRects.front(), {19.5f, 19.5f, 160.5f, 110.5f}));
}

// --- TkoSelectionPoint ---

TEST(TkoSelectionPoint, StaysSixBySixWhateverSizeItIsGiven) {
  TkoOwned<TkoSelectionPoint> P(new TkoSelectionPoint(nullptr));
  // The size is fixed at 6 x 6: both setters leave it unchanged, and the point captures the mouse
  // by itself.
  EXPECT_EQ(P->GetWidth(), 6);
  P->SetWidth(40);
  P->SetHeight(1);
  EXPECT_EQ(P->GetWidth(), 6);
  EXPECT_EQ(P->GetHeight(), 6);
  EXPECT_TRUE(P->GetAutoCapture());
}

TEST(TkoSelectionPoint, ItsHandleIsCentredOnItsOrigin) {
  TkoOwned<TkoSelectionPoint> P(new TkoSelectionPoint(nullptr));
  P->GetPosition()->SetPoint({20, 20});
  struct Case {
    float X, Y;
    bool Hit;
  };
  // A hit needs both offsets from the origin to be strictly under 3. (22.9, 17.1) lies 2.9 away on
  // each axis, so it is a hit even though it is more than 3 away from the origin along the
  // diagonal.
  const Case Cases[] = {
      {20, 20, true},  {22.9f, 17.1f, true}, {23, 20, false}, {17, 20, false},  // |x| < 3, edges excluded
      {25, 25, false},  // inside the 6 x 6 rectangle but off the handle
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "(" << C.X << ", " << C.Y << ")");
    EXPECT_EQ(P->PointInObject(C.X, C.Y), C.Hit);
  }
}

TEST(TkoSelectionPoint, ALeftDragPutsItsOriginUnderTheMouseInsideItsParent) {
  TRecordingScene Scene;
  // The parent is 100 x 100 at the origin, which gives the drag its limits.
  auto* Parent = Scene.Add<TkoVisualObject>(0, 0, 100, 100);
  auto* P = new TkoSelectionPoint(nullptr);
  P->GetPosition()->SetPoint({10, 10});
  P->SetParent(Parent);
  int Tracks = 0, Changes = 0;
  P->SetOnTrack(TkoNotifyEvent([&](TkoPersistent*) { ++Tracks; }));
  P->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));

  // 1. A right press starts no drag.
  P->MouseDown(TkoMouseButton::mbRight, RightHeld, 0, 0);
  // A right-button press leaves the point where it was and reports nothing.
  P->MouseMove(RightHeld, 20, 30, 20, 30);
  P->MouseUp(TkoMouseButton::mbRight, NoKeys, 20, 30);
  EXPECT_EQ(P->GetPosition()->GetPoint(), (TkoPoint{10, 10}));
  EXPECT_EQ(Changes, 0);
  // 2. A left drag to the local point (20, 30) puts the origin at (30, 40).
  P->MouseDown(TkoMouseButton::mbLeft, LeftHeld, 0, 0);
  EXPECT_TRUE(P->GetDragging());
  // From (10, 10), local (20, 30) lands the origin at host (30, 40).
  P->MouseMove(LeftHeld, 20, 30, 20, 30);
  EXPECT_EQ(P->GetPosition()->GetPoint(), (TkoPoint{30, 40}));
  EXPECT_EQ(Tracks, 1);
  // 3. Past the parent's edges it stops at them.
  P->MouseMove(LeftHeld, 200, -100, 180, -130);
  EXPECT_EQ(P->GetPosition()->GetPoint(), (TkoPoint{100, 0}));
  // 4. The release reports once.
  P->MouseUp(TkoMouseButton::mbLeft, NoKeys, 0, 0);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(P->GetDragging());
}

TEST(TkoSelectionPoint, LightsUpUnderTheMouseOrWhenSelected) {
  TRecordingScene Scene;
  auto* P = Scene.Add<TkoSelectionPoint>(20, 20, 6, 6);
  // Paints the point afresh and checks that the handle is a radius-3 circle around the origin with
  // the same outline colour as the selection's frame. It returns the handle's fill colour.
  const auto FillOfHandle = [&] {
    Scene.Paint(*P);
    EXPECT_EQ(Scene.Call("FillEllipse").Args, "(-3,-3,3,3),1");
    EXPECT_EQ(Scene.Call("DrawEllipse").State.Stroke, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFF1072C5}));
    return Scene.Call("FillEllipse").State.Fill.Color;
  };
  EXPECT_EQ(FillOfHandle(), 0xFFFFFFFFu);
  Scene.Host->UpdateRects.clear();
  P->MouseEnter();
  // Entering the point adds exactly one update rectangle, and leaving it adds one more.
  EXPECT_EQ(Scene.Host->UpdateRects.size(), 1u);
  EXPECT_EQ(FillOfHandle(), 0xFFFF0000u);
  P->MouseLeave();
  EXPECT_EQ(Scene.Host->UpdateRects.size(), 2u);
  EXPECT_EQ(FillOfHandle(), 0xFFFFFFFFu);
  // Being the host's selected object lights the handle without any hover. The field is cleared
  // again afterwards.
  Scene.Host->Selected = P;
  EXPECT_EQ(FillOfHandle(), 0xFFFF0000u);
  Scene.Host->Selected = nullptr;
}

TEST(TkoSelectionPoint, ItsUpdateRectangleCoversTheHandleAroundItsOrigin) {
  TPixelScene Scene(40, 40);
  auto* P = Scene.Add<TkoSelectionPoint>(20, 20, 6, 6);
  Scene.Paint(*P);
  const TkoRect Ink = InkRect(Scene);
  // Like the grip test, this first makes sure the outline was drawn beyond the radius before
  // checking coverage.
  ASSERT_LT(Ink.Left, 17.5f) << "the outline reaches half a unit beyond the radius";
  EXPECT_TRUE(Covers(P->GetUpdateRect(), Ink));
}

// --- TkoDesignFrame ---

TEST(TkoDesignFrame, DrawsNothingAndNeverReports) {
  TRecordingScene Scene;
  // A left drag on the design frame neither moves it nor fires either event.
  auto* F = Scene.Add<TkoDesignFrame>(10, 10, 50, 50);
  int Fired = 0;
  F->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Fired; }));
  F->SetOnTrack(TkoNotifyEvent([&](TkoPersistent*) { ++Fired; }));
  Scene.Paint(*F);
  EXPECT_TRUE(Scene.Drawing().empty());
  F->MouseDown(TkoMouseButton::mbLeft, LeftHeld, 5, 5);
  F->MouseMove(LeftHeld, 25, 25, 20, 20);
  F->MouseUp(TkoMouseButton::mbLeft, NoKeys, 25, 25);
  EXPECT_EQ(Fired, 0);
  EXPECT_EQ(F->GetPosition()->GetPoint(), (TkoPoint{10, 10}));
}

// --- registration and streams ---

TEST(TkoSelection, StartUpOffersTheContentShapesAndTheDesignObjectsByCategory) {
  RegisterShapeClasses();
  // Looks the class up by scanning the category registry for its entry, and returns "(none)" if no
  // category lists it.
  const auto Category = [](const TkoClassInfo& Class) {
    for (const auto& [Name, Registered] : CategoryRegistry())
      if (Registered == &Class) return Name;
    return std::string("(none)");
  };
  for (const TkoClassInfo* Class :
       {&TkoText::ClassInfo, &TkoPath::ClassInfo, &TkoImage::ClassInfo, &TkoPaintBox::ClassInfo}) {
    // The content shapes are listed under "Shapes", and each can also be found by its name.
    EXPECT_EQ(Category(*Class), "Shapes") << Class->Name;
    EXPECT_EQ(FindClass(Class->Name), Class);
  }
  for (const TkoClassInfo* Class :
       {&TkoSelection::ClassInfo, &TkoSelectionPoint::ClassInfo, &TkoDesignFrame::ClassInfo}) {
    // The selection, the selection point and the design frame are listed under "Design".
    EXPECT_EQ(Category(*Class), "Design") << Class->Name;
    EXPECT_EQ(FindClass(Class->Name), Class);
  }
}

TEST(TkoSelection, PublishedPropertiesRoundTripThroughStreams) {
  ExpectPublishedPropertiesRoundTrip(TkoSelection::ClassInfo);
  ExpectPublishedPropertiesRoundTrip(TkoDesignFrame::ClassInfo);
}

TEST(TkoSelectionPoint, WritesItsFixedSizeAndRoundTripsItsOwnProperties) {
  // The visual object declares 50 x 50, so the handle's 6 x 6 is always written.
  TkoOwned<TkoSelectionPoint> Fresh(new TkoSelectionPoint(nullptr));
  Texts Names;
  // Only properties that differ from their defaults are written. The point's fixed 6 x 6 differs
  // from the visual object's declared size, so a fresh point writes only these two.
  for (const TkoStreamProperty& P : WriteComponentRecord(*Fresh).Properties) Names.push_back(P.Name);
  EXPECT_EQ(Names, (Texts{"Width", "Height"}));

  TkoOwned<TkoSelectionPoint> Changed(new TkoSelectionPoint(nullptr));
  // Both values differ from the defaults, so the round trip has to carry them.
  Changed->SetParentBounds(false);
  Changed->GetPosition()->SetPoint({12, 34});
  shapes_test::ExpectStreamRoundTrip(*Changed);
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// The extruded shapes on the recording canvas: the boxes they hand the extrusion, the
// outline kept between frames, the 2D points their mouse events give, and the tiles of a
// path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scene3d/objects/text/qe_shape3d.h"
#include "tests/scene3d/objects/text/text_objects_fixture.h"
#include "vector/core/objects/class_registry.h"

namespace ko {
namespace {

// The centre, size and bounds of each FillExtrudedPath the last Render made.
struct TExtrusion {
  // The centre (CX, CY, CZ), the size (SX, SY, SZ) and the bounds L, T, R, B, read in that order
  // from one recorded FillExtrudedPath call.
  float CX, CY, CZ, SX, SY, SZ, L, T, R, B;
};
std::vector<TExtrusion> Extrusions(TqeRecordingCanvas& Canvas) {
  std::vector<TExtrusion> Result;
  for (const std::string& Call : Canvas.CallsStartingWith("FillExtrudedPath")) {
    // Zero-initialised, so a field sscanf fails to fill reads 0. The entry is still pushed after
    // the failed check, leaving the count of calls intact.
    TExtrusion E{};
    EXPECT_EQ(std::sscanf(Call.c_str(), "FillExtrudedPath((%f,%f,%f),(%f,%f,%f),(%f,%f,%f,%f)", &E.CX, &E.CY, &E.CZ,
                          &E.SX, &E.SY, &E.SZ, &E.L, &E.T, &E.R, &E.B),
              10)
        << Call;
    Result.push_back(E);
  }
  return Result;
}

TEST_F(TextObjectsTest, FlatnessHasAFloor) {
  auto* Shape = Make<TqeEllipse3D>();
  EXPECT_EQ(Shape->GetFlatness(), 1);
  // 0.1 is below the floor and reads back as 0.25.
  Shape->SetFlatness(0.1f);
  EXPECT_EQ(Shape->GetFlatness(), 0.25f);
  // Setting 3 first means that, had NaN been ignored, the check below would read 3 rather than
  // 0.25.
  Shape->SetFlatness(3);
  Shape->SetFlatness(NAN);
  EXPECT_EQ(Shape->GetFlatness(), 0.25f) << "NaN takes the least";
  Shape->SetFlatness(-INFINITY);
  EXPECT_EQ(Shape->GetFlatness(), 0.25f);
  // A path starts at flatness 2, not the ellipse's 1.
  EXPECT_EQ(Make<TqePath3D>()->GetFlatness(), 2);
}

TEST_F(TextObjectsTest, ShapesDrawAroundTheirOriginFromTheAreasCorner) {
  auto* Rect = Make<TqeRectangle3D>();
  Rect->SetWidth(4);
  Rect->SetHeight(2);
  Rect->SetDepth(0.5f);
  Rect->GetMaterial()->SetDiffuseColor(0xFF336699u);
  Rect->SetOpacity(0.5f);
  RenderOnce(*Rect);
  const std::string Call = Canvas().CallsStartingWith("FillExtrudedPath").at(0);
  // The call's last 13 characters carry the colour. Opacity 0.5 turns the alpha 0xFF into 0x7F and
  // leaves the colour channels as the material gives them.
  EXPECT_EQ(Call.substr(Call.size() - 13), ",1) #7F336699") << "faded once, by the material's colour";
  // The drawing frame's origin is the area's corner, so the area's centre is the origin.
  const auto E = Extrusions(Canvas());
  ASSERT_EQ(E.size(), 1u);
  EXPECT_FLOAT_EQ(E[0].CX, 2);
  EXPECT_FLOAT_EQ(E[0].CY, 1);
  EXPECT_FLOAT_EQ(E[0].SX, 4);
  EXPECT_FLOAT_EQ(E[0].SY, 2);
  EXPECT_FLOAT_EQ(E[0].SZ, 0.5f);
  EXPECT_FLOAT_EQ(Canvas().GetWorldMatrix().M[3][0], -2);
  EXPECT_FLOAT_EQ(Canvas().GetWorldMatrix().M[3][1], -1);
}

TEST_F(TextObjectsTest, OutlineIsBuiltOnceUntilSomethingItDependsOnChanges) {
  auto* Text = Make<TqeText3D>();
  Text->SetText(u"Outline");
  for (int Frame = 0; Frame < 3; ++Frame) RenderOnce(*Text);
  EXPECT_EQ(Text->GetOutlineBuilds(), 1);
  // Extrusions reads only the last Render's calls, so a single entry here means the third frame
  // still drew, reusing the one outline.
  ASSERT_EQ(Extrusions(Canvas()).size(), 1u) << "drawn on every frame all the same";
  Text->SetDepth(2);
  Text->GetPosition()->SetPoint({1, 2, 3});
  Text->SetOpacity(0.5f);
  RenderOnce(*Text);
  EXPECT_EQ(Text->GetOutlineBuilds(), 1) << "depth, place and opacity leave the outline as it is";
  EXPECT_FLOAT_EQ(Extrusions(Canvas())[0].SZ, 2);

  // Each change is followed by two renders. The build count must rise by exactly one, which shows
  // the first render rebuilds and the second reuses.
  const struct {
    const char* What;
    std::function<void()> Change;
  } Changes[] = {
      {"text", [&] { Text->SetText(u"Changed"); }},
      {"font", [&] { Text->GetFont()->SetSize(20); }},
      {"width", [&] { Text->SetWidth(5); }},
      {"height", [&] { Text->SetHeight(2); }},
      {"word wrap", [&] { Text->SetWordWrap(false); }},
      {"stretch", [&] { Text->SetStretch(true); }},
      {"alignment", [&] { Text->SetHorzTextAlign(TkoTextAlign::muTextAlignFar); }},
      {"flatness", [&] { Text->SetFlatness(0.5f); }},
  };
  std::int64_t Builds = Text->GetOutlineBuilds();
  for (const auto& C : Changes) {
    SCOPED_TRACE(C.What);
    const int Asked = Scene->Invalidations;
    C.Change();
    EXPECT_GT(Scene->Invalidations, Asked) << "a new frame is asked for";
    RenderOnce(*Text);
    RenderOnce(*Text);
    EXPECT_EQ(Text->GetOutlineBuilds(), ++Builds);
  }
}

TEST_F(TextObjectsTest, TextKeepsItsSizeCentredInTheArea) {
  auto* Text = Make<TqeText3D>();
  Text->SetText(u"Hi");
  Text->SetHeight(2);
  RenderOnce(*Text);
  auto E = Extrusions(Canvas());
  ASSERT_EQ(E.size(), 1u);
  // The 3 x 2 area is the box: the text stands at its place in it, an em of 1.2 units.
  EXPECT_FLOAT_EQ(E[0].SX, 3);
  EXPECT_FLOAT_EQ(E[0].SY, 2);
  EXPECT_FLOAT_EQ(E[0].L, 0);
  EXPECT_FLOAT_EQ(E[0].R, 30);
  Text->SetStretch(true);
  RenderOnce(*Text);
  E = Extrusions(Canvas());
  ASSERT_EQ(E.size(), 1u);
  EXPECT_FLOAT_EQ(E[0].SX, 3);
  EXPECT_FLOAT_EQ(E[0].SY, 2);
  // With stretch on, the bounds are sent as zeros instead of the area's layout box.
  EXPECT_FLOAT_EQ(E[0].L, 0) << "no bounds: the outline's own box fills the area";
  EXPECT_FLOAT_EQ(E[0].R, 0);
}

TEST_F(TextObjectsTest, UnwrappedTextLongerThanTheAreaIsNeverSqueezed) {
  const std::u16string Long = u"A line much longer than its box";
  const TkoOwned<TkoCanvas> Layout = MakeTextLayoutCanvas(TqeFont());
  ASSERT_TRUE(Layout);
  // Divided by 10 to turn layout units into scene units, as the ratio check in the loop confirms.
  // More than 6 is at least twice the default width of 3.
  const float Measured = Layout->TextWidth(Long) / 10;
  ASSERT_GT(Measured, 6);
  auto* Text = Make<TqeText3D>();
  Text->SetText(Long);
  Text->SetWordWrap(false);
  for (TkoTextAlign Align :
       {TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignCenter, TkoTextAlign::muTextAlignFar}) {
    SCOPED_TRACE(static_cast<int>(Align));
    Text->SetHorzTextAlign(Align);
    RenderOnce(*Text);
    const auto E = Extrusions(Canvas());
    ASSERT_EQ(E.size(), 1u);
    EXPECT_NEAR(E[0].SX, Measured, 0.5f) << "the box is as wide as the text";
    EXPECT_NEAR(E[0].SX * 10, E[0].R - E[0].L, 0.01f) << "one layout unit per tenth of a unit";
    // 1.5 is half the default area width of 3. The widened box stays centred there whatever the
    // alignment.
    EXPECT_FLOAT_EQ(E[0].CX, 1.5f) << "around the same centre";
  }
}

TEST_F(TextObjectsTest, TextThatCannotBeLaidOutDrawsNothing) {
  auto* Text = Make<TqeText3D>();
  RenderOnce(*Text);
  EXPECT_TRUE(Extrusions(Canvas()).empty()) << "no text";
  Text->SetText(u"   ");
  RenderOnce(*Text);
  // Text made only of spaces produces no extrusion, just like no text at all.
  EXPECT_TRUE(Extrusions(Canvas()).empty()) << "blanks have no outline";
}

// Records the shape points its mouse operations get.
class TPointShape : public TqeRectangle3D {
 public:
  using TqeRectangle3D::TqeRectangle3D;
  std::vector<std::string> Log;
  void ShapeMouseDown(TkoMouseButton, TkoShiftState, float X, float Y) override { Add("down", X, Y); }
  void ShapeMouseMove(TkoShiftState, float X, float Y) override { Add("move", X, Y); }
  void ShapeMouseUp(TkoMouseButton, TkoShiftState, float X, float Y) override { Add("up", X, Y); }

 private:
  // Each entry reads as the event name followed by X,Y in dot notation, for example "down 3,0.5".
  void Add(const char* What, float X, float Y) {
    Log.push_back(std::string(What) + " " + qeFloatToDotText(X) + "," + qeFloatToDotText(Y));
  }
};

TEST_F(TextObjectsTest, MouseEventsGiveTheFrontFacesTwoDimensionalPoint) {
  auto* Shape = Make<TPointShape>();  // 4 x 4 x 1, front face at z = 0.5
  const TqeVector Down{0, 0, -1, 0};
  // Local (1, 1.5) is 3 from the left edge and 0.5 below the top edge.
  Shape->MouseDown3D(TkoMouseButton::mbLeft, {}, 0, 0, {1, 1.5f, 5, 1}, Down);
  Shape->MouseMove3D({}, 0, 0, 0, 0, {-1.5f, -1, 5, 1}, Down);
  // Even while the ray misses the 4 x 4 face, the button is held, so the point on the face's plane
  // is still logged: 9 + 2 = 11 and 2 - 9 = -7.
  Shape->MouseMove3D({}, 0, 0, 0, 0, {9, 9, 5, 1}, Down);  // beside it while pressed: on the face's plane
  // The up event logs 7,8, the X and Y passed to MouseUp3D, not the 11,-7 that its ray gives.
  Shape->MouseUp3D(TkoMouseButton::mbLeft, {}, 7, 8, {9, 9, 5, 1}, Down);
  Shape->MouseMove3D({}, 0, 0, 0, 0, {9, 9, 5, 1}, Down);  // beside it, released: nothing
  EXPECT_EQ(Shape->Log, (std::vector<std::string>{"down 3,0.5", "move 0.5,3", "move 11,-7", "up 7,8"}));
}

TEST_F(TextObjectsTest, TiledPathPutsEachTileAtItsOwnPlace) {
  auto* Path = Make<TqePath3D>();
  Path->GetPath()->SetData("M 0,0 L 1,0 L 1,1 L 0,1 Z");
  Path->SetWrapMode(TkoPathWrap::muPathTile);
  Path->SetWidth(3.5f);
  Path->SetHeight(2);
  RenderOnce(*Path);
  const auto E = Extrusions(Canvas());
  // Four columns (the last reaching beyond the area) by two rows from the top-left corner.
  ASSERT_EQ(E.size(), 8u);
  std::set<std::pair<float, float>> Places;
  for (const TExtrusion& T : E) {
    EXPECT_FLOAT_EQ(T.SX, 1);
    EXPECT_FLOAT_EQ(T.SY, 1);
    Places.insert({T.CX, T.CY});
  }
  EXPECT_EQ(Places.size(), 8u);
  // The y axis points up, so the top row of the 2-high area is centred at 1.5 and the bottom row
  // at 0.5.
  EXPECT_TRUE(Places.count({0.5f, 1.5f})) << "top-left";
  EXPECT_TRUE(Places.count({3.5f, 0.5f})) << "bottom-right";

  Path->SetWidth(1e6f);
  Path->SetHeight(1e6f);
  RenderOnce(*Path);
  // A 1e6 area would need a million tiles a side; the count is capped at MaxTilesPerSide in each
  // direction.
  EXPECT_EQ(Extrusions(Canvas()).size(), static_cast<size_t>(TqePath3D::MaxTilesPerSide * TqePath3D::MaxTilesPerSide));
}

TEST_F(TextObjectsTest, PathWrapModesSizeTheBox) {
  auto* Path = Make<TqePath3D>();  // 4 x 4
  Path->GetPath()->SetData("M 0,0 L 8,0 L 8,2 L 0,2 Z");
  const struct {
    TkoPathWrap Mode;
    float SX, SY;
  } Cases[] = {{TkoPathWrap::muPathOriginal, 8, 2}, {TkoPathWrap::muPathFit, 4, 1}, {TkoPathWrap::muPathStretch, 4, 4}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Mode));
    Path->SetWrapMode(C.Mode);
    RenderOnce(*Path);
    const auto E = Extrusions(Canvas());
    ASSERT_EQ(E.size(), 1u);
    EXPECT_FLOAT_EQ(E[0].SX, C.SX);
    EXPECT_FLOAT_EQ(E[0].SY, C.SY);
    EXPECT_FLOAT_EQ(E[0].CX, 2);
  }
}

TEST_F(TextObjectsTest, EmptyPathShowsOnlyItsDesignFrame) {
  auto* Path = Make<TqePath3D>();
  RenderOnce(*Path);
  EXPECT_TRUE(Canvas().CallsStartingWith("DrawCube").empty());
  EXPECT_TRUE(Extrusions(Canvas()).empty());
  // An empty path draws nothing until the scene is designing; then a single DrawCube frame
  // appears, and locking the path removes it again.
  Scene->Designing = true;
  RenderOnce(*Path);
  EXPECT_EQ(Canvas().CallsStartingWith("DrawCube").size(), 1u);
  Path->SetLocked(true);
  RenderOnce(*Path);
  EXPECT_TRUE(Canvas().CallsStartingWith("DrawCube").empty());
}

TEST_F(TextObjectsTest, ExtrudedShapesAreOfferedUnder3D) {
  const auto& R = qeObjectRegistry();
  for (const char* Name : {"TqeText3D", "TqePath3D", "TqeRectangle3D", "TqeEllipse3D"})
    EXPECT_NE(std::find_if(R.begin(), R.end(),
                           [&](const auto& Entry) { return Entry.first == "3D" && Entry.second->Name == Name; }),
              R.end())
        << Name;
  // TqeShape3D can be found by class name; this test does not check whether it is offered in the
  // registry.
  EXPECT_NE(FindClass("TqeShape3D"), nullptr);
}

}  // namespace
}  // namespace ko

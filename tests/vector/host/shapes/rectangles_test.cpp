// SPDX-License-Identifier: MIT
// The rectangle shapes: the calls they make, their corners and sides in pixels through the
// Cairo back end, and the blurred shapes' cached picture.
#include "vector/host/shapes/rectangles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vector/host/shapes/shapes_test_support.h"

namespace ko {
namespace {

using shapes_test::AlphaOf;
using shapes_test::OpaqueBlack;
using shapes_test::OpaqueRed;
using shapes_test::PixelNear;
using shapes_test::PixelText;
using shapes_test::TPixelScene;
using shapes_test::Transparent;
using shapes_test::TRecordingScene;
using Texts = std::vector<std::string>;

// The corner set as the recorder prints it when all four corners are chosen.
constexpr const char* All = "[muCornerTopLeft,muCornerTopRight,muCornerBottomLeft,muCornerBottomRight]";

// Builds the text of a recorded rectangle call: the rectangle, the radii, the corner set, then a
// tail holding the opacity and the corner type, e.g.
// FillRect((1,1,99,49),10,5,[muCornerTopLeft],1,muCornerBevel).
std::string Rect(const char* Call, const char* R, const char* Radii, const char* Corners, const char* Tail) {
  return std::string(Call) + "(" + R + "," + Radii + "," + Corners + "," + Tail + ")";
}

struct Probe {
  int X, Y;
  std::uint32_t Expected;
};

// Every probe is checked even after one fails, and each failure message names its coordinates.
void ExpectPixels(TPixelScene& Scene, const std::vector<Probe>& Probes, int Tolerance = 8) {
  for (const Probe& P : Probes)
    EXPECT_TRUE(PixelNear(Scene.Pixel(P.X, P.Y), P.Expected, Tolerance)) << "at (" << P.X << ", " << P.Y << ")";
}

template <class T>
T* RedShape(TPixelScene& Scene, float X, float Y, float W, float H) {
  // Only the fill is set. The stroke keeps its default, which the pixel tests below see as opaque
  // black.
  T* Shape = Scene.Add<T>(X, Y, W, H);
  Shape->GetFill()->SetColor("#FFFF0000");
  return Shape;
}

// --- TkoRectangle ---

TEST(TkoRectangle, HandsItsRadiiCornersAndCornerTypeToFillAndStroke) {
  TRecordingScene Scene;
  auto* Plain = Scene.Add<TkoRectangle>(0, 0, 100, 50);
  // With the default stroke of 1, the shape rectangle is inset by half of it, to (0.5, 0.5, 99.5,
  // 49.5); with thickness 2 below, the inset is 1. In both paints, fill and stroke get the same
  // rectangle, radii, corners and type.
  Scene.Paint(*Plain);
  EXPECT_EQ(Scene.Drawing(), (Texts{Rect("FillRect", "(0.500,0.500,99.500,49.500)", "0,0", All, "1,muCornerRound"),
                                    Rect("DrawRect", "(0.500,0.500,99.500,49.500)", "0,0", All, "1,muCornerRound")}));

  auto* Shaped = Scene.Add<TkoRectangle>(0, 0, 100, 50);
  Shaped->SetXRadius(10);
  Shaped->SetYRadius(5);
  Shaped->SetCorners({TkoCorner::muCornerTopLeft});
  Shaped->SetCornerType(TkoCornerType::muCornerBevel);
  Shaped->SetStrokeThickness(2);
  Scene.Paint(*Shaped);
  EXPECT_EQ(Scene.Drawing(), (Texts{Rect("FillRect", "(1,1,99,49)", "10,5", "[muCornerTopLeft]", "1,muCornerBevel"),
                                    Rect("DrawRect", "(1,1,99,49)", "10,5", "[muCornerTopLeft]", "1,muCornerBevel")}));
}

TEST(TkoRectangle, PaintsEachCornerTypeInPixels) {
  // A 40 x 40 rectangle at (5, 5), radius 10, filled red, no stroke. Probes in the top-left
  // corner piece (offsets from the object's origin), then the middle and the edges.
  struct Case {
    TkoCornerType Type;
    std::uint32_t At1_1, At4_4, At5_5, At9_4;
  };
  // Probe (9, 9) is object pixel (4, 4), centred at (4.5, 4.5). For round, its distance from the
  // arc's centre (10, 10) is 7.8 < 10, so it is inside, while (1.5, 1.5) is 12.0 away and outside.
  // Bevel cuts along x + y = 10: (4.5, 4.5) sums to 9 and is outside, while (5.5, 5.5) sums to 11
  // and is inside.
  const Case Cases[] = {
      {TkoCornerType::muCornerRound, Transparent, OpaqueRed, OpaqueRed, OpaqueRed},
      {TkoCornerType::muCornerBevel, Transparent, Transparent, OpaqueRed, OpaqueRed},
      {TkoCornerType::muCornerInnerRound, Transparent, Transparent, Transparent, OpaqueRed},
      {TkoCornerType::muCornerInnerLine, Transparent, Transparent, Transparent, Transparent},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(TkoCornerTypeNames[static_cast<size_t>(C.Type)]);
    TPixelScene Scene(50, 50);
    auto* R = RedShape<TkoRectangle>(Scene, 5, 5, 40, 40);
    R->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    R->SetXRadius(10);
    R->SetYRadius(10);
    R->SetCornerType(C.Type);
    Scene.Paint(*R);
    ExpectPixels(Scene, {
                            {6, 6, C.At1_1},
                            {9, 9, C.At4_4},
                            {10, 10, C.At5_5},
                            {14, 9, C.At9_4},
                            {13, 13, OpaqueRed},  // past every corner piece
                            {25, 25, OpaqueRed},
                            {5, 25, OpaqueRed},    // left edge
                            {44, 25, OpaqueRed},   // right edge
                            {4, 25, Transparent},  // just outside
                            {45, 25, Transparent},
                            {25, 4, Transparent},
                            {45, 45, Transparent},  // the bottom-right corner piece cuts the corner
                        });
  }
}

TEST(TkoRectangle, CornersOutsideTheSetStaySquare) {
  TPixelScene Scene(40, 40);
  auto* R = RedShape<TkoRectangle>(Scene, 0, 0, 40, 40);
  R->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  R->SetXRadius(10);
  R->SetYRadius(10);
  // Only the bottom-right corner is rounded; the other three keep their corner pixels.
  R->SetCorners({TkoCorner::muCornerBottomRight});
  Scene.Paint(*R);
  ExpectPixels(Scene, {{0, 0, OpaqueRed}, {39, 0, OpaqueRed}, {0, 39, OpaqueRed}, {39, 39, Transparent}});
}

TEST(TkoRectangle, StrokesItsOutlineInsideTheObject) {
  TPixelScene Scene(30, 30);
  auto* R = RedShape<TkoRectangle>(Scene, 5, 5, 20, 20);
  // The fill shows from pixel 7 inward, and pixels 4 and 25 lie outside the object.
  R->SetStrokeThickness(2);
  Scene.Paint(*R);
  // Stroke on (6, 6, 24, 24), two wide: pixels 5 and 6 of each side.
  ExpectPixels(Scene, {{5, 15, OpaqueBlack},
                       {6, 15, OpaqueBlack},
                       {7, 15, OpaqueRed},
                       {24, 15, OpaqueBlack},
                       {15, 5, OpaqueBlack},
                       {15, 24, OpaqueBlack},
                       {4, 15, Transparent},
                       {25, 15, Transparent}});
}

// --- TkoSidesRectangle ---

TEST(TkoSidesRectangle, FillsToTheEdgeWhereNoSideIsStrokedAndStrokesOnlyItsSides) {
  TRecordingScene Scene;
  auto* Top = Scene.Add<TkoSidesRectangle>(0, 0, 100, 50);
  Top->SetStrokeThickness(2);
  Top->SetSides({TkoSide::muSideTop});
  Scene.Paint(*Top);
  // Only the top side is stroked, so the fill starts at that stroke's centre line, y 1, and
  // reaches the object's edge on the other three sides. The stroke path still uses the shape
  // rectangle (1, 1, 99, 49).
  EXPECT_EQ(Scene.Call("FillRect").Args, "(0,1,100,50),0,0," + std::string(All) + ",1,muCornerRound");
  EXPECT_NE(Scene.Call("DrawPath").Args.find("(1,1,99,49)"), std::string::npos) << Scene.Call("DrawPath").Args;

  auto* None = Scene.Add<TkoSidesRectangle>(0, 0, 100, 50);
  None->SetStrokeThickness(2);
  None->SetSides({});
  Scene.Paint(*None);
  // With no sides, the fill covers the whole 100 x 50 object.
  EXPECT_EQ(Scene.Call("FillRect").Args, "(0,0,100,50),0,0," + std::string(All) + ",1,muCornerRound");
}

TEST(TkoSidesRectangle, PaintsOnlyTheChosenSides) {
  struct Case {
    const char* Name;
    TkoSides Sides;
    std::uint32_t Top, Left, Bottom, Right;
  };
  const Case Cases[] = {
      {"top", {TkoSide::muSideTop}, OpaqueBlack, OpaqueRed, OpaqueRed, OpaqueRed},
      {"left and bottom", {TkoSide::muSideLeft, TkoSide::muSideBottom}, OpaqueRed, OpaqueBlack, OpaqueBlack, OpaqueRed},
      {"all", AllSides, OpaqueBlack, OpaqueBlack, OpaqueBlack, OpaqueBlack},
      {"none", {}, OpaqueRed, OpaqueRed, OpaqueRed, OpaqueRed},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Thickness 2 puts a stroked side on the outer pixel row or column; where a side is not
    // stroked, the fill reaches that row in red.
    TPixelScene Scene(20, 10);
    auto* R = RedShape<TkoSidesRectangle>(Scene, 0, 0, 20, 10);
    R->SetStrokeThickness(2);
    R->SetSides(C.Sides);
    Scene.Paint(*R);
    // Probes at the middle of each side, on the outer pixel row or column.
    ExpectPixels(Scene, {{10, 0, C.Top}, {0, 5, C.Left}, {10, 9, C.Bottom}, {19, 5, C.Right}, {10, 5, OpaqueRed}});
  }
}

// --- TkoRoundRect ---

TEST(TkoRoundRect, UsesHalfTheShapeRectHeightAsItsRadius) {
  TRecordingScene Scene;
  auto* R = Scene.Add<TkoRoundRect>(0, 0, 200, 40);
  R->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  R->SetCorners({TkoCorner::muCornerTopLeft, TkoCorner::muCornerBottomLeft});
  Scene.Paint(*R);
  // The radius is half the shape rectangle's height: 40 / 2 = 20 without a stroke. With thickness
  // 4 the rectangle is (2, 2, 198, 38), of height 36, giving radius 18.
  EXPECT_EQ(Scene.Call("FillRect").Args, "(0,0,200,40),20,20,[muCornerTopLeft,muCornerBottomLeft],1,muCornerRound");

  auto* Stroked = Scene.Add<TkoRoundRect>(0, 0, 200, 40);
  Stroked->SetStrokeThickness(4);
  Scene.Paint(*Stroked);
  EXPECT_EQ(Scene.Call("DrawRect").Args, "(2,2,198,38),18,18," + std::string(All) + ",1,muCornerRound");
}

TEST(TkoRoundRect, PaintsACapsule) {
  TPixelScene Scene(40, 10);
  auto* R = RedShape<TkoRoundRect>(Scene, 0, 0, 40, 10);
  R->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  // Radius 5 on a 40 x 10 capsule: pixel (0, 0) has its centre 6.4 from the arc's centre (5, 5),
  // so it is outside, while (20, 0) lies on the straight top edge.
  Scene.Paint(*R);
  ExpectPixels(Scene, {{20, 5, OpaqueRed},
                       {1, 5, OpaqueRed},
                       {38, 5, OpaqueRed},
                       {20, 0, OpaqueRed},
                       {0, 0, Transparent},
                       {39, 0, Transparent},
                       {0, 9, Transparent},
                       {39, 9, Transparent}});
}

// --- the blurred shapes ---

// The first call of that name a recording canvas received; fails the test when none.
std::string FirstCall(const TkoRecordingCanvas& Canvas, const std::string& Name) {
  // ADD_FAILURE does not stop the test, so the empty string returned then also fails the
  // comparison that follows.
  for (const TkoRecordedCall& C : Canvas.Calls)
    if (C.Name == Name) return C.Text();
  ADD_FAILURE() << "no " << Name << " call";
  return {};
}

// The cached picture's pixel at (X, Y).
std::uint32_t CachedPixel(TkoBitmap& Bitmap, int X, int Y) { return Bitmap.GetScanline(Y)[X]; }

TEST(TkoBlurRectangle, StartsWithoutAStrokeAndWithoutAPicture) {
  // A new blur rectangle has no stroke brush, softness 0.3, no picture, and the picture marked
  // dirty, so the first paint makes one.
  TkoOwned<TkoBlurRectangle> R(new TkoBlurRectangle(nullptr));
  EXPECT_EQ(R->GetStroke()->GetStyle(), TkoBrushStyle::muBrushNone);
  EXPECT_EQ(R->GetSoftness(), 0.3f);
  EXPECT_EQ(R->GetBlurBitmap(), nullptr);
  EXPECT_TRUE(R->GetBlurBitmapDirty());
}

TEST(TkoBlurRectangle, CachesAPictureOfTheRoundedSizeAndDrawsItOverTheObject) {
  TRecordingScene Scene;
  auto* R = Scene.Add<TkoBlurRectangle>(0, 0, 100.4f, 50.6f);
  // The picture size rounds the object's 100.4 x 50.6 to 100 x 51. The picture is then drawn over
  // the exact object rectangle, with the last flag false.
  Scene.Paint(*R);
  ASSERT_NE(R->GetBlurBitmap(), nullptr);
  EXPECT_EQ(R->GetBlurBitmap()->GetWidth(), 100);
  EXPECT_EQ(R->GetBlurBitmap()->GetHeight(), 51);
  EXPECT_FALSE(R->GetBlurBitmapDirty());
  EXPECT_EQ(Scene.Drawing(), (Texts{"DrawBitmap(100x51,(0,0,100.400,50.600),(0,0,100.400,50.600),1,false)"}));
  // The figure drawn into the picture: inset by the blur radius trunc(15 x 0.3) = 4.
  auto* Picture = dynamic_cast<TkoRecordingCanvas*>(R->GetBlurBitmap()->GetCanvas());
  ASSERT_NE(Picture, nullptr);
  // The blur radius is trunc(15 x 0.3) = trunc(4.5) = 4, so the figure spans (4, 4) to (100.4 - 4,
  // 50.6 - 4).
  EXPECT_EQ(FirstCall(*Picture, "FillRect"), Rect("FillRect", "(4,4,96.400,46.600)", "0,0", All, "1,muCornerRound"));
}

TEST(TkoBlurRectangle, RedrawsItsPictureOnlyWhenSomethingInItChanged) {
  TPixelScene Scene(130, 60);
  auto* R = RedShape<TkoBlurRectangle>(Scene, 0, 0, 100.4f, 50.6f);
  Scene.Paint(*R);
  TkoBitmap* Picture = R->GetBlurBitmap();
  ASSERT_NE(Picture, nullptr);
  // A marker only a redraw would wipe out.
  constexpr std::uint32_t Marker = 0xFF00FF00u;
  const auto Mark = [&] {
    Picture->GetScanline(0)[0] = Marker;
    Picture->SetNeedUpdate(true);
  };

  Mark();
  Scene.Paint(*R);
  EXPECT_EQ(CachedPixel(*Picture, 0, 0), Marker) << "painted twice, blurred twice";

  R->SetOpacity(0.5f);
  Scene.Paint(*R);
  EXPECT_EQ(CachedPixel(*Picture, 0, 0), Marker) << "the opacity is not part of the picture";

  // A new size redraws the picture into the same bitmap object, resized to 120 x 51: the marker is
  // gone and the centre is red.
  R->SetWidth(120);
  R->SetHeight(51);
  Scene.Paint(*R);
  EXPECT_EQ(R->GetBlurBitmap(), Picture);
  EXPECT_EQ(Picture->GetWidth(), 120);
  EXPECT_EQ(Picture->GetHeight(), 51);
  EXPECT_NE(CachedPixel(*Picture, 0, 0), Marker);
  EXPECT_TRUE(PixelNear(CachedPixel(*Picture, 60, 25), OpaqueRed));
}

TEST(TkoBlurRectangle, ItsPictureIsMadeAtTheDeviceScaleAndDrawnWithoutBlocks) {
  // Scaled 3 x 2, the picture has the object's device size and a blur three and two times
  // as wide, so its soft edge falls smoothly pixel by pixel; a picture of the unscaled size
  // drawn without interpolation would show runs of 3 equal pixels.
  TPixelScene Scene(160, 100);
  auto* R = RedShape<TkoBlurRectangle>(Scene, 5, 5, 50, 40);
  R->GetScale()->SetPoint({3, 2});
  Scene.Paint(*R);
  ASSERT_NE(R->GetBlurBitmap(), nullptr);
  EXPECT_EQ(R->GetBlurBitmap()->GetWidth(), 150);
  EXPECT_EQ(R->GetBlurBitmap()->GetHeight(), 80);
  // Along the middle row across the left edge: the figure is inset by 4 (12 device
  // pixels, at x 17) and blurred with radius trunc(4 x 2) = 8 in the picture, so the alpha
  // rises at every step from x 9 to 25.
  int Previous = 0;
  // Alpha rising strictly at every pixel from x 10 to 24 rules out the runs of equal pixels that a
  // three-times enlarged picture would show.
  for (int X = 10; X < 25; ++X) {
    const int Alpha = AlphaOf(Scene.Pixel(X, 45));
    EXPECT_GT(Alpha, Previous) << "at x " << X;
    Previous = Alpha;
  }
  EXPECT_TRUE(PixelNear(Scene.Pixel(80, 45), OpaqueRed));

  // Back at scale 1 the picture follows.
  R->GetScale()->SetPoint({1, 1});
  Scene.Paint(*R);
  EXPECT_EQ(R->GetBlurBitmap()->GetWidth(), 50);
  EXPECT_EQ(R->GetBlurBitmap()->GetHeight(), 40);
}

TEST(TkoBlurRectangle, EveryChangeOfItsFigureMarksThePicture) {
  struct Case {
    const char* Name;
    std::function<void(TkoBlurRectangle&)> Change;
    bool Marks;
  };
  // Every change to what is drawn into the picture marks it dirty, the stroke style included,
  // since a chosen stroke is drawn into the picture. Opacity and position leave it clean.
  const Case Cases[] = {
      {"softness", [](TkoBlurRectangle& R) { R.SetSoftness(0.5f); }, true},
      {"x radius", [](TkoBlurRectangle& R) { R.SetXRadius(3); }, true},
      {"y radius", [](TkoBlurRectangle& R) { R.SetYRadius(3); }, true},
      {"corners", [](TkoBlurRectangle& R) { R.SetCorners({}); }, true},
      {"corner type", [](TkoBlurRectangle& R) { R.SetCornerType(TkoCornerType::muCornerBevel); }, true},
      {"fill colour", [](TkoBlurRectangle& R) { R.GetFill()->SetColor("#FF0000FF"); }, true},
      {"stroke style", [](TkoBlurRectangle& R) { R.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid); }, true},
      {"opacity", [](TkoBlurRectangle& R) { R.SetOpacity(0.25f); }, false},
      {"position", [](TkoBlurRectangle& R) { R.GetPosition()->SetX(7); }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    auto* R = Scene.Add<TkoBlurRectangle>(0, 0, 40, 20);
    Scene.Paint(*R);
    ASSERT_FALSE(R->GetBlurBitmapDirty());
    C.Change(*R);
    EXPECT_EQ(R->GetBlurBitmapDirty(), C.Marks);
  }
}

TEST(TkoBlurRectangle, WithSoftnessZeroDrawsASharpRectangleOverTheWholePicture) {
  TPixelScene Scene(30, 20);
  auto* R = RedShape<TkoBlurRectangle>(Scene, 5, 5, 20, 10);
  // Softness 0 gives a blur radius of trunc(15 x 0) = 0 and no inset. The picture is red from
  // corner to corner, and the scene shows exactly the object's 20 x 10 at (5, 5).
  R->SetSoftness(0);
  Scene.Paint(*R);
  TkoBitmap& Picture = *R->GetBlurBitmap();
  EXPECT_TRUE(PixelNear(CachedPixel(Picture, 0, 0), OpaqueRed));
  EXPECT_TRUE(PixelNear(CachedPixel(Picture, 19, 9), OpaqueRed));
  EXPECT_TRUE(PixelNear(Scene.Pixel(5, 5), OpaqueRed));
  EXPECT_TRUE(PixelNear(Scene.Pixel(24, 14), OpaqueRed));
  EXPECT_TRUE(PixelNear(Scene.Pixel(4, 5), Transparent));
  EXPECT_TRUE(PixelNear(Scene.Pixel(25, 14), Transparent));
}

TEST(TkoBlurRectangle, SoftensItsEdgesWithinTheMargin) {
  TPixelScene Scene(40, 40);
  auto* R = RedShape<TkoBlurRectangle>(Scene, 0, 0, 40, 40);  // radius 4
  Scene.Paint(*R);
  TkoBitmap& Picture = *R->GetBlurBitmap();
  // With radius 4 the figure's edge is at x 4, so the alpha there lies between the centre's 255
  // and the near-clear outer column.
  const int Centre = AlphaOf(CachedPixel(Picture, 20, 20));
  const int AtEdge = AlphaOf(CachedPixel(Picture, 4, 20));
  const int Outside = AlphaOf(CachedPixel(Picture, 0, 20));
  EXPECT_EQ(Centre, 255);
  EXPECT_LT(AtEdge, Centre);
  EXPECT_GT(AtEdge, Outside);
  EXPECT_LT(Outside, 64) << PixelText(CachedPixel(Picture, 0, 20));
  EXPECT_TRUE(PixelNear(Scene.Pixel(20, 20), OpaqueRed));
}

TEST(TkoBlurRectangle, AppliesItsOpacityOnceAndFollowsItsChanges) {
  TPixelScene Scene(30, 20);
  auto* R = RedShape<TkoBlurRectangle>(Scene, 0, 0, 20, 10);
  R->SetSoftness(0);
  R->SetOpacity(0.5f);
  Scene.Paint(*R);
  // Half of opaque red, premultiplied, is about 0x80800000. Opacity applied both to the picture
  // and to its drawing would leave an alpha near 0x40 instead.
  EXPECT_TRUE(PixelNear(Scene.Pixel(10, 5), 0x80800000u, 2)) << "half opaque red, premultiplied";

  R->SetOpacity(1);
  // The paint starts from a transparent target, so only the second paint shows.
  Scene.Target.Clear(0);
  Scene.Paint(*R);
  EXPECT_TRUE(PixelNear(Scene.Pixel(10, 5), OpaqueRed));
}

TEST(TkoBlurRectangle, DrawsAChosenStrokeWithItsOwnThicknessIntoThePicture) {
  TPixelScene Scene(30, 20);
  auto* R = RedShape<TkoBlurRectangle>(Scene, 0, 0, 20, 10);
  R->SetSoftness(0);
  Scene.Paint(*R);
  ASSERT_TRUE(PixelNear(CachedPixel(*R->GetBlurBitmap(), 0, 5), OpaqueRed));

  R->GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  R->SetStrokeThickness(4);
  Scene.Paint(*R);
  // Stroke centred on the picture's edge, 4 wide: the outer two pixels are black.
  TkoBitmap& Picture = *R->GetBlurBitmap();
  EXPECT_TRUE(PixelNear(CachedPixel(Picture, 0, 5), OpaqueBlack));
  EXPECT_TRUE(PixelNear(CachedPixel(Picture, 1, 5), OpaqueBlack));
  EXPECT_TRUE(PixelNear(CachedPixel(Picture, 3, 5), OpaqueRed));

  // Thickness 2 centred on the edge covers only pixel 0, so pixel 1 turning red again shows the
  // picture was redrawn for the thickness alone.
  R->SetStrokeThickness(2);
  Scene.Paint(*R);
  EXPECT_TRUE(PixelNear(CachedPixel(Picture, 1, 5), OpaqueRed)) << "a thinner stroke redraws the picture";
}

TEST(TkoBlurRectangle, DrawsNothingWithoutArea) {
  TRecordingScene Scene;
  // Width 0.4 rounds to 0, so no picture is made and nothing is drawn.
  auto* R = Scene.Add<TkoBlurRectangle>(0, 0, 0.4f, 20);
  Scene.Paint(*R);
  EXPECT_EQ(R->GetBlurBitmap(), nullptr);
  EXPECT_TRUE(Scene.Drawing().empty());
}

// --- TkoBlurRoundRect ---

TEST(TkoBlurRoundRect, DrawsTheCapsuleOfTheInsetRectangleIntoItsPicture) {
  TRecordingScene Scene;
  auto* R = Scene.Add<TkoBlurRoundRect>(0, 0, 40, 20);
  R->SetCorners({TkoCorner::muCornerTopRight});
  // The inset rectangle has height 12, hence radii of 6, and only the top-right corner is passed
  // on. The picture is 40 x 20, the object's exact size, so source and destination match.
  Scene.Paint(*R);
  auto* Picture = dynamic_cast<TkoRecordingCanvas*>(R->GetBlurBitmap()->GetCanvas());
  ASSERT_NE(Picture, nullptr);
  // Inset by 4: (4, 4, 36, 16), radius half its height.
  EXPECT_EQ(FirstCall(*Picture, "FillRect"),
            Rect("FillRect", "(4,4,36,16)", "6,6", "[muCornerTopRight]", "1,muCornerRound"));
  EXPECT_EQ(Scene.Drawing(), (Texts{"DrawBitmap(40x20,(0,0,40,20),(0,0,40,20),1,false)"}));
}

TEST(TkoBlurRoundRect, RedrawsItsPictureForCornersSoftnessAndFillOnly) {
  struct Case {
    const char* Name;
    std::function<void(TkoBlurRoundRect&)> Change;
    bool Marks;
  };
  // Softness, corners and fill mark the capsule's picture dirty; opacity again leaves it clean.
  const Case Cases[] = {
      {"softness", [](TkoBlurRoundRect& R) { R.SetSoftness(0); }, true},
      {"corners", [](TkoBlurRoundRect& R) { R.SetCorners({}); }, true},
      {"fill colour", [](TkoBlurRoundRect& R) { R.GetFill()->SetColor("#FF0000FF"); }, true},
      {"opacity", [](TkoBlurRoundRect& R) { R.SetOpacity(0.25f); }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    auto* R = Scene.Add<TkoBlurRoundRect>(0, 0, 40, 20);
    Scene.Paint(*R);
    ASSERT_FALSE(R->GetBlurBitmapDirty());
    C.Change(*R);
    EXPECT_EQ(R->GetBlurBitmapDirty(), C.Marks);
  }
}

TEST(TkoBlurRoundRect, PaintsASoftCapsule) {
  TPixelScene Scene(60, 30);
  auto* R = RedShape<TkoBlurRoundRect>(Scene, 0, 0, 60, 30);
  R->SetSoftness(0);
  Scene.Paint(*R);
  // Softness 0 draws the capsule of radius 15 with no inset: the left end's midpoint at (0, 15) is
  // red, and the corner pixels are clear.
  ExpectPixels(Scene, {{30, 15, OpaqueRed}, {0, 15, OpaqueRed}, {0, 0, Transparent}, {59, 29, Transparent}});
}

}  // namespace
}  // namespace ko

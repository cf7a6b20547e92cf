// SPDX-License-Identifier: MIT
// The fill brushes and pens of the Cairo canvas: solid, linear and radial gradients,
// bitmaps in every wrap mode, resource and visual brushes.
#include <gtest/gtest.h>

#include "tests/support/fake_scene.h"
#include "tests/vector/host/canvas/canvas_test_support.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/position.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/cairo_canvas_p.h"

namespace ko {
namespace {

using test::OpaqueBlack;
using test::OpaqueBlue;
using test::OpaqueGreen;
using test::OpaqueRed;
using test::OpaqueWhite;
using test::PixelAt;
using test::PixelNear;
using test::Transparent;

// Replaces the gradient's points by (colour, offset) pairs.
void SetPoints(TkoGradient& Gradient, std::initializer_list<std::pair<TkoColor, float>> Points) {
  Gradient.GetPoints()->Clear();
  for (const auto& [Color, Offset] : Points) {
    TkoGradientPoint* P = Gradient.GetPoints()->AddPoint();
    P->SetIntColor(Color);
    P->SetOffset(Offset);
  }
}

// A horizontal linear gradient fill (start (0, 0), stop (1, 0)).
TkoGradient& UseHorizontalGradient(TkoBrush& Brush) {
  Brush.SetStyle(TkoBrushStyle::muBrushGradient);
  TkoGradient& Gradient = *Brush.GetGradient();
  Gradient.GetStartPosition()->SetPoint({0, 0});
  Gradient.GetStopPosition()->SetPoint({1, 0});
  return Gradient;
}

// --- gradients ---

TEST(TkoCanvasCairoBrush, ALinearGradientRunsAgainstRightAndBottomOfTheRectangle) {
  // (10, 10, 110, 60) with stop position (1, 0) runs from x = 10 to x = 10 + 110 = 120.
  TkoCanvasCairo Canvas(130, 70);
  UseHorizontalGradient(*Canvas.GetFill());  // black at 0 to white at 1
  Canvas.FillRect({10, 10, 110, 60}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  // Pixel centre 64.5: (64.5 - 10) / 110 = 0.495 of the way, grey 126.
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 64, 30), 0xFF7E7E7Eu));
  // Pixel centre 109.5: 0.905 of the way, grey 231.
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 109, 30), 0xFFE7E7E7u));
}

TEST(TkoCanvasCairoBrush, AFillGradientWithInnerPointsGetsEndStopsInTheirColours) {
  // Points at 0.2 and 0.8: stops 0 red, 0.2 red, 0.8 blue, 1 blue.
  TkoCanvasCairo Canvas(100, 10);
  SetPoints(UseHorizontalGradient(*Canvas.GetFill()), {{OpaqueRed, 0.2f}, {OpaqueBlue, 0.8f}});
  Canvas.FillRect({0, 0, 100, 10}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 5, 5), OpaqueRed));
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 95, 5), OpaqueBlue));
  // Centre 50.5: (0.505 - 0.2) / 0.6 = 0.508 of red to blue.
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 50, 5), 0xFF7D0082u));
}

TEST(TkoCanvasCairoBrush, TheEndStopsOfAFadedGradientFadeWithIt) {
  TkoCanvasCairo Canvas(100, 10);
  SetPoints(UseHorizontalGradient(*Canvas.GetFill()), {{OpaqueRed, 0.2f}, {OpaqueBlue, 0.8f}});
  Canvas.FillRect({0, 0, 100, 10}, 0, 0, {}, 0.5f, TkoCornerType::muCornerRound);
  // Alpha 127 in the padded ends as between the points.
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 5, 5), 0x7F7F0000u));
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 95, 5), 0x7F00007Fu));
}

TEST(TkoCanvasCairoBrush, AGradientWithOnePointFillsWithTheSolidColour) {
  TkoCanvasCairo Canvas(10, 10);
  TkoBrush& Fill = *Canvas.GetFill();
  Fill.SetSolidColor(OpaqueGreen);
  SetPoints(UseHorizontalGradient(Fill), {{OpaqueRed, 0.5f}});
  Canvas.FillRect({0, 0, 10, 10}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Canvas, 5, 5), OpaqueGreen);
}

TEST(TkoCanvasCairoBrush, AGradientOfManyPointsKeepsThemAll) {
  // 150 points at i / 149: red up to point 99, blue from point 100 (offset 0.671).
  TkoCanvasCairo Canvas(150, 4);
  TkoGradient& Gradient = UseHorizontalGradient(*Canvas.GetFill());
  Gradient.GetPoints()->Clear();
  for (int I = 0; I < 150; ++I) {
    TkoGradientPoint* P = Gradient.GetPoints()->AddPoint();
    P->SetIntColor(I < 100 ? OpaqueRed : OpaqueBlue);
    P->SetOffset(I / 149.f);
  }
  Canvas.FillRect({0, 0, 150, 4}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 30, 2), OpaqueRed));
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 140, 2), OpaqueBlue));
}

TEST(TkoCanvasCairoBrush, ARadialGradientRunsFromTheOutlineToTheCentre) {
  TkoCanvasCairo Canvas(40, 40);
  TkoBrush& Fill = *Canvas.GetFill();
  Fill.SetStyle(TkoBrushStyle::muBrushGradient);
  Fill.GetGradient()->SetStyle(TkoGradientStyle::muRadialGradient);
  SetPoints(*Fill.GetGradient(), {{OpaqueRed, 0}, {OpaqueBlue, 1}});
  Canvas.FillRect({0, 0, 40, 40}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  // Offset 1 at the centre: pixel (20, 20) lies 0.71 from it, 0.035 of the radius.
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 20, 20), 0xFF0900F6u, 3));
  // Pixel (20, 1) lies 18.5 from the centre: offset 0.075.
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 20, 1), 0xFFEC0013u, 3));
  // Outside the ellipse, in the rectangle's corners, nothing is painted.
  EXPECT_EQ(PixelAt(Canvas, 1, 1), Transparent);
  EXPECT_EQ(PixelAt(Canvas, 38, 38), Transparent);
}

// --- bitmaps ---

// A 2 x 2 bitmap: red, green / blue, white.
TkoBitmap& FourColours(TkoBrush& Brush, TkoWrapMode Mode) {
  Brush.SetStyle(TkoBrushStyle::muBrushBitmap);
  Brush.GetBitmap()->SetWrapMode(Mode);
  TkoBitmap& Bitmap = *Brush.GetBitmap()->GetBitmap();
  Bitmap.SetSize(2, 2);
  Bitmap.GetScanline(0)[0] = OpaqueRed;
  Bitmap.GetScanline(0)[1] = OpaqueGreen;
  Bitmap.GetScanline(1)[0] = OpaqueBlue;
  Bitmap.GetScanline(1)[1] = OpaqueWhite;
  Bitmap.SetNeedUpdate(true);
  return Bitmap;
}

TEST(TkoCanvasCairoBrush, TiledBitmapsRepeatFromTheWorldOrigin) {
  TkoCanvasCairo Canvas(8, 8);
  FourColours(*Canvas.GetFill(), TkoWrapMode::muWrapTile);
  Canvas.FillRect({1, 1, 8, 8}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Canvas, 0, 0), Transparent);
  EXPECT_EQ(PixelAt(Canvas, 2, 2), OpaqueRed);
  EXPECT_EQ(PixelAt(Canvas, 3, 2), OpaqueGreen);
  EXPECT_EQ(PixelAt(Canvas, 2, 3), OpaqueBlue);
  EXPECT_EQ(PixelAt(Canvas, 7, 7), OpaqueWhite);
}

TEST(TkoCanvasCairoBrush, TileOriginalMirrorsEveryOtherTileLeftToRight) {
  TkoCanvasCairo Canvas(8, 8);
  FourColours(*Canvas.GetFill(), TkoWrapMode::muWrapTileOriginal);
  Canvas.FillRect({0, 0, 8, 8}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  // Columns: red green | green red | red green ...; rows repeat without mirroring.
  const std::uint32_t Row0[] = {OpaqueRed, OpaqueGreen, OpaqueGreen, OpaqueRed, OpaqueRed};
  const std::uint32_t Row1[] = {OpaqueBlue, OpaqueWhite, OpaqueWhite, OpaqueBlue, OpaqueBlue};
  for (int X = 0; X < 5; ++X) {
    SCOPED_TRACE(X);
    EXPECT_EQ(PixelAt(Canvas, X, 0), Row0[X]);
    EXPECT_EQ(PixelAt(Canvas, X, 2), Row0[X]);
    EXPECT_EQ(PixelAt(Canvas, X, 3), Row1[X]);
  }
}

// A picture filling its own shape never reaches a mirrored tile, so none is made; a
// rounded shape or one reaching past the first tile gets the mirrored tiling as before.
TEST(TkoCanvasCairoBrush, TileOriginalMakesAMirroredTileOnlyForAFillPastTheFirstTile) {
  const auto Mirrored = [](TkoBitmap& Bitmap) {
    const auto* Image = static_cast<const TkoCairoBitmap*>(Bitmap.GetHandle());
    return Image && Image->MirroredX;
  };
  TkoCanvasCairo Canvas(8, 8);
  TkoBitmap& Bitmap = FourColours(*Canvas.GetFill(), TkoWrapMode::muWrapTileOriginal);
  Canvas.FillRect({0, 0, 2, 8}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  Canvas.FillRect({0, 4, 2, 8}, 1, 1, AllCorners, 1, TkoCornerType::muCornerRound);
  EXPECT_FALSE(Mirrored(Bitmap));
  EXPECT_EQ(PixelAt(Canvas, 0, 0), OpaqueRed);
  EXPECT_EQ(PixelAt(Canvas, 1, 0), OpaqueGreen);
  EXPECT_EQ(PixelAt(Canvas, 1, 3), OpaqueWhite);
  Canvas.FillRect({1, 0, 3, 2}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_TRUE(Mirrored(Bitmap));
  EXPECT_EQ(PixelAt(Canvas, 2, 0), OpaqueGreen);
  EXPECT_EQ(PixelAt(Canvas, 2, 1), OpaqueWhite);
}

TEST(TkoCanvasCairoBrush, TileStretchCoversTheSizePlusHalfTheStrokeFromTheWorldOrigin) {
  // A 2 x 1 bitmap stretched for a 20 x 10 rectangle with stroke thickness 2 covers
  // 21 x 11 from (0, 0): columns 0..10.5 red, 10.5..21 blue, nothing from 21 on.
  TkoCanvasCairo Canvas(30, 20);
  TkoBrush& Fill = *Canvas.GetFill();
  Fill.SetStyle(TkoBrushStyle::muBrushBitmap);
  Fill.GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTileStretch);
  TkoBitmap& Bitmap = *Fill.GetBitmap()->GetBitmap();
  Bitmap.SetSize(2, 1);
  Bitmap.GetScanline(0)[0] = OpaqueRed;
  Bitmap.GetScanline(0)[1] = OpaqueBlue;
  Canvas.SetStrokeThickness(2);
  // Opacity 0 draws nothing but still selects nearest-neighbour sampling.
  Canvas.DrawBitmap(Bitmap, {0, 0, 2, 1}, {0, 0, 30, 20}, 0, true);
  EXPECT_EQ(test::InkBounds(Canvas).Right, 0);
  Canvas.FillRect({5, 5, 25, 15}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Canvas, 8, 7), OpaqueRed);
  EXPECT_EQ(PixelAt(Canvas, 11, 7), OpaqueBlue);
  EXPECT_EQ(PixelAt(Canvas, 20, 10), OpaqueBlue);
  EXPECT_EQ(PixelAt(Canvas, 21, 7), Transparent);
  EXPECT_EQ(PixelAt(Canvas, 10, 11), Transparent);
}

TEST(TkoCanvasCairoBrush, BitmapBrushesIgnoreTheOpacity) {
  TkoCanvasCairo Canvas(4, 4);
  FourColours(*Canvas.GetFill(), TkoWrapMode::muWrapTile);
  Canvas.FillRect({0, 0, 4, 4}, 0, 0, {}, 0.5f, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Canvas, 0, 0), OpaqueRed);
}

TEST(TkoCanvasCairoBrush, AnEmptyBitmapBrushPaintsNothing) {
  TkoCanvasCairo Canvas(4, 4);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushBitmap);
  Canvas.GetFill()->GetBitmap()->GetBitmap()->SetSize(0, 0);
  Canvas.FillRect({0, 0, 4, 4}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Canvas, 1, 1), Transparent);
}

// --- resource and visual brushes ---

TEST(TkoCanvasCairoBrush, AResourceBrushFillsWithTheBrushItNames) {
  const TkoOwned<test::TCanvasBrushObject> Named(new test::TCanvasBrushObject("Accent", OpaqueGreen));
  TkoCanvasCairo Canvas(4, 4);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushResource);
  Canvas.GetFill()->GetResource()->SetResource(Named.get());
  Canvas.FillRect({0, 0, 4, 4}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Canvas, 1, 1), OpaqueGreen);
  // The fill took the named brush over.
  EXPECT_EQ(Canvas.GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);
}

TEST(TkoCanvasCairoBrush, AResourceBrushThatNamesNothingPaintsNothing) {
  TkoCanvasCairo Canvas(4, 4);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushResource);
  Canvas.GetFill()->GetResource()->SetResourceName("Nobody");
  Canvas.FillRect({0, 0, 4, 4}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Canvas, 1, 1), Transparent);
}

// Paints its whole canvas red and changes the stroke, as a careless object might, and
// records the matrix and opacity it painted with.
class TPaintEverything : public TkoVisualObject {
 public:
  using TkoVisualObject::TkoVisualObject;
  void Paint() override {
    ++Calls;
    TkoCanvas& Canvas = *GetCanvas();
    Matrix = GetAbsoluteMatrix();
    Opacity = GetAbsoluteOpacity();
    Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
    Canvas.GetFill()->SetSolidColor(OpaqueRed);
    Canvas.FillRect({-100, -100, 100, 100}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
    Canvas.GetStroke()->SetSolidColor(OpaqueGreen);
    Canvas.SetStrokeThickness(9);
  }
  int Calls = 0;
  TkoMatrix Matrix{};
  float Opacity = 0;
};

TEST(TkoCanvasCairoBrush, AVisualBrushPaintsItsObjectClippedToTheShape) {
  TkoOwned<TkoFakeScene> Host(new TkoFakeScene(nullptr));
  auto* Object = new TPaintEverything(nullptr);
  Object->SetSizeNoUpdate(10, 10);
  Host->AddObject(Object);
  Host->UpdateRects.clear();
  TkoCanvasCairo Canvas(20, 20);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushVisual);
  Canvas.GetFill()->GetVisual()->SetVisualObject(Object);
  Canvas.SetStrokeThickness(2);
  Canvas.FillEllipse({0, 0, 20, 20}, 0.25f);

  EXPECT_EQ(Object->Calls, 1);
  // Its 10 x 10 scaled into the ellipse's 20 x 20, at the opacity given; its own is back.
  EXPECT_EQ(Object->Matrix, (TkoMatrix{2, 0, 0, 0, 2, 0, 0, 0, 1}));
  EXPECT_EQ(Object->Opacity, 0.25f);
  EXPECT_EQ(Object->GetAbsoluteOpacity(), 1);
  EXPECT_TRUE(Host->UpdateRects.empty()) << "painting as a brush reports nothing";
  // Clipped to the ellipse.
  EXPECT_EQ(PixelAt(Canvas, 10, 10), OpaqueRed);
  EXPECT_EQ(PixelAt(Canvas, 1, 1), Transparent);
  // The state saved before painting is back: the fill, the stroke and its thickness.
  EXPECT_EQ(Canvas.GetFill()->GetStyle(), TkoBrushStyle::muBrushVisual);
  EXPECT_EQ(Canvas.GetStroke()->GetSolidColor(), OpaqueBlack);
  EXPECT_EQ(Canvas.GetStrokeThickness(), 2);
  Canvas.GetFill()->GetVisual()->SetVisualObject(nullptr);
}

TEST(TkoCanvasCairoBrush, AVisualBrushOfAnObjectThatIsNotVisualPaintsNothingAndNoText) {
  const TkoOwned<TkoObject> Object(new TkoObject(nullptr));
  TkoCanvasCairo Canvas(20, 20);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushVisual);
  Canvas.GetFill()->GetVisual()->SetVisualObject(Object.get());
  Canvas.FillRect({0, 0, 20, 20}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  Canvas.FillText({0, 0, 20, 20}, {0, 0, 20, 20}, u"Ab", false, 1, TkoTextAlign::muTextAlignNear,
                  TkoTextAlign::muTextAlignNear);
  EXPECT_EQ(test::InkBounds(Canvas).Right, 0);
  // Saving and restoring around the object left nothing behind.
  EXPECT_EQ(Canvas.SaveCanvas(), 0);
  Canvas.GetFill()->GetVisual()->SetVisualObject(nullptr);
}

// A brush that shows the object it fills.
class TFilledWithItself : public TkoVisualObject {
 public:
  using TkoVisualObject::TkoVisualObject;
  void Paint() override {
    ++Calls;
    GetCanvas()->GetFill()->SetStyle(TkoBrushStyle::muBrushVisual);
    GetCanvas()->GetFill()->GetVisual()->SetVisualObject(this);
    GetCanvas()->FillRect(GetLocalRect(), 0, 0, {}, 1, TkoCornerType::muCornerRound);
  }
  int Calls = 0;
};

TEST(TkoCanvasCairoBrush, AVisualBrushThatShowsItselfPaintsOnce) {
  TkoOwned<TkoFakeScene> Host(new TkoFakeScene(nullptr));
  auto* Object = new TFilledWithItself(nullptr);
  Host->AddObject(Object);
  TkoCanvasCairo Canvas(20, 20);
  Host->Canvas = &Canvas;
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushVisual);
  Canvas.GetFill()->GetVisual()->SetVisualObject(Object);
  Canvas.FillRect({0, 0, 20, 20}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(Object->Calls, 1);
  Canvas.GetFill()->GetVisual()->SetVisualObject(nullptr);
  Host->Canvas = nullptr;
}

// --- pens ---

TEST(TkoCanvasCairoBrush, AGradientStrokeRunsBetweenTheSamePointsAsAFill) {
  // The pen's rectangle for a line is its two end points: the gradient runs from x = 0
  // to x = 100 along the line, and is not stretched by that rectangle's size again.
  TkoCanvasCairo Canvas(100, 20);
  UseHorizontalGradient(*Canvas.GetStroke());  // black at 0 to white at 1
  Canvas.SetStrokeThickness(4);
  Canvas.DrawLine({0, 10}, {100, 10}, 1);
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 49, 10), 0xFF7E7E7Eu));
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 89, 10), 0xFFE3E3E3u));
}

TEST(TkoCanvasCairoBrush, AStrokeGradientHasNoEndStopsAndARadialOneStrokesLinear) {
  TkoCanvasCairo Canvas(100, 20);
  TkoGradient& Gradient = UseHorizontalGradient(*Canvas.GetStroke());
  Gradient.SetStyle(TkoGradientStyle::muRadialGradient);
  SetPoints(Gradient, {{OpaqueRed, 0}, {OpaqueBlue, 1}});
  Canvas.SetStrokeThickness(4);
  Canvas.DrawLine({0, 10}, {100, 10}, 1);
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 0, 10), 0xFFFD0002u));
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 99, 10), 0xFF0200FDu));
}

TEST(TkoCanvasCairoBrush, StrokeOpacityAndResourcePensWork) {
  const TkoOwned<test::TCanvasBrushObject> Named(new test::TCanvasBrushObject("Line", OpaqueWhite));
  TkoCanvasCairo Canvas(20, 20);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushResource);
  Canvas.GetStroke()->GetResource()->SetResource(Named.get());
  Canvas.SetStrokeThickness(2);
  Canvas.DrawLine({0, 10}, {20, 10}, 0.5f);
  EXPECT_TRUE(PixelNear(PixelAt(Canvas, 10, 10), 0x7F7F7F7Fu, 1));
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// The world transform, saved states by number and clipping of the Cairo canvas.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vector/host/canvas/canvas_test_support.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko {
namespace {

using test::OpaqueBlack;
using test::OpaqueBlue;
using test::OpaqueRed;
using test::PixelAt;
using test::Transparent;

// A rectangle far larger than any canvas here, so filling it inks every pixel that the clip lets
// through.
constexpr TkoRect Everything{-1000, -1000, 1000, 1000};
// Matrices act on row vectors: x' = M[0]·x + M[3]·y + M[6] and y' = M[1]·x + M[4]·y + M[7], so
// this one moves every point by (5, 5).
constexpr TkoMatrix Translate5{1, 0, 0, 0, 1, 0, 5, 5, 1};
constexpr TkoMatrix Scale2{2, 0, 0, 0, 2, 0, 0, 0, 1};

struct TStateCanvas : TkoCanvasCairo {
  // A solid blue fill makes any pixel that gets drawn nonzero, which is what Diagonal tests.
  TStateCanvas(int Width, int Height) : TkoCanvasCairo(Width, Height) { GetFill()->SetSolidColor(OpaqueBlue); }
  void FillAll() { FillRect(Everything, 0, 0, {}, 1, TkoCornerType::muCornerRound); }
  // '#' for a pixel of any alpha, '.' for none, every Step pixels along the diagonal.
  std::string Diagonal(int Step = 5) const {
    std::string Text;
    // On a 20 x 20 canvas with Step 5, the samples are at 2, 7, 12 and 17, giving four characters.
    // At 30 x 30 they are at 2 through 27, giving six.
    for (int I = Step / 2; I < GetWidth() && I < GetHeight(); I += Step) Text += PixelAt(*this, I, I) ? '#' : '.';
    return Text;
  }
};

// --- world transform ---

TEST(TkoCanvasCairoState, SetMatrixPlacesWhatIsDrawn) {
  TStateCanvas Canvas(20, 20);
  Canvas.SetMatrix(Translate5);
  // Translate5 puts the 0..5 square at device 5..10, so only the sample at 7 falls inside it.
  Canvas.FillRect({0, 0, 5, 5}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(Canvas.Diagonal(), ".#..");  // pixels 2, 7, 12, 17
}

TEST(TkoCanvasCairoState, MultiplyMatrixActsBeforeTheTransformAndKeepsTheStoredMatrix) {
  TStateCanvas Canvas(20, 20);
  Canvas.SetMatrix(Translate5);
  // The factor is applied to points before the stored matrix: 0..5 becomes 0..10, then 5..15,
  // which covers the samples at 7 and 12.
  Canvas.MultiplyMatrix(Scale2);  // (0..5) scaled to 0..10, then moved to 5..15
  Canvas.FillRect({0, 0, 5, 5}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(Canvas.Diagonal(), ".##.");
  // GetMatrix still reports Translate5 after MultiplyMatrix.
  EXPECT_EQ(Canvas.GetMatrix(), Translate5);
}

TEST(TkoCanvasCairoState, ASingularMatrixDrawsNothingUntilTheNextMatrix) {
  TStateCanvas Canvas(20, 20);
  // The linear part is all zero, so the matrix cannot be inverted. Nothing is drawn and the status
  // becomes InvalidParameter, but a later SetMatrix draws normally again.
  Canvas.SetMatrix({0, 0, 0, 0, 0, 0, 5, 5, 1});
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "....");
  EXPECT_EQ(Canvas.GetLastStatus(), TkoCanvasStatus::InvalidParameter);
  // The context is not broken by it.
  Canvas.SetMatrix(IdentityMatrix);
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "####");
}

TEST(TkoCanvasCairoState, ANonInvertibleFactorAlsoStopsDrawing) {
  TStateCanvas Canvas(20, 20);
  // The product has a zero y scale, so it is singular just like a singular SetMatrix.
  Canvas.MultiplyMatrix({1, 0, 0, 0, 0, 0, 0, 0, 1});
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "....");
}

// --- saved states ---

TEST(TkoCanvasCairoState, RestoringAStateBringsBackClipMatrixAndFill) {
  TStateCanvas Canvas(20, 20);
  // State numbers count up from 0 on a canvas with no saves.
  const int State = Canvas.SaveCanvas();
  EXPECT_EQ(State, 0);
  Canvas.IntersectClipRect({0, 0, 5, 5});
  Canvas.SetMatrix(Scale2);
  Canvas.GetFill()->SetSolidColor(OpaqueRed);
  Canvas.RestoreCanvas(State);
  Canvas.FillRect({10, 10, 15, 15}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  // With Scale2 still in force the rectangle would land at 20..30, off the canvas. With the clip
  // still in force, (12, 12) would stay empty, and with the red fill it would be red. Blue here
  // shows that all three were restored.
  EXPECT_EQ(PixelAt(Canvas, 12, 12), OpaqueBlue);
  EXPECT_EQ(PixelAt(Canvas, 17, 17), Transparent);
  EXPECT_EQ(Canvas.GetMatrix(), IdentityMatrix);
}

TEST(TkoCanvasCairoState, RestoringAnEarlierStateDiscardsTheLaterOnes) {
  TStateCanvas Canvas(20, 20);
  const int First = Canvas.SaveCanvas();
  Canvas.IntersectClipRect({0, 0, 10, 10});
  const int Second = Canvas.SaveCanvas();
  EXPECT_EQ(First, 0);
  EXPECT_EQ(Second, 1);
  Canvas.IntersectClipRect({0, 0, 5, 5});
  // Restoring First also drops Second, so the clip goes back to having none at all.
  Canvas.RestoreCanvas(First);
  Canvas.RestoreCanvas(Second);  // went with the first: changes nothing
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "####");
  // With every state gone, numbering starts over at 0.
  EXPECT_EQ(Canvas.SaveCanvas(), 0);
}

TEST(TkoCanvasCairoState, RestoringTwiceOrANumberNeverGivenChangesNothing) {
  TStateCanvas Canvas(20, 20);
  const int State = Canvas.SaveCanvas();
  Canvas.RestoreCanvas(State);
  Canvas.IntersectClipRect({0, 0, 5, 5});
  // State was used up by the first restore. This restore, and the ones with numbers never handed
  // out, leave the 0..5 clip in place, so only the sample at 2 is inked.
  Canvas.RestoreCanvas(State);
  Canvas.RestoreCanvas(7);
  Canvas.RestoreCanvas(-1);
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "#...");
}

TEST(TkoCanvasCairoState, ARestoredSolidDashIsSolid) {
  TStateCanvas Canvas(20, 20);
  Canvas.GetStroke()->SetSolidColor(OpaqueBlack);
  Canvas.SetStrokeThickness(2);
  const int State = Canvas.SaveCanvas();  // solid
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDash);
  Canvas.RestoreCanvas(State);
  // The dash saved in the state was solid, and that is what comes back.
  EXPECT_EQ(Canvas.GetStrokeDash(), TkoStrokeDash::muDashSolid);
  Canvas.DrawLine({0, 10}, {20, 10}, 1);
  // Every pixel of the row is black, so no gaps from the dashed pattern remain.
  for (int X = 0; X < 20; ++X) {
    SCOPED_TRACE(X);
    EXPECT_EQ(PixelAt(Canvas, X, 10), OpaqueBlack);
  }
}

TEST(TkoCanvasCairoState, SavedStatesSurviveAResizeToTheSameSize) {
  TStateCanvas Canvas(20, 20);
  const int State = Canvas.SaveCanvas();
  Canvas.IntersectClipRect({0, 0, 5, 5});
  // Resizing to the same size keeps the surface, so the saved state still undoes the clip.
  Canvas.ResizeBuffer(20, 20);
  Canvas.RestoreCanvas(State);
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "####");
}

TEST(TkoCanvasCairoState, AResizeToANewSizeGivesAFreshSurfaceAndFreesOldStatesOnRestore) {
  TStateCanvas Canvas(20, 20);
  const int State = Canvas.SaveCanvas();
  Canvas.IntersectClipRect({0, 0, 5, 5});
  // A new size means a new surface, and the clip made on the old one does not carry over.
  Canvas.ResizeBuffer(30, 30);
  ASSERT_TRUE(Canvas.HasSurface());
  Canvas.RestoreCanvas(State);
  // The restore only freed the old state, so numbering starts over.
  EXPECT_EQ(Canvas.SaveCanvas(), 0);
  Canvas.FillAll();
  // A 30 x 30 canvas gives six samples, all inked, because the fresh surface has no clip.
  EXPECT_EQ(Canvas.Diagonal(), "######");
}

TEST(TkoCanvasCairoState, ACanvasWithoutASurfaceSavesNothing) {
  TkoBitmap Empty;
  TkoCanvasCairo Canvas(Empty);
  EXPECT_FALSE(Canvas.HasSurface());
  // With no surface there is nothing to save, and -1 means no state was made.
  EXPECT_EQ(Canvas.SaveCanvas(), -1);
  // This must do nothing and must not fail without a surface.
  Canvas.FillRect({0, 0, 4, 4}, 0, 0, {}, 1, TkoCornerType::muCornerRound);  // nothing to draw on
}

// --- clipping ---

TEST(TkoCanvasCairoState, SetClipRectsClipsToTheUnionOfTheRectangles) {
  TStateCanvas Canvas(20, 20);
  // The upside-down rectangle acts as 10..15. The union covers the samples at 2 and 12 but not
  // those at 7 or 17.
  const std::vector<TkoRect> Rects{{0, 0, 5, 5}, {15, 15, 10, 10}, {12, 12, 13, 13}};  // one upside down
  Canvas.SetClipRects(Rects);
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "#.#.");
}

TEST(TkoCanvasCairoState, SetClipRectsReplacesTheClipAndNoRectanglesClipEverything) {
  TStateCanvas Canvas(20, 20);
  Canvas.IntersectClipRect({0, 0, 5, 5});
  const std::vector<TkoRect> Rects{{15, 15, 20, 20}};
  // The new clip replaces the 0..5 one. Intersecting with it would have left nothing.
  Canvas.SetClipRects(Rects);
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "...#");
  // An empty list clips away everything, so the red fill leaves the blue at (17, 17) as it was.
  Canvas.SetClipRects({});
  Canvas.GetFill()->SetSolidColor(OpaqueRed);
  Canvas.FillAll();
  EXPECT_EQ(PixelAt(Canvas, 17, 17), OpaqueBlue);
}

TEST(TkoCanvasCairoState, IntersectExcludeAndResetCombineWithTheClip) {
  TStateCanvas Canvas(20, 20);
  Canvas.IntersectClipRect({0, 0, 15, 15});
  // Intersecting with 0..15 and then removing 5..10 leaves the samples at 2 and 12.
  Canvas.ExcludeClipRect({5, 5, 10, 10});
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "#.#.");
  Canvas.ResetClipRect();
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), "####");
}

TEST(TkoCanvasCairoState, ClipRectanglesAreInWorldCoordinates) {
  TStateCanvas Canvas(20, 20);
  // The clip is fixed in device space when it is set: under Translate5 it covers 5..10 and stays
  // there after the matrix is reset.
  Canvas.SetMatrix(Translate5);
  Canvas.IntersectClipRect({0, 0, 5, 5});
  Canvas.SetMatrix(IdentityMatrix);
  Canvas.FillAll();
  EXPECT_EQ(Canvas.Diagonal(), ".#..");
}

TEST(TkoCanvasCairoState, ExcludingUnderARotationCutsTheRotatedRectangle) {
  TStateCanvas Canvas(20, 20);
  // A quarter turn about (10, 10): x' = 20 - y, y' = x.
  Canvas.SetMatrix({0, 1, 0, -1, 0, 0, 20, 0, 1});
  // Under this matrix, x 0..10 and y 0..20 map to device x = 20 - y (0..20) and y = x (0..10), so
  // the whole top half is cut out.
  Canvas.ExcludeClipRect({0, 0, 10, 20});  // device x 0..20, y 0..10
  Canvas.SetMatrix(IdentityMatrix);
  Canvas.FillAll();
  EXPECT_EQ(PixelAt(Canvas, 3, 3), Transparent);
  EXPECT_EQ(PixelAt(Canvas, 17, 7), Transparent);
  EXPECT_EQ(PixelAt(Canvas, 3, 13), OpaqueBlue);
}

}  // namespace
}  // namespace ko

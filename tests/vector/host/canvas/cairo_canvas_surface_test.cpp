// SPDX-License-Identifier: MIT
// The surfaces of the Cairo canvas (back buffer, bitmap, platform context), bitmaps
// drawn and bound over their own pixels, thumbnails, and the status of failed calls.
#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/support/fake_filter.h"
#include "tests/vector/host/canvas/canvas_test_support.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko {
namespace {

using test::OpaqueBlue;
using test::OpaqueGreen;
using test::OpaqueRed;
using test::PixelAt;
using test::PixelNear;
using test::Transparent;

// Sets the fill colour and fills far past any canvas's edges, at the given opacity.
void FillAll(TkoCanvas& Canvas, TkoColor Color, float Opacity = 1) {
  Canvas.GetFill()->SetSolidColor(Color);
  Canvas.FillRect({-1000, -1000, 1000, 1000}, 0, 0, {}, Opacity, TkoCornerType::muCornerRound);
}

// A 2 x 1 bitmap: red, blue.
struct TRedBlue : TkoBitmap {
  TRedBlue() : TkoBitmap(2, 1) {
    GetScanline(0)[0] = OpaqueRed;
    GetScanline(0)[1] = OpaqueBlue;
  }
};

// --- surfaces ---

TEST(TkoCanvasCairoSurface, EachConstructorOfTheCanvasClassGetsASurface) {
  const TkoCanvasClass& Class = TkoCanvasCairo::CanvasClass;
  // All three factories of the class object are tried: by size, over a bitmap, and over a platform
  // context.
  const TkoOwned<TkoCanvas> Sized = Class.CreateWithSize(4, 3);
  FillAll(*Sized, OpaqueGreen);
  EXPECT_EQ(PixelAt(*Sized, 3, 2), OpaqueGreen);

  TkoBitmap Bitmap(4, 3);
  const TkoOwned<TkoCanvas> ForBitmap = Class.CreateForBitmap(Bitmap);
  FillAll(*ForBitmap, OpaqueGreen);
  EXPECT_EQ(PixelAt(Bitmap, 3, 2), OpaqueGreen);

  // A null context gives a canvas with no surface, which then saves nothing.
  const TkoOwned<TkoCanvas> Unbound = Class.CreateForCanvas(nullptr, 4, 3);
  EXPECT_FALSE(static_cast<TkoCanvasCairo&>(*Unbound).HasSurface());
  EXPECT_EQ(Unbound->SaveCanvas(), -1);
}

TEST(TkoCanvasCairoSurface, ABitmapCanvasDrawsStraightIntoTheBitmapsPixels) {
  TkoBitmap Bitmap(10, 10);
  // The canvas draws into the bitmap's own memory, not into a buffer copied back later.
  TkoCanvasCairo Canvas(Bitmap);
  Canvas.GetFill()->SetSolidColor(OpaqueRed);
  Canvas.FillRect({0, 0, 5, 5}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Bitmap, 2, 2), OpaqueRed);
  EXPECT_EQ(PixelAt(Bitmap, 7, 7), Transparent);
  // Pixels written directly are drawn over afterwards, not a stale copy of them.
  Bitmap.GetScanline(7)[7] = OpaqueGreen;
  Canvas.FillRect({0, 0, 1, 1}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Bitmap, 7, 7), OpaqueGreen);
}

TEST(TkoCanvasCairoSurface, AResizeToANewSizeDrawsOnTheNewBuffer) {
  TkoCanvasCairo Canvas(10, 10);
  // The fill reaching (19, 29) shows drawing uses the new 20 x 30 buffer.
  Canvas.ResizeBuffer(20, 30);
  FillAll(Canvas, OpaqueRed);
  EXPECT_EQ(PixelAt(Canvas, 19, 29), OpaqueRed);
}

TEST(TkoCanvasCairoSurface, APlatformContextKeepsItsTransformClipAndState) {
  // The caller's context gets a translation, a 10 x 10 clip at device 5..15 and a line width, so
  // the test can check that the canvas works inside them and then puts them back.
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  cairo_t* Context = cairo_create(Surface);
  cairo_translate(Context, 5, 5);
  cairo_rectangle(Context, 0, 0, 10, 10);  // device 5..15
  cairo_clip(Context);
  cairo_set_line_width(Context, 7);
  {
    TkoCanvasCairo Canvas(CairoPlatformCanvas(Context), 20, 20);
    EXPECT_EQ(Canvas.GetExternalCanvas(), CairoPlatformCanvas(Context));
    // Identity here is relative to the context's own transform, so drawing still lands at device
    // 5..15.
    Canvas.SetMatrix(IdentityMatrix);  // in the context's own space
    // Only the canvas's own clip is removed; the clip set on the context itself still limits the
    // fill.
    Canvas.ResetClipRect();            // the context's clip stays
    Canvas.SetStrokeThickness(1);
    FillAll(Canvas, OpaqueRed);
    // This clip and the open save are left behind on purpose, so that destroying the canvas must
    // undo them.
    Canvas.IntersectClipRect({0, 0, 2, 2});
    Canvas.SaveCanvas();  // never restored: the canvas cleans up
  }
  // Cairo requires a flush before reading an image surface's data directly. A 20-pixel ARGB32 row
  // is 80 bytes, so pixel (X, Y) is at Y * 20 + X.
  cairo_surface_flush(Surface);
  const auto* Pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(Surface));
  // Pixels 4 and 15 lie outside the context's 5..15 clip, and 5 and 14 lie inside it.
  EXPECT_EQ(Pixels[4 * 20 + 4], Transparent);
  EXPECT_EQ(Pixels[5 * 20 + 5], OpaqueRed);
  EXPECT_EQ(Pixels[14 * 20 + 14], OpaqueRed);
  EXPECT_EQ(Pixels[15 * 20 + 15], Transparent);
  // The caller gets its context back as it left it.
  cairo_matrix_t Matrix;
  // These checks run after the canvas is gone: the translation, line width and 10-pixel clip must
  // be unchanged, and the context must be error-free.
  cairo_get_matrix(Context, &Matrix);
  EXPECT_EQ(Matrix.x0, 5);
  EXPECT_EQ(cairo_get_line_width(Context), 7);
  double X1, Y1, X2, Y2;
  cairo_clip_extents(Context, &X1, &Y1, &X2, &Y2);
  EXPECT_EQ(X2 - X1, 10);
  EXPECT_EQ(cairo_status(Context), CAIRO_STATUS_SUCCESS);
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
}

TEST(TkoCanvasCairoSurface, GetBitmapScanlineAnswersOnlyForRowsOfTheBitmap) {
  TkoBitmap Bitmap(3, 4);
  // Rows outside 0..3 give null.
  EXPECT_EQ(TkoCanvasCairo::GetBitmapScanline(Bitmap, -1), nullptr);
  EXPECT_EQ(TkoCanvasCairo::GetBitmapScanline(Bitmap, 4), nullptr);
  // Row 2 of a 3-wide bitmap starts 6 pixels in, so rows are packed with no padding.
  EXPECT_EQ(TkoCanvasCairo::GetBitmapScanline(Bitmap, 2), Bitmap.GetBits() + 6);
  TkoBitmap Empty;
  EXPECT_EQ(TkoCanvasCairo::GetBitmapScanline(Empty, 0), nullptr);
}

TEST(TkoCanvasCairoSurface, FlushBufferCopiesWhatWasDrawn) {
  TkoCanvasCairo Canvas(4, 4);
  FillAll(Canvas, OpaqueBlue);
  std::uint32_t Target[16] = {};
  // The rectangle covers only part of pixel (1, 1), which is index 5 in a row of four, yet that
  // pixel is copied. Pixel (0, 0) is untouched.
  Canvas.FlushBufferRect(0, 0, {Target, 4, 4, 4}, {1, 1, 1.5f, 1.5f});
  EXPECT_EQ(Target[5], OpaqueBlue);
  EXPECT_EQ(Target[0], Transparent);
}

// --- bitmaps ---

TEST(TkoCanvasCairoSurface, DrawBitmapCopiesAPictureAtItsOwnSize) {
  TkoCanvasCairo Canvas(4, 4);
  TRedBlue Bitmap;
  // Source and destination are both 2 x 1, so the copy is unscaled and shifted by (1, 1).
  Canvas.DrawBitmap(Bitmap, {0, 0, 2, 1}, {1, 1, 3, 2}, 1, false);
  EXPECT_EQ(PixelAt(Canvas, 1, 1), OpaqueRed);
  EXPECT_EQ(PixelAt(Canvas, 2, 1), OpaqueBlue);
  EXPECT_EQ(PixelAt(Canvas, 0, 1), Transparent);
  EXPECT_EQ(PixelAt(Canvas, 1, 2), Transparent);
}

TEST(TkoCanvasCairoSurface, DrawBitmapScalesItsOpacityIntoAlpha) {
  struct TCase {
    float Opacity;
    std::uint32_t Expected;
  };
  // Opacity is clamped to 0..1, so 2 draws like 1 and -1 draws like 0. The tolerance of 1 allows
  // for rounding of the half value.
  const TCase Cases[] = {{1, OpaqueRed}, {2, OpaqueRed}, {0.5f, 0x80800000u}, {0, Transparent}, {-1, Transparent}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Opacity);
    TkoCanvasCairo Canvas(4, 4);
    TRedBlue Bitmap;
    // The single red source pixel is stretched over the whole 4 x 4 canvas.
    Canvas.DrawBitmap(Bitmap, {0, 0, 1, 1}, {0, 0, 4, 4}, C.Opacity, true);
    EXPECT_TRUE(PixelNear(PixelAt(Canvas, 2, 2), C.Expected, 1));
  }
}

TEST(TkoCanvasCairoSurface, HighSpeedDrawsNearestPixelsAndHighQualityBlends) {
  TRedBlue Bitmap;
  TkoCanvasCairo Fast(20, 10), Smooth(20, 10);
  // Two source pixels are stretched to 20 columns. Nearest sampling makes columns 0..9 red and
  // columns 10..19 blue.
  Fast.DrawBitmap(Bitmap, {0, 0, 2, 1}, {0, 0, 20, 10}, 1, true);
  Smooth.DrawBitmap(Bitmap, {0, 0, 2, 1}, {0, 0, 20, 10}, 1, false);
  EXPECT_EQ(PixelAt(Fast, 9, 5), OpaqueRed);
  EXPECT_EQ(PixelAt(Fast, 10, 5), OpaqueBlue);
  // Smoothly stretched, the middle columns mix red and blue; the edges stay pure.
  EXPECT_GT(PixelAt(Smooth, 9, 5) & 0xFFu, 0x20u);
  EXPECT_GT((PixelAt(Smooth, 10, 5) >> 16) & 0xFFu, 0x20u);
  EXPECT_EQ(PixelAt(Smooth, 0, 5), OpaqueRed);
  EXPECT_EQ(PixelAt(Smooth, 19, 5), OpaqueBlue);
}

TEST(TkoCanvasCairoSurface, ABoundBitmapIsWrappedOnceAndShowsPixelChangesMarkedForUpdate) {
  TkoCanvasCairo Canvas(2, 1);
  TRedBlue Bitmap;
  // The first draw wraps the bitmap and stores the wrapper as its handle.
  Canvas.DrawBitmap(Bitmap, {0, 0, 2, 1}, {0, 0, 2, 1}, 1, false);
  void* const Handle = Bitmap.GetHandle();
  ASSERT_NE(Handle, nullptr);
  Bitmap.GetScanline(0)[0] = OpaqueGreen;
  Bitmap.SetNeedUpdate(true);
  // The second draw must reuse that wrapper, clear the update flag and show the pixel written in
  // between.
  Canvas.DrawBitmap(Bitmap, {0, 0, 2, 1}, {0, 0, 2, 1}, 1, false);
  EXPECT_EQ(Bitmap.GetHandle(), Handle);
  EXPECT_FALSE(Bitmap.GetNeedUpdate());
  EXPECT_EQ(PixelAt(Canvas, 0, 0), OpaqueGreen);
}

// However the bitmap's pixels are replaced, a canvas made over it draws into the new
// ones, at the new size and with the transform it had, and into no other bitmap's; empty,
// it draws nothing.
TEST(TkoCanvasCairoSurface, ACanvasOverABitmapDrawsIntoItsPixelsAfterTheyAreReplaced) {
  // Kept alive for the whole loop so that the "a load" case can read the stream made by
  // TkoFakeFilter::Encode.
  const TkoFakeFilterScope Codec;
  // Other, when a case fills it, shares the pixels the bitmap is given.
  const struct {
    const char* Name;
    void (*Change)(TkoBitmap& B, TkoBitmap& Other);
  } Cases[] = {
      {"a resize", [](TkoBitmap& B, TkoBitmap&) { B.SetSize(20, 16); }},
      {"a resize within its block", [](TkoBitmap& B, TkoBitmap&) { B.SetSize(8, 10); }},
      {"a new block of its size", [](TkoBitmap& B, TkoBitmap&) { B.Recreate(); }},
      {"an assignment of another size",
       [](TkoBitmap& B, TkoBitmap& Other) {
         Other.SetSize(20, 16);
         B.Assign(Other);
       }},
      {"an assignment of its size",
       [](TkoBitmap& B, TkoBitmap& Other) {
         Other.SetSize(10, 10);
         B.Assign(Other);
       }},
      {"a load",
       [](TkoBitmap& B, TkoBitmap&) {
         // A 20 x 16 image is 320 transparent pixels.
         std::istringstream Stream(TkoFakeFilter::Encode('P', 20, 16, std::vector<std::uint32_t>(320, 0u)));
         ASSERT_TRUE(B.LoadFromStream(Stream));
       }},
      {"pixels moved in",
       [](TkoBitmap& B, TkoBitmap&) {
         TkoBitmap Decoded(20, 16);
         B.MovePixelsFrom(Decoded);
       }},
      {"pixels moved in from a bitmap whose block another shares",
       [](TkoBitmap& B, TkoBitmap& Other) {
         TkoBitmap Decoded(20, 16);
         Other.Assign(Decoded);
         B.MovePixelsFrom(Decoded);
       }},
      {"the same, then a write through the bitmap",
       [](TkoBitmap& B, TkoBitmap& Other) {
         TkoBitmap Decoded(20, 16);
         Other.Assign(Decoded);
         B.MovePixelsFrom(Decoded);
         B.GetScanline(0)[0] = Transparent;
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoBitmap Bitmap(10, 10), Other;
    TkoCanvasCairo Canvas(Bitmap);
    // The translation by (2, 3) must outlive each change made to the bitmap.
    Canvas.SetMatrix({1, 0, 0, 0, 1, 0, 2, 3, 1});
    C.Change(Bitmap, Other);
    EXPECT_EQ(Canvas.GetWidth(), Bitmap.GetWidth());
    EXPECT_EQ(Canvas.GetHeight(), Bitmap.GetHeight());
    Canvas.GetFill()->SetSolidColor(OpaqueRed);
    // Translated by (2, 3), the 0..4 square covers 2..6 by 3..7. So (3, 4) is inside it, while (1,
    // 1) and (7, 8) lie outside.
    Canvas.FillRect({0, 0, 4, 4}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
    EXPECT_EQ(Canvas.GetLastStatus(), TkoCanvasStatus::Ok);
    EXPECT_EQ(PixelAt(Bitmap, 3, 4), OpaqueRed) << "drawn through the translation it had";
    EXPECT_EQ(PixelAt(Bitmap, 1, 1), Transparent);
    EXPECT_EQ(PixelAt(Bitmap, 7, 8), Transparent);
    if (!Other.IsEmpty()) {
      // When Other shares the pixels, the canvas's write into Bitmap must not appear in Other.
      EXPECT_EQ(PixelAt(Other, 3, 4), Transparent) << "another bitmap keeps its picture";
    }
  }
  // Emptied, the bitmap has nothing to draw into; sized again, it is drawn into again.
  TkoBitmap Bitmap(10, 10);
  TkoCanvasCairo Canvas(Bitmap);
  Bitmap.SetSize(0, 0);
  // With zero size there is no surface, and the next fill must do nothing.
  EXPECT_FALSE(Canvas.HasSurface());
  FillAll(Canvas, OpaqueRed);
  // Sizing the bitmap again binds the canvas to the new pixels, without making a new canvas.
  Bitmap.SetSize(6, 6);
  FillAll(Canvas, OpaqueRed);
  EXPECT_EQ(PixelAt(Bitmap, 5, 5), OpaqueRed);
}

TEST(TkoCanvasCairoSurface, ABitmapTooWideForCairoIsNotBoundAndIsReported) {
  // 40000 columns is wider than a Cairo image surface can be. So no handle is made and the draw
  // reports InvalidParameter.
  TkoBitmap Wide(40000, 1);
  TkoCanvasCairo Canvas(4, 4);
  Canvas.DrawBitmap(Wide, {0, 0, 4, 1}, {0, 0, 4, 4}, 1, false);
  EXPECT_EQ(Wide.GetHandle(), nullptr);
  EXPECT_EQ(Canvas.GetLastStatus(), TkoCanvasStatus::InvalidParameter);
}

TEST(TkoCanvasCairoSurface, DrawThumbnailScalesTheBitmapToTheWidthOnBitmapCanvasesOnly) {
  TkoBitmap Source(20, 10);
  Source.Clear(OpaqueRed);
  TkoBitmap Target(10, 10);
  TkoCanvasCairo ForBitmap(Target);
  // A width of 5 for a 20-wide source gives scale 0.25 both ways, and the 99 has no effect. The
  // picture covers 5 x 2.5 pixels, so (2, 1) is red while (7, 1) and (2, 4) are not.
  ForBitmap.DrawThumbnail(Source, 5, 99);  // scale 0.25 both ways: 5 x 2.5
  EXPECT_EQ(PixelAt(Target, 2, 1), OpaqueRed);
  EXPECT_EQ(PixelAt(Target, 7, 1), Transparent);
  EXPECT_EQ(PixelAt(Target, 2, 4), Transparent);
  // The scale stays in the transform until the next matrix.
  ForBitmap.GetFill()->SetSolidColor(OpaqueBlue);
  // Still scaled by 0.25, the 0..40 square covers the whole 10 x 10 target.
  ForBitmap.FillRect({0, 0, 40, 40}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  EXPECT_EQ(PixelAt(Target, 9, 9), OpaqueBlue);

  TkoCanvasCairo Buffered(10, 10);
  // A canvas over its own buffer draws no thumbnail, so no pixel is inked.
  Buffered.DrawThumbnail(Source, 5, 5);
  EXPECT_EQ(test::InkBounds(Buffered).Right, 0);
}

}  // namespace
}  // namespace ko

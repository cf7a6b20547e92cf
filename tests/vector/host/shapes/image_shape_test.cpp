// SPDX-License-Identifier: MIT
// TkoImage and TkoPaintBox: the calls of each wrap mode and of the nine-slice frame, the
// pixels they paint through the Cairo back end, the design frame, the bound value, and
// the round trips through streams.
#include "vector/host/shapes/image_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vector/host/shapes/shapes_test_support.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/temp_folder.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/image_filter.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/paint_box.h"

namespace ko {
namespace {

using shapes_test::PixelNear;
using shapes_test::TPixelScene;
using shapes_test::Transparent;
using shapes_test::TRecordingScene;
using Texts = std::vector<std::string>;

// All four are fully opaque, with alpha in the top byte, so a premultiplied and a straight reading
// of them agree and the probes can compare them directly.
constexpr std::uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu, White = 0xFFFFFFFFu;

// The drawing calls; a restore hands the canvas its saved font again, which says nothing
// about the picture.
Texts Drawn(const TRecordingScene& Scene) {
  // Drawing() holds the recorded calls as text. std::erase drops every copy of the font call, so
  // the lists below stay the same however many restores a wrap mode makes.
  Texts Result = Scene.Drawing();
  std::erase(Result, "FontChanged()");
  return Result;
}

// A bitmap whose pixels are opaque colours given row by row.
void Paint2x2(TkoBitmap& Bitmap, std::uint32_t TopLeft, std::uint32_t TopRight, std::uint32_t BottomLeft,
              std::uint32_t BottomRight) {
  // SetSize comes first so both scanlines exist. Scanline 0 is the top row and index 0 is its left
  // pixel. The pixels are written by hand, so the bitmap is flagged with SetNeedUpdate afterwards,
  // as every test here does after such writes.
  Bitmap.SetSize(2, 2);
  Bitmap.GetScanline(0)[0] = TopLeft;
  Bitmap.GetScanline(0)[1] = TopRight;
  Bitmap.GetScanline(1)[0] = BottomLeft;
  Bitmap.GetScanline(1)[1] = BottomRight;
  Bitmap.SetNeedUpdate(true);
}

// --- the calls of each wrap mode ---

TEST(TkoImage, EachWrapModeDrawsThePictureWhereItsRuleSays) {
  // Expected holds the calls as the recorder prints them. For DrawBitmap that is the bitmap size,
  // the source rectangle, the destination as (left, top, right, bottom), the opacity and a last
  // flag. The flag follows DisableInterpolation in fit and stretch, but original mode records true
  // although its case leaves DisableInterpolation false.
  struct Case {
    const char* Name;
    TkoImageWrap Mode;
    int BitmapWidth, BitmapHeight;
    bool DisableInterpolation;
    Texts Expected;
  };
  // Fit worked out: 400 x 200 scaled by min(100/400, 100/200) = 0.25 gives 100 x 50, centred at y
  // (100 - 50) / 2 = 25. The 40 x 20 picture keeps its size and is centred at ((100 - 40) / 2,
  // (100 - 20) / 2) = (30, 40). Only original mode wraps its call in a save, a clip to the object
  // and a restore.
  const Case Cases[] = {
      {"original: own size, cut at the edges",
       TkoImageWrap::muImageOriginal,
       140,
       20,
       false,
       {"SaveCanvas()", "IntersectClipRect((0,0,100,100))", "DrawBitmap(140x20,(0,0,140,20),(0,0,140,20),1,true)",
        "RestoreCanvas()"}},
      {"fit: a large picture is shrunk and centred",
       TkoImageWrap::muImageFit,
       400,
       200,
       false,
       {"DrawBitmap(400x200,(0,0,400,200),(0,25,100,75),1,false)"}},
      {"fit: a small picture is never enlarged",
       TkoImageWrap::muImageFit,
       40,
       20,
       true,
       {"DrawBitmap(40x20,(0,0,40,20),(30,40,70,60),1,true)"}},
      {"stretch: over the whole object",
       TkoImageWrap::muImageStretch,
       40,
       20,
       false,
       {"DrawBitmap(40x20,(0,0,40,20),(0,0,100,100),1,false)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh scene for each case, so the recorded calls of one case do not carry into the next.
    TRecordingScene Scene;
    auto* Image = Scene.Add<TkoImage>(0, 0, 100, 100);
    Image->GetBitmap()->SetSize(C.BitmapWidth, C.BitmapHeight);
    Image->SetWrapMode(C.Mode);
    Image->SetDisableInterpolation(C.DisableInterpolation);
    Scene.Paint(*Image);
    EXPECT_EQ(Drawn(Scene), C.Expected);
  }
}

TEST(TkoImage, TilesFillTheObjectInOneCall) {
  // One repeating fill of the object's rectangle, whatever the number of tiles.
  TRecordingScene Scene;
  auto* Image = Scene.Add<TkoImage>(0, 0, 25, 25);
  Image->GetBitmap()->SetSize(10, 10);
  Image->SetWrapMode(TkoImageWrap::muImageTile);
  Scene.Paint(*Image);
  EXPECT_EQ(Drawn(Scene), (Texts{"TileBitmap(10x10,(0,0,25,25),1,true)"}));
}

TEST(TkoImage, MarginsDrawNinePiecesWhateverTheWrapMode) {
  TRecordingScene Scene;
  auto* Image = Scene.Add<TkoImage>(0, 0, 30, 20);
  Image->GetBitmap()->SetSize(12, 10);
  Image->SetWrapMode(TkoImageWrap::muImageTile);
  // Cleared so that only the margin change below can fill UpdateRects.
  Scene.Host->UpdateRects.clear();
  Image->GetBitmapMargins()->SetRect({4, 3, 2, 1});
  EXPECT_FALSE(Scene.Host->UpdateRects.empty()) << "changing the margins repaints";
  // The source columns split at 4 and 12 - 2 = 10, and the rows at 3 and 10 - 1 = 9. The
  // destination columns split at 4 and 30 - 2 = 28, and the rows at 3 and 20 - 1 = 19. Corner
  // pieces keep their size, and the 6 x 6 centre is stretched to 24 x 16.
  Scene.Paint(*Image);
  // Left 4, top 3, right 2, bottom 1 of a 12 x 10 picture in a 30 x 20 object.
  EXPECT_EQ(Drawn(Scene), (Texts{
                              "DrawBitmap(12x10,(0,0,4,3),(0,0,4,3),1,true)",         // top-left
                              "DrawBitmap(12x10,(4,0,10,3),(4,0,28,3),1,true)",       // top
                              "DrawBitmap(12x10,(10,0,12,3),(28,0,30,3),1,true)",     // top-right
                              "DrawBitmap(12x10,(0,3,4,9),(0,3,4,19),1,true)",        // left
                              "DrawBitmap(12x10,(4,3,10,9),(4,3,28,19),1,true)",      // centre
                              "DrawBitmap(12x10,(10,3,12,9),(28,3,30,19),1,true)",    // right
                              "DrawBitmap(12x10,(0,9,4,10),(0,19,4,20),1,true)",      // bottom-left
                              "DrawBitmap(12x10,(4,9,10,10),(4,19,28,20),1,true)",    // bottom
                              "DrawBitmap(12x10,(10,9,12,10),(28,19,30,20),1,true)",  // bottom-right
                          }));
}

TEST(TkoImage, ABitmapWithoutPixelsDrawsNothingInAnyWrapMode) {
  // A failed load leaves the bitmap 0 x 0; tiling it would divide by its size.
  for (const TkoImageWrap Mode : {TkoImageWrap::muImageOriginal, TkoImageWrap::muImageFit, TkoImageWrap::muImageStretch,
                                  TkoImageWrap::muImageTile}) {
    SCOPED_TRACE(static_cast<int>(Mode));
    TRecordingScene Scene;
    auto* Image = Scene.Add<TkoImage>(0, 0, 100, 100);
    Image->GetBitmap()->SetSize(0, 0);
    Image->SetWrapMode(Mode);
    Scene.Paint(*Image);
    // Not even the save and clip of original mode are recorded: the empty bitmap is caught before
    // any canvas call.
    EXPECT_TRUE(Drawn(Scene).empty());
  }
}

TEST(TkoImage, ShowsADashedFrameUnderThePictureOnlyWhileTheHostDesigns) {
  TRecordingScene Scene;
  auto* Image = Scene.Add<TkoImage>(0, 0, 40, 30);
  Image->SetWrapMode(TkoImageWrap::muImageStretch);
  Scene.Host->Designing = true;
  Scene.Paint(*Image);
  const Texts Drawing = Drawn(Scene);
  // Two calls: the frame first, then the stretched picture over it, so the frame lies under the
  // picture. For a 40 x 30 object the frame is inset by half its 1-unit stroke, to (0.5, 0.5,
  // 39.5, 29.5), with no radii.
  ASSERT_EQ(Drawing.size(), 2u);
  EXPECT_EQ(Drawing[0],
            "DrawRect((0.500,0.500,39.500,29.500),0,0,"
            "[muCornerTopLeft,muCornerTopRight,muCornerBottomLeft,muCornerBottomRight],1,muCornerRound)");
  // The recorded DrawRect carries the canvas state it was made under, so its dash, colour and
  // thickness can be checked after painting.
  const TkoRecordedCall& Frame = Scene.Call("DrawRect");
  EXPECT_EQ(Frame.State.StrokeDash, TkoStrokeDash::muDashDash);
  EXPECT_EQ(Frame.State.Stroke.Color, 0xA0909090u);
  EXPECT_EQ(Frame.State.StrokeThickness, 1);
  // After the frame the recorder is left with a solid dash, so nothing drawn later inherits the
  // dashed stroke.
  EXPECT_EQ(Scene.Recorder.GetStrokeDash(), TkoStrokeDash::muDashSolid) << "the dash is solid again";

  // Once locked, the same paint records only the picture.
  Image->SetLocked(true);
  Scene.Paint(*Image);
  EXPECT_EQ(Drawn(Scene).size(), 1u) << "a locked picture (a style part) has no frame";
}

TEST(TkoImage, ChangingTheBitmapOrTheWrapModeRepaints) {
  TRecordingScene Scene;
  auto* Image = Scene.Add<TkoImage>(10, 20, 30, 40);
  Scene.Host->UpdateRects.clear();
  TkoBitmap Other(3, 3);
  Image->SetBitmap(&Other);
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 3);
  EXPECT_FALSE(Scene.Host->UpdateRects.empty());
  // The update rectangle is (left, top, right, bottom): the object at (10, 20) sized 30 x 40 gives
  // (10, 20, 40, 60).
  EXPECT_EQ(Scene.Host->UpdateRects.front(), (TkoRect{10, 20, 40, 60}));

  Scene.Host->UpdateRects.clear();
  // Fit is the wrap mode a new image already has, so setting it changes nothing and repaints
  // nothing. Tile is a change and asks for exactly one update.
  Image->SetWrapMode(TkoImageWrap::muImageFit);
  EXPECT_TRUE(Scene.Host->UpdateRects.empty()) << "an unchanged wrap mode repaints nothing";
  Image->SetWrapMode(TkoImageWrap::muImageTile);
  EXPECT_EQ(Scene.Host->UpdateRects.size(), 1u);
}

// --- pixels ---

TEST(TkoImage, StretchWithoutInterpolationShowsEachSourcePixelAsABlock) {
  // A 2 x 2 picture stretched to 20 x 20 at (5, 5) gives each source pixel a 10 x 10 block. Red
  // covers x and y 5..14, green covers x 15..24 of the top half, and so on. The probes take each
  // block's corners and one pixel beyond each side of the object.
  TPixelScene Scene(30, 30);
  auto* Image = Scene.Add<TkoImage>(5, 5, 20, 20);
  Paint2x2(*Image->GetBitmap(), Red, Green, Blue, White);
  Image->SetWrapMode(TkoImageWrap::muImageStretch);
  Image->SetDisableInterpolation(true);
  Scene.Paint(*Image);
  struct Probe {
    int X, Y;
    std::uint32_t Expected;
  };
  const Probe Probes[] = {
      {5, 5, Red},          {14, 14, Red},         {15, 5, Green},       {24, 14, Green},
      {5, 15, Blue},        {14, 24, Blue},        {15, 15, White},      {24, 24, White},
      {4, 10, Transparent}, {25, 10, Transparent}, {10, 4, Transparent}, {10, 25, Transparent},
  };
  for (const Probe& P : Probes)
    EXPECT_TRUE(PixelNear(Scene.Pixel(P.X, P.Y), P.Expected)) << "at (" << P.X << ", " << P.Y << ")";
}

TEST(TkoImage, TilesRepeatThePictureAndStopAtTheObjectsEdge) {
  TPixelScene Scene(20, 20);
  auto* Image = Scene.Add<TkoImage>(2, 2, 5, 5);
  Paint2x2(*Image->GetBitmap(), Red, Green, Blue, White);
  Image->SetWrapMode(TkoImageWrap::muImageTile);
  Scene.Paint(*Image);
  struct Probe {
    int X, Y;
    std::uint32_t Expected;
  };
  // Object pixels (x, y) show the picture at (x mod 2, y mod 2).
  const Probe Probes[] = {
      {2, 2, Red},   {3, 2, Green}, {4, 2, Red},  {6, 2, Red},         {2, 3, Blue},        {3, 3, White},
      {5, 5, White}, {6, 6, Red},   {6, 5, Blue}, {7, 2, Transparent}, {2, 7, Transparent}, {7, 7, Transparent},
  };
  // For example, scene pixel (6, 5) is object pixel (4, 3), which shows picture pixel (0, 1),
  // blue. The object ends before x and y 7.
  for (const Probe& P : Probes)
    EXPECT_TRUE(PixelNear(Scene.Pixel(P.X, P.Y), P.Expected)) << "at (" << P.X << ", " << P.Y << ")";
}

TEST(TkoImage, OriginalSizeIsCutAtTheObjectsEdge) {
  TPixelScene Scene(20, 20);
  // A 3 x 1 object over a 2 x 2 picture: the picture is narrower than the object and the object is
  // shorter than the picture, so each cut is seen once.
  auto* Image = Scene.Add<TkoImage>(4, 4, 3, 1);
  Paint2x2(*Image->GetBitmap(), Red, Green, Blue, White);
  Image->SetWrapMode(TkoImageWrap::muImageOriginal);
  Scene.Paint(*Image);
  EXPECT_TRUE(PixelNear(Scene.Pixel(4, 4), Red));
  EXPECT_TRUE(PixelNear(Scene.Pixel(5, 4), Green));
  EXPECT_TRUE(PixelNear(Scene.Pixel(6, 4), Transparent)) << "the picture ends before the object";
  EXPECT_TRUE(PixelNear(Scene.Pixel(4, 5), Transparent)) << "the object ends before the picture";
}

TEST(TkoImage, NineSliceKeepsTheCornersAndStretchesTheMiddle) {
  TPixelScene Scene(40, 40);
  auto* Image = Scene.Add<TkoImage>(0, 0, 30, 20);
  // A 3 x 3 picture: red corners, blue edges, a green centre; margins of one pixel.
  TkoBitmap& B = *Image->GetBitmap();
  B.SetSize(3, 3);
  // Rows run top to bottom. With one-pixel margins the red corners stay 1 x 1 at the object's
  // corners, the blue edges stretch to 28 or 18 pixels, and the green centre covers (1, 1) to (29,
  // 19).
  const std::uint32_t Pixels[3][3] = {{Red, Blue, Red}, {Blue, Green, Blue}, {Red, Blue, Red}};
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 3; ++X) B.GetScanline(Y)[X] = Pixels[Y][X];
  B.SetNeedUpdate(true);
  Image->GetBitmapMargins()->SetRect({1, 1, 1, 1});
  Scene.Paint(*Image);
  struct Probe {
    int X, Y;
    std::uint32_t Expected;
  };
  const Probe Probes[] = {
      {0, 0, Red},    {29, 0, Red},   {0, 19, Red},    {29, 19, Red}, {15, 0, Blue},         {0, 10, Blue},
      {29, 10, Blue}, {15, 19, Blue}, {15, 10, Green}, {2, 2, Green}, {30, 10, Transparent}, {15, 20, Transparent},
  };
  for (const Probe& P : Probes)
    EXPECT_TRUE(PixelNear(Scene.Pixel(P.X, P.Y), P.Expected, 8)) << "at (" << P.X << ", " << P.Y << ")";
}

// --- the bound value ---

class TkoImageData : public TkoTempFolder {
 protected:
  // The default filter class is saved before RegisterImageCodec and put back in TearDown, so what
  // the registration changes does not outlast these tests. The temporary folder's own SetUp and
  // TearDown wrap that handling.
  void SetUp() override {
    TkoTempFolder::SetUp();
    PreviousCodec_ = LibraryContext().Hooks.DefaultFilterClass;
    RegisterImageCodec();
  }
  void TearDown() override {
    LibraryContext().Hooks.DefaultFilterClass = PreviousCodec_;
    TkoTempFolder::TearDown();
  }

 private:
  TkoFilterClass PreviousCodec_ = nullptr;
};

// ObjectRefToText turns a pointer into the text SetData accepts. The image ends up with Source's
// size, but GetData then names the image's own bitmap, not Source.
TEST_F(TkoImageData, AnObjectReferenceCopiesThatBitmap) {
  TkoOwned<TkoImage> Image(new TkoImage(nullptr));
  TkoBitmap Source(4, 2);
  Image->SetData(ObjectRefToText(&Source));
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 4);
  EXPECT_EQ(Image->GetBitmap()->GetHeight(), 2);
  EXPECT_EQ(ObjectRefFromText(Image->GetData()), Image->GetBitmap()) << "GetData refers to the own bitmap";
}

// The picture is saved as PNG into the temporary folder and read back through the registered
// codec. SetData takes wide text, hence Utf8ToWide. OnBitmapLoaded fires exactly once, with the
// image as sender.
TEST_F(TkoImageData, AFileNameLoadsThePictureAndReportsIt) {
  TkoBitmap Saved(5, 3);
  Saved.Clear(0xFF336699);
  ASSERT_TRUE(Saved.SaveToFile(Path("picture.png")));
  TkoOwned<TkoImage> Image(new TkoImage(nullptr));
  int Loaded = 0;
  Image->SetOnBitmapLoaded(TkoNotifyEvent([&](TkoPersistent* Sender) {
    EXPECT_EQ(Sender, Image.get());
    ++Loaded;
  }));
  Image->SetData(Utf8ToWide(Path("picture.png")));
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 5);
  EXPECT_EQ(Image->GetBitmap()->GetHeight(), 3);
  EXPECT_EQ(Loaded, 1);
}

// A path to a file that does not exist leaves the 7 x 7 bitmap untouched and does not fire
// OnBitmapLoaded.
TEST_F(TkoImageData, AMissingFileLeavesTheBitmapAsItWas) {
  TkoOwned<TkoImage> Image(new TkoImage(nullptr));
  Image->GetBitmap()->SetSize(7, 7);
  int Loaded = 0;
  Image->SetOnBitmapLoaded(TkoNotifyEvent([&](TkoPersistent*) { ++Loaded; }));
  Image->SetData(Utf8ToWide(Path("missing.png")));
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 7);
  EXPECT_EQ(Loaded, 0);
}

// --- TkoPaintBox ---

TEST(TkoPaintBox, HandsTheCanvasToOnPaintAndDrawsNothingWithoutIt) {
  // Without an OnPaint handler, painting records nothing at all.
  TRecordingScene Scene;
  auto* Box = Scene.Add<TkoPaintBox>(10, 10, 50, 50);
  Scene.Paint(*Box);
  EXPECT_TRUE(Drawn(Scene).empty());

  // The handler receives the box and the recorder canvas itself. An ASSERT_EQ inside the lambda
  // returns only from the lambda.
  Box->SetOnPaint(TkoPaintEvent([&](TkoPersistent* Sender, TkoCanvas* Canvas) {
    EXPECT_EQ(Sender, Box);
    ASSERT_EQ(Canvas, &Scene.Recorder);
    Canvas->FillEllipse({0, 0, 5, 5}, 1);
  }));
  Scene.Paint(*Box);
  EXPECT_EQ(Drawn(Scene), (Texts{"FillEllipse((0,0,5,5),1)"}));
  // The matrix is 3 x 3, row by row, with the translation in the third row: the box at (10, 10)
  // puts 10, 10 there under an identity scale.
  EXPECT_EQ(Scene.Call("FillEllipse").State.Matrix, (TkoMatrix{1, 0, 0, 0, 1, 0, 10, 10, 1}))
      << "the box's absolute matrix is set";
}

TEST(TkoPaintBox, MayFreeItselfFromOnPaint) {
  TRecordingScene Scene;
  auto* Box = Scene.Add<TkoPaintBox>(0, 0, 10, 10);
  // The handler frees the box while its Paint is still running. Box->Paint is called directly, and
  // afterwards the host holds no roots.
  Box->SetOnPaint(TkoPaintEvent([&](TkoPersistent*, TkoCanvas*) { TkoPersistent::Free(Box); }));
  Box->Paint();
  EXPECT_TRUE(Scene.Host->Roots.empty());
}

// --- streams ---

TEST(TkoImage, PublishedPropertiesRoundTripThroughStreams) {
  // Both classes are checked here, the paint box as well as the image.
  ExpectPublishedPropertiesRoundTrip(TkoImage::ClassInfo);
  ExpectPublishedPropertiesRoundTrip(TkoPaintBox::ClassInfo);
}

}  // namespace
}  // namespace ko

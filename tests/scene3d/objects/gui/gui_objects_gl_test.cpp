// SPDX-License-Identifier: MIT
// GUI objects drawn by the OpenGL canvas into a bitmap and read back: a tiled image
// repeats its bitmap texel for pixel from the layer's top-left corner and stops at the
// layer's edges, and a selection shows its white frame with the hovered grip in red.
// The pictures are saved under build/screenshots/gl/.
#include <gtest/gtest.h>

#include <string>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/gui/qe_gui_image.h"
#include "scene3d/objects/gui/qe_gui_selection.h"
#include "scene3d/objects/gui/qe_gui_text.h"
#include "tests/scene3d/gl/gl_test_support.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {
namespace {

class GUIObjectsGL : public GLTest {
 public:
  void SetUp() override {
    GLTest::SetUp();
    RegisterScene3DTestClasses();
    Root->SetProjection(TqeProjection::qeProjectionScreen);
  }
  // One frame of the root's children on the target's canvas, in screen pixels.
  void Draw(TqeBitmap& Target, TqeColor Background = 0) {
    TqeCanvas& Canvas = CanvasOf(Target);
    Root->SetPaintCanvas(&Canvas);
    Frame(
        Canvas, [&] { Root->RenderChildren(); }, Background, true);
    Root->SetPaintCanvas(nullptr);
  }

  TkoOwned<TqeDummy> Root{new TqeDummy(nullptr)};
};

// Tile texel (X, Y) of an 8 x 6 tile: every texel a colour of its own.
std::uint32_t TileColor(int X, int Y) {
  return 0xFF000000u | static_cast<std::uint32_t>(X * 30 + 15) << 16 | static_cast<std::uint32_t>(Y * 40 + 15) << 8 |
         static_cast<std::uint32_t>((X + Y) % 2 ? 0xC0 : 0x40);
}

TEST_F(GUIObjectsGL, TiledImageRepeatsTexelForPixelInsideTheLayerOnly) {
  const TkoOwned<TqeBitmap> Tile(new TqeBitmap(8, 6));
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 8; ++X) Tile->GetBits()[Y * 8 + X] = TileColor(X, Y);
  auto* Image = new TqeGUIImage(nullptr);
  Image->SetParent(Root.get());
  Image->SetBitmap(Tile.get());
  Image->SetWrapMode(TkoImageWrap::muImageTile);
  // 36 x 27 pixels from (3, 2): four and a half tiles across and down.
  Image->SetWidth(36);
  Image->SetHeight(27);
  Image->GetPosition()->SetPoint({3 + 18, 2 + 13.5f, 0});
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(48, 36));
  Draw(*Target);
  SavePng(*Target, "gui_image_tiled");
  for (int Y = 0; Y < 36; ++Y)
    for (int X = 0; X < 48; ++X) {
      const bool Inside = X >= 3 && X < 39 && Y >= 2 && Y < 29;
      const std::uint32_t Expected = Inside ? TileColor((X - 3) % 8, (Y - 2) % 6) : 0;
      ASSERT_TRUE(PixelNear(Pixel(*Target, X, Y), Expected)) << "at " << X << "," << Y;
    }
}

TEST_F(GUIObjectsGL, OriginalImageStartsOnTheLayersTopLeftPixelWhateverTheSizes) {
  // Layers and bitmaps of every pairing of odd and even sizes, the layer's top-left
  // corner on pixel (3, 2).
  const struct {
    float W, H;
    int BW, BH;
  } Cases[] = {{36, 28, 8, 6}, {35, 27, 7, 5}, {36, 28, 7, 5}, {35, 27, 8, 6}, {36, 27, 7, 6}, {35.5f, 28, 8, 5}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + " x " + std::to_string(C.H) + " with " + std::to_string(C.BW) + " x " +
                 std::to_string(C.BH));
    const TkoOwned<TqeBitmap> Picture(new TqeBitmap(C.BW, C.BH));
    for (int Y = 0; Y < C.BH; ++Y)
      for (int X = 0; X < C.BW; ++X) Picture->GetBits()[Y * C.BW + X] = TileColor(X, Y);
    TkoOwned<TqeGUIImage> Image(new TqeGUIImage(nullptr));
    Image->SetParent(Root.get());
    Image->SetBitmap(Picture.get());
    Image->SetWrapMode(TkoImageWrap::muImageOriginal);
    Image->SetWidth(C.W);
    Image->SetHeight(C.H);
    Image->GetPosition()->SetPoint({3 + C.W / 2, 2 + C.H / 2, 0});
    const TkoOwned<TqeBitmap> Target(new TqeBitmap(48, 36));
    Draw(*Target);
    if (&C == &Cases[3]) SavePng(*Target, "gui_image_original_odd_layer");
    for (int Y = 0; Y < 36; ++Y)
      for (int X = 0; X < 48; ++X) {
        const bool Inside = X >= 3 && X < 3 + C.BW && Y >= 2 && Y < 2 + C.BH;
        const std::uint32_t Expected = Inside ? TileColor(X - 3, Y - 2) : 0;
        ASSERT_TRUE(PixelNear(Pixel(*Target, X, Y), Expected)) << "at " << X << "," << Y;
      }
  }
}

TEST_F(GUIObjectsGL, SelectionShowsItsFrameAndTheHoveredGrip) {
  auto* Selection = new TqeGUISelection(nullptr);
  Selection->SetParent(Root.get());
  Selection->SetWidth(40);
  Selection->SetHeight(30);
  Selection->GetPosition()->SetPoint({32, 24, 0});  // the frame runs from (12, 9) to (52, 39)
  Selection->LayerMouseMove({}, 40, 30);            // over the bottom-right grip
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(64, 48));
  Draw(*Target, 0xFF203040u);
  SavePng(*Target, "gui_selection");
  EXPECT_TRUE(PixelNear(Pixel(*Target, 52, 39), 0xFFFF0000u, 2)) << "the hovered grip";
  EXPECT_TRUE(PixelNear(Pixel(*Target, 12, 9), 0xFFFFFFFFu, 2)) << "another grip";
  EXPECT_TRUE(PixelNear(Pixel(*Target, 32, 24), 0xFF203040u)) << "the inside stays clear";
  EXPECT_TRUE(PixelNear(Pixel(*Target, 2, 2), 0xFF203040u)) << "outside";
}

TEST_F(GUIObjectsGL, TextLayerShowsItsTextOnlyWhereTheGlyphsAre) {
  auto* Text = new TqeGUIText(nullptr);
  Text->SetParent(Root.get());
  Text->SetWidth(120);
  Text->SetHeight(40);
  Text->GetPosition()->SetPoint({8 + 60, 4 + 20, 0});  // from (8, 4) to (128, 44)
  Text->SetText(u"Hello");
  Text->GetFont()->SetSize(24);
  Text->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Text->GetFill()->SetSolidColor(0xFFFFE080u);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(136, 48));
  Draw(*Target, 0xFF203040u);
  SavePng(*Target, "gui_text");
  int Lit = 0;
  for (int Y = 0; Y < 48; ++Y)
    for (int X = 0; X < 136; ++X) {
      const std::uint32_t P = Pixel(*Target, X, Y);
      const bool Inside = X >= 8 && X < 128 && Y >= 4 && Y < 44;
      if (!Inside) {
        ASSERT_TRUE(PixelNear(P, 0xFF203040u)) << "outside the layer at " << X << "," << Y;
      }
      if (Inside && Red(P) > 0xC0) ++Lit;
    }
  EXPECT_GT(Lit, 60) << "the glyphs are drawn";
  EXPECT_TRUE(PixelNear(Pixel(*Target, 126, 42), 0xFF203040u)) << "the layer's empty corner is see-through";
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// The flat text and image: what they hand the canvas, how they are picked and repainted,
// and the image faded by its opacity as the OpenGL canvas draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "scene3d/objects/gui/qe_gui_image.h"
#include "scene3d/objects/text/qe_flat_objects.h"
#include "tests/scene3d/objects/text/text_objects_fixture.h"

namespace ko {
namespace {

TEST_F(TextObjectsTest, TextIsAnUnlitLabelCentredOnItsOrigin) {
  auto* Text = Make<TqeText>();
  EXPECT_FLOAT_EQ(Text->GetHeight(), 0.1f);
  EXPECT_FALSE(Text->GetZWrite());
  EXPECT_FALSE(Text->GetMaterial()->GetLighting());
  Text->SetText(u"Label");
  Text->GetMaterial()->SetDiffuseColor(0xFF336699u);
  Text->SetOpacity(0.5f);
  RenderOnce(*Text);
  const TqePoint Size = Canvas().MeasureText(u"Label");
  // Centred, faded once: by the material's colour.
  EXPECT_EQ(Canvas().CallsStartingWith("FillText"),
            std::vector<std::string>{"FillText(Label," + qeFloatToDotText(-Size.X / 2) + "," +
                                     qeFloatToDotText(-Size.Y / 2) + ",1) #7F336699"});
}

TEST_F(TextObjectsTest, TextRepaintsOnItsTextAndFontOnly) {
  auto* Text = Make<TqeText>();
  int Before = Scene->Invalidations;
  Text->SetText(u"");
  EXPECT_EQ(Scene->Invalidations, Before) << "the same text";
  Text->SetText(u"a");
  EXPECT_GT(Scene->Invalidations, Before);
  Before = Scene->Invalidations;
  Text->GetFont()->SetSize(20);
  EXPECT_GT(Scene->Invalidations, Before);
}

TEST_F(TextObjectsTest, TextAndImageArePickedByTheirBox) {
  auto* Text = Make<TqeText>();
  TqeVector Hit;
  // The box is 1 x 0.1 x 1, whatever the drawn text measures.
  EXPECT_TRUE(Text->RayCastIntersect({0.45f, -5, 0.45f, 1}, {0, 1, 0, 0}, Hit));
  EXPECT_FALSE(Text->RayCastIntersect({0.6f, -5, 0, 1}, {0, 1, 0, 0}, Hit));
  auto* Image = Make<TqeImage>();
  EXPECT_TRUE(Image->RayCastIntersect({1.9f, -5, 1.4f, 1}, {0, 1, 0, 0}, Hit));
  EXPECT_FALSE(Image->RayCastIntersect({2.1f, -5, 0, 1}, {0, 1, 0, 0}, Hit));
}

TEST_F(TextObjectsTest, ImageFillsWidthByDepthAndLeavesNoTextureBehind) {
  auto* Image = Make<TqeImage>();
  EXPECT_EQ(Image->GetWidth(), 4);
  EXPECT_FLOAT_EQ(Image->GetHeight(), 0.1f);
  EXPECT_EQ(Image->GetDepth(), 3);
  RenderOnce(*Image);
  EXPECT_TRUE(Canvas().CallsStartingWith("FillMesh").empty()) << "no pixels, nothing drawn";

  const TkoOwned<TqeBitmap> Pixel(new TqeBitmap(1, 1));
  Image->SetBitmap(Pixel.get());
  // A material that replaces textures: the image draws modulated, then gives the mode back.
  Image->GetMaterial()->SetBitmapMode(TqeTexMode::qeTexReplace);
  Image->SetOpacity(0.5f);
  RenderOnce(*Image);
  EXPECT_EQ(Canvas().CallsStartingWith("FillMesh"),
            std::vector<std::string>{"FillMesh((0,0,0),(4,0,3),4,6,1) #7FFFFFFF"});
  EXPECT_EQ(Canvas().GetMaterial()->GetTexture(), nullptr);
  EXPECT_EQ(Canvas().GetMaterial()->GetBitmapMode(), TqeTexMode::qeTexReplace);
}

TEST_F(TextObjectsTest, ScreenImageStaysThin) {
  auto* Image = Make<TqeImage>();
  Image->SetDepth(5);
  EXPECT_EQ(Image->GetDepth(), 5);
  Image->SetProjection(TqeProjection::qeProjectionScreen);
  Image->SetDepth(7);
  EXPECT_FLOAT_EQ(Image->GetDepth(), 0.1f);
}

TEST_F(TextObjectsTest, FlatObjectsAreOfferedUnderShapes) {
  for (const char* Name : {"TqeText", "TqeImage"}) {
    const auto& R = qeObjectRegistry();
    EXPECT_NE(std::find_if(R.begin(), R.end(),
                           [&](const auto& Entry) { return Entry.first == "Shapes" && Entry.second->Name == Name; }),
              R.end())
        << Name;
  }
}

// A red picture on the image and on a GUI image, both at half opacity over black.
TEST_F(TextObjectsGL, ImagesFadeWithTheirOpacity) {
  const TkoOwned<TqeBitmap> Red(new TqeBitmap(2, 2));
  std::fill_n(Red->GetBits(), 4, 0xFFFF0000u);
  auto* Image = new TqeImage(nullptr);
  Image->SetParent(Root.get());
  Image->SetBitmap(Red.get());
  Image->SetOpacity(0.5f);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(64, 48));
  Draw(*Target);
  Save(*Target, "image_half_opacity");
  EXPECT_TRUE(PixelNear(Pixel(*Target, 32, 24), 0xFF800000u, 2)) << std::hex << Pixel(*Target, 32, 24);
  EXPECT_EQ(Pixel(*Target, 1, 1), 0xFF000000u) << "outside the picture";

  TkoOwned<TqeGUIImage> Panel(new TqeGUIImage(nullptr));
  Panel->SetBitmap(Red.get());
  Panel->SetOpacity(0.5f);
  Panel->SetWidth(20);
  Panel->SetHeight(20);
  Panel->GetPosition()->SetPoint({20, 20, 0});
  TqeCanvas& Canvas = CanvasOf(*Target);
  Frame(
      Canvas,
      [&] {
        Panel->SetPaintCanvas(&Canvas);
        Canvas.SetMatrix(Panel->GetAbsoluteMatrix());
        Panel->Render();
        Panel->SetPaintCanvas(nullptr);
      },
      0xFF000000u, true);
  EXPECT_TRUE(PixelNear(Pixel(*Target, 20, 20), 0xFF800000u, 2)) << std::hex << Pixel(*Target, 20, 20);
}

// A line of more glyphs than 16-bit indices reach in one draw is drawn to its last glyph.
TEST_F(TextObjectsGL, LongTextIsDrawnToItsLastGlyph) {
  auto* Text = new TqeText(nullptr);
  Text->SetParent(Root.get());
  Text->SetText(std::u16string(20000, u'M'));
  Text->GetFont()->SetSize(20);
  Text->GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(64, 48));
  TqeCanvas& Canvas = CanvasOf(*Target);
  Canvas.GetFont()->Assign(*Text->GetFont());
  // The line's right end on the origin, where the camera looks: 0.02 units a pixel.
  Text->GetPosition()->SetX(-Canvas.MeasureText(Text->GetText()).X / 2 * 0.02f);
  Draw(*Target, 4);
  Save(*Target, "text_long_line_end");
  const auto Inked = [&](int Left, int Right) {
    for (int Y = 0; Y < 48; ++Y)
      for (int X = Left; X < Right; ++X)
        if (Pixel(*Target, X, Y) != 0xFF000000u) return true;
    return false;
  };
  EXPECT_TRUE(Inked(20, 31)) << "the last glyphs";
  EXPECT_FALSE(Inked(34, 64)) << "past the end of the line";
}

// Flat text of any size from 20 to 500 pixels and of up to 5,000 different characters,
// more than the largest atlas holds at their size, still draws: the camera looks at the
// line's right end with the line's cell filling the middle half of the view's height,
// and the ink lies in that cell and ends where the line is measured to end.
struct TTextCase {
  float Size;
  int Characters;  // a to z, then CJK ideographs
};

void PrintTo(const TTextCase& Case, std::ostream* Out) { *Out << Case.Size << " px, " << Case.Characters; }

class FlatTextGL : public TextObjectsGL, public testing::WithParamInterface<TTextCase> {};

TEST_P(FlatTextGL, LineDrawsAtItsMeasuredSize) {
  const auto [Size, Characters] = GetParam();
  std::u16string Line;
  for (int I = 0; I < Characters; ++I) Line += static_cast<char16_t>(I < 26 ? u'a' + I : 0x4E00 + (I - 26));
  auto* Text = new TqeText(nullptr);
  Text->SetParent(Root.get());
  Text->SetText(Line);
  Text->GetFont()->SetSize(Size);
  Text->GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(160, 120));
  TqeCanvas& Canvas = CanvasOf(*Target);
  Canvas.GetFont()->Assign(*Text->GetFont());
  const TqePoint Measured = Canvas.MeasureText(Line);
  ASSERT_GT(Measured.X, Characters * Size / 4);
  ASSERT_GE(Measured.Y, Size);
  // 0.02 units a pixel; a view 45 degrees high shows twice the cell.
  Text->GetPosition()->SetX(-Measured.X / 2 * 0.02f);
  Draw(*Target, Measured.Y * 0.02f / static_cast<float>(std::tan(M_PI / 8)));
  Save(*Target, "flat_text_" + std::to_string(static_cast<int>(Size)) + "_" + std::to_string(Characters));
  const auto Inked = [&](int Left, int Top, int Right, int Bottom) {
    for (int Y = Top; Y < Bottom; ++Y)
      for (int X = Left; X < Right; ++X)
        if (Pixel(*Target, X, Y) != 0xFF000000u) return true;
    return false;
  };
  EXPECT_TRUE(Inked(40, 30, 80, 90)) << "the last glyph";
  EXPECT_TRUE(Inked(0, 30, 40, 90)) << "the glyph before";
  EXPECT_FALSE(Inked(0, 0, 160, 26)) << "above the cell";
  EXPECT_FALSE(Inked(0, 94, 160, 120)) << "below the cell";
  EXPECT_FALSE(Inked(82, 0, 160, 120)) << "past the end of the line";
}

INSTANTIATE_TEST_SUITE_P(SizesAndCharacters, FlatTextGL,
                         testing::Values(TTextCase{20, 26}, TTextCase{20, 3000}, TTextCase{20, 5000},
                                         TTextCase{200, 26}, TTextCase{200, 3000}, TTextCase{200, 5000},
                                         TTextCase{500, 26}, TTextCase{500, 3000}, TTextCase{500, 5000}),
                         [](const testing::TestParamInfo<TTextCase>& Info) {
                           return "Size" + std::to_string(static_cast<int>(Info.param.Size)) + "With" +
                                  std::to_string(Info.param.Characters) + "Characters";
                         });

}  // namespace
}  // namespace ko

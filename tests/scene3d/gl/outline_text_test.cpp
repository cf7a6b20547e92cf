// SPDX-License-Identifier: MIT
// Extruded outlines and text on the OpenGL canvas, read back and probed. The pictures
// are saved under build/screenshots/gl/.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_material.h"
#include "tests/scene3d/gl/gl_test_support.h"

namespace ko {
namespace {

using RS = TqeRenderState;
constexpr TkoPoint Separator{65535, 65535};
constexpr std::uint32_t Black = 0xFF000000u, Green = 0xFF00C000u, Scarlet = 0xFFFF0000u, Blue = 0xFF0000FFu;

void UseColor(TqeCanvas& Canvas, TqeColor Diffuse, bool Lighting = false) {
  TqeMaterial& M = *Canvas.GetMaterial();
  M.SetTexture(nullptr);
  M.SetLighting(Lighting);
  M.SetDiffuseColor(Diffuse);
}

void AddSquare(TkoPolygon& P, float X, float Y, float S) {
  P.insert(P.end(), {{X, Y}, {X + S, Y}, {X + S, Y + S}, {X, Y + S}, {X, Y}, Separator});
}

// The bounds of the pixels that differ from Background: Left, Top, Right, Bottom
// (exclusive); all 0 when none do.
struct TInk {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TInk InkBounds(const TqeBitmap& B, std::uint32_t Background) {
  TInk Ink{B.GetWidth(), B.GetHeight(), 0, 0};
  for (int Y = 0; Y < B.GetHeight(); ++Y)
    for (int X = 0; X < B.GetWidth(); ++X)
      if (B.GetBits()[Y * B.GetWidth() + X] != Background) {
        Ink = {std::min(Ink.Left, X), std::min(Ink.Top, Y), std::max(Ink.Right, X + 1), std::max(Ink.Bottom, Y + 1)};
      }
  return Ink.Right == 0 ? TInk{} : Ink;
}

using OutlineGL = GLTest;

TEST_F(OutlineGL, RingFillsByTheEvenOddRuleAndTakesPartInTheDepthTest) {
  TkoPolygon Ring;
  AddSquare(Ring, 0, 0, 60);
  AddSquare(Ring, 20, 20, 20);
  TqeBitmap Target(100, 80);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        // A scarlet plate behind the ring, seen through its hole; a blue block in front of
        // it, drawn first, which the ring must not cover.
        UseColor(Canvas, Scarlet);
        Canvas.FillCube({50, 40, 50, 1}, {30, 30, 1, 0}, 1);
        UseColor(Canvas, Blue);
        Canvas.FillCube({28, 18, -30, 1}, {6, 6, 1, 0}, 1);
        UseColor(Canvas, Green);
        Canvas.FillExtrudedPath({50, 40, 0, 1}, {60, 60, 10, 0}, {0, 0, 0, 0}, Ring, 1);
      },
      Black, true);
  SavePng(Target, "extruded_ring");
  EXPECT_EQ(Pixel(Target, 24, 60), Green) << "the ring";
  EXPECT_EQ(Pixel(Target, 75, 40), Green);
  EXPECT_EQ(Pixel(Target, 50, 40), Scarlet) << "the hole shows what lies behind";
  EXPECT_EQ(Pixel(Target, 5, 5), Black) << "outside";
  EXPECT_EQ(Pixel(Target, 95, 75), Black);
  // The block in front, moved outwards and enlarged by the perspective, covers the ring.
  EXPECT_EQ(Pixel(Target, 22, 12), Blue);
}

TEST_F(OutlineGL, SolidShowsItsLitFrontAndDarkerSidesAndHidesItsBack) {
  // An L-shaped outline, tilted and turned, lit from below by a light along +Y.
  const TkoPolygon L = {{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 30}, {0, 30}, {0, 0}, Separator};
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  TqeBitmap Target(160, 120);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Canvas.SetAmbientColor(0xFF202020u);
  Canvas.ResetFrameState();
  Canvas.AddLight(Sun.get());
  Canvas.SetLighting(true);
  ASSERT_TRUE(Canvas.BeginScene());
  for (RS Entry : {RS::qeRsGouraud, RS::qeRsZWriteOn, RS::qeRsZTestOn, RS::qeRsLightingOn, RS::qeRsCullCCW,
                   RS::qeRsBlendAlpha, RS::qeRsTextureOff})
    Canvas.SetRenderState(Entry);
  Canvas.Clear(Black);
  const TqeMatrix Tilt = qeRotationMatrix({1, 0, 0, 0}, -0.5f);
  const TqeMatrix Turn = qeRotationMatrix({0, 1, 0, 0}, 0.6f);
  Canvas.SetMatrix(qeMatrixMultiply(qeMatrixMultiply(Turn, Tilt), qeTranslationMatrix(0, 0, -9)));
  UseColor(Canvas, 0xFFE0E0E0u, true);
  Canvas.FillExtrudedPath({0, 0, 0, 1}, {4, 6, 2, 0}, {0, 0, 0, 0}, L, 1);
  Canvas.EndScene();
  SavePng(Target, "extruded_solid_lit");
  const TInk Ink = InkBounds(Target, Black);
  EXPECT_GT(Ink.Right - Ink.Left, 40);
  EXPECT_GT(Ink.Bottom - Ink.Top, 60);
  // The front, tilted up away from the light, has the ambient light alone: 0.87843 x
  // (0.12549 + 0.41176) -> 120. The back faces the light: had it come through, it would
  // be brighter. The wall turned towards the viewer catches the light.
  EXPECT_TRUE(PixelNear(Pixel(Target, 75, 50), 0xFF787878u, 2));
  EXPECT_GT(Red(Pixel(Target, 47, 40)), 160);
  EXPECT_EQ(Pixel(Target, 2, 2), Black);
}

TEST_F(OutlineGL, DeviceStatesMatchTheRenderStateTableAfterAnOutline) {
  TkoPolygon Square;
  AddSquare(Square, 0, 0, 10);
  TqeBitmap Target(40, 40);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        Canvas.SetRenderState(RS::qeRsZWriteOff);
        Canvas.SetRenderState(RS::qeRsCullNone);
        UseColor(Canvas, Green);
        Canvas.FillExtrudedPath({20, 20, 0, 1}, {20, 20, 4, 0}, {0, 0, 0, 0}, Square, 1);
        const TqeDeviceState& S = Canvas.GetDeviceState();
        EXPECT_FALSE(S.ZWRITEENABLE);
        EXPECT_EQ(S.CULLMODE, TqeD3DCull::NONE);
        EXPECT_FALSE(S.STENCILENABLE);
        EXPECT_EQ(S.COLORWRITEENABLE, 0xF);
      },
      Black, true);
  EXPECT_EQ(Pixel(Target, 20, 20), Green);
}

using TextGL = GLTest;

TEST_F(TextGL, TextIsDrawnWhereItIsMeasured) {
  TqeBitmap Whole(240, 48), Pieces(240, 48);
  TqeCanvasGL& A = CanvasOf(Whole);
  TqeCanvasGL& B = CanvasOf(Pieces);
  TqePoint Measured, HelloSpace;
  Frame(
      A,
      [&] {
        UseColor(A, 0xFFFFFFFFu);
        A.GetFont()->SetSize(20);
        Measured = A.MeasureText(u"Hello World");
        A.FillText(u"Hello World", 10, 12, 1);
      },
      Black, true);
  Frame(
      B,
      [&] {
        UseColor(B, 0xFFFFFFFFu);
        B.GetFont()->SetSize(20);
        HelloSpace = B.MeasureText(u"Hello ");
        B.FillText(u"Hello ", 10, 12, 1);
        B.FillText(u"World", 10 + HelloSpace.X, 12, 1);
      },
      Black, true);
  SavePng(Whole, "text_whole");
  SavePng(Pieces, "text_in_pieces");
  SavePng(*A.GetFontAtlases()[0].Bitmap, "glyph_atlas");
  ASSERT_GT(Measured.X, 80);
  ASSERT_GT(Measured.Y, 18);
  const TInk Ink = InkBounds(Whole, Black);
  // Cells start a pixel right of and below the pen (Direct3D's half-pixel offset), and
  // the ink a pixel into its cell.
  EXPECT_GE(Ink.Left, 10);
  EXPECT_LE(Ink.Left, 13);
  EXPECT_GE(Ink.Top, 12);
  EXPECT_LE(Ink.Right, 10 + static_cast<int>(Measured.X) + 2);
  EXPECT_GE(Ink.Right, 10 + static_cast<int>(Measured.X) - 3);
  EXPECT_LE(Ink.Bottom, 12 + static_cast<int>(Measured.Y) + 1);
  int Differ = 0;
  for (int I = 0; I < 240 * 48; ++I) Differ += Whole.GetBits()[I] != Pieces.GetBits()[I];
  EXPECT_EQ(Differ, 0) << "a line drawn in pieces at measured positions is the line drawn whole";
}

TEST_F(TextGL, TextLeavesTheMaterialsTextureBoundAndNoOther) {
  TqeBitmap Texture(2, 2);
  std::fill_n(Texture.GetBits(), 4, 0xFF808080u);
  TqeBitmap Target(64, 32);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        UseColor(Canvas, 0xFFFFFFFFu);
        Canvas.FillText(u"Ag", 2, 2, 1);
        EXPECT_EQ(Canvas.GetDeviceState().Texture0, 0u) << "no texture bound after the text";
        EXPECT_TRUE(Canvas.IsRenderStateInForce(RS::qeRsTextureOff));
        // Untextured: the quad is its vertex colour, not the atlas's coverage.
        ScreenQuad(Canvas, 32, 0, 64, 32, 0xFF3060C0u);

        TqeMaterial& M = *Canvas.GetMaterial();
        M.SetTexture(&Texture);
        const unsigned Material = Canvas.GetDeviceState().Texture0;
        ASSERT_NE(Material, 0u);
        Canvas.FillText(u"Ag", 2, 2, 1);
        EXPECT_EQ(Canvas.GetDeviceState().Texture0, Material) << "the material's texture is bound again";
        EXPECT_EQ(Canvas.GetDeviceState().COLOROP, TqeD3DTextureOp::MODULATE);
      },
      Black, true);
  SavePng(Target, "text_then_quad");
  EXPECT_EQ(Pixel(Target, 48, 16), 0xFF3060C0u);
}

// The canvas's frames are its glyph atlases' frames: six texts too large to share an
// atlas under a small texture limit have their glyphs made in the first frame only, a text
// whose size changes every frame has each size made once, and a label drawn every 10th
// frame, nothing drawn between, keeps its atlas between.
TEST_F(TextGL, GlyphAtlasesFollowWhatTheFramesDraw) {
  struct TTextureLimit {
    explicit TTextureLimit(std::int32_t Value) : Saved(std::exchange(MaxTextureSize, Value)) {}
    ~TTextureLimit() { MaxTextureSize = Saved; }
    std::int32_t Saved;
  };
  TqeBitmap Target(640, 360);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  std::vector<std::u16string> Texts;
  for (char16_t First = 0x410; Texts.size() < 6; First += 0x20) {
    Texts.emplace_back();
    for (char16_t C = First; C < First + 0x20; ++C) Texts.back() += C;
  }
  {
    const TTextureLimit Small(256);
    std::uint64_t FirstFrame = 0;
    for (int F = 0; F < 3; ++F) {
      Frame(
          Canvas,
          [&] {
            UseColor(Canvas, 0xFFFFFFFFu);
            Canvas.GetFont()->SetSize(100);
            float Y = -90;
            for (const std::u16string& Text : Texts) Canvas.FillText(Text, 0, Y += 60, 1);
          },
          Black, true);
      if (F == 0) FirstFrame = Canvas.GetFontAtlases().GetBuilds();
    }
    SavePng(Target, "text_six_large");
    EXPECT_EQ(FirstFrame, Texts.size());
    EXPECT_EQ(Canvas.GetFontAtlases().GetBuilds(), FirstFrame) << "made again";
  }
  const std::uint64_t Sized = Canvas.GetFontAtlases().GetBuilds();
  for (int F = 0; F < 40; ++F)
    Frame(
        Canvas,
        [&] {
          UseColor(Canvas, 0xFFFFFFFFu);
          Canvas.GetFont()->SetSize(12 + static_cast<float>(F));
          Canvas.FillText(u"Zentaro", 0, 0, 1);
        },
        Black, true);
  SavePng(Target, "text_size_animated");
  EXPECT_GT(InkBounds(Target, Black).Right, 0) << "the last size is drawn";
  EXPECT_EQ(Canvas.GetFontAtlases().GetBuilds(), Sized + 40);

  const std::uint64_t Shown = Canvas.GetFontAtlases().GetBuilds();
  for (int F = 0; F < 30; ++F)
    Frame(
        Canvas,
        [&] {
          if (F % 10 != 0) return;
          UseColor(Canvas, 0xFFFFFFFFu);
          Canvas.GetFont()->SetSize(300);
          Canvas.FillText(u"Zentaro", 0, 0, 1);
        },
        Black, true);
  EXPECT_EQ(Canvas.GetFontAtlases().GetBuilds(), Shown + 1);
}

TEST_F(TextGL, CameraTextStandsInTheXZPlane) {
  TqeBitmap Target(120, 60);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        // Looking along +Y from 2 units in front, Z up.
        Canvas.SetViewMatrix(qeMatrixLookAtDirRH({0.8f, -2, 0.2f, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}));
        Canvas.SetRenderState(RS::qeRsScreenProjection);
        Canvas.SetRenderState(RS::qeRsCameraProjection);
        Canvas.SetRenderState(RS::qeRsCullNone);
        Canvas.SetMatrix(IdentityMatrix3D);
        UseColor(Canvas, 0xFFFFD000u);
        Canvas.GetFont()->SetSize(24);
        Canvas.FillText(u"Zentaro", 0, 0, 1);
      },
      Black, true);
  SavePng(Target, "text_camera");
  const TInk Ink = InkBounds(Target, Black);
  EXPECT_GT(Ink.Right - Ink.Left, 40);
  EXPECT_GT(Ink.Bottom - Ink.Top, 8);
}

}  // namespace
}  // namespace ko

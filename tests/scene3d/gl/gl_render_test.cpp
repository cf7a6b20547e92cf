// SPDX-License-Identifier: MIT
// The OpenGL canvas's pixels: lighting against Direct3D 9's formula, depth, culling,
// premultiplied blending and the frame-wide switches.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_material.h"
#include "tests/scene3d/gl/gl_test_support.h"

namespace ko {

namespace {

// A quad whose four vertices carry Normal (lighting needs only the normals; the quad
// itself faces the viewer of the screen projection).
void LitQuad(TqeCanvas& Canvas, float Left, float Top, float Right, float Bottom, TqeVector Normal) {
  const float L = Left - 0.5f, T = Top - 0.5f, R = Right - 0.5f, B = Bottom - 0.5f;
  const TqeColor C = qeColorWithOpacity(Canvas.GetMaterial()->GetDiffuseColor(), 1);
  const TqeColorTexVertexNormal Vertices[4] = {{L, T, 0, Normal.X, Normal.Y, Normal.Z, C, 0, 0},
                                               {R, T, 0, Normal.X, Normal.Y, Normal.Z, C, 1, 0},
                                               {R, B, 0, Normal.X, Normal.Y, Normal.Z, C, 1, 1},
                                               {L, B, 0, Normal.X, Normal.Y, Normal.Z, C, 0, 1}};
  const std::uint16_t Indices[6] = {0, 1, 2, 0, 2, 3};
  Canvas.DrawTrianglesList(Vertices, Indices, 1);
}

// ResetFrameState with Light (when given) and Lighting, BeginScene, the screen
// projection, Cull, and a clear to Clear.
bool BeginScreenFrame(TqeCanvas& Canvas, TqeLight* Light, bool Lighting, TqeColor Clear,
                      TqeRenderState Cull = TqeRenderState::qeRsCullNone) {
  Canvas.ResetFrameState();
  if (Light) Canvas.AddLight(Light);
  Canvas.SetLighting(Lighting);
  if (!Canvas.BeginScene()) return false;
  Canvas.SetRenderState(TqeRenderState::qeRsScreenProjection);
  Canvas.SetRenderState(Cull);
  Canvas.SetMatrix(IdentityMatrix3D);
  Canvas.Clear(Clear);
  return true;
}

void UseColor(TqeCanvas& Canvas, TqeColor Diffuse, bool Lighting) {
  TqeMaterial& M = *Canvas.GetMaterial();
  M.SetTexture(nullptr);
  M.SetLighting(Lighting);
  M.SetDiffuseColor(Diffuse);
}

int Byte(double Channel) { return static_cast<int>(std::lround(std::min(1.0, Channel) * 255)); }

}  // namespace

using RenderGL = GLTest;

TEST_F(RenderGL, LitFaceFollowsTheFixedFunctionFormula) {
  // Material diffuse (and so ambient) 0.50196; global ambient 0.12549; the light's ambient
  // 0.41176 and diffuse 1. A directional light along +Y lights a normal (0, -0.6, -0.8)
  // with N.L = 0.6: 0.50196 x (0.12549 + 0.41176) + 0.50196 x 0.6 = 0.57086 -> 146.
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  TqeBitmap Target(16, 16);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Canvas.SetAmbientColor(0xFF202020u);
  ASSERT_TRUE(BeginScreenFrame(Canvas, Sun.get(), true, 0xFF000000u));
  UseColor(Canvas, 0xFF808080u, true);
  LitQuad(Canvas, 0, 0, 8, 16, {0, -0.6f, -0.8f, 0});
  // Facing away from the light: ambient only, 0.50196 x 0.53725 -> 69.
  LitQuad(Canvas, 8, 0, 16, 16, {0, 1, 0, 0});
  Canvas.EndScene();
  SavePng(Target, "lit_faces");
  const double Cd = 128 / 255.0, Ga = 32 / 255.0, La = 105 / 255.0;
  const int Lit = Byte(Cd * (Ga + La) + Cd * 0.6), Dark = Byte(Cd * (Ga + La));
  EXPECT_TRUE(PixelNear(Pixel(Target, 4, 8), 0xFF000000u | static_cast<std::uint32_t>(Lit * 0x010101)));
  EXPECT_TRUE(PixelNear(Pixel(Target, 12, 8), 0xFF000000u | static_cast<std::uint32_t>(Dark * 0x010101)));
}

TEST_F(RenderGL, PointLightFadesWithDistanceAndStopsAtItsRange) {
  // At the origin with attenuation 1 / (0.2 d); the quads' normals point at it.
  TkoOwned<TqeLight> Bulb(new TqeLight(nullptr));
  Bulb->SetLightType(TqeLightType::qeLightPoint);
  TqeBitmap Target(200, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Canvas.SetAmbientColor(0xFF000000u);
  ASSERT_TRUE(BeginScreenFrame(Canvas, Bulb.get(), true, 0xFF000000u));
  UseColor(Canvas, 0xFFFFFFFFu, true);
  // Lighting is per vertex: one-pixel quads around (20, 0), 20 from the light, and
  // (150, 0), beyond the range of 100.
  LitQuad(Canvas, 20, 0, 21, 1, {-1, 0, 0, 0});
  LitQuad(Canvas, 150, 0, 151, 1, {-1, 0, 0, 0});
  Canvas.EndScene();
  const double Factor = 1 / (0.2 * 20);  // ambient 0.41176 and N.L = 1, both attenuated
  const int Near = Byte(Factor * (105 / 255.0) + Factor);
  SavePng(Target, "point_light");
  EXPECT_NEAR(Red(Pixel(Target, 20, 0)), Near, 2);
  EXPECT_EQ(Pixel(Target, 150, 0), 0xFF000000u);
}

TEST_F(RenderGL, LightingOffHoldsForTheWholeFrame) {
  // The frame is unlit: an entry or material that asks for lighting later changes nothing.
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  TqeBitmap Target(4, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  ASSERT_TRUE(BeginScreenFrame(Canvas, Sun.get(), false, 0xFF000000u, TqeRenderState::qeRsCullCCW));
  Canvas.SetRenderState(TqeRenderState::qeRsLightingOn);
  UseColor(Canvas, 0xFF40C080u, true);
  LitQuad(Canvas, 0, 0, 4, 4, {0, -1, 0, 0});
  Canvas.EndScene();
  EXPECT_FALSE(Canvas.GetDeviceState().LIGHTING);
  EXPECT_EQ(Pixel(Target, 2, 2), 0xFF40C080u);
}

TEST_F(RenderGL, LightsOfAnEarlierFrameAreOff) {
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  TqeBitmap Target(4, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Canvas.SetAmbientColor(0xFF000000u);
  for (int Lights : {1, 0}) {
    SCOPED_TRACE(Lights);
    ASSERT_TRUE(BeginScreenFrame(Canvas, Lights ? Sun.get() : nullptr, true, 0xFF000000u, TqeRenderState::qeRsCullCCW));
    UseColor(Canvas, 0xFFFFFFFFu, true);
    LitQuad(Canvas, 0, 0, 4, 4, {0, -1, 0, 0});
    Canvas.EndScene();
    // Lit: 0.41176 ambient + 1 diffuse, clamped; unlit by any light: black.
    EXPECT_EQ(Pixel(Target, 2, 2), Lights ? 0xFFFFFFFFu : 0xFF000000u);
  }
}

TEST_F(RenderGL, NearerSurfacesHideFartherOnesWhateverTheOrder) {
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  struct Case {
    bool NearFirst;
    bool ZTest;
    std::uint32_t Expected;
  } Cases[] = {{true, true, 0xFFFF0000u}, {false, true, 0xFFFF0000u}, {true, false, 0xFF0000FFu}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.NearFirst << C.ZTest);
    Frame(
        Canvas,
        [&] {
          if (!C.ZTest) Canvas.SetRenderState(TqeRenderState::qeRsZTestOff);
          auto Near = [&] { ScreenQuad(Canvas, 0, 0, 8, 8, 0xFFFF0000u); };
          // Under the screen projection a larger Z lies farther away.
          auto Far = [&] {
            Canvas.SetMatrix(qeTranslationMatrix(0, 0, 100));
            ScreenQuad(Canvas, 0, 0, 8, 8, 0xFF0000FFu);
            Canvas.SetMatrix(IdentityMatrix3D);
          };
          if (C.NearFirst) {
            Near();
            Far();
          } else {
            Far();
            Near();
          }
        },
        0xFF000000u, true);
    EXPECT_EQ(Pixel(Target, 4, 4), C.Expected);
  }
}

TEST_F(RenderGL, EachCullModeDropsItsWinding) {
  // Left: a triangle clockwise on screen (Direct3D's front face); right: counter-clockwise.
  TqeBitmap Target(16, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  struct Case {
    TqeRenderState Mode;
    bool Clockwise, CounterClockwise;
  } Cases[] = {{TqeRenderState::qeRsCullCCW, true, false},
               {TqeRenderState::qeRsCullCW, false, true},
               {TqeRenderState::qeRsCullNone, true, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(TqeRenderStateNames[static_cast<int>(C.Mode)]);
    Frame(
        Canvas,
        [&] {
          Canvas.SetRenderState(C.Mode);
          const TqeColor Green = 0xFF00FF00u;
          const TqeColorTexVertexNormal Vertices[6] = {
              {-0.5f, -0.5f, 0, 0, 0, -1, Green, 0, 0}, {7.5f, -0.5f, 0, 0, 0, -1, Green, 0, 0},
              {-0.5f, 7.5f, 0, 0, 0, -1, Green, 0, 0},  {7.5f, -0.5f, 0, 0, 0, -1, Green, 0, 0},
              {15.5f, -0.5f, 0, 0, 0, -1, Green, 0, 0}, {7.5f, 7.5f, 0, 0, 0, -1, Green, 0, 0}};
          const std::uint16_t Indices[6] = {0, 1, 2, 3, 5, 4};
          Canvas.DrawTrianglesList(Vertices, Indices, 1);
        },
        0xFF000000u, true);
    EXPECT_EQ(Pixel(Target, 1, 1), C.Clockwise ? 0xFF00FF00u : 0xFF000000u);
    EXPECT_EQ(Pixel(Target, 10, 1), C.CounterClockwise ? 0xFF00FF00u : 0xFF000000u);
  }
}

TEST_F(RenderGL, HalfTransparentTexelBlendsPremultiplied) {
  // Red at half opacity, premultiplied (128, 0, 0, 128), replaces the colour of a quad.
  TqeBitmap Texture(1, 1);
  Texture.GetBits()[0] = 0x80800000u;
  TqeBitmap Target(4, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  struct Case {
    TqeColor Clear;
    std::uint32_t Expected;
  } Cases[] = {// Over opaque blue: (128, 0, 0) + (0, 0, 255) x 127 / 255, opaque.
               {0xFF0000FFu, 0xFF80007Fu},
               // Over nothing the texel stays as it is: no second multiplication by alpha.
               {0x00000000u, 0x80800000u}};
  for (const Case& C : Cases) {
    Frame(
        Canvas,
        [&] {
          UseTexture(Canvas, &Texture);
          ScreenQuad(Canvas, 0, 0, 4, 4, 0xFFFFFFFFu);
        },
        C.Clear, true);
    EXPECT_TRUE(PixelNear(Pixel(Target, 2, 2), C.Expected));
  }
}

TEST_F(RenderGL, TexturesClampAtTheirEdgesUnlessTheyTile) {
  // Four texels, red, green, green, blue, magnified eight times with linear filtering.
  TqeBitmap Texture(4, 1);
  for (const auto& [X, Color] : {std::pair{0, 0xFFFF0000u}, {1, 0xFF00FF00u}, {2, 0xFF00FF00u}, {3, 0xFF0000FFu}})
    Texture.GetBits()[X] = Color;
  TqeBitmap Target(32, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  const auto Draw = [&](float Tile) {
    Frame(
        Canvas,
        [&] {
          Canvas.SetRenderState(TqeRenderState::qeRsFilterLinear);
          UseTexture(Canvas, &Texture);
          Canvas.GetMaterial()->SetBitmapTileX(Tile);
          ScreenQuad(Canvas, 0, 0, 32, 8, 0xFFFFFFFFu);
        },
        0, true);
  };
  Draw(1);
  SavePng(Target, "texture_clamped");
  EXPECT_TRUE(PixelNear(Pixel(Target, 0, 4), 0xFFFF0000u)) << "no blue from the right edge";
  EXPECT_TRUE(PixelNear(Pixel(Target, 31, 4), 0xFF0000FFu)) << "no red from the left edge";
  // Tiled twice, the texture repeats: where the copies meet, blue runs into red.
  Draw(2);
  SavePng(Target, "texture_tiled");
  const std::uint32_t Seam = Pixel(Target, 16, 4);
  EXPECT_GT(Red(Seam), 60);
  EXPECT_GT(Blue(Seam), 60);
  EXPECT_TRUE(PixelNear(Pixel(Target, 4, 4), Pixel(Target, 20, 4), 2)) << "the same place in each copy";
}

TEST_F(RenderGL, FlatShadingTakesTheFirstVertexColour) {
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        Canvas.SetRenderState(TqeRenderState::qeRsFlat);
        const TqeColorTexVertexNormal Vertices[3] = {{-0.5f, -0.5f, 0, 0, 0, -1, 0xFFFF0000u, 0, 0},
                                                     {7.5f, -0.5f, 0, 0, 0, -1, 0xFF00FF00u, 0, 0},
                                                     {-0.5f, 7.5f, 0, 0, 0, -1, 0xFF0000FFu, 0, 0}};
        const std::uint16_t Indices[3] = {0, 1, 2};
        Canvas.DrawTrianglesList(Vertices, Indices, 1);
      },
      0xFF000000u, true);
  EXPECT_EQ(Pixel(Target, 5, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(Target, 1, 5), 0xFFFF0000u);
}

TEST_F(RenderGL, LitFaceKeepsTheOpacityItIsDrawnWith) {
  // Lit colours come from the material, but the opacity a drawing operation puts into
  // its vertex colour still counts: a box at half opacity is half transparent.
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Canvas.SetAmbientColor(0xFFFFFFFFu);
  ASSERT_TRUE(BeginScreenFrame(Canvas, Sun.get(), true, 0, TqeRenderState::qeRsCullCCW));
  Canvas.GetMaterial()->SetLighting(true);
  Canvas.GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Canvas.FillCube({4, 4, 10, 1}, {8, 8, 8, 0}, 0.5f);
  Canvas.EndScene();
  EXPECT_NEAR(Alpha(Pixel(Target, 4, 4)), 128, 1);
}

TEST_F(RenderGL, MaterialReachesTheDeviceAsDirect3DWouldHoldIt) {
  TqeBitmap Texture(100, 200);
  TqeBitmap Target(4, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  TqeMaterial& M = *Canvas.GetMaterial();
  // Diffuse #FF707070 is both diffuse and ambient reflectance; ambient #FF303030 is unused.
  M.SetAmbientColor(0xFF303030u);
  M.SetDiffuseColor(0);
  M.SetDiffuseColor(0xFF707070u);
  const TqeD3DMaterial& D = Canvas.GetDeviceState().Material;
  EXPECT_NEAR(D.Diffuse.R, 0.4392f, 1e-4f);
  EXPECT_EQ(D.Ambient, D.Diffuse);
  EXPECT_EQ(qeColorToColorValue(0xFF336699u), (TqeColorValue{0.2f, 0.4f, 0.6f, 1}));
  struct Case {
    float TileX, TileY;
    TkoRect Rect;
    TqeD3DTextureTransform Flags;
    float M00, M11, M20, M21;
  } Cases[] = {
      {1, 1, {0, 0, 0, 0}, TqeD3DTextureTransform::DISABLE, 1, 1, 0, 0},
      {2, 1, {0, 0, 0, 0}, TqeD3DTextureTransform::COUNT2, 2, 1, 0, 0},
      // A rectangle wins over the tiles: (10, 20)-(60, 120) of 100 x 200.
      {3, 3, {10, 20, 60, 120}, TqeD3DTextureTransform::COUNT2, 0.5f, 0.5f, 0.1f, 0.1f},
  };
  M.SetTexture(&Texture);
  for (const Case& C : Cases) {
    TqeBitmapRect Rect;
    Rect.SetLeft(C.Rect.Left);
    Rect.SetTop(C.Rect.Top);
    Rect.SetRight(C.Rect.Right);
    Rect.SetBottom(C.Rect.Bottom);
    M.SetBitmapRect(&Rect);
    M.SetBitmapTileX(C.TileX);
    M.SetBitmapTileY(C.TileY);
    M.SetDiffuseColor(M.GetDiffuseColor() ^ 1);  // one more change applies all of it
    const TqeDeviceState& S = Canvas.GetDeviceState();
    EXPECT_EQ(S.TEXTURETRANSFORMFLAGS, C.Flags);
    if (C.Flags == TqeD3DTextureTransform::DISABLE) continue;
    EXPECT_FLOAT_EQ(S.TEXTURE0.M[0][0], C.M00);
    EXPECT_FLOAT_EQ(S.TEXTURE0.M[1][1], C.M11);
    EXPECT_FLOAT_EQ(S.TEXTURE0.M[2][0], C.M20);
    EXPECT_FLOAT_EQ(S.TEXTURE0.M[2][1], C.M21);
  }
}

TEST_F(RenderGL, DrawCubeDrawsTwelveLinesThroughDrawLine) {
  struct TCounting : TqeCanvasGL {
    using TqeCanvasGL::TqeCanvasGL;
    void DrawLine(const TqeVector& P1, const TqeVector& P2, float Opacity) override {
      ++Lines;
      TqeCanvasGL::DrawLine(P1, P2, Opacity);
    }
    int Lines = 0;
  };
  TqeBitmap Target(4, 4);
  TkoOwned<TCounting> Canvas(new TCounting(Target));
  Canvas->DrawCube({0, 0, 0, 1}, {1, 1, 1, 0}, 1);
  EXPECT_EQ(Canvas->Lines, 12);
}

TEST_F(RenderGL, LitLinesTakeTheAmbientLight) {
  // A line has no normal: lit, it shows the ambient part of the light, never garbage.
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  TqeBitmap Target(8, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Canvas.SetAmbientColor(0xFF000000u);
  ASSERT_TRUE(BeginScreenFrame(Canvas, Sun.get(), true, 0xFF000000u, TqeRenderState::qeRsCullCCW));
  Canvas.GetMaterial()->SetLighting(true);
  Canvas.GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Canvas.DrawLine({-1, 2, 0, 1}, {9, 2, 0, 1}, 1);
  Canvas.EndScene();
  // White material under the light's ambient #696969.
  EXPECT_TRUE(PixelNear(Pixel(Target, 4, 2), 0xFF696969u));
}

}  // namespace ko

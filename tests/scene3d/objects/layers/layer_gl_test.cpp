// SPDX-License-Identifier: MIT
// Object layers drawn by the OpenGL canvas, read back headless: a screen panel shows its
// 2D tree texel for pixel as the 2D host paints it alone, blended premultiplied; a layer
// in space is drawn in perspective. Pictures go to build/screenshots/gl/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/scene3d/gl/gl_test_support.h"
#include "tests/scene3d/objects/layers/layer_test_objects.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/fake_host_window.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/shapes_basic.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {
namespace {

// A small panel of Width x Height pixels: a transparent root, scaled by Scale, with a
// dark half-transparent card, a red bar, a blue circle and a caption.
TkoVisualObject* MakePanel(float PixelWidth, float PixelHeight, float Scale = 1) {
  const float Width = PixelWidth / Scale, Height = PixelHeight / Scale;
  auto* Root = new TSolidObject(nullptr);
  Root->GetScale()->SetX(Scale);
  Root->GetScale()->SetY(Scale);
  Root->SetBounds(0, 0, Width, Height);
  const auto Solid = [&](TkoColor Color, float X, float Y, float W, float H) {
    auto* O = new TSolidObject(nullptr);
    O->Color = Color;
    O->SetParent(Root);
    O->SetBounds(X, Y, W, H);
  };
  Solid(0xC0101820u, 4, 4, Width - 8, Height - 8);  // premultiplied: alpha 192
  Solid(0xFFE04030u, 12, 12, Width - 24, 10);
  auto* Circle = new TkoEllipse(nullptr);
  Circle->SetParent(Root);
  Circle->SetBounds(14, 30, 36, 36);
  Circle->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Circle->GetFill()->SetSolidColor(0xFF3070F0u);
  Circle->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  auto* Caption = new TkoText(nullptr);
  Caption->SetParent(Root);
  Caption->SetBounds(56, 30, Width - 62, 36);
  Caption->SetText(u"Layer");
  Caption->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Caption->GetFill()->SetSolidColor(0xFFFFFFFFu);
  return Root;
}

class LayerGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    RegisterScene3DTestClasses();
  }
  // One frame of the layer alone on Canvas, in the order of a scene's frame, drawn as
  // the scene draws a two-sided object; with a camera in the camera projection.
  static void DrawLayer(TqeCanvas& Canvas, TqeCustomObjectLayer& Layer, TqeCamera* Camera = nullptr) {
    using RS = TqeRenderState;
    Layer.SetPaintCanvas(&Canvas);
    Canvas.ResetFrameState();
    Canvas.SetLighting(false);
    if (Camera) Canvas.SetCamera(Camera);
    ASSERT_TRUE(Canvas.BeginScene());
    for (RS Entry : {RS::qeRsGouraud, Camera ? RS::qeRsCameraProjection : RS::qeRsScreenProjection, RS::qeRsZWriteOn,
                     RS::qeRsZTestOn, RS::qeRsLightingOff, RS::qeRsFilterLinear, RS::qeRsCullNone, RS::qeRsBlendAlpha,
                     RS::qeRsTextureOff})
      Canvas.SetRenderState(Entry);
    Canvas.Clear(0);
    Layer.BeforePaint();
    Canvas.SetMatrix(Layer.GetAbsoluteMatrix());
    Layer.Render();
    Canvas.EndScene();
    Layer.SetPaintCanvas(nullptr);
  }
};

TEST_F(LayerGL, ScreenPanelShowsItsTreeTexelForPixel) {
  constexpr int W = 121, H = 81;  // odd: the quad's centre sits on half a pixel
  for (const float Scale : {1.f, 1.5f}) {
    SCOPED_TRACE(Scale);
    // The tree painted alone by the 2D host.
    TkoOwned<TkoScene> Alone(new TkoScene(nullptr));
    Alone->SetBounds(W, H);
    TkoFakeHostWindow Window(*Alone);
    Alone->AddObject(MakePanel(W, H, Scale));
    Window.Paint();
    const TkoBitmap& Expected = Alone->GetBackBuffer();

    // The same tree on a screen layer whose top-left corner lands on pixel (10, 5).
    TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(200, 120));
    auto* Layer = new TqeGUIObjectLayer(Scene.get());
    Scene->AddRoot(Layer);
    Layer->SetWidth(W);
    Layer->SetHeight(H);
    Layer->GetPosition()->SetPoint({70.7f, 45.2f, 0});
    Layer->AddObject(MakePanel(W, H, Scale));
    TqeBitmap Target(200, 120);
    DrawLayer(CanvasOf(Target), *Layer);
    SavePng(Target, Scale == 1 ? "layer_screen_panel" : "layer_screen_panel_scaled");

    int Mismatches = 0;
    for (int Y = 0; Y < 120; ++Y)
      for (int X = 0; X < 200; ++X) {
        const bool Inside = X >= 10 && X < 10 + W && Y >= 5 && Y < 5 + H;
        const std::uint32_t Want = Inside ? Expected.GetScanline(Y - 5)[X - 10] : 0u;
        if (!PixelNear(Pixel(Target, X, Y), Want, 1) && ++Mismatches <= 5)
          ADD_FAILURE() << "pixel (" << X << ", " << Y << "): " << std::hex << Pixel(Target, X, Y) << " instead of "
                        << Want;
      }
    EXPECT_EQ(Mismatches, 0);
    EXPECT_EQ(Alpha(Pixel(Target, 10 + 7, 5 + 45)), 192) << "the card blends premultiplied over nothing";
  }
}

TEST_F(LayerGL, LayerInSpaceIsDrawnInPerspective) {
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(320, 240));
  auto* Layer = new TqeObjectLayer(Scene.get());
  Scene->AddRoot(Layer);
  Layer->SetWidth(4);
  Layer->SetDepth(3);
  Layer->SetResolution(40);  // 160 x 120 pixels
  Layer->GetRotateAngle()->SetZ(-30);
  Layer->GetRotateAngle()->SetX(20);
  TkoBrush Fill(TkoBrushStyle::muBrushSolid, 0xFF2A3340u);
  Layer->SetFill(&Fill);
  Layer->AddObject(MakePanel(160, 120));
  TkoOwned<TqeCamera> Camera(new TqeCamera(nullptr));
  Camera->GetPosition()->SetPoint({0, -7, 1});
  Camera->SetTarget(Layer);
  TqeBitmap Target(320, 240);
  DrawLayer(CanvasOf(Target), *Layer, Camera.get());
  SavePng(Target, "layer_in_space");
  EXPECT_EQ(Pixel(Target, 0, 0), 0u) << "the corner of the picture stays clear";
  EXPECT_EQ(Alpha(Pixel(Target, 160, 120)), 255) << "the layer's opaque fill at the centre";
}

TEST_F(LayerGL, ALayerInSpaceShowsNoLineOfItsOppositeEdge) {
  // A 32 x 24 picture magnified about seven times: red down its left edge, clear elsewhere.
  // Filtered pixels at the right edge must not reach across to the left one.
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(320, 240));
  auto* Layer = new TqeObjectLayer(Scene.get());
  Scene->AddRoot(Layer);
  Layer->SetWidth(4);
  Layer->SetDepth(3);
  Layer->SetResolution(8);
  auto* Root = new TSolidObject(nullptr);
  Root->SetBounds(0, 0, 32, 24);
  auto* Strip = new TSolidObject(nullptr);
  Strip->Color = 0xFFFF0000u;
  Strip->SetParent(Root);
  Strip->SetBounds(0, 0, 4, 24);
  Layer->AddObject(Root);
  TkoOwned<TqeCamera> Camera(new TqeCamera(nullptr));
  Camera->GetPosition()->SetPoint({0, -7, 0});
  TqeBitmap Target(320, 240);
  DrawLayer(CanvasOf(Target), *Layer, Camera.get());
  SavePng(Target, "layer_edges");
  int RedLeft = 0;
  for (int Y = 0; Y < 240; ++Y) {
    for (int X = 0; X < 160; ++X) RedLeft += Red(Pixel(Target, X, Y)) > 200;
    for (int X = 160; X < 320; ++X) ASSERT_LT(Red(Pixel(Target, X, Y)), 4) << "at " << X << "," << Y;
  }
  EXPECT_GT(RedLeft, 0) << "the left edge is shown";
}

}  // namespace
}  // namespace ko

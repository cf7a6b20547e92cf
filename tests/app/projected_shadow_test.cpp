// SPDX-License-Identifier: MIT
// The projected shadow in a preview-like scene, rendered headless by the OpenGL canvas and
// probed pixel by pixel against the same frame drawn without it. Pictures go to
// build/screenshots/app/shadow_*.png.
#include "app/projected_shadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "scene3d/core/values/qe_material.h"
#include "tests/app/preview_scene.h"
#include "tests/support/scene3d/recording_canvas_3d.h"

namespace ko::app {
namespace {

constexpr TqeColor Background = 0xFFB0B8C0u;
constexpr TqeColor ShadowColor = 0xFF202020u;

// What the shadow did to a frame: the pixels it changed, measured against the frame without it.
struct TShadowPixels {
  int Changed = 0;
  int Brighter = 0;            // channels that got brighter than without the shadow
  int OverPicture = 0;         // changed pixels where the picture itself lies
  int Intermediate = 0;        // changed pixels darkened by between a fifth and four fifths of the most
  std::int64_t Darkening = 0;  // summed over the changed pixels' red channels
  double CentreX = 0, CentreY = 0;
  std::vector<int> ChangedInColumn;
  // The picture's extent in the frame: its pixels inside its antialiased outline.
  std::int32_t PictureLeft = 0, PictureTop = 0, PictureRight = 0, PictureBottom = 0;
};

// Of the picture's colour, as are its eight neighbours.
bool InsidePicture(const TkoBitmap& Frame, std::int32_t X, std::int32_t Y, TqeColor PictureColor) {
  for (std::int32_t DY = -1; DY <= 1; ++DY)
    for (std::int32_t DX = -1; DX <= 1; ++DX) {
      const std::uint32_t* Row = Frame.GetScanline(Y + DY);
      if (!Row || X + DX < 0 || X + DX >= Frame.GetWidth() || Row[X + DX] != PictureColor) return false;
    }
  return true;
}

TShadowPixels Compare(const TkoBitmap& Plain, const TkoBitmap& Shadowed, TqeColor PictureColor) {
  TShadowPixels R;
  EXPECT_EQ(Plain.GetWidth(), Shadowed.GetWidth());
  EXPECT_EQ(Plain.GetHeight(), Shadowed.GetHeight());
  R.ChangedInColumn.assign(static_cast<std::size_t>(Plain.GetWidth()), 0);
  R.PictureLeft = Plain.GetWidth();
  R.PictureTop = Plain.GetHeight();
  int Most = 0;
  for (std::int32_t Y = 0; Y < Plain.GetHeight(); ++Y)
    for (std::int32_t X = 0; X < Plain.GetWidth(); ++X) {
      const std::uint32_t P = Plain.GetScanline(Y)[X], S = Shadowed.GetScanline(Y)[X];
      const bool Inside = InsidePicture(Plain, X, Y, PictureColor);
      if (Inside) {
        R.PictureLeft = std::min(R.PictureLeft, X);
        R.PictureTop = std::min(R.PictureTop, Y);
        R.PictureRight = std::max(R.PictureRight, X);
        R.PictureBottom = std::max(R.PictureBottom, Y);
      }
      if (P == S) continue;
      ++R.Changed;
      ++R.ChangedInColumn[static_cast<std::size_t>(X)];
      if (Inside) ++R.OverPicture;
      for (auto Channel : {Red, Green, Blue})
        if (Channel(S) > Channel(P) + 1) ++R.Brighter;
      R.Darkening += Red(P) - Red(S);
      Most = std::max(Most, Red(P) - Red(S));
      R.CentreX += X;
      R.CentreY += Y;
    }
  if (R.Changed) {
    R.CentreX /= R.Changed;
    R.CentreY /= R.Changed;
  }
  for (std::int32_t Y = 0; Y < Plain.GetHeight(); ++Y)
    for (std::int32_t X = 0; X < Plain.GetWidth(); ++X) {
      const int D = Red(Plain.GetScanline(Y)[X]) - Red(Shadowed.GetScanline(Y)[X]);
      if (D * 5 > Most && D * 5 < Most * 4) ++R.Intermediate;
    }
  return R;
}

class ProjectedShadow : public PreviewScene {
 protected:
  TShadowPixels Cast(float Opacity, float Blur, const char* Screenshot = nullptr, TqeColor Color = ShadowColor) {
    Shadow.reset();
    const TkoOwned<TkoBitmap> Plain = Frame(Background, 600);
    Shadow = TShadowLook{Color, Opacity, Blur};
    const TkoOwned<TkoBitmap> Shadowed = Frame(Background, 600);
    if (Screenshot) SaveScreenshot(*Shadowed, Screenshot);
    return Compare(*Plain, *Shadowed, PictureColor);
  }
};

TEST_F(ProjectedShadow, FallsOnTheFloorBehindThePictureAsASoftDarkening) {
  const TShadowPixels S = Cast(100, 8, "shadow_soft");
  EXPECT_GT(S.Changed, 500);
  EXPECT_EQ(S.OverPicture, 0) << "the picture is drawn over its shadow";
  EXPECT_EQ(S.Brighter, 0) << "soft edges never brighter than the floor they darken";
  // Seen from above, the floor behind the picture shows beside its lower half.
  EXPECT_GT(S.CentreY, (S.PictureTop + S.PictureBottom) / 2.0);
  EXPECT_GT(S.PictureBottom, S.PictureTop);
}

TEST_F(ProjectedShadow, OpacityScalesTheDarkeningAndZeroLeavesNoTrace) {
  const TShadowPixels None = Cast(0, 8, "shadow_opacity0");
  EXPECT_EQ(None.Changed, 0);
  const TShadowPixels Half = Cast(50, 8), Full = Cast(100, 8);
  EXPECT_GT(Half.Darkening, 0);
  EXPECT_GT(Full.Darkening, Half.Darkening * 3 / 2);
  EXPECT_EQ(Half.Brighter, 0);
  // Blended as the premultiplied colour it is, a shadow of the floor's own colour leaves
  // the floor as it was, soft edges included.
  EXPECT_EQ(Cast(50, 8, nullptr, Background).Brighter, 0);
}

TEST_F(ProjectedShadow, BlurSoftensTheOutline) {
  const TShadowPixels Hard = Cast(100, 0, "shadow_hard"), Soft = Cast(100, 8);
  EXPECT_GT(Hard.Changed, 0);
  EXPECT_EQ(Hard.OverPicture, 0);
  EXPECT_EQ(Hard.Brighter, 0);
  EXPECT_GT(Soft.Intermediate, 2 * Hard.Intermediate);
}

TEST_F(ProjectedShadow, TurningTheLightMovesTheShadowSidewaysButNotThePicture) {
  const TShadowPixels Straight = Cast(100, 0);
  LightZ->GetRotateAngle()->SetZ(30);
  const TShadowPixels One = Cast(100, 8, "shadow_turned");
  LightZ->GetRotateAngle()->SetZ(-30);
  const TShadowPixels Other = Cast(100, 0);
  // The comparison runs against the frame without shadow for the same light: the picture's
  // pixels are never changed, whichever way the light turns.
  EXPECT_EQ(One.OverPicture + Other.OverPicture, 0);
  EXPECT_EQ(One.PictureLeft, Straight.PictureLeft);
  EXPECT_EQ(One.PictureBottom, Straight.PictureBottom);
  EXPECT_GT(std::abs(One.CentreX - Straight.CentreX), 10);
  EXPECT_LT((One.CentreX - Straight.CentreX) * (Other.CentreX - Straight.CentreX), 0) << "opposite sides";
}

TEST_F(ProjectedShadow, TransparentPartsCastNone) {
  const TShadowPixels Whole = Cast(100, 0);
  // The left half of the picture made transparent: the shadow lies on the right only.
  Picture->GetFill()->SetSolidColor(0x00000000u);
  auto* Right = new TkoRectangle(nullptr);
  Right->SetParent(Picture);
  Right->SetBounds(RectWidth(PictureRect) / 2, 0, RectWidth(PictureRect) / 2, RectHeight(PictureRect));
  Right->GetFill()->SetSolidColor(PictureColor);
  Right->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  const TShadowPixels Half = Cast(100, 0, "shadow_half");
  EXPECT_GT(Half.Changed, 0);
  // Beside the left quarter of the picture, where only the transparent part could cast one.
  const std::ptrdiff_t Left = Whole.PictureLeft + (Whole.PictureRight - Whole.PictureLeft) / 4;
  const auto ChangedLeft = [&](const TShadowPixels& S) {
    return std::accumulate(S.ChangedInColumn.begin(), S.ChangedInColumn.begin() + Left, 0);
  };
  EXPECT_GT(ChangedLeft(Whole), 0);
  EXPECT_EQ(ChangedLeft(Half), 0);
  // Nothing opaque at all: nothing drawn.
  Right->SetVisible(false);
  EXPECT_EQ(Cast(100, 8).Changed, 0);
}

TEST_F(ProjectedShadow, WhatLiesBelowThePictureCastsNone) {
  const TShadowPixels Without = Cast(100, 0);
  // An opaque band under the picture's bottom edge, where its reflection is drawn.
  auto* Reflection = new TkoRectangle(nullptr);
  Reflection->SetParent(Layer->GetRootAt(0));
  Reflection->SetBounds(PictureRect.Left, PictureRect.Bottom + 12, RectWidth(PictureRect), 300);
  Reflection->GetFill()->SetSolidColor(0xFF606060u);
  Reflection->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  const TShadowPixels With = Cast(100, 0, "shadow_reflection");
  EXPECT_EQ(With.Changed, Without.Changed);
}

TEST_F(ProjectedShadow, ALayerTooSmallToReduceDrawsNothing) {
  Layer->SetResolution(1);  // a 5 x 7 buffer: a tenth of it is no pixel
  EXPECT_EQ(Cast(100, 8).Changed, 0);
}

// A canvas whose mesh drawing fails.
class TFailingCanvas : public TqeRecordingCanvas {
 public:
  TFailingCanvas() : TqeRecordingCanvas(nullptr, 64, 64, false, TqeQuality::qeLowQuality) {}
  void FillMesh(const TqeVector&, const TqeVector&, const TqeMeshData&, float) override {
    throw std::runtime_error("drawing failed");
  }
};

TEST_F(ProjectedShadow, TheCanvasIsGivenBackAsItWasEvenWhenDrawingFails) {
  // Freed as library objects die, so each drops the textures canvases made of it.
  TkoOwned<TqeBitmap> Target(new TqeBitmap(64, 64));
  TFailingCanvas Failing;
  for (TqeCanvas* Canvas : {Target->GetCanvas(), static_cast<TqeCanvas*>(&Failing)}) {
    const bool Fails = Canvas == &Failing;
    SCOPED_TRACE(Fails ? "failing" : "drawing");
    TkoOwned<TqeBitmap> Texture(new TqeBitmap(4, 4));
    Layer->SetPaintCanvas(Canvas);
    Canvas->ResetFrameState();
    ASSERT_TRUE(Canvas->BeginScene());
    using RS = TqeRenderState;
    for (RS Entry : {RS::qeRsCameraProjection, RS::qeRsCullCW, RS::qeRsZTestOn, RS::qeRsZWriteOn, RS::qeRsLightingOn,
                     RS::qeRsTextureReplace})
      Canvas->SetRenderState(Entry);
    TqeMaterial& M = *Canvas->GetMaterial();
    M.SetTexture(Texture.get());
    M.SetBitmapMode(TqeTexMode::qeTexReplace);
    M.SetDiffuseColor(0xFF123456u);
    M.SetLighting(true);
    const TqeMatrix World = qeTranslationMatrix(1, 2, 3);
    Canvas->SetMatrix(World);
    const auto Paint = [&] {
      PaintProjectedShadow(*Canvas, *Layer, PictureRect.Bottom, {0, -8, 12, 1}, {ShadowColor, 100, 8});
    };
    if (Fails)
      EXPECT_THROW(Paint(), std::runtime_error);
    else
      Paint();
    EXPECT_TRUE(Canvas->GetWorldMatrix() == World);
    for (RS Entry : {RS::qeRsCullCW, RS::qeRsZTestOn, RS::qeRsZWriteOn, RS::qeRsLightingOn, RS::qeRsTextureReplace})
      EXPECT_TRUE(Canvas->IsRenderStateInForce(Entry)) << TqeRenderStateNames[static_cast<int>(Entry)];
    EXPECT_EQ(M.GetTexture(), Texture.get());
    EXPECT_EQ(M.GetBitmapMode(), TqeTexMode::qeTexReplace);
    EXPECT_EQ(M.GetDiffuseColor(), 0xFF123456u);
    EXPECT_TRUE(M.GetLighting());
    Canvas->EndScene();
    Layer->SetPaintCanvas(nullptr);
  }
}

}  // namespace
}  // namespace ko::app

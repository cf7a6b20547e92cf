// SPDX-License-Identifier: MIT
#include "vector/host/effects/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/support/drawing_backend_environment.h"
#include "tests/support/fake_scene.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_text.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/effects/effect_registration.h"
#include "vector/host/effects/stack_blur.h"

namespace ko {
namespace {

[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

constexpr std::uint32_t Transparent = 0;
constexpr std::uint32_t OpaqueBlue = 0xFF0000FFu;
constexpr std::uint32_t OpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t OpaqueGreen = 0xFF00FF00u;
constexpr std::uint32_t OpaqueGrey = 0xFF808080u;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

std::string PixelText(std::uint32_t Pixel) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "#%08X", Pixel);
  return Text;
}

// Every channel within Tolerance.
testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance = 0) {
  for (const int Shift : {24, 16, 8, 0}) {
    const int A = static_cast<int>((Actual >> Shift) & 0xFFu), E = static_cast<int>((Expected >> Shift) & 0xFFu);
    if (std::abs(A - E) > Tolerance)
      return testing::AssertionFailure() << PixelText(Actual) << " is not within " << Tolerance << " of "
                                         << PixelText(Expected);
  }
  return testing::AssertionSuccess();
}

int Red(std::uint32_t Pixel) { return static_cast<int>((Pixel >> 16) & 0xFFu); }
int Alpha(std::uint32_t Pixel) { return static_cast<int>(Pixel >> 24); }

std::uint32_t PixelOf(TkoBitmap& Bitmap, int X, int Y) {
  const std::uint32_t* Row = TkoCanvasCairo::GetBitmapScanline(Bitmap, Y);
  return Row ? Row[X] : 0;
}

// A rectangle filled in one colour; counts its paints on the scene and into pictures.
class TBlock : public TkoVisualObject {
 public:
  explicit TBlock(TkoColor Color) : TkoVisualObject(nullptr), Color_(Color) {}

  void Paint() override {
    ++(GetInPaintTo() ? PaintedIntoPicture : PaintedOnScene);
    TkoCanvas* Canvas = GetCanvas();
    if (!Canvas) return;
    Canvas->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
    Canvas->GetFill()->SetSolidColor(Color_);
    Canvas->FillRect(GetLocalRect(), 0, 0, AllCorners, GetAbsoluteOpacity(), TkoCornerType::muCornerRound);
  }

  int PaintedOnScene = 0;
  int PaintedIntoPicture = 0;

 private:
  TkoColor Color_;
};

// A host drawing with Cairo into a transparent Width x Height bitmap; its root covers it
// and holds one block, to which the tests give effects.
class TEffectScene {
 public:
  TEffectScene(int Width, int Height, TkoColor Color, TkoRect Place)
      : Target(Width, Height), Canvas(new TkoCanvasCairo(Target)), Host(new TkoFakeScene(nullptr)) {
    Host->Canvas = Canvas.get();
    Root = new TkoVisualObject(nullptr);
    Root->SetSizeNoUpdate(static_cast<float>(Width), static_cast<float>(Height));
    Block = new TBlock(Color);
    Block->SetSizeNoUpdate(RectWidth(Place), RectHeight(Place));
    Block->GetPosition()->SetPoint({Place.Left, Place.Top});
    Block->SetParent(Root);
    Host->AddObject(Root);
  }
  ~TEffectScene() { Host.reset(); }
  TEffectScene(const TEffectScene&) = delete;
  TEffectScene& operator=(const TEffectScene&) = delete;

  template <class E>
  E* Add() {
    auto* Effect = new E(nullptr);
    Effect->SetParent(Block);
    return Effect;
  }

  // Clears the target and repaints the root's children over the whole area.
  void Paint() {
    TkoCanvasCairo::GetBitmapScanline(Target, 0);
    std::fill_n(Target.GetBits(), Target.GetWidth() * Target.GetHeight(), 0u);
    Host->UpdateRects = {{0, 0, static_cast<float>(Target.GetWidth()), static_cast<float>(Target.GetHeight())}};
    Block->PaintedOnScene = Block->PaintedIntoPicture = 0;
    Canvas->SetMatrix(IdentityMatrix);
    Root->PaintChildren();
  }

  std::uint32_t Pixel(int X, int Y) { return PixelOf(Target, X, Y); }
  // A pixel of the picture of the block's first effect.
  std::uint32_t PicturePixel(int X, int Y) {
    return PixelOf(*dynamic_cast<TkoEffect&>(*Block->GetChild(0)).GetPicture(), X, Y);
  }

  TkoBitmap Target;
  TkoOwned<TkoCanvas> Canvas;
  TkoOwned<TkoFakeScene> Host;
  TkoVisualObject* Root = nullptr;
  TBlock* Block = nullptr;
};

struct TProbe {
  int X, Y;
  std::uint32_t Expected;
  const char* Why;
};

void ExpectPixels(TEffectScene& Scene, std::initializer_list<TProbe> Probes, int Tolerance = 0) {
  for (const TProbe& P : Probes) {
    SCOPED_TRACE(testing::Message() << "(" << P.X << ", " << P.Y << "): " << P.Why);
    EXPECT_TRUE(PixelNear(Scene.Pixel(P.X, P.Y), P.Expected, Tolerance));
  }
}

// Makes the pixels [Left, Right) of every row opaque white.
void FillColumns(TkoBitmap& Bitmap, int Left, int Right) {
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y)
    std::fill(Bitmap.GetScanline(Y) + Left, Bitmap.GetScanline(Y) + Right, 0xFFFFFFFFu);
}

// --- the shadow ---

TEST(TkoShadowEffect, FallsByItsDistanceWithASoftEdgeOfItsSoftness) {
  // A 40 x 40 block at (20, 20); the shadow 10 to the right, softness 0.3: the picture is
  // blurred with radius 8 (weights 9 - |i|, 81 in all) in black at alpha
  // trunc(255 * 0.6) = 153, and grows by that radius, so the blur fades out within it:
  // it lies at x 22..78, y 12..68.
  TEffectScene Scene(100, 80, OpaqueBlue, {20, 20, 60, 60});
  auto* Shadow = Scene.Add<TkoShadowEffect>();
  Shadow->SetDirection(0);
  Shadow->SetDistance(10);
  EXPECT_EQ(Shadow->GetOffset(), (TkoPoint{8, 8}));
  Scene.Paint();
  ExpectPixels(Scene, {
                          {59, 40, OpaqueBlue, "the object over its shadow"},
                          {60, 40, 0x99000000u, "the shadow beside the object, 9 inside its edge: 153"},
                          {68, 40, 0x64000000u, "1 inside the edge: 153 * 53 / 81 = 100"},
                          {69, 40, 0x55000000u, "on the edge: 153 * 45 / 81 = 85"},
                          {70, 40, 0x44000000u, "1 outside: 153 * 36 / 81 = 68"},
                          {75, 40, 0x0B000000u, "6 outside: 153 * 6 / 81 = 11"},
                          {76, 40, 0x05000000u, "7 outside, not cut: 153 * 3 / 81 = 5"},
                          {77, 40, 0x01000000u, "8 outside, the picture's last column: 153 / 81 = 1"},
                          {78, 40, Transparent, "beyond the blur"},
                          {61, 19, 0x44000000u, "1 above the top edge"},
                          {61, 14, 0x0B000000u, "6 above it"},
                          {61, 13, 0x05000000u, "7 above it, not cut"},
                          {61, 11, Transparent, "beyond the blur"},
                          {19, 40, Transparent, "nothing falls to the left"},
                      });
}

TEST(TkoShadowEffect, WithoutSoftnessItStillHasRoomForItsBlur) {
  // Direction 90 moves the shadow 10 down; softness 0 blurs with radius 5 (weights
  // 6 - |i|, 36 in all), and the picture grows by those 5 pixels so the blur is whole.
  TEffectScene Scene(80, 90, OpaqueBlue, {20, 20, 60, 60});
  auto* Shadow = Scene.Add<TkoShadowEffect>();
  Shadow->SetSoftness(0);
  Shadow->SetDirection(90);
  Shadow->SetDistance(10);
  EXPECT_EQ(Shadow->GetOffset(), (TkoPoint{5, 5}));
  Scene.Paint();
  // cos 90 degrees in floats is -4.4e-8: the left and right edges may lose a unit.
  ExpectPixels(Scene,
               {
                   {40, 59, OpaqueBlue, "the object"},
                   {40, 60, 0x99000000u, "the shadow's first row below the object"},
                   {40, 69, 0x59000000u, "its last row: 153 * 21 / 36 = 89"},
                   {40, 74, 0x04000000u, "5 below it: 153 / 36 = 4"},
                   {40, 75, Transparent, "beyond the blur"},
                   {64, 50, 0x04000000u, "5 right of it"},
                   {65, 50, Transparent, "beyond the blur"},
               },
               1);
}

TEST(TkoShadowEffect, BlursWithTheRadiusOfItsSoftness) {
  // One opaque column at x = 10 of a 21 x 3 picture, no distance: the shadow spreads over
  // R = trunc(10 * Softness + 5) columns each side (weights R + 1 - |i|, (R + 1)^2 in all)
  // and is knocked out under the column itself.
  struct TCase {
    float Softness;
    int Radius;
    int NextAlpha;  // one column away: 153 * R / (R + 1)^2
    int LastAlpha;  // R columns away: 153 / (R + 1)^2
  };
  const TCase Cases[] = {
      {0, 5, 21, 4},      // 153 * 5 / 36 = 21.25, 153 / 36 = 4.25
      {0.3f, 8, 15, 1},   // 153 * 8 / 81 = 15.1, 153 / 81 = 1.9
      {0.7f, 11, 11, 1},  // 0.7f is 0.69999999: the radius is trunc(11.9999999) = 11
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Softness);
    TkoBitmap Picture(21 + 2 * 11, 3);
    FillColumns(Picture, 21, 22);
    TkoOwned<TkoShadowEffect> Shadow(new TkoShadowEffect(nullptr));
    Shadow->SetSoftness(C.Softness);
    Shadow->SetDistance(0);
    Shadow->ProcessEffect(nullptr, &Picture, 1);
    const std::uint32_t* Row = Picture.GetScanline(1);
    EXPECT_EQ(Alpha(Row[21]), 0) << "under the object";
    EXPECT_EQ(Alpha(Row[22]), C.NextAlpha);
    EXPECT_EQ(Alpha(Row[20]), C.NextAlpha);
    EXPECT_EQ(Alpha(Row[21 + C.Radius]), C.LastAlpha);
    EXPECT_EQ(Alpha(Row[21 - C.Radius]), C.LastAlpha);
    EXPECT_EQ(Alpha(Row[22 + C.Radius]), 0);
    EXPECT_EQ(Row[22] & 0x00FFFFFFu, 0u) << "black";
  }
}

TEST(TkoShadowEffect, KnocksOutWhereTheDisplacedObjectWillCoverIt) {
  // Opaque pixels 10..19 of a 30 x 1 picture, direction 0, softness 0 (radius 5). The
  // shadow is cut where the object, Distance * Scale further left, covers it; the shift is
  // rounded half to even.
  struct TCase {
    float Distance, Scale;
    int FirstKept;  // the first pixel right of the cut
  };
  const TCase Cases[] = {
      {3, 2, 14},     // shift 6: 4..13 cut
      {2.5f, 1, 18},  // 2.5 rounds to 2: 8..17 cut
      {3.5f, 1, 16},  // 3.5 rounds to 4: 6..15 cut
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Distance << " at scale " << C.Scale);
    TkoBitmap Picture(30, 1);
    FillColumns(Picture, 10, 20);
    TkoOwned<TkoShadowEffect> Shadow(new TkoShadowEffect(nullptr));
    Shadow->SetSoftness(0);
    Shadow->SetDirection(0);
    Shadow->SetDistance(C.Distance);
    Shadow->ProcessEffect(nullptr, &Picture, C.Scale);
    EXPECT_EQ(Alpha(Picture.GetScanline(0)[C.FirstKept - 1]), 0);
    EXPECT_GT(Alpha(Picture.GetScanline(0)[C.FirstKept]), 0);
  }
}

TEST(TkoShadowEffect, AnOffsetOutsideTheIntegersShiftsNothingAndMovesNoRectangle) {
  TkoBitmap Picture(30, 1);
  FillColumns(Picture, 10, 20);
  TkoOwned<TkoShadowEffect> Shadow(new TkoShadowEffect(nullptr));
  Shadow->SetSoftness(0);
  Shadow->SetDirection(0);
  // 1e40 pixels is no shift a picture can show: nothing is knocked out, and the middle
  // keeps the blurred silhouette's 153 * 35 / 36 = 148.
  Shadow->SetDistance(1e30f);
  Shadow->ProcessEffect(nullptr, &Picture, 1e10f);
  EXPECT_EQ(Alpha(Picture.GetScanline(0)[15]), 148);
  // An infinite direction has no cosine: the shadow stays under the object.
  Shadow->SetDistance(3);
  Shadow->SetDirection(Infinity);
  EXPECT_EQ(Shadow->GetRect({0, 0, 50, 50}), (TkoRect{-5, -5, 55, 55}));
}

// --- the blur ---

TEST(TkoBlurEffect, SpreadsTheObjectAndReplacesIt) {
  // Softness 0.2: the picture grows by trunc(20 * 0.2) = 4 and is blurred with radius
  // trunc(15 * 0.2) = 3 (weights 4 - |i|, 16 in all). The 20 x 20 block at (20, 20)
  // spreads over x 16..44.
  TEffectScene Scene(64, 64, OpaqueRed, {20, 20, 40, 40});
  Scene.Add<TkoBlurEffect>()->SetSoftness(0.2f);
  Scene.Paint();
  ExpectPixels(Scene, {
                          {30, 30, OpaqueRed, "the middle keeps its colour"},
                          {39, 30, 0x9F9F0000u, "the object's own edge is blurred: 255 * 10 / 16 = 159"},
                          {40, 30, 0x5F5F0000u, "1 outside: 255 * 6 / 16 = 95"},
                          {41, 30, 0x2F2F0000u, "2 outside: 255 * 3 / 16 = 47"},
                          {42, 30, 0x0F0F0000u, "3 outside: 255 / 16 = 15"},
                          {43, 30, Transparent, "beyond the radius"},
                          {19, 30, 0x5F5F0000u, "1 outside on the left"},
                      });
  EXPECT_EQ(Scene.Block->PaintedOnScene, 0) << "the blurred picture replaces the object";
  EXPECT_EQ(Scene.Block->PaintedIntoPicture, 1);
}

TEST(TkoBlurEffect, TooLittleSoftnessToBlurStillReplacesTheObject) {
  // Softness 0.05: radius trunc(0.75) = 0, growth trunc(1.0000000149) = 1.
  TEffectScene Scene(64, 64, OpaqueRed, {20, 20, 40, 40});
  Scene.Add<TkoBlurEffect>()->SetSoftness(0.05f);
  Scene.Paint();
  ExpectPixels(Scene, {{39, 30, OpaqueRed, "a sharp edge"}, {40, 30, Transparent, "nothing outside"}});
  EXPECT_EQ(Scene.Block->PaintedOnScene, 0);
}

// --- the glows ---

TEST(TkoGlowEffect, GlowsOutsideTheObjectOnly) {
  // A 20 x 40 block at (30, 20), the default glow: blurred with radius 9 (weights
  // 10 - |i|, 100 in all), gold at alpha trunc(255 * 0.9) = 229: premultiplied #E5E5C100.
  // The picture grows by that radius (more than the spread trunc(20 * 0.4) = 8), so the
  // blur fades out within it: it lies at x 21..59, y 11..69.
  TEffectScene Scene(80, 90, OpaqueBlue, {30, 20, 50, 60});
  Scene.Add<TkoGlowEffect>();
  Scene.Paint();
  ExpectPixels(Scene, {
                          {40, 40, OpaqueBlue, "the object over the glow"},
                          {50, 40, 0x67675600u, "1 outside: 45 / 100 of 229, 229 and 193"},
                          {57, 40, 0x06060500u, "8 outside: 3 / 100"},
                          {58, 40, 0x02020100u, "9 outside, not cut: 1 / 100"},
                          {59, 40, Transparent, "beyond the blur"},
                          {29, 40, 0x67675600u, "1 outside on the left"},
                      });
  // The halo is removed where the object is opaque.
  EXPECT_EQ(Scene.PicturePixel(19, 29), Transparent) << "the middle";
  EXPECT_EQ(Scene.PicturePixel(28, 29), Transparent) << "the object's edge";
  EXPECT_EQ(Scene.PicturePixel(29, 29), 0x67675600u);
}

TEST(TkoInnerGlowEffect, GlowsInsideTheObjectOnlyOverIt) {
  // A 40 x 40 block at (20, 20): the outside of the picture (grown by 9) becomes gold, is
  // blurred with radius 9 and removed again, leaving what bled inwards; drawn over the block.
  TEffectScene Scene(80, 80, OpaqueBlue, {20, 20, 60, 60});
  Scene.Add<TkoInnerGlowEffect>();
  Scene.Paint();
  ExpectPixels(Scene,
               {
                   {20, 40, 0xFF675698u, "the first column: #67675600 over blue"},
                   {21, 40, 0xFF5245ADu, "the second: #52524500 (36 / 100) over blue"},
                   {40, 40, OpaqueBlue, "the middle is out of reach"},
                   {19, 40, Transparent, "nothing outside"},
                   {40, 19, Transparent, "nothing above"},
               },
               1);
  EXPECT_EQ(Scene.Block->PaintedOnScene, 1) << "the object is painted, then the glow over it";
}

// --- the bevel ---

TEST(TkoBevelEffect, LightsTheEdgesTowardsTheLightAndDarkensTheOthers) {
  // A grey 40 x 40 block at (20, 20); light from direction 45 (up and left on screen).
  TEffectScene Scene(80, 80, OpaqueGrey, {20, 20, 60, 60});
  Scene.Add<TkoBevelEffect>();
  Scene.Paint();
  EXPECT_TRUE(PixelNear(Scene.Pixel(40, 40), OpaqueGrey, 1)) << "the flat middle is not lit";
  EXPECT_GE(Red(Scene.Pixel(40, 21)), 0x80 + 40) << "the top edge";
  EXPECT_GE(Red(Scene.Pixel(21, 40)), 0x80 + 40) << "the left edge";
  EXPECT_LE(Red(Scene.Pixel(40, 58)), 0x80 - 40) << "the bottom edge";
  EXPECT_LE(Red(Scene.Pixel(58, 40)), 0x80 - 40) << "the right edge";
  EXPECT_EQ(Alpha(Scene.Pixel(40, 58)), 255);
  EXPECT_EQ(Scene.Pixel(19, 40), Transparent);
  EXPECT_EQ(Scene.Block->PaintedOnScene, 0) << "the lit picture replaces the object";
}

TEST(TkoBevelEffect, SizeZeroLeavesThePictureAndANegativeSizeInvertsTheLight) {
  // The object's bottom row (y = 59). With a negative size the heights are not blurred:
  // there the normal is (-1, 1, 0), k = -0.5, and the lightness rises by 0.4 * 10 * 0.5.
  struct TCase {
    std::int32_t Size;
    std::uint32_t Expected;
  };
  const TCase Cases[] = {{0, OpaqueGrey}, {-10, 0xFFFFFFFFu}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Size);
    TEffectScene Scene(80, 80, OpaqueGrey, {20, 20, 60, 60});
    Scene.Add<TkoBevelEffect>()->SetSize(C.Size);
    Scene.Paint();
    EXPECT_TRUE(PixelNear(Scene.Pixel(40, 59), C.Expected));
    EXPECT_EQ(Scene.Block->PaintedOnScene, 0);
  }
}

// --- the reflection ---

TEST(TkoReflectionEffect, MirrorsTheObjectBelowItWithFallingOpacity) {
  // A green 20 x 40 block at (20, 10). The picture is 24 x 44 (grown by 2), Hm = 43,
  // L = 21.5 rounded to even = 22 rows kept; drawn 40 lower, from y 48. Row r of the picture
  // (scene y 48 + r) has alpha trunc((22 - r) / 22 * 0.5 * 255).
  TEffectScene Scene(64, 100, OpaqueGreen, {20, 10, 40, 50});
  Scene.Add<TkoReflectionEffect>();
  Scene.Paint();
  ExpectPixels(Scene, {
                          {30, 49, OpaqueGreen, "the object's bottom row"},
                          {30, 50, 0x73007300u, "right below it: 20 / 22 * 127.5 = 115"},
                          {30, 59, 0x3F003F00u, "11 / 22 * 127.5 = 63"},
                          {30, 69, 0x05000500u, "the last row kept: 1 / 22 * 127.5 = 5"},
                          {30, 70, Transparent, "the rest is cleared"},
                          {19, 55, Transparent, "no wider than the object"},
                      });
}

TEST(TkoReflectionEffect, AnOpacityAboveOneSaturatesInsteadOfWrapping) {
  // Opacity 3: 20 / 22 * 765 = 695 and 8 / 22 * 765 = 278 are held at 255 (their low
  // bytes, 183 and 22, would show a broken fade); 7 / 22 * 765 = 243; 1 / 22 * 765 = 34.
  TEffectScene Scene(64, 100, OpaqueGreen, {20, 10, 40, 50});
  Scene.Add<TkoReflectionEffect>()->SetOpacity(3);
  Scene.Paint();
  ExpectPixels(Scene, {
                          {30, 50, OpaqueGreen, "row 2"},
                          {30, 62, OpaqueGreen, "row 14"},
                          {30, 63, 0xF300F300u, "row 15"},
                          {30, 69, 0x22002200u, "row 21"},
                      });
  for (int Y = 50; Y < 70; ++Y) EXPECT_GE(Alpha(Scene.Pixel(30, Y)), Alpha(Scene.Pixel(30, Y + 1))) << Y;
}

TEST(TkoReflectionEffect, KeepsTheRowsOfItsLengthNextToTheObject) {
  // 100 rows, Length 0.5: L = 49.5 rounded to even = 50 rows kept, from
  // trunc(50 / 50 * 127.5) = 127 at the top down to trunc(1 / 50 * 127.5) = 2.
  TkoBitmap Picture(1, 100);
  std::fill_n(Picture.GetBits(), 100, 0xFFFFFFFFu);
  TkoOwned<TkoReflectionEffect> Reflection(new TkoReflectionEffect(nullptr));
  Reflection->ProcessEffect(nullptr, &Picture, 1);
  EXPECT_EQ(Picture.GetScanline(0)[0], 0x7F7F7F7Fu);
  EXPECT_EQ(Picture.GetScanline(49)[0], 0x02020202u);
  int Kept = 0;
  for (int Y = 0; Y < 100; ++Y) Kept += Picture.GetScanline(Y)[0] != 0;
  EXPECT_EQ(Kept, 50);
}

// --- areas ---

TEST(Effects, ReachAsFarAsTheirSoftnessAroundTheObject) {
  const TkoRect Object{0, 0, 50, 40};
  TkoOwned<TkoShadowEffect> Shadow(new TkoShadowEffect(nullptr));
  TkoOwned<TkoBlurEffect> Blur(new TkoBlurEffect(nullptr));
  TkoOwned<TkoGlowEffect> Glow(new TkoGlowEffect(nullptr));
  TkoOwned<TkoInnerGlowEffect> InnerGlow(new TkoInnerGlowEffect(nullptr));
  TkoOwned<TkoBevelEffect> Bevel(new TkoBevelEffect(nullptr));
  TkoOwned<TkoReflectionEffect> Reflection(new TkoReflectionEffect(nullptr));
  Reflection->SetOffsetPixels(5);
  struct TCase {
    const char* Name;
    const TkoEffect* Effect;
    TkoPoint Offset;
    TkoRect Area;
  };
  const TCase Cases[] = {
      // Grown by its blur radius 8 (more than its spread of 6), moved by 3 * cos 45 =
      // 2.1213203 each way.
      {"shadow", Shadow.get(), {8, 8}, {-5.8786797f, -5.8786797f, 60.12132f, 50.12132f}},
      {"blur", Blur.get(), {6, 6}, {-6, -6, 56, 46}},
      // Grown by the blur radius 9 (more than the spread of 8).
      {"glow", Glow.get(), {9, 9}, {-9, -9, 59, 49}},
      {"inner glow", InnerGlow.get(), {9, 9}, {-9, -9, 59, 49}},
      {"bevel", Bevel.get(), {5, 5}, {-5, -5, 55, 45}},
      // Grown by 2, then moved down by the height and the offset.
      {"reflection", Reflection.get(), {2, 2}, {-2, 43, 52, 87}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Effect->GetOffset(), C.Offset);
    const TkoRect A = C.Effect->GetRect(Object);
    EXPECT_NEAR(A.Left, C.Area.Left, 1e-4);
    EXPECT_NEAR(A.Top, C.Area.Top, 1e-4);
    EXPECT_NEAR(A.Right, C.Area.Right, 1e-4);
    EXPECT_NEAR(A.Bottom, C.Area.Bottom, 1e-4);
  }
  EXPECT_TRUE(Blur->GetDisablePaint() && Bevel->GetDisablePaint());
  EXPECT_TRUE(InnerGlow->GetAfterPaint());
  EXPECT_FALSE(Shadow->GetDisablePaint() || Shadow->GetAfterPaint() || Glow->GetAfterPaint() ||
               Reflection->GetDisablePaint());
}

// --- setters ---

TEST(Effects, SettersClampToTheirRangesAndIgnoreValuesThatAreNotNumbers) {
  TkoOwned<TkoShadowEffect> Shadow(new TkoShadowEffect(nullptr));
  TkoOwned<TkoBlurEffect> Blur(new TkoBlurEffect(nullptr));
  TkoOwned<TkoGlowEffect> Glow(new TkoGlowEffect(nullptr));
  TkoOwned<TkoBevelEffect> Bevel(new TkoBevelEffect(nullptr));
  TkoOwned<TkoReflectionEffect> Reflection(new TkoReflectionEffect(nullptr));
  // Each setter as a function from the value given to the value stored.
  const auto Setter = [](auto* Effect, void (std::remove_pointer_t<decltype(Effect)>::*Set)(float),
                         float (std::remove_pointer_t<decltype(Effect)>::*Get)() const) {
    return std::function<float(float)>([=](float Value) {
      (Effect->*Set)(Value);
      return (Effect->*Get)();
    });
  };
  const auto ShadowOpacity = Setter(Shadow.get(), &TkoShadowEffect::SetOpacity, &TkoShadowEffect::GetOpacity);
  const auto ShadowSoftness = Setter(Shadow.get(), &TkoShadowEffect::SetSoftness, &TkoShadowEffect::GetSoftness);
  const auto BlurSoftness = Setter(Blur.get(), &TkoBlurEffect::SetSoftness, &TkoBlurEffect::GetSoftness);
  const auto GlowSoftness = Setter(Glow.get(), &TkoGlowEffect::SetSoftness, &TkoGlowEffect::GetSoftness);
  const auto GlowOpacity = Setter(Glow.get(), &TkoGlowEffect::SetOpacity, &TkoGlowEffect::GetOpacity);
  const auto Length = Setter(Reflection.get(), &TkoReflectionEffect::SetLength, &TkoReflectionEffect::GetLength);
  const auto ReflectionOpacity =
      Setter(Reflection.get(), &TkoReflectionEffect::SetOpacity, &TkoReflectionEffect::GetOpacity);
  const auto Direction = Setter(Shadow.get(), &TkoShadowEffect::SetDirection, &TkoShadowEffect::GetDirection);
  struct TCase {
    const char* What;
    const std::function<float(float)>& Set;
    float Value, Stored;
  };
  const TCase Cases[] = {
      {"shadow opacity", ShadowOpacity, 1.5f, 1},
      {"shadow softness", ShadowSoftness, -1, 0},
      {"shadow softness", ShadowSoftness, 4, 3},
      {"shadow softness", ShadowSoftness, NaN, 3},  // not a number: the stored value stays
      {"blur softness", BlurSoftness, 1e30f, 9},
      {"blur softness", BlurSoftness, NaN, 9},
      {"glow softness", GlowSoftness, 12, 9},
      {"glow softness", GlowSoftness, -Infinity, 0},
      {"glow opacity", GlowOpacity, -0.5f, 0},
      {"reflection length", Length, 0.05f, 0.1f},
      {"reflection length", Length, 2, 1},
      {"reflection opacity", ReflectionOpacity, 3, 3},  // not clamped
      {"reflection opacity", ReflectionOpacity, NaN, 3},
      {"shadow direction", Direction, 400, 400},  // not clamped
      {"shadow direction", Direction, NaN, 400},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.What << " " << C.Value);
    EXPECT_EQ(C.Set(C.Value), C.Stored);
  }
  // The bevel's size is its height map's blur radius.
  Bevel->SetSize(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Bevel->GetSize(), MaxStackBlurRadius);
  Bevel->SetSize(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Bevel->GetSize(), -MaxStackBlurRadius);
}

TEST(Effects, TheLargestSettingsStayWithinWhatTheBlurTakes) {
  // The largest softness grows the picture by 180 and blurs with radius 135; the largest
  // bevel size lights a picture as a flat one (heights blurred far beyond its size).
  TkoOwned<TkoBlurEffect> Blur(new TkoBlurEffect(nullptr));
  Blur->SetSoftness(1e30f);
  EXPECT_EQ(Blur->GetOffset(), (TkoPoint{180, 180}));
  TkoBitmap Picture(8, 8);
  FillColumns(Picture, 0, 8);
  Blur->ProcessEffect(nullptr, &Picture, 1);
  EXPECT_EQ(Picture.GetScanline(4)[4], 0xFFFFFFFFu) << "a uniform picture stays uniform";

  TkoOwned<TkoBevelEffect> Bevel(new TkoBevelEffect(nullptr));
  Bevel->SetSize(std::numeric_limits<std::int32_t>::max());
  TkoBitmap Grey(8, 8);
  std::fill_n(Grey.GetBits(), 64, OpaqueGrey);
  Bevel->ProcessEffect(nullptr, &Grey, 1);
  EXPECT_TRUE(PixelNear(Grey.GetScanline(3)[3], OpaqueGrey, 1));
}

TEST(Effects, SettersRepaintTheObjectOnlyWhenTheValueChanges) {
  TEffectScene Scene(80, 80, OpaqueBlue, {20, 20, 60, 60});
  auto* Shadow = Scene.Add<TkoShadowEffect>();
  Scene.Host->UpdateRects.clear();
  // 1. The same colour spelt otherwise, a softness clamped to the one stored: nothing.
  Shadow->SetShadowColor("#ff000000");
  Shadow->SetSoftness(0.3f);
  Shadow->SetOpacity(0.6f);
  EXPECT_TRUE(Scene.Host->UpdateRects.empty());
  Shadow->SetSoftness(5);
  Scene.Host->UpdateRects.clear();
  Shadow->SetSoftness(4);
  EXPECT_TRUE(Scene.Host->UpdateRects.empty());
  // 2. Another colour: the object repaints and its picture is rebuilt.
  Scene.Paint();
  Scene.Host->UpdateRects.clear();
  Shadow->SetShadowColor("#FFFF0000");
  EXPECT_EQ(Scene.Host->UpdateRects.size(), 1u);
  EXPECT_EQ(Shadow->GetShadowColor(), "#FFFF0000");
}

// --- triggers ---

TEST(Effects, ATriggerSwitchesTheGlowWithTheMouse) {
  // The glow scene of GlowsOutsideTheObjectOnly; its halo reaches (50, 40).
  TEffectScene Scene(80, 90, OpaqueBlue, {30, 20, 50, 60});
  auto* Glow = Scene.Add<TkoGlowEffect>();
  Glow->SetTrigger("IsMouseOver=true");
  Glow->SetEnabled(false);
  // 1. No mouse: no halo.
  Scene.Paint();
  EXPECT_EQ(Scene.Pixel(50, 40), Transparent);
  // 2. The mouse comes: the glow is on and its area (grown by its blur radius 9) is repainted.
  Scene.Host->UpdateRects.clear();
  Scene.Block->MouseEnter();
  EXPECT_TRUE(Glow->GetEnabled());
  ASSERT_FALSE(Scene.Host->UpdateRects.empty());
  EXPECT_EQ(Scene.Host->UpdateRects.back(), (TkoRect{21, 11, 59, 69}));
  Scene.Paint();
  EXPECT_EQ(Scene.Pixel(50, 40), 0x67675600u);
  // 3. The mouse goes: the halo too.
  Scene.Block->MouseLeave();
  EXPECT_FALSE(Glow->GetEnabled());
  Scene.Paint();
  EXPECT_EQ(Scene.Pixel(50, 40), Transparent);
  EXPECT_EQ(Scene.Pixel(40, 40), OpaqueBlue);
}

// --- streaming ---

TEST(EffectRegistration, OffersTheSixEffectsUnderEffectsAndTheyRoundTrip) {
  RegisterEffectClasses();
  RegisterEffectClasses();
  const TkoClassInfo* const Expected[] = {
      &TkoShadowEffect::ClassInfo,    &TkoBlurEffect::ClassInfo,  &TkoGlowEffect::ClassInfo,
      &TkoInnerGlowEffect::ClassInfo, &TkoBevelEffect::ClassInfo, &TkoReflectionEffect::ClassInfo,
  };
  std::vector<const TkoClassInfo*> Listed;
  for (const auto& [Category, Class] : CategoryRegistry())
    if (Category == "Effects") Listed.push_back(Class);
  EXPECT_EQ(Listed.size(), std::size(Expected)) << "one pair per class, also when registered twice";
  for (const TkoClassInfo* Class : Expected) {
    SCOPED_TRACE(Class->Name);
    EXPECT_EQ(std::count(Listed.begin(), Listed.end(), Class), 1);
    EXPECT_EQ(FindClass(Class->Name), Class);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

TEST(EffectStreaming, PublishesThePropertiesInTheirDeclaredOrder) {
  const auto Names = [](const TkoClassInfo& Class) {
    std::vector<std::string> Result;
    for (const TkoPropInfo& P : Class.Properties) Result.push_back(P.Name);
    return Result;
  };
  using TNames = std::vector<std::string>;
  EXPECT_EQ(Names(TkoShadowEffect::ClassInfo), (TNames{"Distance", "Softness", "ShadowColor", "Opacity", "Direction"}));
  EXPECT_EQ(Names(TkoBlurEffect::ClassInfo), (TNames{"Softness"}));
  EXPECT_EQ(Names(TkoGlowEffect::ClassInfo), (TNames{"Softness", "GlowColor", "Opacity"}));
  EXPECT_EQ(Names(TkoInnerGlowEffect::ClassInfo), TNames{});
  EXPECT_EQ(Names(TkoBevelEffect::ClassInfo), (TNames{"Direction", "Size"}));
  EXPECT_EQ(Names(TkoReflectionEffect::ClassInfo), (TNames{"Offset", "Opacity", "Length"}));
}

TEST(EffectStreaming, SoftnessZeroSurvivesAWriteAndARead) {
  // Zero differs from the declared defaults (0.3 and 0.4), so it is written and read back
  // rather than left at the constructor's value.
  const auto RoundTrip = [](TkoComponent& Written, TkoComponent& Read) {
    const std::string Text = WriteTextComponentStream(WriteComponentRecord(Written));
    EXPECT_NE(Text.find("Softness = 0"), std::string::npos) << Text;
    TkoObjectReader({}).ReadRoot(Read, ReadTextComponentStream(Text));
  };
  TkoOwned<TkoShadowEffect> Shadow(new TkoShadowEffect(nullptr)), ShadowRead(new TkoShadowEffect(nullptr));
  Shadow->SetSoftness(0);
  RoundTrip(*Shadow, *ShadowRead);
  EXPECT_EQ(ShadowRead->GetSoftness(), 0);
  TkoOwned<TkoBlurEffect> Blur(new TkoBlurEffect(nullptr)), BlurRead(new TkoBlurEffect(nullptr));
  Blur->SetSoftness(0);
  RoundTrip(*Blur, *BlurRead);
  EXPECT_EQ(BlurRead->GetSoftness(), 0);
  TkoOwned<TkoInnerGlowEffect> Glow(new TkoInnerGlowEffect(nullptr)), GlowRead(new TkoInnerGlowEffect(nullptr));
  Glow->SetSoftness(0);
  RoundTrip(*Glow, *GlowRead);
  EXPECT_EQ(GlowRead->GetSoftness(), 0);
}

}  // namespace
}  // namespace ko

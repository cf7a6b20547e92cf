// SPDX-License-Identifier: MIT
#include "vector/host/effects/effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "vector/core/base/geometry.h"
#include "vector/core/base/longwords.h"
#include "vector/core/base/scratch.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"
#include "vector/host/effects/stack_blur.h"

namespace ko {

namespace {

// Setters: compare, store, tell the parent. A value that is not a number is ignored, so
// no radius or offset computed from a stored value can come from a NaN.
bool StoreFloat(float& Field, float Value) {
  if (std::isnan(Value) || Value == Field) return false;
  Field = Value;
  return true;
}

bool StoreClamped(float& Field, float Value, float Min, float Max) {
  if (std::isnan(Value)) return false;
  return StoreFloat(Field, std::clamp(Value, Min, Max));
}

bool StoreColor(TkoColor& Field, const std::string& Text) {
  const TkoColor Value = TextToColor(Text);
  if (Value == Field) return false;
  Field = Value;
  return true;
}

// How far the blurring effects reach beyond the object: trunc(20 * Softness). Softness is
// held within 0..9 by the setters, so the result stays small.
std::int32_t Spread(float Softness) { return static_cast<std::int32_t>(std::trunc(20.0 * Softness)); }

// The radius the shadow and the glows blur with: trunc(10 * Softness + 5), at most 95.
std::int32_t HaloRadius(float Softness) { return static_cast<std::int32_t>(std::trunc(10.0 * Softness + 5)); }

// How far the shadow's and the glows' pictures reach beyond the object: their spread, but
// never less than the blur radius, so the blur is not cut at the picture's edge (a
// softness of 0.3 spreads 6 pixels and blurs 8).
std::int32_t HaloReach(float Softness) { return std::max(Spread(Softness), HaloRadius(Softness)); }

TkoRect Grown(const TkoRect& Rect, float Amount) {
  TkoRect R = Rect;
  GrowRect(R, Amount, Amount);
  return R;
}

// The nearest whole pixel, an exact half going to the even neighbour; 0 for a value that
// is not finite, and within the int32 range either way (so it can also be negated).
std::int32_t NearestPixel(double Value) {
  if (!std::isfinite(Value)) return 0;
  constexpr double Limit = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::rint(Value), -Limit, Limit));
}

// Distance along Direction (degrees, Y pointing down); (0, 0) when that is not finite (an
// infinite distance or direction), so no rectangle or pixel shift is made of it.
TkoPoint Displacement(float Distance, float Direction) {
  float Sin, Cos;
  SinCosSingle(DegToRad(Direction), Sin, Cos);
  const TkoPoint P{Distance * Cos, Distance * Sin};
  if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return {0, 0};
  return P;
}

// The back end finishes its drawing into the picture before its pixels are read.
void FinishDrawing(TkoBitmap& Bitmap) {
  if (const TkoCanvasClass* Class = LibraryContext().Hooks.DefaultCanvasClass; Class && Class->GetBitmapScanline)
    Class->GetBitmapScanline(Bitmap, 0);
}

bool HasPixels(const TkoBitmap* Bitmap) { return Bitmap && !Bitmap->IsEmpty(); }

// The shadow's and the glows' common steps: the picture becomes a silhouette in Color,
// blurred, and loses its opacity wherever the original picture shifted by (DX, DY) was
// opaque.
void BlurredSilhouette(TkoBitmap& Bitmap, TkoColor Color, float Softness, std::int32_t DX, std::int32_t DY) {
  const auto Count = static_cast<std::size_t>(Bitmap.GetWidth()) * static_cast<std::size_t>(Bitmap.GetHeight());
  const TkoScratch MaskBlock(TkoScratchSlot::AlphaMask, Count), HaloBlock(TkoScratchSlot::BlurredMask, Count);
  const std::span<std::uint8_t> Mask(MaskBlock.Bytes(), Count), Halo(HaloBlock.Bytes(), Count);
  Bitmap.CopyAlphaMask(Mask);
  // The silhouette is one colour throughout, so only its alphas (the colour's, scaled by
  // the picture's) are blurred, and coloured afterwards.
  std::array<std::uint8_t, 256> Scaled;
  for (std::uint32_t Alpha = 0; Alpha < 256; ++Alpha)
    Scaled[Alpha] = static_cast<std::uint8_t>(ColorWithOpacity(Color, static_cast<float>(Alpha) / 255.0f) >> 24);
  std::transform(Mask.begin(), Mask.end(), Halo.begin(), [&](std::uint8_t Alpha) { return Scaled[Alpha]; });
  StackBlurMask(Halo.data(), Bitmap.GetWidth(), Bitmap.GetHeight(), HaloRadius(Softness));
  Bitmap.SetColorAlphas(Color, Halo);
  Bitmap.KnockOutMask(Mask, DX, DY);
}

}  // namespace

// --- TkoShadowEffect ---

const TkoClassInfo TkoShadowEffect::ClassInfo = DefineClass<TkoShadowEffect, TkoEffect>(
    "TkoShadowEffect",
    {
        FloatProp("Distance", &TkoShadowEffect::GetDistance, &TkoShadowEffect::SetDistance, std::optional(3.f)),
        FloatProp("Softness", &TkoShadowEffect::GetSoftness, &TkoShadowEffect::SetSoftness, std::optional(0.3f)),
        StringProp("ShadowColor", &TkoShadowEffect::GetShadowColor, &TkoShadowEffect::SetShadowColor, "#FF000000"),
        FloatProp("Opacity", &TkoShadowEffect::GetOpacity, &TkoShadowEffect::SetOpacity, std::optional(0.6f)),
        FloatProp("Direction", &TkoShadowEffect::GetDirection, &TkoShadowEffect::SetDirection, std::optional(45.f)),
    });

TkoShadowEffect::TkoShadowEffect(TkoComponent* Owner) : TkoEffect(Owner) {}

void TkoShadowEffect::SetDistance(float Value) {
  if (StoreFloat(Distance_, Value)) UpdateParentEffects();
}

void TkoShadowEffect::SetSoftness(float Value) {
  if (StoreClamped(Softness_, Value, 0, 3)) UpdateParentEffects();
}

void TkoShadowEffect::SetShadowColor(const std::string& Value) {
  if (StoreColor(ShadowColor_, Value)) UpdateParentEffects();
}

void TkoShadowEffect::SetOpacity(float Value) {
  if (StoreClamped(Opacity_, Value, 0, 1)) UpdateParentEffects();
}

void TkoShadowEffect::SetDirection(float Value) {
  if (StoreFloat(Direction_, Value)) UpdateParentEffects();
}

TkoRect TkoShadowEffect::GetRect(const TkoRect& Rect) const {
  TkoRect R = Grown(Rect, static_cast<float>(HaloReach(Softness_)));
  const TkoPoint Shift = Displacement(Distance_, Direction_);
  MoveRect(R, Shift.X, Shift.Y);
  return R;
}

TkoPoint TkoShadowEffect::GetOffset() const {
  const auto S = static_cast<float>(HaloReach(Softness_));
  return {S, S};
}

void TkoShadowEffect::ProcessEffect(TkoCanvas*, TkoBitmap* Bitmap, float Scale) {
  if (!HasPixels(Bitmap)) return;
  FinishDrawing(*Bitmap);
  // The painter draws the shadow displaced by the distance: it is faded where the object
  // itself will cover it there.
  const TkoPoint Shift = Displacement(Distance_, Direction_);
  const std::int32_t NX = NearestPixel(static_cast<double>(Shift.X) * Scale);
  const std::int32_t NY = NearestPixel(static_cast<double>(Shift.Y) * Scale);
  BlurredSilhouette(*Bitmap, ColorWithOpacity(ShadowColor_, Opacity_), Softness_, -NX, -NY);
}

// --- TkoBlurEffect ---

const TkoClassInfo TkoBlurEffect::ClassInfo = DefineClass<TkoBlurEffect, TkoEffect>(
    "TkoBlurEffect",
    {
        FloatProp("Softness", &TkoBlurEffect::GetSoftness, &TkoBlurEffect::SetSoftness, std::optional(0.3f)),
    });

TkoBlurEffect::TkoBlurEffect(TkoComponent* Owner) : TkoEffect(Owner) { DisablePaint_ = true; }

void TkoBlurEffect::SetSoftness(float Value) {
  if (StoreClamped(Softness_, Value, 0, 9)) UpdateParentEffects();
}

TkoRect TkoBlurEffect::GetRect(const TkoRect& Rect) const { return Grown(Rect, static_cast<float>(Spread(Softness_))); }

TkoPoint TkoBlurEffect::GetOffset() const {
  const auto S = static_cast<float>(Spread(Softness_));
  return {S, S};
}

void TkoBlurEffect::ProcessEffect(TkoCanvas*, TkoBitmap* Bitmap, float) {
  if (!HasPixels(Bitmap) || Softness_ <= 0) return;
  FinishDrawing(*Bitmap);
  // At most trunc(15 * 9) = 135.
  StackBlur(*Bitmap, static_cast<std::int32_t>(std::trunc(15.0 * Softness_)), true);
}

// --- TkoGlowEffect ---

const TkoClassInfo TkoGlowEffect::ClassInfo = DefineClass<TkoGlowEffect, TkoEffect>(
    "TkoGlowEffect",
    {
        FloatProp("Softness", &TkoGlowEffect::GetSoftness, &TkoGlowEffect::SetSoftness, std::optional(0.4f)),
        StringProp("GlowColor", &TkoGlowEffect::GetGlowColor, &TkoGlowEffect::SetGlowColor, "#FFFFD700"),
        FloatProp("Opacity", &TkoGlowEffect::GetOpacity, &TkoGlowEffect::SetOpacity, std::optional(0.9f)),
    });

TkoGlowEffect::TkoGlowEffect(TkoComponent* Owner) : TkoEffect(Owner) {}

void TkoGlowEffect::SetSoftness(float Value) {
  if (StoreClamped(Softness_, Value, 0, 9)) UpdateParentEffects();
}

void TkoGlowEffect::SetGlowColor(const std::string& Value) {
  if (StoreColor(GlowColor_, Value)) UpdateParentEffects();
}

void TkoGlowEffect::SetOpacity(float Value) {
  if (StoreClamped(Opacity_, Value, 0, 1)) UpdateParentEffects();
}

TkoRect TkoGlowEffect::GetRect(const TkoRect& Rect) const {
  return Grown(Rect, static_cast<float>(HaloReach(Softness_)));
}

TkoPoint TkoGlowEffect::GetOffset() const {
  const auto S = static_cast<float>(HaloReach(Softness_));
  return {S, S};
}

void TkoGlowEffect::ProcessEffect(TkoCanvas*, TkoBitmap* Bitmap, float) {
  if (!HasPixels(Bitmap)) return;
  FinishDrawing(*Bitmap);
  BlurredSilhouette(*Bitmap, ColorWithOpacity(GlowColor_, Opacity_), Softness_, 0, 0);
}

// --- TkoInnerGlowEffect ---

const TkoClassInfo TkoInnerGlowEffect::ClassInfo =
    DefineClass<TkoInnerGlowEffect, TkoGlowEffect>("TkoInnerGlowEffect", {});

TkoInnerGlowEffect::TkoInnerGlowEffect(TkoComponent* Owner) : TkoGlowEffect(Owner) { AfterPaint_ = true; }

void TkoInnerGlowEffect::ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) {
  if (!HasPixels(Bitmap)) return;
  FinishDrawing(*Bitmap);
  // The outside becomes opaque and the inside transparent: what the glow then leaves is
  // the colour that bled from outside into the object's area.
  Bitmap->InvertAlpha();
  TkoGlowEffect::ProcessEffect(Canvas, Bitmap, Scale);
}

// --- TkoBevelEffect ---

const TkoClassInfo TkoBevelEffect::ClassInfo = DefineClass<TkoBevelEffect, TkoEffect>(
    "TkoBevelEffect",
    {
        FloatProp("Direction", &TkoBevelEffect::GetDirection, &TkoBevelEffect::SetDirection, std::optional(45.f)),
        IntProp("Size", &TkoBevelEffect::GetSize, &TkoBevelEffect::SetSize, std::optional(std::int32_t{10})),
    });

TkoBevelEffect::TkoBevelEffect(TkoComponent* Owner) : TkoEffect(Owner) { DisablePaint_ = true; }

void TkoBevelEffect::SetDirection(float Value) {
  if (StoreFloat(Direction_, Value)) UpdateParentEffects();
}

void TkoBevelEffect::SetSize(std::int32_t Value) {
  // The size is the height map's blur radius: held within what StackBlur honours.
  Value = std::clamp(Value, -MaxStackBlurRadius, MaxStackBlurRadius);
  if (Value == Size_) return;
  Size_ = Value;
  UpdateParentEffects();
}

TkoRect TkoBevelEffect::GetRect(const TkoRect& Rect) const { return Grown(Rect, 5); }

TkoPoint TkoBevelEffect::GetOffset() const { return {5, 5}; }

void TkoBevelEffect::ProcessEffect(TkoCanvas*, TkoBitmap* Bitmap, float) {
  if (!HasPixels(Bitmap) || Size_ == 0) return;
  FinishDrawing(*Bitmap);
  const std::int32_t W = Bitmap->GetWidth();
  const std::int32_t H = Bitmap->GetHeight();
  const auto Width = static_cast<std::size_t>(W);
  // The height map: the picture's alpha, blurred by Size (a negative size blurs nothing).
  std::vector<std::uint32_t> Heights(Bitmap->GetBits(), Bitmap->GetBits() + Width * static_cast<std::size_t>(H));
  StackBlur(Heights.data(), W, H, Size_, true);
  const auto HeightAt = [&](std::size_t X, std::size_t Y) { return (Heights[Y * Width + X] >> 24) / 255.0; };

  float Sin, Cos;
  SinCosSingle(DegToRad(Direction_), Sin, Cos);
  const double LX = Cos, LZ = Sin;
  const double LightLength = std::sqrt(LX * LX + LZ * LZ);
  for (std::int32_t Y = 0; Y + 1 < H; ++Y) {
    std::uint32_t* Row = Bitmap->GetScanline(Y);
    const auto YY = static_cast<std::size_t>(Y);
    for (std::size_t X = 0; X + 1 < Width; ++X) {
      const std::uint32_t Alpha = Row[X] >> 24;
      if (Alpha == 0) continue;
      const double C = HeightAt(X + 1, YY + 1), R = HeightAt(X + 1, YY), D = HeightAt(X, YY + 1);
      // The surface normal (C - R, 1, C - D) against the light (cos, 0, sin).
      const double NX = C - R, NZ = C - D;
      const double Lengths = LightLength * std::sqrt(NX * NX + 1 + NZ * NZ);
      const double K = Lengths <= 1e-40 ? 1 : (LX * NX + LZ * NZ) / Lengths;
      double Shift = 0.4 * Size_ * K;
      if (!std::isfinite(Shift)) Shift = 0;  // a direction that is not finite lights nothing
      Row[X] = PremultiplyColor(
          ColorWithOpacity(ShiftColorHSL(Row[X], 0, 0, static_cast<float>(Shift)), static_cast<float>(Alpha) / 255.0f));
    }
  }
  Bitmap->SetNeedUpdate(true);
}

// --- TkoReflectionEffect ---

const TkoClassInfo TkoReflectionEffect::ClassInfo = DefineClass<TkoReflectionEffect, TkoEffect>(
    "TkoReflectionEffect",
    {
        IntProp("Offset", &TkoReflectionEffect::GetOffsetPixels, &TkoReflectionEffect::SetOffsetPixels,
                std::optional(std::int32_t{0})),
        FloatProp("Opacity", &TkoReflectionEffect::GetOpacity, &TkoReflectionEffect::SetOpacity, std::optional(0.5f)),
        FloatProp("Length", &TkoReflectionEffect::GetLength, &TkoReflectionEffect::SetLength, std::optional(0.5f)),
    });

TkoReflectionEffect::TkoReflectionEffect(TkoComponent* Owner) : TkoEffect(Owner) {}

void TkoReflectionEffect::SetOffsetPixels(std::int32_t Value) {
  if (Value == Offset_) return;
  Offset_ = Value;
  UpdateParentEffects();
}

void TkoReflectionEffect::SetOpacity(float Value) {
  if (StoreFloat(Opacity_, Value)) UpdateParentEffects();
}

void TkoReflectionEffect::SetLength(float Value) {
  if (StoreClamped(Length_, Value, 0.1f, 1)) UpdateParentEffects();
}

TkoRect TkoReflectionEffect::GetRect(const TkoRect& Rect) const {
  TkoRect R = Grown(Rect, 2);
  MoveRect(R, 0, RectHeight(Rect) + static_cast<float>(Offset_));
  return R;
}

TkoPoint TkoReflectionEffect::GetOffset() const { return {2, 2}; }

void TkoReflectionEffect::ProcessEffect(TkoCanvas*, TkoBitmap* Bitmap, float) {
  if (!HasPixels(Bitmap)) return;
  FinishDrawing(*Bitmap);
  const std::int32_t W = Bitmap->GetWidth();
  const std::int32_t Hm = Bitmap->GetHeight() - 1;
  // The rows kept: the L nearest the object's bottom edge (the top ones after the flip).
  const auto L = static_cast<std::int32_t>(std::rint(static_cast<double>(Hm) * Length_));
  Bitmap->FlipVertical();
  for (std::int32_t I = 0; I <= Hm; ++I) {
    std::uint32_t* Row = Bitmap->GetScanline(Hm - I);
    if (I <= Hm - L) {
      FillLongwords(Row, W, 0);
      continue;
    }
    const double Fade = static_cast<double>(I - (Hm - L)) / L * Opacity_;
    for (std::int32_t X = 0; X < W; ++X) {
      const std::uint32_t Alpha = Row[X] >> 24;
      if (Alpha == 0) continue;
      // Held within a byte: an opacity above 1 saturates instead of wrapping around.
      const double Scaled = std::trunc(Fade * Alpha);
      const double NewAlpha = Scaled > 0 ? std::min(Scaled, 255.0) : 0;
      Row[X] = PremultiplyColor((Row[X] & 0x00FFFFFFu) | static_cast<std::uint32_t>(NewAlpha) << 24);
    }
  }
  Bitmap->SetNeedUpdate(true);
}

}  // namespace ko

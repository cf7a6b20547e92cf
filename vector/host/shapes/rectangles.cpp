// SPDX-License-Identifier: MIT
// The rectangle shapes: class tables, setters, painting and the blurred shapes' cache.
#include "vector/host/shapes/rectangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/effects/stack_blur.h"

namespace ko {

namespace {

// Float to int32 with the conversion kept in range: NaN gives 0, the rest is clamped.
std::int32_t ClampToInt32(double Value) {
  if (std::isnan(Value)) return 0;
  if (Value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (Value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(Value);
}

// What a blurred shape draws into its picture: radii, corners and corner type.
struct TFigure {
  float XRadius;
  float YRadius;
  TkoCorners Corners;
  TkoCornerType CornerType;
};

// A blurred picture larger than this is made at a coarser scale than the device's
// (unless the object's own size already needs more): about 2048 x 2048 pixels.
constexpr double MaxScaledBlurPixels = 1 << 22;

// One direction of the device scale a blurred picture is made at: the object's absolute
// scale, 1 when that is no usable number.
double DeviceScale(float Scale) {
  const double S = std::fabs(static_cast<double>(Scale));
  return std::isfinite(S) && S > 0 ? S : 1;
}

// The blurred shapes' paint: keeps the cached picture at the object's rounded size times
// its device scale, redraws and blurs it when it is out of date (MakeFigure gives the
// figure for the inset rectangle B), and draws it smoothly with the object's opacity. A
// picture made at the device scale shows as soft in a scaled scene as at scale 1, without
// blocks. The picture itself is drawn opaque, so the opacity acts once and opacity changes
// need no redraw.
template <class MakeFigure>
void PaintBlurred(TkoShape& Shape, float Softness, TkoOwned<TkoBitmap>& Bitmap, bool& Dirty,
                  TkoBlurStrokeSettings& Cached, MakeFigure&& Figure) {
  TkoCanvas* Canvas = Shape.GetCanvas();
  if (!Canvas) return;
  const float W = Shape.GetWidth(), H = Shape.GetHeight();
  const std::int32_t Radius = ClampToInt32(std::trunc(15.0 * static_cast<double>(Softness)));
  const TkoPoint AbsoluteScale = Shape.GetAbsoluteScale();
  double SX = DeviceScale(AbsoluteScale.X), SY = DeviceScale(AbsoluteScale.Y);
  const double Unscaled = std::fabs(static_cast<double>(W) * H);
  const double Scaled = Unscaled * SX * SY;
  if (Scaled > std::max(Unscaled, MaxScaledBlurPixels)) {
    const double Shrink = std::sqrt(std::max(Unscaled, MaxScaledBlurPixels) / Scaled);
    SX *= Shrink;
    SY *= Shrink;
  }
  const std::int32_t BitmapWidth = ClampToInt32(std::nearbyint(W * SX));
  const std::int32_t BitmapHeight = ClampToInt32(std::nearbyint(H * SY));
  // Nothing to show, and no bitmap may be that large.
  if (BitmapWidth < 1 || BitmapHeight < 1 || static_cast<std::int64_t>(BitmapWidth) * BitmapHeight > MaxBitmapPixels)
    return;
  if (!Bitmap) {
    Bitmap.reset(new TkoBitmap(BitmapWidth, BitmapHeight));
    Dirty = true;
  } else if (Bitmap->GetWidth() != BitmapWidth || Bitmap->GetHeight() != BitmapHeight) {
    Bitmap->SetSize(BitmapWidth, BitmapHeight);
    Dirty = true;
  }
  const TkoBlurStrokeSettings Settings{
      Shape.GetStrokeThickness(), Shape.GetStrokeCap(), Shape.GetStrokeJoin(), Shape.GetStrokeDash(), SX, SY};
  if (!(Settings == Cached)) Dirty = true;

  if (Dirty) {
    Bitmap->Clear(0);
    if (TkoCanvas* BitmapCanvas = Bitmap->GetCanvas()) {
      const float R = static_cast<float>(Radius);
      const TkoRect B{R, R, W - R, H - R};
      const TFigure F = Figure(B);
      BitmapCanvas->SetMatrix({static_cast<float>(SX), 0, 0, 0, static_cast<float>(SY), 0, 0, 0, 1});
      BitmapCanvas->GetFill()->Assign(*Shape.GetFill());
      BitmapCanvas->FillRect(B, F.XRadius, F.YRadius, F.Corners, 1, F.CornerType);
      // The outline keeps the shape's own stroke settings.
      BitmapCanvas->GetStroke()->Assign(*Shape.GetStroke());
      BitmapCanvas->SetStrokeThickness(Settings.Thickness);
      BitmapCanvas->SetStrokeCap(Settings.Cap);
      BitmapCanvas->SetStrokeJoin(Settings.Join);
      BitmapCanvas->SetStrokeDash(Settings.Dash);
      BitmapCanvas->DrawRect(B, F.XRadius, F.YRadius, F.Corners, 1, F.CornerType);
      // The back end finishes its drawing before the pixels are touched.
      if (const TkoCanvasClass* Class = LibraryContext().Hooks.DefaultCanvasClass; Class && Class->GetBitmapScanline)
        Class->GetBitmapScanline(*Bitmap, 0);
      // The blur in pixels, within the margin in both directions.
      StackBlur(*Bitmap, ClampToInt32(std::trunc(Radius * std::min(SX, SY))), true);
    }
    Cached = Settings;
    Dirty = false;
  }
  // Device pixel for device pixel: the picture's pixels map onto the object at its scale.
  const TkoRect Source{0, 0, static_cast<float>(W * SX), static_cast<float>(H * SY)};
  Canvas->DrawBitmap(*Bitmap, Source, {0, 0, W, H}, Shape.GetAbsoluteOpacity(), false);
}

}  // namespace

// --- class tables ---

const TkoClassInfo TkoRectangle::ClassInfo = DefineClass<TkoRectangle, TkoShape>(
    "TkoRectangle",
    {
        ShapeProperty(TkoShapeRow::Fill),
        ShapeProperty(TkoShapeRow::Stroke),
        ShapeProperty(TkoShapeRow::StrokeCap),
        ShapeProperty(TkoShapeRow::StrokeDash),
        ShapeProperty(TkoShapeRow::StrokeJoin),
        ShapeProperty(TkoShapeRow::StrokeThickness),
        FloatProp("xRadius", &TkoRectangle::GetXRadius, &TkoRectangle::SetXRadius, std::optional(0.f)),
        FloatProp("yRadius", &TkoRectangle::GetYRadius, &TkoRectangle::SetYRadius, std::optional(0.f)),
        SetProp("Corners", &TkoRectangle::GetCorners, &TkoRectangle::SetCorners, std::optional(AllCorners)),
        EnumProp("CornerType", &TkoRectangle::GetCornerType, &TkoRectangle::SetCornerType,
                 std::optional(TkoCornerType::muCornerRound)),
    });

const TkoClassInfo TkoSidesRectangle::ClassInfo = DefineClass<TkoSidesRectangle, TkoRectangle>(
    "TkoSidesRectangle",
    {
        SetProp("Sides", &TkoSidesRectangle::GetSides, &TkoSidesRectangle::SetSides, std::optional(AllSides)),
    });

const TkoClassInfo TkoBlurRectangle::ClassInfo = DefineClass<TkoBlurRectangle, TkoRectangle>(
    "TkoBlurRectangle",
    {
        // Declared with its real default, so a softness of 0 differs from it and is written.
        FloatProp("Softness", &TkoBlurRectangle::GetSoftness, &TkoBlurRectangle::SetSoftness, std::optional(0.3f)),
    });

const TkoClassInfo TkoRoundRect::ClassInfo = DefineClass<TkoRoundRect, TkoShape>(
    "TkoRoundRect",
    {
        ShapeProperty(TkoShapeRow::Fill),
        ShapeProperty(TkoShapeRow::Stroke),
        ShapeProperty(TkoShapeRow::StrokeCap),
        ShapeProperty(TkoShapeRow::StrokeDash),
        ShapeProperty(TkoShapeRow::StrokeJoin),
        ShapeProperty(TkoShapeRow::StrokeThickness),
        SetProp("Corners", &TkoRoundRect::GetCorners, &TkoRoundRect::SetCorners, std::optional(AllCorners)),
    });

const TkoClassInfo TkoBlurRoundRect::ClassInfo = DefineClass<TkoBlurRoundRect, TkoRoundRect>(
    "TkoBlurRoundRect",
    {
        FloatProp("Softness", &TkoBlurRoundRect::GetSoftness, &TkoBlurRoundRect::SetSoftness, std::optional(0.3f)),
    });

// --- TkoRectangle ---

TkoRectangle::TkoRectangle(TkoComponent* Owner) : TkoShape(Owner) {}

void TkoRectangle::SetXRadius(float Value) { SetAndRepaint(XRadius_, Value, PictureChange); }

void TkoRectangle::SetYRadius(float Value) { SetAndRepaint(YRadius_, Value, PictureChange); }

void TkoRectangle::SetCorners(TkoCorners Value) { SetAndRepaint(Corners_, Value, PictureChange); }

void TkoRectangle::SetCornerType(TkoCornerType Value) { SetAndRepaint(CornerType_, Value, PictureChange); }

void TkoRectangle::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const TkoRect R = GetShapeRect();
  const float Opacity = GetAbsoluteOpacity();
  Canvas->FillRect(R, XRadius_, YRadius_, Corners_, Opacity, CornerType_);
  Canvas->DrawRect(R, XRadius_, YRadius_, Corners_, Opacity, CornerType_);
}

// --- TkoSidesRectangle ---

TkoSidesRectangle::TkoSidesRectangle(TkoComponent* Owner) : TkoRectangle(Owner) {}

void TkoSidesRectangle::SetSides(TkoSides Value) { SetAndRepaint(Sides_, Value, PictureChange); }

void TkoSidesRectangle::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const TkoRect R = GetShapeRect();
  const float D = R.Left;  // half the stroke thickness, or 0 without a stroke
  TkoRect F = R;
  if (!Sides_.Contains(TkoSide::muSideTop)) F.Top -= D;
  if (!Sides_.Contains(TkoSide::muSideLeft)) F.Left -= D;
  if (!Sides_.Contains(TkoSide::muSideBottom)) F.Bottom += D;
  if (!Sides_.Contains(TkoSide::muSideRight)) F.Right += D;
  const float Opacity = GetAbsoluteOpacity();
  Canvas->FillRect(F, GetXRadius(), GetYRadius(), GetCorners(), Opacity, GetCornerType());
  Canvas->DrawRectSides(R, GetXRadius(), GetYRadius(), GetCorners(), Opacity, Sides_, GetCornerType());
}

// --- TkoBlurRectangle ---

TkoBlurRectangle::TkoBlurRectangle(TkoComponent* Owner) : TkoRectangle(Owner) {
  // No outline unless one is chosen; the default style says so, so a chosen one is written.
  ResetStrokeDefaultStyle(TkoBrushStyle::muBrushNone);
}

TkoBlurRectangle::~TkoBlurRectangle() { BlurBitmap_.reset(); }

void TkoBlurRectangle::SetSoftness(float Value) { SetAndRepaint(Softness_, Value, PictureChange); }

void TkoBlurRectangle::LookChanged(TkoVisualDirtySet Marks) {
  BlurBitmapDirty_ = true;
  TkoRectangle::LookChanged(Marks);
}

void TkoBlurRectangle::Paint() {
  PaintBlurred(*this, Softness_, BlurBitmap_, BlurBitmapDirty_, CachedStroke_, [this](const TkoRect&) {
    return TFigure{GetXRadius(), GetYRadius(), GetCorners(), GetCornerType()};
  });
}

// --- TkoRoundRect ---

TkoRoundRect::TkoRoundRect(TkoComponent* Owner) : TkoShape(Owner) {}

void TkoRoundRect::SetCorners(TkoCorners Value) { SetAndRepaint(Corners_, Value, PictureChange); }

void TkoRoundRect::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const TkoRect R = GetShapeRect();
  const float Radius = RectHeight(R) / 2;
  const float Opacity = GetAbsoluteOpacity();
  Canvas->FillRect(R, Radius, Radius, Corners_, Opacity, TkoCornerType::muCornerRound);
  Canvas->DrawRect(R, Radius, Radius, Corners_, Opacity, TkoCornerType::muCornerRound);
}

// --- TkoBlurRoundRect ---

TkoBlurRoundRect::TkoBlurRoundRect(TkoComponent* Owner) : TkoRoundRect(Owner) {
  // No outline unless one is chosen; the default style says so, so a chosen one is written.
  ResetStrokeDefaultStyle(TkoBrushStyle::muBrushNone);
}

TkoBlurRoundRect::~TkoBlurRoundRect() { BlurBitmap_.reset(); }

void TkoBlurRoundRect::SetSoftness(float Value) { SetAndRepaint(Softness_, Value, PictureChange); }

void TkoBlurRoundRect::LookChanged(TkoVisualDirtySet Marks) {
  BlurBitmapDirty_ = true;
  TkoRoundRect::LookChanged(Marks);
}

void TkoBlurRoundRect::Paint() {
  PaintBlurred(*this, Softness_, BlurBitmap_, BlurBitmapDirty_, CachedStroke_, [this](const TkoRect& B) {
    const float Radius = RectHeight(B) / 2;
    return TFigure{Radius, Radius, GetCorners(), TkoCornerType::muCornerRound};
  });
}

}  // namespace ko

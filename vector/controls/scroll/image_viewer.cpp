// SPDX-License-Identifier: MIT
#include "vector/controls/scroll/image_viewer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "vector/controls/control_props_p.h"
#include "vector/controls/images/image_control.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/geometry.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"

namespace ko {

namespace {

constexpr TkoCursor crHandPoint = -21;
// One wheel notch (a delta of 120) changes the scale by this much.
constexpr double ScalePerNotch = 0.04;

}  // namespace

const TkoClassInfo TkoImageViewer::ClassInfo = DefineClass<TkoImageViewer, TkoScrollBox>(
    "TkoImageViewer",
    {
        ResourceDefault("framedscrollboxstyle"),
        Redeclared(IntProp("Cursor", &TkoVisualObject::GetCursor, &TkoVisualObject::SetCursor, std::optional(crHandPoint))),
        Redeclared(BoolProp("MouseTracking", &TkoScrollBox::GetMouseTracking, &TkoScrollBox::SetMouseTracking,
                            std::optional<bool>(true))),
        ObjectProp("BackgroundFill", &TkoImageViewer::GetBackgroundFill),
        ObjectProp("Bitmap", &TkoImageViewer::GetBitmap),
        FloatProp("BitmapScale", &TkoImageViewer::GetBitmapScale, &TkoImageViewer::SetBitmapScale,
                  std::optional<float>()),
        BoolProp("MouseScaling", &TkoImageViewer::GetMouseScaling, &TkoImageViewer::SetMouseScaling, true),
        BoolProp("ShowBackground", &TkoImageViewer::GetShowBackground, &TkoImageViewer::SetShowBackground, false),
    });

TkoImageViewer::TkoImageViewer(TkoComponent* Owner) : TkoScrollBox(Owner) {
  SetResource("framedscrollboxstyle");
  SetMouseTracking(true);
  SetCursor(crHandPoint);
  // Both parts are made here and never streamed; they join the content like any child.
  auto* Background = new TkoRectangle(this);
  Background->SetHitTest(false);
  Background->SetLocked(true);
  Background->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Background->SetStored(false);
  Background->SetVisible(false);
  Background_ = Background;
  Background->SetParent(this);
  auto* Image = new TkoImage(this);
  Image->SetHitTest(false);
  Image->SetLocked(true);
  Image->SetStored(false);
  Image->SetWrapMode(TkoImageWrap::muImageStretch);
  Image->GetBitmap()->SetOnChange(TkoNotifyEvent::Bind<&TkoImageViewer::PictureChanged>(this));
  Image_ = Image;
  Image->SetParent(this);
}

TkoImageViewer::~TkoImageViewer() = default;

TkoBitmap* TkoImageViewer::GetBitmap() const { return Image_->GetBitmap(); }

void TkoImageViewer::SetBitmap(const TkoBitmap& Value) {
  if (&Value != GetBitmap()) GetBitmap()->Assign(Value);
}

TkoBrush* TkoImageViewer::GetBackgroundFill() const { return Background_->GetFill(); }

void TkoImageViewer::SetBackgroundFill(const TkoBrush& Value) { Background_->SetFill(Value); }

void TkoImageViewer::SetBitmapScale(float Value) {
  // NaN has no place in the range; clamping first means a scale held at a limit neither
  // realigns nor re-centres the view on every further notch.
  if (std::isnan(Value)) return;
  Value = std::clamp(Value, MinBitmapScale, MaxBitmapScale);
  if (Value == BitmapScale_) return;
  BitmapScale_ = Value;
  const TkoAliveGuard Alive(this);
  // A fling still under way would carry the view on towards a place in the old scale.
  for (TkoFloatAnimation* Animation : {GetHScrollAnimation(), GetVScrollAnimation()}) {
    if (Animation && Animation->GetRunning()) Animation->StopAtCurrent();
    if (!Alive) return;
  }
  Realign();
  if (Alive) CenterScroll();
}

void TkoImageViewer::SetShowBackground(bool Value) {
  if (Value == ShowBackground_) return;
  ShowBackground_ = Value;
  Background_->SetVisible(Value);
}

void TkoImageViewer::FitScale() {
  const TkoBitmap& Picture = *GetBitmap();
  TkoRect R{0, 0, static_cast<float>(Picture.GetWidth()), static_cast<float>(Picture.GetHeight())};
  // An empty picture gives a ratio of 0, a viewport without area 1: both leave scale 1.
  const float Ratio = FitRect(R, GetViewport()->GetLocalRect());
  SetBitmapScale(Ratio >= 1 ? 1 / Ratio : 1);
}

void TkoImageViewer::BestFit() {
  if (!GetContent() || !GetViewport()) return;
  const auto Shown = [](const TkoScrollBar* Bar) { return Bar && Bar->GetEnabled(); };
  const bool HadBars = Shown(GetHScrollBar()) || Shown(GetVScrollBar());
  const TkoAliveGuard Alive(this);
  FitScale();
  // The bars may have gone with the smaller picture and left a larger viewport to fit.
  if (HadBars && Alive && GetViewport()) FitScale();
}

TkoRect TkoImageViewer::GetContentBounds() {
  TkoImage* Image = Image_.get();
  if (!Image) return TkoScrollBox::GetContentBounds();
  const TkoBitmap& Picture = *Image->GetBitmap();
  const float Width = static_cast<float>(Picture.GetWidth()) * BitmapScale_;
  const float Height = static_cast<float>(Picture.GetHeight()) * BitmapScale_;
  float X = 0, Y = 0;
  if (const TkoVisualObject* Viewport = GetViewport(); Viewport && GetContent()) {
    // Halves to even, as everywhere the library rounds.
    if (Width < Viewport->GetWidth()) X = std::rint((Viewport->GetWidth() - Width) / 2);
    if (Height < Viewport->GetHeight()) Y = std::rint((Viewport->GetHeight() - Height) / 2);
  }
  const TkoAliveGuard Alive(this);
  Image->SetBounds(X, Y, Width, Height);
  if (TkoRectangle* Background = Background_.get(); Alive && Background) Background->SetBounds(X, Y, Width, Height);
  if (!Alive || !Image_) return {0, 0, 0, 0};
  return UniteRects({0, 0, 0, 0}, Image->GetParentedRect());
}

void TkoImageViewer::PictureChanged(TkoPersistent* Sender) {
  const TkoAliveGuard Alive(this);
  Image_->BitmapChanged(Sender);
  if (Alive) Realign();
}

TkoVariant TkoImageViewer::GetData() { return ObjectRefToText(GetBitmap()); }

void TkoImageViewer::SetData(const TkoVariant& Value) {
  // The viewer has no handler a method reference could set.
  if (IsMethodRefText(Value)) return;
  if (IsObjectRefText(Value)) {
    if (const TkoBitmap* Source = PictureFromObjectRef(Value)) SetBitmap(*Source);
    return;
  }
  const std::string FileName = WideToUtf8(VariantToWide(Value));
  // No value (a binding that has none yet) names no file.
  if (FileName.empty()) return;
  std::error_code Error;
  const std::filesystem::file_status Status = std::filesystem::status(FileName, Error);
  if (!std::filesystem::exists(Status))
    throw EFileError("There is no picture file " + QuotedExcerpt(FileName), TkoFileErrorCode::NotFound);
  if (std::filesystem::is_directory(Status))
    throw EFileError(QuotedExcerpt(FileName) + " is a folder, not a picture file", TkoFileErrorCode::IsFolder);
  // A failed load keeps the picture shown.
  if (!GetBitmap()->LoadFromFile(FileName, 0))
    throw EFileError("The file " + QuotedExcerpt(FileName) + " holds no picture that can be read");
}

void TkoImageViewer::MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) {
  if (MouseScaling_) {
    const TkoAliveGuard Alive(this);
    SetBitmapScale(static_cast<float>(WheelDelta / 120.0 * ScalePerNotch + BitmapScale_));
    if (!Alive) return;
    Handled = true;
  }
  TkoScrollBox::MouseWheel(Shift, WheelDelta, Handled);
}

}  // namespace ko

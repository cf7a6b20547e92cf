// SPDX-License-Identifier: MIT
#include "vector/controls/scroll/image_viewer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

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
#include "vector/core/values/image_filter.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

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
        Redeclared(
            IntProp("Cursor", &TkoVisualObject::GetCursor, &TkoVisualObject::SetCursor, std::optional(crHandPoint))),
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
  // Over the picture: a dark band with a light text, hidden until a reduced picture shows.
  auto* Note = new TkoRectangle(this);
  Note->SetHitTest(false);
  Note->SetLocked(true);
  Note->SetStored(false);
  Note->SetVisible(false);
  Note->GetFill()->SetSolidColor(0xC0202020u);
  Note->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  auto* Text = new TkoText(this);
  Text->SetHitTest(false);
  Text->SetLocked(true);
  Text->SetStored(false);
  Text->SetAlign(TkoAlign::maClient);
  Text->SetHorzTextAlign(TkoTextAlign::muTextAlignNear);
  Text->SetWordWrap(false);
  Text->GetPadding()->SetLeft(4);
  Text->GetFill()->SetSolidColor(0xFFFFFFFFu);
  Note->AddObject(Text);
  Note_ = Note;
  Note->SetParent(this);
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
  if (!Alive) return;
  UpdateReducedNote();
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
  if (TkoRectangle* Note = Note_.get(); Alive && Note) {
    // Within what the viewport shows of the picture from its corner.
    const TkoVisualObject* Viewport = GetViewport();
    const float Room = std::min(Width, Viewport ? Viewport->GetWidth() : Width) - 8;
    Note->SetBounds(X + 4, Y + 4, std::clamp(Room, 0.0f, 300.0f), 20);
  }
  if (!Alive || !Image_) return {0, 0, 0, 0};
  return UniteRects({0, 0, 0, 0}, Image->GetParentedRect());
}

void TkoImageViewer::PictureChanged(TkoPersistent* Sender) {
  const TkoAliveGuard Alive(this);
  // Any new picture is shown as it is, until LoadPicture says it was reduced.
  PictureSize_ = {};
  Image_->BitmapChanged(Sender);
  if (Alive) Realign();
  if (Alive) UpdateReducedNote();
}

void TkoImageViewer::UpdateReducedNote() {
  TkoRectangle* Note = Note_.get();
  if (!Note) return;
  const bool Shown = IsReduced() && BitmapScale_ >= 1;
  if (Shown) {
    const TkoBitmap& Picture = *GetBitmap();
    const auto Pixels = [](double W, double H) {
      return std::to_string(static_cast<std::int64_t>(W)) + " x " + std::to_string(static_cast<std::int64_t>(H));
    };
    if (auto* Text = dynamic_cast<TkoText*>(Note->GetChildrenCount() > 0 ? Note->GetChild(0) : nullptr))
      Text->SetText(Utf8ToWide("Reduced to " + Pixels(Picture.GetWidth(), Picture.GetHeight()) + " of " +
                               Pixels(PictureSize_.X, PictureSize_.Y)));
  }
  Note->SetVisible(Shown);
}

TkoVariant TkoImageViewer::GetData() { return ObjectRefToText(GetBitmap()); }

void TkoImageViewer::SetData(const TkoVariant& Value) {
  // The viewer has no handler a method reference could set.
  if (IsMethodRefText(Value)) return;
  if (IsObjectRefText(Value)) {
    if (const TkoBitmap* Source = PictureFromObjectRef(Value)) SetBitmap(*Source);
    return;
  }
  // A name that came through wide text keeps its bytes, whatever their encoding.
  const std::string FileName = WideToFileName(VariantToWide(Value));
  // No value (a binding that has none yet) names no file.
  if (FileName.empty()) return;
  LoadPicture(FileName);
}

void TkoImageViewer::LoadPicture(const std::string& FileName) {
  const std::unique_ptr<TkoFilter> Filter = CreateDefaultFilter();
  if (!Filter) throw EFileError("No image codec is installed to read " + QuotedExcerpt(FileName));
  // Opening the file says why it cannot be read: missing, a folder, a pipe or a device,
  // a link loop, no permission.
  const TkoPoint Size = Filter->GetImageSize(FileName);
  const double Pixels = static_cast<double>(Size.X) * Size.Y;
  TkoBitmap Picture;
  bool Loaded;
  if (Pixels > MaxShownPixels) {
    // More than the viewer can usefully show: decoded straight to the budget, the way
    // thumbnails are, never whole.
    const double Ratio = std::sqrt(MaxShownPixels / Pixels);
    const auto Fit = [Ratio](float Side) {
      return static_cast<std::int32_t>(std::max(1.0, std::floor(static_cast<double>(Side) * Ratio)));
    };
    Loaded = Filter->LoadThumbnailFromFile(FileName, Fit(Size.X), Fit(Size.Y), false, Picture);
  } else {
    Loaded = Filter->LoadFromFile(FileName, Picture, 0);
  }
  if (!Loaded || Picture.IsEmpty()) {
    // A failed load keeps the picture shown.
    const auto* Codec = dynamic_cast<const TkoImageCodec*>(Filter.get());
    const std::string Reason = Codec ? Codec->GetLastError() : std::string();
    throw EFileError("The file " + QuotedExcerpt(FileName) + " holds no picture that can be read" +
                     (Reason.empty() ? "" : ": " + Reason));
  }
  const TkoAliveGuard Alive(this);
  SetBitmap(Picture);
  if (!Alive) return;
  // After the new picture, which clears what an earlier one said.
  if (Pixels > MaxShownPixels) PictureSize_ = Size;
  UpdateReducedNote();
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

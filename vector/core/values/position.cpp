// SPDX-License-Identifier: MIT
#include "vector/core/values/position.h"

#include <cmath>
#include <utility>

#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/streams/filer.h"

namespace ko {

// --- TkoPosition ---

const TkoClassInfo TkoPosition::ClassInfo = DefineClass<TkoPosition, TkoPersistent>(
    "TkoPosition", {
                       // Streamed together as "Point", never one by one.
                       NotStored(FloatProp("X", &TkoPosition::GetX, &TkoPosition::SetX, std::optional(0.f))),
                       NotStored(FloatProp("Y", &TkoPosition::GetY, &TkoPosition::SetY, std::optional(0.f))),
                   });

// Y_ is declared before X_, so this list follows declaration order. Both coordinates start at
// Default, and DefaultValue_ keeps it so that DefineProperties can leave an unchanged point out of
// the stream. OnChange is not fired here.
TkoPosition::TkoPosition(const TkoPoint& Default) : Y_(Default.Y), X_(Default.X), DefaultValue_(Default) {}

// Goes through SetPoint, so OnChange fires even when the two points are equal. A source with a
// non-finite coordinate changes nothing.
void TkoPosition::Assign(const TkoPersistent& Source) {
  if (const auto* Other = dynamic_cast<const TkoPosition*>(&Source))
    SetPoint(Other->GetPoint());
  else
    TkoPersistent::Assign(Source);
}

void TkoPosition::DefineProperties(TkoFiler& Filer) {
  // The last argument decides whether "Point" is written: a position still at its default, such as
  // a scale of (1, 1), is left out.
  Filer.DefineProperty(
      "Point",
      [this](const TkoStreamValue& V) {
        if (!V.IsString()) throw EStreamError(TkoStreamErrorCode::BadValue, "Point is not a text", -1, 0);
        // Unreadable text gives the zero point, applied like any other value.
        SetPoint(TextToPoint(WideToUtf8(V.Text())));
      },
      [this] { return TkoStreamValue::String(PointToText(GetPoint())); }, GetPoint() != DefaultValue_);
}

// Values that are not finite are ignored: they would reach every matrix built from them.
void TkoPosition::SetX(float Value) {
  // The finiteness test is needed on its own: NaN never equals X_, so the equality test alone
  // would let it through. SetX(INFINITY) leaves X_ and fires nothing.
  if (X_ == Value || !std::isfinite(Value)) return;
  X_ = Value;
  OnChange(this);
}

void TkoPosition::SetY(float Value) {
  if (Y_ == Value || !std::isfinite(Value)) return;
  Y_ = Value;
  OnChange(this);
}

void TkoPosition::SetPoint(const TkoPoint& Value) {
  // One non-finite coordinate rejects both, so the point is never half applied.
  if (!AllFinite({Value.X, Value.Y})) return;
  X_ = Value.X;
  Y_ = Value.Y;
  OnChange(this);
}

// --- TkoTransform ---

const TkoClassInfo TkoTransform::ClassInfo = DefineClass<TkoTransform, TkoPersistent>(
    "TkoTransform",
    {
        ObjectProp("Position", &TkoTransform::GetPosition),
        ObjectProp("Scale", &TkoTransform::GetScale),
        FloatProp("RotateAngle", &TkoTransform::GetRotateAngle, &TkoTransform::SetRotateAngle, std::optional(0.f)),
        ObjectProp("RotateCenter", &TkoTransform::GetRotateCenter),
    });

// These defaults are the values the stream leaves out: move (0, 0), scale (1, 1), centre (0.5,
// 0.5).
TkoTransform::TkoTransform()
    : Position_(new TkoPosition({0, 0})),
      Scale_(new TkoPosition({1, 1})),
      RotateCenter_(new TkoPosition({0.5f, 0.5f})) {
  // From here on, any change to a part rebuilds Matrix and fires this transform's OnChange.
  for (TkoPosition* P : {Position_.get(), Scale_.get(), RotateCenter_.get()})
    P->OnChange = TkoNotifyEvent::Bind<&TkoTransform::PartChanged>(this);
  // The scale of (1, 1) starts the matrix as the identity; no owner listens yet.
  MatrixChanged();
}

TkoTransform::~TkoTransform() = default;

void TkoTransform::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoTransform*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  const auto CopyQuietly = [](TkoPosition& To, const TkoPosition& From) {
    TkoNotifyEvent Saved = std::exchange(To.OnChange, nullptr);
    To.SetPoint(From.GetPoint());
    To.OnChange = std::move(Saved);
  };
  CopyQuietly(*Position_, *Other->Position_);
  CopyQuietly(*Scale_, *Other->Scale_);
  CopyQuietly(*RotateCenter_, *Other->RotateCenter_);
  RotateAngle_ = Other->RotateAngle_;
  MatrixChanged();
}

void TkoTransform::SetPosition(const TkoPosition* Value) {
  // A null Value keeps the current position. Assign fires the part's OnChange, which rebuilds the
  // matrix.
  if (Value) Position_->Assign(*Value);
}

void TkoTransform::SetScale(const TkoPosition* Value) {
  if (Value) Scale_->Assign(*Value);
}

void TkoTransform::SetRotateCenter(const TkoPosition* Value) {
  if (Value) RotateCenter_->Assign(*Value);
}

void TkoTransform::SetRotateAngle(float Value) {
  if (RotateAngle_ == Value) return;
  RotateAngle_ = Value;
  MatrixChanged();
}

void TkoTransform::MatrixChanged() {
  // Example: scale (2, 3) and position (10, 20) give m11 = 2, m22 = 3, m31 = 10 and m32 = 20, so
  // the point (1, 1) maps to (12, 23).
  Matrix_ = IdentityMatrix;
  Matrix_.m11 = Scale_->GetX();
  Matrix_.m22 = Scale_->GetY();
  Matrix_.m31 = Position_->GetX();
  Matrix_.m32 = Position_->GetY();
  // With row vectors the left factor applies first: rotate, then scale and move.
  if (RotateAngle_ != 0) Matrix_ = MatrixMultiply(CreateRotationMatrix(DegToRad(RotateAngle_)), Matrix_);
  OnChange(this);
}

}  // namespace ko

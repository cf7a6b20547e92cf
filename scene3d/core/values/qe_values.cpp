// SPDX-License-Identifier: MIT
#include "scene3d/core/values/qe_values.h"

#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/streams/filer.h"
#include "vector/core/values/font.h"

namespace ko {

namespace {
TkoStreamValue TextValue(const std::string& Text) { return TkoStreamValue::String(Text); }

std::string TextOf(const TkoStreamValue& V, const char* Name) {
  // A stream value that is not text throws, naming the property.
  if (!V.IsString()) throw EStreamError(TkoStreamErrorCode::BadValue, std::string(Name) + " is not a text", -1, 0);
  return WideToUtf8(V.Text());
}
}  // namespace

// --- TqePosition ---

const TkoClassInfo TqePosition::ClassInfo = DefineClass<TqePosition, TkoPersistent>(
    "TqePosition", {
                       // Streamed together as "Point", never one by one.
                       NotStored(FloatProp("X", &TqePosition::GetX, &TqePosition::SetX, std::optional(0.f))),
                       NotStored(FloatProp("Y", &TqePosition::GetY, &TqePosition::SetY, std::optional(0.f))),
                       NotStored(FloatProp("Z", &TqePosition::GetZ, &TqePosition::SetZ, std::optional(0.f))),
                   });

// Previous starts at the default point with w = 1, so the first change has a defined old value.
TqePosition::TqePosition(const TqePoint& Default)
    : Previous_{Default.X, Default.Y, Default.Z, 1},
      Y_(Default.Y),
      X_(Default.X),
      Z_(Default.Z),
      DefaultPoint_(Default) {}

void TqePosition::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqePosition*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  // SetPoint sets Previous to the old point, and the next line overwrites it, so after an Assign,
  // Previous equals the current point.
  SetPoint(Other->GetPoint());
  Previous_ = GetVector();
}

void TqePosition::DefineProperties(TkoFiler& Filer) {
  // The point is written only when it differs from DefaultPoint_. Reading goes through SetPoint,
  // so OnChange fires once.
  Filer.DefineProperty(
      "Point", [this](const TkoStreamValue& V) { SetPoint(qeTextToPoint(TextOf(V, "Point"))); },
      [this] { return TextValue(qePointToText(GetPoint())); }, GetPoint() != DefaultPoint_);
}

void TqePosition::SetX(float Value) {
  // An unchanged value touches neither Previous nor any handler.
  if (X_ == Value) return;
  // Only this axis of Previous is updated. At (1, 2, 3) with Previous (0, 0, 0), SetX(5) leaves
  // Previous at (1, 0, 0).
  Previous_.X = X_;
  X_ = Value;
  if (OnChangeX)
    OnChangeX(this);
  else
    OnChange(this);
}

void TqePosition::SetY(float Value) {
  if (Y_ == Value) return;
  Previous_.Y = Y_;
  Y_ = Value;
  if (OnChangeY)
    OnChangeY(this);
  else
    OnChange(this);
}

void TqePosition::SetZ(float Value) {
  if (Z_ == Value) return;
  Previous_.Z = Z_;
  Z_ = Value;
  if (OnChangeZ)
    OnChangeZ(this);
  else
    OnChange(this);
}

void TqePosition::SetPoint(const TqePoint& P) {
  // All of Previous is replaced with the current point, and only OnChange fires, never the
  // per-axis handlers.
  Previous_ = GetVector();
  X_ = P.X;
  Y_ = P.Y;
  Z_ = P.Z;
  OnChange(this);
}

// This matches SetPoint without firing anything; the w of V is ignored.
void TqePosition::SetVectorNoChange(const TqeVector& V) {
  Previous_ = GetVector();
  X_ = V.X;
  Y_ = V.Y;
  Z_ = V.Z;
}

// --- TqeBounds ---

const TkoClassInfo TqeBounds::ClassInfo = DefineClass<TqeBounds, TkoPersistent>(
    "TqeBounds", {
                     // left, top, right and bottom travel as "Rect"; znear and zfar are never stored.
                     NotStored(FloatProp("left", &TqeBounds::GetLeft, &TqeBounds::SetLeft, std::optional(0.f))),
                     NotStored(FloatProp("top", &TqeBounds::GetTop, &TqeBounds::SetTop, std::optional(0.f))),
                     NotStored(FloatProp("right", &TqeBounds::GetRight, &TqeBounds::SetRight, std::optional(0.f))),
                     NotStored(FloatProp("bottom", &TqeBounds::GetBottom, &TqeBounds::SetBottom, std::optional(0.f))),
                     NotStored(FloatProp("znear", &TqeBounds::GetZNear, &TqeBounds::SetZNear, std::optional(0.f))),
                     NotStored(FloatProp("zfar", &TqeBounds::GetZFar, &TqeBounds::SetZFar, std::optional(0.f))),
                 });

// ZNear and ZFar stay 0 regardless of the default.
TqeBounds::TqeBounds(const TkoRect& Default) : DefaultRect_(Default) {
  Left_ = Default.Left;
  Top_ = Default.Top;
  Right_ = Default.Right;
  Bottom_ = Default.Bottom;
}

void TqeBounds::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqeBounds*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  // Because this goes through SetRect, nothing fires when the rectangles are already equal.
  SetRect(Other->GetRect());
}

void TqeBounds::DefineProperties(TkoFiler& Filer) {
  Filer.DefineProperty(
      "Rect", [this](const TkoStreamValue& V) { SetRect(TextToRect(TextOf(V, "Rect"))); },
      [this] { return TextValue(RectToText(GetRect())); }, GetRect() != DefaultRect_);
}

void TqeBounds::SetValue(float& Field, float Value) {
  if (Field == Value) return;
  Field = Value;
  OnChange(this);
}

void TqeBounds::SetRect(const TkoRect& R) {
  // All four sides are compared at once, so changing several sides fires a single OnChange.
  if (R == GetRect()) return;
  Left_ = R.Left;
  Top_ = R.Top;
  Right_ = R.Right;
  Bottom_ = R.Bottom;
  OnChange(this);
}

bool TqeBounds::IsZero() const {
  // Unlike IsEmpty, this also requires znear and zfar to be 0.
  return Left_ == 0 && Top_ == 0 && Right_ == 0 && Bottom_ == 0 && ZNear_ == 0 && ZFar_ == 0;
}

// --- TqeBitmapRect ---

const TkoClassInfo TqeBitmapRect::ClassInfo = DefineClass<TqeBitmapRect, TkoPersistent>(
    "TqeBitmapRect", {
                         FloatProp("left", &TqeBitmapRect::GetLeft, &TqeBitmapRect::SetLeft, std::optional(0.f)),
                         FloatProp("top", &TqeBitmapRect::GetTop, &TqeBitmapRect::SetTop, std::optional(0.f)),
                         FloatProp("right", &TqeBitmapRect::GetRight, &TqeBitmapRect::SetRight, std::optional(0.f)),
                         FloatProp("bottom", &TqeBitmapRect::GetBottom, &TqeBitmapRect::SetBottom, std::optional(0.f)),
                     });

void TqeBitmapRect::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqeBitmapRect*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  Left_ = Other->Left_;
  Top_ = Other->Top_;
  Right_ = Other->Right_;
  Bottom_ = Other->Bottom_;
  // This fires even when the values were already equal, unlike SetValue.
  OnChange(this);
}

void TqeBitmapRect::SetValue(float& Field, float Value) {
  if (Field == Value) return;
  Field = Value;
  OnChange(this);
}

// --- TqeFont ---

const TkoClassInfo TqeFont::ClassInfo = DefineClass<TqeFont, TkoPersistent>(
    "TqeFont",
    {
        StringProp("Family", &TqeFont::GetFamily, &TqeFont::SetFamily, "Tahoma"),
        FloatProp("Size", &TqeFont::GetSize, &TqeFont::SetSize, std::optional(12.f)),
        EnumProp("Style", &TqeFont::GetStyle, &TqeFont::SetStyle, std::optional(TqeFontStyle::qeFontRegular)),
    });

void TqeFont::Assign(const TkoPersistent& Source) {
  if (const auto* Other = dynamic_cast<const TqeFont*>(&Source)) {
    Family_ = Other->Family_;
    Size_ = Other->Size_;
    Style_ = Other->Style_;
  } else if (const auto* Font2D = dynamic_cast<const TkoFont*>(&Source)) {
    Family_ = Font2D->GetFamily();
    Size_ = Font2D->GetSize();
    // The 2D styles beyond bold-italic (underline, strike-out) have no 3D twin.
    const auto Ordinal = static_cast<uint8_t>(Font2D->GetStyle());
    // An out-of-range ordinal leaves Style_ as it was, but family and size are still copied and
    // OnChange still fires.
    if (Ordinal < TqeFontStyleNames.size()) Style_ = static_cast<TqeFontStyle>(Ordinal);
  } else {
    return TkoPersistent::Assign(Source);
  }
  OnChange(this);
}

void TqeFont::AssignTo(TkoPersistent& Target) const {
  auto* Font2D = dynamic_cast<TkoFont*>(&Target);
  if (!Font2D) return TkoPersistent::AssignTo(Target);
  Font2D->SetFamily(Family_);
  Font2D->SetSize(Size_);
  // The ordinal is carried over unchanged, so each 3D style maps to the 2D style at the same
  // position.
  Font2D->SetStyle(static_cast<TkoFontStyle>(Style_));
}

void TqeFont::SetFamily(const std::string& Value) {
  // Each setter returns without firing when the value is unchanged.
  if (Family_ == Value) return;
  Family_ = Value;
  OnChange(this);
}

void TqeFont::SetSize(float Value) {
  if (Size_ == Value) return;
  Size_ = Value;
  OnChange(this);
}

void TqeFont::SetStyle(TqeFontStyle Value) {
  if (Style_ == Value) return;
  Style_ = Value;
  OnChange(this);
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/values/bounds.h"

#include <cmath>

#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/streams/filer.h"

namespace ko {

// The four sides are registered as float properties with a default of 0, so each can still be read
// and set by name; every such set goes through SetValue and its finite check.
const TkoClassInfo TkoBounds::ClassInfo = DefineClass<TkoBounds, TkoPersistent>(
    "TkoBounds", {
                     // Streamed together as "Rect", never one by one.
                     NotStored(FloatProp("Left", &TkoBounds::GetLeft, &TkoBounds::SetLeft, std::optional(0.f))),
                     NotStored(FloatProp("Top", &TkoBounds::GetTop, &TkoBounds::SetTop, std::optional(0.f))),
                     NotStored(FloatProp("Right", &TkoBounds::GetRight, &TkoBounds::SetRight, std::optional(0.f))),
                     NotStored(FloatProp("Bottom", &TkoBounds::GetBottom, &TkoBounds::SetBottom, std::optional(0.f))),
                 });

// DefaultValue_ keeps the construction rectangle so that DefineProperties can leave "Rect" out
// while the four values still equal it.
TkoBounds::TkoBounds(const TkoRect& Default)
    : Right_(Default.Right), Bottom_(Default.Bottom), Top_(Default.Top), Left_(Default.Left), DefaultValue_(Default) {}

void TkoBounds::Assign(const TkoPersistent& Source) {
  // Another bounds is copied through SetRect: at most one OnChange, none when the rectangles are
  // already equal, and the source's default rectangle is not taken over.
  if (const auto* Other = dynamic_cast<const TkoBounds*>(&Source))
    SetRect(Other->GetRect());
  else
    TkoPersistent::Assign(Source);
}

void TkoBounds::DefineProperties(TkoFiler& Filer) {
  // The last argument decides whether "Rect" is written: with a default of (0, 0, 0, 0) and a
  // current Left of 2 it is written, and after setting Left back to 0 it is not.
  Filer.DefineProperty(
      "Rect",
      [this](const TkoStreamValue& V) {
        // A value that is not text stops the read with a BadValue stream error instead of being
        // read as a rectangle.
        if (!V.IsString()) throw EStreamError(TkoStreamErrorCode::BadValue, "Rect is not a text", -1, 0);
        // Unreadable text gives the zero rectangle, applied like any other value.
        SetRect(TextToRect(WideToUtf8(V.Text())));
      },
      [this] { return TkoStreamValue::String(RectToText(GetRect())); }, GetRect() != DefaultValue_);
}

// Values that are not finite are ignored: margins and paddings become children's places.
void TkoBounds::SetValue(float& Field, float Value) {
  // Setting the same value fires nothing; NaN or an infinity leaves the field as it was, so
  // SetLeft(INFINITY) neither changes Left_ nor fires OnChange.
  if (Field == Value || !std::isfinite(Value)) return;
  Field = Value;
  OnChange(this);
}

void TkoBounds::SetLeft(float Value) { SetValue(Left_, Value); }
void TkoBounds::SetTop(float Value) { SetValue(Top_, Value); }
void TkoBounds::SetRight(float Value) { SetValue(Right_, Value); }
void TkoBounds::SetBottom(float Value) { SetValue(Bottom_, Value); }

void TkoBounds::SetRect(const TkoRect& Value) {
  // One non-finite side rejects all four: (1, NaN, 3, 4) changes nothing, so a partly applied
  // rectangle cannot occur.
  if (GetRect() == Value || !AllFinite({Value.Left, Value.Top, Value.Right, Value.Bottom})) return;
  Left_ = Value.Left;
  Top_ = Value.Top;
  Right_ = Value.Right;
  Bottom_ = Value.Bottom;
  OnChange(this);
}

TkoRect TkoBounds::PaddingRect(const TkoRect& R) const {
  // Worked example: R = (0, 0, 100, 50) with all four values 5 gives (5, 5, 95, 45).
  return {R.Left + Left_, R.Top + Top_, R.Right - Right_, R.Bottom - Bottom_};
}

// Exact comparison with zero; unlike IsRectEmpty, bounds such as (3, 3, 3, 3) are not empty here
// although that rectangle has no area.
bool TkoBounds::IsEmpty() const { return Left_ == 0 && Top_ == 0 && Right_ == 0 && Bottom_ == 0; }

}  // namespace ko

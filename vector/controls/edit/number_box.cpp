// SPDX-License-Identifier: MIT
#include "vector/controls/edit/number_box.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>

#include "vector/core/base/errors.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/values/brush.h"
#include "vector/host/scene/platform_services.h"

namespace ko {

// --- number texts in the user's separator ---

std::u16string FloatToLocaleText(float Value, char16_t Separator) {
  // to_chars with no format writes the shortest text that reads back as the same float, and
  // non-finite values return before it.
  if (!std::isfinite(Value)) return {};
  char Buffer[64];
  const std::to_chars_result R = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  // to_chars writes only ASCII, so widening keeps each character as it is.
  std::u16string Text = Latin1ToWide(std::string(Buffer, R.ptr));
  for (char16_t& C : Text)
    if (C == u'.') C = Separator;
  return Text;
}

std::u16string TruncatedText(float Value) {
  if (!std::isfinite(Value)) return {};
  char Buffer[64];
  // Adding 0 turns the -0 of values between -1 and 0 into 0.
  const double Whole = std::trunc(static_cast<double>(Value)) + 0.0;
  // Fixed format with precision 0 writes the whole number with no point: -2.7 truncates to -2 and
  // gives "-2", and -0.5 becomes 0 and gives "0".
  const std::to_chars_result R = std::to_chars(Buffer, Buffer + sizeof Buffer, Whole, std::chars_format::fixed, 0);
  return Latin1ToWide(std::string(Buffer, R.ptr));
}

std::u16string FixedText(float Value, int Digits, char16_t Separator) {
  if (!std::isfinite(Value)) return {};
  // The largest float has 39 digits before the point.
  char Buffer[64 + MaxFixedDigits];
  // Digits outside the range are pulled into it: 25 writes 20 decimals and -3 writes none.
  const int Precision = std::clamp(Digits, 0, MaxFixedDigits);
  const std::to_chars_result R =
      std::to_chars(Buffer, Buffer + sizeof Buffer, static_cast<double>(Value), std::chars_format::fixed, Precision);
  std::string Text(Buffer, R.ptr);
  // A text of only '-', '0' and '.' means the value rounded to zero, so -0.004 with 2 digits gives
  // "0.00" rather than "-0.00".
  if (Text.front() == '-' && Text.find_first_not_of("-0.") == std::string::npos) Text.erase(0, 1);
  std::u16string Wide = Latin1ToWide(Text);
  for (char16_t& C : Wide)
    if (C == u'.') C = Separator;
  return Wide;
}

std::optional<float> LocaleTextToFloat(const std::u16string& Text, char16_t Separator) {
  std::string Dotted;
  Dotted.reserve(Text.size());
  for (char16_t C : Text) {
    // Only the user's separator marks the fraction: "2.5" is no number where it is ",".
    if (C == u'.' && Separator != u'.') return std::nullopt;
    // The dot check comes first, so with ',' the text "2,5" becomes "2.5" for DotTextToFloat while
    // "2.5" itself is refused.
    if (C == Separator) C = u'.';
    // Any character beyond ASCII refuses the text instead of being narrowed to a char.
    if (C > 127) return std::nullopt;
    Dotted.push_back(static_cast<char>(C));
  }
  // A text DotTextToFloat cannot read raises EConvertError, which is swallowed; it and a
  // non-finite result both give nothing.
  try {
    const float Value = DotTextToFloat(Dotted);
    if (std::isfinite(Value)) return Value;
  } catch (const EConvertError&) {
  }
  return std::nullopt;
}

char16_t UserDecimalSeparator() {
  TkoPlatformServices* Services = GetPlatformServices();
  return Services ? Services->GetDecimalSeparator() : u'.';
}

// --- TkoNumberBox ---

const TkoClassInfo TkoNumberBox::ClassInfo = DefineClass<TkoNumberBox, TkoTextBox>(
    "TkoNumberBox",
    {
        FloatProp("Value", &TkoNumberBox::GetValue, &TkoNumberBox::SetValue, std::optional<float>()),
        FloatProp("Min", &TkoNumberBox::GetMin, &TkoNumberBox::SetMin, std::optional<float>()),
        FloatProp("Max", &TkoNumberBox::GetMax, &TkoNumberBox::SetMax, std::optional<float>()),
        EnumProp("ValueType", &TkoNumberBox::GetValueType, &TkoNumberBox::SetValueType, std::optional<TkoValueType>()),
        FloatProp("HorzIncrement", &TkoNumberBox::GetHorzIncrement, &TkoNumberBox::SetHorzIncrement,
                  std::optional<float>()),
        FloatProp("VertIncrement", &TkoNumberBox::GetVertIncrement, &TkoNumberBox::SetVertIncrement,
                  std::optional<float>()),
        // The value is stored in place of the text.
        Redeclared(NotStored(WideStringProp("Text", &TkoTextBox::GetText, &TkoTextBox::SetText))),
    });

const TkoClassInfo TkoHudNumberBox::ClassInfo = DefineClass<TkoHudNumberBox, TkoNumberBox>("TkoHudNumberBox", {});

// The text starts as "0" to match Value_ before any SetValue.
TkoNumberBox::TkoNumberBox(TkoComponent* Owner) : TkoTextBox(Owner) { StoreText(u"0"); }

std::u16string TkoNumberBox::ValueText(float Value) const {
  // A muValueFloat box shows decimals only for a fractional value (2.0 shows "2", 2.5 shows "2.5"
  // or "2,5"); a muValueInteger box always truncates, so 2.7 shows "2".
  if (ValueType_ == TkoValueType::muValueFloat && std::trunc(Value) != Value)
    return FloatToLocaleText(Value, UserDecimalSeparator());
  return TruncatedText(Value);
}

void TkoNumberBox::StoreValue(float Value) {
  // Max is applied first, so Min wins when Min exceeds Max: with Min 5, Max 3 and a value of 4,
  // the value becomes 3, then 5.
  if (Value > Max_) Value = Max_;
  if (Value < Min_) Value = Min_;
  Value_ = Value;
  // The text is rewritten even for an unchanged value, which lets Change restore a refused edit;
  // the selection of the old text is dropped.
  StoreText(ValueText(Value_));
  SetSelLength(0);
  Repaint();
}

void TkoNumberBox::SetValue(float Value) {
  // A value equal to Value_ returns before clamping, so it neither rewrites the text nor applies a
  // changed Min or Max.
  if (!std::isfinite(Value) || Value == Value_) return;
  // Streams hold Value before Min and Max: it is clamped once the whole box is read.
  if (IsLoading()) {
    Value_ = Value;
    return;
  }
  StoreValue(Value);
}

void TkoNumberBox::Loaded() {
  TkoTextBox::Loaded();
  // Once the stream is read, the value held during loading is clamped and its text written.
  StoreValue(Value_);
}

void TkoNumberBox::SetMin(float Value) {
  if (std::isfinite(Value)) Min_ = Value;
}

void TkoNumberBox::SetMax(float Value) {
  if (std::isfinite(Value)) Max_ = Value;
}

void TkoNumberBox::SetHorzIncrement(float Value) {
  if (std::isfinite(Value)) HorzIncrement_ = Value;
}

void TkoNumberBox::SetVertIncrement(float Value) {
  if (std::isfinite(Value)) VertIncrement_ = Value;
}

TkoVariant TkoNumberBox::GetData() { return static_cast<double>(Value_); }

void TkoNumberBox::SetData(const TkoVariant& Value) {
  // A method reference text goes to the text box; doubles and int64s become the value, text is
  // read in the user's separator, and any other variant or unreadable text is ignored.
  if (IsMethodRefText(Value)) return TkoTextBox::SetData(Value);
  if (const auto* Number = std::get_if<double>(&Value)) {
    SetValue(static_cast<float>(*Number));
  } else if (const auto* Whole = std::get_if<int64_t>(&Value)) {
    SetValue(static_cast<float>(*Whole));
  } else if (const auto* Text = std::get_if<std::u16string>(&Value)) {
    if (const std::optional<float> Read = LocaleTextToFloat(*Text, UserDecimalSeparator())) SetValue(*Read);
  }
}

void TkoNumberBox::Change() {
  if (const std::optional<float> Read = LocaleTextToFloat(GetText(), UserDecimalSeparator()))
    StoreValue(*Read);
  else
    StoreText(ValueText(Value_));  // the edit is undone
  Repaint();
  TkoTextBox::Change();
}

// --- dragging ---

void TkoNumberBox::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoTextBox::MouseDown(Button, Shift, X, Y);
  // The base MouseDown may free the box, and only a left press starts tracking.
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  // A click is no drag: the value waits until the mouse leaves the threshold.
  Tracking_ = true;
  // PressPoint_ stays fixed for the threshold test, while LastPoint_ follows each step.
  PressPoint_ = LastPoint_ = {X, Y};
  VertDrag_ = false;
}

bool TkoNumberBox::PastDragThreshold(float X, float Y) {
  // Offsets are scaled by the absolute scale, so the threshold is measured on screen: at scale 2,
  // a local move of 3 counts as 6.
  const TkoPoint Scale = GetAbsoluteScale();
  const auto Threshold = static_cast<float>(DragThreshold());
  return std::fabs((X - PressPoint_.X) * Scale.X) > Threshold || std::fabs((Y - PressPoint_.Y) * Scale.Y) > Threshold;
}

void TkoNumberBox::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoTextBox::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Alive || !Tracking_) return;
  if (!Dragging_) {
    if (!PastDragThreshold(X, Y)) return;
    Dragging_ = true;
  }
  // Every move is one step, whatever its length; a diagonal one is vertical only when
  // its vertical part is strictly larger.
  const bool Vertical = std::fabs(Y - LastPoint_.Y) > std::fabs(X - LastPoint_.X);
  // Up adds VertIncrement and down subtracts it; a move with equal parts, even none, is
  // horizontal, and X not beyond the last point subtracts HorzIncrement. With defaults, a move
  // from (10,10) to (12,11) adds 1.
  if (Vertical)
    SetValue(Y < LastPoint_.Y ? Value_ + VertIncrement_ : Value_ - VertIncrement_);
  else
    SetValue(X <= LastPoint_.X ? Value_ - HorzIncrement_ : Value_ + HorzIncrement_);
  // SetValue may lead to the box being freed, so no member is touched after that.
  if (!Alive) return;
  VertDrag_ = Vertical;
  SetTextChanged(true);
  LastPoint_ = {X, Y};
}

void TkoNumberBox::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoTextBox::MouseUp(Button, Shift, X, Y);
  if (!Alive) return;
  Tracking_ = false;
  if (!Dragging_) return;
  Dragging_ = false;
  // The commit comes once, at the end of a drag, rather than at each step; Change reads back the
  // text the steps wrote.
  Change();
  if (Alive) Repaint();
}

void TkoNumberBox::PaintChildren() {
  const TkoAliveGuard Alive(this);
  TkoTextBox::PaintChildren();
  if (!Alive || !Dragging_) return;
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // Drawing in local coordinates needs the box's absolute matrix on the canvas.
  Canvas->SetMatrix(GetAbsoluteMatrix());
  Canvas->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas->GetFill()->SetSolidColor(0xAA505050);
  TkoRect R = GetLocalRect();
  // Inset by 1; for a local rect of 0..100 by 0..20, a vertical drag fills x 94..99, y 1..19, and
  // a horizontal one x 1..99, y 14..19.
  R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  // The bar shows the direction of the drag.
  if (VertDrag_)
    R.Left = R.Right - 5;
  else
    R.Top = R.Bottom - 5;
  Canvas->FillRect(R, 1, 1, AllCorners, GetAbsoluteOpacity(), TkoCornerType::muCornerRound);
}

}  // namespace ko

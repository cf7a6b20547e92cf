// SPDX-License-Identifier: MIT
// TkoNumberBox: a text box that holds a number within Min..Max. The text is read when it
// is committed (Enter, focus loss, the end of a drag) and written back as whole or
// decimal text in the user's decimal separator (the platform services'; streams keep
// "." through the float property). Dragging over the box steps the value, horizontally
// by HorzIncrement or vertically by VertIncrement, with a bar along the edge meanwhile.
// Numbers that are not finite are refused everywhere.
//   TkoHudNumberBox  the same box under the style name "hudnumberboxstyle"
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vector/controls/edit/text_box.h"

namespace ko {

enum class TkoValueType : uint8_t { muValueInteger, muValueFloat };
inline constexpr std::array<std::string_view, 2> TkoValueTypeNames = {"muValueInteger", "muValueFloat"};
constexpr std::span<const std::string_view> EnumNames(TkoValueType) { return TkoValueTypeNames; }

// The shortest text that reads back as the same float ("2.5", "0.1"), with Separator in
// place of the point; "" for NaN and infinities.
std::u16string FloatToLocaleText(float Value, char16_t Separator);
// The whole part, truncated towards zero ("-2" for -2.7), of a finite value.
std::u16string TruncatedText(float Value);
// The most decimals FixedText writes: more say nothing of a float, and a text of any
// length could be asked for.
inline constexpr int MaxFixedDigits = 20;
// Value rounded to Digits (0 .. MaxFixedDigits) decimals ("%.<Digits>f"), with Separator
// in place of the point and no sign on a value that rounds to zero; "" for NaN and
// infinities.
std::u16string FixedText(float Value, int Digits, char16_t Separator);
// Sign, digits, Separator and exponent with optional blanks around; nothing for any other
// text, for NaN, infinities and numbers beyond the float range.
std::optional<float> LocaleTextToFloat(const std::u16string& Text, char16_t Separator);
// The decimal separator of the installed platform services ("." without them).
char16_t UserDecimalSeparator();

class TkoNumberBox : public TkoTextBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoNumberBox(TkoComponent* Owner);

  float GetValue() const { return Value_; }
  // Clamps to Max, then to Min, and shows the value's text; OnChange does not fire.
  // Not-a-number and infinities are refused (the value stays).
  void SetValue(float Value);
  float GetMin() const { return Min_; }
  // Min and Max are stored only: the value is clamped at the next SetValue or commit.
  void SetMin(float Value);
  float GetMax() const { return Max_; }
  void SetMax(float Value);
  TkoValueType GetValueType() const { return ValueType_; }
  void SetValueType(TkoValueType Value) { ValueType_ = Value; }
  float GetHorzIncrement() const { return HorzIncrement_; }
  void SetHorzIncrement(float Value);
  float GetVertIncrement() const { return VertIncrement_; }
  void SetVertIncrement(float Value);
  bool GetDragging() const { return Dragging_; }

  // The text the value shows: decimal for a fractional value of a muValueFloat box, else
  // the whole part.
  std::u16string ValueText(float Value) const;

  TkoVariant GetData() override;
  void SetData(const TkoVariant& Value) override;
  // Reads the text: a number becomes the (clamped) value, anything else restores the
  // value's text; then the text box's commit.
  void Change() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void PaintChildren() override;
  void Loaded() override;

 private:
  // Stores the clamped value and its text, even when the value is unchanged.
  void StoreValue(float Value);

  float Value_ = 0;
  float Min_ = 0;
  float Max_ = 10;
  // Whether the mouse moved past the desktop's drag threshold from the press point.
  bool PastDragThreshold(float X, float Y);

  bool Tracking_ = false;  // a left press waits to become a drag
  bool Dragging_ = false;
  TkoPoint PressPoint_{};
  TkoPoint LastPoint_{};
  bool VertDrag_ = false;
  TkoValueType ValueType_ = TkoValueType::muValueInteger;
  float HorzIncrement_ = 1;
  float VertIncrement_ = 5;
};

class TkoHudNumberBox : public TkoNumberBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudNumberBox(TkoComponent* Owner) : TkoNumberBox(Owner) {}
};

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/values/font.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace ko {
namespace {

using enum TkoPlatformFontStyle;

// The platform styles of the four plain font styles; none for underline and strike-out.
std::optional<TkoPlatformFontStyles> PlainPlatformStyle(TkoFontStyle Style) {
  // Bold and italic map one to one onto the flag set; underline and strike-out fall through to
  // nullopt, and AssignTo then leaves the platform font's style as it was.
  switch (Style) {
    case TkoFontStyle::muFontRegular:
      return TkoPlatformFontStyles{};
    case TkoFontStyle::muFontBold:
      return TkoPlatformFontStyles{fsBold};
    case TkoFontStyle::muFontItalic:
      return TkoPlatformFontStyles{fsItalic};
    case TkoFontStyle::muFontBoldItalic:
      return TkoPlatformFontStyles{fsBold, fsItalic};
    case TkoFontStyle::muFontUnderline:
    case TkoFontStyle::muFontStrikeout:
      break;
  }
  return std::nullopt;
}

// Only whole sets match, so a set holding fsUnderline or fsStrikeOut, alone or with other flags,
// gives nullopt and Assign keeps the current style.
std::optional<TkoFontStyle> PlainFontStyle(TkoPlatformFontStyles Styles) {
  if (Styles == TkoPlatformFontStyles{}) return TkoFontStyle::muFontRegular;
  if (Styles == TkoPlatformFontStyles{fsBold}) return TkoFontStyle::muFontBold;
  if (Styles == TkoPlatformFontStyles{fsItalic}) return TkoFontStyle::muFontItalic;
  if (Styles == TkoPlatformFontStyles{fsBold, fsItalic}) return TkoFontStyle::muFontBoldItalic;
  return std::nullopt;
}

// Rounds half to even, whatever the floating-point rounding mode, into the int32 range.
int32_t RoundHalfEvenToInt32(double Value) {
  // NaN gives 0; an infinity makes Fraction NaN, fails both tests below and is then clamped to the
  // int32 limit of its sign.
  if (std::isnan(Value)) return 0;
  double Rounded = std::floor(Value);
  const double Fraction = Value - Rounded;
  // Example: -11.5 floors to -12 with fraction 0.5, and -12 is even, so it stays; -10.5 floors to
  // -11, which is odd, so it becomes -10.
  if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Rounded, 2.0) != 0)) Rounded += 1;
  constexpr double Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(Rounded < Min ? Min : (Rounded > Max ? Max : Rounded));
}

}  // namespace

const TkoClassInfo TkoPlatformFont::ClassInfo = DefineClass<TkoPlatformFont, TkoPersistent>("TkoPlatformFont", {});

const TkoClassInfo TkoFont::ClassInfo = DefineClass<TkoFont, TkoPersistent>(
    "TkoFont",
    {
        StringProp("Family", &TkoFont::GetFamily, &TkoFont::SetFamily, "Tahoma"),
        FloatProp("Size", &TkoFont::GetSize, &TkoFont::SetSize, std::optional(11.f)),
        EnumProp("Style", &TkoFont::GetStyle, &TkoFont::SetStyle, std::optional(TkoFontStyle::muFontRegular)),
    });

void TkoFont::Assign(const TkoPersistent& Source) {
  if (const auto* Other = dynamic_cast<const TkoFont*>(&Source)) {
    Family_ = Other->Family_;
    Size_ = Other->Size_;
    Style_ = Other->Style_;
  } else if (const auto* Platform = dynamic_cast<const TkoPlatformFont*>(&Source)) {
    Family_ = Platform->Name;
    // The platform height may be negative, so its magnitude becomes the size: a height of -13
    // gives a size of 13.
    Size_ = static_cast<float>(std::abs(static_cast<double>(Platform->Height)));
    if (const std::optional<TkoFontStyle> Plain = PlainFontStyle(Platform->Style)) Style_ = *Plain;
  } else {
    // Any other source goes to the base Assign, and OnChange is not fired here.
    return TkoPersistent::Assign(Source);
  }
  OnChange(this);
}

void TkoFont::AssignTo(TkoPersistent& Target) const {
  auto* Platform = dynamic_cast<TkoPlatformFont*>(&Target);
  if (!Platform) return TkoPersistent::AssignTo(Target);
  Platform->Name = Family_;
  // The size is written negated, so a size of 11 gives a height of -11, and 11.5 gives -12 after
  // rounding half to even.
  Platform->Height = RoundHalfEvenToInt32(-static_cast<double>(Size_));
  if (const std::optional<TkoPlatformFontStyles> Plain = PlainPlatformStyle(Style_)) Platform->Style = *Plain;
}

void TkoFont::SetFamily(const std::string& Value) {
  if (Family_ == Value) return;
  Family_ = Value;
  OnChange(this);
}

void TkoFont::SetSize(float Value) {
  // A NaN size never compares equal, so setting NaN always fires OnChange.
  if (Size_ == Value) return;
  Size_ = Value;
  OnChange(this);
}

void TkoFont::SetStyle(TkoFontStyle Value) {
  if (Style_ == Value) return;
  Style_ = Value;
  OnChange(this);
}

}  // namespace ko

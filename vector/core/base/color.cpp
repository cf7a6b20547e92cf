// SPDX-License-Identifier: MIT
#include "vector/core/base/color.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ko {

namespace {

// One entry of the named-colour table: the name with a capital first letter and its
// colour text "#FF" + RRGGBB.
struct TkoColorIdent {
  std::string_view Name;
  std::string_view Color;
};

// The colour keywords of SVG 1.1 (the CSS 3 extended colour keywords), both spellings of
// gray/grey, in alphabetical order so that they can be searched by halves.
constexpr std::array<TkoColorIdent, 147> ColorIdents{{
    {"Aliceblue", "#FFF0F8FF"},
    {"Antiquewhite", "#FFFAEBD7"},
    {"Aqua", "#FF00FFFF"},
    {"Aquamarine", "#FF7FFFD4"},
    {"Azure", "#FFF0FFFF"},
    {"Beige", "#FFF5F5DC"},
    {"Bisque", "#FFFFE4C4"},
    {"Black", "#FF000000"},
    {"Blanchedalmond", "#FFFFEBCD"},
    {"Blue", "#FF0000FF"},
    {"Blueviolet", "#FF8A2BE2"},
    {"Brown", "#FFA52A2A"},
    {"Burlywood", "#FFDEB887"},
    {"Cadetblue", "#FF5F9EA0"},
    {"Chartreuse", "#FF7FFF00"},
    {"Chocolate", "#FFD2691E"},
    {"Coral", "#FFFF7F50"},
    {"Cornflowerblue", "#FF6495ED"},
    {"Cornsilk", "#FFFFF8DC"},
    {"Crimson", "#FFDC143C"},
    {"Cyan", "#FF00FFFF"},
    {"Darkblue", "#FF00008B"},
    {"Darkcyan", "#FF008B8B"},
    {"Darkgoldenrod", "#FFB8860B"},
    {"Darkgray", "#FFA9A9A9"},
    {"Darkgreen", "#FF006400"},
    {"Darkgrey", "#FFA9A9A9"},
    {"Darkkhaki", "#FFBDB76B"},
    {"Darkmagenta", "#FF8B008B"},
    {"Darkolivegreen", "#FF556B2F"},
    {"Darkorange", "#FFFF8C00"},
    {"Darkorchid", "#FF9932CC"},
    {"Darkred", "#FF8B0000"},
    {"Darksalmon", "#FFE9967A"},
    {"Darkseagreen", "#FF8FBC8F"},
    {"Darkslateblue", "#FF483D8B"},
    {"Darkslategray", "#FF2F4F4F"},
    {"Darkslategrey", "#FF2F4F4F"},
    {"Darkturquoise", "#FF00CED1"},
    {"Darkviolet", "#FF9400D3"},
    {"Deeppink", "#FFFF1493"},
    {"Deepskyblue", "#FF00BFFF"},
    {"Dimgray", "#FF696969"},
    {"Dimgrey", "#FF696969"},
    {"Dodgerblue", "#FF1E90FF"},
    {"Firebrick", "#FFB22222"},
    {"Floralwhite", "#FFFFFAF0"},
    {"Forestgreen", "#FF228B22"},
    {"Fuchsia", "#FFFF00FF"},
    {"Gainsboro", "#FFDCDCDC"},
    {"Ghostwhite", "#FFF8F8FF"},
    {"Gold", "#FFFFD700"},
    {"Goldenrod", "#FFDAA520"},
    {"Gray", "#FF808080"},
    {"Green", "#FF008000"},
    {"Greenyellow", "#FFADFF2F"},
    {"Grey", "#FF808080"},
    {"Honeydew", "#FFF0FFF0"},
    {"Hotpink", "#FFFF69B4"},
    {"Indianred", "#FFCD5C5C"},
    {"Indigo", "#FF4B0082"},
    {"Ivory", "#FFFFFFF0"},
    {"Khaki", "#FFF0E68C"},
    {"Lavender", "#FFE6E6FA"},
    {"Lavenderblush", "#FFFFF0F5"},
    {"Lawngreen", "#FF7CFC00"},
    {"Lemonchiffon", "#FFFFFACD"},
    {"Lightblue", "#FFADD8E6"},
    {"Lightcoral", "#FFF08080"},
    {"Lightcyan", "#FFE0FFFF"},
    {"Lightgoldenrodyellow", "#FFFAFAD2"},
    {"Lightgray", "#FFD3D3D3"},
    {"Lightgreen", "#FF90EE90"},
    {"Lightgrey", "#FFD3D3D3"},
    {"Lightpink", "#FFFFB6C1"},
    {"Lightsalmon", "#FFFFA07A"},
    {"Lightseagreen", "#FF20B2AA"},
    {"Lightskyblue", "#FF87CEFA"},
    {"Lightslategray", "#FF778899"},
    {"Lightslategrey", "#FF778899"},
    {"Lightsteelblue", "#FFB0C4DE"},
    {"Lightyellow", "#FFFFFFE0"},
    {"Lime", "#FF00FF00"},
    {"Limegreen", "#FF32CD32"},
    {"Linen", "#FFFAF0E6"},
    {"Magenta", "#FFFF00FF"},
    {"Maroon", "#FF800000"},
    {"Mediumaquamarine", "#FF66CDAA"},
    {"Mediumblue", "#FF0000CD"},
    {"Mediumorchid", "#FFBA55D3"},
    {"Mediumpurple", "#FF9370DB"},
    {"Mediumseagreen", "#FF3CB371"},
    {"Mediumslateblue", "#FF7B68EE"},
    {"Mediumspringgreen", "#FF00FA9A"},
    {"Mediumturquoise", "#FF48D1CC"},
    {"Mediumvioletred", "#FFC71585"},
    {"Midnightblue", "#FF191970"},
    {"Mintcream", "#FFF5FFFA"},
    {"Mistyrose", "#FFFFE4E1"},
    {"Moccasin", "#FFFFE4B5"},
    {"Navajowhite", "#FFFFDEAD"},
    {"Navy", "#FF000080"},
    {"Oldlace", "#FFFDF5E6"},
    {"Olive", "#FF808000"},
    {"Olivedrab", "#FF6B8E23"},
    {"Orange", "#FFFFA500"},
    {"Orangered", "#FFFF4500"},
    {"Orchid", "#FFDA70D6"},
    {"Palegoldenrod", "#FFEEE8AA"},
    {"Palegreen", "#FF98FB98"},
    {"Paleturquoise", "#FFAFEEEE"},
    {"Palevioletred", "#FFDB7093"},
    {"Papayawhip", "#FFFFEFD5"},
    {"Peachpuff", "#FFFFDAB9"},
    {"Peru", "#FFCD853F"},
    {"Pink", "#FFFFC0CB"},
    {"Plum", "#FFDDA0DD"},
    {"Powderblue", "#FFB0E0E6"},
    {"Purple", "#FF800080"},
    {"Red", "#FFFF0000"},
    {"Rosybrown", "#FFBC8F8F"},
    {"Royalblue", "#FF4169E1"},
    {"Saddlebrown", "#FF8B4513"},
    {"Salmon", "#FFFA8072"},
    {"Sandybrown", "#FFF4A460"},
    {"Seagreen", "#FF2E8B57"},
    {"Seashell", "#FFFFF5EE"},
    {"Sienna", "#FFA0522D"},
    {"Silver", "#FFC0C0C0"},
    {"Skyblue", "#FF87CEEB"},
    {"Slateblue", "#FF6A5ACD"},
    {"Slategray", "#FF708090"},
    {"Slategrey", "#FF708090"},
    {"Snow", "#FFFFFAFA"},
    {"Springgreen", "#FF00FF7F"},
    {"Steelblue", "#FF4682B4"},
    {"Tan", "#FFD2B48C"},
    {"Teal", "#FF008080"},
    {"Thistle", "#FFD8BFD8"},
    {"Tomato", "#FFFF6347"},
    {"Turquoise", "#FF40E0D0"},
    {"Violet", "#FFEE82EE"},
    {"Wheat", "#FFF5DEB3"},
    {"White", "#FFFFFFFF"},
    {"Whitesmoke", "#FFF5F5F5"},
    {"Yellow", "#FFFFFF00"},
    {"Yellowgreen", "#FF9ACD32"},
}};

// Only A to Z are folded, so names compare case-insensitively in ASCII and any other byte compares
// as it is.
constexpr char LowerAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// The same strict order both checks the table at compile time and drives the binary search in
// TextToColor, so the two cannot disagree; a prefix sorts first, so "Dark" comes before
// "Darkblue".
constexpr bool LessNoCase(std::string_view A, std::string_view B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [](char X, char Y) { return LowerAscii(X) < LowerAscii(Y); });
}

// Lower-case digits are refused so that every table text already has the form ColorToText writes.
constexpr bool IsUpperHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F'); }

// Each name must sort strictly after the one before it, so a name repeated in any letter case also
// fails. Each colour must be nine characters, begin "#FF" and hold only upper-case hex digits
// after the '#'. An entry added out of order therefore stops the build.
constexpr bool ColorIdentsAreWellFormed() {
  for (std::size_t I = 0; I < ColorIdents.size(); ++I) {
    const TkoColorIdent& Ident = ColorIdents[I];
    if (I > 0 && !LessNoCase(ColorIdents[I - 1].Name, Ident.Name)) return false;
    if (Ident.Color.size() != 9 || Ident.Color.substr(0, 3) != "#FF") return false;
    if (!std::all_of(Ident.Color.begin() + 1, Ident.Color.end(), IsUpperHexDigit)) return false;
  }
  return true;
}
static_assert(ColorIdentsAreWellFormed(), "colour table must be sorted and hold #FFRRGGBB texts");

// The byte at Shift: 24 alpha, 16 red, 8 green, 0 blue; the cast keeps only the low eight bits.
std::uint8_t Channel(TkoColor Color, int Shift) { return static_cast<std::uint8_t>(Color >> Shift); }

// Reads unsigned digits of the given base that must fill the whole text and fit 32 bits.
bool ReadUnsigned(std::string_view Digits, int Base, std::uint32_t& Value) {
  // from_chars takes no sign and no "0x", so "#-1" fails. Requiring Ptr == End refuses trailing
  // text such as "12z", and more than eight hex digits fails as out of range.
  if (Digits.empty()) return false;
  const char* End = Digits.data() + Digits.size();
  const auto [Ptr, Error] = std::from_chars(Digits.data(), End, Value, Base);
  return Error == std::errc() && Ptr == End;
}

// Decimal (optionally signed; negative values wrap as a 32-bit pattern, so "-1" is
// #FFFFFFFF), "$" hexadecimal or "0x" hexadecimal.
bool ReadIntegerText(std::string_view Text, std::uint32_t& Value) {
  // The "$" and "0x" forms take no sign: "$-1" fails inside ReadUnsigned.
  if (Text.starts_with('$')) return ReadUnsigned(Text.substr(1), 16, Value);
  if (Text.starts_with("0x") || Text.starts_with("0X")) return ReadUnsigned(Text.substr(2), 16, Value);
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  // A lone sign, a second sign or a leading space is refused here, before any digits are read.
  if (Text.empty() || Text.front() < '0' || Text.front() > '9') return false;
  if (!ReadUnsigned(Text, 10, Value)) return false;
  if (Negative) {
    if (Value > 0x80000000u) return false;  // below the 32-bit signed range
    // Unsigned negation wraps: "-1" gives 0xFFFFFFFF and "-2147483648" gives 0x80000000.
    Value = 0u - Value;
  }
  return true;
}

float Clamp01(float Value) { return std::clamp(Value, 0.0f, 1.0f); }

// Channel value 0..1 to a byte, rounded half to even; out-of-range input is clamped so
// the conversion cannot overflow.
std::uint8_t UnitToByte(float Value) {
  // rint in the default rounding mode rounds half to even: 0.5 scales to 127.5 and gives 128. A
  // NaN fails the "> 0" test and gives 0.
  const double Scaled = std::rint(static_cast<double>(Value) * 255);
  if (!(Scaled > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(Scaled, 255.0));
}

// H is first wrapped into 0..1 by subtracting its floor, so the callers' Hue + 1/3 above 1 and Hue
// - 1/3 below 0 land back in range. The channel rises from M1 to M2 below 1/6, holds M2 up to 1/2,
// falls back by 2/3 and stays M1 beyond.
float HueToChannel(float M1, float M2, float H) {
  H -= std::floor(H);
  if (6 * H < 1) return M1 + (M2 - M1) * H * 6;
  if (2 * H < 1) return M2;
  if (3 * H < 2) return M1 + (M2 - M1) * (2.0f / 3 - H) * 6;
  return M1;
}

// Start + (Stop - Start) * T truncated toward zero, for any T: its low eight bits, or
// with Clamped the value held within 0..255.
std::uint8_t InterpolateByte(std::uint8_t Start, std::uint8_t Stop, float T, bool Clamped) {
  // Worked in double so a large T cannot overflow the float sum. For Start 0, Stop 255 and T 1.5,
  // the value 382.5 truncates to 382, which gives 126 unclamped and 255 clamped. T -0.1 gives -25,
  // which wraps to 231, and an infinite or NaN T gives 0.
  const double Value = std::trunc(Start + (static_cast<double>(Stop) - Start) * static_cast<double>(T));
  if (!std::isfinite(Value)) return 0;
  if (Clamped) return static_cast<std::uint8_t>(std::clamp(Value, 0.0, 255.0));
  double Low = std::fmod(Value, 256.0);
  if (Low < 0) Low += 256;
  return static_cast<std::uint8_t>(Low);
}

// Each channel, alpha included, is taken out by its shift and interpolated alone, then repacked in
// ColorFromRGBA's red, green, blue, alpha order.
TkoColor InterpolateChannels(TkoColor Start, TkoColor Stop, float T, bool Clamped) {
  return ColorFromRGBA(InterpolateByte(Channel(Start, 16), Channel(Stop, 16), T, Clamped),
                       InterpolateByte(Channel(Start, 8), Channel(Stop, 8), T, Clamped),
                       InterpolateByte(Channel(Start, 0), Channel(Stop, 0), T, Clamped),
                       InterpolateByte(Channel(Start, 24), Channel(Stop, 24), T, Clamped));
}

}  // namespace

// Alpha goes into the top byte, then red, green and blue.
TkoColor ColorFromRGBA(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue, std::uint8_t Alpha) {
  return static_cast<TkoColor>(Alpha) << 24 | static_cast<TkoColor>(Red) << 16 | static_cast<TkoColor>(Green) << 8 |
         Blue;
}

TkoColor ColorToPixel(TkoColor Color) { return Color; }

// Alpha 0 drops the colour channels entirely, and alpha 255 skips the arithmetic. For a channel of
// 200 under alpha 128, 200 * 128 / 255 gives 100.
TkoColor PremultiplyColor(TkoColor Color) {
  const unsigned Alpha = Channel(Color, 24);
  if (Alpha == 0) return 0;
  if (Alpha == 255) return Color;
  const auto Scale = [Alpha](unsigned Value) { return static_cast<std::uint8_t>(Value * Alpha / 255); };
  return ColorFromRGBA(Scale(Channel(Color, 16)), Scale(Channel(Color, 8)), Scale(Channel(Color, 0)),
                       static_cast<std::uint8_t>(Alpha));
}

// The quotient loses what premultiplying rounded away: 100 under alpha 128 gives 25500 / 128 =
// 199, not the 200 it came from.
TkoColor UnpremultiplyColor(TkoColor Color) {
  const unsigned Alpha = Channel(Color, 24);
  if (Alpha == 0) return 0;
  if (Alpha == 255) return Color;
  // The exact quotient; a channel above alpha (not a valid premultiplied colour) keeps
  // only the low eight bits.
  const auto Scale = [Alpha](unsigned Value) { return static_cast<std::uint8_t>(Value * 255 / Alpha); };
  return ColorFromRGBA(Scale(Channel(Color, 16)), Scale(Channel(Color, 8)), Scale(Channel(Color, 0)),
                       static_cast<std::uint8_t>(Alpha));
}

TkoColor ColorWithOpacity(TkoColor Color, float Opacity) {
  // A NaN Opacity fails this test and goes on to the truncation below. For alpha 255 and Opacity
  // 0.5, 127.5 truncates to 127.
  if (Opacity >= 1) return Color;
  // Opacity is meant to lie in 0..1; a negative or NaN one gives alpha 0 rather than an
  // overflowing conversion.
  const double Alpha = std::trunc(Channel(Color, 24) * static_cast<double>(Opacity));
  const TkoColor NewAlpha = Alpha > 0 ? static_cast<TkoColor>(Alpha) : 0;
  return (Color & 0x00FFFFFFu) | NewAlpha << 24;
}

// Unclamped: a byte that leaves 0..255 wraps to its low eight bits.
TkoColor InterpolateColor(TkoColor Start, TkoColor Stop, float T) { return InterpolateChannels(Start, Stop, T, false); }

// Differs from InterpolateColor only in holding each byte within 0..255.
TkoColor InterpolateColorClamped(TkoColor Start, TkoColor Stop, float T) {
  return InterpolateChannels(Start, Stop, T, true);
}

// Neither T nor the result is clamped.
float InterpolateFloat(float Start, float Stop, float T) { return Start + (Stop - Start) * T; }

// Pure red gives lightness 0.5, saturation 1 and hue 0. The grey case returns early because D
// would be zero in the divisions.
void ColorToHSL(TkoColor Color, float& Hue, float& Saturation, float& Lightness) {
  const float R = Channel(Color, 16) / 255.0f;
  const float G = Channel(Color, 8) / 255.0f;
  const float B = Channel(Color, 0) / 255.0f;
  const float Max = std::max({R, G, B});
  const float Min = std::min({R, G, B});
  Lightness = (Max + Min) / 2;
  if (Max == Min) {
    Hue = 0;
    Saturation = 0;
    return;
  }
  const float D = Max - Min;
  Saturation = Lightness < 0.5f ? D / (Max + Min) : D / (2 - Max - Min);
  // Red is tested first, so a tie goes to the red branch. Yellow (R = G = 1, B = 0) gives (1 - 0)
  // / 1 = 1, so its hue is 1/6.
  if (R == Max)
    Hue = (G - B) / D;
  else if (G == Max)
    Hue = 2 + (B - R) / D;
  else
    Hue = 4 + (R - G) / D;
  Hue /= 6;
  // A negative sector appears when red is largest and blue beats green. R 1, G 0, B 0.5 gives -0.5
  // / 6, which becomes about 0.917.
  if (Hue < 0) Hue += 1;
}

// Red samples the hue at Hue + 1/3, green at Hue and blue at Hue - 1/3. For Hue 0, saturation 1
// and lightness 0.5, M2 is 1 and M1 is 0. That gives red 255 (H 1/3 sits on the M2 plateau), green
// 0 and blue about 0.
TkoColor HSLToColor(float Hue, float Saturation, float Lightness) {
  // With no saturation every channel equals the lightness, so the hue is not used.
  if (Saturation == 0) {
    const std::uint8_t Grey = UnitToByte(Lightness);
    return ColorFromRGBA(Grey, Grey, Grey, 255);
  }
  const float M2 = Lightness <= 0.5f ? Lightness * (1 + Saturation) : Lightness + Saturation - Lightness * Saturation;
  const float M1 = 2 * Lightness - M2;
  return ColorFromRGBA(UnitToByte(HueToChannel(M1, M2, Hue + 1.0f / 3)), UnitToByte(HueToChannel(M1, M2, Hue)),
                       UnitToByte(HueToChannel(M1, M2, Hue - 1.0f / 3)), 255);
}

// Clamping the shifted hue to 1 is harmless at the top: HueToChannel wraps 1 to 0, the same red.
// Because HSLToColor always answers opaque, the original alpha is put back afterwards.
TkoColor ShiftColorHSL(TkoColor Color, float HueOffset, float SaturationOffset, float LightnessOffset) {
  float Hue, Saturation, Lightness;
  ColorToHSL(Color, Hue, Saturation, Lightness);
  const TkoColor Shifted = HSLToColor(Clamp01(Hue + HueOffset), Clamp01(Saturation + SaturationOffset),
                                      Clamp01(Lightness + LightnessOffset));
  return (Shifted & 0x00FFFFFFu) | (Color & 0xFF000000u);
}

std::string ColorToText(TkoColor Color) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Text(9, '#');
  for (int I = 0; I < 8; ++I) Text[static_cast<std::size_t>(8 - I)] = Digits[(Color >> (4 * I)) & 0xF];
  return Text;
}

TkoColor TextToColor(std::string_view Text) {
  // A text of one NUL character gives 0 at once.
  if (Text.size() == 1 && Text[0] == '\0') return 0;
  std::uint32_t Value = 0;
  if (Text.starts_with('#')) {
    const std::string_view Digits = Text.substr(1);
    // Eight digits are taken as written: "#80FF0000" is 0x80FF0000. Three digits are not expanded:
    // "#F00" is 0x00000F00, fully transparent.
    if (!ReadUnsigned(Digits, 16, Value)) return 0;
    // "#RRGGBB" names an opaque colour; other digit counts are the number they spell.
    if (Digits.size() == 6) Value |= 0xFF000000u;
    return Value;
  }
  // lower_bound finds the first name not less than Text. It is a match only if Text is also not
  // less than that name, that is, equal ignoring case, so "RED" finds "Red".
  const auto Found =
      std::lower_bound(ColorIdents.begin(), ColorIdents.end(), Text,
                       [](const TkoColorIdent& Ident, std::string_view Key) { return LessNoCase(Ident.Name, Key); });
  if (Found != ColorIdents.end() && !LessNoCase(Text, Found->Name)) {
    // The result is not checked because the static_assert already guarantees each table text reads
    // as hex.
    ReadUnsigned(Found->Color.substr(1), 16, Value);
    return Value;
  }
  // Keywords are tried before integers, and text that is neither, such as "Reddish", gives 0.
  if (ReadIntegerText(Text, Value)) return Value;
  return 0;
}

}  // namespace ko

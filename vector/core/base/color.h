// SPDX-License-Identifier: MIT
// Colour arithmetic and the colour text form. A TkoColor is 32-bit ARGB (alpha in the top
// byte, 255 opaque) and never premultiplied; premultiplied values live only in bitmaps
// and are made with PremultiplyColor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ko {

using TkoColor = std::uint32_t;

TkoColor ColorFromRGBA(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue, std::uint8_t Alpha);
// The value a 32-bit bitmap pixel stores for the colour; on this platform the same value.
TkoColor ColorToPixel(TkoColor Color);

// Each channel becomes channel * alpha / 255 (integer quotient); alpha 0 gives 0.
TkoColor PremultiplyColor(TkoColor Color);
// Each channel becomes channel * 255 / alpha (integer quotient, low eight bits); alpha 0 gives 0.
TkoColor UnpremultiplyColor(TkoColor Color);
// Alpha times Opacity, truncated; Opacity 1 or more leaves the colour as it is.
TkoColor ColorWithOpacity(TkoColor Color, float Opacity);
// Per byte Start + (Stop - Start) * T, truncated toward zero, low eight bits kept.
TkoColor InterpolateColor(TkoColor Start, TkoColor Stop, float T);
// The same with each byte held within 0..255, for progress that leaves 0..1 (the back and
// elastic easings): an overshoot saturates instead of wrapping round.
TkoColor InterpolateColorClamped(TkoColor Start, TkoColor Stop, float T);
float InterpolateFloat(float Start, float Stop, float T);

// Standard HSL, each component 0..1; alpha is ignored.
void ColorToHSL(TkoColor Color, float& Hue, float& Saturation, float& Lightness);
// An opaque colour.
TkoColor HSLToColor(float Hue, float Saturation, float Lightness);
// Adds the offsets in HSL, clamping each component to 0..1 (the hue too: it does not wrap);
// the alpha of Color is kept.
TkoColor ShiftColorHSL(TkoColor Color, float HueOffset, float SaturationOffset, float LightnessOffset);

// "#AARRGGBB" with upper-case digits: opaque black is "#FF000000".
std::string ColorToText(TkoColor Color);
// Reads "#AARRGGBB", "#RRGGBB" (opaque), the SVG 1.1 colour keywords in any letter case,
// decimal integers and "$"/"0x" hexadecimal. Never fails: unreadable text gives 0.
TkoColor TextToColor(std::string_view Text);

}  // namespace ko

// SPDX-License-Identifier: MIT
// Where a button with a picture (bitmap or path) places it beside its caption: the
// picture part is aligned to one side (or centred) at the glyph size, with the spacing
// between picture and caption as its padding on the caption's side.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace ko {

class TkoControl;
class TkoVisualObject;

enum class TkoButtonLayout : uint8_t { muGlyphLeft, muGlyphRight, muGlyphTop, muGlyphBottom, muGlyphCenter };
inline constexpr std::array<std::string_view, 5> TkoButtonLayoutNames = {"muGlyphLeft", "muGlyphRight", "muGlyphTop",
                                                                         "muGlyphBottom", "muGlyphCenter"};
constexpr std::span<const std::string_view> EnumNames(TkoButtonLayout) { return TkoButtonLayoutNames; }

// Left and right set the part's width to Size, top and bottom its height, centre both;
// Spacing becomes the padding toward the caption (all four paddings when centred).
void ApplyGlyphLayout(TkoVisualObject& Part, TkoButtonLayout Layout, float Size, float Spacing);

// The picture part of a button with a picture: Padding on all four sides, then placed by
// Layout, or left unaligned when there is no picture (Empty).
void PlaceGlyph(TkoVisualObject& Part, bool Empty, TkoButtonLayout Layout, float Size, float Spacing, float Padding);
// The caption part ("text", any visual object) of Button's style, when there is one, gets
// Padding on all four sides.
void PadCaption(TkoControl& Button, float Padding);

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/controls/buttons/glyph_layout.h"

#include "vector/core/controls/control.h"

namespace ko {

namespace {

// Lays out a button's picture part and pads its caption. PlaceGlyph first sets equal padding on
// all sides, then either unaligns an empty picture or calls ApplyGlyphLayout. ApplyGlyphLayout
// aligns the part, sizes it, and overwrites only the caption-side padding with Spacing. Example:
// Padding 2, Spacing 4 and muGlyphLeft give padding left 2, top 2, right 4, bottom 2.
void SetAllPadding(TkoVisualObject& Part, float Padding) {
  Part.GetPadding()->SetRect({Padding, Padding, Padding, Padding});
}

}  // namespace

void PlaceGlyph(TkoVisualObject& Part, bool Empty, TkoButtonLayout Layout, float Size, float Spacing, float Padding) {
  SetAllPadding(Part, Padding);
  if (Empty)
    Part.SetAlign(TkoAlign::maNone);
  else
    ApplyGlyphLayout(Part, Layout, Size, Spacing);
}

void PadCaption(TkoControl& Button, float Padding) {
  if (TkoObject* Found = Button.FindResource("text"))
    if (TkoVisualObject* Text = Found->AsVisualObject()) SetAllPadding(*Text, Padding);
}

void ApplyGlyphLayout(TkoVisualObject& Part, TkoButtonLayout Layout, float Size, float Spacing) {
  TkoBounds& Padding = *Part.GetPadding();
  // The switch has no default, so a Layout outside the five names leaves alignment, size and
  // padding as they were.
  switch (Layout) {
    case TkoButtonLayout::muGlyphLeft:
      Part.SetAlign(TkoAlign::maLeft);
      Part.SetWidth(Size);
      Padding.SetRight(Spacing);
      break;
    case TkoButtonLayout::muGlyphRight:
      Part.SetAlign(TkoAlign::maRight);
      Part.SetWidth(Size);
      Padding.SetLeft(Spacing);
      break;
    case TkoButtonLayout::muGlyphTop:
      Part.SetAlign(TkoAlign::maTop);
      Part.SetHeight(Size);
      Padding.SetBottom(Spacing);
      break;
    case TkoButtonLayout::muGlyphBottom:
      Part.SetAlign(TkoAlign::maBottom);
      Part.SetHeight(Size);
      Padding.SetTop(Spacing);
      break;
    case TkoButtonLayout::muGlyphCenter:
      Part.SetAlign(TkoAlign::maCenter);
      Part.SetWidth(Size);
      Part.SetHeight(Size);
      Padding.SetRect({Spacing, Spacing, Spacing, Spacing});
      break;
  }
}

}  // namespace ko

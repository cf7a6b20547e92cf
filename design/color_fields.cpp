// SPDX-License-Identifier: MIT
#include "design/color_fields.h"

#include <cmath>
#include <cstdint>

#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/core/base/unicode.h"

namespace ko::design {

namespace {

// Takes one 8-bit channel out of the colour. For example, with Color 0x80FF4020, Shift 16 gives
// 0xFF (red) and Shift 24 gives 0x80 (alpha).
uint8_t Byte(TkoColor Color, int Shift) { return static_cast<uint8_t>((Color >> Shift) & 0xFF); }

TkoColor BoxByte(const TkoNumberBox* Box) {
  const double Value = std::trunc(static_cast<double>(Box->GetValue()));
  // A cast of a value out of range is undefined: only finite values within 32 bits.
  if (!std::isfinite(Value) || std::fabs(Value) > 2147483647.0) return 0;
  // Masking the 32-bit two's-complement value keeps only its low byte, so 300 becomes 44 and -1
  // becomes 255.
  return static_cast<TkoColor>(static_cast<int32_t>(Value) & 0xFF);
}

}  // namespace

void TkoColorFields::Show(TkoColor Color) const {
  R->SetValue(Byte(Color, 16));
  G->SetValue(Byte(Color, 8));
  B->SetValue(Byte(Color, 0));
  A->SetValue(Byte(Color, 24));
  Hex->SetText(Utf8ToWide(ColorToText(Color)));
}

TkoColor TkoColorFields::BoxesColor() const {
  // Uses the same shifts that Show reads with: alpha in the top byte, then red, green and blue.
  return (BoxByte(A) << 24) | (BoxByte(R) << 16) | (BoxByte(G) << 8) | BoxByte(B);
}

TkoColor TkoColorFields::TextColor() const { return TextToColor(WideToUtf8(Hex->GetText())); }

}  // namespace ko::design

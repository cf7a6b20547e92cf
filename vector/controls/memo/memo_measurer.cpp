// SPDX-License-Identifier: MIT
#include "vector/controls/memo/memo_measurer.h"

#include "vector/core/values/canvas.h"
#include "vector/core/values/font.h"

namespace ko {

void TkoFixedMemoMeasurer::MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) {
  Advances.resize(Text.size() + 1);
  float X = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    // A pair is one character: its low half sits where the pair starts and adds no width.
    const bool LowHalf =
        I > 0 && Text[I] >= 0xDC00 && Text[I] <= 0xDFFF && Text[I - 1] >= 0xD800 && Text[I - 1] <= 0xDBFF;
    Advances[I] = LowHalf ? Advances[I - 1] : X;
    if (!LowHalf) X += CharWidth_;
  }
  Advances[Text.size()] = X;
  MeasuredUnits_ += static_cast<long long>(Text.size());
}

void TkoCanvasMemoMeasurer::UseFont() {
  TkoFont& CanvasFont = *Canvas_.GetFont();
  if (CanvasFont.GetFamily() != Font_.GetFamily() || CanvasFont.GetSize() != Font_.GetSize() ||
      CanvasFont.GetStyle() != Font_.GetStyle())
    CanvasFont.Assign(Font_);
}

void TkoCanvasMemoMeasurer::MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) {
  UseFont();
  Canvas_.MeasureBoundaries(Text, Offsets_);
  Advances.resize(Offsets_.size());
  for (size_t I = 0; I < Offsets_.size(); ++I) Advances[I] = Offsets_[I] - Offsets_[0];
}

float TkoCanvasMemoMeasurer::GetMargin() {
  UseFont();
  // The canvas keeps the same space before every line of one font.
  Canvas_.MeasureBoundaries(u"0", Offsets_);
  return Offsets_[0];
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoMemoLayout: where lines, carets and ranges lie, from one measure of each line.
#include <algorithm>
#include <cmath>
#include <utility>

#include "vector/controls/memo/memo_layout.h"
#include "vector/controls/memo/memo_measurer.h"
#include "vector/core/base/unicode.h"

namespace ko {

const std::vector<float>& TkoMemoLayout::LineAdvances(std::int32_t Line, float& Width) const {
  if (LineCache_.Version != LayoutVersion_ || LineCache_.Line != Line) {
    const std::u16string_view S = LineText(Line);
    // The cache names its line only once the line is measured whole: a measure that runs
    // out of memory leaves no half-filled line behind.
    LineCache_.Line = -1;
    if (Measurer_) {
      // Piece by piece as breaking measures, so a long line costs what its new pieces do.
      MeasureLine(Line, LineCache_.Advances);
    } else {
      LineCache_.Advances.assign(S.size() + 1, 0.f);
    }
    LineCache_.Width = S.empty() || !Measurer_ ? 0 : LineCache_.Advances.back() + 2 * Margin_;
    LineCache_.Version = LayoutVersion_;
    LineCache_.Line = Line;
  }
  Width = LineCache_.Width;
  return LineCache_.Advances;
}

float TkoMemoLayout::AlignOffset(float Width) const {
  // Without a measurer nothing has a width, and lines start at the left.
  if (!Measurer_ || !(Width < ViewWidth_)) return 0;
  switch (TextAlign_) {
    case TkoTextAlign::muTextAlignCenter:
      return (ViewWidth_ - Width) / 2;
    case TkoTextAlign::muTextAlignFar:
      return ViewWidth_ - Width;
    case TkoTextAlign::muTextAlignNear:
      break;
  }
  return 0;
}

TkoPoint TkoMemoLayout::GetLineOrigin(std::int32_t Index) const {
  float Width = 0;
  if (Index >= 0 && Index < GetLineCount()) LineAdvances(Index, Width);
  return {AlignOffset(Width), LineHeight_ * static_cast<float>(Index)};
}

float TkoMemoLayout::ColumnToX(std::int32_t Line, std::int32_t Column) const {
  if (Begins_.empty()) return AlignOffset(0);
  Line = std::clamp(Line, 0, GetLineCount() - 1);
  float Width = 0;
  const std::vector<float>& Advances = LineAdvances(Line, Width);
  const auto C = static_cast<size_t>(std::clamp(Column, 0, static_cast<std::int32_t>(Advances.size()) - 1));
  // Glyphs start a margin in from where the line is drawn.
  return AlignOffset(Width) + (Width > 0 ? Margin_ : 0) + Advances[C];
}

std::int32_t TkoMemoLayout::XToColumn(std::int32_t Line, float X) const {
  if (Begins_.empty()) return 0;
  Line = std::clamp(Line, 0, GetLineCount() - 1);
  float Width = 0;
  const std::vector<float>& A = LineAdvances(Line, Width);
  const float X0 = X - AlignOffset(Width) - (Width > 0 ? Margin_ : 0);
  // The count of characters whose middle lies left of X0: the nearest boundary.
  const auto Length = static_cast<std::int32_t>(A.size()) - 1;
  std::int32_t Low = 0, High = Length;
  while (Low < High) {
    const std::int32_t Mid = (Low + High + 1) / 2;
    if ((A[static_cast<size_t>(Mid) - 1] + A[static_cast<size_t>(Mid)]) / 2 < X0)
      Low = Mid;
    else
      High = Mid - 1;
  }
  if (IsInsidePair(LineText(Line), static_cast<size_t>(Low))) {
    const float PairMiddle = (A[static_cast<size_t>(Low) - 1] + A[static_cast<size_t>(Low) + 1]) / 2;
    Low += X0 > PairMiddle ? 1 : -1;
  }
  return Low;
}

TkoPoint TkoMemoLayout::PosToPoint(TkoMemoPos P) const {
  const TkoMemoPos C = ClampPos(P);
  return {ColumnToX(C.Line, C.Column), LineHeight_ * static_cast<float>(C.Line)};
}

TkoMemoPos TkoMemoLayout::PointToPos(TkoPoint Pt) const {
  if (Begins_.empty()) return {0, 0};
  const double Row = LineHeight_ > 0 ? std::floor(static_cast<double>(Pt.Y) / LineHeight_) : 0;
  // Written so that a NaN gives the first line.
  const std::int32_t Line = Row >= 1 ? static_cast<std::int32_t>(std::min<double>(Row, GetLineCount() - 1)) : 0;
  return {Line, XToColumn(Line, Pt.X)};
}

TkoMemoStretch TkoMemoLayout::GetVisibleStretch(std::int32_t Index, float Left, float Right) const {
  if (Index < 0 || Index >= GetLineCount()) return {};
  // Glyphs that reach into the view from beside it (overhangs, wide marks) come too.
  constexpr std::int32_t Spare = 16;
  const std::u16string_view S = LineText(Index);
  const auto Length = static_cast<std::int32_t>(S.size());
  std::int32_t From = std::max(XToColumn(Index, Left) - Spare, 0);
  std::int32_t To = std::min(XToColumn(Index, Right) + Spare, Length);
  if (IsInsidePair(S, static_cast<size_t>(From))) --From;
  if (IsInsidePair(S, static_cast<size_t>(To))) ++To;
  float Width = 0;
  const std::vector<float>& A = LineAdvances(Index, Width);
  return {From, std::max(From, To), AlignOffset(Width) + A[static_cast<size_t>(From)]};
}

void TkoMemoLayout::GetVisibleLines(float Top, float Height, std::int32_t& First, std::int32_t& Last) const {
  First = 0;
  Last = -1;
  if (Begins_.empty() || !(LineHeight_ > 0) || !(Height > 0) || !std::isfinite(Top) || !std::isfinite(Height)) return;
  const double Count = GetLineCount();
  const double Low = std::floor(static_cast<double>(Top) / LineHeight_);
  const double High = std::ceil((static_cast<double>(Top) + Height) / LineHeight_) - 1;
  if (High < 0 || Low > Count - 1) return;
  First = static_cast<std::int32_t>(std::max(Low, 0.0));
  Last = static_cast<std::int32_t>(std::min(High, Count - 1));
}

std::vector<TkoRect> TkoMemoLayout::GetRangeRects(TkoMemoPos A, TkoMemoPos B, std::int32_t First,
                                                  std::int32_t Last) const {
  std::vector<TkoRect> Rects;
  if (Begins_.empty()) return Rects;
  A = ClampPos(A);
  B = ClampPos(B);
  if (B.Line < A.Line || (B.Line == A.Line && B.Column < A.Column)) std::swap(A, B);
  const std::int32_t From = std::max({A.Line, First, 0});
  const std::int32_t To = std::min({B.Line, Last, GetLineCount() - 1});
  for (std::int32_t L = From; L <= To; ++L) {
    const float Top = LineHeight_ * static_cast<float>(L);
    const float Left = ColumnToX(L, L == A.Line ? A.Column : 0);
    const float Right = ColumnToX(L, L == B.Line ? B.Column : static_cast<std::int32_t>(LineText(L).size()));
    Rects.push_back({Left, Top, Right, Top + LineHeight_});
  }
  return Rects;
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/host/codec/color_quantizer.h"

#include <algorithm>

namespace ko {
namespace {

// A cell's index packs the top five bits of each channel as (R >> 3) << 10 | (G >> 3) << 5 | (B >>
// 3), which gives 32 × 32 × 32 cells.
constexpr size_t HistogramCells = 32768;  // 5 bits per channel
// NearestIndex packs the top six bits of each channel as R << 12 | G << 6 | B, which gives 64 × 64
// × 64 entries.
constexpr size_t NearestCells = 262144;   // 6 bits per channel

// Alpha 128 and above counts as opaque and alpha 127 does not, the same threshold in every method
// here.
bool IsOpaque(TkoColor Color) { return (Color >> 24) >= 128; }
int Red(TkoColor Color) { return static_cast<int>((Color >> 16) & 255); }
int Green(TkoColor Color) { return static_cast<int>((Color >> 8) & 255); }
int Blue(TkoColor Color) { return static_cast<int>(Color & 255); }

// The opaque colours of one histogram cell: how many, and their channel sums.
struct TCell {
  std::uint64_t Count = 0;
  std::uint64_t Sum[3] = {};
  double SquareSum = 0;  // |Sum|² / Count: makes a box's squared error a difference of sums
  std::uint32_t Key = 0;
};

// A run of cells that one palette entry will stand for.
struct TBox {
  size_t Begin = 0;
  size_t End = 0;
  double Error = 0;  // sum of squared distances of the cells' means from the box mean
};

// Adds up the cells' SquareSum, then subtracts the squared length of the summed channels divided
// by the total count.
double BoxError(const std::vector<TCell>& Cells, size_t Begin, size_t End) {
  double Count = 0, SquareSum = 0, Sum[3] = {0, 0, 0};
  for (size_t I = Begin; I < End; ++I) {
    Count += static_cast<double>(Cells[I].Count);
    SquareSum += Cells[I].SquareSum;
    for (int C = 0; C < 3; ++C) Sum[C] += static_cast<double>(Cells[I].Sum[C]);
  }
  // For example, two cells of one colour each, with red 0 and 10 and the other channels 0, give
  // SquareSum 100 and Sum 10, so 100 − 100 / 2 = 50. That equals 25 + 25 about the mean of 5.
  return SquareSum - (Sum[0] * Sum[0] + Sum[1] * Sum[1] + Sum[2] * Sum[2]) / Count;
}

// Splits the box on its axis of greatest variance, at the point that leaves the least
// squared error in the two halves.
size_t SplitPoint(std::vector<TCell>& Cells, const TBox& Box) {
  int Axis = 0;
  double Best = -1;
  for (int C = 0; C < 3; ++C) {
    double Count = 0, Sum = 0, Square = 0;
    for (size_t I = Box.Begin; I < Box.End; ++I) {
      const double S = static_cast<double>(Cells[I].Sum[C]);
      Count += static_cast<double>(Cells[I].Count);
      Sum += S;
      // Count is never zero, because MedianCut copies only cells that were hit.
      Square += S * S / static_cast<double>(Cells[I].Count);
    }
    const double Variance = Square - Sum * Sum / Count;
    // Only a strictly greater variance takes over, so on a tie the earlier channel (red, then
    // green) wins.
    if (Variance > Best) Best = Variance, Axis = C;
  }
  const auto Mean = [Axis](const TCell& Cell) {
    return static_cast<double>(Cell.Sum[Axis]) / static_cast<double>(Cell.Count);
  };
  // Cells are reordered only inside the box, so the other boxes' ranges stay valid. The Key
  // tiebreak gives std::sort, which is not stable, one order for equal means.
  std::sort(Cells.begin() + static_cast<std::ptrdiff_t>(Box.Begin),
            Cells.begin() + static_cast<std::ptrdiff_t>(Box.End), [&](const TCell& A, const TCell& B) {
              const double MA = Mean(A), MB = Mean(B);
              return MA != MB ? MA < MB : A.Key < B.Key;
            });
  // Totals are taken once so each candidate's right half is Total − Left, which keeps the scan
  // linear in the box's length.
  double Total[5] = {};  // count, three sums, square sum
  for (size_t I = Box.Begin; I < Box.End; ++I) {
    Total[0] += static_cast<double>(Cells[I].Count);
    for (int C = 0; C < 3; ++C) Total[1 + C] += static_cast<double>(Cells[I].Sum[C]);
    Total[4] += Cells[I].SquareSum;
  }
  double Left[5] = {};
  size_t Split = Box.Begin + 1;
  double Lowest = -1;
  // K is the first cell of the right half and runs from Begin + 1 to End − 1, so both halves
  // always hold at least one cell. On equal errors the earliest K is kept.
  for (size_t K = Box.Begin + 1; K < Box.End; ++K) {
    const TCell& Cell = Cells[K - 1];
    Left[0] += static_cast<double>(Cell.Count);
    for (int C = 0; C < 3; ++C) Left[1 + C] += static_cast<double>(Cell.Sum[C]);
    Left[4] += Cell.SquareSum;
    double Right[5];
    for (int I = 0; I < 5; ++I) Right[I] = Total[I] - Left[I];
    const auto Error = [](const double* Part) {
      return Part[4] - (Part[1] * Part[1] + Part[2] * Part[2] + Part[3] * Part[3]) / Part[0];
    };
    const double Sum = Error(Left) + Error(Right);
    if (Lowest < 0 || Sum < Lowest) Lowest = Sum, Split = K;
  }
  return Split;
}

}  // namespace

TkoColorQuantizer::TkoColorQuantizer(std::span<const TkoColor> Colors, int MaxColors) {
  // Palette indexes are single bytes, so at most 256 entries can be addressed.
  MaxColors = std::clamp(MaxColors, 1, 256);
  // Most pictures saved as GIF have few colours: keep them exactly when they fit.
  std::vector<TkoColor> Distinct;
  bool Fits = true;
  // Last starts at 0, which no forced-opaque colour can equal. Runs of one colour then skip the
  // binary search.
  TkoColor Last = 0;
  for (const TkoColor Color : Colors) {
    if (!IsOpaque(Color)) continue;
    // Colours that differ only in alpha (128–255) become one entry.
    const TkoColor Opaque = Color | 0xFF000000u;
    if (Opaque == Last) continue;
    Last = Opaque;
    const auto At = std::lower_bound(Distinct.begin(), Distinct.end(), Opaque);
    if (At != Distinct.end() && *At == Opaque) continue;
    // Adding one more colour would exceed MaxColors, so the exact palette is abandoned at once.
    if (Distinct.size() == static_cast<size_t>(MaxColors)) {
      Fits = false;
      break;
    }
    Distinct.insert(At, Opaque);
  }
  // Distinct is sorted and free of repeats, which NearestIndex's binary search needs. With no
  // opaque colour it is empty and still counts as exact.
  if (Fits) {
    Palette_ = std::move(Distinct);
    Exact_ = true;
  } else {
    MedianCut(Colors, MaxColors);
  }
}

void TkoColorQuantizer::MedianCut(std::span<const TkoColor> Colors, int MaxColors) {
  std::vector<TCell> Histogram(HistogramCells);
  for (const TkoColor Color : Colors) {
    if (!IsOpaque(Color)) continue;
    const int R = Red(Color), G = Green(Color), B = Blue(Color);
    // For example, (200, 100, 50) falls in cell 25 << 10 | 12 << 5 | 6 = 25990.
    TCell& Cell = Histogram[static_cast<size_t>((R >> 3) << 10 | (G >> 3) << 5 | (B >> 3))];
    ++Cell.Count;
    Cell.Sum[0] += static_cast<std::uint64_t>(R);
    Cell.Sum[1] += static_cast<std::uint64_t>(G);
    Cell.Sum[2] += static_cast<std::uint64_t>(B);
  }
  std::vector<TCell> Cells;
  for (size_t I = 0; I < HistogramCells; ++I) {
    TCell& Cell = Histogram[I];
    if (Cell.Count == 0) continue;
    // The key is the cell's histogram index, unique per cell, and serves as SplitPoint's tiebreak.
    Cell.Key = static_cast<std::uint32_t>(I);
    double Square = 0;
    for (const std::uint64_t S : Cell.Sum) Square += static_cast<double>(S) * static_cast<double>(S);
    Cell.SquareSum = Square / static_cast<double>(Cell.Count);
    Cells.push_back(Cell);
  }
  if (Cells.empty()) return;

  // One box starts out covering every hit cell.
  std::vector<TBox> Boxes{{0, Cells.size(), BoxError(Cells, 0, Cells.size())}};
  while (Boxes.size() < static_cast<size_t>(MaxColors)) {
    size_t Chosen = Boxes.size();
    // The box chosen has the largest error among those with two or more cells and an error above
    // zero. On a tie the earliest box is chosen.
    for (size_t I = 0; I < Boxes.size(); ++I)
      if (Boxes[I].End - Boxes[I].Begin >= 2 && Boxes[I].Error > 0 &&
          (Chosen == Boxes.size() || Boxes[I].Error > Boxes[Chosen].Error))
        Chosen = I;
    // No box can be split, so the palette may end up with fewer than MaxColors entries.
    if (Chosen == Boxes.size()) break;
    const TBox Box = Boxes[Chosen];
    const size_t Split = SplitPoint(Cells, Box);
    // The left half replaces the box in place and the right half is appended. Their ranges stay
    // contiguous in Cells.
    Boxes[Chosen] = {Box.Begin, Split, BoxError(Cells, Box.Begin, Split)};
    Boxes.push_back({Split, Box.End, BoxError(Cells, Split, Box.End)});
  }

  for (const TBox& Box : Boxes) {
    std::uint64_t Count = 0, Sum[3] = {0, 0, 0};
    for (size_t I = Box.Begin; I < Box.End; ++I) {
      Count += Cells[I].Count;
      for (int C = 0; C < 3; ++C) Sum[C] += Cells[I].Sum[C];
    }
    // This is the rounded mean. For example, Sum 5 over Count 2 gives (5 + 1) / 2 = 3. Count is
    // positive because every box holds a cell.
    const auto Channel = [&](int C) { return static_cast<TkoColor>((Sum[C] + Count / 2) / Count); };
    Palette_.push_back(0xFF000000u | Channel(0) << 16 | Channel(1) << 8 | Channel(2));
  }
  // Sorting allows the binary search in NearestIndex. unique drops boxes whose rounded means
  // coincide.
  std::sort(Palette_.begin(), Palette_.end());
  Palette_.erase(std::unique(Palette_.begin(), Palette_.end()), Palette_.end());
}

// A linear scan over the palette by squared distance; on a tie the lowest index is kept.
std::uint8_t TkoColorQuantizer::SearchNearest(int RedValue, int GreenValue, int BlueValue) const {
  // Coordinates are doubled so that a cell's centre is a whole number.
  std::uint8_t Best = 0;
  int BestDistance = -1;
  for (size_t I = 0; I < Palette_.size(); ++I) {
    // The caller passes 8R + 3 for six-bit R. That cell spans 4R..4R+3 with its centre at 4R +
    // 1.5, which doubled is 8R + 3; for example, R = 10 spans 40..43 and gives 83.
    const int DR = RedValue - 2 * Red(Palette_[I]);
    const int DG = GreenValue - 2 * Green(Palette_[I]);
    const int DB = BlueValue - 2 * Blue(Palette_[I]);
    const int Distance = DR * DR + DG * DG + DB * DB;
    if (BestDistance < 0 || Distance < BestDistance) BestDistance = Distance, Best = static_cast<std::uint8_t>(I);
  }
  return Best;
}

std::uint8_t TkoColorQuantizer::NearestIndex(TkoColor Color) {
  if (Palette_.empty()) return 0;
  const TkoColor Opaque = Color | 0xFF000000u;
  const auto At = std::lower_bound(Palette_.begin(), Palette_.end(), Opaque);
  // A colour in the palette maps to its own index without using the table.
  if (At != Palette_.end() && *At == Opaque) return static_cast<std::uint8_t>(At - Palette_.begin());
  // The table is allocated on the first colour that is not in the palette, and −1 marks entries
  // not yet searched.
  if (Nearest_.empty()) Nearest_.assign(NearestCells, -1);
  const int R = Red(Color) >> 2, G = Green(Color) >> 2, B = Blue(Color) >> 2;
  std::int16_t& Entry = Nearest_[static_cast<size_t>(R << 12 | G << 6 | B)];
  // Each cell is searched once from its centre, so every colour in that cell shares the result.
  if (Entry < 0) Entry = SearchNearest(8 * R + 3, 8 * G + 3, 8 * B + 3);
  return static_cast<std::uint8_t>(Entry);
}

std::vector<std::uint8_t> TkoColorQuantizer::MapPixels(std::span<const TkoColor> Colors, std::int32_t Width,
                                                       std::int32_t Height, bool Dither,
                                                       std::uint8_t TransparentIndex) {
  // Non-positive sizes, or fewer colours than Width × Height, give an empty result.
  if (Width <= 0 || Height <= 0) return {};
  const size_t W = static_cast<size_t>(Width);
  const size_t Count = W * static_cast<size_t>(Height);
  if (Colors.size() < Count) return {};
  std::vector<std::uint8_t> Indexes(Count);
  if (!Dither) {
    TkoColor Last = 0;
    // Repeated opaque colours reuse the last lookup; transparent pixels between them leave that
    // cache unchanged.
    std::uint8_t LastIndex = TransparentIndex;
    for (size_t I = 0; I < Count; ++I) {
      const TkoColor Color = Colors[I];
      if (!IsOpaque(Color)) {
        Indexes[I] = TransparentIndex;
        continue;
      }
      if (Color != Last || I == 0) Last = Color, LastIndex = NearestIndex(Color);
      Indexes[I] = LastIndex;
    }
    return Indexes;
  }
  // Floyd–Steinberg, errors in 1/16 steps, one row of padding on each side.
  std::vector<int> Current((W + 2) * 3), Next((W + 2) * 3);
  for (size_t Y = 0; Y < static_cast<size_t>(Height); ++Y) {
    // After the swap, Current carries the previous row's spill and Next starts this row at zero.
    std::fill(Next.begin(), Next.end(), 0);
    for (size_t X = 0; X < W; ++X) {
      const size_t I = Y * W + X;
      const TkoColor Color = Colors[I];
      // A transparent pixel takes no error and passes none on, so error that reached it is
      // dropped.
      if (!IsOpaque(Color)) {
        Indexes[I] = TransparentIndex;
        continue;
      }
      const int* Error = &Current[(X + 1) * 3];
      // (E + 8) >> 4 rounds E / 16 to the nearest integer; for example, E = 24 gives 2.
      const int R = std::clamp(Red(Color) + ((Error[0] + 8) >> 4), 0, 255);
      const int G = std::clamp(Green(Color) + ((Error[1] + 8) >> 4), 0, 255);
      const int B = std::clamp(Blue(Color) + ((Error[2] + 8) >> 4), 0, 255);
      const std::uint8_t Index = NearestIndex(static_cast<TkoColor>(R << 16 | G << 8 | B));
      Indexes[I] = Index;
      // With an empty palette, Index is 0 and the error is taken against black.
      const TkoColor Chosen = Palette_.empty() ? 0 : Palette_[Index];
      const int Diff[3] = {R - Red(Chosen), G - Green(Chosen), B - Blue(Chosen)};
      for (int C = 0; C < 3; ++C) {
        // The weights are 7 to the right, then 3, 5 and 1 below-left, below and below-right,
        // summing to 16.
        Current[(X + 2) * 3 + static_cast<size_t>(C)] += Diff[C] * 7;
        Next[X * 3 + static_cast<size_t>(C)] += Diff[C] * 3;
        Next[(X + 1) * 3 + static_cast<size_t>(C)] += Diff[C] * 5;
        Next[(X + 2) * 3 + static_cast<size_t>(C)] += Diff[C];
      }
    }
    std::swap(Current, Next);
  }
  return Indexes;
}

}  // namespace ko

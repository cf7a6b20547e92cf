// SPDX-License-Identifier: MIT
#include "vector/host/codec/image_resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

// The source pixels that one target pixel covers along one axis, with the length of
// each one's share; the shares add up to the scale (source pixels per target pixel).
struct TSpan {
  std::int32_t First = 0;
  std::vector<float> Weights;
};

std::vector<TSpan> MakeSpans(std::int32_t SourceSize, std::int32_t TargetSize) {
  std::vector<TSpan> Spans(static_cast<std::size_t>(TargetSize));
  const double Scale = static_cast<double>(SourceSize) / TargetSize;
  for (std::int32_t T = 0; T < TargetSize; ++T) {
    const double Start = T * Scale;
    const double Stop = T + 1 == TargetSize ? SourceSize : (T + 1) * Scale;
    TSpan& Span = Spans[static_cast<std::size_t>(T)];
    Span.First = std::min(static_cast<std::int32_t>(Start), SourceSize - 1);
    const std::int32_t Last = std::min(static_cast<std::int32_t>(std::ceil(Stop)), SourceSize);
    for (std::int32_t S = Span.First; S < Last; ++S) {
      const double Share = std::min<double>(Stop, S + 1) - std::max<double>(Start, S);
      Span.Weights.push_back(static_cast<float>(Share / (Stop - Start)));
    }
  }
  return Spans;
}

// One source row averaged across each target column: four floats (A, R, G, B) a column.
void ReduceRow(const std::uint32_t* Row, const std::vector<TSpan>& Columns, std::vector<float>& Out) {
  Out.assign(Columns.size() * 4, 0.0f);
  float* Sum = Out.data();
  for (const TSpan& Span : Columns) {
    float A = 0, R = 0, G = 0, B = 0;
    const std::uint32_t* P = Row + Span.First;
    for (const float W : Span.Weights) {
      const std::uint32_t V = *P++;
      A += W * static_cast<float>(V >> 24);
      R += W * static_cast<float>((V >> 16) & 0xFF);
      G += W * static_cast<float>((V >> 8) & 0xFF);
      B += W * static_cast<float>(V & 0xFF);
    }
    Sum[0] = A;
    Sum[1] = R;
    Sum[2] = G;
    Sum[3] = B;
    Sum += 4;
  }
}

std::uint32_t ToChannel(float Value, std::uint32_t Limit) {
  const long Rounded = std::lround(Value);
  return static_cast<std::uint32_t>(std::clamp<long>(Rounded, 0, static_cast<long>(Limit)));
}

}  // namespace

void ResampleArea(const TkoBitmap& Source, TkoBitmap& Target) {
  if (Source.IsEmpty() || Target.IsEmpty()) return;
  const std::int32_t SourceWidth = Source.GetWidth();
  const std::int32_t SourceHeight = Source.GetHeight();
  const std::int32_t TargetWidth = Target.GetWidth();
  const std::int32_t TargetHeight = Target.GetHeight();
  const std::vector<TSpan> Columns = MakeSpans(SourceWidth, TargetWidth);
  const std::vector<TSpan> Rows = MakeSpans(SourceHeight, TargetHeight);

  // Source rows reduced across, kept while a later target row may still need them: rows
  // only move forward, so a queue holds just the few rows of the current span.
  std::deque<std::vector<float>> Reduced;
  std::int32_t FirstReduced = 0;
  std::vector<float> Sum(static_cast<std::size_t>(TargetWidth) * 4);
  for (std::int32_t Y = 0; Y < TargetHeight; ++Y) {
    const TSpan& Span = Rows[static_cast<std::size_t>(Y)];
    while (!Reduced.empty() && FirstReduced < Span.First) {
      Reduced.pop_front();
      ++FirstReduced;
    }
    if (Reduced.empty()) FirstReduced = Span.First;
    const std::int32_t Needed = Span.First + static_cast<std::int32_t>(Span.Weights.size());
    while (FirstReduced + static_cast<std::int32_t>(Reduced.size()) < Needed) {
      Reduced.emplace_back();
      ReduceRow(Source.GetScanline(FirstReduced + static_cast<std::int32_t>(Reduced.size()) - 1), Columns,
                Reduced.back());
    }

    std::fill(Sum.begin(), Sum.end(), 0.0f);
    for (std::size_t I = 0; I < Span.Weights.size(); ++I) {
      const std::vector<float>& Row = Reduced[static_cast<std::size_t>(Span.First - FirstReduced) + I];
      const float W = Span.Weights[I];
      for (std::size_t X = 0; X < Sum.size(); ++X) Sum[X] += W * Row[X];
    }
    std::uint32_t* Out = Target.GetScanline(Y);
    for (std::int32_t X = 0; X < TargetWidth; ++X) {
      const float* P = Sum.data() + static_cast<std::size_t>(X) * 4;
      // Averages of premultiplied pixels stay premultiplied; the clamp only guards
      // against rounding lifting a channel above its alpha.
      const std::uint32_t A = ToChannel(P[0], 255);
      Out[X] = A << 24 | ToChannel(P[1], A) << 16 | ToChannel(P[2], A) << 8 | ToChannel(P[3], A);
    }
  }
}

}  // namespace ko

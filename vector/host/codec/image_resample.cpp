// SPDX-License-Identifier: MIT
#include "vector/host/codec/image_resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

namespace ko {
namespace {

// Source pixel S covers target interval [S * Scale, (S + 1) * Scale); its weight in a
// target cell is the length it covers there, so a cell's weights add up to 1.
TkoReducingSink::TAxis MakeAxis(std::int32_t SourceSize, std::int32_t TargetSize) {
  TkoReducingSink::TAxis Axis;
  const double Scale = static_cast<double>(TargetSize) / SourceSize;
  Axis.Start.reserve(static_cast<std::size_t>(SourceSize) + 1);
  for (std::int32_t S = 0; S < SourceSize; ++S) {
    Axis.Start.push_back(static_cast<std::int32_t>(Axis.Cell.size()));
    const double From = S * Scale;
    const double To = S + 1 == SourceSize ? TargetSize : (S + 1) * Scale;
    const std::int32_t First = std::min(static_cast<std::int32_t>(From), TargetSize - 1);
    const std::int32_t Last = std::min(static_cast<std::int32_t>(std::ceil(To)), TargetSize);
    for (std::int32_t T = First; T < Last; ++T) {
      const double Share = std::min<double>(To, T + 1) - std::max<double>(From, T);
      if (Share <= 0) continue;
      Axis.Cell.push_back(T);
      Axis.Weight.push_back(static_cast<float>(Share));
    }
  }
  Axis.Start.push_back(static_cast<std::int32_t>(Axis.Cell.size()));
  return Axis;
}

// A pixel's channels as floats, in the order of its bytes in memory (blue, green, red,
// alpha); a sum of such is kept in the same order.
using TChannels = float __attribute__((vector_size(16)));
using TChannelBytes = std::uint32_t __attribute__((vector_size(16)));

TChannels ChannelsOf(std::uint32_t V) {
  const TChannelBytes Bytes = TChannelBytes{V, V >> 8, V >> 16, V >> 24} & 0xFFu;
  return __builtin_convertvector(Bytes, TChannels);
}

TChannels LoadChannels(const float* At) {
  TChannels Value;
  std::memcpy(&Value, At, sizeof Value);
  return Value;
}

void StoreChannels(float* At, TChannels Value) { std::memcpy(At, &Value, sizeof Value); }

// lround of a sum, which is never negative: half away from zero is floor(x + 0.5), exact
// in double for every float.
std::uint32_t ToChannel(float Value, std::uint32_t Limit) {
  const auto Rounded = static_cast<std::int64_t>(static_cast<double>(std::max(Value, 0.0f)) + 0.5);
  return static_cast<std::uint32_t>(std::min<std::int64_t>(Rounded, Limit));
}

}  // namespace

TkoReducingSink::TkoReducingSink(std::int32_t Width, std::int32_t Height) : Width_(Width), Height_(Height) {}

void TkoReducingSink::Begin(std::int32_t Width, std::int32_t Height, int Orientation) {
  StoredWidth_ = Width;
  StoredHeight_ = Height;
  Orientation_ = Orientation;
  const bool Transposed = IsTransposed(Orientation);
  Columns_ = Transposed ? Height_ : Width_;
  Rows_ = Transposed ? Width_ : Height_;
  AxisX_ = MakeAxis(Width, Columns_);
  AxisY_ = MakeAxis(Height, Rows_);
  SumsCount_ = static_cast<std::size_t>(Columns_) * static_cast<std::size_t>(Rows_) * 4;
  SumsBlock_.reset();
  SumsBlock_.emplace(TkoScratchSlot::ThumbnailSums, SumsCount_ * sizeof(float));
  Sums_ = reinterpret_cast<float*>(SumsBlock_->Words());
  std::uninitialized_fill_n(Sums_, SumsCount_, 0.0f);
  Row_.assign(static_cast<std::size_t>(Columns_) * 4, 0.0f);
}

void TkoReducingSink::Put(std::int32_t Y, std::int32_t X, std::int32_t Step, const std::uint32_t* Pixels,
                          std::int32_t Count) noexcept {
  const std::size_t RowFloats = static_cast<std::size_t>(Columns_) * 4;
  const std::int32_t FirstY = AxisY_.Start[static_cast<std::size_t>(Y)];
  const std::int32_t EndY = AxisY_.Start[static_cast<std::size_t>(Y) + 1];
  if (X == 0 && Step == 1 && Count == StoredWidth_) {
    // A whole row: reduced across first, then added into the rows it covers. The four
    // channels go through the lanes of one vector: each lane does what the plain code
    // would, so the sums are the same to the bit.
    std::fill(Row_.begin(), Row_.end(), 0.0f);
    float* Row = Row_.data();
    const std::int32_t* Start = AxisX_.Start.data();
    const std::int32_t* Cells = AxisX_.Cell.data();
    const float* Weights = AxisX_.Weight.data();
    for (std::int32_t I = 0; I < Count; ++I) {
      const TChannels P = ChannelsOf(Pixels[I]);
      for (std::int32_t E = Start[I]; E < Start[I + 1]; ++E) {
        float* Cell = Row + static_cast<std::size_t>(Cells[E]) * 4;
        StoreChannels(Cell, LoadChannels(Cell) + Weights[E] * P);
      }
    }
    for (std::int32_t E = FirstY; E < EndY; ++E) {
      const float W = AxisY_.Weight[static_cast<std::size_t>(E)];
      float* Sum = Sums_ + static_cast<std::size_t>(AxisY_.Cell[static_cast<std::size_t>(E)]) * RowFloats;
      for (std::size_t I = 0; I < RowFloats; ++I) Sum[I] += W * Row[I];
    }
    return;
  }
  // Part of a row (an interlace pass, a run): each pixel straight into its cells.
  for (std::int32_t I = 0; I < Count; ++I) {
    const auto Column = static_cast<std::size_t>(X + I * Step);
    const std::uint32_t V = Pixels[I];
    if (V == 0) continue;
    const TChannels Channels = ChannelsOf(V);
    for (std::int32_t EY = FirstY; EY < EndY; ++EY) {
      const float WY = AxisY_.Weight[static_cast<std::size_t>(EY)];
      float* SumRow = Sums_ + static_cast<std::size_t>(AxisY_.Cell[static_cast<std::size_t>(EY)]) * RowFloats;
      for (std::int32_t EX = AxisX_.Start[Column]; EX < AxisX_.Start[Column + 1]; ++EX) {
        const float W = WY * AxisX_.Weight[static_cast<std::size_t>(EX)];
        float* Cell = SumRow + static_cast<std::size_t>(AxisX_.Cell[static_cast<std::size_t>(EX)]) * 4;
        StoreChannels(Cell, LoadChannels(Cell) + W * Channels);
      }
    }
  }
}

void TkoReducingSink::Finish(TkoBitmap& Out) {
  TkoBitmap Stored(Columns_, Rows_);
  std::uint32_t* Pixel = Stored.GetBits();
  for (std::size_t I = 0; I < SumsCount_; I += 4) {
    const float* P = Sums_ + I;
    // Averages of premultiplied pixels stay premultiplied; the clamp only guards against
    // rounding lifting a channel above its alpha.
    const std::uint32_t A = ToChannel(P[3], 255);
    *Pixel++ = A << 24 | ToChannel(P[2], A) << 16 | ToChannel(P[1], A) << 8 | ToChannel(P[0], A);
  }
  // Given back: the next sink on this thread may borrow it.
  SumsBlock_.reset();
  Sums_ = nullptr;
  if (Orientation_ == 1) {
    Out.MovePixelsFrom(Stored);
    return;
  }
  TkoBitmap Upright;
  OrientBitmap(Stored, Orientation_, Upright);
  Out.MovePixelsFrom(Upright);
}

void ResampleArea(const TkoBitmap& Source, TkoBitmap& Target) {
  if (Source.IsEmpty() || Target.IsEmpty()) return;
  TkoReducingSink Sink(Target.GetWidth(), Target.GetHeight());
  Sink.Begin(Source.GetWidth(), Source.GetHeight(), 1);
  for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) Sink.PutRow(Y, Source.GetScanline(Y));
  TkoBitmap Reduced;
  Sink.Finish(Reduced);
  std::copy_n(Reduced.GetBits(),
              static_cast<std::size_t>(Target.GetWidth()) * static_cast<std::size_t>(Target.GetHeight()),
              Target.GetBits());
}

}  // namespace ko

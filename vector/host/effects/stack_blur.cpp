// SPDX-License-Identifier: MIT
#include "vector/host/effects/stack_blur.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vector/core/base/scratch.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/effects/stack_blur_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ko {
namespace {

using TIndex = std::ptrdiff_t;

// A pixel's four channels (blue, green, red, alpha: the byte order in memory) as 32-bit
// lanes of one vector register, so a pixel's channels move together (GCC/Clang vector
// extensions). Unsigned, so an intermediate below zero wraps and comes back.
using TLanes = std::uint32_t __attribute__((vector_size(16)));

inline TLanes Unpack(std::uint32_t Pixel) {
#if defined(__SSE2__)
  // Two interleaves with zero (a lane-by-lane build compiles to four byte extractions).
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Bytes = _mm_cvtsi32_si128(static_cast<int>(Pixel));
  return std::bit_cast<TLanes>(_mm_unpacklo_epi16(_mm_unpacklo_epi8(Bytes, Zero), Zero));
#else
  return TLanes{Pixel & 0xFFu, (Pixel >> 8) & 0xFFu, (Pixel >> 16) & 0xFFu, Pixel >> 24};
#endif
}

// The running state at a position p along a line: the weighted sum over the window, the
// sum of the R pixels after p (the half coming in) and the sum of p and the R pixels before
// it (the half going out).
struct TWindow {
  TLanes Sum;
  TLanes In;
  TLanes Out;
};

// The window at position 0 of a line of Count pixels, pixel i being Line[i * Step];
// positions before 0 repeat the first pixel and positions past the end the last one.
TWindow StartWindow(const std::uint32_t* Line, TIndex Step, TIndex Count, std::int32_t Radius) {
  const std::uint32_t R = static_cast<std::uint32_t>(Radius);
  const TLanes First = Unpack(Line[0]);
  // Positions -R ... 0 all hold the first pixel: weights 1 + 2 + ... + (R + 1).
  TWindow W{First * ((R + 1) * (R + 2) / 2), TLanes{}, First * (R + 1)};
  const TIndex Inside = std::min<TIndex>(Radius, Count - 1);
  for (TIndex I = 1; I <= Inside; ++I) {
    const TLanes Pixel = Unpack(Line[I * Step]);
    W.Sum += Pixel * (R + 1 - static_cast<std::uint32_t>(I));
    W.In += Pixel;
  }
  if (Inside < Radius) {
    // Positions Inside + 1 ... R hold the last pixel: weights R - Inside down to 1.
    const std::uint32_t Beyond = R - static_cast<std::uint32_t>(Inside);
    const TLanes Last = Unpack(Line[(Count - 1) * Step]);
    W.Sum += Last * (Beyond * (Beyond + 1) / 2);
    W.In += Last * Beyond;
  }
  return W;
}

// Moves the window from p to p + 1, given the pixels at p - R (Leave), p + 1 (Next) and
// p + R + 1 (Enter), each clamped to the line.
inline void StepWindow(TWindow& W, TLanes Leave, TLanes Next, TLanes Enter) {
  W.Sum += W.In + Enter - W.Out;
  W.Out += Next - Leave;
  W.In += Enter - Next;
}

inline void StepWindow(TWindow& W, std::uint32_t Leave, std::uint32_t Next, std::uint32_t Enter) {
  StepWindow(W, Unpack(Leave), Unpack(Next), Unpack(Enter));
}

// The window's pixel: each weighted sum divided by (R + 1)^2, rounded down. KeepAlpha
// takes the alpha byte from Original and, with Clamp, holds each colour at or below it.
template <bool KeepAlpha, bool Clamp>
inline std::uint32_t Result(const TWindow& W, const TStackBlurDivider& Divider, std::uint32_t Original) {
#if defined(__SSE2__)
  // The four products in two 64-bit halves (lanes 0 and 2, then 1 and 3), shifted, put
  // back in their lanes and narrowed to bytes.
  const __m128i Multiplier = _mm_set1_epi32(static_cast<int>(Divider.Multiplier));
  const __m128i Shift = _mm_cvtsi32_si128(static_cast<int>(Divider.Shift));
  const __m128i Sum = std::bit_cast<__m128i>(W.Sum);
  const __m128i Even = _mm_srl_epi64(_mm_mul_epu32(Sum, Multiplier), Shift);
  const __m128i Odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(Sum, 32), Multiplier), Shift);
  const __m128i Quotients = _mm_or_si128(Even, _mm_slli_epi64(Odd, 32));
  const __m128i Words = _mm_packs_epi32(Quotients, Quotients);
  std::uint32_t Pixel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(Words, Words)));
#else
  std::uint32_t Pixel = 0;
  for (int C = 0; C < 4; ++C) Pixel |= DivideWeightedSum(W.Sum[C], Divider) << (8 * C);
#endif
  if constexpr (KeepAlpha) {
    const std::uint32_t A = Original >> 24;
    std::uint32_t B = Pixel & 0xFFu, G = (Pixel >> 8) & 0xFFu, R = (Pixel >> 16) & 0xFFu;
    if constexpr (Clamp) {
      B = std::min(B, A);
      G = std::min(G, A);
      R = std::min(R, A);
    }
    Pixel = A << 24 | R << 16 | G << 8 | B;
  }
  return Pixel;
}

// The pass along the rows, in place: each row is first unpacked into Lanes, so the pixels
// the window still needs are the original ones and each is unpacked once, not three times.
template <bool KeepAlpha>
void BlurRows(std::uint32_t* Pixels, TIndex Width, TIndex Height, std::int32_t Radius,
              const TStackBlurDivider& Divider) {
  std::vector<TLanes> Lanes(static_cast<std::size_t>(Width));
  const TLanes* Line = Lanes.data();
  const TIndex Last = Width - 1;
  for (TIndex Y = 0; Y < Height; ++Y) {
    std::uint32_t* Row = Pixels + Y * Width;
    TWindow W = StartWindow(Row, 1, Width, Radius);
    std::transform(Row, Row + Width, Lanes.begin(), Unpack);
    for (TIndex X = 0;; ++X) {
      Row[X] = Result<KeepAlpha, false>(W, Divider, Row[X]);
      if (X == Last) break;
      StepWindow(W, Line[std::max<TIndex>(X - Radius, 0)], Line[X + 1], Line[std::min(X + Radius + 1, Last)]);
    }
  }
}

// The pass along the columns X0 ... X0 + Columns - 1, in place. The columns move down
// together, so each step touches a few whole cache lines instead of one pixel of each.
// The overwritten pixels the window still needs (R + 1 rows back at most) wait in Ring,
// Columns pixels a row.
template <TIndex Columns, bool KeepAlpha>
void BlurColumnStrip(std::uint32_t* Pixels, TIndex Width, TIndex Height, std::int32_t Radius,
                     const TStackBlurDivider& Divider, std::uint32_t* Ring, TIndex X0) {
  const TIndex Last = Height - 1;
  const TIndex RingRows = Radius + 1;
  std::uint32_t* Column = Pixels + X0;
  TWindow W[static_cast<std::size_t>(Columns)];
  for (TIndex K = 0; K < Columns; ++K) W[K] = StartWindow(Column + K, Width, Height, Radius);
  // Ring row Save takes row Y before it is overwritten; ring row Leave holds row Y - R.
  TIndex Save = 0;
  TIndex Leave = 0;
  for (TIndex Y = 0;; ++Y) {
    std::uint32_t* Out = Column + Y * Width;
    std::uint32_t* Saved = Ring + Save * Columns;
    for (TIndex K = 0; K < Columns; ++K) {
      Saved[K] = Out[K];
      Out[K] = Result<KeepAlpha, true>(W[K], Divider, Out[K]);
    }
    if (Y == Last) break;
    if (++Save == RingRows) Save = 0;
    // Positions before 0 are row 0, which stays in ring row 0 until row R + 1 is saved.
    const std::uint32_t* Leaving = Ring + Leave * Columns;
    if (Y >= Radius && ++Leave == RingRows) Leave = 0;
    const std::uint32_t* Next = Column + (Y + 1) * Width;
    const std::uint32_t* Enter = Column + std::min(Y + Radius + 1, Last) * Width;
    for (TIndex K = 0; K < Columns; ++K) StepWindow(W[K], Leaving[K], Next[K], Enter[K]);
  }
}

template <bool KeepAlpha>
void BlurColumns(std::uint32_t* Pixels, TIndex Width, TIndex Height, std::int32_t Radius,
                 const TStackBlurDivider& Divider) {
  // Eight columns (half a cache line) at a time: their windows stay in the first-level
  // cache beside the lines a step reads, and measured faster than 16 or 32. Narrower
  // strips take the last columns.
  std::vector<std::uint32_t> Ring(static_cast<std::size_t>(Radius + 1) * 8);
  TIndex X = 0;
  for (; X + 8 <= Width; X += 8) BlurColumnStrip<8, KeepAlpha>(Pixels, Width, Height, Radius, Divider, Ring.data(), X);
  for (; X + 4 <= Width; X += 4) BlurColumnStrip<4, KeepAlpha>(Pixels, Width, Height, Radius, Divider, Ring.data(), X);
  for (; X < Width; ++X) BlurColumnStrip<1, KeepAlpha>(Pixels, Width, Height, Radius, Divider, Ring.data(), X);
}

template <bool KeepAlpha>
void Blur(std::uint32_t* Pixels, TIndex Width, TIndex Height, std::int32_t Radius) {
  const TStackBlurDivider Divider = MakeStackBlurDivider(Radius);
  // Every value between the passes fits its byte, so the rows' results stay packed in the
  // pixels themselves (with KeepAlpha, beside the original alpha).
  BlurRows<KeepAlpha>(Pixels, Width, Height, Radius, Divider);
  BlurColumns<KeepAlpha>(Pixels, Width, Height, Radius, Divider);
}

// Dst (Cols rows of DstStride bytes) becomes Src (Rows rows of SrcStride bytes) turned
// over its diagonal, in tiles that stay in the cache on both sides.
void TransposeBytes(const std::uint8_t* Src, TIndex SrcStride, TIndex Rows, TIndex Cols, std::uint8_t* Dst,
                    TIndex DstStride) {
  constexpr TIndex Tile = 32;
  for (TIndex R0 = 0; R0 < Rows; R0 += Tile)
    for (TIndex C0 = 0; C0 < Cols; C0 += Tile)
      for (TIndex R = R0, REnd = std::min(R0 + Tile, Rows); R < REnd; ++R)
        for (TIndex C = C0, CEnd = std::min(C0 + Tile, Cols); C < CEnd; ++C)
          Dst[C * DstStride + R] = Src[R * SrcStride + C];
}

}  // namespace

void StackBlurMask(std::uint8_t* Mask, std::int32_t Width, std::int32_t Height, std::int32_t Radius) {
  if (!Mask || Width < 1 || Height < 1 || Radius < 1) return;
  Radius = std::min(Radius, MaxStackBlurRadius);
  const TStackBlurDivider Divider = MakeStackBlurDivider(Radius);
  // Four neighbouring bytes ride in the four lanes of one pixel, which the column pass
  // blurs each on its own: first down the columns of the turned mask (along the mask's
  // rows), then down the mask's own columns. Both passes round as StackBlur's do.
  const TIndex W = Width, H = Height;
  const TIndex TurnedStride = (H + 3) / 4 * 4;  // bytes in a row of the turned mask
  const TIndex UprightStride = (W + 3) / 4 * 4;
  // One block for both layouts, its contents as the last pass left them: every byte a
  // pass reads is written first, the few past each row's end included.
  const TkoScratch Block(TkoScratchSlot::MaskLanes,
                         static_cast<std::size_t>(std::max(W * TurnedStride, H * UprightStride)));
  std::uint8_t* Bytes = Block.Bytes();
  TransposeBytes(Mask, W, H, W, Bytes, TurnedStride);
  for (TIndex X = 0; X < W; ++X) std::fill(Bytes + X * TurnedStride + H, Bytes + (X + 1) * TurnedStride, 0);
  BlurColumns<false>(Block.Words(), TurnedStride / 4, W, Radius, Divider);
  TransposeBytes(Bytes, TurnedStride, W, H, Mask, W);
  for (TIndex Y = 0; Y < H; ++Y) {
    std::uint8_t* Row = Bytes + Y * UprightStride;
    std::fill(std::copy_n(Mask + Y * W, W, Row), Row + UprightStride, 0);
  }
  BlurColumns<false>(Block.Words(), UprightStride / 4, H, Radius, Divider);
  for (TIndex Y = 0; Y < H; ++Y) std::copy_n(Bytes + Y * UprightStride, W, Mask + Y * W);
}

TStackBlurDivider MakeStackBlurDivider(std::int32_t Radius) {
  const std::uint64_t Divisor = static_cast<std::uint64_t>(Radius + 1) * static_cast<std::uint64_t>(Radius + 1);
  const auto Bits = static_cast<std::uint32_t>(std::bit_width(Divisor - 1));  // ceil(log2 Divisor)
  const std::uint32_t Shift = 8 + 2 * Bits;
  const std::uint64_t Multiplier = ((std::uint64_t{1} << Shift) + Divisor - 1) / Divisor;
  return {static_cast<std::uint32_t>(Multiplier), Shift};
}

void StackBlur(std::uint32_t* Pixels, std::int32_t Width, std::int32_t Height, std::int32_t Radius, bool IncludeAlpha) {
  if (!Pixels || Width < 1 || Height < 1 || Radius < 1) return;
  Radius = std::min(Radius, MaxStackBlurRadius);
  if (IncludeAlpha)
    Blur<false>(Pixels, Width, Height, Radius);
  else
    Blur<true>(Pixels, Width, Height, Radius);
}

void StackBlur(TkoBitmap& Bitmap, std::int32_t Radius, bool IncludeAlpha) {
  if (Bitmap.IsEmpty() || Radius < 1) return;
  StackBlur(Bitmap.GetBits(), Bitmap.GetWidth(), Bitmap.GetHeight(), Radius, IncludeAlpha);
  Bitmap.SetNeedUpdate(true);
}

}  // namespace ko

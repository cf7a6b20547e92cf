// SPDX-License-Identifier: MIT
#include "vector/host/codec/image_pixels.h"

#include <algorithm>
#include <cstring>

#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

// Channel * Alpha / 255 rounded to nearest, exactly, without a division.
constexpr std::uint32_t MultiplyRounded(std::uint32_t Channel, std::uint32_t Alpha) {
  const std::uint32_t Product = Channel * Alpha + 128;
  return (Product + (Product >> 8)) >> 8;
}

}  // namespace

std::string CheckPictureSize(std::int64_t Width, std::int64_t Height) {
  if (Width <= 0 || Height <= 0)
    return "The picture has no pixels (" + std::to_string(Width) + " x " + std::to_string(Height) + ")";
  if (Width > MaxBitmapPixels || Height > MaxBitmapPixels || Width * Height > MaxBitmapPixels)
    return "The picture is too large: " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels (at most " +
           std::to_string(MaxBitmapPixels) + ")";
  return {};
}

void PremultiplyPixels(std::uint32_t* Pixels, std::size_t Count) {
  for (std::size_t I = 0; I < Count; ++I) {
    const std::uint32_t P = Pixels[I];
    const std::uint32_t A = P >> 24;
    if (A == 255) continue;
    if (A == 0) {
      Pixels[I] = 0;
      continue;
    }
    Pixels[I] = A << 24 | MultiplyRounded((P >> 16) & 0xFF, A) << 16 | MultiplyRounded((P >> 8) & 0xFF, A) << 8 |
                MultiplyRounded(P & 0xFF, A);
  }
}

void UnpremultiplyPixels(const std::uint32_t* Source, std::uint32_t* Target, std::size_t Count) {
  for (std::size_t I = 0; I < Count; ++I) {
    const std::uint32_t P = Source[I];
    const std::uint32_t A = P >> 24;
    if (A == 255 || A == 0) {
      Target[I] = A == 0 ? 0 : P;
      continue;
    }
    // Rounded to nearest, so that premultiplying again (rounded too) gives P back; a
    // channel above alpha (not premultiplied) is clamped.
    const auto Plain = [A](std::uint32_t Channel) { return std::min<std::uint32_t>((Channel * 255 + A / 2) / A, 255); };
    Target[I] = A << 24 | Plain((P >> 16) & 0xFF) << 16 | Plain((P >> 8) & 0xFF) << 8 | Plain(P & 0xFF);
  }
}

bool IsOpaque(const TkoBitmap& Bitmap) {
  const std::uint32_t* Pixels = Bitmap.GetBits();
  const std::size_t Count = static_cast<std::size_t>(Bitmap.GetWidth()) * static_cast<std::size_t>(Bitmap.GetHeight());
  for (std::size_t I = 0; I < Count; ++I)
    if (Pixels[I] < 0xFF000000u) return false;
  return true;
}

void CopyBitmap(const TkoBitmap& Source, TkoBitmap& Target) {
  if (&Source == &Target) return;
  Target.SetSize(Source.GetWidth(), Source.GetHeight());
  if (Source.IsEmpty()) return;
  const std::size_t Count = static_cast<std::size_t>(Source.GetWidth()) * static_cast<std::size_t>(Source.GetHeight());
  std::memcpy(Target.GetBits(), Source.GetBits(), Count * sizeof(std::uint32_t));
}

void OrientBitmap(const TkoBitmap& Source, int Orientation, TkoBitmap& Target) {
  if (Orientation < 1 || Orientation > 8) Orientation = 1;
  const std::int32_t W = Source.GetWidth();
  const std::int32_t H = Source.GetHeight();
  const bool Transposed = Orientation >= 5;
  Target.SetSize(Transposed ? H : W, Transposed ? W : H);
  if (Source.IsEmpty()) return;
  // Target pixel (X, Y) is source pixel Origin + X * StepX + Y * StepY; the comments give
  // its source coordinates.
  struct TWalk {
    std::ptrdiff_t Origin, StepX, StepY;
  };
  const std::ptrdiff_t Row = W;
  const std::ptrdiff_t Right = W - 1;
  const std::ptrdiff_t Bottom = std::ptrdiff_t{H - 1} * W;
  const TWalk Walks[] = {
      {0, 1, Row},                 // 1: (X, Y)
      {Right, -1, Row},            // 2: (W-1-X, Y)
      {Bottom + Right, -1, -Row},  // 3: (W-1-X, H-1-Y)
      {Bottom, 1, -Row},           // 4: (X, H-1-Y)
      {0, Row, 1},                 // 5: (Y, X)
      {Bottom, -Row, 1},           // 6: (Y, H-1-X)
      {Bottom + Right, -Row, -1},  // 7: (W-1-Y, H-1-X)
      {Right, Row, -1},            // 8: (W-1-Y, X)
  };
  const TWalk& Walk = Walks[Orientation - 1];
  const std::uint32_t* In = Source.GetBits();
  for (std::int32_t Y = 0; Y < Target.GetHeight(); ++Y) {
    std::uint32_t* Out = Target.GetScanline(Y);
    std::ptrdiff_t Index = Walk.Origin + Y * Walk.StepY;
    for (std::int32_t X = 0; X < Target.GetWidth(); ++X, Index += Walk.StepX) Out[X] = In[Index];
  }
}

}  // namespace ko

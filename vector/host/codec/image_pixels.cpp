// SPDX-License-Identifier: MIT
#include "vector/host/codec/image_pixels.h"

#include <algorithm>
#include <cstring>

#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

// Channel * Alpha / 255 rounded to nearest, exactly, without a division.
constexpr std::uint32_t MultiplyRounded(std::uint32_t Channel, std::uint32_t Alpha) {
  // Adding the high byte back stands in for dividing by 255. For example, Channel 100 and Alpha
  // 200 give 20128; then (20128 + 78) >> 8 = 78, and 100·200/255 ≈ 78.4.
  const std::uint32_t Product = Channel * Alpha + 128;
  return (Product + (Product >> 8)) >> 8;
}

}  // namespace

std::string CheckPictureSize(std::int64_t Width, std::int64_t Height) {
  // An empty text means accepted. The no-pixels case is checked first, so SizeFailure can tell
  // damage from excess size.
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
    // Opaque pixels stay unchanged, and fully transparent ones lose their colour entirely. For
    // example, 0x80FF0000 becomes 0x80800000.
    if (A == 255) continue;
    if (A == 0) {
      Pixels[I] = 0;
      continue;
    }
    Pixels[I] = A << 24 | MultiplyRounded((P >> 16) & 0xFF, A) << 16 | MultiplyRounded((P >> 8) & 0xFF, A) << 8 |
                MultiplyRounded(P & 0xFF, A);
  }
}

// Each pixel is read before its own slot is written, so Source and Target may be the same array.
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
  // Copying a bitmap onto itself does nothing.
  if (&Source == &Target) return;
  Target.SetSize(Source.GetWidth(), Source.GetHeight());
  if (Source.IsEmpty()) return;
  const std::size_t Count = static_cast<std::size_t>(Source.GetWidth()) * static_cast<std::size_t>(Source.GetHeight());
  // Both bitmaps are taken as one contiguous run of Width x Height pixels from GetBits.
  std::memcpy(Target.GetBits(), Source.GetBits(), Count * sizeof(std::uint32_t));
}

TkoOrientationWalk OrientationWalk(int Orientation, std::int32_t Width, std::int32_t Height) {
  // Values outside 1 to 8 act as 1, the picture kept as stored. Transposed orientations swap the
  // output width and height.
  if (Orientation < 1 || Orientation > 8) Orientation = 1;
  const bool Transposed = IsTransposed(Orientation);
  TkoOrientationWalk Walk;
  Walk.Width = Transposed ? Height : Width;
  Walk.Height = Transposed ? Width : Height;
  const std::ptrdiff_t Row = Walk.Width;
  const std::ptrdiff_t LastX = Walk.Width - 1;
  const std::ptrdiff_t LastRow = std::ptrdiff_t{Walk.Height - 1} * Row;
  // Upright position of stored (X, Y), for each orientation.
  switch (Orientation) {
    case 2:  // (W-1-X, Y)
      Walk = {LastX, -1, Row, Walk.Width, Walk.Height};
      break;
    case 3:  // (W-1-X, H-1-Y)
      Walk = {LastRow + LastX, -1, -Row, Walk.Width, Walk.Height};
      break;
    case 4:  // (X, H-1-Y)
      Walk = {LastRow, 1, -Row, Walk.Width, Walk.Height};
      break;
    case 5:  // (Y, X)
      Walk = {0, Row, 1, Walk.Width, Walk.Height};
      break;
    case 6:  // (H-1-Y, X)
      Walk = {LastX, Row, -1, Walk.Width, Walk.Height};
      break;
    case 7:  // (H-1-Y, W-1-X)
      Walk = {LastRow + LastX, -Row, -1, Walk.Width, Walk.Height};
      break;
    case 8:  // (Y, W-1-X)
      Walk = {LastRow, -Row, 1, Walk.Width, Walk.Height};
      break;
    default:  // (X, Y)
      Walk = {0, 1, Row, Walk.Width, Walk.Height};
      break;
  }
  return Walk;
}

int ComposeOrientations(int First, int Then) {
  // Found by where three pixels of a 2 x 3 picture end up: they tell all eight apart.
  const auto Place = [](int Orientation, std::int32_t Width, std::int32_t Height, std::ptrdiff_t X, std::ptrdiff_t Y,
                        std::int32_t& NewWidth) {
    const TkoOrientationWalk Walk = OrientationWalk(Orientation, Width, Height);
    NewWidth = Walk.Width;
    return Walk.Origin + X * Walk.StepX + Y * Walk.StepY;
  };
  const std::ptrdiff_t Points[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int Candidate = 1; Candidate <= 8; ++Candidate) {
    bool Same = true;
    for (const auto& P : Points) {
      std::int32_t Width1 = 0, Width2 = 0, Unused = 0;
      const std::ptrdiff_t Between = Place(First, 2, 3, P[0], P[1], Width1);
      // After First the 2 x 3 picture is either 2 x 3 or 3 x 2, so the width alone gives the
      // height.
      const std::int32_t Height1 = Width1 == 2 ? 3 : 2;
      // Between is turned back into a column and a row of the intermediate picture, so Then can
      // place that pixel in turn.
      const std::ptrdiff_t Final = Place(Then, Width1, Height1, Between % Width1, Between / Width1, Width2);
      Same = Same && Final == Place(Candidate, 2, 3, P[0], P[1], Unused);
    }
    if (Same) return Candidate;
  }
  return 1;
}

// Source is read while Target is resized and written, so the two must be different bitmaps. Rows
// are read in order and written to scattered places.
void OrientBitmap(const TkoBitmap& Source, int Orientation, TkoBitmap& Target) {
  const TkoOrientationWalk Walk = OrientationWalk(Orientation, Source.GetWidth(), Source.GetHeight());
  Target.SetSize(Walk.Width, Walk.Height);
  if (Source.IsEmpty()) return;
  std::uint32_t* Out = Target.GetBits();
  for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) {
    const std::uint32_t* In = Source.GetScanline(Y);
    std::ptrdiff_t Index = Walk.Origin + Y * Walk.StepY;
    for (std::int32_t X = 0; X < Source.GetWidth(); ++X, Index += Walk.StepX) Out[Index] = In[X];
  }
}

}  // namespace ko

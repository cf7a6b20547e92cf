// SPDX-License-Identifier: MIT
// TIFF files from outside: decoding never crashes, prints, reads past the end or
// allocates past the pixel cap; a refused file says why and leaves the bitmap alone; what
// decodes has the size the header declares and premultiplied pixels, and survives an encode
// and decode unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "vector/core/bitmap.h"
#include "vector/host/image_formats_p.h"

namespace {

constexpr std::uint32_t Sentinel = 0x12345678;

// Premultiplied: no colour channel above alpha.
bool Premultiplied(const ko::TkoBitmap& Bitmap) {
  const std::size_t Count = static_cast<std::size_t>(Bitmap.GetWidth()) * static_cast<std::size_t>(Bitmap.GetHeight());
  for (std::size_t I = 0; I < Count; ++I) {
    const std::uint32_t P = Bitmap.GetBits()[I];
    const std::uint32_t A = P >> 24;
    if (((P >> 16) & 0xFF) > A || ((P >> 8) & 0xFF) > A || (P & 0xFF) > A) return false;
  }
  return true;
}

// Decodes into a bitmap holding one sentinel pixel; aborts on a broken promise.
bool Decode(std::span<const std::uint8_t> Data, const ko::TkoDecodeOptions& Options, ko::TkoBitmap& Out) {
  Out.SetSize(1, 1);
  Out.GetBits()[0] = Sentinel;
  const ko::TkoDecodeResult Result = ko::DecodeTiff(Data, Out, Options);
  if (!Result.Ok) {
    if (Result.Error.empty() || Out.GetWidth() != 1 || Out.GetHeight() != 1 || Out.GetBits()[0] != Sentinel)
      std::abort();
    return false;
  }
  if (Out.IsEmpty() || static_cast<std::int64_t>(Out.GetWidth()) * Out.GetHeight() > ko::MaxBitmapPixels ||
      !Premultiplied(Out))
    std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  std::int32_t Width = 0, Height = 0;
  const bool HasSize = ko::ReadTiffSize(Bytes, Width, Height);
  ko::TkoBitmap Picture;
  if (!Decode(Bytes, {}, Picture)) return 0;
  if (HasSize && (Picture.GetWidth() != Width || Picture.GetHeight() != Height)) std::abort();

  std::string Encoded;
  if (!ko::EncodeTiff(Picture, "", Encoded).Ok) std::abort();
  ko::TkoBitmap Again;
  if (!Decode({reinterpret_cast<const std::uint8_t*>(Encoded.data()), Encoded.size()}, {}, Again)) std::abort();
  if (Again.GetWidth() != Picture.GetWidth() || Again.GetHeight() != Picture.GetHeight()) std::abort();
  const std::size_t Count =
      static_cast<std::size_t>(Picture.GetWidth()) * static_cast<std::size_t>(Picture.GetHeight());
  for (std::size_t I = 0; I < Count; ++I)
    if (Again.GetBits()[I] != Picture.GetBits()[I]) std::abort();
  return 0;
}

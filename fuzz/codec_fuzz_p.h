// SPDX-License-Identifier: MIT
// The promises every picture decoder keeps, checked by the codec fuzz targets: a refused
// file says why and leaves the bitmap as it was; what decodes is non-empty, within the
// pixel cap and premultiplied; a lossless format survives an encode and a decode.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_resample.h"

namespace ko::fuzz {

using DecodeFn = TkoDecodeResult (*)(std::span<const uint8_t>, TkoBitmap&, const TkoDecodeOptions&);
using EncodeFn = TkoDecodeResult (*)(const TkoBitmap&, std::string_view, std::string&);

// The most pixels a target decodes. A larger declared size is legal (an RLE BMP or a GIF
// screen declares one in a few bytes) and only costs memory: the picture, then encoding
// it again, would pass the fuzzer's memory limit, so such inputs are skipped.
inline constexpr int64_t MaxFuzzPixels = int64_t{1} << 24;

// True when the header declares more pixels than MaxFuzzPixels.
inline bool DeclaresTooMuch(std::span<const uint8_t> Data) {
  int32_t Width = 0, Height = 0;
  return ReadImageSize(Data, Width, Height) && int64_t{Width} * Height > MaxFuzzPixels;
}

inline std::span<const uint8_t> AsBytes(const std::string& S) {
  return {reinterpret_cast<const uint8_t*>(S.data()), S.size()};
}

inline size_t PixelCount(const TkoBitmap& B) {
  return static_cast<size_t>(B.GetWidth()) * static_cast<size_t>(B.GetHeight());
}

// No colour channel above alpha.
inline bool Premultiplied(const TkoBitmap& Bitmap) {
  for (size_t I = 0; I < PixelCount(Bitmap); ++I) {
    const uint32_t P = Bitmap.GetBits()[I];
    const uint32_t A = P >> 24;
    if (((P >> 16) & 0xFF) > A || ((P >> 8) & 0xFF) > A || (P & 0xFF) > A) return false;
  }
  return true;
}

inline bool SamePixels(const TkoBitmap& A, const TkoBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  for (size_t I = 0; I < PixelCount(A); ++I)
    if (A.GetBits()[I] != B.GetBits()[I]) return false;
  return true;
}

// Decodes into a bitmap holding one sentinel pixel; aborts on a broken promise.
inline bool CheckedDecode(DecodeFn Decode, std::span<const uint8_t> Data, const TkoDecodeOptions& Options,
                          TkoBitmap& Out) {
  constexpr uint32_t Sentinel = 0x12345678;
  Out.SetSize(1, 1);
  Out.GetBits()[0] = Sentinel;
  const TkoDecodeResult Result = Decode(Data, Out, Options);
  if (!Result.Ok) {
    if (Result.Error.empty() || Result.Kind == TkoImageError::None || Out.GetWidth() != 1 || Out.GetHeight() != 1 ||
        Out.GetBits()[0] != Sentinel)
      std::abort();
    return false;
  }
  if (Out.IsEmpty() || static_cast<int64_t>(Out.GetWidth()) * Out.GetHeight() > MaxBitmapPixels || !Premultiplied(Out))
    std::abort();
  return true;
}

// Decoding into a 5 x 3 thumbnail (pixels scattered, rows partial, in any order) gives
// that size, premultiplied, whenever the whole picture decodes.
inline void CheckThumbnail(TkoSinkDecoder Decode, std::span<const uint8_t> Data, bool WholeDecoded) {
  TkoReducingSink Sink(5, 3);
  if (!RunDecoder(Decode, Data, Sink, {}).Ok) {
    if (WholeDecoded) std::abort();
    return;
  }
  TkoBitmap Thumbnail;
  Sink.Finish(Thumbnail);
  const bool Transposed = Thumbnail.GetWidth() == 3;
  if (Thumbnail.GetWidth() != (Transposed ? 3 : 5) || Thumbnail.GetHeight() != (Transposed ? 5 : 3) ||
      !Premultiplied(Thumbnail))
    std::abort();
}

// A lossless format: encoding what decoded and decoding it again gives the same pixels.
inline void CheckLosslessRoundTrip(DecodeFn Decode, EncodeFn Encode, const TkoBitmap& Picture) {
  std::string Encoded;
  if (!Encode(Picture, "", Encoded).Ok) std::abort();
  TkoBitmap Again;
  if (!CheckedDecode(Decode, AsBytes(Encoded), {}, Again) || !SamePixels(Picture, Again)) std::abort();
}

}  // namespace ko::fuzz

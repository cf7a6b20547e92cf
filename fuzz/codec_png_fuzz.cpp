// SPDX-License-Identifier: MIT
// PNG files from outside: decoding never crashes, reads past the end or allocates
// past the pixel cap; a refused file says why and leaves the bitmap alone; what decodes has
// the size the header declares and premultiplied pixels, and survives an encode and decode
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/codec_fuzz_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  if (ko::fuzz::DeclaresTooMuch(Bytes)) return 0;
  std::int32_t Width = 0, Height = 0;
  const bool HasSize = ko::ReadPngSize(Bytes, Width, Height);
  ko::TkoBitmap Picture;
  const bool Decoded = ko::fuzz::CheckedDecode(ko::DecodePng, Bytes, {}, Picture);
  ko::fuzz::CheckThumbnail(ko::DecodePng, Bytes, Decoded);
  if (!Decoded) return 0;
  if (HasSize && (Picture.GetWidth() != Width || Picture.GetHeight() != Height)) std::abort();

  ko::fuzz::CheckLosslessRoundTrip(ko::DecodePng, ko::EncodePng, Picture);
  return 0;
}

// SPDX-License-Identifier: MIT
// JPEG files from outside: decoding never crashes, hangs, reads past the end or
// allocates past the pixel cap; a refused file says why and leaves the bitmap alone; what
// decodes has the size the header declares (upright), premultiplied pixels, decodes at a
// fit size no smaller than asked, and encodes again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/codec_fuzz_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  if (ko::fuzz::DeclaresTooMuch(Bytes)) return 0;
  std::int32_t Width = 0, Height = 0;
  const bool HasSize = ko::ReadJpegSize(Bytes, Width, Height);
  ko::TkoBitmap Picture;
  const bool Decoded = ko::fuzz::CheckedDecode(ko::DecodeJpeg, Bytes, {}, Picture);
  ko::fuzz::CheckThumbnail(ko::DecodeJpeg, Bytes, Decoded);
  if (!Decoded) return 0;
  if (HasSize && (Picture.GetWidth() != Width || Picture.GetHeight() != Height)) std::abort();

  // At a fit size, through the embedded thumbnail where there is one: never below it
  // unless the picture itself is smaller.
  ko::TkoDecodeOptions Options;
  Options.FitWidth = 7;
  Options.FitHeight = 5;
  Options.UseEmbeddedThumbnail = true;
  ko::TkoBitmap Scaled;
  if (ko::fuzz::CheckedDecode(ko::DecodeJpeg, Bytes, Options, Scaled) &&
      (Scaled.GetWidth() < std::min(7, Picture.GetWidth()) || Scaled.GetHeight() < std::min(5, Picture.GetHeight())))
    std::abort();

  std::string Encoded;
  if (!ko::EncodeJpeg(Picture, "quality=50", Encoded).Ok) std::abort();
  return 0;
}

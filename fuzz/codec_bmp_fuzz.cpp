// SPDX-License-Identifier: MIT
// BMP files from outside: decoding never crashes or reads past the end; a failure says why
// and leaves the bitmap empty; what decodes has the size the header declares and survives
// writing as BMP and reading again pixel for pixel.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/codec_fuzz_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  std::int32_t Width = 0, Height = 0;
  const bool HaveSize = ko::ReadBmpSize(Bytes, Width, Height);
  if (ko::fuzz::DeclaresTooMuch(Bytes)) return 0;
  ko::TkoBitmap Out;
  const ko::TkoDecodeResult Result = ko::DecodeBmp(Bytes, Out, {});
  ko::fuzz::CheckThumbnail(ko::DecodeBmp, Bytes, Result.Ok);
  if (!Result.Ok) {
    if (Result.Error.empty() || !Out.IsEmpty()) std::abort();
    return 0;
  }
  if (!HaveSize || Out.GetWidth() != Width || Out.GetHeight() != Height) std::abort();

  // A picture with no visible pixel reads back opaque (all-zero alpha means no alpha).
  bool AnyAlpha = false;
  const size_t Count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  for (size_t I = 0; I < Count && !AnyAlpha; ++I) AnyAlpha = (Out.GetBits()[I] >> 24) != 0;
  if (!AnyAlpha) return 0;
  std::string File;
  if (!ko::EncodeBmp(Out, "", File).Ok) std::abort();
  ko::TkoBitmap Again;
  if (!ko::DecodeBmp(ko::fuzz::AsBytes(File), Again, {}).Ok || !ko::fuzz::SamePixels(Out, Again)) std::abort();
  return 0;
}

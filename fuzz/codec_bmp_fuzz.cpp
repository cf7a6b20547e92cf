// SPDX-License-Identifier: MIT
// BMP files from outside: decoding never crashes or reads past the end; a failure says why
// and leaves the bitmap empty; what decodes has the size the header declares and survives
// writing as BMP and reading again pixel for pixel.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "vector/core/bitmap.h"
#include "vector/host/image_formats_p.h"

namespace {

std::span<const std::uint8_t> AsBytes(const std::string& S) {
  return {reinterpret_cast<const std::uint8_t*>(S.data()), S.size()};
}

bool SamePixels(const ko::TkoBitmap& A, const ko::TkoBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  const size_t Count = static_cast<size_t>(A.GetWidth()) * static_cast<size_t>(A.GetHeight());
  for (size_t I = 0; I < Count; ++I)
    if (A.GetBits()[I] != B.GetBits()[I]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  std::int32_t Width = 0, Height = 0;
  const bool HaveSize = ko::ReadBmpSize(Bytes, Width, Height);
  // Legal but huge pictures (RLE can declare one in a few bytes) only cost memory here.
  if (HaveSize && std::int64_t{Width} * Height > (std::int64_t{1} << 24)) return 0;
  ko::TkoBitmap Out;
  const ko::TkoDecodeResult Result = ko::DecodeBmp(Bytes, Out, {});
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
  if (!ko::DecodeBmp(AsBytes(File), Again, {}).Ok || !SamePixels(Out, Again)) std::abort();
  return 0;
}

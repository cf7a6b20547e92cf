// SPDX-License-Identifier: MIT
// GIF files from outside: decoding never crashes or reads past the end; a failure says why
// and leaves the bitmap empty; what decodes has the logical screen's size (or a bigger
// first frame's), and writes a GIF that reads back to the same pixels whenever its
// colours fit one palette.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

#include "fuzz/codec_fuzz_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  std::int32_t Width = 0, Height = 0;
  const bool HaveSize = ko::ReadGifSize(Bytes, Width, Height);
  if (ko::fuzz::DeclaresTooMuch(Bytes)) return 0;
  ko::TkoBitmap Out;
  const ko::TkoDecodeResult Result = ko::DecodeGif(Bytes, Out, {});
  ko::fuzz::CheckThumbnail(ko::DecodeGif, Bytes, Result.Ok);
  if (!Result.Ok) {
    if (Result.Error.empty() || !Out.IsEmpty()) std::abort();
    return 0;
  }
  // The logical screen, or a first frame that does not fit in it.
  if (HaveSize && !(Out.GetWidth() == Width && Out.GetHeight() == Height) && Out.GetWidth() <= Width &&
      Out.GetHeight() <= Height)
    std::abort();

  const size_t Count = static_cast<size_t>(Out.GetWidth()) * static_cast<size_t>(Out.GetHeight());
  std::set<std::uint32_t> Opaque;
  bool Transparent = false;
  for (size_t I = 0; I < Count; ++I) {
    const std::uint32_t P = Out.GetBits()[I];
    if (P == 0)
      Transparent = true;
    else if ((P >> 24) == 255)
      Opaque.insert(P);
    else
      std::abort();  // GIF pixels are opaque or transparent
  }
  std::string File;
  if (Out.GetWidth() > 65535 || Out.GetHeight() > 65535) return 0;
  if (!ko::EncodeGif(Out, "", File).Ok) std::abort();
  ko::TkoBitmap Again;
  const std::span<const std::uint8_t> Written(reinterpret_cast<const std::uint8_t*>(File.data()), File.size());
  if (!ko::DecodeGif(Written, Again, {}).Ok || Again.GetWidth() != Out.GetWidth() ||
      Again.GetHeight() != Out.GetHeight())
    std::abort();
  if (Opaque.size() + (Transparent ? 1 : 0) <= 256)
    for (size_t I = 0; I < Count; ++I)
      if (Again.GetBits()[I] != Out.GetBits()[I]) std::abort();
  return 0;
}

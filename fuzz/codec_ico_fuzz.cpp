// SPDX-License-Identifier: MIT
// ICO files from outside, decoded with and without a fit size: never a crash or a read
// past the end; a failure says why and leaves the bitmap empty; a success gives pixels.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/codec_fuzz_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  std::int32_t Width = 0, Height = 0;
  const bool HaveSize = ko::ReadIcoSize(Bytes, Width, Height);
  if (ko::fuzz::DeclaresTooMuch(Bytes)) return 0;
  for (const std::int32_t Fit : {0, 16, 48}) {
    ko::TkoDecodeOptions Options;
    Options.FitWidth = Options.FitHeight = Fit;
    ko::TkoBitmap Out;
    const ko::TkoDecodeResult Result = ko::DecodeIco(Bytes, Out, Options);
    if (Result.Ok ? Out.IsEmpty() || !HaveSize : Result.Error.empty() || !Out.IsEmpty()) std::abort();
  }
  return 0;
}

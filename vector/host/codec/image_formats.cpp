// SPDX-License-Identifier: MIT
#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_pixels.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {
namespace {
bool StartsWith(std::span<const uint8_t> Data, std::string_view Magic) {
  return Data.size() >= Magic.size() && std::memcmp(Data.data(), Magic.data(), Magic.size()) == 0;
}
}  // namespace

TkoDecodeResult SizeFailure(std::int64_t Width, std::int64_t Height) {
  const bool NoPixels = Width <= 0 || Height <= 0;
  return Failure(NoPixels ? TkoImageError::Damaged : TkoImageError::TooLarge, CheckPictureSize(Width, Height));
}

TkoDecodeResult RunDecoder(TkoSinkDecoder Decode, std::span<const uint8_t> Data, TkoPictureSink& Sink,
                           const TkoDecodeOptions& Options) {
  // A sink that cannot hold the picture raises between library calls; it ends here.
  try {
    return Decode(Data, Sink, Options);
  } catch (const EOutOfResources& E) {
    return Failure(TkoImageError::TooLarge, E.what());
  } catch (const std::bad_alloc&) {
    return Failure(TkoImageError::NoMemory, "Not enough memory for the picture");
  }
}

TkoDecodeResult DecodeToBitmap(TkoSinkDecoder Decode, std::span<const uint8_t> Data, TkoBitmap& Out,
                               const TkoDecodeOptions& Options) {
  TkoBitmapSink Sink;
  const TkoDecodeResult Result = RunDecoder(Decode, Data, Sink, Options);
  if (Result.Ok) Sink.Finish(Out);
  return Result;
}

TkoImageFormat DetectImageFormat(std::span<const uint8_t> Data) {
  if (StartsWith(Data, "\x89PNG\r\n\x1A\n")) return TkoImageFormat::Png;
  if (StartsWith(Data, "\xFF\xD8\xFF")) return TkoImageFormat::Jpeg;
  if (StartsWith(Data, "GIF87a") || StartsWith(Data, "GIF89a")) return TkoImageFormat::Gif;
  if (StartsWith(Data, "BM")) return TkoImageFormat::Bmp;
  if (StartsWith(Data, std::string_view("II*\0", 4)) || StartsWith(Data, std::string_view("MM\0*", 4)))
    return TkoImageFormat::Tiff;
  if (StartsWith(Data, std::string_view("\0\0\1\0", 4))) return TkoImageFormat::Ico;
  return TkoImageFormat::Unknown;
}

TkoImageFormat FormatFromName(std::string_view Name) {
  if (SameText(Name, "png")) return TkoImageFormat::Png;
  if (SameText(Name, "jpg") || SameText(Name, "jpeg")) return TkoImageFormat::Jpeg;
  if (SameText(Name, "bmp")) return TkoImageFormat::Bmp;
  if (SameText(Name, "gif")) return TkoImageFormat::Gif;
  if (SameText(Name, "tif") || SameText(Name, "tiff")) return TkoImageFormat::Tiff;
  return TkoImageFormat::Unknown;
}

TkoImageFormat FormatFromExtension(std::string_view FileName) {
  const size_t Dot = FileName.rfind('.');
  const size_t Slash = FileName.rfind('/');
  if (Dot == std::string_view::npos || (Slash != std::string_view::npos && Dot < Slash)) return TkoImageFormat::Unknown;
  return FormatFromName(FileName.substr(Dot + 1));
}

std::optional<std::string> FindParam(std::string_view Params, std::string_view Name) {
  std::optional<std::string> Value;
  std::string Rest(Params);
  while (!Rest.empty()) {
    const std::string Token = GetToken(Rest, " ");
    const size_t Equals = Token.find('=');
    if (Equals == std::string::npos) continue;
    std::string Key = Token.substr(0, Equals);
    std::string Text = Token.substr(Equals + 1);
    // GetToken trims what surrounds a token; these trim what surrounds the "=".
    Key = GetToken(Key, "");
    if (SameText(Key, Name)) Value = GetToken(Text, "");
  }
  return Value;
}

bool ParamToInteger(std::string_view Text, int32_t& Value) {
  int32_t Parsed = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size()) return false;
  Value = Parsed;
  return true;
}

bool ReadImageSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height) {
  switch (DetectImageFormat(Data)) {
    case TkoImageFormat::Bmp:
      return ReadBmpSize(Data, Width, Height);
    case TkoImageFormat::Jpeg:
      return ReadJpegSize(Data, Width, Height);
    case TkoImageFormat::Png:
      return ReadPngSize(Data, Width, Height);
    case TkoImageFormat::Gif:
      return ReadGifSize(Data, Width, Height);
    case TkoImageFormat::Tiff:
      return ReadTiffSize(Data, Width, Height);
    case TkoImageFormat::Ico:
      return ReadIcoSize(Data, Width, Height);
    case TkoImageFormat::Unknown:
      break;
  }
  return false;
}

}  // namespace ko

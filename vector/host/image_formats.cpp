// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "vector/core/unicode.h"
#include "vector/host/image_formats_p.h"

namespace ko {
namespace {
// True only when Data holds at least as many bytes as Magic and begins with them; the size check
// comes first, so memcmp never reads past a short buffer and an empty Data matches nothing.
bool StartsWith(std::span<const uint8_t> Data, std::string_view Magic) {
  return Data.size() >= Magic.size() && std::memcmp(Data.data(), Magic.data(), Magic.size()) == 0;
}
}  // namespace

// Signatures are tried in this order and the first match wins; a buffer that matches none gives
// Unknown.
TkoImageFormat DetectImageFormat(std::span<const uint8_t> Data) {
  if (StartsWith(Data, "\x89PNG\r\n\x1A\n")) return TkoImageFormat::Png;
  if (StartsWith(Data, "\xFF\xD8\xFF")) return TkoImageFormat::Jpeg;
  if (StartsWith(Data, "GIF87a") || StartsWith(Data, "GIF89a")) return TkoImageFormat::Gif;
  if (StartsWith(Data, "BM")) return TkoImageFormat::Bmp;
  // The TIFF and ICO signatures contain zero bytes, so their views are built with an explicit
  // length of 4; a plain literal would end at its first zero byte.
  if (StartsWith(Data, std::string_view("II*\0", 4)) || StartsWith(Data, std::string_view("MM\0*", 4)))
    return TkoImageFormat::Tiff;
  if (StartsWith(Data, std::string_view("\0\0\1\0", 4))) return TkoImageFormat::Ico;
  return TkoImageFormat::Unknown;
}

// Only png, jpg/jpeg, bmp and gif have names here; any other name, tiff and ico included, gives
// Unknown.
TkoImageFormat FormatFromName(std::string_view Name) {
  if (SameText(Name, "png")) return TkoImageFormat::Png;
  if (SameText(Name, "jpg") || SameText(Name, "jpeg")) return TkoImageFormat::Jpeg;
  if (SameText(Name, "bmp")) return TkoImageFormat::Bmp;
  if (SameText(Name, "gif")) return TkoImageFormat::Gif;
  return TkoImageFormat::Unknown;
}

TkoImageFormat FormatFromExtension(std::string_view FileName) {
  const size_t Dot = FileName.rfind('.');
  const size_t Slash = FileName.rfind('/');
  // Unknown when there is no dot or the last dot lies before the last '/', as in "dir.v2/file";
  // only '/' counts as a separator here.
  if (Dot == std::string_view::npos || (Slash != std::string_view::npos && Dot < Slash)) return TkoImageFormat::Unknown;
  return FormatFromName(FileName.substr(Dot + 1));
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// The picture formats behind the default codec, one decoder and encoder per format over
// bytes in memory. Private to the codec: TkoImageCodec picks the format and these do the
// work. Every decoder checks the declared size against MaxBitmapPixels before it
// allocates, never reads past the data, and on failure leaves Out untouched and says why.
// All of them are safe to call from several threads at once.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vector/core/base/errors.h"

namespace ko {

class TkoBitmap;
class TkoPictureSink;

enum class TkoImageFormat : uint8_t { Unknown, Bmp, Jpeg, Png, Gif, Tiff, Ico };

// The format the data's leading bytes announce (never the file name's extension).
TkoImageFormat DetectImageFormat(std::span<const uint8_t> Data);
// The format a file name's extension asks for when saving ("a.JPG" → Jpeg); Unknown when
// the extension names no format this codec writes.
TkoImageFormat FormatFromExtension(std::string_view FileName);
// The format a format name asks for ("png", "jpeg", "jpg", "bmp", "gif", "tif", "tiff",
// any case).
TkoImageFormat FormatFromName(std::string_view Name);

// The value of the last "Name=value" token of a parameter text (tokens cut at blanks,
// name and value trimmed, the name in any letter case); nullopt when there is none.
std::optional<std::string> FindParam(std::string_view Params, std::string_view Name);
// A parameter value as a decimal integer ("80", "-1"); false for any other text.
bool ParamToInteger(std::string_view Text, int32_t& Value);

// A file read at offsets. A decoder that seeks through its file (TIFF) reads it from here
// when the caller gives one, so a large file is never held whole.
class TkoFileInput {
 public:
  virtual ~TkoFileInput() = default;
  virtual uint64_t Size() const = 0;
  // Up to Count bytes from Offset; fewer only at the end of the file. Raises EFileError.
  virtual size_t ReadAt(uint64_t Offset, void* Buffer, size_t Count) const = 0;
};

struct TkoDecodeOptions {
  // When both are above 0, a decoder may decode at a reduced scale that still covers this
  // size (JPEG's DCT scaling, the best ICO entry); the caller reduces further.
  int32_t FitWidth = 0;
  int32_t FitHeight = 0;
  // With a fit size, a decoder may decode the thumbnail the file embeds (a JPEG's EXIF
  // thumbnail) instead, when it covers the fit size and has the picture's proportions.
  bool UseEmbeddedThumbnail = false;
  // The most memory a decoder may hold beside the sink's picture for data it needs whole
  // at once (a progressive JPEG's coefficients); 0 for no budget but the pixel cap's.
  int64_t MemoryBudget = 0;
  // The whole file, for a TIFF decoder, which then takes only the format's signature from
  // the data.
  const TkoFileInput* Input = nullptr;
};

// The result of a decode: pixels in Out (premultiplied ARGB, rows from the top), upright.
struct TkoDecodeResult {
  bool Ok = false;
  std::string Error;  // what was wrong, for the user, when not Ok
  TkoImageError Kind = TkoImageError::None;
};

inline TkoDecodeResult Succeeded() { return {true, {}, TkoImageError::None}; }
inline TkoDecodeResult Failure(TkoImageError Kind, std::string Error) { return {false, std::move(Error), Kind}; }
// CheckPictureSize's refusal: no pixels is damage, too many is a size this codec refuses.
TkoDecodeResult SizeFailure(std::int64_t Width, std::int64_t Height);

// Runs Body, which calls into a C library that reports errors by longjmp to Jump; false
// when it jumped. Body's frame is left by longjmp, so it must hold nothing that needs a
// destructor.
template <class TBody>
bool RunProtected(std::jmp_buf& Jump, TBody&& Body) {
  if (setjmp(Jump) != 0) return false;
  Body();
  return true;
}

// Each decoder puts the picture it reads into Sink (picture_sink.h); only the sink's
// Finish, called by the caller on success, replaces the caller's bitmap.
TkoDecodeResult DecodeBmp(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeJpeg(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodePng(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeGif(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeTiff(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeIco(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options);

using TkoSinkDecoder = TkoDecodeResult (*)(std::span<const uint8_t>, TkoPictureSink&, const TkoDecodeOptions&);
// Decode, with a sink that cannot hold the picture (EOutOfResources, std::bad_alloc)
// turned into a failure.
TkoDecodeResult RunDecoder(TkoSinkDecoder Decode, std::span<const uint8_t> Data, TkoPictureSink& Sink,
                           const TkoDecodeOptions& Options);
// The whole picture, upright, into Out; Out is left as it was when decoding fails.
TkoDecodeResult DecodeToBitmap(TkoSinkDecoder Decode, std::span<const uint8_t> Data, TkoBitmap& Out,
                               const TkoDecodeOptions& Options);
inline TkoDecodeResult DecodeBmp(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeBmp, Data, Out, Options);
}
inline TkoDecodeResult DecodeJpeg(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeJpeg, Data, Out, Options);
}
inline TkoDecodeResult DecodePng(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodePng, Data, Out, Options);
}
inline TkoDecodeResult DecodeGif(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeGif, Data, Out, Options);
}
inline TkoDecodeResult DecodeTiff(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeTiff, Data, Out, Options);
}
inline TkoDecodeResult DecodeIco(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeIco, Data, Out, Options);
}

// The width and height a picture declares, read from its header without decoding;
// false when the header cannot be read. The size is the upright one a decoder gives (a
// JPEG's EXIF orientation may swap it). ReadImageSize picks the format from the data and
// calls the format's own reader.
bool ReadImageSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadBmpSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadJpegSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadPngSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadGifSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadTiffSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadTiffSize(const TkoFileInput& Input, int32_t& Width, int32_t& Height);
bool ReadIcoSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);

// Encoders append the file image to Out. Params is the parameter text of the save call
// ("quality=90" for JPEG; "dither=1" for GIF); unknown keys are ignored. Bitmap holds
// premultiplied pixels; files get plain colours.
TkoDecodeResult EncodeBmp(const TkoBitmap& Bitmap, std::string_view Params, std::string& Out);
TkoDecodeResult EncodeJpeg(const TkoBitmap& Bitmap, std::string_view Params, std::string& Out);
TkoDecodeResult EncodePng(const TkoBitmap& Bitmap, std::string_view Params, std::string& Out);
TkoDecodeResult EncodeGif(const TkoBitmap& Bitmap, std::string_view Params, std::string& Out);
TkoDecodeResult EncodeTiff(const TkoBitmap& Bitmap, std::string_view Params, std::string& Out);

}  // namespace ko

// SPDX-License-Identifier: MIT
// The picture formats behind the default codec, one decoder and encoder per format, the
// decoders reading a file or bytes in memory through TkoImageSource. Private to the
// codec: TkoImageCodec picks the format and these do the work. Every decoder checks the
// declared size against MaxBitmapPixels before it allocates, never reads past the data,
// and on failure leaves Out untouched and says why. All of them are safe to call from
// several threads at once.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The bytes of a picture, read at offsets: a file through its descriptor, bytes in
// memory, or a part of another source (an icon's entry). Decoders read through it with a
// bounded buffer, so a large file is never held whole; a source is read by one decoder at
// a time.
class TkoImageSource {
 public:
  virtual ~TkoImageSource() = default;
  virtual uint64_t Size() const = 0;
  // Up to Count bytes from Offset; fewer only at the end of the data. A read that fails
  // answers what it has and is kept, for GetReadError: a decoder's library cannot take an
  // exception through its frames.
  size_t Read(uint64_t Offset, void* Buffer, size_t Count) const;
  // Why a read failed, for the decode's failure (FileFailed); empty while none has.
  const std::string& GetReadError() const { return ReadError_; }
  // What the file system said then.
  TkoFileErrorCode GetReadErrorCode() const { return ReadErrorCode_; }

 protected:
  // As Read; raises EFileError when the data cannot be read.
  virtual size_t ReadAt(uint64_t Offset, void* Buffer, size_t Count) const = 0;

 private:
  mutable std::string ReadError_;
  mutable TkoFileErrorCode ReadErrorCode_ = TkoFileErrorCode::Other;
};

// Bytes in memory, which the caller keeps alive.
class TkoMemorySource : public TkoImageSource {
 public:
  explicit TkoMemorySource(std::span<const uint8_t> Data) : Data_(Data) {}
  uint64_t Size() const override { return Data_.size(); }

 protected:
  size_t ReadAt(uint64_t Offset, void* Buffer, size_t Count) const override;

 private:
  std::span<const uint8_t> Data_;
};

// Length bytes of Source from Start on, as a source of its own; a part that passes the
// end of Source is cut there.
class TkoSourcePart : public TkoImageSource {
 public:
  TkoSourcePart(const TkoImageSource& Source, uint64_t Start, uint64_t Length);
  uint64_t Size() const override { return Length_; }

 protected:
  size_t ReadAt(uint64_t Offset, void* Buffer, size_t Count) const override;

 private:
  const TkoImageSource& Source_;
  uint64_t Start_;
  uint64_t Length_;
};

// Reads a source in order through one fixed buffer, with seeks; what a decoder's library
// pulls its bytes from.
class TkoSourceReader {
 public:
  static constexpr size_t BufferSize = 64 * 1024;

  explicit TkoSourceReader(const TkoImageSource& Source);
  TkoSourceReader(const TkoSourceReader&) = delete;
  TkoSourceReader& operator=(const TkoSourceReader&) = delete;

  uint64_t Size() const { return Source_.Size(); }
  uint64_t Tell() const { return Position_; }
  uint64_t Left() const { return Position_ < Size() ? Size() - Position_ : 0; }
  // A position past the end is kept: reads there answer nothing.
  void Seek(uint64_t Position) { Position_ = Position; }
  // Up to Count bytes from the position on, which moves past them; fewer at the end.
  size_t Read(void* Buffer, size_t Count);
  // The buffered bytes from the position on (refilled when none are), without moving
  // past them; empty at the end.
  std::span<const uint8_t> Peek();
  void Skip(size_t Count) { Position_ += Count; }
  // The bytes from the position on, at most Limit of them, moved past.
  std::vector<uint8_t> ReadBytes(size_t Limit);

 private:
  const TkoImageSource& Source_;
  std::unique_ptr<uint8_t[]> Buffer_;
  uint64_t BufferStart_ = 0;
  size_t BufferFill_ = 0;
  uint64_t Position_ = 0;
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

// The format Source's leading bytes announce.
TkoImageFormat DetectImageFormat(const TkoImageSource& Source);

// Each decoder puts the picture it reads into Sink (picture_sink.h); only the sink's
// Finish, called by the caller on success, replaces the caller's bitmap.
TkoDecodeResult DecodeBmp(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeJpeg(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodePng(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeGif(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeTiff(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options);
TkoDecodeResult DecodeIco(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options);

using TkoSinkDecoder = TkoDecodeResult (*)(const TkoImageSource&, TkoPictureSink&, const TkoDecodeOptions&);
// Decode, with a sink that cannot hold the picture (EOutOfResources, std::bad_alloc)
// turned into a failure, and so is a source that could not be read (FileFailed).
TkoDecodeResult RunDecoder(TkoSinkDecoder Decode, const TkoImageSource& Source, TkoPictureSink& Sink,
                           const TkoDecodeOptions& Options);
inline TkoDecodeResult RunDecoder(TkoSinkDecoder Decode, std::span<const uint8_t> Data, TkoPictureSink& Sink,
                                  const TkoDecodeOptions& Options) {
  return RunDecoder(Decode, TkoMemorySource(Data), Sink, Options);
}
// The whole picture, upright, into Out; Out is left as it was when decoding fails.
TkoDecodeResult DecodeToBitmap(TkoSinkDecoder Decode, std::span<const uint8_t> Data, TkoBitmap& Out,
                               const TkoDecodeOptions& Options);

// The decoders over bytes in memory.
inline TkoDecodeResult DecodeBmp(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  return DecodeBmp(TkoMemorySource(Data), Sink, Options);
}
inline TkoDecodeResult DecodeBmp(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeBmp, Data, Out, Options);
}
inline TkoDecodeResult DecodeJpeg(std::span<const uint8_t> Data, TkoPictureSink& Sink,
                                  const TkoDecodeOptions& Options) {
  return DecodeJpeg(TkoMemorySource(Data), Sink, Options);
}
inline TkoDecodeResult DecodeJpeg(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeJpeg, Data, Out, Options);
}
inline TkoDecodeResult DecodePng(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  return DecodePng(TkoMemorySource(Data), Sink, Options);
}
inline TkoDecodeResult DecodePng(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodePng, Data, Out, Options);
}
inline TkoDecodeResult DecodeGif(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  return DecodeGif(TkoMemorySource(Data), Sink, Options);
}
inline TkoDecodeResult DecodeGif(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeGif, Data, Out, Options);
}
inline TkoDecodeResult DecodeTiff(std::span<const uint8_t> Data, TkoPictureSink& Sink,
                                  const TkoDecodeOptions& Options) {
  return DecodeTiff(TkoMemorySource(Data), Sink, Options);
}
inline TkoDecodeResult DecodeTiff(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeTiff, Data, Out, Options);
}
inline TkoDecodeResult DecodeIco(std::span<const uint8_t> Data, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  return DecodeIco(TkoMemorySource(Data), Sink, Options);
}
inline TkoDecodeResult DecodeIco(std::span<const uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& Options) {
  return DecodeToBitmap(DecodeIco, Data, Out, Options);
}

// The width and height a picture declares, read from its header without decoding;
// false when the header cannot be read. The size is the upright one a decoder gives (a
// JPEG's EXIF orientation may swap it). ReadImageSize picks the format from the data and
// calls the format's own reader.
bool ReadImageSize(const TkoImageSource& Source, int32_t& Width, int32_t& Height);
bool ReadBmpSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadJpegSize(const TkoImageSource& Source, int32_t& Width, int32_t& Height);
bool ReadPngSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadGifSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadTiffSize(const TkoImageSource& Source, int32_t& Width, int32_t& Height);
bool ReadIcoSize(const TkoImageSource& Source, int32_t& Width, int32_t& Height);
// The same over bytes in memory.
bool ReadImageSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadJpegSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
bool ReadTiffSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);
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

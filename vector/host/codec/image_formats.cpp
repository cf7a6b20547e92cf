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
// Compares raw bytes, so a signature may hold zero bytes; it must then be built with an explicit
// length, as the TIFF and ICO checks below do, because a string_view built from a plain literal
// stops at its first zero. Data shorter than the signature never matches.
bool StartsWith(std::span<const uint8_t> Data, std::string_view Magic) {
  return Data.size() >= Magic.size() && std::memcmp(Data.data(), Magic.data(), Magic.size()) == 0;
}
}  // namespace

// Meant only for a size CheckPictureSize refused. For example, 0 x 10 gives Damaged, and 100000 x
// 100000 gives TooLarge with the checker's text. A size the checker accepts would give TooLarge
// with an empty text.
TkoDecodeResult SizeFailure(std::int64_t Width, std::int64_t Height) {
  const bool NoPixels = Width <= 0 || Height <= 0;
  return Failure(NoPixels ? TkoImageError::Damaged : TkoImageError::TooLarge, CheckPictureSize(Width, Height));
}

// Both failures answer 0, so the decoder sees the data end there. Only the first failure is kept,
// so a later read cannot overwrite the cause. Running out of memory leaves the file error code as
// it was.
size_t TkoImageSource::Read(uint64_t Offset, void* Buffer, size_t Count) const {
  try {
    return ReadAt(Offset, Buffer, Count);
  } catch (const EFileError& E) {
    if (ReadError_.empty()) {
      ReadError_ = E.what();
      ReadErrorCode_ = E.GetCode();
    }
  } catch (const std::bad_alloc&) {
    if (ReadError_.empty()) ReadError_ = "Not enough memory to read the picture";
  }
  return 0;
}

size_t TkoMemorySource::ReadAt(uint64_t Offset, void* Buffer, size_t Count) const {
  // For example, with 100 bytes held, a read at offset 90 for 64 bytes answers 10, and a read at
  // offset 100 answers 0.
  if (Offset >= Data_.size()) return 0;
  Count = static_cast<size_t>(std::min<uint64_t>(Count, Data_.size() - Offset));
  std::memcpy(Buffer, Data_.data() + Offset, Count);
  return Count;
}

// Start_ is declared before Length_ and so is clamped first, which keeps Source.Size() - Start_
// from wrapping. For example, with a 100-byte source, Start 80 and Length 50 give a part of 20
// bytes, and Start 150 gives an empty part at 100.
TkoSourcePart::TkoSourcePart(const TkoImageSource& Source, uint64_t Start, uint64_t Length)
    : Source_(Source), Start_(std::min(Start, Source.Size())), Length_(std::min(Length, Source.Size() - Start_)) {}

size_t TkoSourcePart::ReadAt(uint64_t Offset, void* Buffer, size_t Count) const {
  if (Offset >= Length_) return 0;
  // A failed read is kept by the whole source, which its decode's caller looks at.
  return Source_.Read(Start_ + Offset, Buffer, static_cast<size_t>(std::min<uint64_t>(Count, Length_ - Offset)));
}

// The one buffer is allocated here, for the reader's whole life; std::bad_alloc leaves the
// constructor.
TkoSourceReader::TkoSourceReader(const TkoImageSource& Source) : Source_(Source), Buffer_(new uint8_t[BufferSize]) {}

std::span<const uint8_t> TkoSourceReader::Peek() {
  // Refills only when the position lies outside the window already held. For example, with
  // 0..65535 held, position 70000 refills from 70000. At or past Size the fill is 0, so the answer
  // is empty.
  if (Position_ < BufferStart_ || Position_ >= BufferStart_ + BufferFill_) {
    BufferStart_ = Position_;
    BufferFill_ = Position_ < Size() ? Source_.Read(Position_, Buffer_.get(), BufferSize) : 0;
  }
  // Without a refill the position lies inside the window, so Skipped is below BufferFill_; after a
  // refill it is 0.
  const auto Skipped = static_cast<size_t>(Position_ - BufferStart_);
  return {Buffer_.get() + Skipped, BufferFill_ - Skipped};
}

// For example, a read of 100000 bytes with 1000 bytes held copies those 1000 first. The remaining
// 99000 then reach past the window and go straight into Out.
size_t TkoSourceReader::Read(void* Buffer, size_t Count) {
  auto* Out = static_cast<uint8_t*>(Buffer);
  size_t Done = 0;
  while (Done < Count) {
    // Large reads skip the buffer: the bytes would only be copied twice.
    if (Count - Done >= BufferSize && (Position_ < BufferStart_ || Position_ >= BufferStart_ + BufferFill_)) {
      const size_t Got = Position_ < Size() ? Source_.Read(Position_, Out + Done, Count - Done) : 0;
      Position_ += Got;
      Done += Got;
      // A source that ends or fails answers 0; stopping here keeps the loop from spinning and
      // leaves Done short of Count.
      if (Got == 0) break;
      continue;
    }
    const std::span<const uint8_t> Held = Peek();
    if (Held.empty()) break;
    const size_t Taken = std::min(Held.size(), Count - Done);
    std::memcpy(Out + Done, Held.data(), Taken);
    Position_ += Taken;
    Done += Taken;
  }
  return Done;
}

std::vector<uint8_t> TkoSourceReader::ReadBytes(size_t Limit) {
  // Sized to at most what is left, so Limit bounds the allocation. It is shrunk to what really
  // arrived, so a failed read gives a shorter vector, not zeros.
  std::vector<uint8_t> Bytes(static_cast<size_t>(std::min<uint64_t>(Limit, Left())));
  Bytes.resize(Read(Bytes.data(), Bytes.size()));
  return Bytes;
}

TkoDecodeResult RunDecoder(TkoSinkDecoder Decode, const TkoImageSource& Source, TkoPictureSink& Sink,
                           const TkoDecodeOptions& Options) {
  // A sink that cannot hold the picture raises between library calls; it ends here.
  try {
    // The read error is consulted only when the decoder failed, since a failed read looks to the
    // decoder like data ending early.
    TkoDecodeResult Result = Decode(Source, Sink, Options);
    // Data that could not be read is no damage of the picture's.
    if (!Result.Ok && !Source.GetReadError().empty()) return Failure(TkoImageError::FileFailed, Source.GetReadError());
    return Result;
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
  // Finish runs only on success, which is what leaves Out as it was after any failure.
  if (Result.Ok) Sink.Finish(Out);
  return Result;
}

namespace {

// The leading bytes that tell a format and hold the size of a BMP, PNG or GIF.
constexpr size_t SignatureBytes = 64;

std::vector<uint8_t> ReadHead(const TkoImageSource& Source, size_t Count) {
  // A short file or a failed read gives fewer bytes than asked for, which only makes the signature
  // and size checks fail.
  std::vector<uint8_t> Head(static_cast<size_t>(std::min<uint64_t>(Count, Source.Size())));
  Head.resize(Source.Read(0, Head.data(), Head.size()));
  return Head;
}

}  // namespace

TkoImageFormat DetectImageFormat(const TkoImageSource& Source) {
  return DetectImageFormat(ReadHead(Source, SignatureBytes));
}

TkoImageFormat DetectImageFormat(std::span<const uint8_t> Data) {
  if (StartsWith(Data, "\x89PNG\r\n\x1A\n")) return TkoImageFormat::Png;
  if (StartsWith(Data, "\xFF\xD8\xFF")) return TkoImageFormat::Jpeg;
  if (StartsWith(Data, "GIF87a") || StartsWith(Data, "GIF89a")) return TkoImageFormat::Gif;
  // "BM" is two bytes, so it is tried after the longer signatures.
  if (StartsWith(Data, "BM")) return TkoImageFormat::Bmp;
  if (StartsWith(Data, std::string_view("II*\0", 4)) || StartsWith(Data, std::string_view("MM\0*", 4)))
    return TkoImageFormat::Tiff;
  if (StartsWith(Data, std::string_view("\0\0\1\0", 4))) return TkoImageFormat::Ico;
  return TkoImageFormat::Unknown;
}

// No name answers Ico, so a name never chooses ICO for writing.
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
  // Only '/' counts as a separator. For example, "dir.v2/photo" gives Unknown, "a.tar.png" gives
  // Png and "a.JPG" gives Jpeg.
  if (Dot == std::string_view::npos || (Slash != std::string_view::npos && Dot < Slash)) return TkoImageFormat::Unknown;
  return FormatFromName(FileName.substr(Dot + 1));
}

std::optional<std::string> FindParam(std::string_view Params, std::string_view Name) {
  std::optional<std::string> Value;
  std::string Rest(Params);
  while (!Rest.empty()) {
    const std::string Token = GetToken(Rest, " ");
    const size_t Equals = Token.find('=');
    // A token with no "=" is skipped.
    if (Equals == std::string::npos) continue;
    std::string Key = Token.substr(0, Equals);
    std::string Text = Token.substr(Equals + 1);
    // GetToken trims what surrounds a token; these trim what surrounds the "=".
    Key = GetToken(Key, "");
    // A later match overwrites an earlier one, so "quality=80 quality=90" answers "90".
    if (SameText(Key, Name)) Value = GetToken(Text, "");
  }
  return Value;
}

bool ParamToInteger(std::string_view Text, int32_t& Value) {
  int32_t Parsed = 0;
  // Decimal only. Overflow ("3000000000"), trailing text ("80%"), a leading "+" or a blank, and
  // the empty text all answer false and leave Value unchanged.
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size()) return false;
  Value = Parsed;
  return true;
}

bool ReadImageSize(const TkoImageSource& Source, int32_t& Width, int32_t& Height) {
  const std::vector<uint8_t> Head = ReadHead(Source, SignatureBytes);
  // The 64-byte head carries the size for BMP, PNG and GIF. JPEG, TIFF and ICO get the whole
  // source because their size lies further in. Unknown answers false with Width and Height
  // untouched.
  switch (DetectImageFormat(Head)) {
    case TkoImageFormat::Bmp:
      return ReadBmpSize(Head, Width, Height);
    case TkoImageFormat::Jpeg:
      return ReadJpegSize(Source, Width, Height);
    case TkoImageFormat::Png:
      return ReadPngSize(Head, Width, Height);
    case TkoImageFormat::Gif:
      return ReadGifSize(Head, Width, Height);
    case TkoImageFormat::Tiff:
      return ReadTiffSize(Source, Width, Height);
    case TkoImageFormat::Ico:
      return ReadIcoSize(Source, Width, Height);
    case TkoImageFormat::Unknown:
      break;
  }
  return false;
}

bool ReadImageSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height) {
  // The memory source is a temporary that lives only for this call, so it holds nothing
  // afterwards.
  return ReadImageSize(TkoMemorySource(Data), Width, Height);
}

bool ReadJpegSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height) {
  return ReadJpegSize(TkoMemorySource(Data), Width, Height);
}

bool ReadTiffSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height) {
  return ReadTiffSize(TkoMemorySource(Data), Width, Height);
}

bool ReadIcoSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height) {
  return ReadIcoSize(TkoMemorySource(Data), Width, Height);
}

}  // namespace ko

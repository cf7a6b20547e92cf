// SPDX-License-Identifier: MIT
// JPEG through libjpeg-turbo: decoding at a reduced DCT scale when a fit size allows,
// straight into BGRA rows (the bitmap's layout), CMYK converted here, the EXIF
// orientation applied so pictures come out upright; encoding from the unpremultiplied
// pixels. libjpeg reports errors by calling back; its callbacks here never print and
// never exit, they longjmp back to the one frame that called into the library.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h uses FILE and size_t without declaring them.
#include <jerror.h>
#include <jpeglib.h>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_pixels.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {
namespace {

// ---- The header, read by hand: size, EXIF orientation, EXIF thumbnail. ----

struct TJpegHeader {
  bool HasFrame = false;
  std::int32_t Width = 0;  // as stored, before the orientation is applied
  std::int32_t Height = 0;
  int Orientation = 1;
  std::vector<std::uint8_t> Thumbnail;  // the JPEG that EXIF embeds, if any
};

// Bounds-checked reads inside the TIFF structure of an EXIF segment.
class TExifReader {
 public:
  explicit TExifReader(std::span<const std::uint8_t> Tiff) : Tiff_(Tiff) {}
  bool ReadByteOrder() {
    if (Tiff_.size() < 8) return false;
    if (Tiff_[0] == 'I' && Tiff_[1] == 'I')
      BigEndian_ = false;
    else if (Tiff_[0] == 'M' && Tiff_[1] == 'M')
      BigEndian_ = true;
    else
      return false;
    std::uint32_t Magic = 0;
    return U16(2, Magic) && Magic == 42;
  }
  bool U16(std::size_t At, std::uint32_t& Value) const {
    if (At > Tiff_.size() || Tiff_.size() - At < 2) return false;
    const std::uint8_t* P = Tiff_.data() + At;
    Value = BigEndian_ ? (std::uint32_t{P[0]} << 8 | P[1]) : (std::uint32_t{P[1]} << 8 | P[0]);
    return true;
  }
  bool U32(std::size_t At, std::uint32_t& Value) const {
    std::uint32_t A = 0, B = 0;
    if (!U16(At, A) || !U16(At + 2, B)) return false;
    Value = BigEndian_ ? (A << 16 | B) : (B << 16 | A);
    return true;
  }
  std::span<const std::uint8_t> Slice(std::uint32_t Offset, std::uint32_t Length) const {
    if (Offset > Tiff_.size() || Tiff_.size() - Offset < Length) return {};
    return Tiff_.subspan(Offset, Length);
  }

 private:
  std::span<const std::uint8_t> Tiff_;
  bool BigEndian_ = false;
};

constexpr std::uint32_t TagOrientation = 0x0112;
constexpr std::uint32_t TagThumbnailOffset = 0x0201;
constexpr std::uint32_t TagThumbnailLength = 0x0202;
constexpr std::uint32_t TypeShort = 3;

// Calls Visit(Tag, Type, EntryOffset) for each entry of the IFD at Offset; the offset of
// the next IFD, or 0.
template <class TVisit>
std::uint32_t WalkIfd(const TExifReader& Exif, std::uint32_t Offset, TVisit&& Visit) {
  std::uint32_t Count = 0;
  if (Offset == 0 || !Exif.U16(Offset, Count)) return 0;
  for (std::uint32_t I = 0; I < Count; ++I) {
    const std::size_t Entry = std::size_t{Offset} + 2 + std::size_t{I} * 12;
    std::uint32_t Tag = 0, Type = 0;
    if (!Exif.U16(Entry, Tag) || !Exif.U16(Entry + 2, Type)) return 0;
    Visit(Tag, Type, Entry);
  }
  std::uint32_t Next = 0;
  if (!Exif.U32(std::size_t{Offset} + 2 + std::size_t{Count} * 12, Next)) return 0;
  // A next IFD at or before this one would loop.
  return Next > Offset ? Next : 0;
}

void ReadExif(std::span<const std::uint8_t> Payload, TJpegHeader& Header) {
  static constexpr std::uint8_t ExifId[] = {'E', 'x', 'i', 'f', 0, 0};
  if (Payload.size() < sizeof ExifId || std::memcmp(Payload.data(), ExifId, sizeof ExifId) != 0) return;
  TExifReader Exif(Payload.subspan(sizeof ExifId));
  std::uint32_t First = 0;
  if (!Exif.ReadByteOrder() || !Exif.U32(4, First)) return;
  const std::uint32_t Second = WalkIfd(Exif, First, [&](std::uint32_t Tag, std::uint32_t Type, std::size_t Entry) {
    std::uint32_t Value = 0;
    if (Tag == TagOrientation && Type == TypeShort && Exif.U16(Entry + 8, Value) && Value >= 1 && Value <= 8)
      Header.Orientation = static_cast<int>(Value);
  });
  std::uint32_t ThumbnailOffset = 0, ThumbnailLength = 0;
  WalkIfd(Exif, Second, [&](std::uint32_t Tag, std::uint32_t /*Type*/, std::size_t Entry) {
    if (Tag == TagThumbnailOffset) Exif.U32(Entry + 8, ThumbnailOffset);
    if (Tag == TagThumbnailLength) Exif.U32(Entry + 8, ThumbnailLength);
  });
  if (ThumbnailOffset != 0 && ThumbnailLength != 0) {
    const std::span<const std::uint8_t> Thumbnail = Exif.Slice(ThumbnailOffset, ThumbnailLength);
    Header.Thumbnail.assign(Thumbnail.begin(), Thumbnail.end());
  }
}

bool IsFrameMarker(std::uint8_t Marker) {
  return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

// Walks the segments up to the first scan; a header it cannot follow gives HasFrame false.
// Only the frame header and the EXIF segment are read (64 KB at most each); the others
// are skipped.
TJpegHeader ScanJpegHeader(const TkoImageSource& Source) {
  TJpegHeader Header;
  bool SawExif = false;
  TkoSourceReader Reader(Source);
  std::uint8_t Bytes[4];
  if (Reader.Size() < 4 || Reader.Read(Bytes, 2) < 2 || Bytes[0] != 0xFF || Bytes[1] != 0xD8) return Header;
  while (Reader.Left() >= 4) {
    const std::uint64_t At = Reader.Tell();
    if (Reader.Read(Bytes, 4) < 4 || Bytes[0] != 0xFF) return Header;
    const std::uint8_t Marker = Bytes[1];
    if (Marker == 0xFF) {  // fill byte
      Reader.Seek(At + 1);
      continue;
    }
    if (Marker == 0xD9 || Marker == 0xDA) break;                 // end of image, start of scan
    if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7)) {  // no length
      Reader.Seek(At + 2);
      continue;
    }
    const std::size_t Length = std::size_t{Bytes[2]} << 8 | Bytes[3];
    if (Length < 2 || Reader.Size() - (At + 2) < Length) break;
    const bool Frame = IsFrameMarker(Marker) && !Header.HasFrame;
    const bool Exif = Marker == 0xE1 && !SawExif;
    if (Frame || Exif) {
      const std::vector<std::uint8_t> Payload = Reader.ReadBytes(Length - 2);
      if (Frame && Payload.size() >= 5) {
        Header.HasFrame = true;
        Header.Height = static_cast<std::int32_t>(std::uint32_t{Payload[1]} << 8 | Payload[2]);
        Header.Width = static_cast<std::int32_t>(std::uint32_t{Payload[3]} << 8 | Payload[4]);
      } else if (Exif && Payload.size() >= 6 && Payload[0] == 'E') {
        SawExif = true;
        ReadExif(Payload, Header);
      }
    }
    Reader.Seek(At + 2 + Length);
  }
  return Header;
}

// ---- libjpeg's error manager. ----

struct TJpegError {
  jpeg_error_mgr Manager;  // first, so libjpeg's pointer to it is a pointer to this
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  TkoImageError Kind = TkoImageError::Damaged;
};

// The kind of a libjpeg message code; most mean damaged data.
TkoImageError KindOfJpegError(int Code) {
  switch (Code) {
    case JWRN_JPEG_EOF:
    case JERR_INPUT_EOF:
    case JERR_INPUT_EMPTY:
      return TkoImageError::Truncated;
    case JERR_OUT_OF_MEMORY:
      return TkoImageError::NoMemory;
    case JERR_IMAGE_TOO_BIG:
    case JERR_NO_BACKING_STORE:
      return TkoImageError::TooLarge;
    case JERR_BAD_PRECISION:
    case JERR_NOT_COMPILED:
    case JERR_CCIR601_NOTIMPL:
      return TkoImageError::Unsupported;
    default:
      return TkoImageError::Damaged;
  }
}

[[noreturn]] void FailJpeg(j_common_ptr Info) {
  auto* Error = reinterpret_cast<TJpegError*>(Info->err);
  (*Info->err->format_message)(Info, Error->Message);
  Error->Kind = KindOfJpegError(Info->err->msg_code);
  std::longjmp(Error->Jump, 1);
}

// Warnings about damaged data are tolerated, as viewers do, except the end of the data
// coming early: libjpeg would show the missing part grey and call it a success.
void EmitJpegMessage(j_common_ptr Info, int Level) {
  if (Level >= 0) return;
  if (Info->err->msg_code == JWRN_JPEG_EOF) FailJpeg(Info);
  ++Info->err->num_warnings;
}

void IgnoreJpegOutput(j_common_ptr /*Info*/) {}

// Progressive files may hold any number of scans, each decoding the whole picture again;
// real encoders write about ten.
constexpr int MaxScans = 1000;

void CheckJpegProgress(j_common_ptr Info) {
  if (!Info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number <= MaxScans) return;
  auto* Error = reinterpret_cast<TJpegError*>(Info->err);
  std::snprintf(Error->Message, sizeof Error->Message, "The JPEG has more than %d scans", MaxScans);
  Error->Kind = TkoImageError::TooLarge;
  std::longjmp(Error->Jump, 1);
}

jpeg_error_mgr* InitError(TJpegError& Error) {
  jpeg_error_mgr* Manager = jpeg_std_error(&Error.Manager);
  Manager->error_exit = FailJpeg;
  Manager->emit_message = EmitJpegMessage;
  Manager->output_message = IgnoreJpegOutput;
  Error.Message[0] = 0;
  return Manager;
}

// Hands libjpeg the bytes of a source, a buffer of the reader's at a time.
struct TJpegSource {
  jpeg_source_mgr Manager{};  // first, so libjpeg's pointer to it is a pointer to this
  TkoSourceReader Reader;
  std::size_t Handed = 0;  // bytes from the reader's position on that libjpeg holds

  explicit TJpegSource(const TkoImageSource& Source);
};

TJpegSource& SourceOf(j_decompress_ptr Info) { return *reinterpret_cast<TJpegSource*>(Info->src); }

void InitSource(j_decompress_ptr /*Info*/) {}

boolean FillInput(j_decompress_ptr Info) {
  TJpegSource& Source = SourceOf(Info);
  Source.Reader.Skip(Source.Handed);
  const std::span<const std::uint8_t> Held = Source.Reader.Peek();
  Source.Handed = Held.size();
  if (Held.empty()) {
    // As libjpeg's own sources do: a warning (which fails the decode here) and an end
    // marker, so that libjpeg stops asking.
    static const JOCTET End[] = {0xFF, JPEG_EOI};
    WARNMS(Info, JWRN_JPEG_EOF);
    Source.Manager.next_input_byte = End;
    Source.Manager.bytes_in_buffer = sizeof End;
    return TRUE;
  }
  Source.Manager.next_input_byte = Held.data();
  Source.Manager.bytes_in_buffer = Held.size();
  return TRUE;
}

void SkipInput(j_decompress_ptr Info, long Count) {
  TJpegSource& Source = SourceOf(Info);
  if (Count <= 0) return;
  const auto Skipped = static_cast<std::size_t>(Count);
  if (Skipped <= Source.Manager.bytes_in_buffer) {
    Source.Manager.next_input_byte += Skipped;
    Source.Manager.bytes_in_buffer -= Skipped;
    return;
  }
  // Past what libjpeg holds: the next fill starts there.
  Source.Reader.Skip(Source.Handed + (Skipped - Source.Manager.bytes_in_buffer));
  Source.Handed = 0;
  Source.Manager.bytes_in_buffer = 0;
}

void TermSource(j_decompress_ptr /*Info*/) {}

TJpegSource::TJpegSource(const TkoImageSource& Source) : Reader(Source) {
  Manager.init_source = InitSource;
  Manager.fill_input_buffer = FillInput;
  Manager.skip_input_data = SkipInput;
  Manager.resync_to_restart = jpeg_resync_to_restart;
  Manager.term_source = TermSource;
}

struct TJpegDecoder {
  jpeg_decompress_struct Info{};
  TJpegError Error{};
  jpeg_progress_mgr Progress{};
  TJpegSource Source;
  bool Created = false;

  explicit TJpegDecoder(const TkoImageSource& Input) : Source(Input) {}
  TJpegDecoder(const TJpegDecoder&) = delete;
  TJpegDecoder& operator=(const TJpegDecoder&) = delete;
  ~TJpegDecoder() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
};

// The smallest DCT scale (in eighths) whose output still covers FitWidth x FitHeight.
unsigned ScaleFor(std::uint32_t Width, std::uint32_t Height, std::int32_t FitWidth, std::int32_t FitHeight) {
  if (FitWidth <= 0 || FitHeight <= 0) return 8;
  for (unsigned Eighths = 1; Eighths < 8; ++Eighths) {
    const std::uint64_t ScaledWidth = (std::uint64_t{Width} * Eighths + 7) / 8;
    const std::uint64_t ScaledHeight = (std::uint64_t{Height} * Eighths + 7) / 8;
    if (ScaledWidth >= static_cast<std::uint64_t>(FitWidth) && ScaledHeight >= static_cast<std::uint64_t>(FitHeight))
      return Eighths;
  }
  return 8;
}

// Stored CMYK to BGRA. Adobe's files store the inks inverted (255 = no ink).
void CmykToPixels(const JSAMPLE* Cmyk, std::uint32_t* Pixels, std::uint32_t Width, bool Inverted) {
  for (std::uint32_t X = 0; X < Width; ++X, Cmyk += 4) {
    std::uint32_t C = Cmyk[0], M = Cmyk[1], Y = Cmyk[2], K = Cmyk[3];
    if (!Inverted) {
      C = 255 - C;
      M = 255 - M;
      Y = 255 - Y;
      K = 255 - K;
    }
    const auto Channel = [K](std::uint32_t V) { return (V * K + 127) / 255; };
    Pixels[X] = 0xFF000000u | Channel(C) << 16 | Channel(M) << 8 | Channel(Y);
  }
}

// Decodes the picture into Sink, scaled to cover the fit size given in stored
// orientation. Budget bounds what libjpeg holds for the whole picture at once: the
// coefficients of a progressive or multi-scan file; 0 leaves the pixel cap's memory.
TkoDecodeResult DecodeStored(const TkoImageSource& Source, std::int32_t FitWidth, std::int32_t FitHeight,
                             int Orientation, std::int64_t Budget, TkoPictureSink& Sink) {
  TJpegDecoder D(Source);
  D.Info.err = InitError(D.Error);
  const auto LibraryFailure = [&D] {
    if (D.Error.Kind == TkoImageError::TooLarge && D.Info.err->msg_code == JERR_NO_BACKING_STORE)
      return Failure(TkoImageError::TooLarge,
                     "The JPEG needs its whole picture's data at once (progressive or multi-scan), more than the " +
                         std::to_string(D.Info.mem->max_memory_to_use >> 20) + " MB allowed here");
    return Failure(D.Error.Kind, std::string("JPEG: ") + D.Error.Message);
  };

  if (!RunProtected(D.Error.Jump, [&D] {
        jpeg_create_decompress(&D.Info);
        D.Created = true;
        D.Progress.progress_monitor = CheckJpegProgress;
        D.Info.progress = &D.Progress;
        D.Info.src = &D.Source.Manager;
        jpeg_read_header(&D.Info, TRUE);
      }))
    return LibraryFailure();

  // Before jpeg_start_decompress, which allocates for the whole picture.
  if (!CheckPictureSize(D.Info.image_width, D.Info.image_height).empty())
    return SizeFailure(D.Info.image_width, D.Info.image_height);
  const bool Cmyk = D.Info.jpeg_color_space == JCS_CMYK || D.Info.jpeg_color_space == JCS_YCCK;
  D.Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  D.Info.scale_num = ScaleFor(D.Info.image_width, D.Info.image_height, FitWidth, FitHeight);
  D.Info.scale_denom = 8;
  // Whole-picture buffers above the budget need a backing store, which this libjpeg
  // build refuses with an error instead of taking the memory.
  D.Info.mem->max_memory_to_use = static_cast<long>(Budget > 0 ? Budget : MaxBitmapPixels * 4);

  if (!RunProtected(D.Error.Jump, [&D] { jpeg_start_decompress(&D.Info); })) return LibraryFailure();
  if (!CheckPictureSize(D.Info.output_width, D.Info.output_height).empty())
    return SizeFailure(D.Info.output_width, D.Info.output_height);

  Sink.Begin(static_cast<std::int32_t>(D.Info.output_width), static_cast<std::int32_t>(D.Info.output_height),
             Orientation);
  std::vector<std::uint32_t> Row(D.Info.output_width);
  std::vector<JSAMPLE> CmykRow(Cmyk ? std::size_t{D.Info.output_width} * 4 : 0);
  const bool Inverted = D.Info.saw_Adobe_marker != 0;
  std::uint32_t* Pixels = Row.data();
  JSAMPLE* CmykBuffer = CmykRow.data();
  if (!RunProtected(D.Error.Jump, [&D, &Sink, Pixels, Cmyk, Inverted, CmykBuffer] {
        while (D.Info.output_scanline < D.Info.output_height) {
          const auto Y = static_cast<std::int32_t>(D.Info.output_scanline);
          JSAMPROW Target = Cmyk ? CmykBuffer : reinterpret_cast<JSAMPROW>(Pixels);
          jpeg_read_scanlines(&D.Info, &Target, 1);
          if (Cmyk) CmykToPixels(CmykBuffer, Pixels, D.Info.output_width, Inverted);
          Sink.PutRow(Y, Pixels);
        }
        jpeg_finish_decompress(&D.Info);
      }))
    return LibraryFailure();
  return Succeeded();
}

// True when the embedded thumbnail is worth decoding instead: it covers the fit size and
// has the picture's proportions (cameras pad 3:2 thumbnails to 4:3 with black bars).
bool ThumbnailFits(const TJpegHeader& Thumbnail, const TJpegHeader& Picture, std::int32_t FitWidth,
                   std::int32_t FitHeight) {
  if (!Thumbnail.HasFrame || Thumbnail.Width < FitWidth || Thumbnail.Height < FitHeight) return false;
  const double Cross = static_cast<double>(Thumbnail.Width) * Picture.Height;
  const double Expected = static_cast<double>(Thumbnail.Height) * Picture.Width;
  return Cross > Expected * 0.99 && Cross < Expected * 1.01;
}

// ---- Encoding. ----

// Appends libjpeg's output to a string through a fixed buffer.
struct TJpegDestination {
  jpeg_destination_mgr Manager;  // first, so libjpeg's pointer to it is a pointer to this
  std::string* Out;
  JOCTET Buffer[65536];
};

void InitDestination(j_compress_ptr Info) {
  auto* Dest = reinterpret_cast<TJpegDestination*>(Info->dest);
  Dest->Manager.next_output_byte = Dest->Buffer;
  Dest->Manager.free_in_buffer = sizeof Dest->Buffer;
}

void Append(j_compress_ptr Info, std::size_t Count) {
  auto* Dest = reinterpret_cast<TJpegDestination*>(Info->dest);
  bool Failed = false;
  try {
    Dest->Out->append(reinterpret_cast<const char*>(Dest->Buffer), Count);
  } catch (...) {
    Failed = true;
  }
  // Raised outside the handler: the longjmp must not leave a live exception behind.
  if (Failed) ERREXIT1(Info, JERR_OUT_OF_MEMORY, 0);
}

boolean EmptyDestination(j_compress_ptr Info) {
  auto* Dest = reinterpret_cast<TJpegDestination*>(Info->dest);
  Append(Info, sizeof Dest->Buffer);
  InitDestination(Info);
  return TRUE;
}

void TermDestination(j_compress_ptr Info) {
  auto* Dest = reinterpret_cast<TJpegDestination*>(Info->dest);
  Append(Info, sizeof Dest->Buffer - Dest->Manager.free_in_buffer);
}

struct TJpegEncoder {
  jpeg_compress_struct Info{};
  TJpegError Error{};
  TJpegDestination Destination{};
  bool Created = false;

  TJpegEncoder() = default;
  TJpegEncoder(const TJpegEncoder&) = delete;
  TJpegEncoder& operator=(const TJpegEncoder&) = delete;
  ~TJpegEncoder() {
    if (Created) jpeg_destroy_compress(&Info);
  }
};

}  // namespace

bool ReadJpegSize(const TkoImageSource& Source, std::int32_t& Width, std::int32_t& Height) {
  const TJpegHeader Header = ScanJpegHeader(Source);
  if (!Header.HasFrame || Header.Width == 0 || Header.Height == 0) return false;
  const bool Transposed = Header.Orientation >= 5;
  Width = Transposed ? Header.Height : Header.Width;
  Height = Transposed ? Header.Width : Header.Height;
  return true;
}

TkoDecodeResult DecodeJpeg(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  const TJpegHeader Header = ScanJpegHeader(Source);
  // The fit size is upright; the decoder scales the picture as stored.
  const bool Transposed = IsTransposed(Header.Orientation);
  const std::int32_t FitWidth = Transposed ? Options.FitHeight : Options.FitWidth;
  const std::int32_t FitHeight = Transposed ? Options.FitWidth : Options.FitHeight;

  TkoDecodeResult Result;
  const TkoMemorySource Thumbnail(Header.Thumbnail);
  if (Options.UseEmbeddedThumbnail && FitWidth > 0 && FitHeight > 0 && !Header.Thumbnail.empty() &&
      ThumbnailFits(ScanJpegHeader(Thumbnail), Header, FitWidth, FitHeight))
    Result = DecodeStored(Thumbnail, FitWidth, FitHeight, Header.Orientation, Options.MemoryBudget, Sink);
  // A damaged thumbnail is no reason to fail: the picture itself may be fine.
  if (!Result.Ok) Result = DecodeStored(Source, FitWidth, FitHeight, Header.Orientation, Options.MemoryBudget, Sink);
  return Result;
}

TkoDecodeResult EncodeJpeg(const TkoBitmap& Bitmap, std::string_view Params, std::string& Out) {
  if (Bitmap.IsEmpty()) return Failure(TkoImageError::BadRequest, "The picture is empty");
  int32_t Quality = 75;
  if (const auto Text = FindParam(Params, "quality"); Text && !ParamToInteger(*Text, Quality))
    return Failure(TkoImageError::BadRequest, "The JPEG quality \"" + *Text + "\" is not an integer");
  Quality = std::clamp(Quality, 1, 100);

  const auto Width = static_cast<JDIMENSION>(Bitmap.GetWidth());
  const auto Height = static_cast<JDIMENSION>(Bitmap.GetHeight());
  std::vector<std::uint32_t> Row;
  try {
    Row.resize(Width);
  } catch (const std::exception& E) {
    return Failure(TkoImageError::NoMemory, std::string("No memory to encode the picture: ") + E.what());
  }
  const std::size_t OldSize = Out.size();
  TJpegEncoder E;
  E.Info.err = InitError(E.Error);
  E.Destination.Manager.init_destination = InitDestination;
  E.Destination.Manager.empty_output_buffer = EmptyDestination;
  E.Destination.Manager.term_destination = TermDestination;
  E.Destination.Out = &Out;
  std::uint32_t* RowBuffer = Row.data();
  if (!RunProtected(E.Error.Jump, [&E, &Bitmap, Width, Height, Quality, RowBuffer] {
        jpeg_create_compress(&E.Info);
        E.Created = true;
        E.Info.dest = &E.Destination.Manager;
        E.Info.image_width = Width;
        E.Info.image_height = Height;
        // BGRX is the bitmap's byte order; the unused byte is the alpha, dropped.
        E.Info.in_color_space = JCS_EXT_BGRX;
        E.Info.input_components = 4;
        jpeg_set_defaults(&E.Info);
        jpeg_set_quality(&E.Info, Quality, TRUE);
        E.Info.optimize_coding = TRUE;
        if (Quality >= 90) {
          // Full-resolution colour: at these qualities chroma subsampling is the larger loss.
          E.Info.comp_info[0].h_samp_factor = 1;
          E.Info.comp_info[0].v_samp_factor = 1;
        }
        jpeg_start_compress(&E.Info, TRUE);
        while (E.Info.next_scanline < Height) {
          UnpremultiplyPixels(Bitmap.GetScanline(static_cast<std::int32_t>(E.Info.next_scanline)), RowBuffer, Width);
          JSAMPROW Samples = reinterpret_cast<JSAMPROW>(RowBuffer);
          jpeg_write_scanlines(&E.Info, &Samples, 1);
        }
        jpeg_finish_compress(&E.Info);
      })) {
    Out.resize(OldSize);
    return Failure(E.Error.Kind, std::string("JPEG: ") + E.Error.Message);
  }
  return Succeeded();
}

}  // namespace ko

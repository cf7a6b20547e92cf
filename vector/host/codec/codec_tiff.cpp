// SPDX-License-Identifier: MIT
// TIFF through libtiff over a picture source or, when writing, a string (TIFFClientOpenExt). Reading goes through
// libtiff's RGBA reader, which handles every photometric, bit depth and compression it
// knows and premultiplies unassociated alpha itself. libtiff's errors are routed into the
// result by a handler given to each open, so no call prints or shares state.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_pixels.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {
namespace {

// The name libtiff gives its messages for our data; stripped again from them.
constexpr const char* TiffName = "TIFF";

// The "file" libtiff reads or writes: the source it reads at offsets (strips may lie
// anywhere), or a growing string.
struct TMemoryFile {
  const TkoImageSource* Input = nullptr;
  std::string* Out = nullptr;
  std::uint64_t Position = 0;
  bool ShortRead = false;  // libtiff asked for bytes past the end
  std::uint64_t Size() const { return Out ? Out->size() : Input ? Input->Size() : 0; }
  bool ReadFailed() const { return Input && !Input->GetReadError().empty(); }
};

TMemoryFile& FileOf(thandle_t Handle) { return *static_cast<TMemoryFile*>(Handle); }

tmsize_t ReadMemory(thandle_t Handle, void* Buffer, tmsize_t Size) {
  TMemoryFile& File = FileOf(Handle);
  if (Size < 0 || !File.Input) return -1;
  const std::size_t Count = File.Input->Read(File.Position, Buffer, static_cast<std::size_t>(Size));
  if (File.ReadFailed()) return -1;
  if (Count < static_cast<std::size_t>(Size)) File.ShortRead = true;
  File.Position += Count;
  return static_cast<tmsize_t>(Count);
}

tmsize_t WriteMemory(thandle_t Handle, void* Buffer, tmsize_t Size) {
  TMemoryFile& File = FileOf(Handle);
  if (Size < 0 || !File.Out) return -1;
  const auto Count = static_cast<std::size_t>(Size);
  try {
    const auto Position = static_cast<std::size_t>(File.Position);
    if (File.Out->size() < Position + Count) File.Out->resize(Position + Count);
    std::memcpy(File.Out->data() + Position, Buffer, Count);
  } catch (...) {
    return -1;  // libtiff reports the short write
  }
  File.Position += Count;
  return Size;
}

toff_t SeekMemory(thandle_t Handle, toff_t Offset, int Whence) {
  TMemoryFile& File = FileOf(Handle);
  // libtiff passes negative moves as wrapped unsigned values; unsigned arithmetic undoes it.
  std::uint64_t Base = 0;
  if (Whence == SEEK_CUR)
    Base = File.Position;
  else if (Whence == SEEK_END)
    Base = File.Size();
  else if (Whence != SEEK_SET)
    return static_cast<toff_t>(-1);
  const std::uint64_t Target = Base + Offset;
  // A position past 2^62 is a wrapped negative one, or nothing a picture needs.
  if (Target > (std::uint64_t{1} << 62)) return static_cast<toff_t>(-1);
  File.Position = Target;
  return Target;
}

int CloseMemory(thandle_t /*Handle*/) { return 0; }

toff_t SizeOfMemory(thandle_t Handle) { return FileOf(Handle).Size(); }

// Nothing is mapped: every read goes through ReadMemory, which notices a file cut short
// (a mapped file is bounds-checked by libtiff, which only says so in words).
int MapMemory(thandle_t /*Handle*/, void** /*Base*/, toff_t* /*Size*/) { return 0; }

void UnmapMemory(thandle_t /*Handle*/, void* /*Base*/, toff_t /*Size*/) {}

// Keeps the first error of the open: later ones are mostly its consequences.
int RecordError(TIFF* /*Tiff*/, void* UserData, const char* Module, const char* Format, va_list Arguments) {
  auto* Message = static_cast<std::string*>(UserData);
  if (!Message->empty()) return 1;
  char Text[512];
  std::vsnprintf(Text, sizeof Text, Format, Arguments);
  try {
    if (Module && *Module && std::strcmp(Module, TiffName) != 0) *Message = std::string(Module) + ": ";
    *Message += Text;
  } catch (...) {
  }
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The process-wide handlers print to stderr; the per-open ones replace them, but a
// message raised where no open's handler reaches must stay quiet as well.
void SilenceGlobalHandlers() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

struct TTiffCloser {
  void operator()(TIFF* Tiff) const { TIFFClose(Tiff); }
};
using TTiffPtr = std::unique_ptr<TIFF, TTiffCloser>;

// libtiff's own allocations for one strip or tile; the picture's pixels are ours.
constexpr tmsize_t MaxTiffAllocation = tmsize_t{1} << 30;

// MaxAllocation bounds each of libtiff's own allocations (a thumbnail's budget).
TTiffPtr OpenTiff(TMemoryFile& File, const char* Mode, std::string& Error, tmsize_t MaxAllocation = MaxTiffAllocation) {
  SilenceGlobalHandlers();
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> Options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  if (!Options) {
    Error = "No memory to open the TIFF";
    return nullptr;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(Options.get(), RecordError, &Error);
  TIFFOpenOptionsSetWarningHandlerExtR(Options.get(), IgnoreWarning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(Options.get(), MaxAllocation);
  TTiffPtr Tiff(TIFFClientOpenExt(TiffName, Mode, &File, ReadMemory, WriteMemory, SeekMemory, CloseMemory, SizeOfMemory,
                                  MapMemory, UnmapMemory, Options.get()));
  if (!Tiff && Error.empty()) Error = "Cannot read the TIFF header";
  return Tiff;
}

TkoDecodeResult TiffFailure(const std::string& Error, const char* Fallback,
                            TkoImageError Kind = TkoImageError::Damaged) {
  return Failure(Kind, std::string("TIFF: ") + (Error.empty() ? Fallback : Error));
}

// A read that ran past the end of the data means the file is cut short.
TkoImageError ReadFailureKind(const TMemoryFile& File) {
  return File.ReadFailed() ? TkoImageError::FileFailed
         : File.ShortRead  ? TkoImageError::Truncated
                           : TkoImageError::Damaged;
}

struct TRgbaImageEnd {
  void operator()(TIFFRGBAImage* Image) const { TIFFRGBAImageEnd(Image); }
};

bool ReadDeclaredSize(TIFF* Tiff, std::uint32_t& Width, std::uint32_t& Height) {
  return TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &Width) == 1 && TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &Height) == 1;
}

// Strips larger than this are read a scanline at a time where the layout allows, also
// for a whole load: libtiff decodes a compressed strip (deflate, LZW, PackBits) as far as
// each scanline needs, so only the compressed strip and one row are held.
constexpr std::uint64_t LargeBandBytes = std::uint64_t{16} << 20;

// The stored layouts read by scanlines here: 8-bit unsigned samples, interleaved, grey,
// palette or RGB, with or without one alpha sample. libtiff's RGBA reader takes the rest.
struct TScanlineLayout {
  std::uint16_t Photometric = 0;
  std::uint16_t Samples = 0;
  bool Alpha = false;
  bool Associated = false;  // the colours are premultiplied already
  std::uint16_t* Map[3] = {};
  bool Map16 = false;  // palette entries span 16 bits (old files store 8)
};

bool ReadScanlineLayout(TIFF* Tiff, TScanlineLayout& Layout) {
  std::uint16_t Bits = 0, Planar = PLANARCONFIG_CONTIG, Format = SAMPLEFORMAT_UINT, Compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_BITSPERSAMPLE, &Bits);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLESPERPIXEL, &Layout.Samples);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_PLANARCONFIG, &Planar);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLEFORMAT, &Format);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_COMPRESSION, &Compression);
  if (TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &Layout.Photometric) != 1) return false;
  // JPEG in TIFF converts colours inside libtiff; it stays with the RGBA reader.
  if (Bits != 8 || Format != SAMPLEFORMAT_UINT || Compression == COMPRESSION_JPEG || Compression == COMPRESSION_OJPEG)
    return false;
  if (Planar != PLANARCONFIG_CONTIG && Layout.Samples > 1) return false;
  std::uint16_t Colours = 0;
  switch (Layout.Photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      Colours = 1;
      break;
    case PHOTOMETRIC_RGB:
      Colours = 3;
      break;
    case PHOTOMETRIC_PALETTE:
      Colours = 1;
      if (TIFFGetField(Tiff, TIFFTAG_COLORMAP, &Layout.Map[0], &Layout.Map[1], &Layout.Map[2]) != 1) return false;
      for (int C = 0; C < 3; ++C)
        for (int I = 0; I < 256; ++I) Layout.Map16 = Layout.Map16 || Layout.Map[C][I] >= 256;
      break;
    default:
      return false;
  }
  std::uint16_t ExtraCount = 0;
  std::uint16_t* Extra = nullptr;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_EXTRASAMPLES, &ExtraCount, &Extra);
  if (Layout.Samples == Colours) return true;
  if (Layout.Samples != Colours + 1 || ExtraCount != 1 || !Extra ||
      (Extra[0] != EXTRASAMPLE_ASSOCALPHA && Extra[0] != EXTRASAMPLE_UNASSALPHA))
    return false;
  Layout.Alpha = true;
  Layout.Associated = Extra[0] == EXTRASAMPLE_ASSOCALPHA;
  return true;
}

// One stored scanline as premultiplied A R G B.
void ConvertScanline(const TScanlineLayout& Layout, const std::uint8_t* Line, std::uint32_t* Pixels,
                     std::uint32_t Width) {
  const auto Entry = [&](int C, std::uint8_t I) -> std::uint32_t {
    return Layout.Map16 ? Layout.Map[C][I] >> 8 : Layout.Map[C][I] & 0xFF;
  };
  for (std::uint32_t X = 0; X < Width; ++X, Line += Layout.Samples) {
    std::uint32_t R, G, B;
    switch (Layout.Photometric) {
      case PHOTOMETRIC_RGB:
        R = Line[0], G = Line[1], B = Line[2];
        break;
      case PHOTOMETRIC_PALETTE:
        R = Entry(0, Line[0]), G = Entry(1, Line[0]), B = Entry(2, Line[0]);
        break;
      case PHOTOMETRIC_MINISWHITE:
        R = G = B = 255u - Line[0];
        break;
      default:
        R = G = B = Line[0];
        break;
    }
    const std::uint32_t A = Layout.Alpha ? Line[Layout.Samples - 1] : 255u;
    // Associated alpha may hold colours above their alpha: clamped, as the RGBA path does.
    if (Layout.Associated) R = std::min(R, A), G = std::min(G, A), B = std::min(B, A);
    Pixels[X] = A << 24 | R << 16 | G << 8 | B;
  }
  if (Layout.Alpha && !Layout.Associated) PremultiplyPixels(Pixels, Width);
}

// The picture a scanline at a time into Sink. What libtiff holds is the compressed strip
// being decoded (no more than the file has) and one scanline; with a budget, a strip that
// would pass it is refused before anything is allocated.
TkoDecodeResult DecodeScanlines(TIFF* Tiff, const TMemoryFile& File, const std::string& Error,
                                const TScanlineLayout& Layout, std::uint32_t Width, std::uint32_t Height,
                                TkoPictureSink& Sink, std::int64_t Budget) {
  const tmsize_t LineSize = TIFFScanlineSize(Tiff);
  if (LineSize <= 0 || static_cast<std::uint64_t>(LineSize) < std::uint64_t{Width} * Layout.Samples)
    return TiffFailure(Error, "The TIFF declares no valid scanline");
  std::uint64_t Compressed = 0;
  for (std::uint32_t Strip = 0, Count = TIFFNumberOfStrips(Tiff); Strip < Count; ++Strip)
    Compressed = std::max(Compressed, std::min<std::uint64_t>(TIFFGetStrileByteCount(Tiff, Strip), File.Size()));
  const std::uint64_t Needed = Compressed + static_cast<std::uint64_t>(LineSize) + std::uint64_t{Width} * 4;
  if (Budget > 0 && Needed > static_cast<std::uint64_t>(Budget))
    return Failure(TkoImageError::TooLarge, "The TIFF stores its picture in compressed strips of " +
                                                std::to_string(Compressed >> 20) + " MB, more than the " +
                                                std::to_string(Budget >> 20) + " MB allowed here");
  std::uint16_t Orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_ORIENTATION, &Orientation);
  Sink.Begin(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height),
             Orientation >= 1 && Orientation <= 8 ? Orientation : 1);
  std::vector<std::uint8_t> Line(static_cast<std::size_t>(LineSize));
  std::vector<std::uint32_t> Pixels(Width);
  for (std::uint32_t Y = 0; Y < Height; ++Y) {
    // Rows in order: libtiff goes on decoding the strip where the last row ended.
    if (TIFFReadScanline(Tiff, Line.data(), Y, 0) < 0)
      return TiffFailure(Error, "The TIFF picture data is damaged", ReadFailureKind(File));
    ConvertScanline(Layout, Line.data(), Pixels.data(), Width);
    Sink.PutRow(static_cast<std::int32_t>(Y), Pixels.data());
  }
  return Succeeded();
}

}  // namespace

namespace {

bool ReadSize(TMemoryFile& File, std::int32_t& Width, std::int32_t& Height) {
  std::string Error;
  const TTiffPtr Tiff = OpenTiff(File, "r", Error);
  std::uint32_t W = 0, H = 0;
  if (!Tiff || !ReadDeclaredSize(Tiff.get(), W, H) || W == 0 || H == 0 || W > 0x7FFFFFFF || H > 0x7FFFFFFF)
    return false;
  Width = static_cast<std::int32_t>(W);
  Height = static_cast<std::int32_t>(H);
  return true;
}

}  // namespace

bool ReadTiffSize(const TkoImageSource& Source, std::int32_t& Width, std::int32_t& Height) {
  TMemoryFile File{&Source};
  return ReadSize(File, Width, Height);
}

TkoDecodeResult DecodeTiff(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  TMemoryFile File{&Source};
  std::string Error;
  const TTiffPtr Tiff = OpenTiff(
      File, "r", Error, Options.MemoryBudget > 0 ? static_cast<tmsize_t>(Options.MemoryBudget) : MaxTiffAllocation);
  if (!Tiff) return TiffFailure(Error, "Cannot read the TIFF header", ReadFailureKind(File));
  std::uint32_t Width = 0, Height = 0;
  if (!ReadDeclaredSize(Tiff.get(), Width, Height)) return TiffFailure(Error, "The TIFF declares no size");
  if (!CheckPictureSize(Width, Height).empty()) return SizeFailure(Width, Height);
  char Reason[1024] = {};
  if (!TIFFRGBAImageOK(Tiff.get(), Reason)) return Failure(TkoImageError::Unsupported, std::string("TIFF: ") + Reason);

  // Tiles are read one at a time, strips one strip at a time (all the picture's width).
  const bool Tiled = TIFFIsTiled(Tiff.get());
  std::uint32_t Band = 0, Columns = Width;
  if (Tiled) {
    TIFFGetField(Tiff.get(), TIFFTAG_TILELENGTH, &Band);
    TIFFGetField(Tiff.get(), TIFFTAG_TILEWIDTH, &Columns);
    Columns = std::clamp<std::uint32_t>(Columns, 1, Width);
  } else {
    TIFFGetFieldDefaulted(Tiff.get(), TIFFTAG_ROWSPERSTRIP, &Band);
  }
  Band = std::clamp<std::uint32_t>(Band, 1, Height);
  const std::uint64_t BandBytes = std::uint64_t{Columns} * Band * 4;
  const std::uint64_t BlockBytes =
      static_cast<std::uint64_t>(std::max<tmsize_t>(Tiled ? TIFFTileSize(Tiff.get()) : TIFFStripSize(Tiff.get()), 0));
  const std::uint64_t Allowed =
      Options.MemoryBudget > 0 ? static_cast<std::uint64_t>(Options.MemoryBudget) : LargeBandBytes;
  if (BandBytes + BlockBytes > Allowed) {
    if (TScanlineLayout Layout; !Tiled && ReadScanlineLayout(Tiff.get(), Layout))
      return DecodeScanlines(Tiff.get(), File, Error, Layout, Width, Height, Sink, Options.MemoryBudget);
    if (Options.MemoryBudget > 0)
      return Failure(TkoImageError::TooLarge, "The TIFF stores its picture in blocks of " + std::to_string(Band) +
                                                  " rows, more than the " + std::to_string(Options.MemoryBudget >> 20) +
                                                  " MB allowed here");
  }

  // libtiff's RGBA reader, one strip (or tile) at a time: each is decoded once and only
  // its pixels are held. Rows come as stored; the orientation tag, which has the meaning
  // of EXIF's, goes to the sink.
  TIFFRGBAImage Image{};
  if (!TIFFRGBAImageBegin(&Image, Tiff.get(), 1, Reason))
    return Failure(TkoImageError::Unsupported, std::string("TIFF: ") + Reason);
  const std::unique_ptr<TIFFRGBAImage, TRgbaImageEnd> ImageEnd(&Image);
  const int Orientation = Image.orientation >= 1 && Image.orientation <= 8 ? Image.orientation : 1;
  Image.req_orientation = static_cast<std::uint16_t>(Orientation);

  Sink.Begin(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height), Orientation);
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(BandBytes / 4));
  for (std::uint32_t First = 0; First < Height; First += Band) {
    const std::uint32_t Rows = std::min(Band, Height - First);
    for (std::uint32_t Left = 0; Left < Width; Left += Columns) {
      const std::uint32_t Count = std::min(Columns, Width - Left);
      Image.row_offset = static_cast<int>(First);
      Image.col_offset = static_cast<int>(Left);
      if (!TIFFRGBAImageGet(&Image, Pixels.data(), Count, Rows))
        return TiffFailure(Error, "The TIFF picture data is damaged", ReadFailureKind(File));
      // libtiff packs R in the low byte (A B G R from the top); the bitmap wants A R G B.
      // A file with associated alpha may hold colours above their alpha: clamped, so the
      // pixels are premultiplied whatever the file says.
      const std::size_t Held = std::size_t{Count} * Rows;
      for (std::size_t I = 0; I < Held; ++I) {
        const std::uint32_t P = Pixels[I];
        const std::uint32_t A = P >> 24;
        const auto Channel = [A](std::uint32_t V) { return std::min(V & 0xFF, A); };
        Pixels[I] = A << 24 | Channel(P) << 16 | Channel(P >> 8) << 8 | Channel(P >> 16);
      }
      for (std::uint32_t R = 0; R < Rows; ++R)
        Sink.Put(static_cast<std::int32_t>(First + R), static_cast<std::int32_t>(Left), 1,
                 Pixels.data() + std::size_t{R} * Count, static_cast<std::int32_t>(Count));
    }
  }
  return Succeeded();
}

TkoDecodeResult EncodeTiff(const TkoBitmap& Bitmap, std::string_view /*Params*/, std::string& Out) {
  if (Bitmap.IsEmpty()) return Failure(TkoImageError::BadRequest, "The picture is empty");
  const auto Width = static_cast<std::uint32_t>(Bitmap.GetWidth());
  const auto Height = static_cast<std::uint32_t>(Bitmap.GetHeight());
  const bool Opaque = IsOpaque(Bitmap);
  const std::uint16_t Samples = Opaque ? 3 : 4;

  std::string Bytes;
  TMemoryFile File{nullptr, &Bytes};
  std::string Error;
  try {
    std::vector<std::uint32_t> Plain(Width);
    std::vector<std::uint8_t> Row(std::size_t{Width} * Samples);
    TTiffPtr Tiff = OpenTiff(File, "w", Error);
    if (!Tiff) return TiffFailure(Error, "Cannot start the TIFF", TkoImageError::FileFailed);
    TIFF* T = Tiff.get();
    TIFFSetField(T, TIFFTAG_IMAGEWIDTH, Width);
    TIFFSetField(T, TIFFTAG_IMAGELENGTH, Height);
    TIFFSetField(T, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(T, TIFFTAG_SAMPLESPERPIXEL, Samples);
    TIFFSetField(T, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(T, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(T, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(T, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(T, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(T, TIFFTAG_XRESOLUTION, 96.0);
    TIFFSetField(T, TIFFTAG_YRESOLUTION, 96.0);
    TIFFSetField(T, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(T, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(T, 0));
    if (!Opaque) {
      const std::uint16_t Extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(T, TIFFTAG_EXTRASAMPLES, 1, Extra);
    }
    for (std::uint32_t Y = 0; Y < Height; ++Y) {
      UnpremultiplyPixels(Bitmap.GetScanline(static_cast<std::int32_t>(Y)), Plain.data(), Width);
      std::uint8_t* P = Row.data();
      for (const std::uint32_t V : Plain) {
        *P++ = static_cast<std::uint8_t>(V >> 16);
        *P++ = static_cast<std::uint8_t>(V >> 8);
        *P++ = static_cast<std::uint8_t>(V);
        if (!Opaque) *P++ = static_cast<std::uint8_t>(V >> 24);
      }
      if (TIFFWriteScanline(T, Row.data(), Y, 0) < 0)
        return TiffFailure(Error, "Cannot write the TIFF", TkoImageError::FileFailed);
    }
    // Close reports nothing; a flush that fails is the last chance to notice.
    if (!TIFFFlush(T)) return TiffFailure(Error, "Cannot write the TIFF", TkoImageError::FileFailed);
  } catch (const std::exception& E) {
    return Failure(TkoImageError::NoMemory, std::string("No memory to encode the picture: ") + E.what());
  }
  if (!Error.empty()) return TiffFailure(Error, "", TkoImageError::FileFailed);
  try {
    Out += Bytes;
  } catch (const std::exception& E) {
    return Failure(TkoImageError::NoMemory, std::string("No memory to encode the picture: ") + E.what());
  }
  return Succeeded();
}

}  // namespace ko

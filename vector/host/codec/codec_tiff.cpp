// SPDX-License-Identifier: MIT
// TIFF through libtiff over bytes in memory (TIFFClientOpenExt). Reading goes through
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

namespace ko {
namespace {

TkoDecodeResult Failure(std::string Error) { return {false, std::move(Error)}; }

// The name libtiff gives its messages for our data; stripped again from them.
constexpr const char* TiffName = "TIFF";

// The "file" libtiff reads or writes: the caller's bytes, or a growing string.
struct TMemoryFile {
  std::span<const std::uint8_t> Data;
  std::string* Out = nullptr;
  std::uint64_t Position = 0;
  std::uint64_t Size() const { return Out ? Out->size() : Data.size(); }
};

TMemoryFile& FileOf(thandle_t Handle) { return *static_cast<TMemoryFile*>(Handle); }

tmsize_t ReadMemory(thandle_t Handle, void* Buffer, tmsize_t Size) {
  TMemoryFile& File = FileOf(Handle);
  if (Size < 0 || File.Out) return -1;
  const std::uint64_t Available = File.Position < File.Data.size() ? File.Data.size() - File.Position : 0;
  const auto Count = static_cast<std::size_t>(std::min<std::uint64_t>(Available, static_cast<std::uint64_t>(Size)));
  if (Count > 0) std::memcpy(Buffer, File.Data.data() + File.Position, Count);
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

// Reading maps the caller's bytes, so libtiff reads strips without copying them.
int MapMemory(thandle_t Handle, void** Base, toff_t* Size) {
  TMemoryFile& File = FileOf(Handle);
  if (File.Out) return 0;
  *Base = const_cast<std::uint8_t*>(File.Data.data());  // libtiff only reads a mapped file opened for reading
  *Size = File.Data.size();
  return 1;
}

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

TTiffPtr OpenTiff(TMemoryFile& File, const char* Mode, std::string& Error) {
  SilenceGlobalHandlers();
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> Options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  if (!Options) {
    Error = "No memory to open the TIFF";
    return nullptr;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(Options.get(), RecordError, &Error);
  TIFFOpenOptionsSetWarningHandlerExtR(Options.get(), IgnoreWarning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(Options.get(), MaxTiffAllocation);
  TTiffPtr Tiff(TIFFClientOpenExt(TiffName, Mode, &File, ReadMemory, WriteMemory, SeekMemory, CloseMemory, SizeOfMemory,
                                  MapMemory, UnmapMemory, Options.get()));
  if (!Tiff && Error.empty()) Error = "Cannot read the TIFF header";
  return Tiff;
}

TkoDecodeResult TiffFailure(const std::string& Error, const char* Fallback) {
  return Failure(std::string("TIFF: ") + (Error.empty() ? Fallback : Error));
}

bool ReadDeclaredSize(TIFF* Tiff, std::uint32_t& Width, std::uint32_t& Height) {
  return TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &Width) == 1 && TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &Height) == 1;
}

}  // namespace

bool ReadTiffSize(std::span<const std::uint8_t> Data, std::int32_t& Width, std::int32_t& Height) {
  TMemoryFile File{Data};
  std::string Error;
  const TTiffPtr Tiff = OpenTiff(File, "r", Error);
  std::uint32_t W = 0, H = 0;
  if (!Tiff || !ReadDeclaredSize(Tiff.get(), W, H) || W == 0 || H == 0 || W > 0x7FFFFFFF || H > 0x7FFFFFFF)
    return false;
  Width = static_cast<std::int32_t>(W);
  Height = static_cast<std::int32_t>(H);
  return true;
}

TkoDecodeResult DecodeTiff(std::span<const std::uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& /*Options*/) {
  TMemoryFile File{Data};
  std::string Error;
  const TTiffPtr Tiff = OpenTiff(File, "r", Error);
  if (!Tiff) return TiffFailure(Error, "Cannot read the TIFF header");
  std::uint32_t Width = 0, Height = 0;
  if (!ReadDeclaredSize(Tiff.get(), Width, Height)) return TiffFailure(Error, "The TIFF declares no size");
  if (std::string SizeError = CheckPictureSize(Width, Height); !SizeError.empty()) return Failure(SizeError);
  char Reason[1024] = {};
  if (!TIFFRGBAImageOK(Tiff.get(), Reason)) return Failure(std::string("TIFF: ") + Reason);

  TkoBitmap Picture;
  try {
    Picture.SetSize(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height));
  } catch (const std::exception& E) {
    return Failure(std::string("No memory for the picture: ") + E.what());
  }
  std::uint32_t* Pixels = Picture.GetBits();
  if (!TIFFReadRGBAImageOriented(Tiff.get(), Width, Height, Pixels, ORIENTATION_TOPLEFT, 1))
    return TiffFailure(Error, "The TIFF picture data is damaged");
  // libtiff packs R in the low byte (A B G R from the top); the bitmap wants A R G B. A
  // file with associated alpha may hold colours above their alpha: clamped, so the
  // pixels are premultiplied whatever the file says.
  const std::size_t Count = std::size_t{Width} * Height;
  for (std::size_t I = 0; I < Count; ++I) {
    const std::uint32_t P = Pixels[I];
    const std::uint32_t A = P >> 24;
    const auto Channel = [A](std::uint32_t V) { return std::min(V & 0xFF, A); };
    Pixels[I] = A << 24 | Channel(P) << 16 | Channel(P >> 8) << 8 | Channel(P >> 16);
  }
  try {
    CopyBitmap(Picture, Out);
  } catch (const std::exception& E) {
    return Failure(std::string("No memory for the picture: ") + E.what());
  }
  return {true, {}};
}

TkoDecodeResult EncodeTiff(const TkoBitmap& Bitmap, std::string_view /*Params*/, std::string& Out) {
  if (Bitmap.IsEmpty()) return Failure("The picture is empty");
  const auto Width = static_cast<std::uint32_t>(Bitmap.GetWidth());
  const auto Height = static_cast<std::uint32_t>(Bitmap.GetHeight());
  const bool Opaque = IsOpaque(Bitmap);
  const std::uint16_t Samples = Opaque ? 3 : 4;

  std::string Bytes;
  TMemoryFile File{{}, &Bytes};
  std::string Error;
  try {
    std::vector<std::uint32_t> Plain(Width);
    std::vector<std::uint8_t> Row(std::size_t{Width} * Samples);
    TTiffPtr Tiff = OpenTiff(File, "w", Error);
    if (!Tiff) return TiffFailure(Error, "Cannot start the TIFF");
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
      if (TIFFWriteScanline(T, Row.data(), Y, 0) < 0) return TiffFailure(Error, "Cannot write the TIFF");
    }
    // Close reports nothing; a flush that fails is the last chance to notice.
    if (!TIFFFlush(T)) return TiffFailure(Error, "Cannot write the TIFF");
  } catch (const std::exception& E) {
    return Failure(std::string("No memory to encode the picture: ") + E.what());
  }
  if (!Error.empty()) return TiffFailure(Error, "");
  try {
    Out += Bytes;
  } catch (const std::exception& E) {
    return Failure(std::string("No memory to encode the picture: ") + E.what());
  }
  return {true, {}};
}

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/host/codec/image_codec.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <istream>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>

#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/geometry.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_pixels.h"
#include "vector/host/codec/image_resample.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {
namespace {

std::span<const std::uint8_t> AsBytes(const std::string& S) {
  return {reinterpret_cast<const std::uint8_t*>(S.data()), S.size()};
}

TkoSinkDecoder DecoderFor(TkoImageFormat Format) {
  switch (Format) {
    case TkoImageFormat::Bmp:
      return DecodeBmp;
    case TkoImageFormat::Jpeg:
      return DecodeJpeg;
    case TkoImageFormat::Png:
      return DecodePng;
    case TkoImageFormat::Gif:
      return DecodeGif;
    case TkoImageFormat::Tiff:
      return DecodeTiff;
    case TkoImageFormat::Ico:
      return DecodeIco;
    case TkoImageFormat::Unknown:
      break;
  }
  return nullptr;
}

// Decodes into Sink; the caller hands the picture over with Sink.Finish on success.
TkoDecodeResult DecodePicture(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  if (Source.Size() == 0)
    return Failure(TkoImageError::NoData, "There is no picture data: the file or stream is empty");
  const TkoSinkDecoder Decode = DecoderFor(DetectImageFormat(Source));
  if (!Decode)
    return Failure(TkoImageError::UnknownFormat,
                   "The data is not a picture in a format read here (BMP, JPEG, PNG, GIF, TIFF or ICO)");
  return RunDecoder(Decode, Source, Sink, Options);
}

// Decodes the whole picture, turned by the orientation Turn, into Out.
TkoDecodeResult DecodeWhole(const TkoImageSource& Source, TkoBitmap& Out, int Turn = 1) {
  TkoBitmapSink Sink(Turn);
  const TkoDecodeResult Result = DecodePicture(Source, Sink, {});
  if (Result.Ok) Sink.Finish(Out);
  return Result;
}

// What a thumbnail's decoder may hold at once beside the thumbnail itself, so that most
// thumbnails stay within a process of 64 MB. A file that cannot be read in that much (a
// large progressive JPEG keeps all its coefficients) takes what a whole load would.
constexpr std::int64_t ThumbnailMemoryBudget = std::int64_t{40} << 20;

TkoDecodeResult EncodePicture(TkoImageFormat Format, const TkoBitmap& Bitmap, std::string_view Params,
                              std::string& Out) {
  switch (Format) {
    case TkoImageFormat::Bmp:
      return EncodeBmp(Bitmap, Params, Out);
    case TkoImageFormat::Jpeg:
      return EncodeJpeg(Bitmap, Params, Out);
    case TkoImageFormat::Png:
      return EncodePng(Bitmap, Params, Out);
    case TkoImageFormat::Gif:
      return EncodeGif(Bitmap, Params, Out);
    case TkoImageFormat::Tiff:
      return EncodeTiff(Bitmap, Params, Out);
    case TkoImageFormat::Ico:
    case TkoImageFormat::Unknown:
      break;
  }
  return Failure(TkoImageError::BadRequest, "No encoder for this format");
}

// Every save reads the parameter text the same way, whatever the format; a quality that
// is no integer is the caller's mistake and stops the save before anything is written.
void CheckParams(std::string_view Params) {
  int32_t Quality = 0;
  if (const auto Text = FindParam(Params, "quality"); Text && !ParamToInteger(*Text, Quality))
    throw EConvertError("\"" + *Text + "\" is not a valid integer value");
}

// Whole quarter turns, as 0, 90, 180 or 270 clockwise; false for any other angle.
bool QuarterTurn(float Rotation, int& Turn) {
  const double Angle = Rotation;
  if (std::trunc(Angle) != Angle) return false;
  double Rest = std::fmod(Angle, 360.0);
  if (std::fmod(Rest, 90.0) != 0) return false;
  // fmod keeps the sign: -90 is a quarter turn counter-clockwise, the same as 270.
  if (Rest < 0) Rest += 360.0;
  Turn = static_cast<int>(Rest);
  return true;
}

// The EXIF orientation that turns a picture clockwise by a quarter-turn angle.
int OrientationForTurn(int Turn) { return Turn == 90 ? 6 : Turn == 180 ? 3 : Turn == 270 ? 8 : 1; }

struct TCairoSurfaceDeleter {
  void operator()(cairo_surface_t* Surface) const { cairo_surface_destroy(Surface); }
};
struct TCairoDeleter {
  void operator()(cairo_t* Cairo) const { cairo_destroy(Cairo); }
};
using TCairoSurfacePtr = std::unique_ptr<cairo_surface_t, TCairoSurfaceDeleter>;

TCairoSurfacePtr WrapPixels(const TkoBitmap& Bitmap) {
  // Cairo only reads a source surface; the target is the caller's own bitmap.
  auto* Pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(Bitmap.GetBits()));
  return TCairoSurfacePtr(cairo_image_surface_create_for_data(Pixels, CAIRO_FORMAT_ARGB32, Bitmap.GetWidth(),
                                                              Bitmap.GetHeight(), Bitmap.GetWidth() * 4));
}

// Draws Picture turned by Rotation degrees (clockwise) into Bitmap, which becomes the
// size of the turned picture's bounds, truncated.
TkoDecodeResult RotateFreely(const TkoBitmap& Picture, float Rotation, TkoBitmap& Bitmap) {
  const auto W = static_cast<float>(Picture.GetWidth());
  const auto H = static_cast<float>(Picture.GetHeight());
  TkoMatrix M = IdentityMatrix;
  M.m31 = -W / 2;
  M.m32 = -H / 2;
  M = MatrixMultiply(M, CreateRotationMatrix(DegToRad(Rotation)));
  TkoPoint Corners[] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
  for (TkoPoint& P : Corners) P = VectorToPoint(VectorTransform(PointToVector(P, 1), M));
  const TkoRect Bounds = PointsBounds(Corners);
  TkoMatrix Shift = IdentityMatrix;
  Shift.m31 = RectWidth(Bounds) / 2;
  Shift.m32 = RectHeight(Bounds) / 2;
  M = MatrixMultiply(M, Shift);

  const double Width = std::trunc(static_cast<double>(RectWidth(Bounds)));
  const double Height = std::trunc(static_cast<double>(RectHeight(Bounds)));
  if (!(Width >= 0 && Height >= 0 && Width <= INT32_MAX && Height <= INT32_MAX))
    return Failure(TkoImageError::TooLarge, "The turned picture is too large");
  const auto TargetWidth = static_cast<std::int32_t>(Width);
  const auto TargetHeight = static_cast<std::int32_t>(Height);
  if (!CheckPictureSize(TargetWidth, TargetHeight).empty()) return SizeFailure(TargetWidth, TargetHeight);
  Bitmap.SetSize(TargetWidth, TargetHeight);
  // A bitmap that kept its size still holds its old pixels: the turned picture's corners
  // must not show them.
  std::fill_n(Bitmap.GetBits(),
              std::size_t{static_cast<std::uint32_t>(TargetWidth)} * static_cast<std::uint32_t>(TargetHeight), 0u);

  const TCairoSurfacePtr Source = WrapPixels(Picture);
  const TCairoSurfacePtr Target = WrapPixels(Bitmap);
  if (cairo_surface_status(Source.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(Target.get()) != CAIRO_STATUS_SUCCESS)
    return Failure(
        TkoImageError::TooLarge,
        "The picture is too large to turn by an angle other than a quarter turn (at most 32767 pixels a side)");
  {
    const std::unique_ptr<cairo_t, TCairoDeleter> Cairo(cairo_create(Target.get()));
    cairo_matrix_t Matrix;
    cairo_matrix_init(&Matrix, M.m11, M.m12, M.m21, M.m22, M.m31, M.m32);
    cairo_set_matrix(Cairo.get(), &Matrix);
    cairo_set_source_surface(Cairo.get(), Source.get(), 0, 0);
    cairo_paint(Cairo.get());
    if (cairo_status(Cairo.get()) != CAIRO_STATUS_SUCCESS)
      return Failure(TkoImageError::NoMemory,
                     std::string("Cannot turn the picture: ") + cairo_status_to_string(cairo_status(Cairo.get())));
  }
  cairo_surface_flush(Target.get());
  return Succeeded();
}

// A picture file open for reading: a regular file only (OpenRegularFile), read at offsets
// as the decoders ask, never whole. The size is the one it had when opened: a file that
// grows while it is read is read no further.
class TPictureFile : public TkoImageSource {
 public:
  explicit TPictureFile(const std::string& FileName) : Name_(FileName), Fd_(OpenRegularFile(FileName)) {
    struct stat Status;
    if (fstat(Fd_, &Status) != 0) {
      const int Code = errno;
      close(Fd_);
      Raise("Cannot read file", Code);
    }
    Size_ = static_cast<std::uint64_t>(Status.st_size);
  }
  TPictureFile(const TPictureFile&) = delete;
  TPictureFile& operator=(const TPictureFile&) = delete;
  ~TPictureFile() override { close(Fd_); }

  std::uint64_t Size() const override { return Size_; }

 protected:
  std::size_t ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count) const override {
    if (Offset >= Size_) return 0;
    Count = static_cast<std::size_t>(std::min<std::uint64_t>(Count, Size_ - Offset));
    std::size_t Filled = 0;
    while (Filled < Count) {
      const ssize_t Read =
          pread(Fd_, static_cast<char*>(Buffer) + Filled, Count - Filled, static_cast<off_t>(Offset + Filled));
      if (Read == 0) break;
      if (Read < 0) {
        if (errno == EINTR) continue;
        Raise("Cannot read file", errno);
      }
      Filled += static_cast<std::size_t>(Read);
    }
    return Filled;
  }

 private:
  [[noreturn]] void Raise(const char* What, int Code) const {
    throw EFileError(std::string(What) + " " + QuotedExcerpt(Name_) + ": " + std::generic_category().message(Code),
                     FileErrorCodeOf(Code));
  }

  std::string Name_;
  int Fd_ = -1;
  std::uint64_t Size_ = 0;
};

}  // namespace

std::unique_ptr<TkoFilter> TkoImageCodec::Create() { return std::make_unique<TkoImageCodec>(); }

std::string TkoImageCodec::GetFileTypes() const { return "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico"; }

TkoPoint TkoImageCodec::GetImageSize(const std::string& FileName) const {
  const TPictureFile File(FileName);
  std::int32_t Width = 0, Height = 0;
  const bool Read = ReadImageSize(File, Width, Height);
  if (!File.GetReadError().empty()) throw EFileError(File.GetReadError(), File.GetReadErrorCode());
  if (!Read) return {};
  return {static_cast<float>(Width), static_cast<float>(Height)};
}

bool TkoImageCodec::Fail(TkoImageError Kind, std::string Error) {
  LastErrorKind_ = Kind;
  LastError_ = std::move(Error);
  return false;
}

bool TkoImageCodec::Fail(const TkoDecodeResult& Result) { return Fail(Result.Kind, Result.Error); }

void TkoImageCodec::ClearError() {
  LastErrorKind_ = TkoImageError::None;
  LastFileError_ = TkoFileErrorCode::Other;
  LastError_.clear();
}

bool TkoImageCodec::LoadFromFile(const std::string& FileName, TkoBitmap& Bitmap, float Rotation) {
  ClearError();
  const TPictureFile File(FileName);
  if (!std::isfinite(Rotation)) return Fail(TkoImageError::BadRequest, "The rotation is not a finite angle");
  try {
    // Quarter turns are an orientation the decoder writes the pixels in directly.
    int Turn = 0;
    if (QuarterTurn(Rotation, Turn)) {
      const TkoDecodeResult Result = DecodeWhole(File, Bitmap, OrientationForTurn(Turn));
      return Result.Ok || Fail(Result);
    }
    TkoBitmap Picture;
    if (const TkoDecodeResult Result = DecodeWhole(File, Picture); !Result.Ok) return Fail(Result);
    const TkoDecodeResult Result = RotateFreely(Picture, Rotation, Bitmap);
    return Result.Ok || Fail(Result);
  } catch (const EOutOfResources& E) {
    return Fail(TkoImageError::TooLarge, E.what());
  } catch (const std::bad_alloc&) {
    return Fail(TkoImageError::NoMemory, "Not enough memory for the picture");
  }
}

bool TkoImageCodec::LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                                          bool UseEmbedded, TkoBitmap& Bitmap) {
  ClearError();
  const TPictureFile File(FileName);
  if (FitWidth <= 0 || FitHeight <= 0)
    return Fail(TkoImageError::BadRequest,
                "A thumbnail of " + std::to_string(FitWidth) + " x " + std::to_string(FitHeight) + " has no pixels");
  try {
    TkoDecodeOptions Options;
    std::int32_t Width = 0, Height = 0;
    if (!ReadImageSize(File, Width, Height)) {
      // The decoder tells what is wrong, or reads what the header reader could not follow:
      // a probe that keeps nothing finds the size.
      TkoReducingSink Probe(1, 1);
      if (const TkoDecodeResult Result = DecodePicture(File, Probe, Options); !Result.Ok) return Fail(Result);
      Width = Probe.GetStoredWidth();
      Height = Probe.GetStoredHeight();
    }
    TkoRect Fitted{0, 0, static_cast<float>(Width), static_cast<float>(Height)};
    const float Ratio = FitRect(Fitted, {0, 0, static_cast<float>(FitWidth), static_cast<float>(FitHeight)});
    std::int32_t ThumbWidth = Width, ThumbHeight = Height;
    if (Ratio > 1) {
      // Never enlarged, and at least one pixel across however thin the picture.
      ThumbWidth = std::clamp(static_cast<std::int32_t>(RectWidth(Fitted)), 1, std::min(Width, FitWidth));
      ThumbHeight = std::clamp(static_cast<std::int32_t>(RectHeight(Fitted)), 1, std::min(Height, FitHeight));
    }
    Options.FitWidth = ThumbWidth;
    Options.FitHeight = ThumbHeight;
    Options.UseEmbeddedThumbnail = UseEmbedded;
    Options.MemoryBudget = ThumbnailMemoryBudget;
    // Rows go straight into the thumbnail as they are decoded: the picture is never whole.
    std::optional<TkoReducingSink> Sink(std::in_place, ThumbWidth, ThumbHeight);
    TkoDecodeResult Result = DecodePicture(File, *Sink, Options);
    // A TIFF over the budget would be read in blocks that hold many rows whole (or in one
    // strip: a small file may declare a huge one); it stays refused, so that several
    // workers meeting such files stay within their budgets.
    const bool Blocked = DetectImageFormat(File) == TkoImageFormat::Tiff;
    if (!Result.Ok && Result.Kind == TkoImageError::TooLarge && !Blocked) {
      Options.MemoryBudget = 0;
      Sink.emplace(ThumbWidth, ThumbHeight);
      Result = DecodePicture(File, *Sink, Options);
    }
    if (!Result.Ok) return Fail(Result);
    Sink->Finish(Bitmap);
    return true;
  } catch (const EOutOfResources& E) {
    return Fail(TkoImageError::TooLarge, E.what());
  } catch (const std::bad_alloc&) {
    return Fail(TkoImageError::NoMemory, "Not enough memory for the picture");
  }
}

bool TkoImageCodec::CanSave(std::string_view FileName) {
  return FormatFromExtension(FileName) != TkoImageFormat::Unknown;
}

bool TkoImageCodec::SaveToFile(const std::string& FileName, const TkoBitmap& Bitmap, std::string_view Params) {
  ClearError();
  const TkoImageFormat Format = FormatFromExtension(FileName);
  if (Format == TkoImageFormat::Unknown)
    return Fail(TkoImageError::BadRequest, "No picture format is written for the extension of \"" + FileName + "\"");
  CheckParams(Params);
  std::string Bytes;
  try {
    if (const TkoDecodeResult Result = EncodePicture(Format, Bitmap, Params, Bytes); !Result.Ok) return Fail(Result);
    WriteFileAtomically(FileName, Bytes);
  } catch (const EFileError& E) {
    LastFileError_ = E.GetCode();
    return Fail(TkoImageError::FileFailed, E.what());
  } catch (const std::bad_alloc&) {
    return Fail(TkoImageError::NoMemory, "Not enough memory to save the picture");
  }
  return true;
}

bool TkoImageCodec::LoadFromStream(std::istream& Stream, TkoBitmap& Bitmap) {
  ClearError();
  try {
    const std::string Data{std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()};
    if (Stream.bad()) return Fail(TkoImageError::FileFailed, "Cannot read the stream");
    const TkoDecodeResult Result = DecodeWhole(TkoMemorySource(AsBytes(Data)), Bitmap);
    return Result.Ok || Fail(Result);
  } catch (const EOutOfResources& E) {
    return Fail(TkoImageError::TooLarge, E.what());
  } catch (const std::bad_alloc&) {
    return Fail(TkoImageError::NoMemory, "Not enough memory for the picture");
  }
}

bool TkoImageCodec::SaveToStream(std::ostream& Stream, const TkoBitmap& Bitmap, std::string_view Format,
                                 std::string_view Params) {
  ClearError();
  TkoImageFormat Chosen = FormatFromName(Format);
  if (Chosen == TkoImageFormat::Unknown) Chosen = TkoImageFormat::Png;
  CheckParams(Params);
  std::string Bytes;
  try {
    if (const TkoDecodeResult Result = EncodePicture(Chosen, Bitmap, Params, Bytes); !Result.Ok) return Fail(Result);
  } catch (const std::bad_alloc&) {
    return Fail(TkoImageError::NoMemory, "Not enough memory to save the picture");
  }
  Stream.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Stream) return Fail(TkoImageError::FileFailed, "Cannot write the picture to the stream");
  return true;
}

void RegisterImageCodec() { LibraryContext().Hooks.DefaultFilterClass = &TkoImageCodec::Create; }

}  // namespace ko

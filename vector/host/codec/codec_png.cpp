// SPDX-License-Identifier: MIT
// PNG through libpng. Reading goes row by row (interlaced files pass by pass) into the
// decoder's sink, with libpng's transformations giving 8-bit BGRA, the bitmap's byte
// order, from every bit depth and colour type, palettes with tRNS included; gamma is
// taken to sRGB as libpng's simplified API does. Writing uses the simplified API
// (png_image). libpng's errors longjmp back to the one frame that called into it; nothing
// here prints.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_pixels.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {
namespace {

// Frees what png_image holds, whatever happened to the call.
struct TPngImage {
  png_image Image{};
  TPngImage() { Image.version = PNG_IMAGE_VERSION; }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
  ~TPngImage() { png_image_free(&Image); }
  TkoDecodeResult LibraryFailure() const {
    return Failure(TkoImageError::Damaged, std::string("PNG: ") + Image.message);
  }
};

std::uint32_t ReadBigEndian32(const std::uint8_t* P) {
  return std::uint32_t{P[0]} << 24 | std::uint32_t{P[1]} << 16 | std::uint32_t{P[2]} << 8 | P[3];
}

// One read of a file: the bytes, libpng's structures and where its errors jump to.
struct TPngDecoder {
  TkoSourceReader Reader;
  bool PastEnd = false;  // libpng asked for bytes the data does not have
  bool OutOfMemory = false;
  std::jmp_buf Jump;
  char Message[200] = {};
  png_structp Png = nullptr;
  png_infop Info = nullptr;

  explicit TPngDecoder(const TkoImageSource& Source) : Reader(Source) {}
  TPngDecoder(const TPngDecoder&) = delete;
  TPngDecoder& operator=(const TPngDecoder&) = delete;
  ~TPngDecoder() { png_destroy_read_struct(&Png, &Info, nullptr); }

  TkoDecodeResult LibraryFailure() const {
    const TkoImageError Kind = PastEnd       ? TkoImageError::Truncated
                               : OutOfMemory ? TkoImageError::NoMemory
                                             : TkoImageError::Damaged;
    return Failure(Kind, std::string("PNG: ") + Message);
  }
};

TPngDecoder& DecoderOf(png_const_structrp Png) { return *static_cast<TPngDecoder*>(png_get_error_ptr(Png)); }

[[noreturn]] void FailPng(png_structp Png, png_const_charp Message) {
  TPngDecoder& D = DecoderOf(Png);
  std::snprintf(D.Message, sizeof D.Message, "%s", Message ? Message : "error");
  if (std::strstr(D.Message, "out of memory") || std::strstr(D.Message, "Out of memory")) D.OutOfMemory = true;
  std::longjmp(D.Jump, 1);
}

void IgnorePngWarning(png_structp /*Png*/, png_const_charp /*Message*/) {}

void ReadPngData(png_structp Png, png_bytep Out, std::size_t Count) {
  TPngDecoder& D = DecoderOf(Png);
  if (D.Reader.Read(Out, Count) < Count) {
    D.PastEnd = true;
    png_error(Png, "read beyond end of data");
  }
}

// Reads the header and sets the transformations to 8-bit BGRA in sRGB.
void ReadPngHeader(TPngDecoder& D) {
  png_read_info(D.Png, D.Info);
  const int Depth = png_get_bit_depth(D.Png, D.Info);
  const int Color = png_get_color_type(D.Png, D.Info);
  // Samples that name no colour space are sRGB (16-bit ones too: encoders mean sRGB);
  // a gAMA chunk far from sRGB's is converted to it.
  png_set_alpha_mode_fixed(D.Png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  if (Depth == 16) png_set_scale_16(D.Png);
  png_set_expand(D.Png);
  if ((Color & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(D.Png);
  png_set_bgr(D.Png);
  png_set_add_alpha(D.Png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(D.Png, D.Info);
}

}  // namespace

bool ReadPngSize(std::span<const std::uint8_t> Data, std::int32_t& Width, std::int32_t& Height) {
  // Signature, then the IHDR chunk: length, type, width, height.
  if (Data.size() < 24 || std::memcmp(Data.data() + 12, "IHDR", 4) != 0) return false;
  const std::uint32_t W = ReadBigEndian32(Data.data() + 16);
  const std::uint32_t H = ReadBigEndian32(Data.data() + 20);
  if (W == 0 || H == 0 || W > 0x7FFFFFFF || H > 0x7FFFFFFF) return false;
  Width = static_cast<std::int32_t>(W);
  Height = static_cast<std::int32_t>(H);
  return true;
}

TkoDecodeResult DecodePng(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& /*Options*/) {
  TPngDecoder D(Source);
  D.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &D, FailPng, IgnorePngWarning);
  if (D.Png) D.Info = png_create_info_struct(D.Png);
  if (!D.Png || !D.Info) return Failure(TkoImageError::NoMemory, "No memory to read the PNG");
  png_set_read_fn(D.Png, &D, ReadPngData);
  // The picture's own size is checked against the pixel cap below, not libpng's limit.
  png_set_user_limits(D.Png, 0x7FFFFFFF, 0x7FFFFFFF);
  if (!RunProtected(D.Jump, [&D] { ReadPngHeader(D); })) return D.LibraryFailure();
  const png_uint_32 Width = png_get_image_width(D.Png, D.Info);
  const png_uint_32 Height = png_get_image_height(D.Png, D.Info);
  if (!CheckPictureSize(Width, Height).empty()) return SizeFailure(Width, Height);
  if (png_get_rowbytes(D.Png, D.Info) != std::size_t{Width} * 4)
    return Failure(TkoImageError::Unsupported, "PNG: the pixels do not convert to 8-bit BGRA");

  Sink.Begin(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height), 1);
  std::vector<std::uint32_t> Row(Width);
  std::uint32_t* RowPixels = Row.data();
  const bool Interlaced = png_get_interlace_type(D.Png, D.Info) != PNG_INTERLACE_NONE;
  // Without libpng's interlace handling, an interlaced file comes as seven smaller
  // pictures (empty ones skipped), each pixel where its pass puts it.
  if (!RunProtected(D.Jump, [&D, &Sink, RowPixels, Width, Height, Interlaced] {
        for (int Pass = 0; Pass < (Interlaced ? 7 : 1); ++Pass) {
          const png_uint_32 Columns = Interlaced ? PNG_PASS_COLS(Width, Pass) : Width;
          const png_uint_32 Rows = Interlaced ? PNG_PASS_ROWS(Height, Pass) : Height;
          if (Columns == 0 || Rows == 0) continue;
          const auto X = static_cast<std::int32_t>(Interlaced ? PNG_PASS_START_COL(Pass) : 0);
          const auto Step = static_cast<std::int32_t>(Interlaced ? 1u << PNG_PASS_COL_SHIFT(Pass) : 1u);
          for (png_uint_32 R = 0; R < Rows; ++R) {
            png_read_row(D.Png, reinterpret_cast<png_bytep>(RowPixels), nullptr);
            PremultiplyPixels(RowPixels, Columns);
            const png_uint_32 Y = Interlaced ? PNG_ROW_FROM_PASS_ROW(R, Pass) : R;
            Sink.Put(static_cast<std::int32_t>(Y), X, Step, RowPixels, static_cast<std::int32_t>(Columns));
          }
        }
      }))
    return D.LibraryFailure();
  return Succeeded();
}

TkoDecodeResult EncodePng(const TkoBitmap& Bitmap, std::string_view /*Params*/, std::string& Out) {
  if (Bitmap.IsEmpty()) return Failure(TkoImageError::BadRequest, "The picture is empty");
  TPngImage Png;
  Png.Image.width = static_cast<png_uint_32>(Bitmap.GetWidth());
  Png.Image.height = static_cast<png_uint_32>(Bitmap.GetHeight());
  // An opaque picture is written without alpha: a quarter smaller, the same pixels.
  const bool Opaque = IsOpaque(Bitmap);
  Png.Image.format = Opaque ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
  const std::size_t Width = Png.Image.width;
  const std::size_t Count = Width * Png.Image.height;
  try {
    // Words, so the BGRA case can be written as pixels; BGR bytes fill them as bytes.
    std::unique_ptr<std::uint32_t[]> Pixels(new std::uint32_t[Opaque ? (Count * 3 + 3) / 4 : Count]);
    if (Opaque) {
      const std::uint32_t* In = Bitmap.GetBits();
      auto* P = reinterpret_cast<unsigned char*>(Pixels.get());
      for (std::size_t I = 0; I < Count; ++I, P += 3) {
        P[0] = static_cast<unsigned char>(In[I]);
        P[1] = static_cast<unsigned char>(In[I] >> 8);
        P[2] = static_cast<unsigned char>(In[I] >> 16);
      }
    } else {
      UnpremultiplyPixels(Bitmap.GetBits(), Pixels.get(), Count);
    }
    // The largest file this picture can give; pages of it never written are never used.
    png_alloc_size_t Size = PNG_IMAGE_PNG_SIZE_MAX(Png.Image);
    std::unique_ptr<std::uint8_t[]> File(new std::uint8_t[Size]);
    if (!png_image_write_to_memory(&Png.Image, File.get(), &Size, 0, Pixels.get(), 0, nullptr))
      return Png.LibraryFailure();
    Out.append(reinterpret_cast<const char*>(File.get()), Size);
  } catch (const std::exception& E) {
    return Failure(TkoImageError::NoMemory, std::string("No memory to encode the picture: ") + E.what());
  }
  return Succeeded();
}

}  // namespace ko

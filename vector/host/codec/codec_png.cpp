// SPDX-License-Identifier: MIT
// PNG through libpng's simplified API (png_image): it reads every bit depth and colour
// type, palettes with tRNS and interlaced files into 8-bit BGRA, which is the bitmap's
// byte order; the pixels are then premultiplied. png_image keeps libpng's errors inside
// the call and hands back the message, so nothing here jumps or prints.
#include <png.h>

#include <cstring>
#include <memory>
#include <string>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_formats_p.h"
#include "vector/host/codec/image_pixels.h"

namespace ko {
namespace {

TkoDecodeResult Failure(std::string Error) { return {false, std::move(Error)}; }

// Frees what png_image holds, whatever happened to the call.
struct TPngImage {
  png_image Image{};
  TPngImage() { Image.version = PNG_IMAGE_VERSION; }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
  ~TPngImage() { png_image_free(&Image); }
  TkoDecodeResult LibraryFailure() const { return Failure(std::string("PNG: ") + Image.message); }
};

std::uint32_t ReadBigEndian32(const std::uint8_t* P) {
  return std::uint32_t{P[0]} << 24 | std::uint32_t{P[1]} << 16 | std::uint32_t{P[2]} << 8 | P[3];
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

TkoDecodeResult DecodePng(std::span<const std::uint8_t> Data, TkoBitmap& Out, const TkoDecodeOptions& /*Options*/) {
  TPngImage Png;
  if (!png_image_begin_read_from_memory(&Png.Image, Data.data(), Data.size())) return Png.LibraryFailure();
  if (std::string Error = CheckPictureSize(Png.Image.width, Png.Image.height); !Error.empty()) return Failure(Error);
  Png.Image.format = PNG_FORMAT_BGRA;
  // Without this, libpng takes 16-bit samples that name no colour space for linear light
  // and brightens them; encoders mean sRGB, as for 8-bit ones.
  Png.Image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;

  TkoBitmap Picture;
  try {
    Picture.SetSize(static_cast<std::int32_t>(Png.Image.width), static_cast<std::int32_t>(Png.Image.height));
  } catch (const std::exception& E) {
    return Failure(std::string("No memory for the picture: ") + E.what());
  }
  if (!png_image_finish_read(&Png.Image, nullptr, Picture.GetBits(), static_cast<png_int_32>(Png.Image.width * 4),
                             nullptr))
    return Png.LibraryFailure();
  const std::size_t Count = std::size_t{Png.Image.width} * Png.Image.height;
  PremultiplyPixels(Picture.GetBits(), Count);
  try {
    CopyBitmap(Picture, Out);
  } catch (const std::exception& E) {
    return Failure(std::string("No memory for the picture: ") + E.what());
  }
  return {true, {}};
}

TkoDecodeResult EncodePng(const TkoBitmap& Bitmap, std::string_view /*Params*/, std::string& Out) {
  if (Bitmap.IsEmpty()) return Failure("The picture is empty");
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
    return Failure(std::string("No memory to encode the picture: ") + E.what());
  }
  return {true, {}};
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// GIF through giflib: the first frame placed on its logical screen when reading; one
// frame with a palette from our own quantiser when writing. Every call opens its own
// giflib object over memory, so calls may run in parallel.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/codec_dib_p.h"
#include "vector/host/codec/color_quantizer.h"
#include "vector/host/codec/image_pixels.h"

namespace ko {
namespace {

using dib::Failure;

// giflib's codes for data that ends early; the others mean damage.
TkoImageError KindOf(int GifErrorCode) {
  switch (GifErrorCode) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
      return TkoImageError::Truncated;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
      return TkoImageError::NoMemory;
    case D_GIF_ERR_NOT_GIF_FILE:
      return TkoImageError::UnknownFormat;
    default:
      return TkoImageError::Damaged;
  }
}

constexpr std::int64_t MaxGifSide = 65535;

std::string GifError(int Code) {
  const char* Text = GifErrorString(Code);
  return Text ? Text : "unknown giflib error " + std::to_string(Code);
}

int ReadFromSource(GifFileType* Gif, GifByteType* Buffer, int Count) {
  if (Count <= 0) return 0;
  return static_cast<int>(static_cast<TkoSourceReader*>(Gif->UserData)->Read(Buffer, static_cast<size_t>(Count)));
}

int WriteToString(GifFileType* Gif, const GifByteType* Buffer, int Count) {
  if (Count <= 0) return 0;
  try {
    static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Buffer), static_cast<size_t>(Count));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return Count;
}

struct TDecoderCloser {
  void operator()(GifFileType* Gif) const {
    int Error;
    DGifCloseFile(Gif, &Error);
  }
};

struct TColorMapFree {
  void operator()(ColorMapObject* Map) const { GifFreeMapObject(Map); }
};

// Skips one extension; keeps the transparent index of a graphic control extension.
bool ReadExtension(GifFileType* Gif, int& Transparent) {
  int Code = 0;
  GifByteType* Block = nullptr;
  if (DGifGetExtension(Gif, &Code, &Block) == GIF_ERROR) return false;
  if (Code == GRAPHICS_EXT_FUNC_CODE && Block != nullptr && Block[0] >= 4) {
    GraphicsControlBlock Control;
    if (DGifExtensionToGCB(Block[0], Block + 1, &Control) == GIF_OK) Transparent = Control.TransparentColor;
  }
  while (Block != nullptr)
    if (DGifGetExtensionNext(Gif, &Block) == GIF_ERROR) return false;
  return true;
}

}  // namespace

bool ReadGifSize(std::span<const std::uint8_t> Data, std::int32_t& Width, std::int32_t& Height) {
  if (Data.size() < 10 || std::memcmp(Data.data(), "GIF8", 4) != 0) return false;
  Width = dib::ReadU16(Data.data() + 6);
  Height = dib::ReadU16(Data.data() + 8);
  return Width > 0 && Height > 0;
}

TkoDecodeResult DecodeGif(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& /*Options*/) {
  char Signature[6] = {};
  if (Source.Read(0, Signature, sizeof Signature) < sizeof Signature ||
      (std::memcmp(Signature, "GIF87a", 6) != 0 && std::memcmp(Signature, "GIF89a", 6) != 0))
    return Failure(TkoImageError::UnknownFormat, "The data is not a GIF file");
  TkoSourceReader Reader(Source);
  int Error = 0;
  const std::unique_ptr<GifFileType, TDecoderCloser> Gif(DGifOpen(&Reader, ReadFromSource, &Error));
  if (!Gif) return Failure(KindOf(Error), "The GIF header cannot be read: " + GifError(Error));

  int Transparent = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType Record;
    if (DGifGetRecordType(Gif.get(), &Record) == GIF_ERROR)
      return Failure(KindOf(Gif->Error), "The GIF data is damaged before its first image: " + GifError(Gif->Error));
    if (Record == TERMINATE_RECORD_TYPE) return Failure(TkoImageError::Truncated, "The GIF file holds no image");
    if (Record == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(Gif.get(), Transparent))
        return Failure(KindOf(Gif->Error), "A GIF extension is damaged: " + GifError(Gif->Error));
      continue;
    }
    if (Record == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(Gif.get()) == GIF_ERROR)
    return Failure(KindOf(Gif->Error), "The GIF image header is damaged: " + GifError(Gif->Error));

  const GifImageDesc& Frame = Gif->Image;
  std::int64_t Left = Frame.Left, Top = Frame.Top;
  const std::int64_t FrameWidth = Frame.Width, FrameHeight = Frame.Height;
  if (FrameWidth <= 0 || FrameHeight <= 0)
    return Failure("The first GIF image has no pixels (" + std::to_string(FrameWidth) + " x " +
                   std::to_string(FrameHeight) + ")");
  const ColorMapObject* Map = Frame.ColorMap ? Frame.ColorMap : Gif->SColorMap;
  if (Map == nullptr || Map->Colors == nullptr) return Failure("The GIF file has no colour table");
  // A first frame bigger than the logical screen (a damaged or careless header) becomes
  // the screen, as other readers show it; otherwise the screen clips the frame. The canvas
  // is thus never bigger than the screen or the frame declare.
  std::int64_t Width = Gif->SWidth, Height = Gif->SHeight;
  if (FrameWidth > Width || FrameHeight > Height) {
    Width = FrameWidth;
    Height = FrameHeight;
    Left = Top = 0;
  }
  if (!CheckPictureSize(Width, Height).empty()) return SizeFailure(Width, Height);
  // One LZW code takes at least 2 bits and stands for at most 4096 pixels, so the data
  // left bounds the pixels it can hold: a tiny file declaring a huge frame is refused
  // before the canvas is allocated.
  if (FrameWidth * FrameHeight > static_cast<std::int64_t>(Reader.Left()) * 16384)
    return Failure(TkoImageError::Truncated, "The GIF image data is truncated: too short for " +
                                                 std::to_string(FrameWidth) + " x " + std::to_string(FrameHeight) +
                                                 " pixels");

  // Pixels the frame does not cover stay transparent: the sink never sees them.
  Sink.Begin(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height), 1);
  std::vector<GifPixelType> Line(static_cast<size_t>(FrameWidth));
  std::vector<std::uint32_t> Colored(static_cast<size_t>(FrameWidth));
  std::uint32_t Colors[256];
  const int ColorCount = std::clamp(Map->ColorCount, 0, 256);
  for (int I = 0; I < 256; ++I) {
    // Indexes past the table and the transparent index show nothing.
    if (I >= ColorCount || I == Transparent) {
      Colors[I] = 0;
      continue;
    }
    const GifColorType& C = Map->Colors[I];
    Colors[I] =
        0xFF000000u | static_cast<std::uint32_t>(C.Red) << 16 | static_cast<std::uint32_t>(C.Green) << 8 | C.Blue;
  }
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
  // from 2, every 2nd from 1.
  static constexpr int PassStart[4] = {0, 4, 2, 1};
  static constexpr int PassStep[4] = {8, 8, 4, 2};
  const int Passes = Frame.Interlace ? 4 : 1;
  std::uint32_t* RowPixels = Colored.data();
  for (int Pass = 0; Pass < Passes; ++Pass) {
    const std::int64_t Start = Frame.Interlace ? PassStart[Pass] : 0;
    const std::int64_t Step = Frame.Interlace ? PassStep[Pass] : 1;
    for (std::int64_t Row = Start; Row < FrameHeight; Row += Step) {
      if (DGifGetLine(Gif.get(), Line.data(), static_cast<int>(FrameWidth)) == GIF_ERROR)
        return Failure(KindOf(Gif->Error), "The GIF image data is truncated or damaged: " + GifError(Gif->Error));
      if (Top + Row >= Height || Left >= Width) continue;
      const std::int64_t Shown = std::min(FrameWidth, Width - Left);
      for (std::int64_t X = 0; X < Shown; ++X) RowPixels[X] = Colors[Line[static_cast<size_t>(X)]];
      Sink.Put(static_cast<std::int32_t>(Top + Row), static_cast<std::int32_t>(Left), 1, RowPixels,
               static_cast<std::int32_t>(Shown));
    }
  }
  return Succeeded();
}

// One frame, GIF89a. Pixels with alpha below 128 become the transparent index (the last
// palette entry); the others keep their straight colour, so translucent edges turn
// opaque. "dither=1" in Params spreads the quantiser's error (Floyd–Steinberg).
TkoDecodeResult EncodeGif(const TkoBitmap& Bitmap, std::string_view Params, std::string& Out) {
  const std::uint32_t* Bits = Bitmap.GetBits();
  if (Bits == nullptr || Bitmap.GetWidth() <= 0 || Bitmap.GetHeight() <= 0)
    return Failure(TkoImageError::BadRequest, "The bitmap is empty");
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  if (Width > MaxGifSide || Height > MaxGifSide)
    return Failure(TkoImageError::TooLarge, "The picture is too large for a GIF file: " + std::to_string(Width) +
                                                " x " + std::to_string(Height) + " pixels (at most 65535 x 65535)");
  const bool Dither = FindParam(Params, "dither") == "1";
  const size_t Count = static_cast<size_t>(Width) * static_cast<size_t>(Height);

  std::string File;
  std::vector<std::uint8_t> Indexes;
  std::vector<GifColorType> Palette;
  bool HasTransparent = false;
  try {
    std::vector<TkoColor> Colors(Count);
    UnpremultiplyPixels(Bits, Colors.data(), Count);
    for (TkoColor& Color : Colors) {
      const bool Shown = (Color >> 24) >= 128;
      HasTransparent = HasTransparent || !Shown;
      Color = Shown ? (Color | 0xFF000000u) : 0;
    }
    TkoColorQuantizer Quantizer(Colors, HasTransparent ? 255 : 256);
    const size_t Used = Quantizer.GetPalette().size();
    const auto TransparentIndex = static_cast<std::uint8_t>(Used < 256 ? Used : 255);
    Indexes = Quantizer.MapPixels(Colors, Width, Height, Dither, TransparentIndex);
    // giflib wants a power of two of at least 2 entries; the spare ones are black.
    size_t MapSize = 2;
    while (MapSize < Used + (HasTransparent ? 1 : 0)) MapSize *= 2;
    Palette.assign(MapSize, GifColorType{0, 0, 0});
    for (size_t I = 0; I < Used; ++I) {
      const TkoColor C = Quantizer.GetPalette()[I];
      Palette[I] = {static_cast<GifByteType>(C >> 16), static_cast<GifByteType>(C >> 8), static_cast<GifByteType>(C)};
    }
    const std::unique_ptr<ColorMapObject, TColorMapFree> Map(
        GifMakeMapObject(static_cast<int>(Palette.size()), Palette.data()));
    if (!Map || Indexes.size() != Count) return Failure(TkoImageError::NoMemory, "No memory for the GIF palette");

    int Error = 0;
    GifFileType* Gif = EGifOpen(&File, WriteToString, &Error);
    if (Gif == nullptr) return Failure(TkoImageError::FileFailed, "The GIF writer cannot start: " + GifError(Error));
    EGifSetGifVersion(Gif, true);
    bool Ok = EGifPutScreenDesc(Gif, Width, Height, 8, 0, Map.get()) == GIF_OK;
    if (Ok && HasTransparent) {
      GraphicsControlBlock Control{DISPOSAL_UNSPECIFIED, false, 0, TransparentIndex};
      GifByteType Extension[4];
      EGifGCBToExtension(&Control, Extension);
      Ok = EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, 4, Extension) == GIF_OK;
    }
    Ok = Ok && EGifPutImageDesc(Gif, 0, 0, Width, Height, false, nullptr) == GIF_OK;
    for (std::int32_t Y = 0; Ok && Y < Height; ++Y)
      Ok = EGifPutLine(Gif, Indexes.data() + static_cast<size_t>(Y) * static_cast<size_t>(Width), Width) == GIF_OK;
    const int WriteError = Gif->Error;
    if (EGifCloseFile(Gif, &Error) == GIF_ERROR && Ok)
      return Failure(TkoImageError::FileFailed, "The GIF file cannot be finished: " + GifError(Error));
    if (!Ok) return Failure(TkoImageError::FileFailed, "The GIF file cannot be written: " + GifError(WriteError));
  } catch (const std::bad_alloc&) {
    return Failure(TkoImageError::NoMemory, "No memory to write the GIF file");
  }
  Out += File;
  return Succeeded();
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// Our own BMP reader and writer, and the DIB reader the icon decoder shares.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/codec_dib_p.h"
#include "vector/host/codec/image_pixels.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {
namespace dib {
namespace {

// Sizes of the info headers this reader tells apart: the 12-byte core header with 16-bit sides and
// 3-byte colour entries, the 40-byte info header, and the 108-byte V4 header that the encoder
// writes for translucent pictures. The 14-byte file header holds 'BM', the file size, four
// reserved bytes and, at byte 10, the pixel data offset.
constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t V4HeaderSize = 108;
// Far above the largest header there is (124 bytes), far below a file's size.
constexpr std::uint64_t MaxHeaderSize = 64 * 1024;

std::string Text(std::uint64_t Value) { return std::to_string(Value); }

// One colour channel of a bit-field pixel: where it sits and how wide it is.
struct TChannel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
};

// Finds where a mask's bits start and how many there are. For 0x03E0, Shift is 5 and the shifted
// mask 0x1F is 5 bits wide. A zero mask keeps Bits at 0, which ChannelValue reads as an absent
// channel.
TChannel MakeChannel(std::uint32_t Mask) {
  TChannel C;
  C.Mask = Mask;
  if (Mask == 0) return C;
  C.Shift = std::countr_zero(Mask);
  C.Bits = static_cast<int>(std::bit_width(Mask >> C.Shift));
  return C;
}

// The channel's value scaled to 0..255; a channel of fewer than 8 bits is stretched so
// that its largest value becomes 255.
std::uint32_t ChannelValue(const TChannel& C, std::uint32_t Pixel) {
  // An absent channel, such as a zero alpha mask, yields 0; DecodeDibPixels then makes such pixels
  // opaque unless alpha is used.
  if (C.Bits == 0) return 0;
  const std::uint32_t Value = (Pixel & C.Mask) >> C.Shift;
  // A wide channel keeps its top 8 bits (a 10-bit 1023 becomes 255). A narrow one is rounded to
  // the nearest step: a 5-bit 16 gives (16*255+15)/31 = 132, and 31 gives 255.
  if (C.Bits >= 8) return Value >> (C.Bits - 8);
  const std::uint32_t Max = (1u << C.Bits) - 1;
  return (Value * 255 + Max / 2) / Max;
}

// Shifting out the trailing zeros leaves a value of the form 2^n-1 only when the set bits form one
// run. 0xF0 becomes 0xF, and 0xF & 0x10 is 0. 0xB0 becomes 0xB, and 0xB & 0xC is not 0. Callers
// pass only non-zero masks, and 64 bits keep Bits+1 from wrapping for 0xFFFFFFFF.
bool IsContiguous(std::uint32_t Mask) {
  const std::uint64_t Bits = Mask >> std::countr_zero(Mask);
  return (Bits & (Bits + 1)) == 0;
}

std::uint32_t PaletteColor(const TDibInfo& Info, std::uint32_t Index) {
  // An index past the table is black, as other readers show it.
  return Index < Info.Palette.size() ? Info.Palette[Index] : 0xFF000000u;
}

// Walks the RLE byte pairs in file order and hands each run to the sink. Pixels that no run covers
// are never put, so the sink leaves them transparent. A count is one byte, so Run's 255 entries
// and Literal's 256 bytes hold any single run.
TkoDecodeResult DecodeRle(const TDibInfo& Info, const TkoImageSource& Data, TkoPictureSink& Sink) {
  const std::int64_t Width = Info.Width;
  const std::int64_t Height = Info.Height;
  const bool Rle4 = Info.Compression == BI_RLE4;
  std::int64_t X = 0;
  std::int64_t Y = 0;  // row in file order
  TkoSourceReader Reader(Data);
  std::uint8_t Pair[2];
  std::uint8_t Literal[256];
  std::uint32_t Run[255];
  // Maps the file-order row to a picture row. In a bottom-up picture of height 10, file row 0
  // becomes picture row 9. X then advances past the run.
  const auto PutRun = [&](std::uint32_t Count) {
    const auto Row = static_cast<std::int32_t>(Info.TopDown ? Y : Height - 1 - Y);
    Sink.Put(Row, static_cast<std::int32_t>(X), 1, Run, static_cast<std::int32_t>(Count));
    X += Count;
  };
  // The loop ends only at an end-of-picture code, at the end of the data, or on a failure.
  while (true) {
    if (Reader.Read(Pair, 2) < 2) {
      // Some writers leave out the end-of-picture marker after the last row.
      if (Y >= Height) return Succeeded();
      return Failure(TkoImageError::Truncated, "The BMP's RLE data ends before the end of the picture");
    }
    // An encoded run repeats Value Count times. RLE4 alternates Value's high and low nibbles, so a
    // count of 3 with 0x3A gives the indexes 3, 10 and 3.
    const std::uint32_t Count = Pair[0];
    const std::uint32_t Value = Pair[1];
    if (Count > 0) {
      if (Y >= Height) return Failure("An RLE run in the BMP passes the end of the picture");
      // X and Count are 64-bit here, so the sum cannot wrap.
      if (X + Count > Width) return Failure("An RLE run in the BMP passes the end of a row");
      for (std::uint32_t I = 0; I < Count; ++I)
        Run[I] = PaletteColor(Info, Rle4 ? ((I & 1) ? (Value & 15) : (Value >> 4)) : Value);
      PutRun(Count);
    } else if (Value == 0) {  // end of row
      X = 0;
      ++Y;
    } else if (Value == 1) {  // end of picture
      return Succeeded();
    } else if (Value == 2) {  // move right and up
      // A move lets X or Y land exactly on the edge. Any run that follows is then refused by the
      // row and picture checks.
      if (Reader.Read(Pair, 2) < 2) return Failure(TkoImageError::Truncated, "The BMP's RLE data ends inside a move");
      X += Pair[0];
      Y += Pair[1];
      if (X > Width || Y > Height) return Failure("An RLE move in the BMP passes the end of the picture");
    } else {  // Value literal pixels, padded to 16 bits
      // Codes 3 to 255 are literal runs. RLE4 packs two pixels per byte, so 5 pixels take 3 bytes.
      // Truncation is reported before the position checks.
      const size_t Bytes = Rle4 ? (Value + 1) / 2 : Value;
      if (Reader.Left() < Bytes)
        return Failure(TkoImageError::Truncated, "The BMP's RLE data ends inside a literal run");
      if (Y >= Height) return Failure("An RLE run in the BMP passes the end of the picture");
      if (X + Value > Width) return Failure("An RLE run in the BMP passes the end of a row");
      if (Reader.Read(Literal, Bytes) < Bytes)
        return Failure(TkoImageError::Truncated, "The BMP's RLE data ends inside a literal run");
      for (std::uint32_t I = 0; I < Value; ++I) {
        const std::uint8_t Byte = Literal[Rle4 ? I / 2 : I];
        Run[I] = PaletteColor(Info, Rle4 ? ((I & 1) ? (Byte & 15) : (Byte >> 4)) : Byte);
      }
      PutRun(Value);
      // Literal data is padded to an even byte count, so 3 bytes are followed by one skipped byte
      // and 4 bytes by none.
      Reader.Skip(Bytes & 1);
    }
  }
}

// Turns one stored row into ARGB pixels. Palette depths read their indexes from the most
// significant bit first: at 4 bits, X = 3 starts at bit 12, so the shift is 8-4-4 = 0 and the
// index is byte 1's low nibble. 24-bit pixels are stored as blue, green, red. 16- and 32-bit
// pixels take channels in red, green, blue, alpha order.
void DecodeRow(const TDibInfo& Info, const std::uint8_t* Src, std::uint32_t* Dst, const TChannel* Channels) {
  const std::int32_t Width = Info.Width;
  switch (Info.BitCount) {
    case 1:
    case 4:
    case 8: {
      const int Bits = Info.BitCount;
      const std::uint32_t Mask = (1u << Bits) - 1;
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::uint64_t Bit = static_cast<std::uint64_t>(X) * static_cast<std::uint64_t>(Bits);
        const int Shift = 8 - Bits - static_cast<int>(Bit % 8);
        Dst[X] = PaletteColor(Info, (Src[Bit / 8] >> Shift) & Mask);
      }
      break;
    }
    case 24:
      for (std::int32_t X = 0; X < Width; ++X, Src += 3)
        Dst[X] =
            0xFF000000u | static_cast<std::uint32_t>(Src[2]) << 16 | static_cast<std::uint32_t>(Src[1]) << 8 | Src[0];
      break;
    case 16:
    case 32: {
      const int Step = Info.BitCount / 8;
      for (std::int32_t X = 0; X < Width; ++X, Src += Step) {
        const std::uint32_t Pixel = Step == 2 ? ReadU16(Src) : ReadU32(Src);
        Dst[X] = ChannelValue(Channels[3], Pixel) << 24 | ChannelValue(Channels[0], Pixel) << 16 |
                 ChannelValue(Channels[1], Pixel) << 8 | ChannelValue(Channels[2], Pixel);
      }
      break;
    }
    // ReadDibInfo admits only 1, 4, 8, 16, 24 and 32 bits, and RLE data never reaches this
    // function, so no other depth arrives here.
    default:
      break;
  }
}

// Each non-zero mask must fit the pixel width and be one run of bits, so that ChannelValue's shift
// and width describe it fully. A zero alpha mask is always allowed. A zero colour mask is allowed
// only with BI_RGB.
TkoDecodeResult CheckMasks(const TDibInfo& Info) {
  const std::uint32_t Limit = Info.BitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (int I = 0; I < 4; ++I) {
    const std::uint32_t Mask = Info.Masks[I];
    if (Mask == 0) {
      if (I < 3 && Info.Compression != BI_RGB) return Failure("A colour bit-field mask of the BMP is zero");
      continue;
    }
    if (Mask > Limit)
      return Failure("A bit-field mask of the BMP is wider than its " + Text(Info.BitCount) + "-bit pixels");
    if (!IsContiguous(Mask)) return Failure("A bit-field mask of the BMP is not one run of bits");
  }
  return Succeeded();
}

}  // namespace

// Each row is rounded up to whole 32-bit words. A width of 3 at 24 bits is (72+31)/32 = 3 words,
// or 12 bytes: 9 of pixels and 3 of padding. A negative width counts as 0.
std::uint64_t DibRowBytes(std::int32_t Width, std::uint16_t BitCount) {
  return (static_cast<std::uint64_t>(std::max(Width, 0)) * BitCount + 31) / 32 * 4;
}

// Peeks at the declared size of in-memory bytes without checking compression, masks or palette.
// The core header has unsigned 16-bit sides. The info header has signed 32-bit sides, and a
// negative height means a top-down picture.
bool ReadDibSize(std::span<const std::uint8_t> Dib, TDibKind Kind, std::int32_t& Width, std::int32_t& Height,
                 std::uint16_t& BitCount) {
  if (Dib.size() < 4) return false;
  const std::uint32_t HeaderSize = ReadU32(Dib.data());
  std::int64_t W, H;
  if (HeaderSize == CoreHeaderSize && Dib.size() >= CoreHeaderSize) {
    W = ReadU16(Dib.data() + 4);
    H = ReadU16(Dib.data() + 6);
    BitCount = ReadU16(Dib.data() + 10);
  } else if (HeaderSize >= InfoHeaderSize && Dib.size() >= InfoHeaderSize) {
    W = static_cast<std::int32_t>(ReadU32(Dib.data() + 4));
    H = static_cast<std::int32_t>(ReadU32(Dib.data() + 8));
    BitCount = ReadU16(Dib.data() + 14);
  } else {
    return false;
  }
  // The sign is dropped in 64 bits, so INT32_MIN becomes 2^31 without overflow; for a file that
  // value is refused below. An icon's height of 64 becomes 32 rows.
  H = H < 0 ? -H : H;
  if (Kind == TDibKind::Icon) H /= 2;
  if (W <= 0 || H <= 0 || H > INT32_MAX) return false;
  Width = static_cast<std::int32_t>(W);
  Height = static_cast<std::int32_t>(H);
  return true;
}

namespace {

// Dib holds the first bytes of a DIB of DibSize bytes: at least its header, masks and
// colour table of up to 256 colours.
TkoDecodeResult ReadDibInfo(std::span<const std::uint8_t> Dib, std::uint64_t DibSize, TDibKind Kind,
                            std::uint64_t TableLimit, TDibInfo& Info) {
  // Every read below stays inside Dib. The header fields lie within HeaderSize, which DibSize
  // bounds. Masks and table must end within TableLimit, which is clamped to DibSize.
  // ReadDibHeader's buffer reaches HeaderSize plus 16 mask bytes plus 1024 table bytes, or the
  // whole DIB.
  if (Dib.size() < 4) return Failure(TkoImageError::Truncated, "The bitmap header is truncated");
  const std::uint32_t HeaderSize = ReadU32(Dib.data());
  if (HeaderSize != CoreHeaderSize && HeaderSize < InfoHeaderSize)
    return Failure("The bitmap header size " + Text(HeaderSize) + " is not one of a known header");
  if (HeaderSize > DibSize) return Failure(TkoImageError::Truncated, "The bitmap header is truncated");
  // A pixel offset past the end of the DIB cannot let the masks or table be read beyond the data.
  TableLimit = std::min(TableLimit, DibSize);
  const std::uint8_t* H = Dib.data();
  std::int64_t Width, Height;
  std::uint32_t ColorsUsed = 0;
  std::uint64_t EntrySize = 4;
  // The core header has no compression or colour-count fields, and its colour entries are 3 bytes
  // with no reserved byte.
  if (HeaderSize == CoreHeaderSize) {
    Width = ReadU16(H + 4);
    Height = ReadU16(H + 6);
    Info.BitCount = ReadU16(H + 10);
    Info.Compression = BI_RGB;
    EntrySize = 3;
  } else {
    Width = static_cast<std::int32_t>(ReadU32(H + 4));
    Height = static_cast<std::int32_t>(ReadU32(H + 8));
    Info.BitCount = ReadU16(H + 14);
    Info.Compression = ReadU32(H + 16);
    ColorsUsed = ReadU32(H + 32);
  }
  Info.TopDown = Height < 0;
  if (Height < 0) Height = -Height;
  if (Kind == TDibKind::Icon) Height /= 2;  // the AND mask's rows follow the colour rows
  if (Width < 0) return Failure("The bitmap width " + std::to_string(Width) + " is negative");
  // A zero side is refused. A height above INT32_MAX can only come from negating INT32_MIN.
  if (Width == 0 || Height == 0 || Height > INT32_MAX) return SizeFailure(Width, Height);
  Info.Width = static_cast<std::int32_t>(Width);
  Info.Height = static_cast<std::int32_t>(Height);

  const std::uint16_t Bits = Info.BitCount;
  // Only these pairs pass: BI_RGB with 1, 4, 8, 16, 24 or 32 bits; RLE8 with 8; RLE4 with 4; and
  // bit-fields with 16 or 32.
  switch (Info.Compression) {
    case BI_RGB:
      if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
        return Failure(TkoImageError::Unsupported,
                       "BMP pictures of " + Text(Bits) + " bits per pixel are not supported");
      break;
    case BI_RLE8:
    case BI_RLE4:
      if (Bits != (Info.Compression == BI_RLE8 ? 8 : 4))
        return Failure("The BMP's RLE compression does not match its " + Text(Bits) + " bits per pixel");
      if (Kind == TDibKind::Icon) return Failure("The icon image is compressed, which icons never are");
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (Bits != 16 && Bits != 32)
        return Failure("BMP bit-field masks need 16 or 32 bits per pixel, not " + Text(Bits));
      break;
    default:
      return Failure(TkoImageError::Unsupported, "The BMP compression " + Text(Info.Compression) + " is not supported");
  }

  // Pos is the offset from the DIB start where the masks, then the colour table, begin.
  std::uint64_t Pos = HeaderSize;
  if (Info.Compression == BI_BITFIELDS || Info.Compression == BI_ALPHABITFIELDS) {
    // Headers of 52 bytes and more hold the masks; after the 40-byte one they follow it.
    const bool InHeader = HeaderSize >= 52;
    // With a 40-byte header, BI_BITFIELDS places 3 masks after it, moving Pos from 40 to 52, and
    // BI_ALPHABITFIELDS places 4, moving it to 56. A header of 56 bytes or more holds all 4 masks
    // at bytes 40 to 55, and Pos stays at the header's end.
    const std::uint64_t Count = InHeader ? (HeaderSize >= 56 ? 4 : 3) : (Info.Compression == BI_ALPHABITFIELDS ? 4 : 3);
    if (!InHeader) {
      if (Pos + Count * 4 > TableLimit) return Failure("The BMP's bit-field masks lie past the end of its header data");
      Pos += Count * 4;
    }
    // The first mask sits at byte 40 both when it is inside a long header and when it follows the
    // 40-byte one.
    for (std::uint64_t I = 0; I < Count; ++I) Info.Masks[I] = ReadU32(H + 40 + I * 4);
  } else if (Bits == 16) {
    Info.Masks[0] = 0x7C00;
    Info.Masks[1] = 0x03E0;
    Info.Masks[2] = 0x001F;
  } else if (Bits == 32) {
    // The fourth byte is reserved; it is taken as alpha only when some pixel sets it.
    Info.Masks[0] = 0x00FF0000;
    Info.Masks[1] = 0x0000FF00;
    Info.Masks[2] = 0x000000FF;
    Info.Masks[3] = 0xFF000000;
  }
  if (Bits == 16 || Bits == 32) {
    const TkoDecodeResult Masks = CheckMasks(Info);
    if (!Masks.Ok) return Masks;
  }

  // The colour table: for up to 8 bits, the colours the indexes name; above that an
  // optional hint that only has to be skipped.
  std::uint64_t Entries = ColorsUsed;
  if (Bits <= 8) {
    const std::uint64_t Full = std::uint64_t{1} << Bits;
    if (HeaderSize == CoreHeaderSize) {
      // The old header has no count: as many entries as fit before the pixels.
      Entries = std::min(Full, (TableLimit - std::min(TableLimit, Pos)) / EntrySize);
    } else if (Entries == 0) {
      Entries = Full;
    } else if (Entries > Full) {
      return Failure("The BMP declares " + Text(Entries) + " palette colours for " + Text(Bits) +
                     "-bit pixels, which can name only " + Text(Full));
    }
  }
  // At 8 bits with no declared count, the table takes 256 * 4 = 1024 bytes, which must end before
  // the pixel data.
  if (Pos + Entries * EntrySize > TableLimit)
    return Failure("The BMP's palette of " + Text(Entries) + " colours runs past the end of its header data");
  if (Bits <= 8) {
    Info.Palette.resize(static_cast<size_t>(Entries));
    for (size_t I = 0; I < Info.Palette.size(); ++I) {
      const std::uint8_t* E = H + Pos + I * EntrySize;
      Info.Palette[I] =
          0xFF000000u | static_cast<std::uint32_t>(E[2]) << 16 | static_cast<std::uint32_t>(E[1]) << 8 | E[0];
    }
  }
  // DecodeBmp places the pixels right after this point when the file's pixel offset is 0.
  Info.HeaderEnd = Pos + Entries * EntrySize;
  return Succeeded();
}

}  // namespace

// Reads the 4-byte header size first, then at most the header, 4 masks and a 256-entry table. For
// a 40-byte header that is 1080 bytes, or less when the DIB is shorter. A huge size that the data
// does not hold is not refused here; ReadDibInfo then reports it as truncated.
TkoDecodeResult ReadDibHeader(const TkoImageSource& Dib, TDibKind Kind, std::uint64_t TableLimit, TDibInfo& Info) {
  std::uint8_t Size[4];
  if (Dib.Read(0, Size, sizeof Size) < sizeof Size)
    return Failure(TkoImageError::Truncated, "The bitmap header is truncated");
  // Known headers take at most 124 bytes; what is read after them is at most four masks
  // and a table of 256 colours.
  const std::uint64_t HeaderSize = ReadU32(Size);
  if (HeaderSize > MaxHeaderSize && HeaderSize <= Dib.Size())
    return Failure("The bitmap header size " + Text(HeaderSize) + " is not one of a known header");
  std::vector<std::uint8_t> Header(static_cast<size_t>(std::min(Dib.Size(), HeaderSize + 4 * 4 + 256 * 4)));
  if (Dib.Read(0, Header.data(), Header.size()) < Header.size())
    return Failure(TkoImageError::Truncated, "The bitmap header is truncated");
  return ReadDibInfo(Header, Dib.Size(), Kind, TableLimit, Info);
}

// For example, 3 pixels wide at 24 bits and 2 rows high needs 12 + 9 = 21 bytes. A height below 1
// counts as 1.
std::uint64_t DibPixelBytes(const TDibInfo& Info) {
  // The last row may lack its padding.
  const std::uint64_t Height = static_cast<std::uint64_t>(std::max(Info.Height, 1));
  return DibRowBytes(Info.Width, Info.BitCount) * (Height - 1) +
         (static_cast<std::uint64_t>(std::max(Info.Width, 0)) * Info.BitCount + 7) / 8;
}

// Scans the rows in file order and stops at the first pixel with any alpha bit set. The size check
// ensures that even a last row without padding fills every pixel byte, and the padding itself is
// never examined. A 16-bit BI_RGB picture has no alpha mask, so it is never taken as translucent.
bool DibUsesAlpha(const TDibInfo& Info, const TkoImageSource& PixelData) {
  // Read from a reserved byte or an alpha mask; taken only when some pixel has alpha.
  const std::uint32_t Mask = Info.Masks[3];
  if ((Info.BitCount != 16 && Info.BitCount != 32) || Mask == 0 || Info.Compression == BI_RLE8 ||
      Info.Compression == BI_RLE4 || PixelData.Size() < DibPixelBytes(Info))
    return false;
  const std::uint64_t RowBytes = DibRowBytes(Info.Width, Info.BitCount);
  const int Step = Info.BitCount / 8;
  std::vector<std::uint8_t> Row(static_cast<size_t>(RowBytes));
  TkoSourceReader Reader(PixelData);
  for (std::int64_t R = 0; R < Info.Height; ++R) {
    Reader.Read(Row.data(), Row.size());
    const std::uint8_t* Src = Row.data();
    for (std::int32_t X = 0; X < Info.Width; ++X, Src += Step)
      if (((Step == 2 ? ReadU16(Src) : ReadU32(Src)) & Mask) != 0) return true;
  }
  return false;
}

TkoDecodeResult CheckDibPixels(const TDibInfo& Info, const TkoImageSource& PixelData) {
  if (!CheckPictureSize(Info.Width, Info.Height).empty()) return SizeFailure(Info.Width, Info.Height);
  // RLE data has no size that can be known ahead, so DecodeRle checks the data as it reads.
  if (Info.Compression == BI_RLE8 || Info.Compression == BI_RLE4) return Succeeded();
  const std::uint64_t Needed = DibPixelBytes(Info);
  if (PixelData.Size() < Needed)
    return Failure(TkoImageError::Truncated, "The BMP pixel data is truncated: " + Text(Needed) + " bytes needed, " +
                                                 Text(PixelData.Size()) + " present");
  return Succeeded();
}

// The order is: check, Begin on the sink, then one row at a time in file order. RLE pictures go to
// DecodeRle after Begin.
TkoDecodeResult DecodeDibPixels(const TDibInfo& Info, const TkoImageSource& PixelData, bool UsedAlpha,
                                const TkoImageSource* AndMask, TkoPictureSink& Sink) {
  // The declared size and the data are checked before anything is allocated or read.
  if (TkoDecodeResult Checked = CheckDibPixels(Info, PixelData); !Checked.Ok) return Checked;
  const std::uint64_t Width = static_cast<std::uint64_t>(Info.Width);
  const std::uint64_t Height = static_cast<std::uint64_t>(Info.Height);
  const bool Rle = Info.Compression == BI_RLE8 || Info.Compression == BI_RLE4;
  const std::uint64_t RowBytes = DibRowBytes(Info.Width, Info.BitCount);
  Sink.Begin(Info.Width, Info.Height, 1);
  if (Rle) return DecodeRle(Info, PixelData, Sink);

  std::vector<std::uint32_t> Row(static_cast<size_t>(Width));
  std::vector<std::uint8_t> Stored(static_cast<size_t>(RowBytes));
  TChannel Channels[4];
  for (int I = 0; I < 4; ++I) Channels[I] = MakeChannel(Info.Masks[I]);
  // An AND mask row is 1 bit per pixel, padded the same way: 20 pixels take (20+31)/32*4 = 4
  // bytes.
  const std::uint64_t MaskRowBytes = DibRowBytes(Info.Width, 1);
  std::vector<std::uint8_t> MaskRow(AndMask ? static_cast<size_t>(MaskRowBytes) : 0);
  TkoSourceReader Reader(PixelData);
  std::optional<TkoSourceReader> MaskReader;
  if (AndMask) MaskReader.emplace(*AndMask);
  // The last row may lack its padding; any other short read is a source that failed.
  const auto ReadRow = [&Height](TkoSourceReader& From, std::vector<std::uint8_t>& Into, std::uint64_t R,
                                 std::uint64_t LastBytes) {
    // Every row but the last must be read in full. The last needs only its pixel bytes: 9 of 12
    // for a 3-pixel 24-bit row, or (Width+7)/8 bytes for a mask row.
    return From.Read(Into.data(), Into.size()) >= (R + 1 < Height ? Into.size() : LastBytes);
  };
  const std::uint64_t LastRowBytes = (Width * Info.BitCount + 7) / 8;
  for (std::uint64_t R = 0; R < Height; ++R) {
    if (!ReadRow(Reader, Stored, R, LastRowBytes))
      return Failure(TkoImageError::Truncated, "The BMP pixel data is truncated");
    DecodeRow(Info, Stored.data(), Row.data(), Channels);
    // Palette and 24-bit pixels are opaque already.
    if (UsedAlpha)
      PremultiplyPixels(Row.data(), Row.size());
    else if (Info.BitCount == 16 || Info.BitCount == 32)
      for (std::uint32_t& P : Row) P |= 0xFF000000u;
    if (MaskReader) {
      if (!ReadRow(*MaskReader, MaskRow, R, (Width + 7) / 8))
        return Failure(TkoImageError::Truncated, "The icon's transparency mask is truncated");
      // Mask bits run from the most significant bit, so X = 9 tests byte 1 against 0x40. A set bit
      // clears the pixel to fully transparent.
      for (std::uint64_t X = 0; X < Width; ++X)
        if (MaskRow[X / 8] & (0x80 >> (X % 8))) Row[X] = 0;
    }
    // File row R lands on picture row R when top-down. Otherwise it lands on the mirrored row,
    // Height-1-R.
    Sink.PutRow(static_cast<std::int32_t>(Info.TopDown ? R : Height - 1 - R), Row.data());
  }
  return Succeeded();
}

}  // namespace dib

namespace {

using namespace dib;

// Writes values little-endian, low byte first, as the BMP fields are read back by ReadU16 and
// ReadU32.
void PutU16(std::string& Out, std::uint32_t Value) {
  Out.push_back(static_cast<char>(Value & 255));
  Out.push_back(static_cast<char>((Value >> 8) & 255));
}

void PutU32(std::string& Out, std::uint32_t Value) {
  PutU16(Out, Value & 0xFFFF);
  PutU16(Out, Value >> 16);
}

}  // namespace

// Checks the 'BM' signature, then reads the info header after the 14-byte file header. The bit
// depth is discarded.
bool ReadBmpSize(std::span<const std::uint8_t> Data, std::int32_t& Width, std::int32_t& Height) {
  if (Data.size() < FileHeaderSize || Data[0] != 'B' || Data[1] != 'M') return false;
  std::uint16_t Bits;
  return ReadDibSize(Data.subspan(FileHeaderSize), TDibKind::File, Width, Height, Bits);
}

TkoDecodeResult DecodeBmp(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& /*Options*/) {
  // Reads the file header and the info header's 4-byte size together, 18 bytes in all. A short or
  // foreign start is told apart from a truncated BMP.
  std::uint8_t Head[FileHeaderSize + 4] = {};
  const size_t Got = Source.Read(0, Head, sizeof Head);
  if (Got < 2 || Head[0] != 'B' || Head[1] != 'M')
    return Failure(TkoImageError::UnknownFormat, "The data is not a BMP file");
  if (Got < sizeof Head) return Failure(TkoImageError::Truncated, "The BMP file is truncated inside its header");
  const std::uint64_t Offset = ReadU32(Head + 10);
  const std::uint64_t HeaderSize = ReadU32(Head + FileHeaderSize);
  // With all 18 bytes read, Source.Size() is at least 18, so the subtraction does not wrap.
  if (HeaderSize > Source.Size() - FileHeaderSize)
    return Failure(TkoImageError::Truncated, "The BMP file is truncated inside its header");
  if (Offset > Source.Size())
    return Failure(TkoImageError::Truncated, "The BMP pixel data offset " + Text(Offset) +
                                                 " lies beyond the end of the file (" + Text(Source.Size()) +
                                                 " bytes)");
  // An offset of 0 (some old writers) means the pixels follow the colour table.
  if (Offset != 0 && Offset < FileHeaderSize + HeaderSize)
    return Failure("The BMP pixel data offset " + Text(Offset) + " lies inside its header");
  const TkoSourcePart Dib(Source, FileHeaderSize, Source.Size());
  TDibInfo Info;
  // The table limit is the pixel offset measured from the DIB start. An offset of 54 gives 40,
  // which leaves no room for masks or a table after a 40-byte header. An offset of 0 lets the
  // table run to the end of the data.
  const TkoDecodeResult Header =
      ReadDibHeader(Dib, TDibKind::File, Offset != 0 ? Offset - FileHeaderSize : Dib.Size(), Info);
  if (!Header.Ok) return Header;
  const std::uint64_t PixelOffset = Offset != 0 ? Offset : FileHeaderSize + Info.HeaderEnd;
  const TkoSourcePart PixelData(Source, PixelOffset, Source.Size());
  // Alpha is detected over all rows before decoding. A BMP file has no AND mask.
  return DecodeDibPixels(Info, PixelData, DibUsesAlpha(Info, PixelData), nullptr, Sink);
}

// Opaque pictures are written as 24-bit BI_RGB with the 40-byte header, which every reader
// takes and which is a quarter smaller. Pictures with any translucent pixel are written as
// 32-bit BI_BITFIELDS with a BITMAPV4HEADER: its alpha mask tells readers that the fourth
// byte is alpha (the V5 header adds only colour-profile fields we have no use for). Rows
// are stored bottom-up, the form every reader knows.
TkoDecodeResult EncodeBmp(const TkoBitmap& Bitmap, std::string_view /*Params*/, std::string& Out) {
  // Example: 3 x 2 opaque pixels give rows of 12 bytes, an image of 24 bytes and a file of 14 + 40
  // + 24 = 78 bytes. The total must fit the file header's 32-bit size field.
  const std::uint32_t* Bits = Bitmap.GetBits();
  if (Bits == nullptr || Bitmap.GetWidth() <= 0 || Bitmap.GetHeight() <= 0)
    return Failure(TkoImageError::BadRequest, "The bitmap is empty");
  const std::uint64_t Width = static_cast<std::uint64_t>(Bitmap.GetWidth());
  const std::uint64_t Height = static_cast<std::uint64_t>(Bitmap.GetHeight());
  const bool Opaque = IsOpaque(Bitmap);
  const std::uint16_t BitCount = Opaque ? 24 : 32;
  const std::uint32_t HeaderSize = Opaque ? InfoHeaderSize : V4HeaderSize;
  const std::uint64_t RowBytes = DibRowBytes(Bitmap.GetWidth(), BitCount);
  const std::uint64_t ImageSize = RowBytes * Height;
  const std::uint64_t FileSize = FileHeaderSize + HeaderSize + ImageSize;
  if (FileSize > 0xFFFFFFFFu) return Failure(TkoImageError::TooLarge, "The picture is too large for a BMP file");

  std::string File;
  // Reserving the whole file up front turns an allocation failure into NoMemory before any byte is
  // written.
  try {
    File.reserve(static_cast<size_t>(FileSize));
  } catch (const std::bad_alloc&) {
    return Failure(TkoImageError::NoMemory, "No memory for the BMP file");
  }
  File += "BM";
  PutU32(File, static_cast<std::uint32_t>(FileSize));
  PutU32(File, 0);
  // The pixels follow the header directly, since no colour table is written.
  PutU32(File, static_cast<std::uint32_t>(FileHeaderSize + HeaderSize));
  PutU32(File, HeaderSize);
  PutU32(File, static_cast<std::uint32_t>(Width));
  PutU32(File, static_cast<std::uint32_t>(Height));  // positive: bottom-up
  // One plane, then the depth, compression and image size. The two zero fields after the
  // resolution declare no colour table.
  PutU16(File, 1);
  PutU16(File, BitCount);
  PutU32(File, Opaque ? BI_RGB : BI_BITFIELDS);
  PutU32(File, static_cast<std::uint32_t>(ImageSize));
  PutU32(File, 3780);  // 96 dots per inch
  PutU32(File, 3780);
  PutU32(File, 0);
  PutU32(File, 0);
  // The V4 fields after the first 40 bytes: four masks (16 bytes), the colour-space tag (4 bytes),
  // and the end points and gammas (48 bytes). That gives 40 + 16 + 4 + 48 = 108, which equals
  // V4HeaderSize.
  if (!Opaque) {
    PutU32(File, 0x00FF0000);
    PutU32(File, 0x0000FF00);
    PutU32(File, 0x000000FF);
    PutU32(File, 0xFF000000);
    PutU32(File, 0x73524742);    // LCS_sRGB
    File.append(36 + 12, '\0');  // end points and gammas, unused with sRGB
  }
  const size_t HeaderEnd = File.size();
  // Growing to the full size first lets each row be written at its fixed offset.
  File.resize(static_cast<size_t>(FileSize), '\0');  // the row padding stays zero
  std::vector<std::uint32_t> Plain(static_cast<size_t>(Width));
  for (std::uint64_t R = 0; R < Height; ++R) {
    // File row 0 is the bitmap's bottom row. Pixels are unpremultiplied into straight colour, the
    // inverse of the premultiplying the decoder does on reading.
    UnpremultiplyPixels(Bits + (Height - 1 - R) * Width, Plain.data(), Plain.size());
    auto* Target = reinterpret_cast<std::uint8_t*>(File.data() + HeaderEnd + R * RowBytes);
    // Each ARGB pixel is stored low byte first as blue, green, red, then alpha in the 32-bit form.
    // This matches the masks written above.
    for (const std::uint32_t Color : Plain) {
      *Target++ = static_cast<std::uint8_t>(Color);
      *Target++ = static_cast<std::uint8_t>(Color >> 8);
      *Target++ = static_cast<std::uint8_t>(Color >> 16);
      if (!Opaque) *Target++ = static_cast<std::uint8_t>(Color >> 24);
    }
  }
  // Out is extended only once the whole file is built, so a failure leaves it as it was.
  Out += File;
  return Succeeded();
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// Our own ICO (and CUR) reader: picks the entry that best fits the requested size and
// decodes it, a DIB entry through the shared DIB reader plus its AND mask, a PNG entry
// through the PNG decoder.
#include <algorithm>
#include <cstring>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/codec_dib_p.h"

namespace ko {
namespace {

using namespace dib;

constexpr std::uint64_t DirectorySize = 6;
constexpr std::uint64_t EntrySize = 16;

// One image of the icon file whose header could be read.
struct TIconEntry {
  size_t Number = 0;  // from 1, in directory order
  std::uint64_t Offset = 0;
  std::uint64_t Bytes = 0;
  bool Png = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int Depth = 0;  // bits per pixel
};

std::string Text(std::uint64_t Value) { return std::to_string(Value); }

bool IsPng(std::span<const std::uint8_t> Data) {
  return Data.size() >= 8 && std::memcmp(Data.data(), "\x89PNG\r\n\x1A\n", 8) == 0;
}

std::uint32_t ReadBigU32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) << 24 | static_cast<std::uint32_t>(P[1]) << 16 |
         static_cast<std::uint32_t>(P[2]) << 8 | P[3];
}

// The leading bytes of an entry that hold its header: a PNG's IHDR, a DIB's info header.
constexpr size_t EntryHeadSize = 40;

// Size and bits per pixel from a PNG's IHDR chunk, which must come first.
bool ReadPngHeader(std::span<const std::uint8_t> Data, TIconEntry& Entry) {
  if (Data.size() < 26 || std::memcmp(Data.data() + 12, "IHDR", 4) != 0) return false;
  const std::uint32_t Width = ReadBigU32(Data.data() + 16);
  const std::uint32_t Height = ReadBigU32(Data.data() + 20);
  if (Width == 0 || Height == 0 || Width > INT32_MAX || Height > INT32_MAX) return false;
  // Samples per pixel of each colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
  static constexpr int Channels[7] = {1, 0, 3, 1, 2, 0, 4};
  const std::uint8_t ColorType = Data[25];
  if (ColorType > 6 || Channels[ColorType] == 0) return false;
  Entry.Width = static_cast<std::int32_t>(Width);
  Entry.Height = static_cast<std::int32_t>(Height);
  Entry.Depth = Data[24] * Channels[ColorType];
  return true;
}

// The entries whose data lies inside the file and whose header reads; fails when there
// are none, with the reason the first one was refused.
TkoDecodeResult ReadDirectory(const TkoImageSource& Source, std::vector<TIconEntry>& Entries) {
  std::uint8_t Head[DirectorySize];
  if (Source.Read(0, Head, sizeof Head) < sizeof Head)
    return Failure(TkoImageError::Truncated, "The icon file is truncated inside its header");
  const std::uint16_t Type = ReadU16(Head + 2);
  if (ReadU16(Head) != 0 || (Type != 1 && Type != 2))
    return Failure(TkoImageError::UnknownFormat, "The data is not an icon file");
  const std::uint64_t Count = ReadU16(Head + 4);
  if (Count == 0) return Failure("The icon file holds no images");
  const std::uint64_t Size = Source.Size();
  if (DirectorySize + Count * EntrySize > Size)
    return Failure(TkoImageError::Truncated,
                   "The icon directory of " + Text(Count) + " entries runs past the end of the file");
  // At most 65535 entries of 16 bytes.
  std::vector<std::uint8_t> Directory(static_cast<size_t>(Count * EntrySize));
  if (Source.Read(DirectorySize, Directory.data(), Directory.size()) < Directory.size())
    return Failure(TkoImageError::Truncated, "The icon directory cannot be read");
  std::string FirstError;
  for (std::uint64_t I = 0; I < Count; ++I) {
    const std::uint8_t* E = Directory.data() + I * EntrySize;
    std::string Error;
    TIconEntry Entry;
    Entry.Number = static_cast<size_t>(I + 1);
    Entry.Bytes = ReadU32(E + 8);
    Entry.Offset = ReadU32(E + 12);
    if (Entry.Bytes == 0) {
      Error = "Icon image " + Text(I + 1) + " is empty";
    } else if (Entry.Offset > Size || Entry.Bytes > Size - Entry.Offset) {
      Error = "Icon image " + Text(I + 1) + " (offset " + Text(Entry.Offset) + ", " + Text(Entry.Bytes) +
              " bytes) lies past the end of the file (" + Text(Size) + " bytes)";
    } else {
      std::uint8_t EntryHead[EntryHeadSize];
      const std::span<const std::uint8_t> Data(
          EntryHead, Source.Read(Entry.Offset, EntryHead,
                                 static_cast<size_t>(std::min<std::uint64_t>(EntryHeadSize, Entry.Bytes))));
      Entry.Png = IsPng(Data);
      std::uint16_t Bits = 0;
      const bool Read =
          Entry.Png ? ReadPngHeader(Data, Entry) : ReadDibSize(Data, TDibKind::Icon, Entry.Width, Entry.Height, Bits);
      if (!Entry.Png) Entry.Depth = Bits;
      if (!Read) Error = "The header of icon image " + Text(I + 1) + " cannot be read";
    }
    if (Error.empty()) {
      Entries.push_back(Entry);
    } else if (FirstError.empty()) {
      FirstError = std::move(Error);
    }
  }
  if (Entries.empty()) return Failure(FirstError);
  return {true, {}};
}

std::int64_t Area(const TIconEntry& E) { return static_cast<std::int64_t>(E.Width) * E.Height; }

// Best first: with a fit size, the smallest entry that covers it, else the biggest;
// without one, the biggest. Equal sizes prefer the deeper colour, then directory order.
void SortByPreference(std::vector<TIconEntry>& Entries, const TkoDecodeOptions& Options) {
  const bool Fit = Options.FitWidth > 0 && Options.FitHeight > 0;
  const auto Covers = [&](const TIconEntry& E) {
    return Fit && E.Width >= Options.FitWidth && E.Height >= Options.FitHeight;
  };
  std::stable_sort(Entries.begin(), Entries.end(), [&](const TIconEntry& A, const TIconEntry& B) {
    const bool CoversA = Covers(A);
    if (CoversA != Covers(B)) return CoversA;
    if (Area(A) != Area(B)) return CoversA ? Area(A) < Area(B) : Area(A) > Area(B);
    return A.Depth > B.Depth;
  });
}

TkoDecodeResult DecodeDibEntry(const TkoImageSource& Data, size_t Number, TkoPictureSink& Sink) {
  TDibInfo Info;
  const TkoDecodeResult Header = ReadDibHeader(Data, TDibKind::Icon, Data.Size(), Info);
  if (!Header.Ok) return Header;
  const TkoSourcePart PixelData(Data, Info.HeaderEnd, Data.Size());
  if (TkoDecodeResult Checked = CheckDibPixels(Info, PixelData); !Checked.Ok) return Checked;
  const bool UsedAlpha = DibUsesAlpha(Info, PixelData);
  if (UsedAlpha) return DecodeDibPixels(Info, PixelData, UsedAlpha, nullptr, Sink);
  // Without alpha, the 1-bit AND mask below the colour rows marks the transparent pixels.
  const std::uint64_t Width = static_cast<std::uint64_t>(Info.Width);
  const std::uint64_t Height = static_cast<std::uint64_t>(Info.Height);
  const std::uint64_t MaskStart = DibRowBytes(Info.Width, Info.BitCount) * Height;
  const std::uint64_t MaskRow = DibRowBytes(Info.Width, 1);
  if (PixelData.Size() < MaskStart || PixelData.Size() - MaskStart < MaskRow * (Height - 1) + (Width + 7) / 8)
    return Failure(TkoImageError::Truncated, "The transparency mask of icon image " + Text(Number) + " is truncated");
  const TkoSourcePart AndMask(PixelData, MaskStart, PixelData.Size());
  return DecodeDibPixels(Info, PixelData, UsedAlpha, &AndMask, Sink);
}

}  // namespace

bool ReadIcoSize(const TkoImageSource& Source, std::int32_t& Width, std::int32_t& Height) {
  std::vector<TIconEntry> Entries;
  if (!ReadDirectory(Source, Entries).Ok) return false;
  SortByPreference(Entries, {});
  Width = Entries.front().Width;
  Height = Entries.front().Height;
  return true;
}

TkoDecodeResult DecodeIco(const TkoImageSource& Source, TkoPictureSink& Sink, const TkoDecodeOptions& Options) {
  std::vector<TIconEntry> Entries;
  const TkoDecodeResult Directory = ReadDirectory(Source, Entries);
  if (!Directory.Ok) return Directory;
  SortByPreference(Entries, Options);
  // A damaged entry gives way to the next best one; the best one's error is reported
  // when none decodes.
  TkoDecodeResult First;
  for (const TIconEntry& Entry : Entries) {
    const TkoSourcePart Data(Source, Entry.Offset, Entry.Bytes);
    TkoDecodeResult Result = Entry.Png ? DecodePng(Data, Sink, Options) : DecodeDibEntry(Data, Entry.Number, Sink);
    if (Result.Ok) return Result;
    if (First.Error.empty()) First = std::move(Result);
  }
  if (First.Error.empty()) First = Failure("No image of the icon file could be decoded");
  return First;
}

}  // namespace ko

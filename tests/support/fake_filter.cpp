// SPDX-License-Identifier: MIT
#include "tests/support/fake_filter.h"

#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"

namespace ko {

namespace {

constexpr std::string_view Magic = "FAKE";
// The header is 4 magic bytes, 1 format byte, then width and height at 4 bytes each, 13 bytes in
// all.
constexpr std::size_t HeaderSize = 4 + 1 + 4 + 4;

void PutWord(std::string& Out, std::uint32_t Value) {
  // Writes the least significant byte first: 0x01020304 appends 04 03 02 01.
  for (int Shift = 0; Shift < 32; Shift += 8) Out.push_back(static_cast<char>((Value >> Shift) & 0xFF));
}

std::uint32_t GetWord(const std::string& In, std::size_t At) {
  std::uint32_t Value = 0;
  // Reads bytes At+3 down to At, shifting each in, which rebuilds the little-endian word; callers
  // keep At+4 within In.
  for (int I = 3; I >= 0; --I) Value = Value << 8 | static_cast<unsigned char>(In[At + static_cast<std::size_t>(I)]);
  return Value;
}

bool Decode(std::istream& Stream, TkoBitmap& Bitmap) {
  const std::string Bytes{std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()};
  // A short header or the wrong magic fails before Bitmap is touched.
  if (Bytes.size() < HeaderSize || Bytes.compare(0, Magic.size(), Magic) != 0) return false;
  if (Bytes[4] != 'P' && Bytes[4] != 'J') return false;
  // The size is set from the header before the pixel data is checked, so a truncated file still
  // yields a sized bitmap.
  Bitmap.SetSize(static_cast<std::int32_t>(GetWord(Bytes, 5)), static_cast<std::int32_t>(GetWord(Bytes, 9)));
  // Like a real decoder, fill what arrived before noticing that the data ends early.
  const std::size_t Count = static_cast<std::size_t>(Bitmap.GetWidth()) * static_cast<std::size_t>(Bitmap.GetHeight());
  // Only whole 4-byte words count. A 2x2 picture with 10 pixel bytes gives Count 4 and Available
  // 2, so two pixels are filled and false is returned.
  const std::size_t Available = (Bytes.size() - HeaderSize) / 4;
  for (std::size_t I = 0; I < Count && I < Available; ++I) Bitmap.GetBits()[I] = GetWord(Bytes, HeaderSize + I * 4);
  return Available >= Count;
}

std::string EncodeBitmap(char Format, const TkoBitmap& Bitmap) {
  const std::size_t Count = static_cast<std::size_t>(Bitmap.GetWidth()) * static_cast<std::size_t>(Bitmap.GetHeight());
  return TkoFakeFilter::Encode(Format, Bitmap.GetWidth(), Bitmap.GetHeight(), {Bitmap.GetBits(), Count});
}

}  // namespace

TkoFakeFilter::TLog& TkoFakeFilter::Log() {
  // A function-local static shared by every fake codec, so a test can read it after the codec is
  // destroyed.
  static TLog Instance;
  return Instance;
}

// This function is installed as the default filter class, so every codec the library makes is
// counted here.
std::unique_ptr<TkoFilter> TkoFakeFilter::Create() {
  ++Log().Created;
  return std::make_unique<TkoFakeFilter>();
}

std::string TkoFakeFilter::Encode(char Format, std::int32_t Width, std::int32_t Height,
                                  std::span<const std::uint32_t> Pixels) {
  std::string Out(Magic);
  Out.push_back(Format);
  PutWord(Out, static_cast<std::uint32_t>(Width));
  PutWord(Out, static_cast<std::uint32_t>(Height));
  for (const std::uint32_t Pixel : Pixels) PutWord(Out, Pixel);
  return Out;
}

bool TkoFakeFilter::LoadFromFile(const std::string& FileName, TkoBitmap& Bitmap, float Rotation) {
  Log().Calls.push_back("LoadFromFile");
  Log().FileName = FileName;
  // Rotation is only recorded; the decoded picture is not turned.
  Log().Rotation = Rotation;
  std::ifstream File(FileName, std::ios::binary);
  // A file that cannot be opened fails without calling Decode.
  return File && Decode(File, Bitmap);
}

bool TkoFakeFilter::LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth,
                                          std::int32_t FitHeight, bool UseEmbedded, TkoBitmap& Bitmap) {
  Log().Calls.push_back("LoadThumbnailFromFile");
  Log().FileName = FileName;
  Log().FitWidth = FitWidth;
  Log().FitHeight = FitHeight;
  Log().UseEmbedded = UseEmbedded;
  std::ifstream File(FileName, std::ios::binary);
  return File && Decode(File, Bitmap);
}

bool TkoFakeFilter::SaveToFile(const std::string& FileName, const TkoBitmap& Bitmap, std::string_view Params) {
  Log().Calls.push_back("SaveToFile");
  Log().FileName = FileName;
  Log().Params = Params;
  // The format letter comes only from the extension: any name not ending in .jpg or .jpeg is
  // written with 'P'.
  const bool Jpeg = FileName.ends_with(".jpg") || FileName.ends_with(".jpeg");
  std::ofstream File(FileName, std::ios::binary);
  const std::string Bytes = EncodeBitmap(Jpeg ? 'J' : 'P', Bitmap);
  File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  // The stream state reports both a file that failed to open and a write that failed.
  return static_cast<bool>(File);
}

bool TkoFakeFilter::LoadFromStream(std::istream& Stream, TkoBitmap& Bitmap) {
  Log().Calls.push_back("LoadFromStream");
  // Rewinds so bytes already consumed by the caller are decoded too.
  Stream.seekg(0);
  return Decode(Stream, Bitmap);
}

bool TkoFakeFilter::SaveToStream(std::ostream& Stream, const TkoBitmap& Bitmap, std::string_view Format,
                                 std::string_view Params) {
  Log().Calls.push_back("SaveToStream");
  Log().Format = Format;
  Log().Params = Params;
  // Any format other than "png" or "jpeg" is logged, writes nothing and fails.
  if (Format != "png" && Format != "jpeg") return false;
  const std::string Bytes = EncodeBitmap(Format == "png" ? 'P' : 'J', Bitmap);
  Stream.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  return static_cast<bool>(Stream);
}

// The previous hook is saved before it is replaced, and the log is reset so Created and Calls
// start empty.
TkoFakeFilterScope::TkoFakeFilterScope() : Previous_(LibraryContext().Hooks.DefaultFilterClass) {
  TkoFakeFilter::Log() = {};
  LibraryContext().Hooks.DefaultFilterClass = &TkoFakeFilter::Create;
}

// Puts back exactly the hook that was current when the scope began.
TkoFakeFilterScope::~TkoFakeFilterScope() { LibraryContext().Hooks.DefaultFilterClass = Previous_; }

}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/values/bitmap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <istream>
#include <iterator>
#include <new>
#include <ostream>
#include <sstream>
#include <system_error>

#include "vector/core/base/errors.h"
#include "vector/core/base/longwords.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/streams/filer.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/image_filter.h"

namespace ko {

const TkoClassInfo TkoBitmap::ClassInfo = DefineClass<TkoBitmap, TkoPersistent>("TkoBitmap", {});

void TkoBitmap::DefineProperties(TkoFiler& Filer) {
  Filer.DefineBinaryProperty(
      "PNG", [this](std::string_view Bytes) { ReadPngBytes(Bytes); }, [this] { return WritePngBytes(); },
      Width_ > 0 && Height_ > 0 && LibraryContext().Hooks.DefaultFilterClass != nullptr);
}

namespace {

constexpr std::align_val_t PixelAlignment{16};

std::atomic<std::uint64_t> PixelCopyCount{0};

// Calls a copy of the handler, so that a handler that frees the bitmap or replaces its
// own event does not destroy the callable while it runs.
template <class TEvent, class TSender>
void Fire(const TEvent& Event, TSender* Sender) {
  if (!Event) return;
  const TEvent Handler = Event;
  Handler(Sender);
}

std::string NumberText(std::int64_t Value) {
  char Buffer[24];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  return std::string(Buffer, Result.ptr);
}

std::string SizeText(std::int32_t Width, std::int32_t Height) { return NumberText(Width) + " x " + NumberText(Height); }

}  // namespace

void TkoBitmap::TPixelDeleter::operator()(std::uint32_t* Pixels) const noexcept {
  ::operator delete[](Pixels, PixelAlignment);
}

TkoBitmap::TPixelBlock TkoBitmap::AllocatePixels(std::int32_t Width, std::int32_t Height, bool Clear) {
  // In 64 bits: the product of two 32-bit sizes overflows 32 bits long before the cap.
  const std::int64_t Count = static_cast<std::int64_t>(Width) * Height;
  if (Width <= 0 || Height <= 0 || Count > MaxBitmapPixels)
    throw EOutOfResources("Bitmap size " + SizeText(Width, Height) + " is outside 1 to " + NumberText(MaxBitmapPixels) +
                          " pixels");
  const std::size_t Bytes = static_cast<std::size_t>(Count) * sizeof(std::uint32_t);
  void* Memory = ::operator new[](Bytes, PixelAlignment, std::nothrow);
  if (!Memory) throw EOutOfResources("Not enough memory for a bitmap of " + SizeText(Width, Height) + " pixels");
  TPixelBlock Block(static_cast<std::uint32_t*>(Memory));
  if (Clear) FillLongwords(Block.get(), static_cast<std::ptrdiff_t>(Count), 0);
  return Block;
}

TkoBitmap::TkoBitmap() = default;

TkoBitmap::TkoBitmap(std::int32_t Width, std::int32_t Height) : Height_(Height), Width_(Width) { Recreate(); }

TkoBitmap::~TkoBitmap() {
  MarkDead();  // calls up the stack that fired an event stop before touching it
  Canvas_.reset();
  Fire(FreeHook_, this);
  Handle_ = nullptr;
  Bits_.reset();
}

std::unique_ptr<TkoBitmap> TkoBitmap::CreateFromStream(std::istream& Stream) {
  auto Bitmap = std::make_unique<TkoBitmap>();
  Bitmap->LoadFromStream(Stream);
  return Bitmap;
}

std::uint64_t TkoBitmap::PixelCopies() { return PixelCopyCount.load(std::memory_order_relaxed); }

TkoBitmap::TSharedPixels TkoBitmap::ReplacePixels(std::int32_t Width, std::int32_t Height, TSharedPixels NewBits,
                                                  std::ptrdiff_t Capacity) {
  TSharedPixels OldBits;
  ChangePixels(Width, Height, [&] {
    OldBits = std::exchange(Bits_, std::move(NewBits));
    Capacity_ = Bits_ ? Capacity : 0;
  });
  return OldBits;
}

template <class TChange>
void TkoBitmap::ChangePixels(std::int32_t Width, std::int32_t Height, TChange&& Change) {
  const TkoAliveGuard Alive(this);
  Fire(BeforeResize_, this);
  if (!Alive) return;
  Fire(FreeHook_, this);
  if (!Alive) return;
  Handle_ = nullptr;
  Canvas_.reset();
  Change();
  Width_ = Width;
  Height_ = Height;
  NeedUpdate_ = true;
  PixelsReplaced();
  Fire(AfterResize_, this);
}

void TkoBitmap::PixelsReplaced() {
  if (Canvases_.empty()) return;
  // However the block came (moved in from a bitmap whose block a third one shares, or
  // shared by a hook), the canvases must not draw into another bitmap's pixels.
  if (SharesPixels()) {
    Bits_ = TSharedPixels(CopyOfPixels(true));
    Capacity_ = PixelCount();
  }
  for (TkoCanvas* Canvas : Canvases_) Canvas->BitmapPixelsReplaced();
}

TkoBitmap::TPixelBlock TkoBitmap::CopyOfPixels(bool KeepPixels) const {
  TPixelBlock Own = AllocatePixels(Width_, Height_, !KeepPixels);
  if (KeepPixels) {
    MoveLongwords(Bits_.get(), Own.get(), PixelCount());
    PixelCopyCount.fetch_add(1, std::memory_order_relaxed);
  }
  return Own;
}

void TkoBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
  if (Width <= 0 || Height <= 0) Width = Height = 0;
  if (Width == Width_ && Height == Height_) return;
  const std::int64_t Count = static_cast<std::int64_t>(Width) * Height;
  // A block that holds the new size and is at most twice it stays, cleared: a bitmap that
  // changes its shape between paints (an effect's picture, a canvas's brush copy) then
  // touches no fresh memory, which costs far more than the clear on some machines.
  // A shared block is never cleared: the other bitmaps still show it.
  if (Count > 0 && Count <= Capacity_ && Count * 2 >= Capacity_ && !SharesPixels()) {
    ChangePixels(Width, Height, [&] {
      // A hook may have resized the bitmap into a block too small for this size, or
      // assigned it shared pixels.
      if (Count > Capacity_ || SharesPixels()) {
        Bits_ = AllocatePixels(Width, Height);
        Capacity_ = static_cast<std::ptrdiff_t>(Count);
      } else {
        FillLongwords(Bits_.get(), static_cast<std::ptrdiff_t>(Count), 0);
      }
    });
    return;
  }
  // The new block is made before any hook runs, so a refused size changes nothing.
  ReplacePixels(Width, Height, Width == 0 ? TSharedPixels() : TSharedPixels(AllocatePixels(Width, Height)), Count);
}

void TkoBitmap::Recreate() {
  const std::int32_t Width = std::max(Width_, 1);
  const std::int32_t Height = std::max(Height_, 1);
  ReplacePixels(Width, Height, TSharedPixels(AllocatePixels(Width, Height)),
                static_cast<std::ptrdiff_t>(Width) * Height);
}

bool TkoBitmap::SharesPixels() const { return Bits_ && Bits_.use_count() > 1; }

void TkoBitmap::OwnPixels(bool KeepPixels) {
  if (!SharesPixels()) {
    // Pairs with the release of the block by the last other holder, so that its reads of
    // the pixels came before the writes that follow here.
    std::atomic_thread_fence(std::memory_order_acquire);
    return;
  }
  const TkoAliveGuard Alive(this);
  // The back end's image over the shared block goes first.
  Fire(FreeHook_, this);
  if (!Alive) return;
  Handle_ = nullptr;
  if (!SharesPixels()) return;  // the hook gave the bitmap a block of its own
  Bits_ = TSharedPixels(CopyOfPixels(KeepPixels));
  Capacity_ = PixelCount();
  PixelsReplaced();
}

void TkoBitmap::Clear(TkoColor Color) {
  OwnPixels(false);
  FillLongwords(Bits_.get(), PixelCount(), PremultiplyColor(Color));
  NeedUpdate_ = true;
}

void TkoBitmap::Changed() {
  NeedUpdate_ = true;
  Fire(OnChange_, this);
}

void TkoBitmap::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoBitmap*>(&Source);
  if (!Other) {
    TkoPersistent::Assign(Source);
    return;
  }
  const TkoAliveGuard Alive(this);
  if (Other == this || (Bits_ && Bits_ == Other->Bits_ && Width_ == Other->Width_ && Height_ == Other->Height_)) {
    Changed();
    return;
  }
  // The pixels are shared, not copied, unless a canvas draws into either block.
  if (Other->Bits_ && Canvases_.empty() && Other->Canvases_.empty()) {
    // Held here, so a hook that frees or changes the source leaves this picture intact.
    TSharedPixels Shared = Other->Bits_;
    ReplacePixels(Other->Width_, Other->Height_, std::move(Shared), Other->Capacity_);
    if (Alive) Changed();
    return;
  }
  const TkoAliveGuard SourceAlive(Other);
  SetSize(Other->Width_, Other->Height_);
  if (!Alive) return;
  // A resize hook may have freed or resized the source: copy only into a matching block.
  if (SourceAlive.Alive() && Other->Width_ == Width_ && Other->Height_ == Height_ && Bits_) {
    OwnPixels(false);
    if (!Alive) return;
    MoveLongwords(Other->Bits_.get(), Bits_.get(), PixelCount());
    PixelCopyCount.fetch_add(1, std::memory_order_relaxed);
  }
  Changed();
}

void TkoBitmap::AttachCanvas(TkoCanvas& Canvas) {
  OwnPixels();
  Canvases_.push_back(&Canvas);
}

void TkoBitmap::DetachCanvas(TkoCanvas& Canvas) noexcept {
  // Canvases mostly go newest first.
  if (const auto It = std::find(Canvases_.rbegin(), Canvases_.rend(), &Canvas); It != Canvases_.rend())
    Canvases_.erase(std::next(It).base());
}

TkoCanvas* TkoBitmap::GetCanvas() {
  // A canvas over no pixel memory would have nothing to draw into.
  const TkoCanvasClass* Class = LibraryContext().Hooks.DefaultCanvasClass;
  if (!Canvas_ && Bits_ && Class && Class->CreateForBitmap) {
    // The canvas draws into the block: it must be this bitmap's own.
    const TkoAliveGuard Alive(this);
    OwnPixels();
    if (!Alive || !Bits_) return nullptr;
    Canvas_ = Class->CreateForBitmap(*this);
    Canvas_->SetMatrix(IdentityMatrix);
  }
  return Canvas_.get();
}

std::uint32_t* TkoBitmap::GetBits() {
  OwnPixels();
  return Bits_.get();
}

std::uint32_t* TkoBitmap::GetScanline(std::int32_t Row) {
  if (!Bits_ || Row < 0 || Row >= Height_) return nullptr;
  OwnPixels();
  return Bits_.get() + static_cast<std::ptrdiff_t>(Row) * Width_;
}

const std::uint32_t* TkoBitmap::GetScanline(std::int32_t Row) const {
  if (!Bits_ || Row < 0 || Row >= Height_) return nullptr;
  return Bits_.get() + static_cast<std::ptrdiff_t>(Row) * Width_;
}

void TkoBitmap::MovePixelsFrom(TkoBitmap& Source) {
  if (&Source == this) return;
  if (Source.IsEmpty()) {
    SetSize(0, 0);
    return;
  }
  const std::int32_t Width = Source.Width_;
  const std::int32_t Height = Source.Height_;
  const std::ptrdiff_t Capacity = Source.Capacity_;
  // Source's hooks run while it still holds its pixels; one that frees or empties it
  // leaves nothing to take.
  TSharedPixels Pixels = Source.ReplacePixels(0, 0, TSharedPixels(), 0);
  if (!Pixels) return;
  ReplacePixels(Width, Height, std::move(Pixels), Capacity);
}

bool TkoBitmap::TakeDecoded(TkoBitmap& Decoded, bool Success) {
  // A failed load keeps the picture the bitmap had: no half-decoded picture and no
  // resize hook, so whoever shows the bitmap goes on showing it.
  if (!Success) return false;
  const TkoAliveGuard Alive(this);
  MovePixelsFrom(Decoded);
  if (Alive.Alive()) Changed();
  return true;
}

// Codecs decode into a private bitmap without hooks, so no hook ever sees a half-decoded
// picture or frees the target under a codec; the result then replaces the pixels at once.
bool TkoBitmap::LoadFromFile(const std::string& FileName, float Rotation) {
  std::error_code Error;
  if (!std::filesystem::exists(FileName, Error)) return false;
  const auto Filter = CreateDefaultFilter();
  if (!Filter) return false;
  TkoBitmap Decoded;
  const bool Success = Filter->LoadFromFile(FileName, Decoded, Rotation);
  return TakeDecoded(Decoded, Success);
}

bool TkoBitmap::LoadThumbnailFromFile(const std::string& FileName, bool UseEmbedded, std::int32_t FitWidth,
                                      std::int32_t FitHeight) {
  const auto Filter = CreateDefaultFilter();
  if (!Filter) return false;
  TkoBitmap Decoded;
  const bool Success = Filter->LoadThumbnailFromFile(FileName, FitWidth, FitHeight, UseEmbedded, Decoded);
  return TakeDecoded(Decoded, Success);
}

bool TkoBitmap::SaveToFile(const std::string& FileName, std::string_view Params) const {
  if (!Bits_) return false;
  const auto Filter = CreateDefaultFilter();
  return Filter && Filter->SaveToFile(FileName, *this, Params);
}

bool TkoBitmap::LoadFromStream(std::istream& Stream) {
  const auto Filter = CreateDefaultFilter();
  if (!Filter) return false;
  TkoBitmap Decoded;
  bool Success;
  if (Stream.tellg() == std::streampos(0)) {
    Success = Filter->LoadFromStream(Stream, Decoded);
  } else {
    // Codecs read from the start of their stream; a picture inside a larger stream (or in
    // one that cannot tell its position) is decoded from a copy of the remaining bytes.
    std::string Bytes{std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()};
    std::istringstream Rest(std::move(Bytes));
    Success = Filter->LoadFromStream(Rest, Decoded);
  }
  return TakeDecoded(Decoded, Success);
}

bool TkoBitmap::SaveToStream(std::ostream& Stream) const {
  if (!Bits_) return false;
  const auto Filter = CreateDefaultFilter();
  // Always lossless: JPEG would alter opaque pictures a little on every save.
  return Filter && Filter->SaveToStream(Stream, *this, "png", "");
}

std::string TkoBitmap::WritePngBytes() const {
  std::ostringstream Stream;
  if (!SaveToStream(Stream)) return {};
  return std::move(Stream).str();
}

bool TkoBitmap::ReadPngBytes(std::string_view Bytes) {
  std::istringstream Stream{std::string(Bytes)};
  return LoadFromStream(Stream);
}

void TkoBitmap::FlipVertical() {
  OwnPixels();
  for (std::int32_t Top = 0, Bottom = Height_ - 1; Top < Bottom; ++Top, --Bottom) {
    std::uint32_t* Upper = GetScanline(Top);
    std::swap_ranges(Upper, Upper + Width_, GetScanline(Bottom));
  }
  Changed();
}

void TkoBitmap::InvertAlpha() {
  OwnPixels();
  std::uint32_t* Pixel = Bits_.get();
  for (std::ptrdiff_t I = 0, Count = PixelCount(); I < Count; ++I) {
    const TkoColor Plain = UnpremultiplyColor(Pixel[I]);
    Pixel[I] = PremultiplyColor((Plain & 0x00FFFFFFu) | (255u - (Plain >> 24)) << 24);
  }
  Changed();
}

void TkoBitmap::FillColor(TkoColor Color) {
  OwnPixels();
  // A pixel's new value depends on its alpha alone: one table of the 256 answers.
  std::array<std::uint32_t, 256> ByAlpha;
  ByAlpha[0] = 0;
  for (std::uint32_t Alpha = 1; Alpha < 256; ++Alpha)
    ByAlpha[Alpha] = PremultiplyColor(ColorWithOpacity(Color, static_cast<float>(Alpha) / 255.0f));
  std::uint32_t* Pixel = Bits_.get();
  for (std::ptrdiff_t I = 0, Count = PixelCount(); I < Count; ++I) {
    const std::uint32_t Alpha = Pixel[I] >> 24;
    if (Alpha != 0) Pixel[I] = ByAlpha[Alpha];
  }
  Changed();
}

void TkoBitmap::SetColorAlphas(TkoColor Color, std::span<const std::uint8_t> Alphas) {
  OwnPixels(/*KeepPixels=*/false);  // every pixel is written
  std::array<std::uint32_t, 256> ByAlpha;
  for (std::uint32_t Alpha = 0; Alpha < 256; ++Alpha)
    ByAlpha[Alpha] = PremultiplyColor((Color & 0x00FFFFFFu) | Alpha << 24);
  std::uint32_t* Pixel = Bits_.get();
  const std::ptrdiff_t Count = PixelCount();
  const auto Given = std::min(Count, static_cast<std::ptrdiff_t>(Alphas.size()));
  for (std::ptrdiff_t I = 0; I < Given; ++I) Pixel[I] = ByAlpha[Alphas[static_cast<std::size_t>(I)]];
  std::fill(Pixel + Given, Pixel + Count, 0u);
  Changed();
}

std::vector<std::uint8_t> TkoBitmap::CreateAlphaMask() const {
  std::vector<std::uint8_t> Mask(static_cast<std::size_t>(PixelCount()));
  CopyAlphaMask(Mask);
  return Mask;
}

void TkoBitmap::CopyAlphaMask(std::span<std::uint8_t> Mask) const {
  const std::uint32_t* Pixel = Bits_.get();
  const std::size_t Count = std::min(Mask.size(), static_cast<std::size_t>(PixelCount()));
  for (std::size_t I = 0; I < Count; ++I) Mask[I] = static_cast<std::uint8_t>(Pixel[I] >> 24);
}

void TkoBitmap::KnockOutMask(std::span<const std::uint8_t> Mask, std::int32_t DX, std::int32_t DY) {
  // In 64 bits, so that shifts near the int32 limits cannot overflow; only pixels whose
  // shifted position lies inside the bitmap are visited.
  const std::int64_t Width = Width_;
  const std::int64_t Height = Height_;
  const std::int64_t Left = std::clamp<std::int64_t>(DX, 0, Width);
  const std::int64_t Right = std::clamp<std::int64_t>(Width + DX, 0, Width);
  const std::int64_t Top = std::clamp<std::int64_t>(DY, 0, Height);
  const std::int64_t Bottom = std::clamp<std::int64_t>(Height + DY, 0, Height);
  OwnPixels();
  for (std::int64_t Y = Top; Y < Bottom; ++Y) {
    std::uint32_t* Row = Bits_.get() + Y * Width;
    for (std::int64_t X = Left; X < Right; ++X) {
      const auto Index = static_cast<std::size_t>((Y - DY) * Width + (X - DX));
      if (Index >= Mask.size()) continue;
      const std::uint8_t M = Mask[Index];
      if (M == 0 || Row[X] == 0) continue;
      // Fully knocked out: what the general formula gives at opacity 0, without its divisions.
      if (M == 255) {
        Row[X] = 0;
        continue;
      }
      Row[X] = PremultiplyColor(ColorWithOpacity(UnpremultiplyColor(Row[X]), static_cast<float>(255 - M) / 255.0f));
    }
  }
  Changed();
}

}  // namespace ko

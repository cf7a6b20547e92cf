// SPDX-License-Identifier: MIT
// TkoBitmap, the 2D library's pixel buffer. The core never names a back end or a codec:
// a bitmap's canvas comes from DefaultCanvasClass and its codec from DefaultFilterClass,
// both set by start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vector/core/base/color.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoBitmap;
class TkoCanvas;

// The largest bitmap, in pixels (1 GiB of pixel memory). Larger sizes raise
// EOutOfResources; codecs check a picture's declared size against it before decoding.
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 28;

// An event whose sender is a bitmap (FreeHook).
using TkoBitmapEvent = TkoEvent<TkoBitmap*>;

// TkoBitmap: Width x Height premultiplied ARGB pixels (TkoColor layout) in one block,
// rows from the top with no gap between them: Cairo's ARGB32 layout with a stride of
// Width * 4, so a back end wraps the block without copying. It owns its canvas (made on
// first use); the back end owns Handle and frees it from FreeHook. Image shapes, brushes,
// effects and thumbnails use it.
//
// Assign shares the source's block instead of copying it (brushes and canvases copy their
// fill bitmaps on every paint). A bitmap gets a block of its own before its pixels change:
// every writer (the non-const GetBits and GetScanline, GetCanvas, Clear, the pixel
// operations) copies a shared block first, firing FreeHook as for a new block, so neither
// bitmap ever sees the other's later writes. Readers use the const accessors, which never
// copy. A bitmap a canvas draws into never shares, however its pixels came: the canvas
// wraps its block directly, and is told each time the block is replaced. Every canvas made
// over the bitmap counts, its own (GetCanvas) and any other made for it, from the
// canvas's construction to its end.
class TkoBitmap : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  // "PNG": the picture, always written losslessly through the default codec; skipped
  // when no codec is registered. Reading takes whatever format the codec recognises.
  void DefineProperties(TkoFiler& Filer) override;

  // An empty bitmap: 0 x 0, no pixel memory.
  TkoBitmap();
  // Sizes of 0 or less become 1; every pixel is 0. Raises EOutOfResources above the cap.
  TkoBitmap(std::int32_t Width, std::int32_t Height);
  ~TkoBitmap() override;

  // A bitmap decoded by the default codec; empty (0 x 0) when decoding failed.
  static std::unique_ptr<TkoBitmap> CreateFromStream(std::istream& Stream);

  // Makes the bitmap Width x Height pixels of 0; nothing when the size is unchanged. The
  // pixel memory is replaced, or kept when it holds the new size and is at most twice it. A size of 0 or less in either
  // direction frees the pixels (0 x 0). Above the cap it raises EOutOfResources and changes nothing. Fires
  // BeforeResize, FreeHook and AfterResize, not OnChange. A hook may free the bitmap (the resize stops there) or resize
  // it again: this size replaces one set from BeforeResize or FreeHook, and one set from AfterResize replaces this one.
  void SetSize(std::int32_t Width, std::int32_t Height);
  // Replaces the pixel memory at the current size (at least 1 x 1) with pixels of 0.
  void Recreate();
  // Every pixel becomes PremultiplyColor(Color); no OnChange.
  void Clear(TkoColor Color);
  // From a TkoBitmap: its size and pixels, then OnChange. Otherwise the base behaviour.
  void Assign(const TkoPersistent& Source) override;
  // Takes Source's size and pixel memory without copying (unless a canvas draws into this
  // bitmap and another bitmap shares the memory); Source becomes empty (0 x 0).
  // Fires the resize hooks as SetSize does, not OnChange. Codecs hand over a decoded
  // picture this way, so a load never holds two copies of it.
  void MovePixelsFrom(TkoBitmap& Source);

  // Made on first use by DefaultCanvasClass (CreateForBitmap, then the identity matrix);
  // the same canvas until the pixel memory is replaced. nullptr when no canvas class is
  // installed or the bitmap has no pixels.
  TkoCanvas* GetCanvas();
  // The row's first pixel; nullptr for a row outside the bitmap. The non-const one is for
  // writing: the bitmap's pixels become its own first.
  std::uint32_t* GetScanline(std::int32_t Row);
  const std::uint32_t* GetScanline(std::int32_t Row) const;

  // Codec operations, each through a temporary codec of DefaultFilterClass; each reports
  // success. Loads fire OnChange when they succeed; when they fail (no codec, a missing
  // file, a picture the codec refuses) the bitmap keeps its picture and fires nothing.
  bool LoadFromFile(const std::string& FileName, float Rotation = 0);
  bool LoadThumbnailFromFile(const std::string& FileName, bool UseEmbedded, std::int32_t FitWidth,
                             std::int32_t FitHeight);
  bool SaveToFile(const std::string& FileName, std::string_view Params = {}) const;
  // Decodes whatever format the codec recognises, from the stream's position on.
  bool LoadFromStream(std::istream& Stream);
  // Always PNG, so pixels survive every save unchanged. An empty bitmap writes nothing.
  bool SaveToStream(std::ostream& Stream) const;
  // The bytes of the "PNG" stream property: the file image of the picture, or nothing
  // when there is no codec or no pixels.
  std::string WritePngBytes() const;
  bool ReadPngBytes(std::string_view Bytes);

  // Pixel operations of the bitmap effects. All but CreateAlphaMask set NeedUpdate and
  // fire OnChange.
  void FlipVertical();
  // Each pixel's plain alpha becomes 255 - alpha.
  void InvertAlpha();
  // Each pixel that is not fully transparent becomes Color with its alpha scaled by the
  // pixel's alpha.
  void FillColor(TkoColor Color);
  // Each pixel becomes Color's red, green and blue with the alpha Alphas holds for it
  // (Width x Height bytes; bytes past its end count as 0), premultiplied, whatever the
  // pixel was. Color's own alpha is not used.
  void SetColorAlphas(TkoColor Color, std::span<const std::uint8_t> Alphas);
  // Width x Height bytes, byte i being the alpha of pixel i.
  std::vector<std::uint8_t> CreateAlphaMask() const;
  // The same into Mask, as far as both reach.
  void CopyAlphaMask(std::span<std::uint8_t> Mask) const;
  // Each pixel (x, y) whose shifted position (x - DX, y - DY) lies inside the bitmap loses
  // the opacity the mask (Width x Height bytes) holds there. Mask bytes past its end count
  // as 0.
  void KnockOutMask(std::span<const std::uint8_t> Mask, std::int32_t DX, std::int32_t DY);

  // For writing: the bitmap's pixels become its own first. Readers use the const one.
  std::uint32_t* GetBits();
  const std::uint32_t* GetBits() const { return Bits_.get(); }
  std::int32_t GetWidth() const { return Width_; }
  std::int32_t GetHeight() const { return Height_; }
  bool IsEmpty() const { return !Bits_; }
  // The back end's image object over the pixels; cleared whenever the memory goes away.
  void* GetHandle() const { return Handle_; }
  void SetHandle(void* Value) { Handle_ = Value; }
  // Set when the pixels change; the back end clears it when it binds the bitmap.
  bool GetNeedUpdate() const { return NeedUpdate_; }
  void SetNeedUpdate(bool Value) { NeedUpdate_ = Value; }

  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  // Fired before the pixel memory is freed or replaced, while Handle is still set.
  const TkoBitmapEvent& GetFreeHook() const { return FreeHook_; }
  void SetFreeHook(TkoBitmapEvent Value) { FreeHook_ = std::move(Value); }
  const TkoNotifyEvent& GetAfterResize() const { return AfterResize_; }
  void SetAfterResize(TkoNotifyEvent Value) { AfterResize_ = std::move(Value); }
  const TkoNotifyEvent& GetBeforeResize() const { return BeforeResize_; }
  void SetBeforeResize(TkoNotifyEvent Value) { BeforeResize_ = std::move(Value); }

  // The pixel blocks copied from another bitmap's so far, by all bitmaps of the process:
  // by Assign into a bitmap that cannot share and by a write to shared pixels.
  static std::uint64_t PixelCopies();

 private:
  // Frees a 16-byte aligned pixel block.
  struct TPixelDeleter {
    void operator()(std::uint32_t* Pixels) const noexcept;
  };
  using TPixelBlock = std::unique_ptr<std::uint32_t[], TPixelDeleter>;
  // A block shared by the bitmaps assigned from one another; never written while shared.
  using TSharedPixels = std::shared_ptr<std::uint32_t[]>;

  // Cleared to 0 unless Clear is false (the caller fills every pixel).
  static TPixelBlock AllocatePixels(std::int32_t Width, std::int32_t Height, bool Clear = true);
  std::ptrdiff_t PixelCount() const { return static_cast<std::ptrdiff_t>(Width_) * Height_; }
  // Replaces the pixel memory by NewBits, a block of Capacity pixels (ChangePixels).
  // Answers the block it replaced (nothing when a hook freed the bitmap).
  TSharedPixels ReplacePixels(std::int32_t Width, std::int32_t Height, TSharedPixels NewBits, std::ptrdiff_t Capacity);
  // Whether another bitmap holds this bitmap's block too.
  bool SharesPixels() const;
  // A canvas made over the bitmap joins it (the block becomes the bitmap's own first) and
  // leaves it, so the bitmap shares no block while one draws into it, and each is told
  // when the pixel memory is replaced, to draw into the new block.
  friend class TkoCanvas;
  void AttachCanvas(TkoCanvas& Canvas);
  void DetachCanvas(TkoCanvas& Canvas) noexcept;
  // Before a write: a shared block is replaced by a copy of its pixels (or, unless
  // KeepPixels, by a block left for the writer to fill), FreeHook fired first.
  void OwnPixels(bool KeepPixels = true);
  // The one place the pixel memory changes: the hooks, then Change, then the new size
  // and AfterResize. Nothing more once a hook freed the bitmap.
  template <class TChange>
  void ChangePixels(std::int32_t Width, std::int32_t Height, TChange&& Change);
  // The block was replaced (ChangePixels, OwnPixels): a bitmap a canvas draws into takes
  // a copy of a block it shares, then each canvas is told to draw into its new block.
  void PixelsReplaced();
  // A new block of the bitmap's size holding its pixels, or left for the caller to fill.
  TPixelBlock CopyOfPixels(bool KeepPixels) const;
  // Moves a decoded picture in on success; on failure the bitmap is left as it was.
  bool TakeDecoded(TkoBitmap& Decoded, bool Success);
  void Changed();

  TSharedPixels Bits_;
  std::ptrdiff_t Capacity_ = 0;  // the pixels Bits_ holds, at least Width x Height
  void* Handle_ = nullptr;
  std::int32_t Height_ = 0;
  TkoNotifyEvent OnChange_;
  std::int32_t Width_ = 0;
  bool NeedUpdate_ = false;
  TkoBitmapEvent FreeHook_;
  TkoNotifyEvent AfterResize_;
  TkoNotifyEvent BeforeResize_;
  TkoOwned<TkoCanvas> Canvas_;
  std::vector<TkoCanvas*> Canvases_;  // the canvases drawing into the block, Canvas_ among them
};

}  // namespace ko

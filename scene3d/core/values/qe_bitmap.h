// SPDX-License-Identifier: MIT
// TqeBitmap: the 3D library's picture. Its pixels are a 2D TkoBitmap's (Width x Height
// premultiplied ARGB, rows from the top), so pictures pass between the libraries without
// conversion, and it is streamed as the 2D bitmap is: the binary property "PNG" through
// the image codec. Canvases that hold a texture of it are told when the pixels are
// replaced or the bitmap goes.
//
// The named-bitmap list: providers (bitmap objects, bitmap lists, buffer layers) publish
// a bitmap under a name; materials find their textures there.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/values/bitmap.h"

namespace ko {

class TqeCanvas;
class TkoComponent;

class TqeBitmap : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TqeBitmap(std::int32_t Width = 0, std::int32_t Height = 0);
  ~TqeBitmap() override;

  // "PNG": one encoded picture, written when the bitmap has pixels. Always PNG, so
  // nothing is lost; JPEG data in older streams is read as well.
  void DefineProperties(TkoFiler& Filer) override;
  // From a TqeBitmap, a 2D TkoBitmap or a TqeCanvas (its last frame): the size and the
  // pixels, then TextureChanged and OnChange.
  void Assign(const TkoPersistent& Source) override;

  // Takes Picture's size and pixel memory without copying (Picture becomes empty), then
  // TextureChanged and OnChange: how a decoded picture becomes the bitmap's.
  void TakePixels(TkoBitmap& Picture);
  // Nothing when unchanged; else Reallocate.
  void SetSize(std::int32_t Width, std::int32_t Height);
  // Canvases drop their textures, the canvas goes, and fresh transparent pixels of the
  // current size are made (none when either side is 0 or less).
  void Reallocate();
  // False and nullptr without pixels; Write marks the bitmap write-locked.
  bool LockBits(std::uint32_t*& Bits, bool Write);
  // After a write lock: TextureChanged and OnChange.
  void UnlockBits();
  // The canvas that renders into this bitmap, made on first use through the default 3D
  // canvas class; nullptr when none is installed or there are no pixels.
  TqeCanvas* GetCanvas();

  // Decodes through the image codec; a picture it cannot read leaves the bitmap as it
  // was and fires nothing. True on success.
  bool LoadFromStream(std::istream& Stream);
  bool SaveToStream(std::ostream& Stream) const;

  std::int32_t GetWidth() const { return Pixels_->GetWidth(); }
  std::int32_t GetHeight() const { return Pixels_->GetHeight(); }
  std::uint32_t* GetBits() { return Pixels_->GetBits(); }
  const std::uint32_t* GetBits() const { return Pixels_->GetBits(); }
  // The pixels as a 2D bitmap (shared, not copied).
  TkoBitmap& Pixels() { return *Pixels_; }
  const TkoBitmap& Pixels() const { return *Pixels_; }
  bool GetTextureChanged() const { return TextureChanged_; }
  void SetTextureChanged(bool Value) { TextureChanged_ = Value; }
  bool GetWriteLocked() const { return WriteLocked_; }

  // The canvases that hold a texture of this bitmap.
  const std::vector<TqeCanvas*>& GetCanvases() const { return Canvases_; }
  void AddCanvas(TqeCanvas* Canvas);
  void RemoveCanvas(TqeCanvas* Canvas);

  TkoNotifyEvent OnChange;

 protected:
  void BeforeDestruction() override;
  // Into a 2D TkoBitmap: its size and a copy of the pixels, then its change handler.
  void AssignTo(TkoPersistent& Target) const override;

 private:
  void DropTextures();
  void Changed();

  TkoOwned<TkoBitmap> Pixels_;
  TkoOwned<TqeCanvas> Canvas_;
  bool TextureChanged_ = false;
  bool WriteLocked_ = false;
  std::vector<TqeCanvas*> Canvases_;
};

// A component that publishes a bitmap in the named-bitmap list.
class ImuBitmapProvider {
 public:
  // The bitmap under the provider's name; nullptr while it has none.
  virtual TqeBitmap* GetProvidedBitmap() = 0;
  // The component the bitmap belongs to (a bitmap list, or the scene of an object).
  virtual TkoComponent* GetProvidedOwner() = 0;

 protected:
  ~ImuBitmapProvider() = default;
};

// The named-bitmap list, in the order providers were added; names compare without
// regard to case and the first match wins.
void qeAddBitmapResource(const std::string& Name, ImuBitmapProvider* Provider);
void qeRenameBitmapResource(ImuBitmapProvider* Provider, const std::string& Name);
void qeRemoveBitmapResource(ImuBitmapProvider* Provider);
int qeBitmapResourceCount();
std::string qeBitmapResourceName(int Index);
// nullptr for an empty or unknown name.
TqeBitmap* qeFindBitmapResource(const std::string& Name);
TkoComponent* qeFindBitmapResourceOwner(const std::string& Name);

}  // namespace ko

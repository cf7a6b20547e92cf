// SPDX-License-Identifier: MIT
// TkoImage, the visual object that shows a bitmap, and TkoImageWrap, how the bitmap
// covers the object.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "vector/core/objects/events.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoBitmap;
class TkoBounds;

enum class TkoImageWrap : uint8_t {
  muImageOriginal,  // at its own size from the top-left corner, cut at the edges
  muImageFit,       // shrunk (never enlarged) to fit, centred
  muImageStretch,   // stretched over the whole object
  muImageTile,      // repeated from the top-left corner
};
inline constexpr std::array<std::string_view, 4> TkoImageWrapNames = {"muImageOriginal", "muImageFit", "muImageStretch",
                                                                      "muImageTile"};
constexpr std::span<const std::string_view> EnumNames(TkoImageWrap) { return TkoImageWrapNames; }

// TkoImage: a bitmap drawn in one of the wrap modes, or as a nine-slice frame when
// BitmapMargins are set. It owns Bitmap (1 x 1 at first) and BitmapMargins, both made on
// first use (a picture list's images wait for their thumbnails unpainted). Styles and
// pictures place it like any visual object; bindings exchange the bitmap through
// GetData/SetData (an object reference or a file name).
class TkoImage : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoImage(TkoComponent* Owner);
  ~TkoImage() override;

  TkoBitmap* GetBitmap() const;
  // Copies Value's pixels into the own bitmap and repaints.
  void SetBitmap(const TkoBitmap* Value);
  // The four margins of the nine-slice frame; all 0: the wrap mode applies.
  TkoBounds* GetBitmapMargins() const;
  TkoImageWrap GetWrapMode() const { return WrapMode_; }
  void SetWrapMode(TkoImageWrap Value);
  bool GetDisableInterpolation() const { return DisableInterpolation_; }
  void SetDisableInterpolation(bool Value);
  // Fired after SetData has loaded a picture from a file.
  const TkoNotifyEvent& GetOnBitmapLoaded() const { return OnBitmapLoaded_; }
  void SetOnBitmapLoaded(TkoNotifyEvent Value) { OnBitmapLoaded_ = std::move(Value); }

  // The bitmap as an object-reference text.
  TkoVariant GetData() override;
  // An object-reference text copies the referenced persistent object into the bitmap;
  // any other value is a file name to load (a missing file leaves the bitmap as it is).
  void SetData(const TkoVariant& Value) override;
  void Paint() override;

  // The bitmap's OnChange.
  virtual void BitmapChanged(TkoPersistent* Sender);

 private:
  void BitmapMarginsChanged(TkoPersistent*) { LookChanged(PictureChange); }
  // The parts as streams write them, without making them.
  const TkoBitmap& WrittenBitmap() const;
  const TkoBounds& WrittenBitmapMargins() const;
  void PaintWrapped(TkoCanvas& Canvas, float Opacity);
  void PaintNineSlice(TkoCanvas& Canvas, float Opacity);

  mutable TkoOwned<TkoBitmap> Bitmap_;
  TkoNotifyEvent OnBitmapLoaded_;
  mutable TkoOwned<TkoBounds> BitmapMargins_;
  TkoImageWrap WrapMode_ = TkoImageWrap::muImageFit;
  bool DisableInterpolation_ = false;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoBitmapButton: a button with a picture beside its caption, placed by BitmapLayout in
// the style's "image" part; it owns the picture (a 1 x 1 placeholder until one is set,
// which leaves the style's placement alone). TkoToolButton: the same on a tool bar,
// picture on top, without focus.
#pragma once

#include "vector/controls/buttons/custom_button.h"
#include "vector/controls/buttons/glyph_layout.h"

namespace ko {

class TkoBitmap;

class TkoBitmapButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBitmapButton(TkoComponent* Owner);
  ~TkoBitmapButton() override;

  TkoBitmap* GetBitmap() const { return Bitmap_.get(); }
  // Copies Value into the own picture.
  void SetBitmap(const TkoBitmap& Value);
  TkoButtonLayout GetBitmapLayout() const { return BitmapLayout_; }
  void SetBitmapLayout(TkoButtonLayout Value);
  // These three apply the style again, except while the button is read from a stream.
  float GetBitmapSpacing() const { return BitmapSpacing_; }
  void SetBitmapSpacing(float Value);
  float GetBitmapSize() const { return BitmapSize_; }
  void SetBitmapSize(float Value);
  float GetBitmapPadding() const { return BitmapPadding_; }
  void SetBitmapPadding(float Value);

  void ApplyStyle() override;

 private:
  void BitmapChanged(TkoPersistent* Sender);
  void SetLayoutValue(float& Field, float Value);

  TkoOwned<TkoBitmap> Bitmap_;
  TkoButtonLayout BitmapLayout_ = TkoButtonLayout::muGlyphLeft;
  float BitmapSpacing_ = 0;
  float BitmapSize_ = 32;
  float BitmapPadding_ = 2;
};

class TkoToolButton : public TkoBitmapButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoToolButton(TkoComponent* Owner);
};

}  // namespace ko

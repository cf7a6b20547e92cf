// SPDX-License-Identifier: MIT
// TkoIPhoneButton: a bitmap button whose background fill is its own property: Background
// goes into the style's "background" shape at each style application and each change.
#pragma once

#include "vector/controls/buttons/bitmap_button.h"

namespace ko {

class TkoBrush;

class TkoIPhoneButton : public TkoBitmapButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoIPhoneButton(TkoComponent* Owner);
  ~TkoIPhoneButton() override;

  TkoBrush* GetBackground() const { return Background_.get(); }
  // Copies Value into the own brush.
  void SetBackground(const TkoBrush& Value);

  void ApplyStyle() override;

 private:
  void BackgroundChanged(TkoPersistent* Sender);
  // Background into the style's "background" part, when that is a shape.
  void ShowBackground();

  TkoOwned<TkoBrush> Background_;
};

}  // namespace ko

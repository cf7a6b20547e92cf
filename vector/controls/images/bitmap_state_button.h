// SPDX-License-Identifier: MIT
// TkoBitmapStateButton: a button without a style that paints one of three pictures by its
// state: BitmapDown while pressed, BitmapHot while the mouse is over it, Bitmap
// otherwise. A picture larger than the button is shrunk to fit (aspect kept); a smaller
// one is drawn at its own size, centred. The three pictures are owned and filled in
// place (streams write into them, code assigns into them or loads them).
#pragma once

#include "vector/controls/buttons/custom_button.h"

namespace ko {

class TkoBitmap;

class TkoBitmapStateButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBitmapStateButton(TkoComponent* Owner);
  ~TkoBitmapStateButton() override;

  TkoBitmap* GetBitmap() const { return Bitmap_.get(); }
  TkoBitmap* GetBitmapHot() const { return BitmapHot_.get(); }
  TkoBitmap* GetBitmapDown() const { return BitmapDown_.get(); }
  // The picture the button shows now.
  TkoBitmap* GetShownBitmap() const;

  void StartTriggerAnimation(TkoObject* Instance, const std::string& Trigger) override;

 protected:
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  void BitmapChanged(TkoPersistent* Sender);

  TkoOwned<TkoBitmap> Bitmap_;
  TkoOwned<TkoBitmap> BitmapDown_;
  TkoOwned<TkoBitmap> BitmapHot_;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoImageViewer: a framed scroll box showing one bitmap at an adjustable scale, centred
// while it is smaller than the viewport and scrollable while it is larger, optionally over
// a background rectangle under the picture (a checkerboard shows transparency). The wheel
// zooms by four percentage points a notch, and every change of scale centres the view.
// It owns the background rectangle and the image, both unstored children of its content;
// the export window's preview uses it.
#pragma once

#include "vector/controls/scroll/scroll_box.h"

namespace ko {

class TkoBitmap;
class TkoBrush;
class TkoImage;
class TkoRectangle;

class TkoImageViewer : public TkoScrollBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The scale's range.
  static constexpr float MinBitmapScale = 0.01f;
  static constexpr float MaxBitmapScale = 10;

  explicit TkoImageViewer(TkoComponent* Owner);
  ~TkoImageViewer() override;

  // --- published ---
  // The picture shown; owned by the image. Changing it realigns the viewer.
  TkoBitmap* GetBitmap() const;
  // Copies Value into the picture.
  void SetBitmap(const TkoBitmap& Value);
  // The fill of the rectangle under the picture.
  TkoBrush* GetBackgroundFill() const;
  void SetBackgroundFill(const TkoBrush& Value);
  float GetBitmapScale() const { return BitmapScale_; }
  // Kept within MinBitmapScale..MaxBitmapScale (an infinity goes to its end, NaN changes
  // nothing). A new scale realigns and centres both scroll bars.
  void SetBitmapScale(float Value);
  bool GetMouseScaling() const { return MouseScaling_; }
  void SetMouseScaling(bool Value) { MouseScaling_ = Value; }
  bool GetShowBackground() const { return ShowBackground_; }
  void SetShowBackground(bool Value);

  // Shrinks the picture to fit the viewport (never enlarges it): a scale below 1 that
  // fits, else 1.
  void BestFit();

  // The parts it owns, for the callers that style them further.
  TkoImage* GetImage() const { return Image_.get(); }
  TkoRectangle* GetBackground() const { return Background_.get(); }

  // --- overrides ---
  // An object reference text for the picture.
  TkoVariant GetData() override;
  // An object reference text naming a live bitmap (or image) copies its picture; an
  // unknown or malformed reference, or a method reference, changes nothing. Any other
  // text is a file name to load: a file that is missing or holds no picture raises
  // EFileError and keeps the picture shown. An empty value changes nothing.
  void SetData(const TkoVariant& Value) override;
  // With MouseScaling the wheel zooms; otherwise it scrolls as in any scroll box.
  void MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) override;
  // Places the image at its scaled size, centred on each axis where it is smaller than the
  // viewport, with the background under it; the bounds run from the origin to its far corner.
  TkoRect GetContentBounds() override;

 private:
  // The picture's OnChange: the image repaints, the viewer lays it out anew.
  void PictureChanged(TkoPersistent* Sender);
  // The step of BestFit that may run twice.
  void FitScale();

  TkoWeakPtr<TkoRectangle> Background_;  // children of the content, freed with it
  TkoWeakPtr<TkoImage> Image_;
  float BitmapScale_ = 1;
  bool MouseScaling_ = true;
  bool ShowBackground_ = false;
};

}  // namespace ko

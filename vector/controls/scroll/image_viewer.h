// SPDX-License-Identifier: MIT
// TkoImageViewer: a framed scroll box showing one bitmap at an adjustable scale, centred
// while it is smaller than the viewport and scrollable while it is larger, optionally over
// a background rectangle under the picture (a checkerboard shows transparency). The wheel
// zooms by four percentage points a notch, and every change of scale centres the view.
// It owns the background rectangle, the image and a note, unstored children of its
// content; the export window's preview uses it. A picture file larger than it can usefully
// show is decoded reduced to MaxShownPixels, and the note says so over the picture while
// it is shown at 1:1 or larger.
#pragma once

#include <string>

#include "vector/controls/scroll/scroll_box.h"
#include "vector/core/base/geometry.h"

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
  // The most pixels of a picture file the viewer decodes (64 MB): a larger one is reduced.
  static constexpr double MaxShownPixels = 4096.0 * 4096.0;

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
  TkoRectangle* GetReducedNote() const { return Note_.get(); }
  // The size the picture file declares when it was decoded reduced; (0, 0) when the
  // picture is shown as it is.
  TkoPoint GetPictureSize() const { return PictureSize_; }
  bool IsReduced() const { return PictureSize_.X > 0; }

  // --- overrides ---
  // An object reference text for the picture.
  TkoVariant GetData() override;
  // An object reference text naming a live bitmap (or image) copies its picture; an
  // unknown or malformed reference, or a method reference, changes nothing. Any other
  // text is a file name to load (its bytes kept through wide text, FileNameToWide): a file
  // that cannot be opened (missing, a folder, a pipe or device, a link loop) or holds no
  // picture raises EFileError with the reason and keeps the picture shown. An empty value
  // changes nothing.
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
  // Loads the picture of FileName, reduced when it is larger than MaxShownPixels.
  void LoadPicture(const std::string& FileName);
  // Shows the note while a reduced picture is shown at 1:1 or larger.
  void UpdateReducedNote();

  TkoWeakPtr<TkoRectangle> Background_;  // children of the content, freed with it
  TkoWeakPtr<TkoImage> Image_;
  TkoWeakPtr<TkoRectangle> Note_;
  TkoPoint PictureSize_{};
  float BitmapScale_ = 1;
  bool MouseScaling_ = true;
  bool ShowBackground_ = false;
};

}  // namespace ko

// SPDX-License-Identifier: MIT
// TkoBitmapEditor: the modal window that chooses the picture of a TkoBitmap: loaded from
// a picture file, viewed at a scale (10 % to 300 %), cropped with a selection frame,
// resized in a panel that slides in, or cleared. It works on its own copy of the picture:
// callers hand theirs in with AssignFromBitmap, show the window modally and take the
// result with AssignToBitmap on OK. Its component tree is the stored form
// resources/forms/bitmap_editor.txt, compiled and embedded; its window is made when first
// shown, so the editor also works without a display.
//
// The crop frame keeps to the picture it was drawn on: loading, clearing or resizing the
// picture drops it, and the result copies only pixels inside the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/design_form.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/component.h"
#include "vector/core/visual/input_events.h"

namespace ko {
class TkoBitmap;
class TkoButton;
class TkoCanvas;
class TkoForm;
class TkoLabel;
class TkoNumberBox;
class TkoPaintBox;
class TkoScene;
class TkoSceneControl;
class TkoScrollBox;
class TkoSelection;
class TkoTrack;
class TkoVisualObject;
}  // namespace ko

namespace ko::design {

class TkoBitmapEditor : public TkoDesignForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form (FormCreate). Throws what stopped the read.
  explicit TkoBitmapEditor(TkoComponent* Owner);

  // Centred on the screen; returns the modal result when the window closes.
  int ShowModal();

  // A copy of Bitmap becomes the picture (nullptr: nothing changes).
  void AssignFromBitmap(const TkoBitmap* Bitmap);
  // The picture, or its part under the crop frame, into Target (nullptr: nothing).
  void AssignToBitmap(TkoBitmap* Target) const;

  const TkoBitmap& GetPicture() const { return *Picture_; }
  float GetScale() const;
  void SetScale(float Value);
  // The crop frame; nullptr when none.
  TkoSelection* GetCropSelection() const { return Crop_.get(); }
  const std::string& GetFileName() const { return FileName_; }

  // --- handlers (public so tests may drive them) ---
  void Button1Click(TkoPersistent* Sender);
  void btnOkClick(TkoPersistent* Sender);
  void Button2Click(TkoPersistent* Sender);
  void PreviewPaint(TkoPersistent* Sender, TkoCanvas* Canvas);
  void trackScaleChange(TkoPersistent* Sender);
  // A double click on the scale track returns the scale to 100 %.
  void trackScaleMouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void cropButtonClick(TkoPersistent* Sender);
  void btnFitClick(TkoPersistent* Sender);
  void btnOriginalClick(TkoPersistent* Sender);
  void Button3Click(TkoPersistent* Sender);
  void btnResizeClick(TkoPersistent* Sender);
  void Button4Click(TkoPersistent* Sender);
  void Button5Click(TkoPersistent* Sender);
  void newWidthChange(TkoPersistent* Sender);
  void newHeightChange(TkoPersistent* Sender);

  // The form's controls, found once after reading it.
  TkoScene* muScene1 = nullptr;
  TkoVisualObject* btnOk = nullptr;
  TkoVisualObject* editControl = nullptr;
  TkoButton* cropButton = nullptr;
  TkoLabel* labelScale = nullptr;
  TkoTrack* trackScale = nullptr;
  TkoScrollBox* ScrollBox1 = nullptr;
  TkoPaintBox* Preview = nullptr;
  TkoVisualObject* resizeLayout = nullptr;
  TkoNumberBox* newWidth = nullptr;
  TkoNumberBox* newHeight = nullptr;

 protected:
  ~TkoBitmapEditor() override;

 private:
  void AddHandlers();
  // The preview sized to the picture at the scale, the scroll box realigned.
  void SizePreview();
  // The crop frame removed, "Crop" offered again.
  void DropCrop();
  // Slides the resize panel out of sight and hides it.
  void HideResizePanel();

  TkoOwned<TkoBitmap> Picture_;
  TkoRect Source_{0, 0, 1, 1};  // always the whole picture
  TkoWeakPtr<TkoSelection> Crop_;
  float CropScale_ = 1;  // the scale the frame's coordinates are at
  // A double press set the scale to 1; the track's own paging of that press follows and
  // is taken back.
  bool ScaleReset_ = false;
  std::string FileName_;
};

}  // namespace ko::design

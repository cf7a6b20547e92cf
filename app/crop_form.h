// SPDX-License-Identifier: MIT
// TfrmCrop: the crop window, a borderless form whose one 2D scene is transparent (layered
// with per-pixel alpha where a compositing manager runs, an opaque panel where none does).
// Its HUD panel "Cropping" shows a thumbnail of a picture of the main window's list with
// a selection frame over it; each finished move or resize of the frame stores the crop in
// that picture's list item and the main window shows it at once. The window keeps to the
// picture it was opened for: a frame moved after another picture was selected still crops
// the picture it shows, which the main list then selects again. Its component tree is the
// stored form resources/forms/crop.txt, compiled and embedded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/stored_form.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/component.h"

namespace ko {
class TkoForm;
class TkoHudWindow;
class TkoImage;
class TkoImageListBox;
class TkoListBoxItem;
class TkoScene;
class TkoSceneControl;
class TkoSelection;
class TkoText;
}  // namespace ko

namespace ko::app {

class TfrmMain;

class TfrmCrop : public TkoStoredForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form into a hidden window working on Main's picture list. Throws what
  // stopped the read of the stored form.
  explicit TfrmCrop(TfrmMain& Main);

  TkoForm& GetForm() const { return *Form_; }
  TkoScene& GetScene() const { return *muScene1; }
  TkoSceneControl& GetControl() const { return *Control_; }
  bool GetVisible() const;
  // Whether the screen shows the window with its alpha (a compositing manager runs).
  bool GetLayered() const { return Layered_; }

  // "Crop": hides the window when it is visible; otherwise, when the main list has a
  // picture selected, shows the window for that picture. Nothing without a selection.
  void ShowOrHide();
  // The picture the window shows (opened for), "" when none.
  const std::string& GetFileName() const { return FileName_; }
  // The message the window shows in place of a picture it cannot show ("" when none).
  std::u16string GetMessage() const;

  // Fits the picture and the frame into the panel and places the frame over the crop,
  // storing the whole picture as the crop of a picture never cropped (also on resize).
  void InitCropRect();
  // The frame was moved or resized: its crop is stored and the main window shows it.
  void cropRectChange(TkoPersistent* Sender);

  // The size limits of the window.
  static constexpr int32_t MinWidth = 150, MaxWidth = 800, MinHeight = 150, MaxHeight = 600;

 protected:
  ~TfrmCrop() override;

 private:
  class TCropSceneControl;
  void ShowOpaqueWhereNotLayered();
  // The picture's list item and its index while it is in the list; nullptr and -1 once
  // it went.
  TkoListBoxItem* ShownItem() const;
  int32_t ShownIndex() const;
  // Where the picture may show: the panel less its margins.
  TkoRect ContentArea() const;
  // Shows Text in place of the picture (empty: the picture again).
  void SayCannotShow(const std::u16string& Text);

  TfrmMain& Main_;
  TkoImageListBox* ImageList_ = nullptr;
  bool Layered_ = false;

  // The picture shown: its item, file and size in pixels (0 x 0 when it cannot be read).
  TkoWeakPtr<TkoListBoxItem> FItem;
  std::string FileName_;
  TkoPoint FPictureSize{};

  TkoScene* muScene1 = nullptr;
  TkoHudWindow* cropWindow = nullptr;
  TkoImage* imageOriginal = nullptr;
  TkoSelection* cropRect = nullptr;
  TkoText* textCropMessage = nullptr;
};

}  // namespace ko::app

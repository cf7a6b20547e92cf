// SPDX-License-Identifier: MIT
// TfrmExport: the export window. One 2D scene in the main window's style shows the
// preview rendered at the chosen size (TfrmMain::RenderToBitmap, 500 ms after the last
// change), saves it as PNG, JPEG, GIF or BMP, and runs the batch export, which selects
// each picture of the main list in turn and writes its rendering under a name built from
// the batch panel's rules (export_names.h). Its component tree is the stored form
// (resources/forms/export.txt, compiled and embedded); its handlers run guarded like the
// main window's. A batch never replaces a file, reports every picture it could not
// export and ends, with the window usable again, when the window closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/stored_form.h"
#include "vector/core/objects/component.h"

namespace ko {
class TkoAniIndicator;
class TkoBitmap;
class TkoCheckBox;
class TkoCompoundNumberBox;
class TkoForm;
class TkoImageViewer;
class TkoLabel;
class TkoPopupBox;
class TkoScene;
class TkoSceneControl;
class TkoTimer;
class TkoTrack;
class TkoVisualObject;
class TqeBitmap;
}  // namespace ko

namespace ko::app {

class TfrmMain;

class TfrmExport : public TkoStoredForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form for Main's pictures and styling (FormCreate). Throws what
  // stopped the read of the stored form.
  explicit TfrmExport(TfrmMain& Main);

  TkoForm& GetForm() const { return *Form_; }
  TkoScene& GetScene() const { return *muScene1; }
  TkoSceneControl& GetControl() const { return *Control_; }
  // Shows the window centred on the screen; ShowModal returns when it closes.
  void Show();
  int ShowModal();
  // What the main window's "Render..." does: the preview rendered at once with
  // Transparent, at 1:1, then the window shown modally; returns when it closes.
  int Execute(bool Transparent);
  // The export window shown modally now, or nullptr.
  static TfrmExport* GetShownModal();

  // Whether a batch runs, and the account of the last batch ("" before the first).
  bool GetBatchRunning() const { return FBatchRunning; }
  const std::u16string& GetBatchReport() const { return FBatchReport; }

  // Renders the preview now at the boxes' size; false (the preview as it was, the status
  // saying so) when the render could not be made.
  bool UpdatePreview();
  // Shows the busy indicator and renders 500 ms from the first of a burst of changes.
  void ScheduleUpdate();
  bool GetUpdateScheduled() const;

  // --- handlers (public so tests may drive them) ---
  void numberWidthChange(TkoPersistent* Sender);
  void numberHeightChange(TkoPersistent* Sender);
  void checkPropChange(TkoPersistent* Sender);
  void popupExtChange(TkoPersistent* Sender);
  void checkTransparentChange(TkoPersistent* Sender);
  void trackScaleChange(TkoPersistent* Sender);
  void btnFitClick(TkoPersistent* Sender);
  void btnOriginalClick(TkoPersistent* Sender);
  void btnSaveClick(TkoPersistent* Sender);
  void btnBatchClick(TkoPersistent* Sender);
  void btnCancelClick(TkoPersistent* Sender);
  void btnSelectDestClick(TkoPersistent* Sender);
  void btnStartClick(TkoPersistent* Sender);
  void listFormatChange(TkoPersistent* Sender);
  void UpdateTimerTimer(TkoPersistent* Sender);

 protected:
  ~TfrmExport() override;
  void BeforeDestruction() override;

 private:
  void AddHandlers();
  void FormCreate();
  // The boxes' size, truncated.
  int32_t TargetWidth() const;
  int32_t TargetHeight() const;
  // Renders into Bitmap at the boxes' size with the transparency Transparent.
  bool Render(TkoBitmap& Bitmap, bool Transparent);
  void ShowStatus(const std::u16string& Text);
  // Slides the batch panel in or out; returns when the slide ends.
  void ShowOptions();
  void HideOptions();
  // Runs the batch; the text of its account.
  std::u16string RunBatch();
  // The window's content as the batch leaves it: usable, the indicator stopped.
  void EndBatch();
  void SetBusy(bool Busy);

  TfrmMain& Main_;
  // Every render of the window goes through it: its canvas is made once for the size
  // chosen, not twice a picture.
  TkoOwned<TqeBitmap> RenderScratch_;
  TkoTimer* UpdateTimer = nullptr;
  bool FBatchRunning = false;
  bool FStopBatch = false;
  std::u16string FBatchReport;

  TkoScene* muScene1 = nullptr;
  TkoVisualObject* Root1 = nullptr;
  TkoVisualObject* ToolBar1 = nullptr;
  TkoVisualObject* StatusBar1 = nullptr;
  TkoVisualObject* layoutOptions = nullptr;
  TkoImageViewer* Preview = nullptr;
  TkoAniIndicator* UpdateAni = nullptr;
  TkoCompoundNumberBox* numberWidth = nullptr;
  TkoCompoundNumberBox* numberHeight = nullptr;
  TkoCheckBox* checkProp = nullptr;
  TkoCheckBox* checkTransparent = nullptr;
  TkoPopupBox* popupExt = nullptr;
  TkoTrack* trackScale = nullptr;
  TkoLabel* labelStatus = nullptr;
};

}  // namespace ko::app

// SPDX-License-Identifier: MIT
#include "app/export_form.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/app_art.h"
#include "app/batch_writer.h"
#include "app/export_names.h"
#include "app/main_form.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/indicators/ani_indicator.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/scroll/image_viewer.h"
#include "vector/controls/text/label.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/timer.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/path_data.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/scene/scene.h"

namespace ko::embedded {
// The stored form's bytes and their length, which the constructor passes to ReadStoredForm.
extern const unsigned char ExportForm[];
extern const std::size_t ExportFormSize;
}  // namespace ko::embedded

namespace ko::app {

const TkoClassInfo TfrmExport::ClassInfo = DefineClass<TfrmExport, TkoStoredForm>("TfrmExport", {});

namespace {

// The export window shown modally, while it is.
TfrmExport* ShownModal = nullptr;

// How long the preview waits after a change, and how long the batch panel slides.
constexpr uint32_t RenderDelay = 500;
constexpr float SlideSeconds = 0.6f;

// Shows a message box titled "Export Image" and returns the button pressed; without platform
// services nothing is shown and mrNo comes back. Every caller here passes mbOK and ignores the
// result.
int Ask(const std::u16string& Text, TkoMessageButtons Buttons) {
  TkoPlatformServices* Services = GetPlatformServices();
  return Services ? Services->MessageBox(Text, u"Export Image", Buttons) : mrNo;
}

// The last component of a path, as UTF-16: "/pics/a.png" gives "a.png".
std::u16string FileTitle(const std::string& Name) {
  return FileNameToWide(std::filesystem::path(Name).filename().string());
}

}  // namespace

// The handlers are registered before the stored form is read, so the handler names the form gives
// its events can be bound while it loads. RenderScratch_ starts as a 1×1 bitmap and is shared by
// every render of this window.
TfrmExport::TfrmExport(TfrmMain& Main) : TkoStoredForm(nullptr), Main_(Main), RenderScratch_(new TqeBitmap(1, 1)) {
  AddHandlers();
  ReadStoredForm(embedded::ExportForm, embedded::ExportFormSize);
  muScene1 = Find<TkoScene>("muScene1");
  Root1 = Find<TkoVisualObject>("Root1");
  ToolBar1 = Find<TkoVisualObject>("ToolBar1");
  StatusBar1 = Find<TkoVisualObject>("StatusBar1");
  layoutOptions = Find<TkoVisualObject>("layoutOptions");
  Preview = Find<TkoImageViewer>("Preview");
  UpdateAni = Find<TkoAniIndicator>("UpdateAni");
  numberWidth = Find<TkoCompoundNumberBox>("numberWidth");
  numberHeight = Find<TkoCompoundNumberBox>("numberHeight");
  checkProp = Find<TkoCheckBox>("checkProp");
  checkTransparent = Find<TkoCheckBox>("checkTransparent");
  popupExt = Find<TkoPopupBox>("popupExt");
  trackScale = Find<TkoTrack>("trackScale");
  labelStatus = Find<TkoLabel>("labelStatus");
  MakeForm();
  // Closing while a batch runs ends the batch after the picture being written.
  Form_->OnClose = [this] { FStopBatch = FBatchRunning; };
  Control_ = std::make_unique<TkoSceneControl>(muScene1);
  Form_->SetControl(Control_.get());
  // FormCreate runs last because it uses the components found above and the form made by MakeForm.
  FormCreate();
}

TfrmExport::~TfrmExport() = default;

void TfrmExport::BeforeDestruction() {
  // Clearing ShownModal here keeps GetShownModal from returning a window that is being destroyed;
  // the scratch bitmap goes before the base class tears down the components.
  if (ShownModal == this) ShownModal = nullptr;
  RenderScratch_.reset();
  TkoStoredForm::BeforeDestruction();
}

void TfrmExport::AddHandlers() {
  // A generic lambda whose template argument is the member to bind; each handler is added under
  // the name the stored form uses, all taking a TkoPersistent* sender.
  const auto Notify = [this]<auto Method>(const char* Name) { AddHandler<Method, TkoPersistent*>(Name); };
  Notify.operator()<&TfrmExport::numberWidthChange>("numberWidthChange");
  Notify.operator()<&TfrmExport::numberHeightChange>("numberHeightChange");
  Notify.operator()<&TfrmExport::checkPropChange>("checkPropChange");
  Notify.operator()<&TfrmExport::popupExtChange>("popupExtChange");
  Notify.operator()<&TfrmExport::checkTransparentChange>("checkTransparentChange");
  Notify.operator()<&TfrmExport::trackScaleChange>("trackScaleChange");
  Notify.operator()<&TfrmExport::btnFitClick>("btnFitClick");
  Notify.operator()<&TfrmExport::btnOriginalClick>("btnOriginalClick");
  Notify.operator()<&TfrmExport::btnSaveClick>("btnSaveClick");
  Notify.operator()<&TfrmExport::btnBatchClick>("btnBatchClick");
  Notify.operator()<&TfrmExport::btnCancelClick>("btnCancelClick");
  Notify.operator()<&TfrmExport::btnSelectDestClick>("btnSelectDestClick");
  Notify.operator()<&TfrmExport::btnStartClick>("btnStartClick");
  Notify.operator()<&TfrmExport::listFormatChange>("listFormatChange");
  Notify.operator()<&TfrmExport::UpdateTimerTimer>("UpdateTimerTimer");
}

void TfrmExport::FormCreate() {
  muScene1->SetStyle(dynamic_cast<TkoResources*>(Main_.FindComponent("skinResource")));
  auto* List = dynamic_cast<TkoImageListBox*>(Main_.FindComponent("ImageList"));
  // Without the main list, or with an empty one, there is nothing to save or batch, so both
  // buttons start disabled.
  const bool HasPictures = List && List->GetCount() > 0;
  Find<TkoVisualObject>("btnSave")->SetEnabled(HasPictures);
  Find<TkoVisualObject>("btnBatch")->SetEnabled(HasPictures);
  TkoPathData Link;
  Link.SetData(std::string(ChainLinkPathData()));
  Find<TkoPathCheckBox>("checkProp")->SetPath(Link);
  // A tiled checkerboard behind the preview makes transparent pixels visible.
  TkoBrush Checker(TkoBrushStyle::muBrushBitmap, 0xFFFFFFFFu);
  Checker.GetBitmap()->GetBitmap()->Assign(*DrawCheckerboard());
  Checker.GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTile);
  Preview->SetBackgroundFill(Checker);
  // The timer is owned by this window and starts stopped; its handler is wrapped by Guarded, like
  // the handlers read from the stored form.
  UpdateTimer = new TkoTimer(this);
  UpdateTimer->SetEnabled(false);
  UpdateTimer->SetInterval(RenderDelay);
  UpdateTimer->SetOnTimer(Guarded<&TfrmExport::UpdateTimerTimer, TkoPersistent*>("UpdateTimerTimer"));
  Created_ = true;
}

void TfrmExport::Show() { ShowCentred(); }

int TfrmExport::ShowModal() {
  Show();
  // The previous modal export window is restored on return, so nested modal loops unwind
  // correctly. If this window is destroyed inside the loop, BeforeDestruction has already cleared
  // ShownModal and the guard stops it from being written again.
  TfrmExport* const Before = ShownModal;
  ShownModal = this;
  const TkoAliveGuard Alive(this);
  const int Result = Form_->ShowModal();
  if (Alive) ShownModal = Before;
  return Result;
}

int TfrmExport::Execute(bool Transparent) {
  checkTransparent->SetIsChecked(Transparent);
  // Rendered at once: the render the check box's change scheduled is not waited for.
  UpdateTimerTimer(nullptr);
  // The scale is set after the render so the new bitmap is shown at 1:1.
  Preview->SetBitmapScale(1);
  return ShowModal();
}

TfrmExport* TfrmExport::GetShownModal() { return ShownModal; }

// --- the preview ---

int32_t TfrmExport::TargetWidth() const { return static_cast<int32_t>(std::trunc(numberWidth->GetValue())); }
// Both truncate toward zero: a box showing 640.9 gives 640.
int32_t TfrmExport::TargetHeight() const { return static_cast<int32_t>(std::trunc(numberHeight->GetValue())); }

bool TfrmExport::Render(TkoBitmap& Bitmap, bool Transparent) {
  return Main_.RenderToBitmap(TargetWidth(), TargetHeight(), Bitmap, Transparent, RenderScratch_.get());
}

// On failure the viewer keeps its previous bitmap. On success the status is cleared only outside a
// batch, because during a batch the label carries the progress text.
bool TfrmExport::UpdatePreview() {
  TkoBitmap Picture;
  if (!Render(Picture, checkTransparent->GetIsChecked())) {
    ShowStatus(u"The picture cannot be rendered at this size");
    return false;
  }
  Preview->SetBitmap(Picture);
  if (!FBatchRunning) ShowStatus(u"");
  return true;
}

void TfrmExport::ScheduleUpdate() {
  // The indicator stays on until UpdateTimerTimer stops it.
  UpdateAni->SetVisible(true);
  UpdateAni->SetEnabled(true);
  // A burst of changes is rendered once, from its first change on.
  if (!UpdateTimer->GetEnabled()) UpdateTimer->SetEnabled(true);
}

// A render is pending exactly while the timer is enabled.
bool TfrmExport::GetUpdateScheduled() const { return UpdateTimer->GetEnabled(); }

void TfrmExport::UpdateTimerTimer(TkoPersistent*) {
  // Stopped first: a render that throws must not come back every 500 ms.
  UpdateTimer->SetEnabled(false);
  // During a batch the indicator belongs to SetBusy and is left running.
  if (!FBatchRunning) {
    UpdateAni->SetEnabled(false);
    UpdateAni->SetVisible(false);
  }
  UpdatePreview();
}

void TfrmExport::ShowStatus(const std::u16string& Text) {
  labelStatus->SetText(Text);
  // An empty text also hides the label.
  labelStatus->SetVisible(!Text.empty());
}

// --- size, format, scale ---

void TfrmExport::numberWidthChange(TkoPersistent*) {
  // With proportions kept, the height follows the shown bitmap's aspect: for an 800×600 preview
  // and a typed width of 400, the height becomes round(600 / 800 × 400) = 300. The width check
  // avoids dividing by zero.
  const TkoBitmap* Shown = Preview->GetBitmap();
  if (checkProp->GetIsChecked() && Shown && Shown->GetWidth() > 0)
    numberHeight->SetValue(std::round(static_cast<float>(Shown->GetHeight()) / Shown->GetWidth() * TargetWidth()));
  ScheduleUpdate();
}

void TfrmExport::numberHeightChange(TkoPersistent*) {
  // This mirrors numberWidthChange: for an 800×600 preview and a typed height of 300, the width
  // becomes round(800 / 600 × 300) = 400.
  const TkoBitmap* Shown = Preview->GetBitmap();
  if (checkProp->GetIsChecked() && Shown && Shown->GetHeight() > 0)
    numberWidth->SetValue(std::round(static_cast<float>(Shown->GetWidth()) / Shown->GetHeight() * TargetHeight()));
  ScheduleUpdate();
}

void TfrmExport::checkPropChange(TkoPersistent*) {
  // Only turning proportions on adjusts the height; turning them off changes nothing and schedules
  // no render.
  if (!checkProp->GetIsChecked()) return;
  const TkoBitmap* Shown = Preview->GetBitmap();
  if (Shown && Shown->GetWidth() > 0)
    numberHeight->SetValue(std::round(static_cast<float>(Shown->GetHeight()) / Shown->GetWidth() * TargetWidth()));
  // The height may have changed: what is shown follows it.
  ScheduleUpdate();
}

void TfrmExport::popupExtChange(TkoPersistent*) {
  // Item 0 is taken as PNG, the only format here that keeps alpha. Unchecking transparency may
  // schedule a render as well, but ScheduleUpdate merges both into one pending render.
  const bool Png = popupExt->GetItemIndex() == 0;
  checkTransparent->SetEnabled(Png);
  if (!Png) checkTransparent->SetIsChecked(false);
  ScheduleUpdate();
}

void TfrmExport::checkTransparentChange(TkoPersistent*) { ScheduleUpdate(); }

// The batch format is read from listFormat when the batch starts, in RunBatch.
void TfrmExport::listFormatChange(TkoPersistent*) {}

void TfrmExport::trackScaleChange(TkoPersistent*) {
  // The track holds a percentage: 150 gives a scale of 1.5 and the label "150%".
  Preview->SetBitmapScale(trackScale->GetValue() / 100);
  Find<TkoLabel>("ValueLabel1")->SetText(Utf8ToWide(std::to_string(std::lround(trackScale->GetValue())) + "%"));
}

void TfrmExport::btnFitClick(TkoPersistent*) {
  Preview->BestFit();
  const float Scale = Preview->GetBitmapScale();
  trackScale->SetValue(100 * Scale);
  // The track snaps to its steps; the fit stays as it was.
  Preview->SetBitmapScale(Scale);
}

void TfrmExport::btnOriginalClick(TkoPersistent*) {
  // The track is set from the scale the viewer actually took, not from the literal 1.
  Preview->SetBitmapScale(1);
  trackScale->SetValue(100 * Preview->GetBitmapScale());
}

// --- single save ---

void TfrmExport::btnSaveClick(TkoPersistent*) {
  // Without platform services there is no dialog, and nothing is saved.
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Services) return;
  TkoFileDialogOptions Options;
  Options.Filter = "Images|" + TfrmMain::PictureFileTypes();
  // The picture is written with its format's extension, whatever the name typed; the
  // dialog asks about that name before it is replaced.
  Options.TargetName = [Format = WideToUtf8(popupExt->GetText())](const std::string& Chosen) {
    return SingleSaveName(Chosen, Format);
  };
  std::string Target;
  if (!Services->SaveDialog(Options, Target)) return;
  std::error_code Error;
  // The error_code overload turns a failed check into "not a folder" instead of throwing.
  if (std::filesystem::is_directory(Target, Error)) {
    Ask(u"A folder is named " + FileTitle(Target) + u": the picture cannot be saved there.", TkoMessageButtons::mbOK);
    return;
  }
  // What is saved has the size the boxes show, even while a render is still waiting.
  const TkoBitmap* Shown = Preview->GetBitmap();
  // When a render is still pending, or the shown size differs from the boxes, the picture is
  // rendered now; UpdateTimerTimer also stops the timer. If the size still does not match
  // afterwards, the render failed and nothing is written.
  if (GetUpdateScheduled() || !Shown || Shown->GetWidth() != TargetWidth() || Shown->GetHeight() != TargetHeight()) {
    UpdateTimerTimer(nullptr);
    Shown = Preview->GetBitmap();
    if (!Shown || Shown->GetWidth() != TargetWidth() || Shown->GetHeight() != TargetHeight()) {
      Ask(u"The picture cannot be rendered at this size.", TkoMessageButtons::mbOK);
      return;
    }
  }
  try {
    // SavePictureOver replaces an existing file, whose replacement the dialog has already asked
    // about. Only EPictureSaveError is reported here, as "Cannot save <name>: <reason>."
    SavePictureOver(*Shown, Target);
  } catch (const EPictureSaveError& E) {
    Ask(u"Cannot save " + FileTitle(Target) + u": " + Utf8ToWide(E.GetReason()) + u".", TkoMessageButtons::mbOK);
  }
}

// --- the batch ---

void TfrmExport::btnBatchClick(TkoPersistent*) { ShowOptions(); }

void TfrmExport::btnCancelClick(TkoPersistent*) { HideOptions(); }

void TfrmExport::ShowOptions() {
  // The rest of the window is disabled so only the panel takes input. The panel is sized to the
  // scene below the toolbar and placed just above the top (Y equals minus its height), so the
  // slide brings it down to the toolbar's bottom edge.
  for (TkoVisualObject* Part : {ToolBar1, StatusBar1, static_cast<TkoVisualObject*>(Preview)}) Part->SetEnabled(false);
  const float Top = ToolBar1->GetHeight();
  layoutOptions->SetWidth(static_cast<float>(muScene1->GetWidth()));
  layoutOptions->SetHeight(std::max(0.f, static_cast<float>(muScene1->GetHeight()) - Top));
  layoutOptions->GetPosition()->SetY(-layoutOptions->GetHeight());
  layoutOptions->SetVisible(true);
  layoutOptions->BringToFront();
  layoutOptions->AnimateFloatWait("Position.Y", Top, SlideSeconds, TkoAnimationType::muAnimationOut,
                                  TkoInterpolationType::muInterpolationQuartic);
}

void TfrmExport::HideOptions() {
  // The wait runs while events are processed, and the window may be destroyed in that time; after
  // that, no member is touched.
  const TkoAliveGuard Alive(this);
  layoutOptions->AnimateFloatWait("Position.Y", -layoutOptions->GetHeight(), SlideSeconds,
                                  TkoAnimationType::muAnimationIn, TkoInterpolationType::muInterpolationQuartic);
  if (!Alive) return;
  layoutOptions->SetVisible(false);
  for (TkoVisualObject* Part : {ToolBar1, StatusBar1, static_cast<TkoVisualObject*>(Preview)}) Part->SetEnabled(true);
}

void TfrmExport::btnSelectDestClick(TkoPersistent*) {
  TkoPlatformServices* Services = GetPlatformServices();
  std::string Folder;
  if (!Services || !Services->FolderDialog("", Folder)) return;
  // A trailing slash is ensured: "/home/x" becomes "/home/x/".
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  Find<TkoTextBox>("textDestFolder")->SetText(FileNameToWide(Folder));
}

void TfrmExport::btnStartClick(TkoPersistent*) {
  const bool ToFolder = Find<TkoCheckBox>("checkDestFolder")->GetIsChecked();
  if (ToFolder && Find<TkoTextBox>("textDestFolder")->GetText().empty()) {
    Ask(u"Please select destination folder.", TkoMessageButtons::mbOK);
    return;
  }
  // When writing beside the originals under their own names, with no prefix or suffix, the target
  // would be the source's own name in the same folder ("a.png" to "a.png" for PNG), so one of the
  // two is required.
  if (!ToFolder && Find<TkoTextBox>("textPrefix")->GetText().empty() &&
      Find<TkoTextBox>("textSuffix")->GetText().empty() && Find<TkoCheckBox>("autoRenameOriginal")->GetIsChecked()) {
    Ask(u"Please type prefix or suffix.", TkoMessageButtons::mbOK);
    return;
  }
  // TEnd's destructor runs EndBatch even when RunBatch throws, but only while the window still
  // exists. If the window is gone, the report is dropped.
  const TkoAliveGuard Alive(this);
  std::u16string Report;
  {
    SetBusy(true);
    struct TEnd {
      TfrmExport* Form;
      const TkoAliveGuard& Alive;
      ~TEnd() {
        if (Alive) Form->EndBatch();
      }
    } End{this, Alive};
    Report = RunBatch();
  }
  if (!Alive) return;
  FBatchReport = Report;
  ShowStatus(Report);
  // The message box appears only when the report lists failures. When the window was closed
  // mid-batch, FStopBatch is set and the panel is not slid out.
  if (Report.find(u"failed:") != std::u16string::npos) Ask(Report, TkoMessageButtons::mbOK);
  if (!FStopBatch) HideOptions();
}

void TfrmExport::SetBusy(bool Busy) {
  FBatchRunning = Busy;
  // Root1 covers the whole content, so disabling it blocks every control. The label is shown so
  // the batch can write its progress into it.
  Root1->SetEnabled(!Busy);
  UpdateAni->SetVisible(Busy);
  UpdateAni->SetEnabled(Busy);
  labelStatus->SetVisible(Busy);
}

void TfrmExport::EndBatch() {
  SetBusy(false);
  // A render the batch held back still comes.
  if (GetUpdateScheduled()) ScheduleUpdate();
}

namespace {

// One line of a batch's failures: a picture, or every picture of one folder that failed
// for the same reason (the folder itself is the cause: read-only, full, not allowed).
struct TBatchFailure {
  std::u16string Title;  // the source's file name
  std::string Why;
  std::string Folder;  // for a folder's cause
  int32_t Count = 1;
};

// Add merges a failure into an earlier one only when both name the same non-empty folder and the
// same reason; every other failure becomes its own entry. Text joins the entries with ", ", for
// example "a.png (cannot render), 3 pictures into /out (cannot write: …)".
class TBatchFailures {
 public:
  void Add(const std::string& Source, const std::string& Why, const std::string& Folder) {
    if (!Folder.empty())
      for (TBatchFailure& F : Failures_)
        if (F.Folder == Folder && F.Why == Why) {
          ++F.Count;
          return;
        }
    Failures_.push_back({FileTitle(Source), Why, Folder});
  }
  std::u16string Text() const {
    std::u16string Text;
    for (const TBatchFailure& F : Failures_) {
      if (!Text.empty()) Text += u", ";
      Text +=
          F.Count == 1 ? F.Title : Utf8ToWide(std::to_string(F.Count) + " pictures into ") + FileNameToWide(F.Folder);
      Text += u" (" + Utf8ToWide(F.Why) + u")";
    }
    return Text;
  }

 private:
  std::vector<TBatchFailure> Failures_;
};

// Encoders beside the user-interface thread, which renders; a picture more than that is
// held so a render never waits for an encoder to take its picture.
int32_t BatchEncoders() {
  // hardware_concurrency may return 0, which gives 1 encoder. With 2 processors there is 1
  // encoder, with 4 there are 3, and with 8 the count is clamped to 3.
  const unsigned Processors = std::thread::hardware_concurrency();
  return static_cast<int32_t>(std::clamp(Processors > 1 ? Processors - 1 : 1u, 1u, 3u));
}

}  // namespace

std::u16string TfrmExport::RunBatch() {
  FStopBatch = false;
  const TkoAliveGuard Alive(this);
  auto* List = dynamic_cast<TkoImageListBox*>(Main_.FindComponent("ImageList"));
  // A missing list gives a batch of zero pictures.
  const int32_t Count = List ? List->GetCount() : 0;
  TBatchNaming Naming;
  if (Find<TkoCheckBox>("checkDestFolder")->GetIsChecked())
    Naming.Folder = WideToFileName(Find<TkoTextBox>("textDestFolder")->GetText());
  Naming.Prefix = WideToUtf8(Find<TkoTextBox>("textPrefix")->GetText());
  Naming.Suffix = WideToUtf8(Find<TkoTextBox>("textSuffix")->GetText());
  // When more than one naming check box is set, the index wins over the date, and the date wins
  // over the original name.
  Naming.Part = Find<TkoCheckBox>("autoRenameIndex")->GetIsChecked()  ? TBatchNamePart::ImageIndex
                : Find<TkoCheckBox>("autoRenameDate")->GetIsChecked() ? TBatchNamePart::Date
                                                                      : TBatchNamePart::OriginalName;
  Naming.DateFormat = WideToUtf8(Find<TkoPopupBox>("dateFormat")->GetText());
  Naming.Extension = BatchExtension(WideToUtf8(Find<TkoPopupBox>("listFormat")->GetText()));
  // Format text that BatchExtension does not know falls back to PNG.
  if (Naming.Extension.empty()) Naming.Extension = ".png";
  // Only PNG keeps alpha: the other formats get the background colour.
  const bool Transparent = checkTransparent->GetIsChecked() && KeepsTransparency(Naming.Extension);
  int32_t Done = 0;
  // What became of each picture, kept so the report lists them in the batch's order.
  struct TOutcome {
    std::string Source, Folder, Why;
    bool FolderCause = false;
  };
  // One slot per list index, so writer results, which carry an index, land in the right place
  // whatever order they return in.
  std::vector<TOutcome> Outcomes(static_cast<size_t>(Count));
  // The folders that took no picture, and why: no further picture is rendered for them.
  std::map<std::string, std::string> FailedFolders;
  // A failure counts as the folder's fault only when the picture has a folder. emplace keeps the
  // first reason recorded for that folder.
  const auto Fail = [&](int32_t I, const std::string& Why, bool FolderCause) {
    TOutcome& O = Outcomes[static_cast<size_t>(I)];
    O.Why = Why;
    O.FolderCause = FolderCause && !O.Folder.empty();
    if (O.FolderCause) FailedFolders.emplace(O.Folder, Why);
  };
  // A result with an empty reason is a success, and its slot is left alone.
  const auto Collect = [&](const std::vector<TBatchWriter::TResult>& Results) {
    for (const TBatchWriter::TResult& R : Results)
      if (!R.Why.empty()) Fail(R.Index, R.Why, R.FolderCause);
  };
  // Compressed and written off this thread while the next picture renders.
  TBatchWriter Writer(BatchEncoders(), BatchEncoders() + 1, LibraryContext().Hooks.DefaultFilterClass);
  // Done is incremented in the loop header, so pictures skipped with continue or failed in a catch
  // still count as attempted. A stop takes effect before the next picture.
  for (int32_t I = 0; I < Count && !FStopBatch; ++I, ++Done) {
    auto* Item = dynamic_cast<TkoImageListBoxItem*>(List->GetItem(I));
    TOutcome& Outcome = Outcomes[static_cast<size_t>(I)];
    Outcome.Source = Item ? Item->GetFileName() : std::string();
    try {
      const std::string Target = BatchTargetName(Naming, Outcome.Source, I);
      Outcome.Folder = std::filesystem::path(Target).parent_path().string();
      // Results are collected before the folder check, so a folder the writer has just failed on
      // skips this picture without rendering it.
      Collect(Writer.TakeResults());
      if (const auto Failed = FailedFolders.find(Outcome.Folder); Failed != FailedFolders.end()) {
        Fail(I, Failed->second, true);
        continue;
      }
      std::error_code Error;
      std::filesystem::create_directories(Outcome.Folder, Error);
      // The errno travels with the exception, so IsFolderCause can group every picture bound for
      // this folder.
      if (Error) throw EPictureSaveError("cannot create its folder", Error.message(), Error.value());
      // The name shown is the first free name right now; the writer picks the name when it writes,
      // so the file may end up numbered differently.
      labelStatus->SetText(u"Processing " + FileTitle(FreeTargetName(Target)) + u" image");
      // Processing messages repaints the label and lets a close request arrive. If that destroys
      // the window, an empty report is returned without touching members.
      if (TkoApplication* App = TkoApplication::Instance()) App->ProcessMessages();
      if (!Alive) return {};
      // Shown here, once: the list's own change handler is not asked to show it as well.
      const TkoNotifyEvent Change = List->GetOnChange();
      List->SetOnChange({});
      List->SetItemIndex(I);
      List->SetOnChange(Change);
      // The main window loads the selected picture, and the render below draws it.
      if (!Main_.ShowSelectedPicture()) throw std::runtime_error("cannot read");
      if (TkoApplication* App = TkoApplication::Instance()) App->ProcessMessages();
      if (!Alive) return {};
      TkoOwned<TkoBitmap> Picture(new TkoBitmap);
      if (!Render(*Picture, Transparent)) throw std::runtime_error("cannot render");
      Writer.Add(I, std::move(Picture), Target);
    } catch (const EPictureSaveError& E) {
      Fail(I, E.what(), E.IsFolderCause());
    } catch (const std::exception& E) {
      Fail(I, E.what(), false);
    }
  }
  // Finish returns the results of the pictures still being encoded or written.
  Collect(Writer.Finish());
  int32_t Saved = 0;
  TBatchFailures Failures;
  // Only attempted pictures are counted. For example, with 10 pictures stopped after 4, of which
  // one failed, the report reads "3 of 10 pictures saved; failed: x.png (cannot render); stopped
  // before the other 6".
  for (int32_t I = 0; I < Done; ++I) {
    const TOutcome& O = Outcomes[static_cast<size_t>(I)];
    if (O.Why.empty())
      ++Saved;
    else
      Failures.Add(O.Source, O.Why, O.FolderCause ? O.Folder : std::string());
  }
  std::u16string Report = Utf8ToWide(std::to_string(Saved) + " of " + std::to_string(Count) + " pictures saved");
  if (const std::u16string Failed = Failures.Text(); !Failed.empty()) Report += u"; failed: " + Failed;
  if (Done < Count) Report += Utf8ToWide("; stopped before the other " + std::to_string(Count - Done));
  return Report;
}

}  // namespace ko::app

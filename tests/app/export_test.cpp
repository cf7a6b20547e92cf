// SPDX-License-Identifier: MIT
// The export window in a real window: opened modally by "Render...", a width typed with
// the real keyboard keeps the proportions, the delayed render comes once per burst and
// stops after a failure, single saves have the size shown and ask before replacing
// another file, and the batch writes its names, numbers past taken ones, reports each
// picture it could not export, renders on one canvas and stops when the window closes.
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "app/export_form.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/scene3d/canvas_count.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/indicators/ani_indicator.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/scroll/image_viewer.h"
#include "vector/controls/text/label.h"
#include "vector/core/animation/animation_clock.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/scene/scene.h"

namespace ko::app_test {
namespace {

using window_test::Pump;
using window_test::PumpUntil;
using window_test::TScreenshot;
using window_test::Xdotool;

// Runs Action once, about Ms milliseconds from now, from the event loop.
void After(int Ms, std::function<void()>* Action) {
  // The callback returns G_SOURCE_REMOVE, so it runs once. Action is only pointed to, so the
  // caller's std::function must stay alive until the timer has fired.
  g_timeout_add(
      Ms,
      [](gpointer Data) -> gboolean {
        (*static_cast<std::function<void()>*>(Data))();
        return G_SOURCE_REMOVE;
      },
      Action);
}

// Runs Action once from the event loop, as soon as an export window is shown modally.
void OnceShownModal(std::function<void()>* Action) {
  // Polls every 50 ms and keeps the source while no export window is modal. Showing the window
  // modally runs its own loop, so the test body has to enter from a timer that runs inside that
  // loop.
  g_timeout_add(
      50,
      [](gpointer Data) -> gboolean {
        if (!app::TfrmExport::GetShownModal()) return G_SOURCE_CONTINUE;
        (*static_cast<std::function<void()>*>(Data))();
        return G_SOURCE_REMOVE;
      },
      Action);
}

class ExportWindowTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // The handler is cleared before the export window is destroyed. The export window, built on
    // *Main, goes before the main window fixture's own teardown.
    SetUnhandledExceptionHandler(nullptr);
    Export.reset();
    MainWindowTest::TearDown();
  }
  // Pictures of the test folder (made when missing) put into the main window's list.
  void AddPictures(const std::vector<std::string>& Names) {
    // Open1Click takes its list from Services.OpenFiles, so the list is filled first. A picture
    // already in the folder is reused; otherwise WritePicture makes a 64x48 one.
    Services.OpenFiles.clear();
    for (const std::string& Name : Names)
      Services.OpenFiles.push_back(std::filesystem::exists(Path(Name)) ? Path(Name) : WritePicture(Name, 64, 48));
    Main->Open1Click(nullptr);
  }
  // The export window shown (not modally) with its preview rendered at Size x Size (small:
  // each render of a software GL device costs by its area).
  void Open(float Size = 96) {
    // A new window for each call; resetting destroys any earlier one.
    Export.reset(new app::TfrmExport(*Main));
    ASSERT_TRUE(Export->GetFormErrors().empty()) << Export->GetFormErrors().front();
    Export->Show();
    // Sizes are only set once the scene has been laid out to the client width.
    ASSERT_TRUE(PumpUntil([&] { return Export->GetScene().GetWidth() == Export->GetClientWidth(); }));
    Part<TkoCompoundNumberBox>("numberWidth")->SetValue(Size);
    Part<TkoCompoundNumberBox>("numberHeight")->SetValue(Size);
    // Renders at once instead of waiting for the scheduled render, so tests start from a preview
    // of Size x Size.
    ASSERT_TRUE(Export->UpdatePreview());
  }
  template <class T>
  T* Part(const char* Name) {
    // dynamic_cast gives null both for a missing name and for a part of another type. The failure
    // is recorded with the name, and the null is still returned.
    auto* Found = dynamic_cast<T*>(Export->FindComponent(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  void Check(const char* Name) { Part<TkoCheckBox>(Name)->SetIsChecked(true); }
  void SetText(const char* Name, const std::string& Text) { Part<TkoTextBox>(Name)->SetText(FileNameToWide(Text)); }
  // The preview's bitmap, which is the last render shown.
  TkoBitmap& Shown() { return *Part<TkoImageViewer>("Preview")->GetBitmap(); }
  // Clicks the centre of a part of the export window with the real mouse.
  void Click(TkoVisualObject* Object) {
    ASSERT_NE(Object, nullptr);
    // The part's rectangle is relative to the window, so the form's screen position is added to
    // get the screen point xdotool needs.
    const TkoRect R = Object->GetAbsoluteRect();
    const TkoIntRect Form = Export->GetForm().GetBounds();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Form.Left + static_cast<int>((R.Left + R.Right) / 2)),
                         std::to_string(Form.Top + static_cast<int>((R.Top + R.Bottom) / 2)), "click", "1"}));
  }
  bool Usable() {
    // The state the window returns to once a render or batch has ended: its root enabled, the busy
    // indicator stopped and hidden, and no batch running.
    return Part<TkoVisualObject>("Root1")->GetEnabled() && !Part<TkoAniIndicator>("UpdateAni")->GetEnabled() &&
           !Part<TkoAniIndicator>("UpdateAni")->GetVisible() && !Export->GetBatchRunning();
  }
  std::vector<std::string> Names(const std::string& Folder) {
    std::vector<std::string> Found;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) Found.push_back(Entry.path().filename());
    // Sorted because directory_iterator gives no order.
    std::sort(Found.begin(), Found.end());
    return Found;
  }
  std::string Report() { return WideToUtf8(Export->GetBatchReport()); }

  TkoOwned<app::TfrmExport> Export;
};

class ExportWindow : public ExportWindowTest {};
class BatchExport : public ExportWindowTest {
 protected:
  // A batch into the folder out/ of the test folder.
  void Start(const std::string& Prefix = "", const std::string& Suffix = "") {
    SetText("textDestFolder", Path("out"));
    SetText("textPrefix", Prefix);
    SetText("textSuffix", Suffix);
    // btnStartClick runs the whole batch before it returns, which is why callers read Report right
    // after Start.
    Export->btnStartClick(nullptr);
  }
};

TEST_F(ExportWindow, OpensModallyFromRenderAndRunsABatchByRealInput) {
  AddPictures({"a.png", "b.png"});
  bool Ran = false;
  std::function<void()> Inside = [&] {
    Ran = true;
    app::TfrmExport* Window = app::TfrmExport::GetShownModal();
    // Waits for the modal window's layout before any part is measured or clicked.
    ASSERT_TRUE(PumpUntil([&] { return Window->GetScene().GetWidth() == 831; }));
    // Borrowed for the helpers, and closed whatever happens, so "Render..." returns.
    Export.reset(Window);
    struct TGiveBack {
      TkoOwned<app::TfrmExport>& Export;
      ~TGiveBack() { Export.release()->GetForm().Close(); }
    } GiveBack{Export};
    EXPECT_TRUE(Window->GetForm().GetModal());
    EXPECT_EQ(WideToUtf8(Window->GetCaption()), "Export Image");
    const TkoIntRect Bounds = Window->GetForm().GetBounds();
    EXPECT_NEAR(Bounds.Left + 831 / 2, 1280 / 2, 40);
    EXPECT_NEAR(Bounds.Top + 642 / 2, 1024 / 2, 60);
    EXPECT_TRUE(Part<TkoVisualObject>("btnSave")->GetEnabled());
    ASSERT_GT(Shown().GetWidth(), 0);
    // Waits for a painted frame so the screenshot shows the window and not an empty surface.
    ASSERT_TRUE(window_test::WaitForFrame(Window->GetControl()));
    { TScreenshot("app/export_window", Bounds); }

    // A width typed into its box: the height follows the proportions of what is shown.
    const int32_t W = Shown().GetWidth(), H = Shown().GetHeight();
    Click(Part<TkoCompoundNumberBox>("numberWidth")->GetNumberBox());
    // ctrl+a selects the old value so the typed digits replace it, and Return commits the value.
    ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "40", "160"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return Part<TkoCompoundNumberBox>("numberWidth")->GetValue() == 160; }));
    // The height follows the shown bitmap's proportions: for a 200x100 preview, 160 wide gives 80
    // high.
    EXPECT_EQ(Part<TkoCompoundNumberBox>("numberHeight")->GetValue(), std::round(160.f * H / W));
    // The change only schedules a render; the wait below sees it arrive.
    EXPECT_TRUE(Window->GetUpdateScheduled());
    ASSERT_TRUE(PumpUntil([&] { return Shown().GetWidth() == 160; }));

    Click(Part<TkoVisualObject>("btnBatch"));
    // Waits for the batch options to reach their final place before the screenshot.
    ASSERT_TRUE(PumpUntil([&] { return Part<TkoVisualObject>("layoutOptions")->GetPosition()->GetY() == 65; }));
    ASSERT_TRUE(window_test::WaitForFrame(Window->GetControl()));
    { TScreenshot("app/export_batch_panel", Bounds); }
    Click(Part<TkoVisualObject>("textDestFolder"));
    ASSERT_TRUE(Xdotool({"type", "--delay", "20", Path("out") + "/"}));
    Click(Part<TkoVisualObject>("btnStart"));
    // A batch renders each picture, so it may take up to 30 seconds.
    ASSERT_TRUE(PumpUntil([&] { return !Window->GetBatchReport().empty(); }, 30000));
    EXPECT_EQ(Report(), "2 of 2 pictures saved");
  };
  // The timer is armed before the click. The click is handled only while PumpUntil pumps events,
  // and that opens the modal loop in which Inside then runs.
  OnceShownModal(&Inside);
  const TkoRect R = MainWindowTest::Part<TkoVisualObject>("btnExport")->GetAbsoluteRect();
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX((R.Left + R.Right) / 2)),
                       std::to_string(ScreenY((R.Top + R.Bottom) / 2)), "click", "1"}));
  // Ran plus no modal window means Inside finished and the window was closed.
  ASSERT_TRUE(PumpUntil([&] { return Ran && app::TfrmExport::GetShownModal() == nullptr; }, 60000));
  const std::vector<std::string> Expected{"a.png", "b.png"};
  EXPECT_EQ(Names(Path("out")), Expected);
  TkoBitmap Written;
  ASSERT_TRUE(Written.LoadFromFile(Path("out/a.png")));
  // The batch used the typed width of 160.
  EXPECT_EQ(Written.GetWidth(), 160);
}

TEST_F(ExportWindow, TypedWidthKeepsTheShownProportionsAndABurstRendersOnce) {
  AddPictures({"a.png"});
  Open();
  TkoBitmap Tall(500, 700);
  // A 500x700 bitmap gives proportions that differ from the square preview.
  Part<TkoImageViewer>("Preview")->SetBitmap(Tall);
  auto* Width = Part<TkoCompoundNumberBox>("numberWidth");
  auto* Height = Part<TkoCompoundNumberBox>("numberHeight");
  Width->SetValue(1000);
  Export->numberWidthChange(nullptr);
  // 1000 wide at 500:700 gives 1000 * 700 / 500 = 1400 high.
  EXPECT_EQ(Height->GetValue(), 1400);
  // The indicator appears as soon as a render is scheduled, before any render runs.
  EXPECT_TRUE(Part<TkoAniIndicator>("UpdateAni")->GetVisible());
  // The burst is typed without pumping: the render timer runs on wall time, which a loaded
  // machine can stretch past its delay between two edits.
  Width->SetValue(800);
  Export->numberWidthChange(nullptr);
  Height->SetValue(70);
  Export->numberHeightChange(nullptr);
  // Nothing rendered yet; then once, at the size of the last edit.
  EXPECT_EQ(Shown().GetWidth(), 500);
  ASSERT_TRUE(PumpUntil([&] { return !Export->GetUpdateScheduled(); }, 20000));
  // The last edit set the height, so the width follows it: 70 * 500 / 700 = 50.
  EXPECT_EQ(Shown().GetWidth(), 50);
  EXPECT_EQ(Shown().GetHeight(), 70);
  EXPECT_FALSE(Part<TkoAniIndicator>("UpdateAni")->GetVisible());
  Part<TkoImageViewer>("Preview")->SetBitmap(TkoBitmap(7, 7));
  // A bitmap set directly on the viewer shows without any render.
  EXPECT_TRUE(PumpUntil([&] { return Shown().GetWidth() == 7; }));
  EXPECT_EQ(Shown().GetWidth(), 7);
}

TEST_F(ExportWindow, ProportionsSwitchedOnAgainScheduleARender) {
  AddPictures({"a.png"});
  Open();
  // With proportions off, setting the height (without its change handler) schedules nothing.
  Part<TkoCheckBox>("checkProp")->SetIsChecked(false);
  Part<TkoCompoundNumberBox>("numberHeight")->SetValue(100);
  ASSERT_FALSE(Export->GetUpdateScheduled());
  Part<TkoCheckBox>("checkProp")->SetIsChecked(true);
  // Switching proportions back on recomputes the height from the width 96 and the square preview,
  // and schedules a render.
  EXPECT_EQ(Part<TkoCompoundNumberBox>("numberHeight")->GetValue(), 96);
  EXPECT_TRUE(Export->GetUpdateScheduled());
}

TEST_F(ExportWindow, JpegDisablesTransparentAndPngEnablesItUnchecked) {
  AddPictures({"a.png"});
  Open();
  auto* Transparent = Part<TkoCheckBox>("checkTransparent");
  ASSERT_TRUE(Transparent->GetIsChecked());
  // Item 1 is a format without transparency, so the box is unchecked and disabled.
  Part<TkoPopupBox>("popupExt")->SetItemIndex(1);
  EXPECT_FALSE(Transparent->GetEnabled());
  EXPECT_FALSE(Transparent->GetIsChecked());
  EXPECT_TRUE(Export->GetUpdateScheduled());
  Part<TkoPopupBox>("popupExt")->SetItemIndex(0);
  EXPECT_TRUE(Transparent->GetEnabled());
  // Going back to item 0 re-enables the box but leaves it unchecked; the earlier tick is not
  // restored.
  EXPECT_FALSE(Transparent->GetIsChecked());
}

TEST_F(ExportWindow, WithAnEmptyListNothingCanBeSavedAndTheStoredRectangleShows) {
  Export.reset(new app::TfrmExport(*Main));
  // Before Open the boxes hold the constructor's 512, whatever the list holds.
  EXPECT_EQ(Part<TkoCompoundNumberBox>("numberWidth")->GetValue(), 512);
  EXPECT_EQ(Part<TkoCompoundNumberBox>("numberHeight")->GetValue(), 512);
  Open();
  // With no pictures, neither a save nor a batch can start.
  EXPECT_FALSE(Part<TkoVisualObject>("btnSave")->GetEnabled());
  EXPECT_FALSE(Part<TkoVisualObject>("btnBatch")->GetEnabled());
  EXPECT_EQ(Shown().GetWidth(), 96);
  // An opaque or translucent pixel at the preview's centre: something was drawn there even with no
  // picture.
  EXPECT_NE(Shown().GetScanline(48)[48] >> 24, 0u);
}

TEST_F(ExportWindow, ASaveHasTheSizeInTheBoxesEvenBeforeItsRender) {
  AddPictures({"a.png"});
  Open();
  Part<TkoCheckBox>("checkProp")->SetIsChecked(false);
  Part<TkoCompoundNumberBox>("numberWidth")->SetValue(150);
  // Proportions are off, so each box keeps its own value, 150 and 100.
  Export->numberWidthChange(nullptr);
  Part<TkoCompoundNumberBox>("numberHeight")->SetValue(100);
  Export->numberHeightChange(nullptr);
  ASSERT_TRUE(Export->GetUpdateScheduled());
  Services.SaveFile = Path("shot.png");
  Export->btnSaveClick(nullptr);
  TkoBitmap Written;
  ASSERT_TRUE(Written.LoadFromFile(Path("shot.png")));
  EXPECT_EQ(Written.GetWidth(), 150);
  EXPECT_EQ(Written.GetHeight(), 100);
  // The save renders at the boxes' size itself and cancels the pending render and its indicator.
  EXPECT_FALSE(Export->GetUpdateScheduled());
  EXPECT_FALSE(Part<TkoAniIndicator>("UpdateAni")->GetVisible());
}

TEST_F(ExportWindow, ASaveUnderTheFormatsExtensionAsksBeforeReplacingThatFile) {
  AddPictures({"a.png"});
  Open();
  Part<TkoPopupBox>("popupExt")->SetItemIndex(1);
  std::ofstream(Path("a.jpeg")) << "keep";
  Services.SaveFile = Path("a.bmp");
  Services.MessageAnswer = mrNo;
  // The chosen a.bmp is written under the format's extension as a.jpeg. That file exists, so the
  // user is asked, and mrNo leaves its four bytes "keep".
  Export->btnSaveClick(nullptr);
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_EQ(WideToUtf8(Services.Messages[0]), "a.jpeg already exists. Do you want to replace it?");
  EXPECT_EQ(std::filesystem::file_size(Path("a.jpeg")), 4u);
  Services.MessageAnswer = mrYes;
  Export->btnSaveClick(nullptr);
  TkoBitmap Written;
  EXPECT_TRUE(Written.LoadFromFile(Path("a.jpeg")));
  // The typed name itself is never written.
  EXPECT_FALSE(std::filesystem::exists(Path("a.bmp")));
  // The name typed is the name written: asked about once.
  Services.Messages.clear();
  Services.SaveFile = Path("a.jpeg");
  Export->btnSaveClick(nullptr);
  // Choosing a.jpeg directly asks once, not once for the typed name and again for the written one.
  EXPECT_EQ(Services.Messages.size(), 1u);
  // A name taken by a file of the typed extension only is no question: nothing replaces it.
  Services.Messages.clear();
  std::ofstream(Path("b.bmp")) << "keep";
  Services.SaveFile = Path("b.bmp");
  Export->btnSaveClick(nullptr);
  EXPECT_TRUE(Services.Messages.empty());
  // b.jpeg was free, so it was written without a question, and b.bmp kept its bytes.
  EXPECT_TRUE(std::filesystem::exists(Path("b.jpeg")));
  EXPECT_EQ(std::filesystem::file_size(Path("b.bmp")), 4u);
}

TEST_F(ExportWindow, ARenderThatFailsStopsItsTimerAndTheIndicator) {
  AddPictures({"a.png"});
  Open();
  int Reported = 0;
  // Counts each exception reported from the event loop.
  SetUnhandledExceptionHandler([&](const std::string&) { ++Reported; });
  // Unchecking transparency schedules a render that reads the main window's background colour.
  Part<TkoCheckBox>("checkTransparent")->SetIsChecked(false);
  // The colour the render reads is gone: the render throws.
  MainWindowTest::Part<TkoColorButton>("backColorButton")->SetName("elsewhere");
  ASSERT_TRUE(Export->GetUpdateScheduled());
  ASSERT_TRUE(PumpUntil([&] { return Reported > 0; }, 20000));
  // A fixed wait: the failed render must not run again, which no event shows.
  Pump(1200);
  EXPECT_EQ(Reported, 1);
  EXPECT_FALSE(Export->GetUpdateScheduled());
  EXPECT_FALSE(Part<TkoAniIndicator>("UpdateAni")->GetVisible());
  EXPECT_FALSE(Part<TkoAniIndicator>("UpdateAni")->GetEnabled());
  // Restored so that later lookups by this name find the button again.
  MainWindowTest::Part<TkoColorButton>("elsewhere")->SetName("backColorButton");
}

TEST_F(BatchExport, NamesAreNumberedPastFilesAndFolders) {
  AddPictures({"a.png", "b.png"});
  Open();
  // The first run writes t_a and t_b, and the second writes t_a-1 and t_b-1. With t_a-2 taken by a
  // folder, the third run writes t_a-3 for a but t_b-2 for b.
  Start("t_");
  EXPECT_EQ(Report(), "2 of 2 pictures saved");
  Start("t_");
  std::filesystem::create_directory(Path("out/t_a-2.png"));
  Start("t_");
  const std::vector<std::string> Expected{"t_a-1.png", "t_a-2.png", "t_a-3.png", "t_a.png",
                                          "t_b-1.png", "t_b-2.png", "t_b.png"};
  EXPECT_EQ(Names(Path("out")), Expected);
  EXPECT_TRUE(std::filesystem::is_directory(Path("out/t_a-2.png")));
  EXPECT_TRUE(Usable());
  // The options panel is hidden once the batch ends.
  EXPECT_FALSE(Part<TkoVisualObject>("layoutOptions")->GetVisible());
  // The main window's selection ends on the last picture.
  EXPECT_EQ(MainWindowTest::Part<TkoImageListBox>("ImageList")->GetItemIndex(), 1);
}

// The opaque part of an exported picture: the picture with its stroke (glow, shadow and
// reflection are translucent).
TkoRect OpaqueBounds(const std::string& File) {
  TkoBitmap Picture;
  EXPECT_TRUE(Picture.LoadFromFile(File));
  // Starts inverted (huge Left and Top, -1 Right and Bottom) so the first opaque pixel sets all
  // four edges. With no opaque pixel it stays inverted.
  TkoRect R{1e9f, 1e9f, -1, -1};
  for (int32_t Y = 0; Y < Picture.GetHeight(); ++Y)
    for (int32_t X = 0; X < Picture.GetWidth(); ++X)
      if ((Picture.GetScanline(Y)[X] >> 24) == 0xFF)
        R = {std::min(R.Left, float(X)), std::min(R.Top, float(Y)), std::max(R.Right, X + 1.f),
             std::max(R.Bottom, Y + 1.f)};
  return R;
}

TEST_F(BatchExport, EachPictureKeepsItsOwnShape) {
  WritePicture("wide.png", 1600, 800);
  WritePicture("tall.png", 800, 1600);
  AddPictures({"wide.png", "tall.png", "wide.png"});
  Open();
  // Index names keep the two wide.png entries apart without numbering.
  Check("autoRenameIndex");
  Start();
  ASSERT_EQ(Report(), "3 of 3 pictures saved");
  // Each output keeps its own source's shape: 2:1 for wide and 1:2 for tall.
  for (const auto& [File, Tall] : {std::pair{"out/0.png", false}, {"out/1.png", true}, {"out/2.png", false}}) {
    const TkoRect R = OpaqueBounds(Path(File));
    const float Ratio = RectWidth(R) / RectHeight(R);
    EXPECT_NEAR(Ratio, Tall ? 0.5f : 2.f, Tall ? 0.08f : 0.3f) << File;
  }
}

TEST_F(BatchExport, IndexWithASuffixAsGif) {
  AddPictures({"a.png", "b.png"});
  Open();
  Check("autoRenameIndex");
  // Item 3 of the batch formats is the one the names show as GIF.
  Part<TkoPopupBox>("listFormat")->SetItemIndex(3);
  Start("", "x");
  const std::vector<std::string> Expected{"0x.gif", "1x.gif"};
  EXPECT_EQ(Names(Path("out")), Expected);
}

TEST_F(BatchExport, OriginalFoldersNeedAPrefixOrSuffixUnlessNamedByIndex) {
  std::filesystem::create_directories(Path("one"));
  std::filesystem::create_directories(Path("two"));
  AddPictures({"one/a.png", "two/b.png"});
  Open();
  SetText("textDestFolder", "");
  // An empty destination is refused first. Same-folder output without prefix or suffix is refused
  // next, since the names would be the sources' own. Neither refusal writes a report.
  Export->btnStartClick(nullptr);
  Check("checkSameFolder");
  Export->btnStartClick(nullptr);
  const std::vector<std::u16string> Refusals{u"Please select destination folder.", u"Please type prefix or suffix."};
  EXPECT_EQ(Services.Messages, Refusals);
  EXPECT_EQ(Export->GetBatchReport(), u"");
  SetText("textDestFolder", Path("elsewhere"));
  Check("autoRenameIndex");
  Export->btnStartClick(nullptr);
  EXPECT_TRUE(std::filesystem::exists(Path("one/0.png")));
  EXPECT_TRUE(std::filesystem::exists(Path("two/1.png")));
  // Same-folder output writes beside each source and ignores the typed folder, which is never
  // created.
  EXPECT_FALSE(std::filesystem::exists(Path("elsewhere")));
}

TEST_F(BatchExport, AnUnreadablePictureIsReportedAndSkipped) {
  AddPictures({"a.png"});
  std::ofstream(Path("bad.png")) << "no picture";
  AddPictures({"bad.png", "c.png"});
  Open();
  Start("t_");
  const std::vector<std::string> Expected{"t_a.png", "t_c.png"};
  EXPECT_EQ(Names(Path("out")), Expected);
  // The unreadable picture counts in the total and is named once, and the others are still
  // written.
  EXPECT_EQ(Report(), "2 of 3 pictures saved; failed: bad.png (cannot read)");
  ASSERT_FALSE(Services.Messages.empty());
  // The report is also the last message shown and the status label's text.
  EXPECT_EQ(Services.Messages.back(), Export->GetBatchReport());
  EXPECT_EQ(Part<TkoLabel>("labelStatus")->GetText(), Export->GetBatchReport());
  EXPECT_TRUE(Usable());
}

// The system's own words for an error number, as the report quotes them.
std::string SystemSays(int Errno) { return std::generic_category().message(Errno); }

TEST_F(BatchExport, AFolderThatCannotBeMadeIsReportedOnceWithItsReason) {
  AddPictures({"a.png", "b.png", "c.png"});
  Open();
  std::ofstream(Path("file")) << "x";
  SetText("textDestFolder", Path("file/out"));
  Export->btnStartClick(nullptr);
  // "file" is a regular file, so out cannot be made beneath it (ENOTDIR). The report names the
  // folder once for all three pictures and not each picture.
  EXPECT_EQ(Report(), "0 of 3 pictures saved; failed: 3 pictures into " + Path("file/out") +
                          " (cannot create its folder: " + SystemSays(ENOTDIR) + ")");
  EXPECT_TRUE(Usable());
  const std::vector<std::string> Left{"a.png", "b.png", "c.png", "file"};
  // Nothing was made in the test folder.
  EXPECT_EQ(Names(Folder_), Left);
}

TEST_F(BatchExport, AReadOnlyFolderIsReportedOnceAndLeftEmpty) {
  // Root can write into a 0555 folder, so the refusal could not be seen.
  if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
  AddPictures({"a.png", "b.png", "c.png"});
  Open();
  std::filesystem::create_directory(Path("out"));
  chmod(Path("out").c_str(), 0555);
  Start("t_");
  // Restored right after the batch, so the folder is writable again whatever the checks below
  // find.
  chmod(Path("out").c_str(), 0755);
  EXPECT_EQ(Report(), "0 of 3 pictures saved; failed: 3 pictures into " + Path("out") +
                          " (cannot write: " + SystemSays(EACCES) + ")");
  EXPECT_TRUE(Names(Path("out")).empty());
  EXPECT_TRUE(Usable());
}

TEST_F(BatchExport, EveryNameTheFolderAllowsIsWrittenAndALongerOneSaysWhy) {
  AddPictures({"a.png", "bb.png"});
  Open();
  std::filesystem::create_directory(Path("out"));
  const auto Longest = static_cast<size_t>(pathconf(Path("out").c_str(), _PC_NAME_MAX));
  ASSERT_GT(Longest, 20u);
  // t…a.png as long as a name may be; t…bb.png, one byte longer, is not.
  const std::string Prefix(Longest - std::string("a.png").size(), 't');
  Start(Prefix);
  EXPECT_EQ(Report(), "1 of 2 pictures saved; failed: bb.png (cannot write: " + SystemSays(ENAMETOOLONG) + ")")
      << "names as long as " << Longest;
  const std::vector<std::string> Written{Prefix + "a.png"};
  // The failed write left no temporary file behind.
  EXPECT_EQ(Names(Path("out")), Written) << "no temporary file left";
  SetText("textDestFolder", Path("out"));
  // One byte shorter, both names fit and neither is taken, so both pictures are written.
  SetText("textPrefix", Prefix.substr(1));
  SetText("textSuffix", "");
  Export->btnStartClick(nullptr);
  EXPECT_EQ(Report(), "2 of 2 pictures saved");
}

TEST_F(BatchExport, PicturesOfOneNameAreNumberedInTheListsOrder) {
  std::filesystem::create_directories(Path("one"));
  std::filesystem::create_directories(Path("two"));
  WritePicture("one/a.png", 1600, 800);
  WritePicture("two/a.png", 800, 1600);
  AddPictures({"one/a.png", "two/a.png", "one/a.png"});
  Open();
  // Numbering follows the list's order: one/a gives t_a, two/a gives t_a-1 and the second one/a
  // gives t_a-2. The shapes below prove which source went where.
  Start("t_");
  ASSERT_EQ(Report(), "3 of 3 pictures saved");
  const std::vector<std::string> Expected{"t_a-1.png", "t_a-2.png", "t_a.png"};
  EXPECT_EQ(Names(Path("out")), Expected);
  for (const auto& [File, Tall] :
       {std::pair{"out/t_a.png", false}, {"out/t_a-1.png", true}, {"out/t_a-2.png", false}}) {
    const TkoRect R = OpaqueBounds(Path(File));
    EXPECT_EQ(RectWidth(R) < RectHeight(R), Tall) << File;
  }
}

TEST_F(ExportWindow, ASaveThatFailsSaysWhy) {
  AddPictures({"a.png"});
  Open();
  Services.SaveFile = Path("gone/shot.png");
  Export->btnSaveClick(nullptr);
  ASSERT_EQ(Services.Messages.size(), 1u);
  // The missing folder gives ENOENT, and the message names the file only.
  EXPECT_EQ(WideToUtf8(Services.Messages[0]), "Cannot save shot.png: " + SystemSays(ENOENT) + ".");
}

TEST_F(BatchExport, ALongReportStaysInsideTheStatusBar) {
  std::vector<std::string> Many;
  for (int I = 0; I < 12; ++I) {
    Many.push_back("unreadable-picture-" + std::to_string(I) + ".png");
    // Twelve unreadable files give a report far longer than the status bar.
    std::ofstream(Path(Many.back())) << "no picture";
  }
  AddPictures(Many);
  Open();
  Start("t_");
  ASSERT_NE(Report().find("failed: unreadable-picture-0.png"), std::string::npos) << Report();
  // The render the batch held back comes first and clears the status; then the report
  // is shown again and the window left still.
  ASSERT_TRUE(PumpUntil([&] { return !Export->GetUpdateScheduled(); }));
  auto* Label = Part<TkoLabel>("labelStatus");
  auto* Bar = Part<TkoVisualObject>("StatusBar1");
  // The report is put back after the held-back render has cleared the status.
  Label->SetText(Export->GetBatchReport());
  Label->SetVisible(true);
  // Painted on one line inside the label: the bar's pixels around it are as the bar
  // paints them with no text at all. The window's parts fade back in after the batch:
  // each picture is taken with no animation running and two paints in a row the same.
  const auto Still = [&](TkoBitmap& Picture) {
    TkoBitmap Last;
    for (int Paints = 0; Paints < 200; ++Paints) {
      // Every try waits until no animation runs, forces a repaint and waits for the paint count to
      // grow. Two identical back buffers in a row are taken as the window standing still;
      // otherwise it tries again, up to 200 times.
      ASSERT_TRUE(PumpUntil([] { return !GetAniThread() || GetAniThread()->GetRunningAnimations().empty(); }));
      const int64_t Before = Export->GetControl().GetPaintCount();
      Part<TkoVisualObject>("Root1")->Repaint();
      ASSERT_TRUE(PumpUntil([&] { return Export->GetControl().GetPaintCount() > Before; }));
      const TkoBitmap& Now = Export->GetScene().GetBackBuffer();
      if (!Last.IsEmpty() && Last.GetWidth() == Now.GetWidth() && Last.GetHeight() == Now.GetHeight() &&
          std::equal(Now.GetBits(), Now.GetBits() + static_cast<size_t>(Now.GetWidth()) * Now.GetHeight(),
                     Last.GetBits())) {
        Picture.Assign(Now);
        return;
      }
      Last.Assign(Now);
    }
    FAIL() << "the window never stood still";
  };
  TkoBitmap WithReport, Empty;
  Still(WithReport);
  Label->SetText(u"");
  Still(Empty);
  const TkoRect L = Label->GetAbsoluteRect(), B = Bar->GetAbsoluteRect();
  int32_t InLabel = 0, Outside = 0;
  // Compares the status bar's rows from the label's left edge to the window's right edge with and
  // without the text. Each differing pixel must lie inside the label.
  for (auto Y = static_cast<int32_t>(B.Top); Y < static_cast<int32_t>(B.Bottom); ++Y)
    for (auto X = static_cast<int32_t>(L.Left); X < WithReport.GetWidth(); ++X) {
      if (WithReport.GetScanline(Y)[X] == Empty.GetScanline(Y)[X]) continue;
      (X < L.Right && Y >= L.Top && Y < L.Bottom ? InLabel : Outside)++;
    }
  EXPECT_GT(InLabel, 0) << "the report shows";
  EXPECT_EQ(Outside, 0) << "nothing of it beyond the label";
  // Everything above the bar as well: no line wraps into the preview.
  for (auto Y = static_cast<int32_t>(B.Top) - 40; Y < static_cast<int32_t>(B.Top); ++Y)
    for (auto X = static_cast<int32_t>(L.Left); X < static_cast<int32_t>(L.Right); ++X)
      ASSERT_EQ(WithReport.GetScanline(Y)[X], Empty.GetScanline(Y)[X]) << X << "," << Y;
}

TEST_F(BatchExport, ClosingTheWindowStopsAfterThePictureBeingWritten) {
  AddPictures({"a.png", "b.png", "c.png"});
  Open();
  std::function<void()> Close = [&] { Export->GetForm().Close(); };
  // The close fires from the event loop, which the batch pumps between pictures, so it is seen
  // after the first picture is written.
  After(0, &Close);
  Start();
  EXPECT_EQ(Report(), "1 of 3 pictures saved; stopped before the other 2");
  const std::vector<std::string> Expected{"a.png"};
  EXPECT_EQ(Names(Path("out")), Expected);
  // The window is hidden, and its state was still left usable.
  EXPECT_FALSE(Export->GetForm().GetVisible());
  EXPECT_TRUE(Usable());
}

TEST_F(BatchExport, EveryPictureIsRenderedOnTheCanvasThePreviewMade) {
  AddPictures({"a.png", "b.png", "c.png"});
  Open();
  // Counting starts before the batch, so only canvases made during it are counted.
  const TqeBitmapCanvasCount Count;
  Start("t_");
  ASSERT_EQ(Report(), "3 of 3 pictures saved");
  EXPECT_EQ(Count.GetMade(), 0) << "no offscreen canvas made per picture or per frame";
}

TEST_F(BatchExport, OnlyPngKeepsTransparency) {
  AddPictures({"a.png"});
  Open();
  MainWindowTest::Part<TkoColorButton>("backColorButton")->SetColor("#FFFF0000");
  ASSERT_TRUE(Part<TkoCheckBox>("checkTransparent")->GetIsChecked());
  // Item 2 is BMP, so the red background comes out opaque even with transparency checked.
  Part<TkoPopupBox>("listFormat")->SetItemIndex(2);
  Start();
  TkoBitmap Written;
  ASSERT_TRUE(Written.LoadFromFile(Path("out/a.bmp")));
  EXPECT_EQ(Written.GetScanline(0)[0], 0xFFFF0000u);
}

}  // namespace
}  // namespace ko::app_test

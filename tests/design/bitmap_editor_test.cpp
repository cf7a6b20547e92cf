// SPDX-License-Identifier: MIT
// The bitmap editor without a window: the preview follows the scale, the crop frame
// covers the same pixels at any scale and gives exactly them, a frame never outlives the
// picture it was drawn on (load, resize, clear), and the resize panel keeps proportions.
#include "design/bitmap_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/text/label.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/position.h"
#include "vector/host/shapes/paint_box.h"
#include "vector/host/shapes/selection.h"

namespace ko::design_test {
namespace {

using design::TkoBitmapEditor;

// A picture whose pixel (x, y) tells where it is: red = x, green = y.
TkoOwned<TkoBitmap> Numbered(int32_t Width, int32_t Height) {
  TkoOwned<TkoBitmap> Picture(new TkoBitmap(Width, Height));
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X)
      Picture->GetScanline(Y)[X] = 0xFF000000u | (static_cast<uint32_t>(X) << 16) | (static_cast<uint32_t>(Y) << 8);
  return Picture;
}

class BitmapEditorTest : public controls_test::ControlsTest {
 protected:
  BitmapEditorTest() : Editor(new TkoBitmapEditor(nullptr)) {}
  void Load(const TkoBitmap& Picture) { Editor->AssignFromBitmap(&Picture); }
  TkoFakePlatformServices Services;
  TkoOwned<TkoBitmapEditor> Editor;
};

TEST_F(BitmapEditorTest, ThePreviewFollowsTheScaleAndTheFrameItsPixels) {
  EXPECT_TRUE(Editor->GetFormErrors().empty()) << Editor->GetFormErrors().front();
  EXPECT_FALSE(Editor->editControl->GetEnabled());
  Load(*Numbered(200, 100));
  EXPECT_TRUE(Editor->editControl->GetEnabled());
  EXPECT_TRUE(Editor->btnOk->GetEnabled());
  EXPECT_FLOAT_EQ(Editor->Preview->GetWidth(), 200);
  EXPECT_FLOAT_EQ(Editor->Preview->GetHeight(), 100);
  Editor->cropButtonClick(nullptr);
  TkoSelection* Crop = Editor->GetCropSelection();
  ASSERT_NE(Crop, nullptr);
  // Placed at the fitted scale, whole pixels of the view: within a pixel of 10 % and 80 %.
  Editor->SetScale(1);
  EXPECT_NEAR(Crop->GetPosition()->GetX(), 20, 1);
  EXPECT_NEAR(Crop->GetWidth(), 160, 1);
  Crop->SetBounds(20, 10, 160, 80);
  Editor->SetScale(0.5f);
  EXPECT_FLOAT_EQ(Editor->Preview->GetWidth(), 100);
  EXPECT_FLOAT_EQ(Crop->GetPosition()->GetX(), 10);
  EXPECT_FLOAT_EQ(Crop->GetHeight(), 40);
  EXPECT_EQ(Editor->labelScale->GetText(), u"Scale: 50%");
  // Never beyond 300 %.
  Editor->SetScale(4);
  EXPECT_FLOAT_EQ(Editor->GetScale(), 3);
}

TEST_F(BitmapEditorTest, TheCropGivesTheFramedPixelsOnly) {
  Load(*Numbered(200, 100));
  Editor->cropButtonClick(nullptr);
  Editor->SetScale(2);
  Editor->GetCropSelection()->SetBounds(40, 20, 320, 160);
  TkoBitmap Result;
  Editor->AssignToBitmap(&Result);
  ASSERT_EQ(Result.GetWidth(), 160);
  ASSERT_EQ(Result.GetHeight(), 80);
  EXPECT_EQ(Result.GetScanline(0)[0], 0xFF140A00u);     // (20, 10)
  EXPECT_EQ(Result.GetScanline(79)[159], 0xFFB35900u);  // (179, 89)
  // "Full" removes the frame: the whole picture again.
  Editor->cropButtonClick(nullptr);
  EXPECT_EQ(Editor->GetCropSelection(), nullptr);
  EXPECT_EQ(Editor->cropButton->GetText(), u"Crop");
  Editor->AssignToBitmap(&Result);
  EXPECT_EQ(Result.GetWidth(), 200);
}

TEST_F(BitmapEditorTest, AFrameBeyondThePictureCopiesOnlyThePicturesPixels) {
  Load(*Numbered(50, 40));
  Editor->cropButtonClick(nullptr);
  Editor->SetScale(1);
  TkoSelection* Crop = Editor->GetCropSelection();
  Crop->SetParentBounds(false);
  Crop->SetBounds(30, 25, 100, 100);
  TkoBitmap Result;
  Editor->AssignToBitmap(&Result);
  ASSERT_EQ(Result.GetWidth(), 20);
  ASSERT_EQ(Result.GetHeight(), 15);
  EXPECT_EQ(Result.GetScanline(14)[19], 0xFF312700u);  // (49, 39)
}

TEST_F(BitmapEditorTest, LoadingResizingOrClearingDropsTheFrame) {
  const auto Frame = [&] {
    Editor->cropButtonClick(nullptr);
    EXPECT_NE(Editor->GetCropSelection(), nullptr);
  };
  // Another picture handed in.
  Load(*Numbered(200, 100));
  Frame();
  Load(*Numbered(30, 20));
  EXPECT_EQ(Editor->GetCropSelection(), nullptr);
  TkoBitmap Result;
  Editor->AssignToBitmap(&Result);
  EXPECT_EQ(Result.GetWidth(), 30);

  // A picture loaded from a file.
  Frame();
  const std::string File = (std::filesystem::path(testing::TempDir()) / "bitmap_editor_load.png").string();
  ASSERT_TRUE(Numbered(12, 8)->SaveToFile(File));
  Services.OpenFiles = {File};
  Editor->Button1Click(nullptr);
  EXPECT_EQ(Editor->GetFileName(), File);
  EXPECT_EQ(Editor->GetCropSelection(), nullptr);
  Editor->AssignToBitmap(&Result);
  EXPECT_EQ(Result.GetWidth(), 12);
  EXPECT_EQ(Result.GetHeight(), 8);
  std::filesystem::remove(File);

  // Resized in the panel: the height follows the width.
  Load(*Numbered(200, 100));
  Frame();
  Editor->btnResizeClick(nullptr);
  EXPECT_TRUE(Editor->resizeLayout->GetVisible());
  EXPECT_FLOAT_EQ(Editor->newWidth->GetValue(), 200);
  Editor->newWidth->SetText(u"100");
  Editor->newWidth->Change();
  EXPECT_FLOAT_EQ(Editor->newHeight->GetValue(), 50);
  Editor->Button4Click(nullptr);
  EXPECT_FALSE(Editor->resizeLayout->GetVisible());
  EXPECT_EQ(Editor->GetCropSelection(), nullptr);
  Editor->AssignToBitmap(&Result);
  EXPECT_EQ(Result.GetWidth(), 100);
  EXPECT_EQ(Result.GetHeight(), 50);

  // Cleared: a transparent pixel, the editing controls off until the next load.
  Frame();
  Editor->Button3Click(nullptr);
  EXPECT_EQ(Editor->GetCropSelection(), nullptr);
  EXPECT_FALSE(Editor->editControl->GetEnabled());
  Editor->AssignToBitmap(&Result);
  EXPECT_EQ(Result.GetWidth(), 1);
  EXPECT_EQ(Result.GetScanline(0)[0], 0u);
}

TEST_F(BitmapEditorTest, AnUnreadableFileLeavesThePicture) {
  Load(*Numbered(20, 10));
  Services.OpenFiles = {(std::filesystem::path(testing::TempDir()) / "no_such_picture.png").string()};
  Editor->Button1Click(nullptr);
  EXPECT_EQ(Editor->GetPicture().GetWidth(), 20);
  EXPECT_TRUE(Editor->GetFileName().empty());
}

TEST_F(BitmapEditorTest, ADoubleClickOnTheScaleTrackReturnsTo100Percent) {
  Load(*Numbered(40, 30));
  Editor->SetScale(2.5f);
  // A single press leaves the scale to the track; the double press of the same click
  // brings it back to 1, wherever on the track it lands.
  const float Y = Editor->trackScale->GetHeight() / 2;
  for (float X : {2.0f, Editor->trackScale->GetWidth() - 2}) {
    Editor->SetScale(2.5f);
    Editor->trackScale->MouseDown(TkoMouseButton::mbLeft, controls_test::LeftHeld, X, Y);
    Editor->trackScale->MouseUp(TkoMouseButton::mbLeft, controls_test::NoShift, X, Y);
    EXPECT_NE(Editor->GetScale(), 1);
    Editor->trackScale->MouseDown(TkoMouseButton::mbLeft, TkoShiftState{TkoShift::ssLeft, TkoShift::ssDouble}, X, Y);
    Editor->trackScale->MouseUp(TkoMouseButton::mbLeft, controls_test::NoShift, X, Y);
    EXPECT_FLOAT_EQ(Editor->GetScale(), 1) << X;
    EXPECT_EQ(Editor->labelScale->GetText(), u"Scale: 100%");
    EXPECT_FLOAT_EQ(Editor->Preview->GetWidth(), 40);
  }
}

}  // namespace
}  // namespace ko::design_test

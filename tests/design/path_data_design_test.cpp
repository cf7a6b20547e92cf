// SPDX-License-Identifier: MIT
// The path data designer without a window: typed and pasted text is drawn in the preview
// as it changes, a text of which nothing can be read is said so, and the memo's lines
// come back joined with line breaks.
#include "design/path_data_design.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/text/label.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/path_shape.h"

namespace ko::design_test {
namespace {

using design::TkoPathDataDesigner;

// Drives the path data designer directly, with fake platform services supplying the clipboard.
class PathDataDesignTest : public controls_test::ControlsTest {
 protected:
  // The designer has no owner; TkoOwned frees it when the fixture ends.
  PathDataDesignTest() : Designer(new TkoPathDataDesigner(nullptr)) {}
  // The preview drawn alone at its size on a transparent picture, also saved to look at.
  TkoOwned<TkoBitmap> RenderPreview(const std::string& Name) {
    TkoPath& Preview = *Designer->previewPath;
    TkoOwned<TkoBitmap> Picture(
        new TkoBitmap(static_cast<int32_t>(Preview.GetWidth()), static_cast<int32_t>(Preview.GetHeight())));
    // Clearing to 0 leaves every pixel with a zero top byte, so PaintedPixels counts only what the
    // path drew.
    Picture->Clear(0);
    TkoCanvas* Canvas = Picture->GetCanvas();
    // If no canvas is available or BeginScene fails, nothing is painted and the picture stays
    // clear.
    if (Canvas && Canvas->BeginScene()) {
      Preview.PaintTo(*Canvas, {0, 0, Preview.GetWidth(), Preview.GetHeight()});
      Canvas->EndScene();
    }
    // The picture goes under the build directory's screenshots/design folder; create_directories
    // does nothing if it already exists.
    const auto Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design";
    std::filesystem::create_directories(Folder);
    Picture->SaveToFile((Folder / (Name + ".png")).string());
    return Picture;
  }
  static int PaintedPixels(const TkoBitmap& Picture) {
    int Count = 0;
    for (int32_t Y = 0; Y < Picture.GetHeight(); ++Y)
      for (int32_t X = 0; X < Picture.GetWidth(); ++X) Count += (Picture.GetScanline(Y)[X] >> 24) != 0;
    return Count;
  }
  // Fake services: the paste test puts its clipboard text here.
  TkoFakePlatformServices Services;
  TkoOwned<TkoPathDataDesigner> Designer;
};

TEST_F(PathDataDesignTest, TypedDataIsDrawnAndDeletingItEmptiesThePreview) {
  EXPECT_TRUE(Designer->GetFormErrors().empty()) << Designer->GetFormErrors().front();
  // M, two L and Z make the four commands the preview must hold.
  Designer->PathData->SetText(u"M 0,0 L 100,100 L 0,100 Z");
  EXPECT_EQ(Designer->previewPath->GetPathData()->GetCount(), 4);
  EXPECT_FALSE(Designer->GetUnreadable());
  const TkoOwned<TkoBitmap> Drawn = RenderPreview("path_designer_typed");
  EXPECT_GT(PaintedPixels(*Drawn), 0);
  // An empty text empties the preview and is not reported as unreadable.
  Designer->PathData->SetText(u"");
  EXPECT_TRUE(Designer->previewPath->GetPathData()->IsEmpty());
  EXPECT_FALSE(Designer->GetUnreadable());
  EXPECT_EQ(PaintedPixels(*RenderPreview("path_designer_empty")), 0);
}

TEST_F(PathDataDesignTest, PastedDataIsInsertedAtTheCaretAndDrawn) {
  // The selected "L 9,9" replaced.
  Designer->SetPathText("M 0,0 L 9,9");
  Designer->PathData->Select(6, 11);
  Services.ClipboardText = u"L 50,20 L 10,40 Z";
  // Button1Click pastes the fake clipboard text over the selection.
  Designer->Button1Click(nullptr);
  EXPECT_EQ(Designer->GetPathText(), "M 0,0 L 50,20 L 10,40 Z");
  EXPECT_EQ(Designer->previewPath->GetPathData()->GetCount(), 4);
  EXPECT_GT(PaintedPixels(*RenderPreview("path_designer_pasted")), 0);
}

TEST_F(PathDataDesignTest, LinesAreJoinedWithBreaksWhichTheParserIgnores) {
  // The line breaks stay in the text and are skipped by the parser, so M, L and Z give three
  // commands.
  Designer->SetPathText("M 0,0\nL 10,10\nZ");
  EXPECT_EQ(Designer->GetPathText(), "M 0,0\nL 10,10\nZ");
  EXPECT_EQ(Designer->previewPath->GetPathData()->GetCount(), 3);
}

TEST_F(PathDataDesignTest, TextWithNothingReadableIsReported) {
  // None of these yields a complete command, so each must set GetUnreadable and show the error
  // label.
  for (const char* Text : {"hello", "M", "#12"}) {
    Designer->SetPathText(Text);
    EXPECT_TRUE(Designer->GetUnreadable()) << Text;
    EXPECT_TRUE(Designer->labelError->GetVisible()) << Text;
  }
  Designer->SetPathText("M 1,1 L 2,2");
  EXPECT_FALSE(Designer->GetUnreadable());
  // Whitespace only counts as empty, not unreadable.
  Designer->SetPathText("  \n ");
  EXPECT_FALSE(Designer->GetUnreadable());
}

}  // namespace
}  // namespace ko::design_test

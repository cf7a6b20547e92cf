// SPDX-License-Identifier: MIT
// A background drawn through the Cairo back end into a bitmap, probed by pixel; the
// picture is kept in build/screenshots/ for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/test_fonts.h"
#include "tests/vector/controls/styles_test_support.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/drawing_backend.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/scene/popup.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::styles_test {
namespace {

class BackgroundPaint : public StylesTest {
 protected:
  void SetUp() override {
    UseTestFonts();
    StylesTest::SetUp();
    RegisterImageCodec();
    StartDrawingBackend();
  }
  void TearDown() override {
    StylesTest::TearDown();
    StopDrawingBackend();
  }

  // Paints the root as a host does: its matrix, BeforePaint, Paint, then the children.
  static void PaintRoot(TkoVisualObject& Root, TkoCanvas& Canvas) {
    Canvas.SetMatrix(Root.GetAbsoluteMatrix());
    Root.BeforePaint();
    Canvas.SetMatrix(Root.GetAbsoluteMatrix());
    Root.Paint();
    Root.PaintChildren();
  }

  static std::uint32_t Pixel(TkoBitmap& Bitmap, int X, int Y) {
    return TkoCanvasCairo::GetBitmapScanline(Bitmap, Y)[X];
  }

  static void Keep(const TkoBitmap& Bitmap, const char* Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Bitmap.SaveToFile((Folder / Name).string()));
  }
};

TEST_F(BackgroundPaint, ASolidFillShowsOnlyTheFillAndTheOwnChildren) {
  TkoBitmap Target(120, 80);
  TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
  TkoOwned<TStyledScene> Scene(new TStyledScene(nullptr));
  Scene->Canvas = Canvas.get();
  // The style book's background style is a red rectangle; the fill must hide it.
  TkoOwned<TkoResources> Book(new TkoResources(nullptr));
  auto* BookRoot = new TkoBackground(nullptr);
  auto* RedStyle = new TkoRectangle(nullptr);
  RedStyle->SetResourceName("backgroundstyle");
  RedStyle->GetFill()->SetSolidColor(0xFFFF0000);
  BookRoot->AddObject(RedStyle);
  Book->SetResourceRoot(BookRoot);
  Scene->Book = Book.get();

  auto* Background = new TkoBackground(nullptr);
  Background->SetSizeNoUpdate(120, 80);
  Scene->AddObject(Background);
  auto* Own = new TkoRectangle(nullptr);
  Own->SetBounds(80, 40, 30, 30);
  Own->GetFill()->SetSolidColor(0xFF0000FF);
  Own->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Background->AddObject(Own);

  // Without a fill the style shows.
  PaintRoot(*Background, *Canvas);
  ASSERT_NE(Background->AppliedStyle(), nullptr);
  EXPECT_EQ(Pixel(Target, 10, 10), 0xFFFF0000u);
  Keep(Target, "styles_background_style.png");

  Background->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Background->GetFill()->SetSolidColor(0xFF204060);
  PaintRoot(*Background, *Canvas);
  Keep(Target, "styles_background_fill.png");
  EXPECT_EQ(Pixel(Target, 10, 10), 0xFF204060u);
  EXPECT_EQ(Pixel(Target, 119, 0), 0xFF204060u);
  EXPECT_EQ(Pixel(Target, 95, 55), 0xFF0000FFu);  // its own child still paints
  // The style is only hidden for the pass.
  EXPECT_TRUE(Background->AppliedStyle()->GetVisible());
  TkoPersistent::Free(Background);
}

TEST_F(BackgroundPaint, TheDefaultPanelStyleDrawsARoundedPanel) {
  TkoBitmap Target(120, 80);
  TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
  TkoOwned<TStyledScene> Scene(new TStyledScene(nullptr));
  Scene->Canvas = Canvas.get();
  auto* Panel = new TkoBackground(nullptr);
  Panel->SetSizeNoUpdate(120, 80);
  Panel->SetResource("panelstyle");
  Scene->AddObject(Panel);
  PaintRoot(*Panel, *Canvas);
  Keep(Target, "styles_default_panel.png");
  ASSERT_NE(Panel->AppliedStyle(), nullptr);
  EXPECT_EQ(Pixel(Target, 60, 40), 0xFF35363Au);  // the panel's surface
  EXPECT_EQ(Pixel(Target, 0, 0) >> 24, 0u);       // the rounded corner leaves the corner clear
  TkoPersistent::Free(Panel);
}

TEST_F(BackgroundPaint, AMessagePopupHangsAsAPanelRoundedAtTheBottom) {
  TkoBitmap Target(160, 60);
  TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
  TkoOwned<TStyledScene> Scene(new TStyledScene(nullptr));
  Scene->Canvas = Canvas.get();
  auto* Message = new TkoMessagePopup(nullptr);
  Message->SetSizeNoUpdate(160, 60);
  Message->SetVisible(true);  // shown as its window shows it
  Scene->AddObject(Message);
  PaintRoot(*Message, *Canvas);
  Keep(Target, "styles_message_popup.png");
  auto* Look = dynamic_cast<TkoRectangle*>(Message->AppliedStyle());
  ASSERT_NE(Look, nullptr);
  EXPECT_EQ(Pixel(Target, 80, 30), 0xF22D2E32u);  // the surface, premultiplied
  EXPECT_EQ(Pixel(Target, 0, 0), 0xFF5A5B61u);    // square at the top, where it hangs
  EXPECT_EQ(Pixel(Target, 0, 59) >> 24, 0u);      // rounded at the bottom
  EXPECT_EQ(Pixel(Target, 159, 59) >> 24, 0u);
  TkoPersistent::Free(Message);
}

TEST_F(BackgroundPaint, TheDefaultStyleSheetPaints) {
  TkoBitmap Target(548, 547);
  TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
  TkoOwned<TStyledScene> Scene(new TStyledScene(nullptr));
  Scene->Canvas = Canvas.get();
  ASSERT_NE(LoadDefaultStyle(), nullptr);
  auto* Sheet = dynamic_cast<TkoBackground*>(LoadDefaultStyle()->Clone(nullptr));
  ASSERT_NE(Sheet, nullptr);
  Scene->AddObject(Sheet);
  PaintRoot(*Sheet, *Canvas);
  Keep(Target, "styles_default_sheet.png");
  EXPECT_EQ(Pixel(Target, 546, 545), 0xFF2B2B2Bu);  // the sheet's own fill
  TkoPersistent::Free(Sheet);
}

}  // namespace
}  // namespace ko::styles_test

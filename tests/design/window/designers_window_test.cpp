// SPDX-License-Identifier: MIT
// The designers in a real window on the X server, driven with xdotool: the shared brush
// designer's tabs switch the style of a shape's fill, a colour typed into its hexadecimal
// box is stored as typed and closing the window frees it; the bitmap editor and the path
// data designer run modally, driven from within their modal loops: a crop framed with
// the mouse is what OK hands back, and a path typed into the memo is drawn and handed back.
#include <filesystem>
#include <functional>
#include <string>

#include "design/bitmap_editor.h"
#include "design/brush_design.h"
#include "design/path_data_design.h"
#include "design/style_design.h"
#include "platform/form.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/layouts/tab_control.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/tree/tree_view.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/selection.h"

namespace ko::window_test {
namespace {

using design::OpenBrushDesigner;
using design::OpenedStyleDesigner;
using design::OpenStyleDesigner;
using design::SharedBrushDesigner;
using design::TkoBitmapEditor;
using design::TkoBrushDesign;
using design::TkoDesignForm;
using design::TkoPathDataDesigner;
using design::TkoStyleDesigner;

class DesignersWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design");
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    if (TkoBrushDesign* Shared = SharedBrushDesigner()) Shared->Close();
    Pump(100);
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  // A click in the middle of Object of Designer's window.
  static void Click(TkoDesignForm& Designer, TkoVisualObject* Object) {
    ASSERT_NE(Object, nullptr);
    const TkoRect R = Object->GetAbsoluteRect();
    const TkoIntRect Window = Designer.GetForm()->GetBounds();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Window.Left + static_cast<int>((R.Left + R.Right) / 2)),
                         std::to_string(Window.Top + static_cast<int>((R.Top + R.Bottom) / 2)), "click", "1"}));
  }
  static void Click(TkoDesignForm& Designer, const char* Name) {
    Click(Designer, dynamic_cast<TkoVisualObject*>(Designer.FindComponent(Name)));
  }
};

class BrushDesignWindowTest : public DesignersWindowTest {
 protected:
  void SetUp() override {
    DesignersWindowTest::SetUp();
    Shape = new TkoRectangle(nullptr);
    Shape->SetBounds(20, 20, 100, 80);
    Shape->SetParent(Root);
  }
  void Click(TkoVisualObject* Object) { DesignersWindowTest::Click(*Design, Object); }
  TkoIntRect Bounds() const { return Design->GetForm()->GetBounds(); }

  TkoRectangle* Shape = nullptr;
  TkoBrushDesign* Design = nullptr;
};

TEST_F(BrushDesignWindowTest, TheTabsAndTheHexBoxEditTheFillInPlace) {
  Design = OpenBrushDesigner(Shape->GetFill(), Shape);
  ASSERT_NE(Design->GetForm(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Design->GetForm()->GetVisible(); }));
  Pump(300);
  { TScreenshot("design/brush_designer_solid", Bounds()); }

  Click(Design->tabGradient);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushGradient; }));
  Pump(300);
  { TScreenshot("design/brush_designer_gradient", Bounds()); }

  Click(Design->tabBitmap);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushBitmap; }));
  Pump(200);
  { TScreenshot("design/brush_designer_bitmap", Bounds()); }

  Click(Design->tabNone);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushNone; }));

  Click(Design->tabSolid);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushSolid; }));
  Click(Design->textSolidHex);
  ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "40", "#7F010203"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetSolidColor() == 0x7F010203u; }))
      << ColorToText(Shape->GetFill()->GetSolidColor());
  Pump(200);
  { TScreenshot("design/brush_designer_typed", Bounds()); }

  // Closing frees the shared designer once the loop is idle.
  const TkoWeakPtr<TkoBrushDesign> Alive(Design);
  Design->Close();
  EXPECT_EQ(SharedBrushDesigner(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !Alive; }));
}

TEST_F(BrushDesignWindowTest, TheResourceTabListsTheNamedBrushesOfTheScene) {
  Design = OpenBrushDesigner(Shape->GetFill(), Shape);
  ASSERT_TRUE(PumpUntil([&] { return Design->GetForm()->GetVisible(); }));
  auto* Named = new TkoBrushObject(nullptr);
  Named->SetResourceName("Sea");
  Named->SetBrush(TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF2060A0u));
  Root->AddObject(Named);
  Click(Design->tabRes);
  ASSERT_TRUE(PumpUntil([&] { return Design->ListedResources().size() == 1; }));
  Pump(200);
  const TkoRect Row = Design->resList->GetAbsoluteRect();
  const TkoIntRect Window = Bounds();
  { TScreenshot("design/brush_designer_resource", Window); }
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Window.Left + static_cast<int>(Row.Left) + 40),
                       std::to_string(Window.Top + static_cast<int>(Row.Top) + 12), "click", "1"}));
  const bool Chosen = PumpUntil([&] { return Shape->GetFill()->GetResource()->GetResource() == Named; });
  { TScreenshot("design/brush_designer_resource_chosen", Window); }
  ASSERT_TRUE(Chosen) << Design->resList->GetItemIndex() << " " << Row.Left << "," << Row.Top << " " << Window.Left
                      << "," << Window.Top;
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushResource);
}

class ModalDesignersWindowTest : public DesignersWindowTest {
 protected:
  // Runs Steps from within Designer's modal loop once its window shows.
  static void WhenShown(TkoDesignForm& Designer, std::function<void()> Steps) {
    GetEventLoop()->Idle([&Designer, Steps = std::move(Steps)] {
      if (PumpUntil([&] { return Designer.GetForm() && Designer.GetForm()->GetVisible(); })) {
        Pump(300);
        Steps();
      }
      // Whatever the steps did, the modal loop ends.
      if (Designer.GetForm() && Designer.GetForm()->GetVisible()) Designer.GetForm()->Close();
    });
  }
};

TEST_F(ModalDesignersWindowTest, TheBitmapEditorHandsBackTheFramedCrop) {
  const TkoOwned<TkoBitmapEditor> Editor(new TkoBitmapEditor(nullptr));
  TkoBitmap Picture(200, 100);
  for (int32_t Y = 0; Y < 100; ++Y)
    for (int32_t X = 0; X < 200; ++X)
      Picture.GetScanline(Y)[X] = 0xFF000000u | (static_cast<uint32_t>(X) << 16) | (static_cast<uint32_t>(Y) << 8);
  Editor->AssignFromBitmap(&Picture);
  WhenShown(*Editor, [&] {
    const TkoIntRect Bounds = Editor->GetForm()->GetBounds();
    { TScreenshot("design/bitmap_editor", Bounds); }
    Click(*Editor, "cropButton");
    ASSERT_TRUE(PumpUntil([&] { return Editor->GetCropSelection() != nullptr; }));
    Pump(200);
    { TScreenshot("design/bitmap_editor_crop", Bounds); }
    Click(*Editor, "btnResize");
    ASSERT_TRUE(PumpUntil([&] { return Editor->resizeLayout->GetPosition()->GetY() == 0; }));
    Pump(200);
    { TScreenshot("design/bitmap_editor_resize", Bounds); }
    Click(*Editor, "Button5");
    ASSERT_TRUE(PumpUntil([&] { return !Editor->resizeLayout->GetVisible(); }));
    Click(*Editor, "btnOk");
  });
  ASSERT_EQ(Editor->ShowModal(), mrOk);
  TkoBitmap Result;
  Editor->AssignToBitmap(&Result);
  EXPECT_NEAR(Result.GetWidth(), 160, 1);
  EXPECT_NEAR(Result.GetHeight(), 80, 1);
}

TEST_F(ModalDesignersWindowTest, ThePathDesignerDrawsTypedDataAndHandsItBack) {
  const TkoOwned<TkoPathDataDesigner> Designer(new TkoPathDataDesigner(nullptr));
  WhenShown(*Designer, [&] {
    Click(*Designer, "PathData");
    ASSERT_TRUE(Xdotool({"type", "--delay", "20", "M 0,0 L 100,100 L 0,100 Z"}));
    ASSERT_TRUE(PumpUntil([&] { return Designer->previewPath->GetPathData()->GetCount() == 4; }));
    Pump(200);
    { TScreenshot("design/path_designer", Designer->GetForm()->GetBounds()); }
    Click(*Designer, "Button2");
  });
  ASSERT_EQ(Designer->ShowModal(), mrOk);
  EXPECT_EQ(Designer->GetPathText(), "M 0,0 L 100,100 L 0,100 Z");
}

TEST_F(ModalDesignersWindowTest, TheStyleDesignerShowsItsPanesAndApplyWritesTheBookBack) {
  LoadDefaultStyle();
  const TkoOwned<TkoResources> Resources(new TkoResources(nullptr));
  Resources->GetResource()->SetTextStr(
      u"object TkoBackground\n  object TkoRectangle\n    ResourceName = 'onestyle'\n"
      u"    Width = 50\n    Height = 20\n  end\nend\n");
  GetEventLoop()->Idle([&] {
    TkoStyleDesigner* Open = OpenedStyleDesigner();
    ASSERT_NE(Open, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Open->GetForm() && Open->GetForm()->GetVisible(); }));
    Pump(300);
    { TScreenshot("design/style_designer_fresh", Open->GetForm()->GetBounds()); }
    Open->btnLoadDefaultClick(nullptr);
    TkoObject* Button = Open->GetStyleRoot()->FindResource("buttonstyle");
    ASSERT_NE(Button, nullptr);
    Open->ObjectsTree->SetSelected(Open->ItemOf(Button));
    Open->ObjectsTreeChange(nullptr);
    Pump(500);
    { TScreenshot("design/style_designer", Open->GetForm()->GetBounds()); }
    // "Apply", in the top pane at the window's corner.
    Click(*Open, "Button3");
    if (PumpUntil([&] { return !Open->GetForm()->GetVisible(); })) return;
    Open->GetForm()->Close();
  });
  EXPECT_TRUE(OpenStyleDesigner(Resources.get(), "onestyle"));
  EXPECT_NE(Resources->GetResourceRoot()->FindResource("buttonstyle"), nullptr);
  EXPECT_EQ(Resources->GetResourceRoot()->FindResource("onestyle"), nullptr);
}

}  // namespace
}  // namespace ko::window_test

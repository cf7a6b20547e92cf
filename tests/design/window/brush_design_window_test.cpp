// SPDX-License-Identifier: MIT
// The shared brush designer in a real window on the X server, driven with xdotool: its
// tabs switch the style of a shape's fill, a colour typed into the hexadecimal box is
// stored as typed, and closing the window frees it.
#include <filesystem>
#include <string>

#include "design/brush_design.h"
#include "platform/form.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/layouts/tab_control.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/list_box.h"
#include "vector/core/controls/resources.h"
#include "vector/core/values/gradient.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::window_test {
namespace {

using design::OpenBrushDesigner;
using design::SharedBrushDesigner;
using design::TkoBrushDesign;

// A 100 x 80 rectangle at (20, 20) on the window's root scene, whose fill each test edits through
// the shared brush designer.
class BrushDesignWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    // Screenshots go under the build folder's screenshots/design, made before any is taken.
    std::filesystem::create_directories(std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design");
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
    Shape = new TkoRectangle(nullptr);
    Shape->SetBounds(20, 20, 100, 80);
    Shape->SetParent(Root);
  }
  void TearDown() override {
    // A designer a test left open is closed, and the loop pumped, before the window fixture and
    // the library stop.
    if (TkoBrushDesign* Shared = SharedBrushDesigner()) Shared->Close();
    Pump(100);
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  void Click(TkoVisualObject* Object) {
    // GetAbsoluteRect is within the designer's window, so the form's screen bounds are added to
    // reach the screen point of the middle.
    const TkoRect R = Object->GetAbsoluteRect();
    const TkoIntRect Window = Design->GetForm()->GetBounds();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Window.Left + static_cast<int>((R.Left + R.Right) / 2)),
                         std::to_string(Window.Top + static_cast<int>((R.Top + R.Bottom) / 2)), "click", "1"}));
  }
  TkoIntRect Bounds() const { return Design->GetForm()->GetBounds(); }

  TkoRectangle* Shape = nullptr;
  TkoBrushDesign* Design = nullptr;
};

TEST_F(BrushDesignWindowTest, TheTabsAndTheHexBoxEditTheFillInPlace) {
  Design = OpenBrushDesigner(Shape->GetFill(), Shape);
  ASSERT_NE(Design->GetForm(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Design->GetForm()->GetVisible(); }));
  // A fixed pump gives the window time to paint before the screenshot.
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
  // ctrl+a selects the box's text so the typing replaces it; Return then confirms it.
  ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "40", "#7F010203"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  // The alpha 7F typed is kept, so the stored colour is exactly 0x7F010203.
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
  // The named brush is added after the designer opened; the resource tab must still list it once
  // clicked.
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
  // 40 across and 12 down from the list's top left lands on its first row.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Window.Left + static_cast<int>(Row.Left) + 40),
                       std::to_string(Window.Top + static_cast<int>(Row.Top) + 12), "click", "1"}));
  // The result is kept before the screenshot so the screenshot is taken either way; a failure
  // prints the list's index and both origins.
  const bool Chosen = PumpUntil([&] { return Shape->GetFill()->GetResource()->GetResource() == Named; });
  { TScreenshot("design/brush_designer_resource_chosen", Window); }
  ASSERT_TRUE(Chosen) << Design->resList->GetItemIndex() << " " << Row.Left << "," << Row.Top << " " << Window.Left
                      << "," << Window.Top;
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushResource);
}

}  // namespace
}  // namespace ko::window_test

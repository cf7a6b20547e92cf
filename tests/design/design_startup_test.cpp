// SPDX-License-Identifier: MIT
// What the design layer lends when it starts: the solid brush dialog of the colour
// buttons and the inspector's designers, the brush designer opened for real from an
// inspector's "Edit...", and everything taken back by the library's shutdown.
#include "design/design_startup.h"

#include <gtest/gtest.h>

#include "design/brush_design.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/properties/property_tree.h"
#include "vector/controls/library_startup.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::design_test {
namespace {

class DesignStartupTest : public controls_test::ControlsTest {
 protected:
  ~DesignStartupTest() override {
    if (design::TkoBrushDesign* Shared = design::SharedBrushDesigner()) Shared->Close();
    InspectorEditors() = {};
  }
};

TEST_F(DesignStartupTest, StartingLendsTheDialogsAndTheInspectorsDesigners) {
  EXPECT_FALSE(LibraryContext().Hooks.EditSolidBrush);
  EXPECT_FALSE(InspectorEditors().EditBrush);
  design::StartDesigners();
  EXPECT_TRUE(LibraryContext().Hooks.EditSolidBrush);
  EXPECT_TRUE(InspectorEditors().EditBrush);
  EXPECT_TRUE(InspectorEditors().EditBitmap);
  EXPECT_TRUE(InspectorEditors().EditPathData);
}

TEST_F(DesignStartupTest, EditOnABrushRowOpensTheSharedBrushDesignerOnThatBrush) {
  design::StartDesigners();
  auto* Shape = Add<TkoRectangle>(0, 0, 50, 40);
  auto* Inspector = Add<TkoInspector>(60, 10, 230, 180);
  Inspector->SetSelectedObject(Shape);
  for (int32_t I = 0; I < Inspector->GetCount(); ++I)
    if (auto* Row = dynamic_cast<TkoInspectorItem*>(Inspector->GetItem(I)); Row && Row->GetPropName() == "Stroke")
      Inspector->SetSelected(Row);
  ASSERT_EQ(Inspector->CurrentEditor(), Inspector->GetEditButton());
  Inspector->GetEditButton()->Click();
  design::TkoBrushDesign* Shared = design::SharedBrushDesigner();
  ASSERT_NE(Shared, nullptr);
  EXPECT_EQ(Shared->GetBrush(), Shape->GetStroke());
  EXPECT_EQ(Shared->GetBrushOwner(), Shape);
}

TEST_F(DesignStartupTest, TheLibrarysShutdownTakesTheInspectorsDesignersBack) {
  design::StartDesigners();
  StopVectorLibrary();
  EXPECT_FALSE(InspectorEditors().EditBrush);
  EXPECT_FALSE(InspectorEditors().EditBitmap);
  EXPECT_FALSE(InspectorEditors().EditPathData);
  EXPECT_FALSE(LibraryContext().Hooks.EditSolidBrush);
  // The fixture's scene still needs the back end.
  StartVectorLibrary();
}

}  // namespace
}  // namespace ko::design_test

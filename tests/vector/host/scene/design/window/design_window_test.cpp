// SPDX-License-Identifier: MIT
// Design-time editing of a 2D scene in a real window with real input (xdotool): a grip
// drag resizes the selection, and a right click shows the GTK design menu, whose entries
// run their commands.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/design_menu.h"
#include "tests/platform/window/window_test_support.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/core_registration.h"
#include "vector/host/scene/design/scene_design.h"
#include "vector/host/shapes/shape_registration.h"

namespace ko::window_test {
namespace {

class DesignWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterVectorCoreClasses();
    RegisterVectorControlClasses();
    RegisterShapeClasses();
    Scene->SetDesigningFlag(true);
  }
  void TearDown() override {
    if (GtkWidget* Menu = ShownGtkDesignMenu()) gtk_widget_destroy(Menu);
    WindowFixture::TearDown();
  }
  bool MoveTo(float X, float Y) {
    return Xdotool({"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY(Y))});
  }
};

TEST_F(DesignWindowTest, DraggingTheBottomRightGripResizesTheSelection) {
  scene_test::TLoggingObject* A = Add("a", 50, 50, 100, 60, 0xFF3060C0u);
  ASSERT_TRUE(MoveTo(100, 80));
  ASSERT_TRUE(Xdotool({"click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetDesign().GetSelected() == A; }));
  ASSERT_TRUE(MoveTo(150, 110));  // the bottom-right grip
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Scene->GetDesign().GetDrag() == TkoDesignDrag::BottomRight; }));
  for (const auto& [X, Y] : {std::pair{165, 120}, std::pair{185, 140}, std::pair{200, 150}}) ASSERT_TRUE(MoveTo(X, Y));
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return A->GetWidth() == 150 && A->GetHeight() == 100; }))
      << A->GetWidth() << " x " << A->GetHeight();
  EXPECT_EQ(Scene->GetDesign().GetDrag(), TkoDesignDrag::None);
  ASSERT_TRUE(WaitForFrame(*Control));
  const TScreenshot Shot("design/grip_drag", MakeIntRect(ScreenX(0), ScreenY(0), ScreenX(260), ScreenY(200)));
  // The frame's bottom-right grip now sits at (200, 150): white inside.
  EXPECT_EQ(Shot.Pixel(ScreenX(199), ScreenY(149)), 0xFFFFFFFFu);
}

TEST_F(DesignWindowTest, ARightClickShowsTheDesignMenuWhoseEntriesRunTheirCommands) {
  scene_test::TLoggingObject* A = Add("a", 50, 50, 100, 60, 0xFF3060C0u);
  const TkoWeakPtr<TkoVisualObject> Weak(A);
  ASSERT_TRUE(MoveTo(100, 80));
  ASSERT_TRUE(Xdotool({"click", "3"}));
  ASSERT_TRUE(PumpUntil([] { return ShownGtkDesignMenu() && gtk_widget_get_mapped(ShownGtkDesignMenu()); }));
  EXPECT_EQ(GtkMenuLabels(ShownGtkDesignMenu()),
            (std::vector<std::string>{"Add object", "Delete object", "Load From File...", "Order", "Edit", "Grid"}));
  // The press that opened the menu selected a; "Delete object" frees it.
  EXPECT_EQ(Scene->GetDesign().GetSelected(), A);
  ASSERT_TRUE(WaitUntilMenuShown(ShownGtkDesignMenu()));
  ASSERT_TRUE(Xdotool({"key", "Down", "Down", "Return"}));
  EXPECT_TRUE(PumpUntil([&] { return Weak.get() == nullptr; }));
  EXPECT_EQ(Scene->GetDesign().GetSelected(), Root);
}

}  // namespace
}  // namespace ko::window_test

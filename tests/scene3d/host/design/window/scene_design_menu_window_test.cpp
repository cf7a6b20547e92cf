// SPDX-License-Identifier: MIT
// The 3D scene's design menu in a real window with real input (xdotool): a right click in
// a designing scene shows the GTK menu, and its "Show grid" entry hides the design grid
// on the screen.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/design_menu.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "tests/scene3d/host/window/scene3d_form_fixture.h"

namespace ko::window_test {
namespace {

std::string Num(int Value) { return std::to_string(Value); }

// The form's scene empty and in design mode, seen through the design camera; the
// application shows design menus with GTK.
class SceneDesignMenuWindow : public Scene3DForm {
 protected:
  void SetUp() override {
    Scene3DForm::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Scene->SetDesigningFlag(true);
    ShowScene();
  }
  void TearDown() override {
    if (GtkWidget* Menu = ShownGtkDesignMenu()) gtk_widget_destroy(Menu);
    Scene3DForm::TearDown();
  }
  // How many pixels of the form's lower half differ from the clear colour: the design
  // grid lies on the floor in front of the design camera.
  int GridPixels(const char* Name) {
    const TScreenshot Shot(Name, MakeIntRect(FormLeft, FormTop, FormLeft + FormWidth, FormTop + FormHeight));
    int Count = 0;
    for (int Y = FormTop + FormHeight / 2; Y < FormTop + FormHeight; Y += 2)
      for (int X = FormLeft; X < FormLeft + FormWidth; X += 2)
        if (Shot.Pixel(X, Y) != Fill) ++Count;
    return Count;
  }
};

TEST_F(SceneDesignMenuWindow, ARightClickShowsTheMenuWhoseShowGridEntryHidesTheGrid) {
  ASSERT_GT(GridPixels("design/scene3d_grid_shown"), 0);
  ASSERT_TRUE(Xdotool({"mousemove", Num(FormLeft + 200), Num(FormTop + 150), "click", "3"}));
  ASSERT_TRUE(PumpUntil([] { return ShownGtkDesignMenu() && gtk_widget_get_mapped(ShownGtkDesignMenu()); }));
  EXPECT_EQ(GtkMenuLabels(ShownGtkDesignMenu()), (std::vector<std::string>{"Add object", "Order", "Delete object",
                                                                           "Edit", "Load From File...", "Show grid"}));
  ASSERT_TRUE(WaitUntilMenuShown(ShownGtkDesignMenu()));
  // "Show grid" is the sixth entry.
  ASSERT_TRUE(Xdotool({"key", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
  ASSERT_TRUE(PumpUntil([&] { return !Scene->GetSnapGridShow(); }));
  EXPECT_EQ(Scene->GetDesignGrid()->GetOpacity(), 0.f);
  ASSERT_TRUE(WaitForFrame(*Control));
  EXPECT_EQ(GridPixels("design/scene3d_grid_hidden"), 0);
}

}  // namespace
}  // namespace ko::window_test

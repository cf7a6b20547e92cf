// SPDX-License-Identifier: MIT
// The 3D scene's design menu in a real window with real input (xdotool): a right click in
// a designing scene shows the GTK menu, and its "Show grid" entry hides the design grid
// on the screen.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/design_menu.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "tests/platform/window/window_test_support.h"
#include "vector/core/objects/core_registration.h"

namespace ko::window_test {
namespace {

std::string Num(int Value) { return std::to_string(Value); }

std::vector<std::string> MenuLabels(GtkWidget* Menu) {
  std::vector<std::string> Labels;
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Menu));
  for (GList* Each = Children; Each; Each = Each->next)
    if (const char* Label = gtk_menu_item_get_label(GTK_MENU_ITEM(Each->data))) Labels.emplace_back(Label);
  g_list_free(Children);
  return Labels;
}

// A borderless 400 x 300 form at (100, 100) showing an empty 3D scene in design mode,
// seen through the design camera; the application shows design menus with GTK.
class SceneDesignMenuWindow : public ::testing::Test {
 protected:
  static constexpr int FormLeft = 100, FormTop = 100, FormWidth = 400, FormHeight = 300;
  static constexpr TqeColor Fill = 0xFF203040u;

  void SetUp() override {
    if (!TkoApplication::DisplayAvailable()) GTEST_SKIP() << "no X display";
    static const bool HasGL = [] {
      RegisterVectorCoreClasses();
      return StartScene3DLibrary();
    }();
    if (!HasGL) GTEST_SKIP() << "no OpenGL context";
    Pump(1);
    Form = std::make_unique<TkoForm>();
    Form->SetBorderStyle(TkoBorderStyle::bsNone);
    Form->SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
    Scene.reset(new TqeScene(nullptr));
    Scene->SetDesigningFlag(true);
    Scene->SetFillColor(qeColorToText(Fill));
    Control = std::make_unique<TkoSceneControl>(Scene.get());
    Form->SetControl(Control.get());
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Control->GetPaintCount() > 0 && Scene->GetWidth() == FormWidth; }));
    ASSERT_TRUE(Scene->GetCanvasError().empty()) << Scene->GetCanvasError();
    Pump(100);
  }
  void TearDown() override {
    if (GtkWidget* Menu = ShownGtkDesignMenu()) gtk_widget_destroy(Menu);
    Control.reset();
    Scene.reset();
    Form.reset();
    if (TkoApplication::DisplayAvailable()) Pump(50);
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

  std::unique_ptr<TkoForm> Form;
  TkoOwned<TqeScene> Scene;
  std::unique_ptr<TkoSceneControl> Control;
};

TEST_F(SceneDesignMenuWindow, ARightClickShowsTheMenuWhoseShowGridEntryHidesTheGrid) {
  ASSERT_GT(GridPixels("design/scene3d_grid_shown"), 0);
  ASSERT_TRUE(Xdotool({"mousemove", Num(FormLeft + 200), Num(FormTop + 150), "click", "3"}));
  ASSERT_TRUE(PumpUntil([] { return ShownGtkDesignMenu() && gtk_widget_get_mapped(ShownGtkDesignMenu()); }));
  EXPECT_EQ(MenuLabels(ShownGtkDesignMenu()), (std::vector<std::string>{"Add object", "Order", "Delete object", "Edit",
                                                                        "Load From File...", "Show grid"}));
  Pump(300);
  // "Show grid" is the sixth entry.
  ASSERT_TRUE(Xdotool({"key", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
  ASSERT_TRUE(PumpUntil([&] { return !Scene->GetSnapGridShow(); }));
  EXPECT_EQ(Scene->GetDesignGrid()->GetOpacity(), 0.f);
  Pump(200);
  EXPECT_EQ(GridPixels("design/scene3d_grid_hidden"), 0);
}

}  // namespace
}  // namespace ko::window_test

// SPDX-License-Identifier: MIT
// The object layer's design menu as a model: its entries, check marks and radio groups
// for a layer's selection, insertion at the point where the menu was opened, copy in one
// layer and paste in another through the shared design clipboard, refusal of texts that
// hold no 2D object, and the layer's file filter; and a picture of a layer in design mode
// with a selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/scene3d/objects/layers/design/layer_design_fixture.h"
#include "tests/support/fake_platform_services.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/scene/design/design_menu.h"

namespace ko {
namespace {

using scene_test::Captions;

// Catches every design menu the layer opens instead of showing it, so tests can read its entries
// and run their commands without a real popup.
class LayerDesignMenu : public LayerDesign {
 protected:
  // The presenter is installed after the base set-up; each menu shown replaces Shown and ShownAt,
  // so only the latest menu can be chosen from.
  void SetUp() override {
    LayerDesign::SetUp();
    SetDesignMenuPresenter([this](const TkoDesignMenu& Menu, const TkoPoint& P) {
      Shown = Menu;
      ShownAt = P;
    });
  }
  void TearDown() override {
    // Cleared before the base tear-down because the presenter captures this fixture.
    SetDesignMenuPresenter(nullptr);
    LayerDesign::TearDown();
  }
  // Opens the menu with a right click at a layer point, as the user does.
  void RightClick(float X, float Y) {
    // Release only sends the left button, so the right button's press and release are both sent
    // here at the same client point.
    Press(X, Y, {}, TkoMouseButton::mbRight);
    Scene->MouseUp(TkoMouseButton::mbRight, {}, Left + X, Top + Y);
  }
  // Runs the command of the entry with that caption in the last menu shown (in the
  // submenu Within when given).
  void Choose(const std::string& Caption, const std::string& Within = {}) {
    // If Within names no entry, Sub stays null and the caption is looked up in the top-level menu
    // instead.
    const TkoDesignMenuItem* Sub = Within.empty() ? nullptr : FindDesignMenuItem(Shown, Within);
    const TkoDesignMenuItem* Item = FindDesignMenuItem(Sub ? Sub->Items : Shown, Caption);
    // A failed ASSERT here returns from Choose only; the calling test keeps running.
    ASSERT_NE(Item, nullptr) << Caption;
    ASSERT_TRUE(Item->OnClick) << Caption;
    Item->OnClick();
  }

  // The tests fill OpenFiles for the file dialog and read back Messages and FileDialogs.
  TkoFakePlatformServices Services;
  TkoDesignMenu Shown;
  TkoPoint ShownAt{};
};

TEST_F(LayerDesignMenu, ARightClickShowsTheEntriesForTheLayersSelection) {
  // With no boxes yet, (5, 5) hits only the root.
  Click(5, 5);
  ASSERT_EQ(Layer->GetSelected(), Root);
  RightClick(5, 5);
  EXPECT_EQ(Captions(Shown), (std::vector<std::string>{"Add object", "Delete object", "Load From File...",
                                                       "Hide in Design-time", "Order", "Edit", "Grid"}));
  const TkoDesignMenuItem* Hide = FindDesignMenuItem(Shown, "Hide in Design-time");
  EXPECT_EQ(Hide->Kind, TkoDesignMenuKind::Check);
  EXPECT_FALSE(Hide->Checked);
  // Captions lists no "Layout" entry, so this lookup finds it below the top level, among the
  // classes offered for insertion.
  const TkoDesignMenuItem* Layouts = FindDesignMenuItem(Shown, "Layout");
  ASSERT_NE(Layouts, nullptr) << "registered classes are offered by category";
  EXPECT_NE(FindDesignMenuItem(Layouts->Items, "GridLayout"), nullptr);
  // The menu opens at the cursor: the layer point on the screen.
  EXPECT_EQ(ShownAt.X, Left + 5);
  EXPECT_EQ(ShownAt.Y, Top + 5);
}

TEST_F(LayerDesignMenu, GridEntriesAreACheckAndARadioGroupThatFollowTheLayersModes) {
  // The menu is reopened on each call so the marks reflect the layer's current modes.
  auto Checks = [&] {
    RightClick(5, 5);
    std::vector<bool> Result;
    for (const TkoDesignMenuItem& Item : FindDesignMenuItem(Shown, "Grid")->Items) Result.push_back(Item.Checked);
    return Result;
  };
  // Index 0 is the check, and the rest form one radio group with one mark. Choosing "Snap to grid"
  // moves that mark from index 2 to index 1.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, false}));
  // This refers into Shown and is read only before the next RightClick replaces it.
  const auto& Grid = FindDesignMenuItem(Shown, "Grid")->Items;
  EXPECT_EQ(Grid[0].Kind, TkoDesignMenuKind::Check);
  for (size_t Index = 1; Index < Grid.size(); ++Index) EXPECT_EQ(Grid[Index].Kind, TkoDesignMenuKind::Radio);
  Choose("Snap to grid");
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(Design().GetSnapToGrid());
  Choose("Snap disabled");
  Choose("Show snap grid");
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(LayerDesignMenu, AnInsertionLandsWhereTheMenuWasOpenedEvenAtTheLeftEdge) {
  TkoLayout* Panel = AddBox("panel", 0, 20, 100, 60);
  Click(50, 50);
  ASSERT_EQ(Layer->GetSelected(), Panel);
  // X = 0 is a real menu point, not "no point".
  RightClick(0, 30);
  Choose("Layout", "Layout");
  ASSERT_EQ(Panel->GetChildrenCount(), 1);
  auto* Added = Panel->GetChild(0)->AsVisualObject();
  EXPECT_EQ(Added->GetPositionPoint().X, 0);
  EXPECT_EQ(Added->GetPositionPoint().Y, 10);
  EXPECT_EQ(Added->GetName(), "Layout1");
  EXPECT_EQ(Added->GetOwner(), Form.get());
  EXPECT_EQ(Layer->GetSelected(), Added);
  EXPECT_FALSE(Design().GetMenuPointPending());
  // Through the scene interface, once the point was used: at the parent's origin.
  Layer->SetSelected(Panel);
  // With the menu point already used, the new layout goes to the selected panel's origin.
  Layer->InsertObject("TkoLayout");
  ASSERT_EQ(Panel->GetChildrenCount(), 2);
  EXPECT_EQ(Panel->GetChild(1)->AsVisualObject()->GetPositionPoint().Y, 0);
  // The second layout is now selected, so any insertion would land in it. Neither an unknown class
  // name nor a 3D class adds a child.
  Layer->InsertObject("TkoNoSuchClass");
  Layer->InsertObject("TqeDummy");
  EXPECT_EQ(Panel->GetChild(1)->GetChildrenCount(), 0);
}

TEST_F(LayerDesignMenu, DeleteObjectRefusesTheFirstRootAndTellsTheHook) {
  AddBox("a", 10, 10, 20, 20);
  // The right press at (5, 5) selects the root, which must stay.
  RightClick(5, 5);
  Choose("Delete object");
  EXPECT_EQ(Layer->GetRoot(), Root);
  // This press selects "a". Deleting it returns the selection to the root and reports one
  // modification.
  RightClick(15, 15);
  const int Before = Hook->Modifications;
  Choose("Delete object");
  EXPECT_EQ(Root->GetChildrenCount(), 0);
  EXPECT_EQ(Layer->GetSelected(), Root);
  EXPECT_EQ(Hook->Modifications, Before + 1);
}

TEST_F(LayerDesignMenu, CopyInOneLayerPastesInAnother) {
  TkoLayout* A = AddBox("a", 10, 10, 30, 20);
  RightClick(15, 15);
  Choose("Copy to clipboard");
  // Other's centre at (600, 400) puts its top-left corner at (500, 350), so the client point (510,
  // 360) is its layer point (10, 10).
  TqeGUIObjectLayer* Other = NewLayer();
  Other->GetPosition()->SetPoint({600, 400, 0});
  auto* OtherRoot = new TkoLayout(Form.get());
  Other->AddObject(static_cast<TkoObject*>(OtherRoot));
  Scene->MouseDown(TkoMouseButton::mbRight, {}, 510, 360);
  Scene->MouseUp(TkoMouseButton::mbRight, {}, 510, 360);
  ASSERT_EQ(Other->GetSelected(), OtherRoot);
  Choose("Paste from clipboard");
  // On failure, the first message box text explains why the paste was refused.
  ASSERT_EQ(OtherRoot->GetChildrenCount(), 1) << (Services.Messages.empty() ? "" : WideToUtf8(Services.Messages[0]));
  auto* Pasted = OtherRoot->GetChild(0)->AsVisualObject();
  EXPECT_NE(Pasted, A);
  EXPECT_EQ(Pasted->ClassName(), "TkoLayout");
  EXPECT_FLOAT_EQ(Pasted->GetWidth(), 30);
  // The pasted copy gets a fresh name instead of the source's "a".
  EXPECT_NE(Pasted->GetName(), "a");
  EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(LayerDesignMenu, PasteAndLoadRefuseWhatHoldsNo2DObjectWithAMessage) {
  RightClick(5, 5);
  // The clipboard is set to an empty text, an unparsable one, and one holding a 3D object; each
  // paste must raise exactly one message.
  for (const char* Text : {"", "object garbage (", "object X: TqeDummy\nend\n"}) {
    DesignClipboard() = Text;
    Services.Messages.clear();
    Choose("Paste from clipboard");
    EXPECT_EQ(Services.Messages.size(), 1u) << Text;
  }
  const auto File = std::filesystem::temp_directory_path() / "layer_design_wrong_kind.mirrox";
  {
    std::ofstream Out(File);
    Out << "object X: TqeDummy\nend\n";
  }
  Services.OpenFiles = {File.string()};
  Services.Messages.clear();
  Choose("Load From File...");
  // The file is removed right after use, before any ASSERT can leave the test early.
  std::filesystem::remove(File);
  ASSERT_FALSE(Services.FileDialogs.empty());
  EXPECT_EQ(Services.FileDialogs.back().Filter, "Mirrox Files|*.mirrox");
  EXPECT_EQ(Services.Messages.size(), 1u);
  EXPECT_EQ(Root->GetChildrenCount(), 0);
}

TEST_F(LayerDesignMenu, ALayerInDesignModeShowsItsSelectionFrameAndGrips) {
  Layer->SetFill(std::make_unique<TkoBrush>(TkoBrushStyle::muBrushSolid, 0xFFF0F0F0u).get());
  TkoLayout* A = AddBox("a", 50, 30, 60, 40);
  Click(80, 50);
  ASSERT_EQ(Layer->GetSelected(), A);
  // BeforePaint runs first so the render draws the current state.
  Layer->BeforePaint();
  Layer->Render();
  TkoBitmap& Picture = Layer->GetBitmap()->Pixels();
  // Saving as PNG needs the image codec registered.
  RegisterImageCodec();
  const auto Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Picture.SaveToFile((Folder / "object_layer_selection.png").string()));
  // Reads the 32-bit pixel at column X of row Y.
  auto At = [&](int X, int Y) { return Picture.GetScanline(Y)[X]; };
  // Box "a" spans x 50..110 and y 30..70. Its left edge midpoint is (50, 50), and the grip outline
  // reaches 3 pixels to its left.
  EXPECT_EQ(At(47, 50), 0xFF1072C5u) << "the left grip's outline";
  EXPECT_EQ(At(50, 50), 0xFFFFFFFFu) << "the left grip's inside";
  EXPECT_EQ(At(50, 30), 0xFFFFFFFFu) << "the top-left grip's inside";
  // The rotation grip sits at the top edge's centre, x = 50 + 60 / 2 = 80, at y = 30 - 10.
  EXPECT_EQ(At(80, 20), 0xFFFFFFFFu) << "the rotation grip's inside, 10 above the top edge";
  EXPECT_EQ(At(20, 80), 0xFFF0F0F0u) << "the background away from the selection";
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// The 3D scene's design menu as a model: its entries and check marks for the scene's state
// (with and without a selection, in and out of design mode), the commands it runs (insert,
// hide, order, delete, show grid) with the designer hook told, the right press that shows
// it, the Delete key, and the stored design view and snapping switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "scene3d/host/design/qe_design_menu.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "tests/scene3d/host/design/scene_edit_fixture.h"
#include "tests/support/recording_filer.h"
#include "vector/core/base/errors.h"
#include "vector/core/visual/input_events.h"

namespace ko {
namespace {

// Collects the captions of one menu level in order, so a whole level compares with a single
// vector. It reads only each item's own caption and does not walk into submenus, so it is called
// again on an item's Items for a nested level.
std::vector<std::string> Captions(const TkoDesignMenu& Menu) {
  std::vector<std::string> Result;
  for (const TkoDesignMenuItem& Item : Menu) Result.push_back(Item.Caption);
  return Result;
}

// Turns design mode on after the base fixture's setup, so every test here starts designing; the
// tests about run time switch it off themselves.
class SceneDesignMenu : public SceneEdit {
 protected:
  void SetUp() override {
    SceneEdit::SetUp();
    Scene->SetDesigningFlag(true);
  }
  void TearDown() override {
    // Clears the presenter before the base teardown, so a presenter set by a test is not left in
    // place for the tests after it. The presenter in the right-press test captures that test's
    // locals by reference.
    SetDesignMenuPresenter(nullptr);
    SceneEdit::TearDown();
  }
  // Runs the command of the entry with that caption in a menu built now, as a click does.
  void Pick(const std::string& Caption, std::optional<TkoPoint> MenuPoint = std::nullopt) {
    // The menu is built anew for each pick, so its entries and checks match the scene at that
    // moment. MenuPoint is passed through, and an inserted screen layer uses it for its corner.
    const TkoDesignMenu Menu = BuildDesignMenu(*Scene, MenuPoint);
    // The lookup also reaches nested entries: "Cube", "Bring to front" and "GUIObjectLayer" all
    // sit inside submenus. An ASSERT failing here returns only from Pick, so the calling test
    // carries on and its own checks then fail.
    const TkoDesignMenuItem* Item = FindDesignMenuItem(Menu, Caption);
    ASSERT_NE(Item, nullptr) << Caption;
    ASSERT_TRUE(Item->OnClick) << Caption;
    Item->OnClick();
  }
};

TEST_F(SceneDesignMenu, ItsEntriesFollowTheSelectionAndItIsEmptyAtRunTime) {
  struct TCase {
    const char* Name;
    bool Designing;
    bool Selected;
    std::vector<std::string> Entries;
  };
  // The top-level order while designing with nothing selected.
  const std::vector<std::string> Common = {"Add object",        "Order",    "Delete object", "Edit",
                                           "Load From File...", "Show grid"};
  std::vector<std::string> WithHide = Common;
  // With a selection, the hide entry is second, right after "Add object"; e.g. the second entry
  // becomes "Hide in Design-time" and "Order" moves to third.
  WithHide.insert(WithHide.begin() + 1, "Hide in Design-time");
  for (const TCase& C :
       {TCase{"designing, nothing selected", true, false, Common},
        TCase{"designing, a selection", true, true, WithHide}, TCase{"run time, a selection", false, true, {}},
        TCase{"run time, nothing selected", false, false, {}}}) {
    SCOPED_TRACE(C.Name);
    Scene->SetDesigningFlag(C.Designing);
    Scene->SetSelected(C.Selected ? Box : nullptr);
    const TkoDesignMenu Menu = BuildDesignMenu(*Scene);
    EXPECT_EQ(Captions(Menu), C.Entries);
    // At run time the menu is empty, so the submenu lookups below would find nothing; those cases
    // end here.
    if (Menu.empty()) continue;
    EXPECT_EQ(Captions(FindDesignMenuItem(Menu, "Order")->Items),
              (std::vector<std::string>{"Bring to front", "Send to back"}));
    EXPECT_EQ(Captions(FindDesignMenuItem(Menu, "Edit")->Items),
              (std::vector<std::string>{"Copy to clipboard", "Paste from clipboard"}));
    // Two check entries and no radio groups: the 3D scene has no snapping modes to choose.
    for (const TkoDesignMenuItem& Item : Menu) {
      // Exactly these two top-level entries are checks; every other entry must be of another kind.
      const bool Check = Item.Caption == "Show grid" || Item.Caption == "Hide in Design-time";
      EXPECT_EQ(Item.Kind == TkoDesignMenuKind::Check, Check) << Item.Caption;
      EXPECT_NE(Item.Kind, TkoDesignMenuKind::Radio) << Item.Caption;
    }
  }
}

TEST_F(SceneDesignMenu, ItsChecksShowTheSceneAsItIsWhenTheMenuOpens) {
  Scene->SetSelected(Box);
  // Hidden and grid display are set opposite to each other, so a check that ignored the scene or
  // swapped the two entries fails in one of the passes.
  for (const bool Hidden : {false, true}) {
    Box->SetDesignHide(Hidden);
    Scene->SetSnapGridShow(!Hidden);
    const TkoDesignMenu Menu = BuildDesignMenu(*Scene);
    EXPECT_EQ(FindDesignMenuItem(Menu, "Hide in Design-time")->Checked, Hidden);
    EXPECT_EQ(FindDesignMenuItem(Menu, "Show grid")->Checked, !Hidden);
  }
}

TEST_F(SceneDesignMenu, AddObjectListsTheRegistryByCategoryAndInsertsTheClass) {
  // The categories in the order they first appear, each with its classes in registry order.
  std::vector<std::string> Categories;
  std::vector<std::vector<std::string>> Classes;
  // Each registry pair is a category and a class. A category keeps the place where it first
  // appears, even when its classes are not next to each other in the registry.
  for (const auto& [Category, Class] : qeObjectRegistry()) {
    auto It = std::find(Categories.begin(), Categories.end(), Category);
    if (It == Categories.end()) {
      Categories.push_back(Category);
      Classes.emplace_back();
      // A category seen for the first time gets a new empty class list, and It points to that new
      // last entry.
      It = Categories.end() - 1;
    }
    // The first three characters of the class name are dropped, e.g. "TqeCube" gives "Cube", the
    // caption the menu shows.
    Classes[static_cast<std::size_t>(It - Categories.begin())].push_back(std::string(Class->Name.substr(3)));
  }
  // At least two categories are needed for the category order to be tested at all.
  ASSERT_GT(Categories.size(), 1u);
  const TkoDesignMenu Menu = BuildDesignMenu(*Scene);
  const TkoDesignMenuItem& Add = Menu.front();
  ASSERT_EQ(Add.Kind, TkoDesignMenuKind::Submenu);
  EXPECT_EQ(Captions(Add.Items), Categories);
  // Bounded by both sizes, so a mismatch in the number of categories is reported by the line above
  // rather than read out of range.
  for (std::size_t Index = 0; Index < Add.Items.size() && Index < Classes.size(); ++Index) {
    EXPECT_EQ(Add.Items[Index].Kind, TkoDesignMenuKind::Submenu);
    EXPECT_EQ(Captions(Add.Items[Index].Items), Classes[Index]) << Categories[Index];
    for (const TkoDesignMenuItem& Entry : Add.Items[Index].Items) EXPECT_EQ(Entry.Tag, 255) << Entry.Caption;
  }

  Scene->SetSelected(Box);
  // Picking a class with Box selected makes it Box's only child. It is named "Cube1" by the
  // designer's counter on its first use, selected in both the scene and the designer, and reported
  // as one modification.
  Pick("Cube");
  ASSERT_EQ(Box->GetChildrenCount(), 1);
  auto* Cube = dynamic_cast<TqeCube*>(Box->GetChild(0));
  ASSERT_NE(Cube, nullptr);
  EXPECT_EQ(Cube->GetName(), "Cube1");
  EXPECT_EQ(Scene->GetSelected(), Cube);
  EXPECT_EQ(Designer.Selected, Cube);
  EXPECT_EQ(Designer.ModifiedCount, 1);
}

TEST_F(SceneDesignMenu, HideInDesignTimeHidesTheSelectionAndPassesItToItsParent) {
  auto* Sphere = Make<TqeSphere>("Sphere", Box);
  Scene->SetSelected(Sphere);
  Pick("Hide in Design-time");
  EXPECT_TRUE(Sphere->GetDesignHide());
  // The hidden object can no longer stay selected, so the selection moves to its parent, and the
  // designer is told so too.
  EXPECT_EQ(Scene->GetSelected(), Box);
  EXPECT_EQ(Designer.Selected, Box);
  EXPECT_EQ(Designer.ModifiedCount, 1);
  // Shown again, it stays selected.
  Scene->SetSelected(Sphere);
  Pick("Hide in Design-time");
  EXPECT_FALSE(Sphere->GetDesignHide());
  EXPECT_EQ(Scene->GetSelected(), Sphere);
  EXPECT_EQ(Designer.Selected, Sphere);
  EXPECT_EQ(Designer.ModifiedCount, 2);
  // The root is never hidden.
  Scene->SetSelected(World);
  // Picking the entry with the root selected changes nothing and does not raise the modification
  // count.
  Pick("Hide in Design-time");
  EXPECT_FALSE(World->GetDesignHide());
  EXPECT_EQ(Designer.ModifiedCount, 2);
}

TEST_F(SceneDesignMenu, OrderMovesTheSelectionAmongItsSiblings) {
  // Box is made by the fixture before A and B, so the root's children start as Box, A, B.
  auto* A = Make<TqeSphere>("A");
  auto* B = Make<TqeSphere>("B");
  const auto Children = [&] {
    std::vector<TqeObject*> Result;
    for (int Index = 0; Index < World->GetChildrenCount(); ++Index) Result.push_back(World->GetChild(Index));
    return Result;
  };
  Scene->SetSelected(Box);
  // Bring to front moves the selection to the end of its parent's children; Send to back moves it
  // to the start.
  Pick("Bring to front");
  EXPECT_EQ(Children(), (std::vector<TqeObject*>{A, B, Box}));
  EXPECT_EQ(Designer.ModifiedCount, 1);
  EXPECT_EQ(Designer.Selected, Box);
  Pick("Send to back");
  EXPECT_EQ(Children(), (std::vector<TqeObject*>{Box, A, B}));
  EXPECT_EQ(Designer.ModifiedCount, 2);
  // A root keeps its place among the scene's roots; nothing changed.
  Scene->SetSelected(World);
  Pick("Send to back");
  // The root is still the last of the scene's roots, behind the hidden design rig, so Send to back
  // did not move it.
  EXPECT_EQ(Scene->GetRootObject(Scene->GetRootCount() - 1), World);
  EXPECT_EQ(Designer.ModifiedCount, 2);
}

TEST_F(SceneDesignMenu, DeleteByMenuOrKeyFreesTheSelectionAndTellsTheDesignerButSparesTheRoot) {
  // Both ways of deleting must behave the same, so the whole sequence runs once by menu and once
  // by key.
  for (const bool ByKey : {false, true}) {
    SCOPED_TRACE(ByKey ? "Delete key" : "menu");
    const auto Delete = [&] {
      if (!ByKey) return Pick("Delete object");
      std::uint16_t Key = VK_DELETE;
      Scene->KeyUp(Key, {});
    };
    auto* Sphere = Make<TqeSphere>("Sphere", Box);
    // The weak pointers show that an object was freed without touching freed memory.
    const TkoWeakPtr<TqeObject> WeakSphere(Sphere), WeakBox(Box);
    // Reset, because the second pass would otherwise start with the counts left by the first.
    Designer.ModifiedCount = 0;

    // A child of a visual object: the parent is selected, here and in the designer.
    Scene->SetSelected(Sphere);
    // The designer's selection is set by hand, so the test sees the deletion move it to the
    // parent.
    Designer.Selected = Sphere;
    Delete();
    EXPECT_EQ(WeakSphere.get(), nullptr);
    EXPECT_EQ(Scene->GetSelected(), Box);
    EXPECT_EQ(Designer.Selected, Box);
    EXPECT_EQ(Designer.ModifiedCount, 1);

    // A child of the root: the root is selected.
    Delete();
    EXPECT_EQ(WeakBox.get(), nullptr);
    EXPECT_EQ(Scene->GetSelected(), World);
    EXPECT_EQ(Designer.Selected, World);
    EXPECT_EQ(Designer.ModifiedCount, 2);

    // The root itself: nothing is freed and the designer hears nothing.
    Delete();
    EXPECT_EQ(Scene->GetRoot(), World);
    EXPECT_EQ(Scene->GetSelected(), World);
    EXPECT_EQ(Designer.ModifiedCount, 2);
    // Box was freed in this pass, so a new one is made for the next pass and for the fixture's
    // teardown.
    Box = Make<TqeTestBox>("Box");
  }
}

TEST_F(SceneDesignMenu, TheDeleteKeyFreesNothingAtRunTime) {
  Scene->SetDesigningFlag(false);
  Scene->SetSelected(Box);
  const TkoWeakPtr<TqeObject> WeakBox(Box);
  // At run time the same key leaves the selection alive and tells the designer nothing.
  std::uint16_t Key = VK_DELETE;
  Scene->KeyUp(Key, {});
  EXPECT_NE(WeakBox.get(), nullptr);
  EXPECT_EQ(Designer.ModifiedCount, 0);
}

TEST_F(SceneDesignMenu, ShowGridHidesAndShowsTheDesignGridAtOnceAndIsStored) {
  TqeGrid* Grid = Scene->GetDesignGrid();
  ASSERT_NE(Grid, nullptr);
  EXPECT_TRUE(Scene->GetSnapGridShow());
  EXPECT_EQ(Grid->GetOpacity(), 1.f);
  for (const bool Shown : {false, true}) {
    // Cleared so the check below sees an invalidation caused by this toggle alone.
    Window->Invalidated.clear();
    // The first pick hides the grid, and the second shows it again. The opacity changes at once,
    // the menu's check follows, and the stored value is written under "DesignSnapGridShow".
    Pick("Show grid");
    EXPECT_EQ(Scene->GetSnapGridShow(), Shown);
    EXPECT_EQ(Grid->GetOpacity(), Shown ? 1.f : 0.f);
    EXPECT_FALSE(Window->Invalidated.empty());
    EXPECT_EQ(FindDesignMenuItem(BuildDesignMenu(*Scene), "Show grid")->Checked, Shown);
    TRecordingFiler Writer;
    Scene->DefineProperties(Writer);
    EXPECT_EQ(Writer.Written["DesignSnapGridShow"], TkoStreamValue::Boolean(Shown));
  }
}

TEST_F(SceneDesignMenu, ARightPressWhileDesigningShowsTheMenuWhereTheMouseIs) {
  std::vector<std::string> Shown;
  TkoPoint ShownAt{};
  SetDesignMenuPresenter([&](const TkoDesignMenu& Menu, const TkoPoint& At) {
    Shown = Captions(Menu);
    ShownAt = At;
  });
  Window->ScreenOrigin = {100, 50};
  // Presses of the left and middle buttons never show the menu.
  for (const TkoMouseButton Button : {TkoMouseButton::mbLeft, TkoMouseButton::mbMiddle}) {
    Scene->MouseDown(Button, {}, 10, 10);
    Scene->MouseUp(Button, {}, 10, 10);
  }
  EXPECT_TRUE(Shown.empty());
  Scene->SetSelected(Box);
  Scene->MouseDown(TkoMouseButton::mbRight, {}, 200, 150);
  Scene->MouseUp(TkoMouseButton::mbRight, {}, 200, 150);
  ASSERT_FALSE(Shown.empty());
  EXPECT_EQ(Shown.front(), "Add object");
  // The point is the mouse position moved by the window's screen origin: 200 + 100 = 300 and 150 +
  // 50 = 200.
  EXPECT_FLOAT_EQ(ShownAt.X, 300);
  EXPECT_FLOAT_EQ(ShownAt.Y, 200);
  // At run time the right button belongs to the objects.
  Shown.clear();
  Scene->SetDesigningFlag(false);
  Scene->MouseDown(TkoMouseButton::mbRight, {}, 200, 150);
  Scene->MouseUp(TkoMouseButton::mbRight, {}, 200, 150);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(SceneDesignMenu, AScreenLayerInsertedFromTheMenuHasItsCornerWhereTheMenuOpened) {
  Scene->SetSelected(World);
  Pick("GUIObjectLayer", TkoPoint{200, 150});
  auto* Layer = Scene->GetSelected();
  ASSERT_NE(Layer, World);
  // The position is the layer's centre, so the corner at the menu point gives 200 plus half the
  // width, and likewise for Y.
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetX(), 200 + Layer->GetWidth() / 2);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetY(), 150 + Layer->GetHeight() / 2);
}

TEST_F(SceneDesignMenu, PasteAndLoadRefuseWhatHoldsNo3DObjectWithAMessage) {
  Scene->SetSelected(World);
  const int Children = World->GetChildrenCount();
  // An empty text, plain text and a 2D object are each refused. rfind with position 0 checks that
  // the message starts with the given words.
  for (const char* Text : {"", "hello world", "object TkoLang\nend\n"}) {
    SCOPED_TRACE(Text);
    Services.ClipboardText = Utf8ToWide(Text);
    Services.Messages.clear();
    Pick("Paste from clipboard");
    EXPECT_EQ(LastMessage().rfind("No object in clipboard", 0), 0u) << LastMessage();
    EXPECT_EQ(World->GetChildrenCount(), Children);
  }
  // A file holding only a 2D object is refused on load, just as it is on paste.
  WriteFile("lang.quenzel", "object TkoLang\nend\n");
  Services.OpenFiles = {FilePath("lang.quenzel")};
  Services.Messages.clear();
  Pick("Load From File...");
  EXPECT_EQ(LastMessage().rfind("Cannot load", 0), 0u) << LastMessage();
  EXPECT_EQ(World->GetChildrenCount(), Children);
  EXPECT_EQ(Designer.ModifiedCount, 0);
}

TEST_F(SceneDesignMenu, TheDesignViewAndSnappingAreAlwaysStoredAndReadBack) {
  TRecordingFiler Writer;
  Scene->DefineProperties(Writer);
  // The six values are written every time, in this order, even with nothing changed from the
  // defaults.
  EXPECT_EQ(Writer.Names, (std::vector<std::string>{"DesignCameraPos", "DesignCameraZAngle", "DesignCameraXAngle",
                                                    "DesignSnapGridShow", "DesignSnapToGrid", "DesignSnapToLines"}));
  EXPECT_EQ(Writer.Written.size(), 6u);
  // The defaults are a camera position of -20, an X angle of 20, a Z angle of 0, no snapping to
  // the grid and snapping to lines.
  EXPECT_EQ(Writer.Written["DesignCameraPos"], TkoStreamValue::Float(TkoExtended::FromDouble(-20)));
  EXPECT_EQ(Writer.Written["DesignCameraXAngle"], TkoStreamValue::Float(TkoExtended::FromDouble(20)));
  EXPECT_EQ(Writer.Written["DesignCameraZAngle"], TkoStreamValue::Float(TkoExtended::FromDouble(0)));
  EXPECT_EQ(Writer.Written["DesignSnapToGrid"], TkoStreamValue::Boolean(false));
  EXPECT_EQ(Writer.Written["DesignSnapToLines"], TkoStreamValue::Boolean(true));
  for (const bool Designing : {true, false}) {
    SCOPED_TRACE(Designing ? "designing" : "run time");
    Scene->SetDesigningFlag(Designing);
    TRecordingFiler Reader;
    Reader.ToRead = {{"DesignCameraPos", TkoStreamValue::Float(TkoExtended::FromDouble(-35))},
                     {"DesignCameraZAngle", TkoStreamValue::Float(TkoExtended::FromDouble(45))},
                     {"DesignCameraXAngle", TkoStreamValue::Int(30)},
                     {"DesignSnapGridShow", TkoStreamValue::Boolean(true)},
                     {"DesignSnapToGrid", TkoStreamValue::Boolean(true)},
                     {"DesignSnapToLines", TkoStreamValue::Boolean(false)}};
    Scene->DefineProperties(Reader);
    // The stored camera position is read into the Y coordinate of the hidden design camera.
    EXPECT_FLOAT_EQ(Scene->GetHiddenDesignCamera()->GetPosition()->GetY(), -35);
    EXPECT_FLOAT_EQ(Scene->GetDesignRigZ()->GetRotateAngle()->GetZ(), 45);
    EXPECT_FLOAT_EQ(Scene->GetDesignRigX()->GetRotateAngle()->GetX(), 30);
    // The grid shows only while designing.
    EXPECT_EQ(Scene->GetSnapGridShow(), Designing);
    EXPECT_EQ(Scene->GetDesignGrid()->GetOpacity(), Designing ? 1.f : 0.f);
    EXPECT_TRUE(Scene->GetSnapToGrid());
    EXPECT_FALSE(Scene->GetSnapToLines());
  }
  // A string for a float, an infinite angle and an integer for a switch are each refused with a
  // stream error.
  for (const auto& [Name, Value] :
       {std::pair{"DesignCameraPos", TkoStreamValue::String("far")},
        std::pair{"DesignCameraXAngle",
                  TkoStreamValue::Float(TkoExtended::FromDouble(std::numeric_limits<double>::infinity()))},
        std::pair{"DesignSnapToGrid", TkoStreamValue::Int(1)}}) {
    SCOPED_TRACE(Name);
    TRecordingFiler Bad;
    Bad.ToRead = {{Name, Value}};
    EXPECT_THROW(Scene->DefineProperties(Bad), EStreamError);
  }
  // The infinite angle left the X angle that was read before in place.
  EXPECT_FLOAT_EQ(Scene->GetDesignRigX()->GetRotateAngle()->GetX(), 30);
}

}  // namespace
}  // namespace ko

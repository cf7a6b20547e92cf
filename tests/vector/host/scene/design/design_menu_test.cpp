// SPDX-License-Identifier: MIT
// The 2D design menu as a model: its entries, check marks and radio groups for the state
// of the host, and the commands it runs: insertion, delete, hide, order, copy and paste
// through the design clipboard, loading a scene file, grid modes; and the stored design
// settings.
#include "vector/host/scene/design/design_menu.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "tests/support/fake_platform_services.h"
#include "tests/support/recording_filer.h"
#include "tests/vector/host/scene/design/design_test_support.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/streams/stream_value.h"
#include "vector/host/scene/design/tab_order.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::scene_test {
namespace {

// Fixture for the menu tests; Services is a fake platform whose Messages, OpenFiles and
// FileDialogs the tests read to see what the menu commands showed and asked for.
class DesignMenuTest : public DesignFixture {
 protected:
  // The menu is rebuilt from the scene on every call, so a built menu is a snapshot: Checked marks
  // and entries read after a command need a fresh call.
  TkoDesignMenu Menu() { return BuildDesignMenu(*Scene); }
  // Runs the command of the entry with that caption, as a click on it would.
  void Choose(const std::string& Caption) {
    // The built menu is kept in a local so that Item still points into a live menu while its
    // OnClick runs.
    const TkoDesignMenu Built = Menu();
    const TkoDesignMenuItem* Item = FindDesignMenuItem(Built, Caption);
    // An ASSERT in a helper only leaves the helper, so the test goes on after a failure; the
    // caption is streamed to name the missing entry.
    ASSERT_NE(Item, nullptr) << Caption;
    ASSERT_TRUE(Item->OnClick) << Caption;
    Item->OnClick();
  }
  // X and Y go into the position point as given, and the size is set without an update, all before
  // the rectangle is attached to Parent.
  TkoRectangle* AddRectangle(float X, float Y, float W, float H, TkoObject* Parent) {
    auto* R = new TkoRectangle(nullptr);
    R->SetSizeNoUpdate(W, H);
    R->GetPosition()->SetPoint({X, Y});
    R->SetParent(Parent);
    return R;
  }
  // Selects with a plain left click at Local, converted to absolute coordinates; the default (1,
  // 1) lies just inside the top-left corner.
  void Select(TkoVisualObject* Object, TkoPoint Local = {1, 1}) {
    const TkoPoint P = Object->LocalToAbsolute(Local);
    Press(P.X, P.Y);
    Release(P.X, P.Y);
    // Confirms that the click chose Object itself and not one of its children.
    ASSERT_EQ(Design().GetSelected(), Object);
  }

  // Fake platform services whose records tell which messages and file dialogs the menu commands
  // produced.
  TkoFakePlatformServices Services;
};

// A container that offers rectangles as its items.
class TRectangleList : public TLoggingObject {
 public:
  using TLoggingObject::TLoggingObject;
  // Naming an item class makes the menu offer an "Add Rectangle" entry while this container is
  // selected.
  std::string ItemClassName() const override { return "TkoRectangle"; }
};

TEST_F(DesignMenuTest, EntriesFollowTheSelection) {
  // Before the list is selected, only the six general entries are offered.
  EXPECT_EQ(Captions(Menu()),
            (std::vector<std::string>{"Add object", "Delete object", "Load From File...", "Order", "Edit", "Grid"}));
  auto* List = new TRectangleList("list", &Log);
  List->SetSizeNoUpdate(50, 50);
  List->SetParent(Root);
  Select(List);
  const TkoDesignMenu WithList = Menu();
  // Selecting the container adds its item entry in front and the design-hide check before "Order".
  EXPECT_EQ(Captions(WithList),
            (std::vector<std::string>{"Add Rectangle", "Add object", "Delete object", "Load From File...",
                                      "Hide in Design-time", "Order", "Edit", "Grid"}));
  // "Hide in Design-time" is a check entry, so it shows the design-hide state of the selection.
  EXPECT_EQ(FindDesignMenuItem(WithList, "Hide in Design-time")->Kind, TkoDesignMenuKind::Check);
  EXPECT_EQ(Captions(FindDesignMenuItem(WithList, "Order")->Items),
            (std::vector<std::string>{"Bring to front", "Send to back"}));
  EXPECT_EQ(Captions(FindDesignMenuItem(WithList, "Edit")->Items),
            (std::vector<std::string>{"Copy to clipboard", "Paste from clipboard"}));
  // The item entry inserts its class into the selected container and moves the selection onto the
  // new child.
  Choose("Add Rectangle");
  ASSERT_EQ(List->GetChildrenCount(), 1);
  EXPECT_EQ(List->GetChild(0)->ClassName(), "TkoRectangle");
  EXPECT_EQ(Design().GetSelected(), List->GetChild(0));
}

TEST_F(DesignMenuTest, EachCategoryGetsOneSubmenuWithItsClassesSortedWithoutCase) {
  const TkoDesignMenu Built = Menu();
  const auto& Categories = FindDesignMenuItem(Built, "Add object")->Items;
  std::map<std::string, int> Seen;
  // Counting captions in a map makes a category that appears twice show up with a count of 2.
  for (const TkoDesignMenuItem& Category : Categories) ++Seen[Category.Caption];
  for (const auto& [Category, Count] : Seen) EXPECT_EQ(Count, 1) << Category;
  const TkoDesignMenuItem* Shapes = FindDesignMenuItem(Categories, "Shapes");
  ASSERT_NE(Shapes, nullptr);
  const std::vector<std::string> Names = Captions(Shapes->Items);
  // strcasecmp compares without case, so the order checked is the one that ignores case.
  EXPECT_TRUE(std::is_sorted(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    return strcasecmp(A.c_str(), B.c_str()) < 0;
  }));
  // Classes are captioned without their Tko prefix, as "Rectangle" for TkoRectangle.
  EXPECT_NE(std::find(Names.begin(), Names.end(), "Rectangle"), Names.end());
  EXPECT_NE(FindDesignMenuItem(Categories, "Background"), nullptr);
}

TEST_F(DesignMenuTest, GridEntriesAreACheckAndARadioGroupThatFollowTheModes) {
  // Reads the Checked marks from a freshly built menu, because each menu holds the marks as they
  // were when it was built.
  auto Checks = [&] {
    std::vector<bool> Result;
    const TkoDesignMenu Now = Menu();
    for (const TkoDesignMenuItem& Item : FindDesignMenuItem(Now, "Grid")->Items) Result.push_back(Item.Checked);
    return Result;
  };
  const TkoDesignMenu Built = Menu();
  const auto& Grid = FindDesignMenuItem(Built, "Grid")->Items;
  ASSERT_EQ(Captions(Grid),
            (std::vector<std::string>{"Show snap grid", "Snap to grid", "Snap to lines", "Snap disabled"}));
  EXPECT_EQ(Grid[0].Kind, TkoDesignMenuKind::Check);
  // Tags run 1 to 4 in caption order.
  for (int Index = 0; Index < 4; ++Index) EXPECT_EQ(Grid[static_cast<size_t>(Index)].Tag, Index + 1);
  for (int Index = 1; Index < 4; ++Index) EXPECT_EQ(Grid[static_cast<size_t>(Index)].Kind, TkoDesignMenuKind::Radio);
  // By default only "Snap to lines" is on, which matches DesignSnapToLines being written as true
  // in the settings test.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, false}));
  Choose("Snap to grid");
  // Choosing one radio entry clears the other two.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false}));
  Choose("Snap to lines");
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, false}));
  Choose("Snap disabled");
  Choose("Show snap grid");
  // The grid check is independent of the radio group: after "Snap disabled" and a toggle of "Show
  // snap grid", both are on.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(DesignMenuTest, AnObjectAddedFromTheMenuLandsWhereTheMenuWasOpenedOnce) {
  TLoggingObject* Panel = Add("panel", 50, 30, 100, 60);
  Select(Panel);
  // A right click at (60, 40), inside the panel at (50, 30), records a pending menu point.
  Press(60, 40, {}, TkoMouseButton::mbRight);
  Release(60, 40);
  EXPECT_TRUE(Design().GetMenuPointPending());
  // The caption is looked up among the nested entries, here the Rectangle class of the add
  // submenu.
  Choose("Rectangle");
  ASSERT_EQ(Panel->GetChildrenCount(), 1);
  auto* Added = Panel->GetChild(0)->AsVisualObject();
  // The local position is the menu point minus the panel's origin: (60 - 50, 40 - 30) = (10, 10).
  EXPECT_EQ(Added->GetPositionPoint().X, 10);
  EXPECT_EQ(Added->GetPositionPoint().Y, 10);
  // The name comes from the recording hook: "TkoRectangle" without "Tko", plus its counter 1.
  EXPECT_EQ(Added->GetName(), "Rectangle1");
  EXPECT_EQ(Design().GetSelected(), Added);
  // The menu point is used only once; the next insertion no longer sees it.
  EXPECT_FALSE(Design().GetMenuPointPending());
  Select(Panel);
  Scene->InsertObject("TkoRectangle");
  ASSERT_EQ(Panel->GetChildrenCount(), 2);
  // With no pending point, a direct InsertObject puts the object at local 0.
  EXPECT_EQ(Panel->GetChild(1)->AsVisualObject()->GetPositionPoint().X, 0);
  // Unknown classes and classes that are no scene objects add nothing.
  Select(Panel, {95, 55});
  Scene->InsertObject("TkoNoSuchClass");
  Scene->InsertObject("TkoResources");
  EXPECT_EQ(Panel->GetChildrenCount(), 2);
}

TEST_F(DesignMenuTest, DeleteKeepsTheRootAndSelectsTheParent) {
  // With the root selected, Delete leaves the root in place.
  Select(Root);
  Choose("Delete object");
  EXPECT_EQ(Scene->GetRoot(), Root);
  TLoggingObject* Panel = Add("panel", 50, 30, 100, 60);
  TkoRectangle* Child = AddRectangle(10, 10, 20, 20, Panel);
  // The weak pointer turns null once the child is freed, which is how the test sees the deletion.
  const TkoWeakPtr<TkoVisualObject> Weak(Child);
  Select(Child);
  Choose("Delete object");
  EXPECT_EQ(Weak.get(), nullptr);
  // After a delete the parent is selected, and the hook is told of that selection.
  EXPECT_EQ(Design().GetSelected(), Panel);
  EXPECT_EQ(Hook->Selections.back(), Panel);
}

TEST_F(DesignMenuTest, HidingASelectionHandsTheSelectionToItsParent) {
  TLoggingObject* Panel = Add("panel", 50, 30, 100, 60);
  TkoRectangle* Child = AddRectangle(10, 10, 20, 20, Panel);
  Select(Child);
  // Hiding keeps the object but sets its design-hide flag and moves the selection to its parent.
  Choose("Hide in Design-time");
  EXPECT_TRUE(Child->GetDesignHide());
  EXPECT_EQ(Design().GetSelected(), Panel);
}

TEST_F(DesignMenuTest, CopyThenPasteTwiceGivesTwoIndependentNamelessCopies) {
  TLoggingObject* Panel = Add("panel", 50, 30, 100, 60);
  TkoRectangle* Original = AddRectangle(10, 10, 20, 30, Panel);
  Original->SetName("Original");
  Select(Original);
  Choose("Copy to clipboard");
  // The copied text leaves out the name, so pasted copies get new ones.
  EXPECT_EQ(DesignClipboard().find("Original"), std::string::npos);
  Select(Panel);
  Choose("Paste from clipboard");
  Choose("Paste from clipboard");
  // The original plus two pasted copies: each paste creates a new object in the selected panel.
  ASSERT_EQ(Panel->GetChildrenCount(), 3);
  auto* First = Panel->GetChild(1)->AsVisualObject();
  auto* Second = Panel->GetChild(2)->AsVisualObject();
  EXPECT_NE(First, Second);
  EXPECT_EQ(First->ClassName(), "TkoRectangle");
  EXPECT_FLOAT_EQ(Second->GetHeight(), 30);
  // The two copies get different names from the hook's counter, and no message is shown on
  // success.
  EXPECT_NE(First->GetName(), Second->GetName());
  EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(DesignMenuTest, EmptyDamagedAndWrongKindTextsAreRefusedWithAMessage) {
  TLoggingObject* Panel = Add("panel", 50, 30, 100, 60);
  Select(Panel);
  for (const std::string& Text :
       {std::string(), std::string("object garbage ("), std::string("obj"),
        std::string("object X: TkoResources\nend\n"), std::string("object X: TkoNoSuchClass\nend\n")}) {
    std::string Error;
    // PasteText reports failure through its result and a non-empty Error, and adds nothing.
    EXPECT_FALSE(Design().PasteText(Text, Error)) << Text;
    EXPECT_FALSE(Error.empty()) << Text;
  }
  EXPECT_EQ(Panel->GetChildrenCount(), 0);
  DesignClipboard() = "object X: TkoResources\nend\n";
  // Through the menu, the same refusal is shown to the user as exactly one message.
  Choose("Paste from clipboard");
  EXPECT_EQ(Services.Messages.size(), 1u);
  EXPECT_EQ(Panel->GetChildrenCount(), 0);
}

TEST_F(DesignMenuTest, APasteIntoAnEmptyHostBecomesItsRoot) {
  // Removing and freeing the root leaves a host with no tree; Root is cleared so the fixture holds
  // no dangling pointer.
  Scene->RemoveObject(Root);
  TkoPersistent::Free(Root);
  Root = nullptr;
  std::string Error;
  // A paste into a host with no root makes the pasted object the root.
  ASSERT_TRUE(Design().PasteText("object TkoRectangle\n  Width = 30.0\nend\n", Error)) << Error;
  ASSERT_NE(Scene->GetRoot(), nullptr);
  EXPECT_EQ(Scene->GetRoot()->ClassName(), "TkoRectangle");
}

TEST_F(DesignMenuTest, LoadFromFileAddsTheFilesTreeUnderTheSelection) {
  const std::string Path = testing::TempDir() + "design_menu_scene.mirrox";
  // The file is written into the test temp folder; the temporary stream is closed at the end of
  // the statement, before the load reads it.
  std::ofstream(Path) << "object TkoRectangle\n  Width = 30.0\nend\n";
  TLoggingObject* Panel = Add("panel", 50, 30, 100, 60);
  Select(Panel);
  // OpenFiles answers the next open-file dialog with this path.
  Services.OpenFiles = {Path};
  Choose("Load From File...");
  ASSERT_EQ(Panel->GetChildrenCount(), 1);
  // The dialog offers the .mirrox and .mu extensions.
  EXPECT_EQ(Services.FileDialogs.back().Filter, "Mirrox Files|*.mirrox;*.mu");
  // Overwriting with text that is no scene makes the second load fail.
  std::ofstream(Path) << "not a scene";
  Choose("Load From File...");
  EXPECT_EQ(Panel->GetChildrenCount(), 1);
  // A failed load adds nothing and shows one message.
  EXPECT_EQ(Services.Messages.size(), 1u);
  std::remove(Path.c_str());
}

TEST_F(DesignMenuTest, OrderMovesTheSelectionInItsParentsList) {
  TLoggingObject* A = Add("a", 10, 10, 20, 20);
  TLoggingObject* B = Add("b", 40, 10, 20, 20);
  Select(A);
  // A was added first, so it is child 0; "Bring to front" moves it to the last index.
  Choose("Bring to front");
  EXPECT_EQ(Root->GetChild(1), A);
  // "Send to back" returns it to index 0, and B moves back to 1.
  Choose("Send to back");
  EXPECT_EQ(Root->GetChild(0), A);
  EXPECT_EQ(Root->GetChild(1), B);
}

TEST_F(DesignMenuTest, DefaultStyleMakesAStyleBookAndOpensTheClassStyle) {
  auto* C = new TkoControl(nullptr);
  C->SetSizeNoUpdate(40, 20);
  C->SetParent(Root);
  Select(C);
  const TkoDesignMenu Built = Menu();
  // A selected control offers both the custom and the default style entries.
  EXPECT_NE(FindDesignMenuItem(Built, "Edit Custom Style..."), nullptr);
  ASSERT_EQ(Scene->GetStyle(), nullptr);
  // With no style book yet, "Edit Default Style..." creates one with a resource root.
  Choose("Edit Default Style...");
  ASSERT_NE(Scene->GetStyle(), nullptr);
  EXPECT_NE(Scene->GetStyle()->GetResourceRoot(), nullptr);
  EXPECT_EQ(Hook->EditedBook, Scene->GetStyle());
  // The hook is asked to edit the class style of the control, here ControlStyle for a TkoControl.
  EXPECT_EQ(Hook->EditedStyles, (std::vector<std::string>{"ControlStyle"}));
}

TEST_F(DesignMenuTest, CustomStyleCopiesTheControlsStyleUnderItsOwnName) {
  // A book with a background root holding a rectangle named ControlStyle serves as the control's
  // existing class style.
  TkoOwned<TkoResources> Book(new TkoResources(nullptr));
  Book->SetResourceRoot(new TkoBackground(nullptr));
  TkoRectangle* Look = AddRectangle(0, 0, 40, 20, Book->GetResourceRoot());
  Look->SetResourceName("ControlStyle");
  Scene->SetStyle(Book.get());
  auto* C = new TkoControl(nullptr);
  C->SetName("List1");
  C->SetSizeNoUpdate(40, 20);
  C->SetParent(Root);
  Select(C);
  Choose("Edit Custom Style...");
  // The new resource name only starts with the control's name plus "Style", so the check is a
  // prefix.
  ASSERT_TRUE(C->GetResource().starts_with("List1Style")) << C->GetResource();
  // The copy is stored under that name in the existing book, which stays the scene's style.
  EXPECT_NE(Book->GetResourceRoot()->FindResource(C->GetResource()), nullptr);
  EXPECT_EQ(Hook->EditedStyles, (std::vector<std::string>{C->GetResource()}));
  EXPECT_EQ(Scene->GetStyle(), Book.get());
}

TEST_F(DesignMenuTest, TheTabOrderEditorMovesAnEntryWithinItsSiblings) {
  TLoggingObject* A = Add("a", 10, 10, 20, 20);
  TLoggingObject* B = Add("b", 40, 10, 20, 20);
  TLoggingObject* C = Add("c", 70, 10, 20, 20);
  B->SetCanFocused(true);
  Select(B);
  TkoVisualObject* Edited = nullptr;
  // The editor callback records the object it is opened for; it is reset afterwards so that later
  // tests do not call into this lambda.
  SetTabOrderEditor([&](TkoVisualObject& Selected) { Edited = &Selected; });
  Choose("Tab Order...");
  SetTabOrderEditor(nullptr);
  EXPECT_EQ(Edited, B);
  auto Objects = [&] {
    std::vector<TkoVisualObject*> Result;
    for (const TkoTabOrderEntry& Entry : TabOrderEntries(*B)) Result.push_back(Entry.Object);
    return Result;
  };
  // Entries list the selection's siblings in their parent's order.
  ASSERT_EQ(Objects(), (std::vector<TkoVisualObject*>{A, B, C}));
  // MoveInTabOrder returns the new index, clamped at the ends: A at 0 moved by -1 stays at 0.
  EXPECT_EQ(MoveInTabOrder(*A, -1), 0);  // the first stays first
  // B moves from 1 to 2; a further +1 leaves it at the last index, 2.
  EXPECT_EQ(MoveInTabOrder(*B, +1), 2);
  EXPECT_EQ(Objects(), (std::vector<TkoVisualObject*>{A, C, B}));
  EXPECT_EQ(MoveInTabOrder(*B, +1), 2);
  A->SetName("First");
  EXPECT_EQ(TabOrderEntries(*B).front().Caption, "First");
  // A named entry shows its name, an unnamed one its class name.
  EXPECT_EQ(TabOrderEntries(*B).back().Caption, "TLoggingObject");
  // The root has no parent, so it has no siblings to order.
  EXPECT_TRUE(TabOrderEntries(*Root).empty());
}

TEST_F(DesignMenuTest, TheThreeDesignSettingsAreAlwaysStoredAndTheGridShowsOnlyWhileDesigning) {
  TRecordingFiler Writer;
  // Writing records the three settings in this order, each of them written.
  Scene->DefineProperties(Writer);
  EXPECT_EQ(Writer.Names, (std::vector<std::string>{"DesignSnapGridShow", "DesignSnapToGrid", "DesignSnapToLines"}));
  EXPECT_EQ(Writer.Written.size(), 3u);
  // The default DesignSnapToLines is written as true.
  EXPECT_EQ(Writer.Written["DesignSnapToLines"].Kind, TkoValueKind::muValueTrue);
  for (const bool Designing : {true, false}) {
    Scene->SetDesigningFlag(Designing);
    TRecordingFiler Reader;
    Reader.ToRead = {{"DesignSnapGridShow", TkoStreamValue::Boolean(true)},
                     {"DesignSnapToGrid", TkoStreamValue::Boolean(true)},
                     {"DesignSnapToLines", TkoStreamValue::Boolean(false)}};
    Scene->DefineProperties(Reader);
    // A stored "show grid" takes effect only while designing, while both snap settings are applied
    // either way.
    EXPECT_EQ(Design().GetSnapGridShow(), Designing);
    EXPECT_TRUE(Design().GetSnapToGrid());
    EXPECT_FALSE(Design().GetSnapToLines());
  }
  TRecordingFiler Bad;
  Bad.ToRead = {{"DesignSnapToGrid", TkoStreamValue::String("yes")}};
  // A string where a boolean is expected throws EStreamError.
  EXPECT_THROW(Scene->DefineProperties(Bad), EStreamError);
}

}  // namespace
}  // namespace ko::scene_test

// SPDX-License-Identifier: MIT
// Inserting objects, scene files and the clipboard of a 3D scene in design: what comes in
// joins the selection (or the root, or the scene's roots) named by the designer hook;
// damaged or foreign texts are refused with a message and leave the scene as it was.
#include <gtest/gtest.h>

#include "scene3d/objects/layers/qe_object_layer.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "scene3d/objects/text/qe_flat_objects.h"
#include "tests/scene3d/host/design/scene_edit_fixture.h"
#include "vector/core/base/errors.h"

namespace ko {
namespace {

TEST_F(SceneEdit, InsertObjectAddsUnderTheSelectionNamedAndSelected) {
  Scene->SetSelected(Box);
  TqeObject* Cube = InsertObject(*Scene, "TqeCube");
  ASSERT_NE(Cube, nullptr);
  EXPECT_EQ(Cube->GetClassInfo().Name, "TqeCube");
  EXPECT_EQ(Cube->GetParent(), Box);
  // Reported as the owner regardless of the selected parent.
  EXPECT_EQ(Cube->GetOwner(), Scene.get());  // the scene has no form: it owns what is inserted
  EXPECT_EQ(Cube->GetName(), "Cube1");
  // The scene's selection is the new object's visual, while the designer is given the object
  // itself.
  EXPECT_EQ(Scene->GetSelected(), Cube->GetVisual());
  EXPECT_EQ(Designer.Selected, Cube);
  EXPECT_EQ(Designer.ModifiedCount, 1);
  EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(SceneEdit, AScreenLayerInsertedFromTheMenuHasItsCornerWhereTheMenuOpened) {
  Box->GetPosition()->SetX(10);
  Box->GetPosition()->SetY(20);
  Scene->SetSelected(Box);
  // A 256 x 256 layer with its corner at (200, 150), in Box's space (moved by (10, 20)).
  auto* Layer = dynamic_cast<TqeGUIObjectLayer*>(InsertObject(*Scene, "TqeGUIObjectLayer", TkoPoint{200, 150}));
  ASSERT_NE(Layer, nullptr);
  // Half of 256 is 128, so X = 200 − 10 + 128 = 318 and Y = 150 − 20 + 128 = 258.
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetX(), 200 - 10 + 128);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetY(), 150 - 20 + 128);
  // Without a menu point, and for an object seen through the camera, the position stays.
  Scene->SetSelected(Box);
  auto* Second = InsertObject(*Scene, "TqeGUIObjectLayer")->GetVisual();
  EXPECT_FLOAT_EQ(Second->GetPosition()->GetX(), 0);
  EXPECT_FLOAT_EQ(Second->GetPosition()->GetY(), 0);
  Scene->SetSelected(Box);
  // A cube is not a screen layer, so the menu point does not move it.
  auto* Cube = InsertObject(*Scene, "TqeCube", TkoPoint{200, 150})->GetVisual();
  EXPECT_FLOAT_EQ(Cube->GetPosition()->GetX(), 0);
  EXPECT_FLOAT_EQ(Cube->GetPosition()->GetY(), 0);
}

TEST_F(SceneEdit, InsertObjectOfATextClassStartsWithItsNameAsText) {
  Scene->SetSelected(World);
  auto* Text = dynamic_cast<TqeText*>(InsertObject(*Scene, "TqeText"));
  ASSERT_NE(Text, nullptr);
  // The text is the class name without its prefix, not the numbered object name.
  EXPECT_EQ(Text->GetText(), u"Text");
}

TEST_F(SceneEdit, InsertObjectRefusesUnknownAndForeignClassesAndAMissingSelection) {
  struct TCase {
    const char* ClassName;
    bool Selected;
  };
  // An unknown name, classes that are not 3D objects, and the base object class are refused. So is
  // a valid class when nothing is selected, unlike paste, which then falls back to the root.
  for (const TCase& C : {TCase{"TqeNoSuchThing", true}, TCase{"TkoLang", true}, TCase{"TkoBrush", true},
                         TCase{"TqeObject", true}, TCase{"TqeCube", false}}) {
    SCOPED_TRACE(C.ClassName);
    Scene->SetSelected(C.Selected ? Box : nullptr);
    const int Components = Scene->GetComponentCount();
    EXPECT_EQ(InsertObject(*Scene, C.ClassName), nullptr);
    // An unchanged component count shows that nothing refused was left owned by the scene.
    EXPECT_EQ(Scene->GetComponentCount(), Components);
    EXPECT_EQ(Box->GetChildrenCount(), 0);
    EXPECT_EQ(Designer.ModifiedCount, 0);
  }
}

TEST_F(SceneEdit, AFailedInsertTakesBackWhatItHadDoneAndSaysSo) {
  Scene->SetSelected(Box);
  // The designer throws while selecting, so the insert fails after the cube was made. The cube is
  // removed, the old selection stays, and the message is the prefix plus the exception's text.
  Designer.FailOnSelect = true;
  const int Components = Scene->GetComponentCount();
  EXPECT_EQ(InsertObject(*Scene, "TqeCube"), nullptr);
  EXPECT_EQ(Box->GetChildrenCount(), 0);
  EXPECT_EQ(Scene->GetComponentCount(), Components);
  EXPECT_EQ(Scene->GetSelected(), Box);
  EXPECT_EQ(LastMessage(), "Error insert object: designer refused");
}

TEST_F(SceneEdit, ADesignerThatFailsAfterSelectingTheNewObjectIsLeftWithTheOldSelection) {
  Scene->SetSelected(Box);
  Designer.Selected = Box;
  // Selecting succeeds and the modification report throws, so the designer already held the new
  // cube when the insert was undone.
  Designer.FailOnModified = true;
  EXPECT_EQ(InsertObject(*Scene, "TqeCube"), nullptr);
  EXPECT_EQ(Box->GetChildrenCount(), 0);
  // The freed cube is no longer the designer's selection.
  EXPECT_EQ(Designer.Selected, Box);
  EXPECT_EQ(Scene->GetSelected(), Box);
}

TEST_F(SceneEdit, CopyThenPasteGivesACopyUnderTheNewSelectionWithAFreshName) {
  auto* Cube = Make<TqeCube>("Original", Box);
  Cube->SetWidth(3.5f);
  auto* Inner = Make<TqeSphere>("Inner", Cube);
  Inner->SetDepth(0.25f);
  Scene->SetSelected(Cube);
  ASSERT_TRUE(CopySelectionToClipboard(*Scene));
  // The clipboard holds exactly what the object writes to a stream.
  EXPECT_EQ(WideToUtf8(Services.ClipboardText), TextOf(*Cube));

  Scene->SetSelected(World);
  TqeObject* Copy = PasteFromClipboard(*Scene);
  ASSERT_NE(Copy, nullptr) << LastMessage();
  EXPECT_EQ(Copy->GetParent(), World);
  // "Cube1" comes from the designer's counter, not from the original's name.
  EXPECT_EQ(Copy->GetName(), "Cube1");
  EXPECT_NE(Copy, Cube);
  EXPECT_EQ(Copy->GetVisual()->GetWidth(), 3.5f);
  ASSERT_EQ(Copy->GetChildrenCount(), 1);
  EXPECT_EQ(Copy->GetChild(0)->GetVisual()->GetDepth(), 0.25f);
  EXPECT_EQ(Scene->GetSelected(), Copy->GetVisual());
  EXPECT_EQ(Designer.ModifiedCount, 1);
  // The copy writes what the original writes, but for the names.
  Copy->SetName("");
  // The paste gave the child a new name as well. With the root's name cleared and the child's name
  // set back, the two texts must match, so only the names changed.
  Copy->GetChild(0)->SetName("Inner");
  EXPECT_EQ(TextOf(*Copy), TextOf(*Cube));
}

TEST_F(SceneEdit, CopyWithoutASelectionLeavesTheClipboardAlone) {
  Services.ClipboardText = u"kept";
  Scene->SetSelected(nullptr);
  EXPECT_FALSE(CopySelectionToClipboard(*Scene));
  EXPECT_EQ(Services.ClipboardText, u"kept");
}

TEST_F(SceneEdit, PasteRefusesTextsThatHoldNo3DObject) {
  auto* Cube = Make<TqeCube>("Original", Box);
  std::string Whole = TextOf(*Cube);
  struct TCase {
    const char* Name;
    std::string Text;
  };
  for (const TCase& C : {
           TCase{"empty", ""},
           TCase{"blank", " \r\n\t"},
           TCase{"plain text", "hello world"},
           TCase{"a 2D object", "object TkoLang\nend\n"},
           TCase{"an unknown class", "object TqeNoSuchThing\nend\n"},
           TCase{"truncated", Whole.substr(0, Whole.size() / 2)},
           TCase{"a damaged value", "object TqeCube\n  Width = ?\nend\n"},
           TCase{"binary bytes", std::string("TPF0\0\xff\x01", 7)},
       }) {
    SCOPED_TRACE(C.Name);
    Services.ClipboardText = Utf8ToWide(C.Text);
    Services.Messages.clear();
    Scene->SetSelected(World);
    const int Components = Scene->GetComponentCount();
    const int Children = World->GetChildrenCount();
    EXPECT_EQ(PasteFromClipboard(*Scene), nullptr);
    EXPECT_EQ(Scene->GetComponentCount(), Components);
    EXPECT_EQ(World->GetChildrenCount(), Children);
    EXPECT_EQ(Scene->GetSelected(), World);
    // Every refused text leaves the scene, its children and its selection as they were, and gives
    // the same message prefix.
    EXPECT_EQ(LastMessage().rfind("No object in clipboard", 0), 0u) << LastMessage();
  }
  EXPECT_EQ(Designer.ModifiedCount, 0);
}

TEST_F(SceneEdit, PasteWithoutSelectionGoesUnderTheRootOrBecomesARoot) {
  Services.ClipboardText = u"object TqeCube\nend\n";
  Scene->SetSelected(nullptr);
  // With nothing selected, the pasted object goes under the root.
  TqeObject* UnderRoot = PasteFromClipboard(*Scene);
  ASSERT_NE(UnderRoot, nullptr) << LastMessage();
  EXPECT_EQ(UnderRoot->GetParent(), World);

  TkoOwned<TqeScene> Empty{new TqeScene(nullptr)};
  ASSERT_EQ(Empty->GetRoot(), nullptr);
  const int Roots = Empty->GetRootCount();  // the hidden design rig
  // A scene with no root takes the pasted object as a new root, added after the roots it already
  // had. The scene then owns it.
  TqeObject* Root = PasteFromClipboard(*Empty);
  ASSERT_NE(Root, nullptr) << LastMessage();
  EXPECT_EQ(Root->GetParent(), nullptr);
  ASSERT_EQ(Empty->GetRootCount(), Roots + 1);
  EXPECT_EQ(Empty->GetRootObject(Roots), Root);
  EXPECT_EQ(Root->GetScene(), Empty.get());
  EXPECT_EQ(Root->GetOwner(), Empty.get());
}

TEST_F(SceneEdit, AFailureWhilePlacingAPastedObjectTakesItBack) {
  Services.ClipboardText = u"object TqeCube\nend\n";
  Scene->SetSelected(Box);
  // Paste undoes a failing placement the same way insert does, with its own message prefix.
  Designer.FailOnSelect = true;
  const int Components = Scene->GetComponentCount();
  EXPECT_EQ(PasteFromClipboard(*Scene), nullptr);
  EXPECT_EQ(Box->GetChildrenCount(), 0);
  EXPECT_EQ(Scene->GetComponentCount(), Components);
  EXPECT_EQ(Scene->GetSelected(), Box);
  EXPECT_EQ(LastMessage(), "Error paste object from clipboard: designer refused");
}

TEST_F(SceneEdit, ASavedSceneFileLoadsBackUnderTheSelection) {
  auto* Cube = Make<TqeCube>("Original", Box);
  Cube->SetHeight(4);
  Make<TqeSphere>("Inner", Cube);
  SaveSceneFile(*Cube, FilePath("cube.quenzel"));
  std::ifstream Saved(FilePath("cube.quenzel"), std::ios::binary);
  // The saved file holds exactly the object's stream text.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Saved), {}), TextOf(*Cube));

  Scene->SetSelected(World);
  Services.OpenFiles = {FilePath("cube.quenzel")};
  TqeObject* Loaded = LoadFromFileWithDialog(*Scene);
  ASSERT_NE(Loaded, nullptr) << LastMessage();
  // The file is chosen through one open dialog, filtered to scene files.
  ASSERT_EQ(Services.FileDialogs.size(), 1u);
  EXPECT_EQ(Services.FileDialogs[0].Filter, "Quenzel Files|*.quenzel");
  EXPECT_EQ(Loaded->GetParent(), World);
  EXPECT_EQ(Loaded->GetName(), "Cube1");
  EXPECT_EQ(Loaded->GetVisual()->GetHeight(), 4.0f);
  EXPECT_EQ(Loaded->GetChildrenCount(), 1);
  EXPECT_EQ(Scene->GetSelected(), Loaded->GetVisual());
}

TEST_F(SceneEdit, ACancelledOpenDialogLoadsNothing) {
  Scene->SetSelected(World);
  const int Children = World->GetChildrenCount();
  // With no file given to the fake services, the dialog counts as cancelled: nothing loads and no
  // message is shown.
  EXPECT_EQ(LoadFromFileWithDialog(*Scene), nullptr);
  EXPECT_EQ(World->GetChildrenCount(), Children);
  EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(SceneEdit, UnreadableSceneFilesAreRefusedWithAClearError) {
  // An empty file, garbage, a 2D object, an unfinished object, a folder and a missing path are
  // each refused.
  WriteFile("empty.quenzel", "");
  WriteFile("garbage.quenzel", "not a scene \x01\x02");
  WriteFile("flat.quenzel", "object TkoLang\nend\n");
  WriteFile("cut.quenzel", "object TqeCube\n  Width = 2\n");
  std::filesystem::create_directory(FilePath("folder.quenzel"));
  for (const char* Name :
       {"empty.quenzel", "garbage.quenzel", "flat.quenzel", "cut.quenzel", "folder.quenzel", "missing.quenzel"}) {
    SCOPED_TRACE(Name);
    Scene->SetSelected(World);
    const int Components = Scene->GetComponentCount();
    const int Children = World->GetChildrenCount();
    // Loading directly throws. Through the dialog the same failure becomes a message naming the
    // path, and the scene is left as it was.
    EXPECT_THROW(LoadSceneFile(*Scene, FilePath(Name)), EKoError);
    Services.OpenFiles = {FilePath(Name)};
    Services.Messages.clear();
    EXPECT_EQ(LoadFromFileWithDialog(*Scene), nullptr);
    EXPECT_EQ(LastMessage().rfind("Cannot load \"" + FilePath(Name) + "\": ", 0), 0u) << LastMessage();
    EXPECT_EQ(Scene->GetComponentCount(), Components);
    EXPECT_EQ(World->GetChildrenCount(), Children);
    EXPECT_EQ(Scene->GetSelected(), World);
  }
  EXPECT_EQ(Designer.ModifiedCount, 0);
}

TEST_F(SceneEdit, AFailedSaveLeavesNoFileBehind) {
  auto* Cube = Make<TqeCube>("Original", Box);
  EXPECT_THROW(SaveSceneFile(*Cube, FilePath("no/such/folder/cube.quenzel")), EFileError);
  // The save failed because its folder does not exist, and nothing was left in the test folder.
  EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
// The style designer, headless: loading and saving style trees, the objects tree and the
// one style shown at a time, drags inside the tree, and the temporary designer hook.
#include "design/style_design.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/form.h"
#include "tests/support/fake_host_window.h"
#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/properties/property_tree.h"
#include "vector/controls/text/label.h"
#include "vector/controls/tree/tree_view.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/stream_text.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shape.h"

namespace ko::design {
namespace {

// The style tree most tests load: a 400 x 300 background filled '#FF123456' holding two top-level
// styles, "buttonstyle" (100 x 40, with one unnamed 10 x 10 child) and "labelstyle" (60 x 20).
// Tests reach them as Style(0) and Style(1), in that order.
constexpr const char16_t* Book =
    u"object TkoBackground\n"
    u"  Width = 400\n"
    u"  Height = 300\n"
    u"  Fill.Color = '#FF123456'\n"
    u"  object TkoRectangle\n"
    u"    ResourceName = 'buttonstyle'\n"
    u"    Width = 100\n"
    u"    Height = 40\n"
    u"    object TkoRectangle\n"
    u"      Width = 10\n"
    u"      Height = 10\n"
    u"    end\n"
    u"  end\n"
    u"  object TkoRectangle\n"
    u"    ResourceName = 'labelstyle'\n"
    u"    Width = 60\n"
    u"    Height = 20\n"
    u"  end\n"
    u"end\n";

// An empty folder of this run's own: a file an earlier run left in a shared one would make a
// save ask before replacing it.
std::filesystem::path FreshFolder(const std::string& Name) {
  // The process id in the name keeps two runs of the test binary at once from sharing a folder.
  const std::filesystem::path Folder =
      std::filesystem::path(testing::TempDir()) / (Name + "-" + std::to_string(getpid()));
  // A folder left by an earlier run with the same name is emptied by removing it and making it
  // again.
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder);
  return Folder;
}

// Each test gets a fresh headless style designer and fake platform services that record messages
// and file dialogs and answer them with SaveFile, OpenFiles and MessageAnswer.
class StyleDesignerTest : public controls_test::ControlsTest {
 protected:
  // The 500 x 400 scene is what the centring check relies on: buttonstyle, 100 x 40, sits at ((500
  // - 100) / 2, (400 - 40) / 2) = (200, 180).
  StyleDesignerTest() : Editor(new TkoStyleDesigner(nullptr)) { Editor->DesignScene->SetBounds(500, 400); }
  // The modal hook is cleared here because hooks set in the OpenStyleDesignerTest tests capture
  // that test's locals by reference.
  ~StyleDesignerTest() override { TkoDesignForm::ModalHook() = nullptr; }

  // Splits Text into lines and hands them to LoadStyle.
  void Load(const std::u16string& Text) {
    TkoWideStringList Lines;
    Lines.SetTextStr(Text);
    Editor->LoadStyle(Lines);
  }
  // Walks the rows top to bottom by absolute index; a child's row only appears once its parent is
  // expanded, which is why the first test expands item 0.
  std::vector<std::string> ItemTexts() {
    std::vector<std::string> Texts;
    for (int32_t I = 0; I < Editor->ObjectsTree->GetRowCount(); ++I)
      Texts.push_back(WideToUtf8(Editor->ObjectsTree->ItemByAbsoluteIndex(I)->GetText()));
    return Texts;
  }
  // Index counts only the style root's direct children, that is, the top-level styles.
  TkoObject* Style(int Index) { return Editor->GetStyleRoot()->GetChild(Index); }
  // The styles shown in the design scene.
  std::vector<std::string> Shown() {
    // A style counts as shown while its DesignHide is false; the cast takes every top-level style
    // to be a visual object, as all of Book's are.
    std::vector<std::string> Names;
    for (int I = 0; I < Editor->GetStyleRoot()->GetChildrenCount(); ++I)
      if (!static_cast<TkoVisualObject*>(Style(I))->GetDesignHide()) Names.push_back(Style(I)->GetResourceName());
    return Names;
  }
  void Select(TkoObject* Object) {
    // ObjectsTreeChange is called straight after SetSelected, standing in for the tree's change
    // event; the inspector and scene are read only after it.
    Editor->ObjectsTree->SetSelected(Editor->ItemOf(Object));
    Editor->ObjectsTreeChange(nullptr);
  }

  // Declared before Editor, so the fake services are built before the designer and destroyed after
  // it.
  TkoFakePlatformServices Services;
  TkoOwned<TkoStyleDesigner> Editor;
};

TEST_F(StyleDesignerTest, ALoadedBookFillsTheTreeWithNamedAndUnnamedItemsAndShowsOneStyle) {
  // The form's own errors are checked before anything is loaded; front() is only streamed when the
  // list is not empty.
  EXPECT_TRUE(Editor->GetFormErrors().empty()) << Editor->GetFormErrors().front();
  Load(Book);
  // Expanding buttonstyle puts its unnamed child's row between the two named styles.
  Editor->ObjectsTree->GetItem(0)->SetIsExpanded(true);
  // A named item reads "name: class"; an unnamed one reads only its class.
  EXPECT_EQ(ItemTexts(),
            (std::vector<std::string>{"buttonstyle: TkoRectangle", "TkoRectangle", "labelstyle: TkoRectangle"}));
  // Book's root is a background, so the background button shows and rectBack takes the root's fill
  // colour.
  EXPECT_TRUE(Editor->btnBack->GetVisible());
  EXPECT_EQ(Editor->rectBack->GetFill()->GetColor(), "#FF123456");
  EXPECT_TRUE(Shown().empty());  // every style hidden until one is selected
  // Centred in the design scene.
  EXPECT_EQ(static_cast<TkoVisualObject*>(Style(0))->GetPositionPoint(), (TkoPoint{200, 180}));
  Select(Style(1));
  EXPECT_EQ(Shown(), std::vector<std::string>{"labelstyle"});
  EXPECT_EQ(Editor->GetInspected(), Style(1));
  // Selecting a part shows the top-level style it belongs to, while the part itself is what the
  // inspector and the design scene select.
  Select(Style(0)->GetChild(0));
  EXPECT_EQ(Shown(), std::vector<std::string>{"buttonstyle"});
  EXPECT_EQ(Editor->GetInspected(), Style(0)->GetChild(0));
  EXPECT_EQ(Editor->DesignScene->GetSelected(), Style(0)->GetChild(0));
}

TEST_F(StyleDesignerTest, ADamagedOrEmptyStyleLeavesTheTreeAsItWas) {
  Load(Book);
  // Every load below fails, so the root pointer taken here must still be the one in use
  // afterwards.
  TkoVisualObject* Before = Editor->GetStyleRoot();
  Load(u"object TkoBackground\n  object TkoRectangle\n    Width = \n");  // cut short
  Load(u"object TkoNoSuchStyle\nend\n");
  Load(u"object TkoResources\nend\n");  // a registered class, but no style object
  Load(u"");
  EXPECT_EQ(Editor->GetStyleRoot(), Before);
  // GetCount counts top-level items only: Book's two styles.
  EXPECT_EQ(Editor->ObjectsTree->GetCount(), 2);
  // Four failed loads give three messages: the empty text fails without one. Only the first
  // message's wording is checked.
  ASSERT_EQ(Services.Messages.size(), 3u);
  EXPECT_TRUE(WideToUtf8(Services.Messages[0]).starts_with("The style could not be read"));
}

// What a read leaves out is said when the file opens, since the next save would write the
// tree without it; what could be read loads.
TEST_F(StyleDesignerTest, WhatTheReadLeavesOutIsSaidWhenTheStyleOpens) {
  // Width = 1e999 is a value the read cannot take: the rectangle still loads with its Height of 30
  // and the message names Width. The TkoNoSuchShape object is left out whole, so one style
  // remains.
  Load(
      u"object TkoBackground\n"
      u"  object TkoRectangle\n    ResourceName = 'keptstyle'\n    Width = 1e999\n    Height = 30\n  end\n"
      u"  object TkoNoSuchShape\n    ResourceName = 'loststyle'\n  end\n"
      u"end\n");
  ASSERT_NE(Editor->GetStyleRoot(), nullptr);
  ASSERT_EQ(Editor->GetStyleRoot()->GetChildrenCount(), 1);
  EXPECT_EQ(static_cast<TkoVisualObject*>(Style(0))->GetHeight(), 30);
  ASSERT_EQ(Services.Messages.size(), 1u);
  const std::string Message = WideToUtf8(Services.Messages[0]);
  EXPECT_TRUE(Message.starts_with("The style was read without what it could not take")) << Message;
  EXPECT_NE(Message.find("\n1 object left out; classes not known: \"TkoNoSuchShape\"\n"), std::string::npos) << Message;
  EXPECT_NE(Message.find("Width"), std::string::npos) << Message;
  // A sound style says nothing.
  Load(Book);
  // Book loads without loss, so no second message is added.
  EXPECT_EQ(Services.Messages.size(), 1u);
}

// However many objects are left out, one message says how many (with what they held) and
// names the first few classes, within a few lines.
TEST_F(StyleDesignerTest, ThousandsOfObjectsLeftOutAreCountedInOneShortMessage) {
  // 2000 unknown objects, each holding a Width, then one more holding a rectangle: 2000 + 1 + 1 =
  // 2002 left out, since the rectangle inside a left-out object is counted too.
  std::u16string Text = u"object TkoBackground\n";
  for (int I = 1; I <= 2000; ++I)
    Text += u"  object TNoSuchClass" + Utf8ToWide(std::to_string(I)) + u"\n    Width = 1\n  end\n";
  // TNoSuchClass1 repeats a class already met, and the names listed are still five distinct ones
  // followed by "and others".
  Text += u"  object TNoSuchClass1\n    object TkoRectangle\n    end\n  end\n";  // one more, holding one
  Text += u"  object TkoRectangle\n    ResourceName = 'keptstyle'\n  end\nend\n";
  Load(Text);
  ASSERT_NE(Editor->GetStyleRoot(), nullptr);
  ASSERT_EQ(Editor->GetStyleRoot()->GetChildrenCount(), 1);
  EXPECT_EQ(Style(0)->GetResourceName(), "keptstyle");
  ASSERT_EQ(Services.Messages.size(), 1u);
  const std::string Message = WideToUtf8(Services.Messages[0]);
  EXPECT_EQ(Message,
            "The style was read without what it could not take; saving it now writes it without them:\n"
            "2002 objects left out; classes not known: \"TNoSuchClass1\", \"TNoSuchClass2\", \"TNoSuchClass3\", "
            "\"TNoSuchClass4\", \"TNoSuchClass5\" and others");
}

// Unsaved work is what differs from the tree last loaded or saved; which style the scene
// shows is none.
TEST_F(StyleDesignerTest, ChangesAreUnsavedUntilSavedAndShowingAnotherStyleIsNone) {
  Load(Book);
  // A fresh load is the saved state, and selecting styles, which only changes which one is hidden,
  // leaves it unmodified.
  EXPECT_FALSE(Editor->GetModified());
  Select(Style(1));
  Select(Style(0));
  EXPECT_FALSE(Editor->GetModified());
  static_cast<TkoVisualObject*>(Style(0))->SetWidth(120);
  EXPECT_TRUE(Editor->GetModified());
  const std::filesystem::path Folder = FreshFolder("unsaved");
  // SaveFile answers the save dialog that Button2Click opens; the fresh folder keeps the save from
  // asking about an existing file.
  Services.SaveFile = (Folder / "kept.kostyle").string();
  Editor->Button2Click(nullptr);
  EXPECT_FALSE(Editor->GetModified());
  // Clearing the tree differs from what was just saved, so it counts as unsaved work.
  Editor->btnClearClick(nullptr);
  EXPECT_TRUE(Editor->GetModified());
}

// After an edit in the design scene the inspector shows the values it left and the tree
// the parents; a style moved into another is found under it, still selected.
TEST_F(StyleDesignerTest, TheInspectorAndTheTreeFollowAnEditInTheDesignScene) {
  Load(Book);
  auto* Label = static_cast<TkoVisualObject*>(Style(1));
  Select(Label);
  // Finds the inspector row for Label's property Name and returns its shown value, or "no row"
  // when there is none.
  const auto RowText = [&](const std::string& Name) {
    for (TkoComponent* Owned : Editor->Inspector->GetComponents())
      if (auto* Row = dynamic_cast<TkoInspectorItem*>(Owned);
          Row && Row->GetObject() == Label && Row->GetPropName() == Name)
        return WideToUtf8(Row->GetValueLabel()->GetText());
    return std::string("no row");
  };
  EXPECT_EQ(RowText("Width"), "60");
  Label->SetWidth(75);
  Label->SetRotateAngle(30);
  // DesignModified stands in for the design scene's notice after an edit; the rows are read only
  // after it.
  Editor->DesignModified();
  EXPECT_EQ(RowText("Width"), "75");
  EXPECT_EQ(RowText("RotateAngle"), "30");
  // Reparenting and then DesignModified fills the tree again: the label's item is now a child of
  // buttonstyle's and is still selected and inspected.
  Label->SetParent(Style(0));
  Editor->DesignModified();
  TkoTreeViewItem* Item = Editor->ItemOf(Label);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->GetParent(), Editor->ItemOf(Style(0)));
  EXPECT_EQ(Editor->ObjectsTree->GetSelected(), Item);
  EXPECT_EQ(Editor->GetInspected(), Label);
}

TEST_F(StyleDesignerTest, SavingAndLoadingBackGivesTheSameTreeWithStylesUnlocked) {
  Load(Book);
  // SaveStyle unlocks the styles, so the locked style is written without a Locked line and the
  // reloaded tree saves to exactly the same text.
  static_cast<TkoVisualObject*>(Style(0))->SetLocked(true);
  TkoWideStringList First, Second;
  Editor->SaveStyle(First);
  EXPECT_FALSE(static_cast<TkoVisualObject*>(Style(0))->GetLocked());
  Editor->LoadStyle(First);
  Editor->SaveStyle(Second);
  EXPECT_EQ(WideToUtf8(First.GetTextStr()), WideToUtf8(Second.GetTextStr()));
  EXPECT_EQ(First.GetTextStr().find(u"Locked"), std::u16string::npos);
}

TEST_F(StyleDesignerTest, DragsInsideTheTreeRefuseItselfItsParentAndItsDescendants) {
  Load(Book);
  Editor->ObjectsTree->GetItem(0)->SetIsExpanded(true);
  // The tree lays its rows out when painted.
  Editor->muScene1->SetBounds(260, 400);
  TkoFakeHostWindow TreeWindow(*Editor->muScene1);
  TreeWindow.Paint();
  TkoObject* Button = Style(0);
  TkoObject* Part = Button->GetChild(0);
  TkoObject* Label = Style(1);
  // The point in the middle of Object's row, in host coordinates.
  const auto RowOf = [&](TkoObject* Object) {
    TkoTreeViewItem* Item = Editor->ItemOf(Object);
    const TkoRect R = Item->GetAbsoluteRect();
    // 30 across and 5 down from the row's top left is taken to fall inside the row.
    return TkoPoint{R.Left + 30, R.Top + 5};
  };
  struct TCase {
    TkoObject *Dragged, *Onto;
    bool Accepted;
  };
  for (const TCase& Case : std::vector<TCase>{{Button, Button, false},
                                              {Part, Button, false},  // its own parent
                                              {Button, Part, false},  // inside itself
                                              {Part, Label, true},
                                              {Label, Button, true}}) {
    SCOPED_TRACE(WideToUtf8(Editor->ItemOf(Case.Dragged)->GetText()) + " onto " +
                 WideToUtf8(Editor->ItemOf(Case.Onto)->GetText()));
    Editor->ObjectsTree->SetSelected(Editor->ItemOf(Case.Dragged));
    // Accept starts as the opposite of the expected answer, so a handler that left it untouched
    // would fail.
    bool Accept = !Case.Accepted;
    Editor->ObjectsTreeDragOver(nullptr, TkoDragObject{}, RowOf(Case.Onto), Accept);
    EXPECT_EQ(Accept, Case.Accepted);
  }
  Editor->ObjectsTree->SetSelected(Editor->ItemOf(Part));
  // Dropping moves Part under Label and fills the tree again, so buttonstyle has no children and
  // Part has a new item.
  Editor->ObjectsTreeDragDrop(nullptr, TkoDragObject{}, RowOf(Label));
  EXPECT_EQ(Part->GetParent(), Label);
  EXPECT_EQ(Button->GetChildrenCount(), 0);
  EXPECT_NE(Editor->ItemOf(Part), nullptr);  // the tree was filled again
}

TEST_F(StyleDesignerTest, DeletingATopLevelStyleLeavesNoTreeSelectionAndInspectsTheRoot) {
  Load(Book);
  Select(Style(0));
  uint16_t Key = 46;
  char16_t Char = 0;
  // The handler sets Key to 0 when it takes the key, which is checked below.
  Editor->ObjectsTreeKeyDown(Key, Char, {});
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Editor->ObjectsTree->GetSelected(), nullptr);
  // With its style gone no item is selected, and the inspector falls back to the style root.
  EXPECT_EQ(Editor->GetInspected(), Editor->GetStyleRoot());
  ASSERT_EQ(Editor->GetStyleRoot()->GetChildrenCount(), 1);
  EXPECT_EQ(Style(0)->GetResourceName(), "labelstyle");
  // Clearing empties both the style root and the tree.
  Editor->btnClearClick(nullptr);
  EXPECT_EQ(Editor->GetStyleRoot()->GetChildrenCount(), 0);
  EXPECT_EQ(Editor->ObjectsTree->GetCount(), 0);
}

TEST_F(StyleDesignerTest, TheDefaultStyleLoadsWithEveryStyleInTheTree) {
  LoadDefaultStyle();
  Editor->btnLoadDefaultClick(nullptr);
  ASSERT_NE(Editor->GetStyleRoot(), nullptr);
  // The default style book holds over a hundred top-level styles, one tree item each.
  EXPECT_GT(Editor->GetStyleRoot()->GetChildrenCount(), 100);
  EXPECT_EQ(Editor->ObjectsTree->GetCount(), Editor->GetStyleRoot()->GetChildrenCount());
  EXPECT_TRUE(Editor->btnBack->GetVisible());
  // The default book's background is a solid '#FF2B2B2B' fill, which rectBack copies.
  EXPECT_EQ(Editor->rectBack->GetFill()->GetColor(), "#FF2B2B2B");
  EXPECT_EQ(Editor->rectBack->GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);
  // A brush of a style edited, saved, and read back: the same book with the edit.
  auto* Panel = dynamic_cast<TkoShape*>(Editor->GetStyleRoot()->FindResource("panelstyle"));
  ASSERT_NE(Panel, nullptr);
  Panel->GetFill()->SetColor("#FF102030");
  TkoWideStringList First, Second;
  Editor->SaveStyle(First);
  Editor->LoadStyle(First);
  Editor->SaveStyle(Second);
  EXPECT_EQ(WideToUtf8(First.GetTextStr()), WideToUtf8(Second.GetTextStr()));
  // Panel is looked up again because the reload built a new tree.
  Panel = dynamic_cast<TkoShape*>(Editor->GetStyleRoot()->FindResource("panelstyle"));
  EXPECT_EQ(Panel->GetFill()->GetColor(), "#FF102030");
}

TEST_F(StyleDesignerTest, StyleFilesAreSavedAndLoadedThroughTheDialogsAndFailuresAreSaid) {
  Load(Book);
  const std::filesystem::path Folder = FreshFolder("styles");
  // No extension is given; the save adds ".kostyle", checked below along with the dialog's filter.
  Services.SaveFile = (Folder / "mine").string();
  Editor->Button2Click(nullptr);
  ASSERT_TRUE(std::filesystem::exists(Folder / "mine.kostyle"));  // the default extension
  EXPECT_EQ(Services.FileDialogs.back().Filter, "Mirrox style|*.kostyle");
  Editor->btnClearClick(nullptr);
  Services.OpenFiles = {(Folder / "mine.kostyle").string()};
  // Button1Click reads the file chosen through OpenFiles; the two styles come back after the
  // clear.
  Editor->Button1Click(nullptr);
  EXPECT_EQ(Editor->GetStyleRoot()->GetChildrenCount(), 2);
  Services.OpenFiles = {(Folder / "missing.kostyle").string()};
  // A missing file leaves the tree as it was and gives one message.
  Editor->Button1Click(nullptr);
  EXPECT_EQ(Editor->GetStyleRoot()->GetChildrenCount(), 2);
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_TRUE(WideToUtf8(Services.Messages[0]).starts_with("The style file could not be read"));
}

// Adds a resources book holding Book's text and a do-nothing designer hook installed for the test;
// OpenStyleDesigner must swap in its own hook while open and put this one back.
class OpenStyleDesignerTest : public StyleDesignerTest {
 protected:
  OpenStyleDesignerTest() {
    Resources->GetResource()->SetTextStr(Book);
    SetDesigner(Hook.get());
  }
  // The hook is uninstalled before the fixture destroys it.
  ~OpenStyleDesignerTest() override { SetDesigner(nullptr); }

  // Overrides each hook call as a no-op; the tests only compare its address with Designer().
  struct TRecordingHook : TkoDesigner {
    TRecordingHook() : TkoDesigner(nullptr) {}
    void SelectObject(TkoComponent*, TkoObject*, const std::vector<TkoObject*>&) override {}
    void Modified(TkoComponent*) override {}
    std::string UniqueName(TkoComponent*, const std::string&) override { return {}; }
    bool IsSelected(TkoComponent*, TkoObject*) override { return false; }
  };
  TkoOwned<TRecordingHook> Hook{new TRecordingHook};
  TkoOwned<TkoResources> Resources{new TkoResources(nullptr)};
};

TEST_F(OpenStyleDesignerTest, ANamedStyleOpensSelectedAndApplyWritesTheTreeBack) {
  TkoResources* Shown = nullptr;
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Open = dynamic_cast<TkoStyleDesigner&>(Form);
    EXPECT_EQ(OpenedStyleDesigner(), &Open);
    EXPECT_NE(Designer(), Hook.get());  // the temporary hook is in place
    // "LabelStyle" found 'labelstyle', so the name is matched without regard to case.
    EXPECT_EQ(Open.GetInspected()->GetResourceName(), "labelstyle");
    EXPECT_EQ(Open.ObjectsTree->GetSelected(), Open.ItemOf(Open.GetInspected()));
    // Renaming the second style inside the modal loop and returning mrOk must write the change
    // into the book, found as "captionstyle" afterwards.
    Open.GetStyleRoot()->GetChild(1)->SetResourceName("captionstyle");
    Shown = Resources.get();
    return mrOk;
  };
  EXPECT_TRUE(OpenStyleDesigner(Resources.get(), "LabelStyle"));
  EXPECT_EQ(Shown, Resources.get());
  EXPECT_EQ(Designer(), Hook.get());
  EXPECT_EQ(OpenedStyleDesigner(), nullptr);
  EXPECT_NE(Resources->GetResourceRoot()->FindResource("captionstyle"), nullptr);
}

TEST_F(OpenStyleDesignerTest, WithoutAStyleNameTheFirstStyleIsTheOneShown) {
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Open = dynamic_cast<TkoStyleDesigner&>(Form);
    TkoObject* First = Open.GetStyleRoot()->GetChild(0);
    EXPECT_EQ(Open.GetInspected(), First);
    EXPECT_EQ(Open.ObjectsTree->GetSelected(), Open.ItemOf(First));
    EXPECT_FALSE(static_cast<TkoVisualObject*>(First)->GetDesignHide());
    EXPECT_TRUE(static_cast<TkoVisualObject*>(Open.GetStyleRoot()->GetChild(1))->GetDesignHide());
    return mrCancel;
  };
  // mrCancel makes OpenStyleDesigner return false.
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), ""));
}

// However a style tree comes in, the first style is selected and is the one shown.
TEST_F(OpenStyleDesignerTest, EveryWayOfLoadingShowsTheFirstStyleAloneSelected) {
  LoadDefaultStyle();
  // Book is saved to a file that OpenFiles hands to Button1Click's dialog, the third way of
  // loading checked below.
  const std::filesystem::path File = std::filesystem::path(testing::TempDir()) / "first_shown.kostyle";
  TkoWideStringList Lines;
  Lines.SetTextStr(Book);
  Lines.SaveToFile(File.string());
  Services.OpenFiles = {File.string()};
  std::vector<std::string> Loads;
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Open = dynamic_cast<TkoStyleDesigner&>(Form);
    const auto Check = [&](const std::string& How) {
      SCOPED_TRACE(How);
      Loads.push_back(How);
      auto* First = dynamic_cast<TkoVisualObject*>(Open.ObjectOf(Open.ObjectsTree->GetItem(0)));
      ASSERT_NE(First, nullptr);
      for (int I = 0; I < Open.ObjectsTree->GetCount(); ++I) {
        if (auto* Style = dynamic_cast<TkoVisualObject*>(Open.ObjectOf(Open.ObjectsTree->GetItem(I)))) {
          // Each top-level item is checked: only the first style is shown.
          EXPECT_EQ(Style->GetDesignHide(), Style != First) << Style->GetResourceName();
        }
      }
      EXPECT_EQ(Open.GetInspected(), First);
      EXPECT_EQ(Open.ObjectsTree->GetSelected(), Open.ItemOf(First));
      EXPECT_EQ(Open.DesignScene->GetSelected(), First);
      // The inspector shows the style as it is shown.
      std::string Hidden = "no row";
      for (TkoComponent* Owned : Open.Inspector->GetComponents())
        if (auto* Row = dynamic_cast<TkoInspectorItem*>(Owned);
            Row && Row->GetObject() == First && Row->GetPropName() == "DesignHide")
          Hidden = WideToUtf8(Row->GetValueLabel()->GetText());
      EXPECT_EQ(Hidden, "False");
    };
    Check("opened");
    Open.btnLoadDefaultClick(nullptr);
    Check("Load Default");
    Open.Button1Click(nullptr);
    Check("Load...");
    return mrCancel;
  };
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), ""));
  // Three entries prove every check ran inside the modal loop.
  EXPECT_EQ(Loads.size(), 3u);
}

// A style file given to open (as the zentaro-design program does) is read by the designer
// in place of the book's tree: what it leaves out is said.
TEST_F(OpenStyleDesignerTest, AStyleFileOpensInPlaceOfTheBookSayingWhatItLeavesOut) {
  TkoWideStringList File;
  File.SetTextStr(
      u"object TkoBackground\n  object TNoSuchClass\n  end\n"
      u"  object TkoRectangle\n    ResourceName = 'filestyle'\n  end\nend\n");
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Open = dynamic_cast<TkoStyleDesigner&>(Form);
    EXPECT_EQ(Open.GetStyleRoot()->GetChildrenCount(), 1);
    EXPECT_EQ(Open.GetInspected(), Open.GetStyleRoot()->FindResource("filestyle"));
    return mrOk;
  };
  // The third argument is read in place of the book's tree; returning mrOk writes the file's tree
  // into the book.
  EXPECT_TRUE(OpenStyleDesigner(Resources.get(), "", &File));
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_NE(WideToUtf8(Services.Messages[0]).find("1 object left out; classes not known: \"TNoSuchClass\""),
            std::string::npos)
      << WideToUtf8(Services.Messages[0]);
  EXPECT_NE(Resources->GetResourceRoot()->FindResource("filestyle"), nullptr);
}

// A style book whose stored tree held objects of classes not known lost them when it was
// read: the designer opened on the book (as its property editor opens it) says so, as it
// does for a style file, since applying writes the tree without them.
TEST_F(OpenStyleDesignerTest, ABookThatLeftObjectsOutSaysSoWhenTheDesignerOpensOnIt) {
  // The book is read from binary with an unknown object holding a rectangle, so two objects are
  // lost, and the message comes on opening even though the designer is cancelled.
  Resources->ReadResourcesBin(
      ObjectTextToBinary("object TkoBackground\n  object TNoSuchClass\n    object TkoRectangle\n    end\n  end\n"
                         "  object TkoRectangle\n    ResourceName = 'keptstyle'\n  end\nend\n"));
  TkoDesignForm::ModalHook() = [](TkoDesignForm&) { return mrCancel; };
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), ""));
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_EQ(WideToUtf8(Services.Messages[0]),
            "The style was read without what it could not take; saving it now writes it without them:\n"
            "2 objects left out; classes not known: \"TNoSuchClass\"");
}

TEST_F(OpenStyleDesignerTest, CancelOrAFailureWritesNothingAndPutsTheHookBack) {
  // The book's text is brought up to date first, so Before is exactly what an untouched book
  // holds.
  Resources->UpdateResourceText();
  const std::u16string Before = Resources->GetResource()->GetTextStr();
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Open = dynamic_cast<TkoStyleDesigner&>(Form);
    EXPECT_EQ(Open.ObjectsTree->GetSelected(), nullptr);  // no style carries the name
    // Deleting every style and then cancelling must leave the book's text unchanged.
    Open.GetStyleRoot()->DeleteChildren();
    return mrCancel;
  };
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), "nosuchstyle"));
  EXPECT_EQ(Resources->GetResource()->GetTextStr(), Before);
  // An exception from the modal loop passes out of OpenStyleDesigner, and the hook and the opened
  // designer are still put back.
  TkoDesignForm::ModalHook() = [](TkoDesignForm&) -> int { throw std::runtime_error("window lost"); };
  EXPECT_THROW(OpenStyleDesigner(Resources.get(), "buttonstyle"), std::runtime_error);
  EXPECT_EQ(Designer(), Hook.get());
  EXPECT_EQ(OpenedStyleDesigner(), nullptr);
  // Without a book OpenStyleDesigner returns false.
  EXPECT_FALSE(OpenStyleDesigner(nullptr, "buttonstyle"));
}

}  // namespace
}  // namespace ko::design

// SPDX-License-Identifier: MIT
// TkoStyleDesigner: the style designer, a modal window that edits the style book of a
// TkoResources component. Its left pane shows the tree of style objects, its right pane
// the selected object's properties, and its centre a 2D scene in design mode holding the
// style tree, where one top-level style at a time is shown and edited with the scene's
// grips and design menu. Styles are loaded from and saved to style files ("Mirrox
// style|*.kostyle", text component streams) or loaded from the library's default style.
//
// OpenStyleDesigner runs it for a resources component: while it is open a temporary
// designer hook (TkoStyleIDEDesigner) takes the place of the installed one, so that what
// is selected in the design scene reaches the tree and the inspector; on "Apply" the tree
// goes back into the component's style lines.
#pragma once

#include <string>
#include <vector>

#include "design/design_form.h"
#include "vector/core/objects/designer.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/visual/input_events.h"

namespace ko {
class TkoButton;
class TkoInspector;
class TkoCustomScene;
class TkoObject;
class TkoObjectsLeftOut;
class TkoRectangle;
class TkoResources;
class TkoScene;
class TkoTreeView;
class TkoTreeViewItem;
class TkoVisualObject;
class TkoWideStrings;
}  // namespace ko

namespace ko::design {

class TkoStyleDesigner : public TkoDesignForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form (FormCreate). Throws what stopped the read.
  explicit TkoStyleDesigner(TkoComponent* Owner);

  // Centred on the screen; returns the modal result when the window closes.
  int ShowModal();
  // What the designer says from now until ShowModal (what a load left out) waits for its
  // window, to show over it.
  void HoldMessagesUntilShown() { Holding_ = true; }

  // Replaces the design scene's tree with the one Lines hold (a text component stream);
  // empty lines change nothing, lines that hold no object leave the scene empty. What the
  // read leaves out is said, with Earlier: what the read that made Lines' tree left out.
  void LoadStyle(const TkoWideStrings& Lines, const TkoObjectsLeftOut* Earlier = nullptr);
  // The design scene's tree as a text component stream, its top-level styles unlocked.
  void SaveStyle(TkoWideStrings& Lines);
  void FillTree();
  // Whether the tree differs from what was last loaded, saved to a file or opened with:
  // closing without "Apply" would lose it.
  bool GetModified();
  bool GetUnsaved() override { return GetModified(); }
  // The tree as it is now counts as kept.
  void MarkUnmodified();
  // An edit in the design scene (a move, resize, rotation or new parent) is done: the
  // inspector shows the values it left and the tree its parents.
  void DesignModified();

  // The design scene's root; nullptr when there is none.
  TkoVisualObject* GetStyleRoot() const;
  // The object the inspector shows; nullptr when none.
  TkoObject* GetInspected() const;
  void SetInspected(TkoObject* Object);
  // The tree item that shows Object; nullptr when none does.
  TkoTreeViewItem* ItemOf(const TkoObject* Object) const;
  TkoObject* ObjectOf(const TkoTreeViewItem* Item) const;

  // --- handlers (public so tests may drive them) ---
  void Button1Click(TkoPersistent* Sender);
  void Button2Click(TkoPersistent* Sender);
  void Button3Click(TkoPersistent* Sender);
  void btnLoadDefaultClick(TkoPersistent* Sender);
  void btnClearClick(TkoPersistent* Sender);
  void btnBackClick(TkoPersistent* Sender);
  void btnDeleteClick(TkoPersistent* Sender);
  void ObjectsTreeChange(TkoPersistent* Sender);
  void ObjectsTreeKeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift);
  void ObjectsTreeMouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void ObjectsTreeMouseUp(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void ObjectsTreeDragOver(TkoPersistent* Sender, const TkoDragObject& Data, const TkoPoint& Point, bool& Accept);
  void ObjectsTreeDragDrop(TkoPersistent* Sender, const TkoDragObject& Data, const TkoPoint& Point);

  // The form's controls, found once after reading it.
  TkoScene* muScene1 = nullptr;
  TkoScene* muScene2 = nullptr;
  TkoScene* muScene3 = nullptr;
  TkoScene* DesignScene = nullptr;
  TkoTreeView* ObjectsTree = nullptr;
  TkoButton* btnBack = nullptr;
  TkoRectangle* rectBack = nullptr;
  TkoInspector* Inspector = nullptr;

 protected:
  ~TkoStyleDesigner() override;
  // With unsaved changes, asks before the window closes.
  bool CanClose() override;
  // "Save...": the save dialog, then the style file.
  bool SaveWork() override;

 private:
  std::string StyleText();
  // A message box, or held for the window (HoldMessagesUntilShown).
  void Say(const std::string& Text);
  void AddHandlers();
  TPanes Panes() const;
  // Arrange: top-level styles hidden and centred in the design scene, as a fill does.
  void AddTreeItems(TkoObject& Object, TkoTreeViewItem* Parent, bool Arrange);
  // Steps shared by loading a file and loading the default style, once the new root is in.
  void TakeNewRoot();
  void ClearSelections();
  // The tree's items and what each shows, both ways.
  void Link(TkoTreeViewItem& Item, TkoObject& Object);
  void ForgetLinks();
  // Object's ancestor (or itself) whose parent is the design scene's root.
  TkoObject* TopLevel(TkoObject* Object) const;

  std::vector<std::pair<TkoWeakPtr<TkoTreeViewItem>, TkoWeakPtr<TkoObject>>> Links_;
  std::string Kept_;  // the tree's text when last loaded, saved or opened
  bool Holding_ = false;
  std::vector<std::string> Held_;
};

// The designer hook while a style designer runs: selections made in the design scene
// reach its inspector and tree; new objects get no names, and the tree is refilled.
class TkoStyleIDEDesigner : public TkoDesigner {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoStyleIDEDesigner(TkoComponent* Owner);

  void SelectObject(TkoComponent* Owner, TkoObject* Selected, const std::vector<TkoObject*>& Others) override;
  // The inspector and the tree follow the design scene's edits.
  void Modified(TkoComponent*) override;
  std::string UniqueName(TkoComponent* Owner, const std::string& ClassName) override;
  bool IsSelected(TkoComponent*, TkoObject*) override { return false; }
};

// The lines of the style file FileName, read whole: EFileError when it cannot be read or
// holds more than the style's stream reader takes (kMaxStreamBytes), refused before it is
// read. The designer's "Load..." and the `zentaro-design style` command read through it.
void ReadStyleFile(const std::string& FileName, TkoWideStrings& Lines);
// The lines of a style file's bytes (UTF-16 after a byte-order mark, else UTF-8).
void ReadStyleLines(std::string Bytes, TkoWideStrings& Lines);

// Edits the style book of Resources in a modal style designer, showing the style named
// StyleName first when there is one. True when the user applied the designer and the
// book took the edited tree. Nothing is shown when Resources is nullptr. With File (the
// lines of a style file) the designer opens on those in place of the book's tree, read
// by itself so that it says what the read leaves out.
bool OpenStyleDesigner(TkoResources* Resources, const std::string& StyleName, const TkoWideStrings* File = nullptr);
// Edits Resources, a style book of the designer's own begun empty or opened on File (as
// above), which only its "Save..." keeps: closing it, "Apply" too, over unsaved work asks
// first. True when it was applied.
bool EditStyleBook(TkoResources& Resources, const TkoWideStrings* File = nullptr);
// The style designer while one runs; nullptr otherwise.
TkoStyleDesigner* OpenedStyleDesigner();

}  // namespace ko::design

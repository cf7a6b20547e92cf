// SPDX-License-Identifier: MIT
// TkoInspector: a tree view listing the published properties of one component as rows of
// name and value, edited in place. A row whose value is a plain persistent object (a
// brush, a font, bounds) opens into rows for that object's own properties; each object is
// listed once and the nesting ends at MaxInspectorDepth, so a cyclic object graph ends.
// The selected row gets one of three editors over its value: a text box, a choice of the
// enumeration's names, or an "Edit..." button opening the designer of a brush, bitmap or
// path, or the desktop's font dialog. A text that does not convert to the property's type
// leaves the property and its label as they were and is reported under the editor
// (GetEditError, the refusal label and the editor's hint) until it is corrected, taken
// back or the row is left; leaving a row whose text was never refused before stays on the
// row once to show the refusal, leaving again drops the text.
//
// The designers live in the design layer above this library: it lends them through
// InspectorEditors() when it starts, and an unset one makes "Edit..." do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vector/controls/tree/tree_view.h"
#include "vector/core/objects/wide_strings.h"

namespace ko {

class TkoBitmap;
class TkoBrush;
class TkoButton;
class TkoLabel;
class TkoPathData;
class TkoPopupBox;
class TkoRectangle;
class TkoTextBox;
struct TkoPropInfo;

// The editors "Edit..." opens, lent by the design layer; StopVectorLibrary clears them.
struct TkoInspectorEditors {
  // Non-modal: changes reach Brush directly. Owner: the inspected component.
  std::function<void(TkoBrush& Brush, TkoComponent* Owner)> EditBrush;
  // Modal, on a copy: Bitmap changes only on OK.
  std::function<void(TkoBitmap& Bitmap)> EditBitmap;
  // Modal: the path's data changes only on OK.
  std::function<void(TkoPathData& Path)> EditPathData;
};
TkoInspectorEditors& InspectorEditors();

// How many levels of object rows open below the inspected component's own.
inline constexpr int32_t MaxInspectorDepth = 8;

// A row: the object whose property it shows, the property's name and the value label.
class TkoInspectorItem : public TkoTreeViewItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoInspectorItem(TkoComponent* Owner);

  TkoPersistent* GetObject() const { return Object_.get(); }
  const std::string& GetPropName() const { return PropName_; }
  TkoLabel* GetValueLabel() const { return ValueLabel_.get(); }
  // The property's metadata; nullptr once the object went or has no such property.
  const TkoPropInfo* FindProp() const;

 private:
  friend class TkoInspector;
  TkoWeakPtr<TkoPersistent> Object_;
  std::string PropName_;
  TkoWeakPtr<TkoLabel> ValueLabel_;
};

class TkoInspector : public TkoTreeView {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoInspector(TkoComponent* Owner);
  ~TkoInspector() override;

  // --- published ---
  TkoComponent* GetSelectedObject() const { return SelectedObject_.get(); }
  // When different: stored, the rows made again, the editor shown for the selected row.
  void SetSelectedObject(TkoComponent* Value);
  // Names never listed, at any depth (exact match).
  TkoWideStringList* GetDisabledProperties() const { return DisabledProperties_.get(); }
  // Copied; the rows follow at the next rebuild.
  void SetDisabledProperties(const TkoWideStrings& Value);
  bool GetShowProperties() const { return ShowProperties_; }
  void SetShowProperties(bool Value);
  // Events of the selected object only, never of the objects below it.
  bool GetShowEvents() const { return ShowEvents_; }
  void SetShowEvents(bool Value);

  // --- state ---
  TkoButton* GetEditButton() const { return EditButton_.Editor.get(); }
  TkoTextBox* GetTextEditor() const { return TextEditor_.Editor.get(); }
  TkoPopupBox* GetChoiceEditor() const { return ChoiceEditor_.Editor.get(); }
  // The choice editor if visible, else the text editor if visible, else the edit button.
  TkoControl* CurrentEditor() const;
  // Shows the values the properties hold now in the rows made for them (and in the text
  // editor, unless it is being typed in): after the object was changed elsewhere.
  void UpdateValues();
  // Why the last text did not convert; empty after a value was written.
  const std::u16string& GetEditError() const { return EditError_; }
  // The label under the editor that shows the refusal while there is one.
  TkoLabel* GetRefusalLabel() const { return RefusalLabel_.get(); }

  // The handler of all three editors: writes the editor's value into the property of the
  // row it covers, or opens the designer of the edit button's object.
  void EditorChange(TkoPersistent* Sender);

  // --- overrides ---
  // Commits the text or choice editor first, then selects and shows the editor.
  void SetSelected(TkoTreeViewItem* Item) override;
  void VScrollChange(TkoPersistent* Sender) override;
  // Between rows while an editor has the focus: Up, Down, Home and End (not in the text
  // editor), keypad plus and minus; Escape puts the property's value back in the text editor.
  void DialogKey(uint16_t& Key, TkoShiftState Shift) override;
  // A press on the selected row while its editor shows leaves the focus in the editor.
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  template <class T>
  struct TEditorOf {
    TkoWeakPtr<T> Editor;
    TkoWeakPtr<TkoInspectorItem> Row;  // the row whose value label it covers
  };

  void Rebuild();
  // Adds the rows of Object's properties under Parent; Depth counts the levels above.
  void AddRows(TkoPersistent& Object, TkoObject& Parent, int32_t Depth, std::vector<const TkoPersistent*>& Listed);
  void UpdateEditor();
  // Places the current editor over the selected row's value (the highlight's row).
  void PlaceEditor();
  // Hides the editors and shows the labels they covered.
  void HideEditors();
  // The text the text editor shows for the row's property.
  std::u16string EditorText(const TkoInspectorItem& Row, const TkoPropInfo& Prop) const;
  void CommitText(TkoInspectorItem& Row, const TkoPropInfo& Prop);
  void CommitChoice(TkoInspectorItem& Row, const TkoPropInfo& Prop);
  void OpenDesigner(TkoInspectorItem& Row, const TkoPropInfo& Prop);
  void ReportError(const std::u16string& Message);
  // Forgets a refusal and hides its label.
  void ClearError();
  // The text editor still holds the text whose refusal shows.
  bool RefusalShown() const;

  TkoWeakPtr<TkoComponent> SelectedObject_;
  std::unique_ptr<TkoWideStringList> DisabledProperties_;
  bool ShowProperties_ = true;
  bool ShowEvents_ = false;
  TEditorOf<TkoButton> EditButton_;
  TEditorOf<TkoTextBox> TextEditor_;
  TEditorOf<TkoPopupBox> ChoiceEditor_;
  // What the text and choice editors were filled with or last wrote: only a change is
  // written, so leaving a row never writes a stale value back.
  std::u16string FilledText_;
  int32_t FilledIndex_ = -1;
  std::u16string EditError_;
  std::u16string RefusedText_;  // the text EditError_ refused
  TkoWeakPtr<TkoLabel> RefusalLabel_;
  TkoWeakPtr<TkoRectangle> RefusalPanel_;  // the label's background
  // While a press is handled: whether a refusal showed before it.
  struct TPress {
    bool RefusalSeen = false;
  };
  std::optional<TPress> Press_;
};

}  // namespace ko

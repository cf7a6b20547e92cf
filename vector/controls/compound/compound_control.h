// SPDX-License-Identifier: MIT
// TkoCompoundControl: the base of the compound controls, each one row of a settings
// panel: a caption (TextLabel, right-aligned next to the editor) on the left and an editor
// beside it. The constructor makes both; they are locked children that never stream as
// children of their own but as published parts of the row ("TextLabel.Text",
// "TrackBar.Max"). The editor's change reaches the row's OnChange with the editor as
// Sender. The compounds differ only in the editor and the value they publish.
#pragma once

#include "vector/core/controls/control.h"
#include "vector/core/objects/events.h"

namespace ko {

class TkoLabel;

class TkoCompoundControl : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoLabel* GetTextLabel() const { return TextLabel_.get(); }
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }

 protected:
  // A row of Width x Height with its caption "Caption".
  TkoCompoundControl(TkoComponent* Owner, float Width, float Height);

  // A part of the row, owned by it: placed in Parent with Align, locked and not stored.
  template <class T>
  T* AddPart(TkoVisualObject& Parent, TkoAlign Align) {
    auto* Part = new T(this);
    PlacePart(*Part, Parent, Align);
    return Part;
  }
  // A plain control holding an editor, Width wide where Align leaves it its width.
  TkoControl* AddLayout(TkoAlign Align, float Width = 50);
  // The handler every editor's change event gets: OnChange with the editor as Sender.
  TkoNotifyEvent ChangeRelay();

 private:
  void PlacePart(TkoVisualObject& Part, TkoVisualObject& Parent, TkoAlign Align);
  void EditorChanged(TkoPersistent* Sender);

  TkoWeakPtr<TkoLabel> TextLabel_;  // a child, owned through the tree
  TkoNotifyEvent OnChange_;
};

}  // namespace ko

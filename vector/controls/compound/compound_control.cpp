// SPDX-License-Identifier: MIT
#include "vector/controls/compound/compound_control.h"

#include "vector/controls/text/label.h"
#include "vector/core/values/bounds.h"

namespace ko {

const TkoClassInfo TkoCompoundControl::ClassInfo = DefineClass<TkoCompoundControl, TkoControl>(
    "TkoCompoundControl", {
                              SubComponentProp("TextLabel", &TkoCompoundControl::GetTextLabel),
                          });

TkoCompoundControl::TkoCompoundControl(TkoComponent* Owner, float Width, float Height) : TkoControl(Owner) {
  // The size is set without an update, because the parts are added and aligned afterwards.
  SetSizeNoUpdate(Width, Height);
  // The caption sits on the left, 70 wide, with its text aligned far and kept 5 from the editor.
  auto* Label = AddPart<TkoLabel>(*this, TkoAlign::maLeft);
  TextLabel_ = Label;
  Label->SetWidth(70);
  Label->GetPadding()->SetRight(5);
  Label->SetText(u"Caption");
  Label->SetWordWrap(false);
  Label->SetTextAlign(TkoTextAlign::muTextAlignFar);
}

void TkoCompoundControl::PlacePart(TkoVisualObject& Part, TkoVisualObject& Parent, TkoAlign Align) {
  Part.SetParent(&Parent);
  Part.SetAlign(Align);
  Part.SetLocked(true);
  // Parts are locked and not stored, so the stream doesn't write them as separate children; the
  // class publishes the label as a subcomponent instead.
  Part.SetStored(false);
}

TkoControl* TkoCompoundControl::AddLayout(TkoAlign Align, float Width) {
  auto* Layout = AddPart<TkoControl>(*this, Align);
  // The width takes effect for the side layouts, such as the 50-wide right layout of the bars.
  Layout->SetWidth(Width);
  return Layout;
}

TkoNotifyEvent TkoCompoundControl::ChangeRelay() {
  return TkoNotifyEvent::Bind<&TkoCompoundControl::EditorChanged>(this);
}

// The editor's own Sender is passed through, so the OnChange handler sees which part changed.
void TkoCompoundControl::EditorChanged(TkoPersistent* Sender) { FireEvent(OnChange_, Sender); }

}  // namespace ko

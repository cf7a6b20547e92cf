// SPDX-License-Identifier: MIT
#include "design/path_data_design.h"

#include <algorithm>

#include "platform/form.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/path_data.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/path_shape.h"

namespace ko::embedded {
extern const unsigned char PathDataDesignForm[];
extern const std::size_t PathDataDesignFormSize;
}  // namespace ko::embedded

namespace ko::design {

const TkoClassInfo TkoPathDataDesigner::ClassInfo =
    DefineClass<TkoPathDataDesigner, TkoDesignForm>("TkoPathDataDesigner", {});

// AddHandlers runs before the stored form is read, so the handler names the form refers to are
// already registered when it is read; the controls can only be looked up after the read.
TkoPathDataDesigner::TkoPathDataDesigner(TkoComponent* Owner) : TkoDesignForm(Owner) {
  AddHandlers();
  ReadStoredForm(embedded::PathDataDesignForm, embedded::PathDataDesignFormSize);
  muScene1 = Find<TkoScene>("muScene1");
  PathData = Find<TkoMemo>("PathData");
  previewLayout = Find<TkoVisualObject>("previewLayout");
  previewPath = Find<TkoPath>("previewPath");
  labelError = Find<TkoLabel>("labelError");
  // The memo is made the scene's active control, so the window opens with the text ready for
  // typing.
  muScene1->SetActiveControl(PathData);
  // Created_ is set only after every control has been found.
  Created_ = true;
}

TkoPathDataDesigner::~TkoPathDataDesigner() = default;

void TkoPathDataDesigner::AddHandlers() {
  AddHandler<&TkoPathDataDesigner::PathDataChange, TkoPersistent*>("PathDataChange");
  AddHandler<&TkoPathDataDesigner::Button1Click, TkoPersistent*>("Button1Click");
  AddHandler<&TkoPathDataDesigner::Button2Click, TkoPersistent*>("Button2Click");
  AddHandler<&TkoPathDataDesigner::Button3Click, TkoPersistent*>("Button3Click");
}

// The modal loop runs on the form's scene, and its result is returned unchanged.
int TkoPathDataDesigner::ShowModal() { return RunModal(*muScene1); }

std::string TkoPathDataDesigner::GetPathText() const { return WideToUtf8(PathData->GetText()); }

void TkoPathDataDesigner::SetPathText(const std::string& Value) {
  PathData->SetText(Utf8ToWide(Value));
  // The preview follows even when the memo tells no change (the same text again).
  PathDataChange(nullptr);
}

// The label's visibility is the only record kept, so this reports the outcome of the last parse
// that ran while the preview was visible.
bool TkoPathDataDesigner::GetUnreadable() const { return labelError->GetVisible(); }

void TkoPathDataDesigner::PathDataChange(TkoPersistent*) {
  // With the preview hidden, the text is never parsed and the error label keeps its state; the
  // list editor in property_editors.cpp relies on this.
  if (!previewLayout->GetVisible()) return;
  const std::string Text = GetPathText();
  TkoPathData* Path = previewPath->GetPathData();
  Path->SetData(Text);
  // The parser skips what it cannot read; a text of which nothing could be read is said so.
  const bool Blank = std::all_of(Text.begin(), Text.end(), [](unsigned char C) { return C <= ' '; });
  // For example, "abc" is not blank and yields an empty path, so the label shows; "M 0,0 L 1,1"
  // yields segments, so it hides.
  labelError->SetVisible(!Blank && Path->IsEmpty());
  previewPath->Repaint();
}

void TkoPathDataDesigner::Button1Click(TkoPersistent*) { PathData->PasteFromClipboard(); }

// mrOk ends the modal loop; callers read GetPathText only for this result.
void TkoPathDataDesigner::Button2Click(TkoPersistent*) { CloseWith(mrOk); }

void TkoPathDataDesigner::Button3Click(TkoPersistent*) { CloseWith(mrCancel); }

}  // namespace ko::design

// SPDX-License-Identifier: MIT
#include "design/property_editors.h"

#include <exception>
#include <filesystem>

#include "design/bitmap_editor.h"
#include "design/brush_design.h"
#include "design/lang_design.h"
#include "design/material_design.h"
#include "design/particle_design.h"
#include "design/path_data_design.h"
#include "design/style_design.h"
#include "platform/form.h"
#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_bitmap_list.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_values.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/path_data.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/scene/platform_services.h"

namespace ko::design {

using enum TkoPropertyAttribute;

namespace {

// A text editor's failure: shown, and the editing goes on.
void ShowFailure(const std::exception& E) {
  // Without platform services the failure is dropped silently and the caller still returns its
  // fallback.
  if (TkoPlatformServices* Services = GetPlatformServices())
    Services->MessageBox(Utf8ToWide(E.what()), u"", TkoMessageButtons::mbOK);
}

void RepaintIfVisual(TkoPersistent* Object) {
  // Only visual objects are repainted; any other instance is left as it is.
  if (auto* Visual = dynamic_cast<TkoVisualObject*>(Object)) Visual->Repaint();
}

// The brush dialog made by the colour and gradient editors: one tab, no brush list.
TkoOwned<TkoBrushDialog> SingleTabBrushDialog(TkoBrushStyle Style) {
  // The dialog is made with no owner, so the returned TkoOwned alone frees it when the caller's
  // scope ends.
  TkoOwned<TkoBrushDialog> Dialog(new TkoBrushDialog(nullptr));
  Dialog->SetShowStyles(TkoBrushStyles{Style});
  Dialog->SetShowBrushList(false);
  return Dialog;
}

}  // namespace

// This is nullptr when the inspected instance is not a component.
TkoComponent* ImuPropertyEditorHost::GetComponent() const { return dynamic_cast<TkoComponent*>(GetInstance()); }

TkoPropertyAttributes TClassPropertyEditor::GetAttributes() const {
  return {paSubProperties, paMultiSelect, paReadOnly};
}

TkoPropertyAttributes TStringPropertyEditor::GetAttributes() const { return {paMultiSelect, paRevertable}; }

std::string TStringPropertyEditor::GetValue() const {
  try {
    // A failing read shows its message and yields an empty string, so the inspector keeps going
    // instead of unwinding.
    return ReadValue();
  } catch (const std::exception& E) {
    ShowFailure(E);
    return {};
  }
}

void TStringPropertyEditor::SetValue(const std::string& Value) {
  try {
    WriteValue(Value);
    // Modified is reached only after WriteValue returns, so a rejected value marks nothing as
    // changed.
    Host_.Modified();
  } catch (const std::exception& E) {
    ShowFailure(E);
  }
}

std::vector<std::string> TStringPropertyEditor::GetValues() const {
  try {
    return ReadValues();
  } catch (const std::exception& E) {
    ShowFailure(E);
    return {};
  }
}

// These are the default read and write, straight through the host's string value; subclasses
// replace ReadValue, WriteValue or ReadValues and keep the failure handling above.
std::string TStringPropertyEditor::ReadValue() const { return Host_.GetStrValue(); }

void TStringPropertyEditor::WriteValue(const std::string& Value) { Host_.SetStrValue(Value); }

// --- 2D values ---

TkoPropertyAttributes TkoBrushProperty::GetAttributes() const {
  return {paSubProperties, paDialog, paMultiSelect, paReadOnly};
}

void TkoBrushProperty::Edit() { OpenBrushDesigner(Host_.GetObjectValue(), Host_.GetComponent()); }

TkoPropertyAttributes TkoBitmapProperty::GetAttributes() const { return {paDialog, paReadOnly}; }

void TkoBitmapProperty::Edit() {
  auto* Bitmap = dynamic_cast<TkoBitmap*>(Host_.GetObjectValue());
  // A null value or a value of another type leaves the editor closed.
  if (!Bitmap) return;
  const TkoOwned<TkoBitmapEditor> Editor(new TkoBitmapEditor(nullptr));
  // The editor works on its own copy, so the bitmap changes only on OK, when the copy is assigned
  // back.
  Editor->AssignFromBitmap(Bitmap);
  if (Editor->ShowModal() != mrOk) return;
  Editor->AssignToBitmap(Bitmap);
  Host_.Modified();
}

TkoPropertyAttributes TkoPathDataProperty::GetAttributes() const { return {paDialog, paReadOnly}; }

void TkoPathDataProperty::Edit() {
  auto* Path = dynamic_cast<TkoPathData*>(Host_.GetObjectValue());
  if (!Path) return;
  const TkoOwned<TkoPathDataDesigner> Designer(new TkoPathDataDesigner(nullptr));
  // SetPathText also runs the preview, so the window opens already drawing the current path or
  // flagging it as unreadable.
  Designer->SetPathText(Path->GetData());
  if (Designer->ShowModal() != mrOk) return;
  Path->SetData(Designer->GetPathText());
  // The path data belongs to the inspected instance, so that instance is repainted to show the new
  // shape.
  RepaintIfVisual(Host_.GetInstance());
  Host_.Modified();
}

TkoPropertyAttributes TkoResourceProperty::GetAttributes() const { return {paDialog, paReadOnly}; }

void TkoResourceProperty::Edit() {
  // A component that is not a resources object reaches the designer as nullptr; whether Modified
  // is called depends only on the designer's result.
  if (OpenStyleDesigner(dynamic_cast<TkoResources*>(Host_.GetComponent()), {})) Host_.Modified();
}

TkoPropertyAttributes TkoWideStringsProperty::GetAttributes() const { return {paDialog, paReadOnly}; }

void TkoWideStringsProperty::Edit() {
  auto* Strings = dynamic_cast<TkoWideStrings*>(Host_.GetObjectValue());
  if (!Strings) return;
  const TkoOwned<TkoPathDataDesigner> Designer(new TkoPathDataDesigner(nullptr));
  // A memo's own lines are edited as they are, one per line; other lists wrap for reading.
  // Either way the memo's lines are its paragraphs, so wrapping writes no display lines
  // back.
  Designer->PathData->SetWordWrap(!dynamic_cast<TkoMemo*>(Host_.GetInstance()));
  std::u16string Lines;
  // Items are joined with a line break before every item but the first; for example "a", "b"
  // becomes "a\nb", and an empty list gives an empty text.
  for (int I = 0; I < Strings->GetCount(); ++I) Lines += (I ? u"\n" : u"") + Strings->Get(I);
  Designer->PathData->SetText(Lines);
  // Hiding the preview makes PathDataChange return early, so list text is never parsed as a path
  // and the error label stays hidden.
  Designer->previewLayout->SetVisible(false);
  // The caption changes only if the form has a label of that name; otherwise the step is skipped.
  if (auto* Caption = dynamic_cast<TkoLabel*>(Designer->FindComponent("labelMemo"))) Caption->SetText(u"Type items:");
  if (Designer->ShowModal() != mrOk) return;
  // The whole memo text is handed to SetTextStr, which splits it back into items.
  Strings->SetTextStr(Designer->PathData->GetText());
  RepaintIfVisual(Host_.GetInstance());
  Host_.Modified();
}

TkoPropertyAttributes TkoFontProperty::GetAttributes() const {
  return {paSubProperties, paDialog, paMultiSelect, paReadOnly};
}

namespace {

// The font dialog on a copy of Font's family and size; the font takes them on OK.
template <class Font>
bool EditFont(Font* Value) {
  TkoPlatformServices* Services = GetPlatformServices();
  // With no value or no platform services, the font is left untouched and false is returned, so no
  // change is reported.
  if (!Value || !Services) return false;
  std::string Family = Value->GetFamily();
  float Size = Value->GetSize();
  // The dialog edits the local copies; a cancel leaves the font's family and size as they were.
  if (!Services->FontDialog(Family, Size)) return false;
  Value->SetFamily(Family);
  Value->SetSize(Size);
  return true;
}

}  // namespace

void TkoFontProperty::Edit() {
  if (EditFont(dynamic_cast<TkoFont*>(Host_.GetObjectValue()))) Host_.Modified();
}

void TqeFontProperty::Edit() {
  if (EditFont(dynamic_cast<TqeFont*>(Host_.GetObjectValue()))) Host_.Modified();
}

TkoPropertyAttributes TkoTriggerProperty::GetAttributes() const { return {paValueList, paMultiSelect, paRevertable}; }

std::vector<std::string> TkoTriggerProperty::ReadValues() const {
  // The list is fixed: five state names, each offered as true and as false, whatever the instance
  // is.
  return {"IsMouseOver=true", "IsMouseOver=false", "IsFocused=true",   "IsFocused=false", "IsVisible=true",
          "IsVisible=false",  "IsDragOver=true",   "IsDragOver=false", "IsOpen=true",     "IsOpen=false"};
}

TkoPropertyAttributes TkoLangProperty::GetAttributes() const { return {paDialog, paRevertable}; }

void TkoLangProperty::Edit() {
  // The designer edits the table in place; its OK installs the chosen language.
  if (auto* Lang = dynamic_cast<TkoLang*>(Host_.GetInstance()); Lang && OpenLangDesigner(Lang) == mrOk)
    Host_.Modified();
}

// This editor has no paReadOnly, unlike the object-valued editors, and its Edit works through
// GetValue and SetValue.
TkoPropertyAttributes TqeColorProperty::GetAttributes() const { return {paDialog, paMultiSelect}; }

void TqeColorProperty::Edit() {
  const TkoOwned<TkoBrushDialog> Dialog = SingleTabBrushDialog(TkoBrushStyle::muBrushSolid);
  // The dialog starts from the property's current value, and the new colour is written back only
  // when Execute returns true.
  Dialog->GetBrush()->SetColor(GetValue());
  if (Dialog->Execute()) SetValue(Dialog->GetBrush()->GetColor());
}

TkoPropertyAttributes TkoGradientProperty::GetAttributes() const { return {paDialog, paReadOnly}; }

void TkoGradientProperty::Edit() {
  auto* Gradient = dynamic_cast<TkoGradient*>(Host_.GetObjectValue());
  if (!Gradient) return;
  const TkoOwned<TkoBrushDialog> Dialog = SingleTabBrushDialog(TkoBrushStyle::muBrushGradient);
  // The style is set along with the visible tab, so the brush holds a gradient that can be copied
  // back after OK.
  Dialog->GetBrush()->SetStyle(TkoBrushStyle::muBrushGradient);
  Dialog->GetBrush()->GetGradient()->Assign(*Gradient);
  if (!Dialog->Execute()) return;
  // The gradient is copied from the dialog only on OK; the dialog then frees its own copy.
  Gradient->Assign(*Dialog->GetBrush()->GetGradient());
  Host_.Modified();
}

// --- 3D values ---

TkoPropertyAttributes TqeMeshProperty::GetAttributes() const { return {paSubProperties, paDialog, paReadOnly}; }

void TqeMeshProperty::Edit() { Host_.GetObjectValue(); }

namespace {

TkoOwned<TfrmMaterialDesign>& MaterialDesigner() {
  // This function-local static is one designer shared by every material property; it lives until
  // FreeSharedMaterialDesigner resets it.
  static TkoOwned<TfrmMaterialDesign> Designer;
  return Designer;
}

// The 3D scene the object belongs to; nullptr when it is not in one.
TqeScene* SceneOf(TkoPersistent* Object) {
  auto* Object3D = dynamic_cast<TqeObject*>(Object);
  // The scene comes only from 3D objects; any other instance, or an object outside a scene, gives
  // nullptr.
  ImuScene3D* Scene = Object3D ? Object3D->GetScene() : nullptr;
  return Scene ? dynamic_cast<TqeScene*>(Scene->GetComponent()) : nullptr;
}

}  // namespace

TkoComponent* SharedMaterialDesigner() { return MaterialDesigner().get(); }

void FreeSharedMaterialDesigner() { MaterialDesigner().reset(); }

TkoPropertyAttributes TqeMaterialProperty::GetAttributes() const { return {paSubProperties, paDialog, paReadOnly}; }

void TqeMaterialProperty::Edit() {
  // The designer is created on the first Edit and then reused, so it keeps any state from earlier
  // edits.
  if (!MaterialDesigner()) MaterialDesigner().reset(new TfrmMaterialDesign(nullptr));
  TfrmMaterialDesign& Designer = *MaterialDesigner();
  Designer.SetMaterial(dynamic_cast<TqeMaterial*>(Host_.GetObjectValue()));
  // When no scene is found, SetScene is not called and the designer keeps the scene it was last
  // given.
  if (TqeScene* Scene = SceneOf(Host_.GetInstance())) Designer.SetScene(Scene);
  // Show is not modal: Edit returns at once and reports no modification itself.
  Designer.Show();
}

TkoPropertyAttributes TqeParticleProperty::GetAttributes() const { return {paDialog, paReadOnly}; }

void TqeParticleProperty::Edit() {
  // Here the inspected instance itself must be the emitter, not the property's value.
  auto* Emitter = dynamic_cast<TqeParticleEmitter*>(Host_.GetInstance());
  if (!Emitter) return;
  const TkoOwned<TqeParticleDialog> Dialog(new TqeParticleDialog(nullptr));
  Dialog->SetEmitter(Emitter);
  // The dialog works on its own copy of the emitter; the instance takes the edits through Assign
  // only when Execute reports OK.
  if (!Dialog->Execute(SceneOf(Emitter))) return;
  Emitter->Assign(*Dialog->GetEmitter());
  Host_.Modified();
}

TkoPropertyAttributes TqeBitmapProperty::GetAttributes() const { return {paDialog, paReadOnly}; }

void TqeBitmapProperty::Edit() {
  auto* Bitmap = dynamic_cast<TqeBitmap*>(Host_.GetObjectValue());
  if (!Bitmap) return;
  // Always from an empty picture: the editor is not given the current one.
  const TkoOwned<TkoBitmapEditor> Editor(new TkoBitmapEditor(nullptr));
  if (Editor->ShowModal() != mrOk) return;
  // A 1×1 picture serves only as the target: AssignToBitmap fills it, and the 3D bitmap then
  // copies it.
  TkoBitmap Picture(1, 1);
  Editor->AssignToBitmap(&Picture);
  Bitmap->Assign(Picture);
  if (!Editor->GetFileName().empty()) {
    // Only the last part of the path is kept; for example "/a/b/fire.png" becomes "fire.png".
    const std::string File = std::filesystem::path(Editor->GetFileName()).filename().string();
    TkoPersistent* Instance = Host_.GetInstance();
    // An existing name or resource name is never overwritten; the file name fills it only when it
    // is empty.
    if (auto* Stream = dynamic_cast<TqeBitmapStream*>(Instance); Stream && Stream->GetName().empty())
      Stream->SetName(File);
    else if (auto* Object = dynamic_cast<TqeBitmapObject*>(Instance); Object && Object->GetResourceName().empty())
      Object->SetResourceName(File);
  }
  Host_.Modified();
}

TkoPropertyAttributes TqeBitmapNameProperty::GetAttributes() const {
  return {paValueList, paMultiSelect, paRevertable};
}

std::vector<std::string> TqeBitmapNameProperty::ReadValues() const {
  std::vector<std::string> Names;
  // Names come from the 3D context's bitmap resources in their order; a provider of any other type
  // adds no name.
  for (const auto& [Name, Provider] : Scene3DContext().BitmapResources) {
    if (auto* Stream = dynamic_cast<TqeBitmapStream*>(Provider))
      Names.push_back(Stream->GetName());
    else if (auto* Object = dynamic_cast<TqeBitmapObject*>(Provider))
      Names.push_back(Object->GetResourceName());
    else if (auto* Layer = dynamic_cast<TqeBufferLayer*>(Provider))
      Names.push_back(Layer->GetName());
  }
  return Names;
}

}  // namespace ko::design

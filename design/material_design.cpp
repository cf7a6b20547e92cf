// SPDX-License-Identifier: MIT
#include "design/material_design.h"

#include <cmath>
#include <optional>
#include <string>

#include "design/scene_bitmaps.h"
#include "platform/form.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/animation/qe_ani.h"
#include "scene3d/objects/shapes/qe_shape.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_quad.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/wide_strings.h"

namespace ko::embedded {
// The stored form's bytes and their count, which the constructor passes to ReadStoredForm.
extern const unsigned char MaterialDesignForm[];
extern const std::size_t MaterialDesignFormSize;
}  // namespace ko::embedded

namespace ko::design {

const TkoClassInfo TfrmMaterialDesign::ClassInfo =
    DefineClass<TfrmMaterialDesign, TkoDesignForm>("TfrmMaterialDesign", {});

const TkoClassInfo TqeMaterialDialog::ClassInfo = DefineClass<TqeMaterialDialog, TkoComponent>("TqeMaterialDialog", {});

namespace {

// Rows of colorList. The first row edits the ambient colour and the second the diffuse colour; any
// other index selects no colour (see SelectedColor).
constexpr int32_t AmbientRow = 0, DiffuseRow = 1;

// Maps a two-entry popup to enum E. Popup value 1 gives the enum's value 1, and every other value
// gives value 0, so a value of 2 or a negative one both become 0.
template <class E>
E PopupChoice(const TkoCompoundPopupBox& Popup) {
  return Popup.GetValue() == 1 ? static_cast<E>(1) : static_cast<E>(0);
}

}  // namespace

// AddHandlers runs before ReadStoredForm, so the handler names the stored form refers to are
// already registered when it is read.
TfrmMaterialDesign::TfrmMaterialDesign(TkoComponent* Owner) : TkoBitmapDesignForm(Owner) {
  AddHandlers();
  ReadStoredForm(embedded::MaterialDesignForm, embedded::MaterialDesignFormSize);
  // The controls are looked up by name once. The handlers below use these pointers without
  // checking them for null.
  qeScene1 = Find<TqeScene>("qeScene1");
  Cube1 = Find<TqeShape>("Cube1");
  Cube2 = Find<TqeShape>("Cube2");
  rotate = Find<TqeFloatAnimation>("rotate");
  FloatAnimation1 = Find<TqeFloatAnimation>("FloatAnimation1");
  GUIObjectLayer1 = Find<TqeVisualObject>("GUIObjectLayer1");
  modalLayout = Find<TqeVisualObject>("modalLayout");
  popupModulation = Find<TkoCompoundPopupBox>("popupModulation");
  popupFillMode = Find<TkoCompoundPopupBox>("popupFillMode");
  popupShadeMode = Find<TkoCompoundPopupBox>("popupShadeMode");
  popupBitmap = Find<TkoCompoundPopupBox>("popupBitmap");
  trackTileX = Find<TkoCompoundTrackBar>("trackTileX");
  trackTileY = Find<TkoCompoundTrackBar>("trackTileY");
  btnAddBitmap = Find<TkoVisualObject>("btnAddBitmap");
  checkLight = Find<TkoCheckBox>("checkLight");
  colorList = Find<TkoStringListBox>("colorList");
  ColorQuad1 = Find<TkoColorQuad>("ColorQuad1");
  ColorPicker1 = Find<TkoColorPicker>("ColorPicker1");
  ColorBox1 = Find<TkoColorBox>("ColorBox1");
  numR = Find<TkoNumberBox>("numR");
  numG = Find<TkoNumberBox>("numG");
  numB = Find<TkoNumberBox>("numB");
  numA = Find<TkoNumberBox>("numA");
  textRGBA = Find<TkoTextBox>("textRGBA");
  // Fields_ joins the four number boxes and the text box, so one Show writes a colour into all of
  // them and BoxesColor or TextColor read it back.
  Fields_ = {numR, numG, numB, numA, textRGBA};
  // Created_ is set only once every control pointer is filled, just before FormCreate loads the
  // first colour and bitmap list.
  Created_ = true;
  FormCreate();
}

TfrmMaterialDesign::~TfrmMaterialDesign() = default;

// Binds each event name the stored form uses to its member function; a name that differs from the
// form's leaves that event unhandled.
void TfrmMaterialDesign::AddHandlers() {
  using Self = TfrmMaterialDesign;
  AddHandler<&Self::rgModulationClick, TkoPersistent*>("rgModulationClick");
  AddHandler<&Self::rgFillModeClick, TkoPersistent*>("rgFillModeClick");
  AddHandler<&Self::rgShadeModeClick, TkoPersistent*>("rgShadeModeClick");
  AddHandler<&Self::cbBitmapListChange, TkoPersistent*>("cbBitmapListChange");
  AddHandler<&Self::tbBitmaptileXChange, TkoPersistent*>("tbBitmaptileXChange");
  AddHandler<&Self::tbBitmaptileYChange, TkoPersistent*>("tbBitmaptileYChange");
  AddHandler<&Self::btnAddBitmapClick, TkoPersistent*>("btnAddBitmapClick");
  AddHandler<&Self::checkLightChange, TkoPersistent*>("checkLightChange");
  AddHandler<&Self::colorListChange, TkoPersistent*>("colorListChange");
  AddHandler<&Self::ColorQuad1Change, TkoPersistent*>("ColorQuad1Change");
  AddHandler<&Self::numRChange, TkoPersistent*>("numRChange");
  AddHandler<&Self::textRGBAChange, TkoPersistent*>("textRGBAChange");
  AddHandler<&Self::Button1Click, TkoPersistent*>("Button1Click");
  AddHandler<&Self::Button2Click, TkoPersistent*>("Button2Click");
}

// --- the window ---

void TfrmMaterialDesign::Show() {
  // The platform window is made on the first Show only. Later calls reuse it, so it is centred
  // only once.
  if (!GetForm()) {
    MakeForm(*qeScene1);
    CenterForm();
  }
  GetForm()->Show();
}

// Runs the modal loop over qeScene1 and returns the result passed to Close: mrOk from Button1,
// mrCancel from Button2.
int TfrmMaterialDesign::ShowModal() { return RunModal(*qeScene1); }

void TfrmMaterialDesign::Close(int Result) { CloseWith(Result); }

void TfrmMaterialDesign::Button1Click(TkoPersistent*) { Close(mrOk); }

void TfrmMaterialDesign::Button2Click(TkoPersistent*) { Close(mrCancel); }

void TfrmMaterialDesign::FormCreate() {
  {
    // While Updating_ is held, rebuilding the list and choosing its row cannot run
    // colorListChange.
    const TkoHoldHandlers Updating(Updating_);
    // The list's items are made from its strings only after the read.
    colorList->RebuildItems();
    // The diffuse row is chosen first, so the colour controls start on the diffuse colour.
    colorList->SetItemIndex(DiffuseRow);
  }
  FillBitmapList();
  TkoColor Color = 0;
  if (SelectedColor(Color)) ShowColor(Color);
}

// --- the scene whose bitmaps are offered ---

void TfrmMaterialDesign::FillBitmapList() {
  // Handlers stay off so that setting the popup's value below does not run cbBitmapListChange and
  // rewrite the bitmap.
  const TkoHoldHandlers Updating(Updating_);
  TkoWideStrings& Items = *popupBitmap->GetPopupBox()->GetItems();
  FillBitmapNames(Items, GetBitmapScene());
  const std::string& Name = Cube1->GetMaterial()->GetBitmap();
  // Entry 0 stands for no bitmap. A named bitmap selects the entry FindBitmapName finds in the
  // list just filled.
  popupBitmap->SetValue(Name.empty() ? 0 : FindBitmapName(Items, Name));
}

// --- loading a material ---

void TfrmMaterialDesign::SetMaterial(TqeMaterial* M) {
  // The pointer is stored before the null check, so SetMaterial(nullptr) also stops later edits
  // from reaching the previous material.
  Material_ = M;
  if (!M) return;
  // Loading shows the material; it writes nothing into it.
  const TkoHoldHandlers Updating(Updating_);
  // Both preview shapes take M's values. From here on, Apply copies Cube1's material back into M.
  Cube1->GetMaterial()->Assign(*M);
  Cube2->GetMaterial()->Assign(*M);
  TkoColor Color = 0;
  if (SelectedColor(Color)) ShowColor(Color);
  // The bitmap list is refilled after the assign so the popup selects M's bitmap.
  FillBitmapList();
  checkLight->SetIsChecked(M->GetLighting());
  // The popups hold the enum values cast to int, which PopupChoice reads back (1 as the enum's
  // value 1, anything else as 0).
  popupModulation->SetValue(static_cast<int32_t>(M->GetBitmapMode()));
  popupFillMode->SetValue(static_cast<int32_t>(M->GetFillMode()));
  popupShadeMode->SetValue(static_cast<int32_t>(M->GetShadeMode()));
  trackTileX->SetValue(M->GetBitmapTileX());
  trackTileY->SetValue(M->GetBitmapTileY());
}

// --- the property handlers ---

template <class F>
void TfrmMaterialDesign::Apply(F Change) {
  // The change is made on both preview shapes. The edited material then takes all of Cube1's
  // material, not only the changed property.
  Change(*Cube1->GetMaterial());
  Change(*Cube2->GetMaterial());
  // The material is held weakly: once it is gone, get() gives null and only the previews change.
  if (TqeMaterial* Edited = Material_.get()) Edited->Assign(*Cube1->GetMaterial());
}

void TfrmMaterialDesign::rgModulationClick(TkoPersistent*) {
  Apply([&](TqeMaterial& M) { M.SetBitmapMode(PopupChoice<TqeTexMode>(*popupModulation)); });
}

void TfrmMaterialDesign::rgFillModeClick(TkoPersistent*) {
  Apply([&](TqeMaterial& M) { M.SetFillMode(PopupChoice<TqeFillMode>(*popupFillMode)); });
}

void TfrmMaterialDesign::rgShadeModeClick(TkoPersistent*) {
  Apply([&](TqeMaterial& M) { M.SetShadeMode(PopupChoice<TqeShadeMode>(*popupShadeMode)); });
}

void TfrmMaterialDesign::cbBitmapListChange(TkoPersistent*) {
  const TkoWideStrings& Items = *popupBitmap->GetPopupBox()->GetItems();
  const int32_t Index = popupBitmap->GetValue();
  // Nothing chosen keeps the bitmap the material names.
  if (Index < 0 || Index >= Items.GetCount()) return;
  // Entry 0 clears the bitmap with an empty name. Any other entry passes its text as UTF-8, so
  // choosing entry 2, "wood", sets the name "wood".
  const std::string Name = Index == 0 ? std::string() : WideToUtf8(Items.Get(Index));
  Apply([&](TqeMaterial& M) { M.SetBitmap(Name); });
}

void TfrmMaterialDesign::tbBitmaptileXChange(TkoPersistent*) {
  const float Value = trackTileX->GetValue();
  // NaN or infinite tile values are dropped, and the materials keep their tiling.
  if (std::isfinite(Value)) Apply([&](TqeMaterial& M) { M.SetBitmapTileX(Value); });
}

void TfrmMaterialDesign::tbBitmaptileYChange(TkoPersistent*) {
  const float Value = trackTileY->GetValue();
  if (std::isfinite(Value)) Apply([&](TqeMaterial& M) { M.SetBitmapTileY(Value); });
}

void TfrmMaterialDesign::checkLightChange(TkoPersistent*) {
  Apply([&](TqeMaterial& M) { M.SetLighting(checkLight->GetIsChecked()); });
}

void TfrmMaterialDesign::btnAddBitmapClick(TkoPersistent*) {
  // cbBitmapListChange is AddBitmap's callback, so the popup's choice at that moment is applied
  // like a user's choice.
  AddBitmap(*popupBitmap, [this] { cbBitmapListChange(nullptr); });
}

// --- the colours ---

bool TfrmMaterialDesign::SelectedColor(TkoColor& Color) const {
  // Reads Cube1's material, not the edited one, so it works when no material is set.
  const TqeMaterial& M = *Cube1->GetMaterial();
  switch (colorList->GetItemIndex()) {
    case AmbientRow:
      Color = M.GetAmbientColor();
      return true;
    case DiffuseRow:
      Color = M.GetDiffuseColor();
      return true;
    default:
      return false;
  }
}

void TfrmMaterialDesign::ShowColor(TkoColor Color) {
  // Held handlers keep the picker, swatch and fields from firing ColorQuad1Change, numRChange or
  // textRGBAChange and writing back.
  const TkoHoldHandlers Updating(Updating_);
  ColorPicker1->SetColor(Color);
  ColorBox1->SetColor(Color);
  Fields_.Show(Color);
}

void TfrmMaterialDesign::SetSelectedColor(TkoColor Color) {
  // The row is read once. With no row chosen, Apply changes no colour but still copies Cube1's
  // material to the edited one.
  const int32_t Row = colorList->GetItemIndex();
  Apply([&](TqeMaterial& M) {
    if (Row == AmbientRow) M.SetAmbientColor(Color);
    if (Row == DiffuseRow) M.SetDiffuseColor(Color);
  });
  ShowColor(Color);
}

void TfrmMaterialDesign::colorListChange(TkoPersistent*) {
  TkoColor Color = 0;
  if (SelectedColor(Color)) ShowColor(Color);
}

// The colour is taken from ColorBox1.
void TfrmMaterialDesign::ColorQuad1Change(TkoPersistent*) { SetSelectedColor(ColorBox1->GetColor()); }

// Typed colours are stored as typed: the picker only follows, so hue, saturation and
// lightness do not round them.
void TfrmMaterialDesign::numRChange(TkoPersistent*) { SetSelectedColor(Fields_.BoxesColor()); }

// TextColor reads the colour typed into textRGBA.
void TfrmMaterialDesign::textRGBAChange(TkoPersistent*) { SetSelectedColor(Fields_.TextColor()); }

// --- the dialog ---

TqeMaterialDialog::TqeMaterialDialog(TkoComponent* Owner) : TkoComponent(Owner), Material_(new TqeMaterial) {}

TqeMaterialDialog::~TqeMaterialDialog() = default;

int RunMaterialDesigner() {
  // The dialog owns the material. Declared in this order, the designer is destroyed before the
  // dialog whose material it edits.
  const TkoOwned<TqeMaterialDialog> Dialog(new TqeMaterialDialog(nullptr));
  const TkoOwned<TfrmMaterialDesign> Designer(new TfrmMaterialDesign(nullptr));
  Designer->SetMaterial(Dialog->GetMaterial());
  // The modal result is dropped: 0 is returned after OK and after Cancel alike.
  Designer->ShowModal();
  return 0;
}

}  // namespace ko::design

// SPDX-License-Identifier: MIT
// TfrmMaterialDesign: the "Material Designer", a window that edits a TqeMaterial while a
// cylinder and a cube, each turning about Z, show it. Every change is written into the
// edited material at once; closing the window undoes nothing. Its component tree is the
// stored form resources/forms/material_design.txt, compiled and embedded; its window is
// made when first shown, so the designer also works without a display.
//
// The edited material and the scene whose bitmaps are offered are held weakly: a
// material that went is written no more, and a scene that went has its bitmaps offered
// no more. Loading a material changes nothing in it; colours typed into the boxes are
// stored exactly as typed.
//
// TqeMaterialDialog only owns a material: it opens no window.
#pragma once

#include <cstdint>

#include "design/color_fields.h"
#include "design/scene_bitmaps.h"
#include "vector/core/base/color.h"
#include "vector/core/objects/component.h"

namespace ko {
class TkoCheckBox;
class TkoColorBox;
class TkoColorPicker;
class TkoColorQuad;
class TkoCompoundPopupBox;
class TkoCompoundTrackBar;
class TkoNumberBox;
class TkoStringListBox;
class TkoTextBox;
class TkoVisualObject;
class TqeFloatAnimation;
class TqeMaterial;
class TqeScene;
class TqeShape;
class TqeVisualObject;
}  // namespace ko

namespace ko::design {

class TfrmMaterialDesign : public TkoBitmapDesignForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form (FormCreate). Throws what stopped the read.
  explicit TfrmMaterialDesign(TkoComponent* Owner);

  TqeScene& GetScene() const { return *qeScene1; }
  // Non-modal, in the middle of the screen the first time.
  void Show();
  // Returns the modal result when the window closes.
  int ShowModal();
  // Hides the window (ending a modal loop with Result).
  void Close(int Result = 0);

  // The material edited; nullptr when none was given or once it went.
  TqeMaterial* GetMaterial() const { return Material_.get(); }
  // Loads the window from M (nothing more for nullptr) and edits M from now on.
  void SetMaterial(TqeMaterial* M);
  void FillBitmapList() override;

  // --- handlers (public so tests may drive them) ---
  void FormCreate();
  void rgModulationClick(TkoPersistent* Sender);
  void rgFillModeClick(TkoPersistent* Sender);
  void rgShadeModeClick(TkoPersistent* Sender);
  void cbBitmapListChange(TkoPersistent* Sender);
  void tbBitmaptileXChange(TkoPersistent* Sender);
  void tbBitmaptileYChange(TkoPersistent* Sender);
  void btnAddBitmapClick(TkoPersistent* Sender);
  void checkLightChange(TkoPersistent* Sender);
  void colorListChange(TkoPersistent* Sender);
  void ColorQuad1Change(TkoPersistent* Sender);
  void numRChange(TkoPersistent* Sender);
  void textRGBAChange(TkoPersistent* Sender);
  void Button1Click(TkoPersistent* Sender);
  void Button2Click(TkoPersistent* Sender);

  // The form's controls, found once after reading it.
  TqeScene* qeScene1 = nullptr;
  TqeShape* Cube1 = nullptr;
  TqeShape* Cube2 = nullptr;
  TqeFloatAnimation* rotate = nullptr;
  TqeFloatAnimation* FloatAnimation1 = nullptr;
  TqeVisualObject* GUIObjectLayer1 = nullptr;
  TqeVisualObject* modalLayout = nullptr;
  TkoCompoundPopupBox* popupModulation = nullptr;
  TkoCompoundPopupBox* popupFillMode = nullptr;
  TkoCompoundPopupBox* popupShadeMode = nullptr;
  TkoCompoundPopupBox* popupBitmap = nullptr;
  TkoCompoundTrackBar* trackTileX = nullptr;
  TkoCompoundTrackBar* trackTileY = nullptr;
  TkoVisualObject* btnAddBitmap = nullptr;
  TkoCheckBox* checkLight = nullptr;
  TkoStringListBox* colorList = nullptr;
  TkoColorQuad* ColorQuad1 = nullptr;
  TkoColorPicker* ColorPicker1 = nullptr;
  TkoColorBox* ColorBox1 = nullptr;
  TkoNumberBox *numR = nullptr, *numG = nullptr, *numB = nullptr, *numA = nullptr;
  TkoTextBox* textRGBA = nullptr;

 protected:
  ~TfrmMaterialDesign() override;

 private:
  void AddHandlers();
  // Change applied to the material of both preview objects, then the edited material
  // (while there is one) takes the first object's material.
  template <class F>
  void Apply(F Change);
  // The colour colorList selects, of the first preview object (nothing selected: none).
  bool SelectedColor(TkoColor& Color) const;
  // Color into the selected colour; the picker and the fields show it.
  void SetSelectedColor(TkoColor Color);
  // Color in the picker, the swatch and the fields, their handlers held off.
  void ShowColor(TkoColor Color);

  TkoWeakPtr<TqeMaterial> Material_;
  TkoColorFields Fields_;
};

class TqeMaterialDialog : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeMaterialDialog(TkoComponent* Owner);
  ~TqeMaterialDialog() override;

  TqeMaterial* GetMaterial() const { return Material_.get(); }

 private:
  TkoOwned<TqeMaterial> Material_;
};

// Opens the designer on a new material and returns once its window is closed: 0. The 2D
// and 3D libraries must be started.
int RunMaterialDesigner();

}  // namespace ko::design

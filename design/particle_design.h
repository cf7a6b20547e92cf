// SPDX-License-Identifier: MIT
// TfrmParticleDesign: the "Particle FX Designer", a window whose 3D scene shows a live
// preview emitter (`Emitter`) while sliders and two colour editors on screen panels set
// every property of it, and a texture panel chooses its named bitmap and the rectangle of
// that bitmap its particles show. Dragging over the backdrop plane moves the emitter,
// which glides back to the centre when the button is released. Its component tree is the
// stored form resources/forms/particle_design.txt, compiled and embedded; its window is
// made when first shown, so the designer also works without a display.
//
// Values reach the emitter only within the sliders' ranges, never as NaN; colours typed
// into the boxes are stored exactly as typed. The scene whose bitmaps are offered is held
// weakly: when it goes, the list offers its bitmaps no more and "Add..." does nothing.
//
// TqeParticleDialog runs the window modally on a copy of an emitter: the dialog's own
// emitter takes the edits on OK only, and the caller copies it back when Execute says so.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "design/color_fields.h"
#include "design/scene_bitmaps.h"
#include "scene3d/core/math/qe_math.h"
#include "vector/core/base/color.h"
#include "vector/core/objects/component.h"
#include "vector/core/visual/input_events.h"

namespace ko {
class TkoColorBox;
class TkoColorPicker;
class TkoColorQuad;
class TkoCompoundPopupBox;
class TkoCompoundTrackBar;
class TkoImage;
class TkoNumberBox;
class TkoSelection;
class TkoShape;
class TkoTextBox;
class TkoVisualObject;
class TqeCamera;
class TqeParticleEmitter;
class TqeScene;
class TqeVisualObject;
}  // namespace ko

namespace ko::design {

class TfrmParticleDesign : public TkoBitmapDesignForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form (FormCreate). Throws what stopped the read.
  explicit TfrmParticleDesign(TkoComponent* Owner);

  TqeScene& GetScene() const { return *qeScene1; }
  // Returns the modal result when the window closes.
  int ShowModal();
  // Ends the modal loop with Result.
  void Close(int Result);

  // Loads every control from E, then the preview emitter takes E (nullptr: nothing).
  void SetEmitter(const TqeParticleEmitter* E);
  void FillBitmapList() override;

  // --- handlers (public so tests may drive them) ---
  void FormCreate();
  void rgShadeModeClick(TkoPersistent* Sender);
  // The sliders' handlers, one per row of the slider table.
  template <int Row>
  void trackChange(TkoPersistent* Sender);
  void cbBitmapListChange(TkoPersistent* Sender);
  void ColorQuad1Change(TkoPersistent* Sender);
  void ColorQuad2Change(TkoPersistent* Sender);
  void numRChange(TkoPersistent* Sender);
  void numR2Change(TkoPersistent* Sender);
  void textRGBAChange(TkoPersistent* Sender);
  void textRGBA2Change(TkoPersistent* Sender);
  void rectSelectionChange(TkoPersistent* Sender);
  void btnAddBitmapClick(TkoPersistent* Sender);
  void Button1Click(TkoPersistent* Sender);
  void btnCancelClick(TkoPersistent* Sender);
  void Plane1MouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y,
                       const TqeVector& RayPos, const TqeVector& RayDir);
  void Plane1MouseMove(TkoPersistent* Sender, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                       const TqeVector& RayDir);
  void Plane1MouseUp(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y,
                     const TqeVector& RayPos, const TqeVector& RayDir);
  // Published by the form class but bound to no control: they do nothing.
  void rgFillModeClick(TkoPersistent* Sender);
  void tbBitmaptileXChange(TkoPersistent* Sender);
  void tbBitmaptileYChange(TkoPersistent* Sender);
  void checkLightChange(TkoPersistent* Sender);

  bool GetDragging() const { return Dragging_; }

  // The form's controls, found once after reading it.
  TqeScene* qeScene1 = nullptr;
  TqeVisualObject* Plane1 = nullptr;
  TqeParticleEmitter* Emitter = nullptr;
  TqeCamera* Camera1 = nullptr;
  TqeVisualObject* PropertiesLeft = nullptr;
  TqeVisualObject* PropertiesRight = nullptr;
  TkoCompoundPopupBox* popupBlendMode = nullptr;
  TkoCompoundTrackBar* trackParticleCount = nullptr;
  TkoCompoundTrackBar* trackLifetime = nullptr;
  TkoCompoundTrackBar* trackSpread = nullptr;
  TkoCompoundTrackBar* trackDirectionAngle = nullptr;
  TkoCompoundTrackBar* trackVelocityMin = nullptr;
  TkoCompoundTrackBar* trackVelocityMax = nullptr;
  TkoCompoundTrackBar* trackTangentMin = nullptr;
  TkoCompoundTrackBar* trackTangentMax = nullptr;
  TkoCompoundTrackBar* trackRadialMin = nullptr;
  TkoCompoundTrackBar* trackRadialMax = nullptr;
  TkoCompoundTrackBar* trackFriction = nullptr;
  TkoCompoundTrackBar* trackSpinMin = nullptr;
  TkoCompoundTrackBar* trackSpinMax = nullptr;
  TkoCompoundTrackBar* trackScaleMin = nullptr;
  TkoCompoundTrackBar* trackScaleMax = nullptr;
  TkoCompoundTrackBar* trackGravityX = nullptr;
  TkoCompoundTrackBar* trackGravityY = nullptr;
  TkoCompoundTrackBar* trackGravityZ = nullptr;
  TkoCompoundTrackBar* trackPositionDispersionX = nullptr;
  TkoCompoundTrackBar* trackPositionDispersionY = nullptr;
  TkoCompoundTrackBar* trackPositionDispersionZ = nullptr;
  TkoColorQuad* ColorQuad1 = nullptr;
  TkoColorQuad* ColorQuad2 = nullptr;
  TkoColorPicker* ColorPicker1 = nullptr;
  TkoColorPicker* ColorPicker2 = nullptr;
  TkoColorBox* ColorBox1 = nullptr;
  TkoColorBox* ColorBox2 = nullptr;
  TkoNumberBox *numR = nullptr, *numG = nullptr, *numB = nullptr, *numA = nullptr;
  TkoNumberBox *numR2 = nullptr, *numG2 = nullptr, *numB2 = nullptr, *numA2 = nullptr;
  TkoTextBox* textRGBA = nullptr;
  TkoTextBox* textRGBA2 = nullptr;
  TkoShape* partGrad = nullptr;
  TkoCompoundPopupBox* popupBitmap = nullptr;
  TkoVisualObject* btnAddBitmap = nullptr;
  TkoImage* imageTexture = nullptr;
  TkoVisualObject* resizeLayout = nullptr;
  TkoSelection* rectSelection = nullptr;
  TkoVisualObject* modalLayout = nullptr;
  TkoVisualObject* btnOK = nullptr;
  TkoVisualObject* btnCancel = nullptr;

 protected:
  ~TfrmParticleDesign() override;

 private:
  // The controls of one colour editor and the emitter colour it sets.
  struct TColorEditor {
    TkoColorPicker* Picker = nullptr;
    TkoColorBox* Box = nullptr;
    TkoColorFields Fields;
    void (TqeParticleEmitter::*SetColor)(const std::string&) = nullptr;
  };
  void AddHandlers();
  // The picked colour of editor Stop (0 begin, 1 end) into the emitter and the fields.
  void PickedColor(int Stop);
  // A typed colour of editor Stop stored exactly; the picker and the fields follow it.
  void TypedColor(int Stop, TkoColor Color);
  // The colour of editor Stop shown in its picker, swatch, fields and gradient stop.
  void ShowColor(int Stop, TkoColor Color);
  // The drag point on the backdrop plane for the ray, in the scene's coordinates.
  bool PlaneHit(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) const;

  bool Dragging_ = false;
  TColorEditor Editors_[2];                        // begin, end
  std::array<TkoCompoundTrackBar*, 21> Tracks_{};  // the slider table's controls
};

class TqeParticleDialog : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeParticleDialog(TkoComponent* Owner);

  // The dialog's own emitter: a copy of what SetEmitter gave, with the edits of every
  // Execute that ended with OK.
  TqeParticleEmitter* GetEmitter() const { return Emitter_; }
  // The dialog's emitter takes Value (nullptr: nothing).
  void SetEmitter(const TqeParticleEmitter* Value);
  // Shows the designer modally on the dialog's emitter, offering Scene's bitmaps; true
  // when it closed with OK, and only then the dialog's emitter takes the edits.
  bool Execute(TqeScene* Scene = nullptr);
  // The window while Execute runs; nullptr otherwise.
  TfrmParticleDesign* GetDesigner() const { return Designer_.get(); }

 private:
  TqeParticleEmitter* Emitter_;  // owned through the component tree
  TkoWeakPtr<TfrmParticleDesign> Designer_;
};

// Opens the designer modally on a new emitter and returns once it is closed: 0. The 2D
// and 3D libraries must be started.
int RunParticleDesigner();

}  // namespace ko::design

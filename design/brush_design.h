// SPDX-License-Identifier: MIT
// TkoBrushDesign: the brush designer, a borderless window whose HUD panel edits one TkoBrush
// in place through five tabs (none, solid colour, gradient, bitmap, named brush object),
// lists the brushes of the object that owns it and turns the brush into a new named brush
// object ("Make a Resource"). Its component tree is the stored form
// resources/forms/brush_design.txt, compiled and embedded; its window is made when first
// shown, so the designer also works without a display.
//
// The brush, its owner and the owner's scene are held through weak references: when the
// owner or the scene goes, the designer empties itself, and a brush that went is edited
// no more. Colours typed into the boxes are stored exactly as typed; the picker follows
// them without rounding them through hue, saturation and lightness.
//
// OpenBrushDesigner shows the one shared non-modal designer, freed when it closes;
// TkoBrushDialog::Execute shows a designer of its own modally and frees it afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/design_form.h"
#include "vector/core/base/color.h"
#include "vector/core/objects/component.h"
#include "vector/core/values/brush.h"

namespace ko {
class ImuScene;
class TkoAngleButton;
class TkoBrushObject;
class TkoColorBox;
class TkoColorPicker;
class TkoColorQuad;
class TkoForm;
class TkoGradientEdit;
class TkoImage;
class TkoLabel;
class TkoListBox;
class TkoListBoxItem;
class TkoNumberBox;
class TkoPopupBox;
class TkoScene;
class TkoSceneControl;
class TkoTabControl;
class TkoTabItem;
class TkoTextBox;
class TkoVisualObject;
}  // namespace ko

namespace ko::design {

// The brush styles a brush dialog offers.
using TkoBrushStyles = TkoSet<TkoBrushStyle>;

class TkoBrushDesign : public TkoDesignForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form. Throws what stopped the read.
  explicit TkoBrushDesign(TkoComponent* Owner);

  TkoScene& GetScene() const { return *muBrushDesigner; }
  // Non-modal, in the middle of the screen.
  void Show();
  // Returns the modal result when the window closes.
  int ShowModal();
  // Hides the window and runs FormClose; a designer that frees itself on close (the
  // shared one) is freed once the event loop is idle, at once without one.
  void Close();
  void SetFreeOnClose(bool Value) { FreeOnClose_ = Value; }

  // The brush edited (nullptr when none, or once it went), the object whose brushes are
  // listed and that object's scene (nullptr once either went).
  TkoBrush* GetBrush() const { return Brush_.get(); }
  TkoComponent* GetBrushOwner() const { return BrushOwner_.get(); }
  ImuScene* GetBrushScene() const;

  void SetBrush(TkoBrush* Value);
  void SetBrushOwner(TkoComponent* Value);
  std::string UniqueBrushName(const std::string& Base);
  void FillResourceList();
  // The brush rows' and the resource rows' objects, in list order (nullptr for one that
  // went).
  std::vector<TkoBrush*> ListedBrushes() const;
  std::vector<TkoBrushObject*> ListedResources() const;

  // --- handlers (public so tests may drive them) ---
  void FormClose();
  void brushListChange(TkoPersistent* Sender);
  void brushTabControlChange(TkoPersistent* Sender);
  void solidQuadChange(TkoPersistent* Sender);
  void textSolidRChange(TkoPersistent* Sender);
  void textSolidHexChange(TkoPersistent* Sender);
  void gradQuadChange(TkoPersistent* Sender);
  void textGradRChange(TkoPersistent* Sender);
  void textGradHexChange(TkoPersistent* Sender);
  void gradEditorChange(TkoPersistent* Sender);
  void gradKindChange(TkoPersistent* Sender);
  void gradAngleChange(TkoPersistent* Sender);
  void btnSelectBitmapClick(TkoPersistent* Sender);
  void tileModeListChange(TkoPersistent* Sender);
  void resListChange(TkoPersistent* Sender);
  void btnMakeResClick(TkoPersistent* Sender);
  void btnOKClick(TkoPersistent* Sender);
  void btnCancelClick(TkoPersistent* Sender);

  // What the bitmap editor's OK gives: the picture shown and the brush's bitmap.
  void SetBrushBitmap(const TkoBitmap& Picture);

  void Notification(TkoComponent* Component, TkoOperation Operation) override;

  // The form's controls, found once after reading it.
  TkoScene* muBrushDesigner = nullptr;
  TkoVisualObject* dsgnRoot = nullptr;
  TkoVisualObject* HudWindow1 = nullptr;
  TkoListBox* brushList = nullptr;
  TkoTabControl* brushTabControl = nullptr;
  TkoTabItem* tabNone = nullptr;
  TkoTabItem* tabSolid = nullptr;
  TkoTabItem* tabGradient = nullptr;
  TkoTabItem* tabBitmap = nullptr;
  TkoTabItem* tabRes = nullptr;
  TkoColorQuad* solidQuad = nullptr;
  TkoColorPicker* solidPicker = nullptr;
  TkoNumberBox* textSolidR = nullptr;
  TkoNumberBox* textSolidG = nullptr;
  TkoNumberBox* textSolidB = nullptr;
  TkoNumberBox* textSolidA = nullptr;
  TkoTextBox* textSolidHex = nullptr;
  TkoColorBox* solidColorRect = nullptr;
  TkoColorQuad* gradQuad = nullptr;
  TkoColorPicker* gradPicker = nullptr;
  TkoNumberBox* textGradR = nullptr;
  TkoNumberBox* textGradG = nullptr;
  TkoNumberBox* textGradB = nullptr;
  TkoNumberBox* textGradA = nullptr;
  TkoTextBox* textGradHex = nullptr;
  TkoColorBox* gradColorRect = nullptr;
  TkoGradientEdit* gradEditor = nullptr;
  TkoPopupBox* gradKind = nullptr;
  TkoAngleButton* gradAngle = nullptr;
  TkoLabel* gradAngleLabel = nullptr;
  TkoImage* bitmapImage = nullptr;
  TkoPopupBox* tileModeList = nullptr;
  TkoListBox* resList = nullptr;
  TkoVisualObject* Layout6 = nullptr;
  TkoVisualObject* btnOK = nullptr;
  TkoVisualObject* btnCancel = nullptr;
  TkoVisualObject* makeResLayout = nullptr;
  TkoVisualObject* btnMakeRes = nullptr;

 protected:
  ~TkoBrushDesign() override;
  void BeforeDestruction() override;

 private:
  void AddHandlers();
  // Also not while the designer sets its own controls.
  bool HandlersMayRun() const override;
  void MakeWindow();
  // The colour in the four boxes and the hexadecimal box, their change handlers held off.
  void ShowColor(TkoColor Color, TkoNumberBox* R, TkoNumberBox* G, TkoNumberBox* B, TkoNumberBox* A, TkoTextBox* Hex);
  // The four boxes' colour: alpha, red, green and blue bytes, each truncated.
  static TkoColor BoxesColor(TkoNumberBox* R, TkoNumberBox* G, TkoNumberBox* B, TkoNumberBox* A);
  // The solid colour stored exactly; picker, boxes and hex follow it.
  void TypedSolidColor(TkoColor Color);
  // The selected gradient stop's colour stored exactly; picker, boxes and hex follow it.
  void TypedStopColor(TkoColor Color);
  // Shows the selected stop's colour without changing it.
  void ShowStopColor();
  void ShowAngle(float Degrees);
  void SelectTab(TkoTabItem* Tab);
  void ClearBrushList();
  void ClearResourceList();
  // Repaints the owner object when it is visual.
  void RepaintOwner();
  // Forgets the owner and its scene, and what the lists showed of them.
  void ForgetOwner();

  bool FreeOnClose_ = false;
  int Updating_ = 0;  // the controls are being set from the brush: their handlers wait

  TkoWeakPtr<TkoBrush> Brush_;
  TkoWeakPtr<TkoComponent> BrushOwner_;
  ImuScene* Scene_ = nullptr;
  TkoWeakPtr<TkoComponent> SceneComponent_;  // what keeps Scene_ valid
  // The owner's and the scene's addresses, only compared: their free notification comes
  // once the weak references above read "gone".
  const TkoComponent* OwnerKey_ = nullptr;
  const TkoComponent* SceneKey_ = nullptr;
  std::vector<std::pair<TkoListBoxItem*, TkoWeakPtr<TkoBrush>>> BrushRows_;
  std::vector<std::pair<TkoListBoxItem*, TkoWeakPtr<TkoBrushObject>>> ResourceRows_;
};

// The shared non-modal designer: shows it (made on first use) editing Object (nullptr:
// nothing; a TkoBrush: that brush of OwnerObject; a TkoObject: its brushes listed, none
// edited). Returns it.
TkoBrushDesign* OpenBrushDesigner(TkoPersistent* Object, TkoComponent* OwnerObject);
// The shared designer while it is open; nullptr when none is.
TkoBrushDesign* SharedBrushDesigner();

class TkoBrushDialog : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBrushDialog(TkoComponent* Owner);

  TkoBrushStyles GetShowStyles() const { return ShowStyles_; }
  void SetShowStyles(TkoBrushStyles Value) { ShowStyles_ = Value; }
  bool GetShowBrushList() const { return ShowBrushList_; }
  void SetShowBrushList(bool Value) { ShowBrushList_ = Value; }
  bool GetShowMakeResource() const { return ShowMakeResource_; }
  void SetShowMakeResource(bool Value) { ShowMakeResource_ = Value; }
  // Owned; edited in place, also when the dialog is cancelled.
  TkoBrush* GetBrush() const { return Brush_.get(); }
  TkoComponent* GetBrushOwner() const { return BrushOwner_.get(); }
  void SetBrushOwner(TkoComponent* Value) { BrushOwner_ = Value; }

  // Shows a designer of its own modally; true on OK. The designer is freed afterwards.
  bool Execute();
  // What Execute does to the designer before showing it.
  void Prepare(TkoBrushDesign& Design) const;

 private:
  TkoBrushStyles ShowStyles_;
  bool ShowBrushList_ = true;
  bool ShowMakeResource_ = false;
  std::unique_ptr<TkoBrush> Brush_;
  TkoWeakPtr<TkoComponent> BrushOwner_;
};

}  // namespace ko::design

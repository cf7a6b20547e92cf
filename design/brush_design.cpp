// SPDX-License-Identifier: MIT
#include "design/brush_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "design/bitmap_editor.h"
#include "design/color_fields.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_quad.h"
#include "vector/controls/colors/gradient_edit.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/indicators/angle_button.h"
#include "vector/controls/layouts/tab_control.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/designer.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/position.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::embedded {
// The stored form's bytes and their count. The constructor reads them.
extern const unsigned char BrushDesignForm[];
extern const std::size_t BrushDesignFormSize;
}  // namespace ko::embedded

namespace ko::design {

// Caption, ClientWidth and ClientHeight are the class's registered properties. The two sizes pass
// an optional 0 as their last argument.
const TkoClassInfo TkoBrushDesign::ClassInfo = DefineClass<TkoBrushDesign, TkoComponent>(
    "TkoBrushDesign", {
                          WideStringProp("Caption", &TkoBrushDesign::GetCaption, &TkoBrushDesign::SetCaption),
                          IntProp("ClientWidth", &TkoBrushDesign::GetClientWidth, &TkoBrushDesign::SetClientWidth,
                                  std::optional<int32_t>(0)),
                          IntProp("ClientHeight", &TkoBrushDesign::GetClientHeight, &TkoBrushDesign::SetClientHeight,
                                  std::optional<int32_t>(0)),
                      });

// The dialog class is registered with no properties of its own.
const TkoClassInfo TkoBrushDialog::ClassInfo = DefineClass<TkoBrushDialog, TkoComponent>("TkoBrushDialog", {});

namespace {

// One row's height, used for both lists and for the swatch width. The brush list grows from
// EmptyBrushListHeight by this much per brush.
constexpr float BrushRowHeight = 23;
constexpr float EmptyBrushListHeight = 4;
// The smallest window size passed to MakeForm.
constexpr int32_t MinDesignWidth = 350, MinDesignHeight = 420;

// The slot of the designer that OpenBrushDesigner hands out. BeforeDestruction and FormClose empty
// it when it holds their designer, so a freed designer is not returned again.
TkoBrushDesign*& SharedDesign() {
  static TkoBrushDesign* Shared = nullptr;
  return Shared;
}

// A row's label: the whole row, letting the row take the clicks.
void AddRowLabel(TkoListBoxItem& Row, const std::u16string& Text) {
  // The label belongs to the row's owner and fills the row. Because it takes no hits, clicks
  // select the row.
  auto* Label = new TkoLabel(Row.GetOwner());
  Label->SetParent(&Row);
  Label->SetAlign(TkoAlign::maClient);
  Label->SetHitTest(false);
  Label->SetText(Text);
}

// Takes one 8-bit channel. For example, 0x80FF0000 with Shift 24 gives 0x80.
uint8_t Byte(TkoColor Color, int Shift) { return static_cast<uint8_t>((Color >> Shift) & 0xFF); }

}  // namespace

// Handlers are registered before the form is read, as in the bitmap editor. Created_ is set last,
// so HandlersMayRun stays false while the form loads.
TkoBrushDesign::TkoBrushDesign(TkoComponent* Owner) : TkoDesignForm(Owner) {
  AddHandlers();
  ReadStoredForm(embedded::BrushDesignForm, embedded::BrushDesignFormSize);
  muBrushDesigner = Find<TkoScene>("muBrushDesigner");
  dsgnRoot = Find<TkoVisualObject>("dsgnRoot");
  HudWindow1 = Find<TkoVisualObject>("HudWindow1");
  brushList = Find<TkoListBox>("brushList");
  brushTabControl = Find<TkoTabControl>("brushTabControl");
  tabNone = Find<TkoTabItem>("tabNone");
  tabSolid = Find<TkoTabItem>("tabSolid");
  tabGradient = Find<TkoTabItem>("tabGradient");
  tabBitmap = Find<TkoTabItem>("tabBitmap");
  tabRes = Find<TkoTabItem>("tabRes");
  solidQuad = Find<TkoColorQuad>("solidQuad");
  solidPicker = Find<TkoColorPicker>("solidPicker");
  textSolidR = Find<TkoNumberBox>("textSolidR");
  textSolidG = Find<TkoNumberBox>("textSolidG");
  textSolidB = Find<TkoNumberBox>("textSolidB");
  textSolidA = Find<TkoNumberBox>("textSolidA");
  textSolidHex = Find<TkoTextBox>("textSolidHex");
  solidColorRect = Find<TkoColorBox>("solidColorRect");
  gradQuad = Find<TkoColorQuad>("gradQuad");
  gradPicker = Find<TkoColorPicker>("gradPicker");
  textGradR = Find<TkoNumberBox>("textGradR");
  textGradG = Find<TkoNumberBox>("textGradG");
  textGradB = Find<TkoNumberBox>("textGradB");
  textGradA = Find<TkoNumberBox>("textGradA");
  textGradHex = Find<TkoTextBox>("textGradHex");
  gradColorRect = Find<TkoColorBox>("gradColorRect");
  gradEditor = Find<TkoGradientEdit>("gradEditor");
  gradKind = Find<TkoPopupBox>("gradKind");
  gradAngle = Find<TkoAngleButton>("gradAngle");
  gradAngleLabel = Find<TkoLabel>("gradAngleLabel");
  bitmapImage = Find<TkoImage>("bitmapImage");
  tileModeList = Find<TkoPopupBox>("tileModeList");
  resList = Find<TkoListBox>("resList");
  Layout6 = Find<TkoVisualObject>("Layout6");
  btnOK = Find<TkoVisualObject>("btnOK");
  btnCancel = Find<TkoVisualObject>("btnCancel");
  makeResLayout = Find<TkoVisualObject>("makeResLayout");
  btnMakeRes = Find<TkoVisualObject>("btnMakeRes");
  Created_ = true;
}

TkoBrushDesign::~TkoBrushDesign() = default;

// Empties the shared slot before the base class tears the designer down.
void TkoBrushDesign::BeforeDestruction() {
  if (SharedDesign() == this) SharedDesign() = nullptr;
  TkoDesignForm::BeforeDestruction();
}

void TkoBrushDesign::AddHandlers() {
  AddHandler<&TkoBrushDesign::brushListChange, TkoPersistent*>("brushListChange");
  AddHandler<&TkoBrushDesign::brushTabControlChange, TkoPersistent*>("brushTabControlChange");
  AddHandler<&TkoBrushDesign::solidQuadChange, TkoPersistent*>("solidQuadChange");
  AddHandler<&TkoBrushDesign::textSolidRChange, TkoPersistent*>("textSolidRChange");
  AddHandler<&TkoBrushDesign::textSolidHexChange, TkoPersistent*>("textSolidHexChange");
  AddHandler<&TkoBrushDesign::gradQuadChange, TkoPersistent*>("gradQuadChange");
  AddHandler<&TkoBrushDesign::textGradRChange, TkoPersistent*>("textGradRChange");
  AddHandler<&TkoBrushDesign::textGradHexChange, TkoPersistent*>("textGradHexChange");
  AddHandler<&TkoBrushDesign::gradEditorChange, TkoPersistent*>("gradEditorChange");
  AddHandler<&TkoBrushDesign::gradKindChange, TkoPersistent*>("gradKindChange");
  AddHandler<&TkoBrushDesign::gradAngleChange, TkoPersistent*>("gradAngleChange");
  AddHandler<&TkoBrushDesign::btnSelectBitmapClick, TkoPersistent*>("btnSelectBitmapClick");
  AddHandler<&TkoBrushDesign::tileModeListChange, TkoPersistent*>("tileModeListChange");
  AddHandler<&TkoBrushDesign::resListChange, TkoPersistent*>("resListChange");
  AddHandler<&TkoBrushDesign::btnMakeResClick, TkoPersistent*>("btnMakeResClick");
  AddHandler<&TkoBrushDesign::btnOKClick, TkoPersistent*>("btnOKClick");
  AddHandler<&TkoBrushDesign::btnCancelClick, TkoPersistent*>("btnCancelClick");
}

// False until construction finishes and while a TkoHoldHandlers on Updating_ is active. That
// covers the times the designer itself sets controls.
bool TkoBrushDesign::HandlersMayRun() const { return Created_ && !Updating_; }

// --- the window ---

void TkoBrushDesign::MakeWindow() {
  // The window is made once; later calls reuse it.
  if (GetForm()) return;
  TkoForm& Form = MakeForm(*muBrushDesigner, MinDesignWidth, MinDesignHeight);
  Form.SetBorderStyle(TkoBorderStyle::bsNone);
  // When the form cannot be made transparent, the scene gets an opaque dark fill.
  if (!Form.SetTransparent(true)) {
    // Without per-pixel alpha the panel stands on an opaque ground of its own colour.
    muBrushDesigner->SetTransparency(false);
    TkoBrush Ground(TkoBrushStyle::muBrushSolid, 0xFF333333u);
    muBrushDesigner->SetFill(&Ground);
  }
  // The handler holds only a weak pointer, so a window closing after the designer has been freed
  // does nothing.
  Form.OnClose = [Self = TkoWeakPtr<TkoBrushDesign>(this)] {
    if (TkoBrushDesign* Design = Self.get()) Design->FormClose();
  };
  CenterForm();
}

void TkoBrushDesign::Show() {
  MakeWindow();
  GetForm()->Show();
}

// A ModalHook, when set, replaces the window completely: its result is returned and no window is
// made.
int TkoBrushDesign::ShowModal() {
  if (ModalHook()) return ModalHook()(*this);
  MakeWindow();
  return GetForm()->ShowModal();
}

// Both paths reach FormClose. A closed or absent window calls it directly, so the shared slot and
// free-on-close are still handled.
void TkoBrushDesign::Close() {
  if (GetForm() && GetForm()->GetVisible()) {
    GetForm()->Close();  // runs FormClose through OnClose
    return;
  }
  FormClose();
}

// FreeOnClose_ is cleared before freeing, so a second close does not free the designer twice.
void TkoBrushDesign::FormClose() {
  if (SharedDesign() == this) SharedDesign() = nullptr;
  if (!FreeOnClose_) return;
  FreeOnClose_ = false;
  // Freed after the close has run its course: the window's own handler is still on the
  // stack now.
  if (TkoEventLoop* Loop = GetEventLoop())
    Loop->Idle([Self = TkoWeakPtr<TkoBrushDesign>(this)] { TkoPersistent::Free(Self.get()); });
  else
    TkoPersistent::Free(this);
}

// --- what is edited ---

ImuScene* TkoBrushDesign::GetBrushScene() const { return SceneComponent_ ? Scene_ : nullptr; }

// The base class is notified first. Removals are ignored before construction ends.
void TkoBrushDesign::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoComponent::Notification(Component, Operation);
  if (Operation != TkoOperation::opRemove || !Created_) return;
  // The weak references already read "gone" here: the component is known by its address.
  if (Component && (Component == OwnerKey_ || Component == SceneKey_)) ForgetOwner();
}

// Drops the free notifications on the owner and its scene. It then clears every reference to them
// and empties both lists.
void TkoBrushDesign::ForgetOwner() {
  if (TkoComponent* Owner = BrushOwner_.get()) RemoveFreeNotification(Owner);
  if (TkoComponent* SceneOwner = SceneComponent_.get()) RemoveFreeNotification(SceneOwner);
  BrushOwner_ = nullptr;
  SceneComponent_ = nullptr;
  Scene_ = nullptr;
  OwnerKey_ = SceneKey_ = nullptr;
  // The brushes listed were the owner's: none of them is edited any more.
  Brush_ = nullptr;
  ClearBrushList();
  ClearResourceList();
}

// The row pairs are dropped and the list shrinks back to its empty height.
void TkoBrushDesign::ClearBrushList() {
  BrushRows_.clear();
  brushList->Clear();
  brushList->SetHeight(EmptyBrushListHeight);
}

void TkoBrushDesign::ClearResourceList() {
  ResourceRows_.clear();
  resList->Clear();
}

// Old notifications are removed unless the same component comes back. The scene is the owner
// itself when it is a scene, or the scene of an owner object. Raw keys are kept for Notification,
// because the weak references read empty by then.
void TkoBrushDesign::SetBrushOwner(TkoComponent* Value) {
  if (TkoComponent* Old = BrushOwner_.get(); Old && Old != Value) RemoveFreeNotification(Old);
  if (TkoComponent* Old = SceneComponent_.get(); Old && Old != Value) RemoveFreeNotification(Old);
  BrushOwner_ = Value;
  Scene_ = nullptr;
  SceneComponent_ = nullptr;
  if (auto* Scene = dynamic_cast<ImuScene*>(Value))
    Scene_ = Scene;
  else if (auto* Object = dynamic_cast<TkoObject*>(Value))
    Scene_ = Object->GetScene();
  if (Scene_) SceneComponent_ = Scene_->GetComponent();
  OwnerKey_ = Value;
  SceneKey_ = SceneComponent_.get();
  // The owner or its scene may go while the designer is open: it then empties itself.
  if (Value) FreeNotification(Value);
  if (TkoComponent* SceneOwner = SceneComponent_.get()) FreeNotification(SceneOwner);
  SetBrush(nullptr);
  ClearBrushList();
  if (!Value) return;
  // Brushes of exactly the class TkoBrush, in property order; the first is edited.
  Value->GetClassInfo().ForEachProperty([&](const TkoPropInfo& Prop) {
    if (Prop.Kind != TkoPropKind::Object || !Prop.RefClass || Prop.RefClass->Name != "TkoBrush") return;
    auto* Brush = dynamic_cast<TkoBrush*>(Prop.GetObject(*Value));
    if (!Brush) return;
    auto* Row = new TkoListBoxItem(this);
    Row->SetHeight(BrushRowHeight);
    Row->SetParent(brushList);
    AddRowLabel(*Row, Utf8ToWide(Prop.Name));
    BrushRows_.emplace_back(Row, Brush);
    brushList->SetHeight(brushList->GetHeight() + BrushRowHeight);
    if (!GetBrush()) SetBrush(Brush);
  });
  // The first row is selected while handlers are held, so brushListChange does not run for it. The
  // first brush found was already set above.
  const TkoHoldHandlers Updating(Updating_);
  brushList->SetItemIndex(0);
}

// A hidden tab selects no tab at all (index -1).
void TkoBrushDesign::SelectTab(TkoTabItem* Tab) {
  const TkoHoldHandlers Updating(Updating_);
  brushTabControl->SetItemIndex(Tab->GetVisible() ? Tab->GetIndex() : -1);
}

void TkoBrushDesign::ShowColor(TkoColor Color, TkoNumberBox* R, TkoNumberBox* G, TkoNumberBox* B, TkoNumberBox* A,
                               TkoTextBox* Hex) {
  const TkoHoldHandlers Updating(Updating_);
  TkoColorFields{R, G, B, A, Hex}.Show(Color);
}

// Reads the four number boxes into one colour; the hex box is not consulted.
TkoColor TkoBrushDesign::BoxesColor(TkoNumberBox* R, TkoNumberBox* G, TkoNumberBox* B, TkoNumberBox* A) {
  return TkoColorFields{R, G, B, A, nullptr}.BoxesColor();
}

// Rounds to whole degrees, so 44.6 shows as "45".
void TkoBrushDesign::ShowAngle(float Degrees) {
  gradAngleLabel->SetText(Utf8ToWide(std::to_string(static_cast<int32_t>(std::lround(Degrees)))));
}

// A nullptr only clears Brush_ and leaves the controls as they were. Everything below runs with
// handlers held, so setting the controls does not write back into the brush.
void TkoBrushDesign::SetBrush(TkoBrush* Value) {
  Brush_ = Value;
  if (!Value) return;
  {
    const TkoHoldHandlers Updating(Updating_);
    switch (Value->GetStyle()) {
      case TkoBrushStyle::muBrushNone:
        SelectTab(tabNone);
        break;
      case TkoBrushStyle::muBrushSolid:
      // Solid and gradient brushes both load the solid colour and the gradient, so switching
      // between those tabs keeps both values.
      case TkoBrushStyle::muBrushGradient: {
        const TkoColor Solid = Value->GetSolidColor();
        solidPicker->SetColor(Solid);
        solidQuad->SetAlpha(Byte(Solid, 24) / 255.f);
        ShowColor(Solid, textSolidR, textSolidG, textSolidB, textSolidA, textSolidHex);
        gradEditor->GetGradient()->Assign(*Value->GetGradient());
        if (Value->GetStyle() == TkoBrushStyle::muBrushSolid) {
          SelectTab(tabSolid);
          break;
        }
        TkoGradient* Gradient = gradEditor->GetGradient();
        gradKind->SetItemIndex(static_cast<int32_t>(Gradient->GetStyle()));
        const float Dx = Gradient->GetStopPosition()->GetX() - Gradient->GetStartPosition()->GetX();
        const float Dy = Gradient->GetStopPosition()->GetY() - Gradient->GetStartPosition()->GetY();
        // For example, start (0, 0.5) and stop (1, 0.5) give 0°, and a stop to the left gives
        // -180°. With Dx of 0 the angle box keeps its earlier value, though the label still shows
        // it.
        if (Dx != 0) {
          float Degrees = -std::atan(Dy / Dx) * 180 / std::numbers::pi_v<float>;
          if (Dx < 0) Degrees -= 180;
          gradAngle->SetValue(Degrees);
        }
        ShowAngle(gradAngle->GetValue());
        // The angle controls show only for linear gradients.
        gradAngle->SetVisible(Gradient->GetStyle() == TkoGradientStyle::muLinearGradient);
        gradAngleLabel->SetVisible(gradAngle->GetVisible());
        ShowStopColor();
        SelectTab(tabGradient);
        break;
      }
      case TkoBrushStyle::muBrushBitmap:
        SelectTab(tabBitmap);
        bitmapImage->SetBitmap(Value->GetBitmap()->GetBitmap());
        tileModeList->SetItemIndex(static_cast<int32_t>(Value->GetBitmap()->GetWrapMode()));
        break;
      case TkoBrushStyle::muBrushResource:
        SelectTab(tabRes);
        FillResourceList();
        break;
      // A visual brush has no tab, so the tab selection stays as it was.
      case TkoBrushStyle::muBrushVisual:
        break;
    }
    // Only a brush with a style of its own can be made into a resource.
    btnMakeRes->SetVisible(Value->GetStyle() != TkoBrushStyle::muBrushNone &&
                           Value->GetStyle() != TkoBrushStyle::muBrushResource);
    // Selects the row whose brush is Value. If Value is not listed, the selection is left alone.
    for (size_t I = 0; I < BrushRows_.size(); ++I)
      if (BrushRows_[I].second.get() == Value) brushList->SetItemIndex(static_cast<int32_t>(I));
  }
}

// Brushes are read through weak references, so a freed one appears as nullptr.
std::vector<TkoBrush*> TkoBrushDesign::ListedBrushes() const {
  std::vector<TkoBrush*> Result;
  for (const auto& Row : BrushRows_) Result.push_back(Row.second.get());
  return Result;
}

std::vector<TkoBrushObject*> TkoBrushDesign::ListedResources() const {
  std::vector<TkoBrushObject*> Result;
  for (const auto& Row : ResourceRows_) Result.push_back(Row.second.get());
  return Result;
}

// Repaints the owner only when it is a visual object.
void TkoBrushDesign::RepaintOwner() {
  if (auto* Object = dynamic_cast<TkoObject*>(BrushOwner_.get()))
    if (TkoVisualObject* Visual = Object->AsVisualObject()) Visual->Repaint();
}

// --- handlers ---

void TkoBrushDesign::brushListChange(TkoPersistent*) {
  // Needs both an owner and a scene. The selected row's brush is edited; a freed brush is skipped.
  if (!GetBrushOwner() || !GetBrushScene()) return;
  const TkoListBoxItem* Row = brushList->GetSelected();
  for (const auto& [Item, Brush] : BrushRows_)
    if (Item == Row && Brush) SetBrush(Brush.get());
}

// Sets the brush's style from the chosen tab.
void TkoBrushDesign::brushTabControlChange(TkoPersistent*) {
  TkoBrush* Brush = GetBrush();
  if (!Brush) return;
  const TkoTabItem* Tab = brushTabControl->GetTab(brushTabControl->GetItemIndex());
  if (Tab == tabNone) {
    Brush->SetStyle(TkoBrushStyle::muBrushNone);
  } else if (Tab == tabSolid) {
    Brush->SetStyle(TkoBrushStyle::muBrushSolid);
  } else if (Tab == tabGradient) {
    // The brush takes the gradient the editor shows; its stops keep their colours (the
    // square may still show another brush's colour).
    Brush->SetStyle(TkoBrushStyle::muBrushGradient);
    gradEditorChange(nullptr);
    ShowStopColor();
  } else if (Tab == tabBitmap) {
    Brush->SetStyle(TkoBrushStyle::muBrushBitmap);
  } else if (Tab == tabRes) {
    Brush->SetStyle(TkoBrushStyle::muBrushResource);
  }
  // On the resource and none tabs the resource list is refilled instead of offering "make
  // resource".
  const bool MakeRes = Tab != tabRes && Tab != tabNone;
  btnMakeRes->SetVisible(MakeRes);
  if (!MakeRes) FillResourceList();
}

// The brush's own alpha is kept and pushed back into the quad under the hold. Only red, green and
// blue come from the quad's hue, saturation and lightness. For example, alpha 0x80 and an HSL
// result of 0xFF00FF00 give 0x8000FF00.
void TkoBrushDesign::solidQuadChange(TkoPersistent*) {
  TkoBrush* Brush = GetBrush();
  if (!Brush) return;
  const TkoColor Alpha = Brush->GetSolidColor() & 0xFF000000u;
  {
    const TkoHoldHandlers Updating(Updating_);
    solidQuad->SetAlpha(static_cast<float>(Alpha >> 24) / 255);
  }
  const TkoColor Color =
      Alpha | (HSLToColor(solidQuad->GetHue(), solidQuad->GetSat(), solidQuad->GetLum()) & 0x00FFFFFFu);
  Brush->SetSolidColor(Color);
  ShowColor(Color, textSolidR, textSolidG, textSolidB, textSolidA, textSolidHex);
}

void TkoBrushDesign::TypedSolidColor(TkoColor Color) {
  TkoBrush* Brush = GetBrush();
  if (!Brush) return;
  // Stored as typed: the picker only follows, so hue, saturation and lightness do not
  // round the colour.
  Brush->SetSolidColor(Color);
  const TkoHoldHandlers Updating(Updating_);
  solidPicker->SetColor(Color);
  ShowColor(Color, textSolidR, textSolidG, textSolidB, textSolidA, textSolidHex);
}

// Reads all four boxes together, so any one of them changing yields the whole colour.
void TkoBrushDesign::textSolidRChange(TkoPersistent*) {
  TypedSolidColor(BoxesColor(textSolidR, textSolidG, textSolidB, textSolidA));
}

void TkoBrushDesign::textSolidHexChange(TkoPersistent*) {
  TypedSolidColor(TkoColorFields{nullptr, nullptr, nullptr, nullptr, textSolidHex}.TextColor());
}

// Shows the colour of the editor's current stop in the picker, the swatch and the fields. With no
// current stop, nothing is shown.
void TkoBrushDesign::ShowStopColor() {
  const TkoGradient* Gradient = gradEditor->GetGradient();
  const TkoGradientPoint* Stop = Gradient->GetPoints()->GetPoint(gradEditor->GetCurrentPoint());
  if (!Stop) return;
  const TkoHoldHandlers Updating(Updating_);
  gradPicker->SetColor(Stop->GetIntColor());
  gradColorRect->SetColor(Stop->GetIntColor());
  ShowColor(Stop->GetIntColor(), textGradR, textGradG, textGradB, textGradA, textGradHex);
}

// The editor's gradient is the working copy. The current stop keeps its alpha, and the whole
// gradient is then copied into the brush.
void TkoBrushDesign::gradQuadChange(TkoPersistent*) {
  TkoBrush* Brush = GetBrush();
  if (!Brush) return;
  TkoGradient* Gradient = gradEditor->GetGradient();
  if (TkoGradientPoint* Stop = Gradient->GetPoints()->GetPoint(gradEditor->GetCurrentPoint()))
    Stop->SetIntColor((Stop->GetIntColor() & 0xFF000000u) |
                      (HSLToColor(gradQuad->GetHue(), gradQuad->GetSat(), gradQuad->GetLum()) & 0x00FFFFFFu));
  Brush->GetGradient()->Assign(*Gradient);
  ShowStopColor();
  gradEditor->Repaint();
}

// The typed colour, alpha included, replaces the current stop's colour. A missing stop changes
// nothing.
void TkoBrushDesign::TypedStopColor(TkoColor Color) {
  TkoBrush* Brush = GetBrush();
  if (!Brush) return;
  TkoGradient* Gradient = gradEditor->GetGradient();
  TkoGradientPoint* Stop = Gradient->GetPoints()->GetPoint(gradEditor->GetCurrentPoint());
  if (!Stop) return;
  Stop->SetIntColor(Color);
  Brush->GetGradient()->Assign(*Gradient);
  ShowStopColor();
  gradEditor->Repaint();
}

void TkoBrushDesign::textGradRChange(TkoPersistent*) {
  TypedStopColor(BoxesColor(textGradR, textGradG, textGradB, textGradA));
}

void TkoBrushDesign::textGradHexChange(TkoPersistent*) {
  TypedStopColor(TkoColorFields{nullptr, nullptr, nullptr, nullptr, textGradHex}.TextColor());
}

// Copies the editor's whole gradient into the brush being edited.
void TkoBrushDesign::gradEditorChange(TkoPersistent*) {
  if (TkoBrush* Brush = GetBrush()) Brush->GetGradient()->Assign(*gradEditor->GetGradient());
}

// A negative index counts as the first kind.
void TkoBrushDesign::gradKindChange(TkoPersistent*) {
  if (!GetBrush()) return;
  const int32_t Kind = std::max(0, gradKind->GetItemIndex());
  gradEditor->GetGradient()->SetStyle(static_cast<TkoGradientStyle>(Kind));
  ShowStopColor();
  gradAngle->SetVisible(Kind == static_cast<int32_t>(TkoGradientStyle::muLinearGradient));
  gradAngleLabel->SetVisible(gradAngle->GetVisible());
}

// Places start and stop on a line through the centre at the angle. At 0°, R is 0.5, giving (0,
// 0.5) to (1, 0.5). At 45° both factors are about 1.414, so R is about 0.707, giving (0, 1) to (1,
// 0), corner to corner. At 30°, sin gives 2, which is past 1.42 and so is ignored, while cos gives
// 1.155, so R is about 0.577. SetBrush reads these points back as the same angles.
void TkoBrushDesign::gradAngleChange(TkoPersistent*) {
  if (!GetBrush()) return;
  const float A = gradAngle->GetValue() * std::numbers::pi_v<float> / 180;
  // Stretched towards the corners so a diagonal gradient spans the whole square.
  const auto Stretch = [](float Trig) {
    if (Trig == 0) return 1.f;
    const float S = std::abs(1 / Trig);
    return S >= 1 && S <= 1.42f ? S : 1.f;
  };
  const float R = 0.5f * std::max(Stretch(std::cos(A)), Stretch(std::sin(A)));
  TkoGradient* Gradient = gradEditor->GetGradient();
  Gradient->GetStartPosition()->SetPoint({0.5f - std::cos(A) * R, 0.5f + std::sin(A) * R});
  Gradient->GetStopPosition()->SetPoint({0.5f + std::cos(A) * R, 0.5f - std::sin(A) * R});
  gradEditorChange(nullptr);
  ShowStopColor();
  ShowAngle(gradAngle->GetValue());
}

void TkoBrushDesign::btnSelectBitmapClick(TkoPersistent*) {
  if (!GetBrush()) return;
  // The editor is owned here and freed when the handler returns. The modal run may free this
  // designer, so the weak pointer is checked before SetBrushBitmap.
  const TkoOwned<TkoBitmapEditor> Editor(new TkoBitmapEditor(nullptr));
  Editor->AssignFromBitmap(bitmapImage->GetBitmap());
  const TkoWeakPtr<TkoBrushDesign> Alive(this);
  if (Editor->ShowModal() != mrOk || !Alive) return;
  TkoBitmap Picture;
  Editor->AssignToBitmap(&Picture);
  SetBrushBitmap(Picture);
}

// Updates the preview image and the brush's bitmap, then repaints both the owner and the preview.
void TkoBrushDesign::SetBrushBitmap(const TkoBitmap& Picture) {
  TkoBrush* Brush = GetBrush();
  if (!Brush) return;
  bitmapImage->SetBitmap(&Picture);
  Brush->GetBitmap()->GetBitmap()->Assign(Picture);
  RepaintOwner();
  bitmapImage->Repaint();
}

void TkoBrushDesign::tileModeListChange(TkoPersistent*) {
  TkoBrush* Brush = GetBrush();
  if (!Brush) return;
  // An out-of-range index is clamped, so -1 becomes mode 0.
  const int32_t Mode = std::clamp(tileModeList->GetItemIndex(), 0, 2);
  Brush->GetBitmap()->SetWrapMode(static_cast<TkoWrapMode>(Mode));
  RepaintOwner();
}

// Without a scene root or a brush, the old list stays. Otherwise every TkoBrushObject under the
// root gets a row, with a swatch filled by a resource brush that refers to it.
void TkoBrushDesign::FillResourceList() {
  ImuScene* Scene = GetBrushScene();
  TkoBrush* Brush = GetBrush();
  if (!Scene || !Scene->GetRoot() || !Brush) return;
  ClearResourceList();
  std::vector<TkoObject*> Objects;
  Scene->GetRoot()->AddObjectsToList(Objects);
  const TkoHoldHandlers Updating(Updating_);
  // No row is chosen but the one the brush refers to.
  resList->SetItemIndex(-1);
  for (TkoObject* Object : Objects) {
    auto* Named = dynamic_cast<TkoBrushObject*>(Object);
    if (!Named) continue;
    auto* Row = new TkoListBoxItem(this);
    Row->SetParent(resList);
    Row->SetHeight(BrushRowHeight);
    auto* Swatch = new TkoRectangle(this);
    Swatch->SetParent(Row);
    Swatch->SetAlign(TkoAlign::maLeft);
    Swatch->SetWidth(BrushRowHeight);
    Swatch->SetHitTest(false);
    Swatch->GetPadding()->SetRect({2, 2, 2, 2});
    Swatch->GetFill()->SetStyle(TkoBrushStyle::muBrushResource);
    Swatch->GetFill()->GetResource()->SetResource(Named);
    Swatch->GetStroke()->SetColor("#80FFFFFF");
    AddRowLabel(*Row, Utf8ToWide(Named->GetResourceName()));
    ResourceRows_.emplace_back(Row, Named);
    // The row of the resource the brush refers to becomes the selection, if it is listed.
    if (Brush->GetResource()->GetResource() == Named)
      resList->SetItemIndex(static_cast<int32_t>(ResourceRows_.size()) - 1);
  }
}

// Copies the chosen resource's brush, then makes the brush refer to that resource with the
// resource style.
void TkoBrushDesign::resListChange(TkoPersistent*) {
  ImuScene* Scene = GetBrushScene();
  TkoBrush* Brush = GetBrush();
  if (!Scene || !Scene->GetRoot() || !Brush) return;
  const TkoListBoxItem* Row = resList->GetSelected();
  for (const auto& [Item, Named] : ResourceRows_) {
    TkoBrushObject* Object = Named.get();
    if (Item != Row || !Object) continue;
    Brush->Assign(*Object->GetBrush());
    Brush->GetResource()->SetResource(Object);
    Brush->SetStyle(TkoBrushStyle::muBrushResource);
    return;
  }
}

// The designer names it when the owner's owner, or this designer, is being designed. Otherwise Tag
// counts up, so Tag 0 gives "Brush1" and the next call "Brush2".
std::string TkoBrushDesign::UniqueBrushName(const std::string& Base) {
  if (TkoDesigner* Ide = Designer()) {
    if (TkoComponent* Owner = GetBrushOwner(); Owner && Owner->GetOwner() && Owner->GetOwner()->IsDesigning())
      return Ide->UniqueName(Owner->GetOwner(), Base);
    if (IsDesigning()) return Ide->UniqueName(this, Base);
  }
  SetTag(GetTag() + 1);
  return Base + std::to_string(GetTag());
}

// Asks for a name, starting from a unique suggestion. A cancelled query or missing services
// changes nothing, and a bad or duplicate name throws.
void TkoBrushDesign::btnMakeResClick(TkoPersistent*) {
  ImuScene* Scene = GetBrushScene();
  TkoBrush* Brush = GetBrush();
  if (!Scene || !Scene->GetRoot() || !Brush) return;
  std::u16string Answer = Utf8ToWide(UniqueBrushName("Brush"));
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Services || !Services->InputQuery(u"New TkoBrushObject", u"Enter resource name:", Answer)) return;
  const std::string Name = WideToUtf8(Answer);
  // The name is checked before the object joins the scene: a refused name leaves nothing.
  if (Name.empty() || !IsValidComponentName(Name))
    throw EComponentError("\"" + Name + "\" is not a valid component name");
  TkoComponent* SceneOwner = Scene->GetOwner();
  if (SceneOwner && SceneOwner->FindComponent(Name))
    throw EComponentError("A component named " + Name + " already exists");
  // TkoOwned frees the object if inserting or adding it throws. Ownership is released only after
  // the scene root holds it.
  TkoOwned<TkoBrushObject> Named(new TkoBrushObject(nullptr));
  Named->SetName(Name);
  Named->SetResourceName(Name);
  Named->SetBrush(*Brush);
  if (SceneOwner) SceneOwner->InsertComponent(Named.get());
  Scene->GetRoot()->AddObject(Named.get());
  Named.release();
  FillResourceList();
}

void TkoBrushDesign::btnOKClick(TkoPersistent*) { CloseWith(mrOk); }

void TkoBrushDesign::btnCancelClick(TkoPersistent*) { CloseWith(mrCancel); }

// --- the shared designer ---

TkoBrushDesign* SharedBrushDesigner() { return SharedDesign(); }

// The shared designer is made once and frees itself on close. A brush is edited with the given
// owner. An object becomes the owner with no brush chosen, since SetBrush(nullptr) follows the
// owner's selection of its first brush. Anything else empties the designer. Without an application
// instance, no window is shown.
TkoBrushDesign* OpenBrushDesigner(TkoPersistent* Object, TkoComponent* OwnerObject) {
  TkoBrushDesign*& Shared = SharedDesign();
  if (!Shared) {
    // A designer that could not be made is freed by its own failed construction.
    Shared = new TkoBrushDesign(nullptr);
    Shared->SetFreeOnClose(true);
  }
  if (auto* Brush = dynamic_cast<TkoBrush*>(Object)) {
    Shared->SetBrushOwner(OwnerObject);
    Shared->SetBrush(Brush);
  } else if (auto* Owner = dynamic_cast<TkoObject*>(Object)) {
    Shared->SetBrushOwner(Owner);
    Shared->SetBrush(nullptr);
  } else {
    Shared->SetBrushOwner(nullptr);
    Shared->SetBrush(nullptr);
  }
  if (TkoApplication::Instance()) Shared->Show();
  return Shared;
}

// --- the dialog ---

TkoBrushDialog::TkoBrushDialog(TkoComponent* Owner)
    : TkoComponent(Owner),
      ShowStyles_{TkoBrushStyle::muBrushNone, TkoBrushStyle::muBrushSolid, TkoBrushStyle::muBrushGradient,
                  TkoBrushStyle::muBrushBitmap, TkoBrushStyle::muBrushResource},
      Brush_(std::make_unique<TkoBrush>(TkoBrushStyle::muBrushSolid, 0xFF808080u)) {}

// The brush list shows only with an owner and ShowBrushList_. Only tabs whose style is in
// ShowStyles_ stay visible. The client height is Layout6's bottom plus the window's vertical
// margins. For example, Layout6 at Y 300 and 40 high, with margins of 10 and 10, gives 360.
void TkoBrushDialog::Prepare(TkoBrushDesign& Design) const {
  Design.brushList->SetVisible(ShowBrushList_);
  if (TkoComponent* Owner = GetBrushOwner())
    Design.SetBrushOwner(Owner);
  else
    Design.brushList->SetVisible(false);
  Design.brushTabControl->SetItemIndex(-1);
  const std::pair<TkoTabItem*, TkoBrushStyle> Tabs[] = {{Design.tabNone, TkoBrushStyle::muBrushNone},
                                                        {Design.tabSolid, TkoBrushStyle::muBrushSolid},
                                                        {Design.tabGradient, TkoBrushStyle::muBrushGradient},
                                                        {Design.tabBitmap, TkoBrushStyle::muBrushBitmap},
                                                        {Design.tabRes, TkoBrushStyle::muBrushResource}};
  for (const auto& [Tab, Style] : Tabs) Tab->SetVisible(ShowStyles_.Contains(Style));
  Design.brushTabControl->Realign();
  Design.btnOK->SetVisible(true);
  Design.btnCancel->SetVisible(true);
  Design.SetBrush(Brush_.get());
  Design.makeResLayout->SetVisible(ShowMakeResource_);
  Design.dsgnRoot->SetHeight(Design.dsgnRoot->GetHeight() - 1);
  const TkoBounds* Margins = Design.HudWindow1->GetMargins();
  Design.SetClientHeight(static_cast<int32_t>(Design.Layout6->GetHeight() + Design.Layout6->GetPosition()->GetY() +
                                              Margins->GetTop() + Margins->GetBottom()));
}

// Edits the dialog's own brush and returns true only for mrOk. FreeOnClose is not set here, so
// FormClose leaves freeing to the TkoOwned.
bool TkoBrushDialog::Execute() {
  // One designer per call, freed here and nowhere else; closing it leaves the shared
  // designer alone.
  TkoOwned<TkoBrushDesign> Design(new TkoBrushDesign(nullptr));
  Prepare(*Design);
  return Design->ShowModal() == mrOk;
}

}  // namespace ko::design

// SPDX-License-Identifier: MIT
#include "design/particle_design.h"

#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "design/scene_bitmaps.h"
#include "platform/form.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_quad.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/gradient.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/selection.h"
#include "vector/host/shapes/shape.h"

namespace ko::embedded {
// The stored form's bytes and their count, passed to ReadStoredForm in the constructor.
extern const unsigned char ParticleDesignForm[];
extern const std::size_t ParticleDesignFormSize;
}  // namespace ko::embedded

namespace ko::design {

const TkoClassInfo TfrmParticleDesign::ClassInfo =
    DefineClass<TfrmParticleDesign, TkoDesignForm>("TfrmParticleDesign", {});

const TkoClassInfo TqeParticleDialog::ClassInfo = DefineClass<TqeParticleDialog, TkoComponent>("TqeParticleDialog", {});

namespace {

// One slider of the left panel: its control, its handler and the emitter property it sets.
struct TSlider {
  const char* Control;
  const char* Handler;
  float (*Get)(const TqeParticleEmitter&);
  void (*Set)(TqeParticleEmitter&, float);
};

// In the order the controls are loaded from an emitter.
constexpr std::array<TSlider, 21> Sliders{{
    {"trackGravityX", "trackGravityXChange", [](const TqeParticleEmitter& E) { return E.GetGravity()->GetX(); },
     [](TqeParticleEmitter& E, float V) { E.GetGravity()->SetX(V); }},
    {"trackGravityY", "trackGravityYChange", [](const TqeParticleEmitter& E) { return E.GetGravity()->GetY(); },
     [](TqeParticleEmitter& E, float V) { E.GetGravity()->SetY(V); }},
    {"trackGravityZ", "trackGravityZChange", [](const TqeParticleEmitter& E) { return E.GetGravity()->GetZ(); },
     [](TqeParticleEmitter& E, float V) { E.GetGravity()->SetZ(V); }},
    {"trackParticleCount", "trackParticleCountChange",
     [](const TqeParticleEmitter& E) { return E.GetParticlePerSecond(); },
     [](TqeParticleEmitter& E, float V) { E.SetParticlePerSecond(V); }},
    {"trackSpread", "trackSpreadChange", [](const TqeParticleEmitter& E) { return E.GetSpreadAngle(); },
     [](TqeParticleEmitter& E, float V) { E.SetSpreadAngle(V); }},
    {"trackDirectionAngle", "trackDirectionAngleChange",
     [](const TqeParticleEmitter& E) { return E.GetDirectionAngle(); },
     [](TqeParticleEmitter& E, float V) { E.SetDirectionAngle(V); }},
    {"trackLifetime", "trackLifetimeChange", [](const TqeParticleEmitter& E) { return E.GetLifeTime(); },
     [](TqeParticleEmitter& E, float V) { E.SetLifeTime(V); }},
    {"trackFriction", "trackFrictionChange", [](const TqeParticleEmitter& E) { return E.GetFriction(); },
     [](TqeParticleEmitter& E, float V) { E.SetFriction(V); }},
    {"trackRadialMin", "trackRadialMinChange", [](const TqeParticleEmitter& E) { return E.GetCentrifugalVelMin(); },
     [](TqeParticleEmitter& E, float V) { E.SetCentrifugalVelMin(V); }},
    {"trackRadialMax", "trackRadialMaxChange", [](const TqeParticleEmitter& E) { return E.GetCentrifugalVelMax(); },
     [](TqeParticleEmitter& E, float V) { E.SetCentrifugalVelMax(V); }},
    {"trackVelocityMin", "trackVelocityMinChange", [](const TqeParticleEmitter& E) { return E.GetVelocityMin(); },
     [](TqeParticleEmitter& E, float V) { E.SetVelocityMin(V); }},
    {"trackVelocityMax", "trackVelocityMaxChange", [](const TqeParticleEmitter& E) { return E.GetVelocityMax(); },
     [](TqeParticleEmitter& E, float V) { E.SetVelocityMax(V); }},
    {"trackTangentMin", "trackTangentMinChange", [](const TqeParticleEmitter& E) { return E.GetTangentVelMin(); },
     [](TqeParticleEmitter& E, float V) { E.SetTangentVelMin(V); }},
    {"trackTangentMax", "trackTangentMaxChange", [](const TqeParticleEmitter& E) { return E.GetTangentVelMax(); },
     [](TqeParticleEmitter& E, float V) { E.SetTangentVelMax(V); }},
    {"trackSpinMin", "trackSpinMinChange", [](const TqeParticleEmitter& E) { return E.GetSpinBegin(); },
     [](TqeParticleEmitter& E, float V) { E.SetSpinBegin(V); }},
    {"trackSpinMax", "trackSpinMaxChange", [](const TqeParticleEmitter& E) { return E.GetSpinEnd(); },
     [](TqeParticleEmitter& E, float V) { E.SetSpinEnd(V); }},
    {"trackScaleMin", "trackScaleMinChange", [](const TqeParticleEmitter& E) { return E.GetScaleBegin(); },
     [](TqeParticleEmitter& E, float V) { E.SetScaleBegin(V); }},
    {"trackScaleMax", "trackScaleMaxChange", [](const TqeParticleEmitter& E) { return E.GetScaleEnd(); },
     [](TqeParticleEmitter& E, float V) { E.SetScaleEnd(V); }},
    {"trackPositionDispersionX", "trackPositionDispersionXChange",
     [](const TqeParticleEmitter& E) { return E.GetPositionDispersion()->GetX(); },
     [](TqeParticleEmitter& E, float V) { E.GetPositionDispersion()->SetX(V); }},
    {"trackPositionDispersionY", "trackPositionDispersionYChange",
     [](const TqeParticleEmitter& E) { return E.GetPositionDispersion()->GetY(); },
     [](TqeParticleEmitter& E, float V) { E.GetPositionDispersion()->SetY(V); }},
    {"trackPositionDispersionZ", "trackPositionDispersionZChange",
     [](const TqeParticleEmitter& E) { return E.GetPositionDispersion()->GetZ(); },
     [](TqeParticleEmitter& E, float V) { E.GetPositionDispersion()->SetZ(V); }},
}};

// The slider's value within its range; a value that is no number becomes the minimum.
float SliderValue(const TkoCompoundTrackBar& Track) {
  // Without a track bar only a non-finite value is replaced, by 0. With one, the value is clamped
  // to the bar's range: in 0..10, 12 gives 10, -3 gives 0 and NaN gives 0.
  const TkoTrackBar* Bar = Track.GetTrackBar();
  const float Value = Track.GetValue();
  if (!Bar) return std::isfinite(Value) ? Value : 0;
  // The negated comparison is false for NaN as well, so NaN also becomes the minimum.
  if (!(Value >= Bar->GetMin())) return Bar->GetMin();
  return std::min(Value, Bar->GetMax());
}

}  // namespace

// AddHandlers runs before ReadStoredForm so the event names in the stored form are registered when
// it is read.
TfrmParticleDesign::TfrmParticleDesign(TkoComponent* Owner) : TkoBitmapDesignForm(Owner) {
  AddHandlers();
  ReadStoredForm(embedded::ParticleDesignForm, embedded::ParticleDesignFormSize);
  qeScene1 = Find<TqeScene>("qeScene1");
  Plane1 = Find<TqeVisualObject>("Plane1");
  Emitter = Find<TqeParticleEmitter>("Emitter");
  Camera1 = Find<TqeCamera>("Camera1");
  PropertiesLeft = Find<TqeVisualObject>("PropertiesLeft");
  PropertiesRight = Find<TqeVisualObject>("PropertiesRight");
  popupBlendMode = Find<TkoCompoundPopupBox>("popupBlendMode");
  // Each slider bar is found by its table name, so Tracks_ follows the table's order.
  for (std::size_t I = 0; I < Sliders.size(); ++I) Tracks_[I] = Find<TkoCompoundTrackBar>(Sliders[I].Control);
  // tuple_cat turns the 21-element array into a tuple, and tie spreads it over the named members
  // in table order.
  std::tie(trackGravityX, trackGravityY, trackGravityZ, trackParticleCount, trackSpread, trackDirectionAngle,
           trackLifetime, trackFriction, trackRadialMin, trackRadialMax, trackVelocityMin, trackVelocityMax,
           trackTangentMin, trackTangentMax, trackSpinMin, trackSpinMax, trackScaleMin, trackScaleMax,
           trackPositionDispersionX, trackPositionDispersionY, trackPositionDispersionZ) = std::tuple_cat(Tracks_);
  ColorQuad1 = Find<TkoColorQuad>("ColorQuad1");
  ColorQuad2 = Find<TkoColorQuad>("ColorQuad2");
  ColorPicker1 = Find<TkoColorPicker>("ColorPicker1");
  ColorPicker2 = Find<TkoColorPicker>("ColorPicker2");
  ColorBox1 = Find<TkoColorBox>("ColorBox1");
  ColorBox2 = Find<TkoColorBox>("ColorBox2");
  numR = Find<TkoNumberBox>("numR");
  numG = Find<TkoNumberBox>("numG");
  numB = Find<TkoNumberBox>("numB");
  numA = Find<TkoNumberBox>("numA");
  numR2 = Find<TkoNumberBox>("numR2");
  numG2 = Find<TkoNumberBox>("numG2");
  numB2 = Find<TkoNumberBox>("numB2");
  numA2 = Find<TkoNumberBox>("numA2");
  textRGBA = Find<TkoTextBox>("textRGBA");
  textRGBA2 = Find<TkoTextBox>("textRGBA2");
  partGrad = Find<TkoShape>("partGrad");
  popupBitmap = Find<TkoCompoundPopupBox>("popupBitmap");
  btnAddBitmap = Find<TkoVisualObject>("btnAddBitmap");
  imageTexture = Find<TkoImage>("imageTexture");
  resizeLayout = Find<TkoVisualObject>("resizeLayout");
  rectSelection = Find<TkoSelection>("rectSelection");
  modalLayout = Find<TkoVisualObject>("modalLayout");
  btnOK = Find<TkoVisualObject>("btnOK");
  btnCancel = Find<TkoVisualObject>("btnCancel");
  // Editor 0 edits the begin colour and editor 1 the end colour. Each pairs a picker, a swatch and
  // fields with the emitter setter that PickedColor and TypedColor call through.
  Editors_[0] = {ColorPicker1, ColorBox1, {numR, numG, numB, numA, textRGBA}, &TqeParticleEmitter::SetColorBegin};
  Editors_[1] = {ColorPicker2, ColorBox2, {numR2, numG2, numB2, numA2, textRGBA2}, &TqeParticleEmitter::SetColorEnd};
  // Created_ is set only after every control pointer is filled, just before FormCreate.
  Created_ = true;
  FormCreate();
}

TfrmParticleDesign::~TfrmParticleDesign() = default;

template <int Row>
void TfrmParticleDesign::trackChange(TkoPersistent*) {
  // Writes slider Row's clamped value into Emitter through the table's setter; there is one
  // instantiation per table row.
  Sliders[Row].Set(*Emitter, SliderValue(*Tracks_[Row]));
}

void TfrmParticleDesign::AddHandlers() {
  using Self = TfrmParticleDesign;
  AddHandler<&Self::rgShadeModeClick, TkoPersistent*>("rgShadeModeClick");
  // The fold expands at compile time into one AddHandler per table row, binding
  // Sliders[Row].Handler to trackChange<Row>.
  [this]<std::size_t... Row>(std::index_sequence<Row...>) {
    (AddHandler<&Self::trackChange<static_cast<int>(Row)>, TkoPersistent*>(Sliders[Row].Handler), ...);
  }
  (std::make_index_sequence<Sliders.size()>());
  AddHandler<&Self::cbBitmapListChange, TkoPersistent*>("cbBitmapListChange");
  AddHandler<&Self::ColorQuad1Change, TkoPersistent*>("ColorQuad1Change");
  AddHandler<&Self::ColorQuad2Change, TkoPersistent*>("ColorQuad2Change");
  AddHandler<&Self::numRChange, TkoPersistent*>("numRChange");
  AddHandler<&Self::numR2Change, TkoPersistent*>("numR2Change");
  AddHandler<&Self::textRGBAChange, TkoPersistent*>("textRGBAChange");
  AddHandler<&Self::textRGBA2Change, TkoPersistent*>("textRGBA2Change");
  AddHandler<&Self::rectSelectionChange, TkoPersistent*>("rectSelectionChange");
  AddHandler<&Self::btnAddBitmapClick, TkoPersistent*>("btnAddBitmapClick");
  AddHandler<&Self::Button1Click, TkoPersistent*>("Button1Click");
  AddHandler<&Self::btnCancelClick, TkoPersistent*>("btnCancelClick");
  AddHandler<&Self::rgFillModeClick, TkoPersistent*>("rgFillModeClick");
  AddHandler<&Self::tbBitmaptileXChange, TkoPersistent*>("tbBitmaptileXChange");
  AddHandler<&Self::tbBitmaptileYChange, TkoPersistent*>("tbBitmaptileYChange");
  AddHandler<&Self::checkLightChange, TkoPersistent*>("checkLightChange");
  // The last two arguments of the plane's mouse events are the ray that PlaneHit intersects with
  // Plane1.
  AddHandler<&Self::Plane1MouseDown, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
             const TqeVector&>("Plane1MouseDown");
  AddHandler<&Self::Plane1MouseMove, TkoPersistent*, TkoShiftState, float, float, const TqeVector&, const TqeVector&>(
      "Plane1MouseMove");
  AddHandler<&Self::Plane1MouseUp, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
             const TqeVector&>("Plane1MouseUp");
}

// --- the window ---

int TfrmParticleDesign::ShowModal() { return RunModal(*qeScene1); }

// Hides the window, ending ShowModal with Result.
void TfrmParticleDesign::Close(int Result) { CloseWith(Result); }

void TfrmParticleDesign::Button1Click(TkoPersistent*) { Close(mrOk); }

void TfrmParticleDesign::btnCancelClick(TkoPersistent*) { Close(mrCancel); }

void TfrmParticleDesign::FormCreate() {
  // The colours stored in the form's two swatches are shown in the pickers, fields and gradient;
  // nothing is written into the emitter.
  FillBitmapList();
  ShowColor(0, ColorBox1->GetColor());
  ShowColor(1, ColorBox2->GetColor());
}

// --- the scene whose bitmaps are offered ---

void TfrmParticleDesign::FillBitmapList() {
  // Handlers are held so refilling the list does not run cbBitmapListChange. The popup's value is
  // not set here.
  const TkoHoldHandlers Updating(Updating_);
  FillBitmapNames(*popupBitmap->GetPopupBox()->GetItems(), GetBitmapScene());
}

// --- loading an emitter ---

void TfrmParticleDesign::SetEmitter(const TqeParticleEmitter* E) {
  // For a null E nothing loads, and the emitter keeps its values.
  if (!E) return;
  {
    // The bitmap is chosen with handlers held, then cbBitmapListChange runs directly. It must run
    // before the rectangle is placed below, because it sizes resizeLayout to the bitmap, and that
    // width and height scale the rectangle.
    const TkoHoldHandlers Updating(Updating_);
    TkoWideStrings& Items = *popupBitmap->GetPopupBox()->GetItems();
    popupBitmap->SetValue(E->GetBitmap().empty() ? 0 : FindBitmapName(Items, E->GetBitmap()));
  }
  cbBitmapListChange(nullptr);
  // The rest loads with handlers held, so the sliders and colour fields do not write half-loaded
  // values into Emitter.
  const TkoHoldHandlers Updating(Updating_);
  popupBlendMode->SetValue(static_cast<int32_t>(E->GetBlendingMode()));
  for (std::size_t I = 0; I < Sliders.size(); ++I) Tracks_[I]->SetValue(Sliders[I].Get(*E));
  // The emitter keeps its colours as text, and qeTextToColor gives the controls their colour.
  ShowColor(0, qeTextToColor(E->GetColorBegin()));
  ShowColor(1, qeTextToColor(E->GetColorEnd()));
  // The emitter's rect is in fractions of the texture. A left edge of 0.25 on a layout 256 wide
  // places the selection's left at 64.
  const float W = resizeLayout->GetWidth(), H = resizeLayout->GetHeight();
  const TkoBounds& R = *E->GetRect();
  rectSelection->SetBounds(R.GetLeft() * W, R.GetTop() * H, (R.GetRight() - R.GetLeft()) * W,
                           (R.GetBottom() - R.GetTop()) * H);
  // Emitter takes all of E only after the controls are set, so its values come from E and not from
  // the controls.
  Emitter->Assign(*E);
  // What the sliders cannot show (no number) is what the sliders hold.
  for (std::size_t I = 0; I < Sliders.size(); ++I)
    if (!std::isfinite(Sliders[I].Get(*Emitter))) Sliders[I].Set(*Emitter, SliderValue(*Tracks_[I]));
}

// --- the left panel ---

void TfrmParticleDesign::rgShadeModeClick(TkoPersistent*) {
  // Popup value 1 selects blending; any other value, out-of-range ones included, selects additive.
  Emitter->SetBlendingMode(popupBlendMode->GetValue() == 1 ? TqeBlendingMode::qeBlendBlend
                                                           : TqeBlendingMode::qeBlendAdditive);
}

void TfrmParticleDesign::rgFillModeClick(TkoPersistent*) {}
void TfrmParticleDesign::tbBitmaptileXChange(TkoPersistent*) {}
void TfrmParticleDesign::tbBitmaptileYChange(TkoPersistent*) {}
void TfrmParticleDesign::checkLightChange(TkoPersistent*) {}

// --- the texture ---

void TfrmParticleDesign::cbBitmapListChange(TkoPersistent*) {
  const TkoWideStrings& Items = *popupBitmap->GetPopupBox()->GetItems();
  const int32_t Index = popupBitmap->GetValue();
  // Only an index from 1 to the last entry gives a name. Entry 0, a negative index or a
  // past-the-end index clear the emitter's bitmap.
  const std::string Name = Index > 0 && Index < Items.GetCount() ? WideToUtf8(Items.Get(Index)) : std::string();
  // The name is stored before the lookup, so a name with no bitmap resource is kept even though no
  // texture is shown.
  Emitter->SetBitmap(Name);
  const TkoHoldHandlers Updating(Updating_);
  if (TqeBitmap* Found = qeFindBitmapResource(Name)) {
    imageTexture->SetBitmap(&Found->Pixels());
    const float W = static_cast<float>(Found->GetWidth()), H = static_cast<float>(Found->GetHeight());
    // resizeLayout is unaligned while it takes the bitmap's pixel size, then aligned again. It is
    // centred at that size when imageTexture is larger in both width and height, and fitted
    // otherwise. A 64×64 bitmap in a 300×200 image is centred; a 512×128 bitmap is fitted.
    resizeLayout->SetAlign(TkoAlign::maNone);
    resizeLayout->SetBounds(0, 0, W, H);
    const bool Larger = imageTexture->GetWidth() > W && imageTexture->GetHeight() > H;
    resizeLayout->SetAlign(Larger ? TkoAlign::maCenter : TkoAlign::maFit);
    // The texture rectangle can be edited only while a texture is shown.
    rectSelection->SetVisible(true);
  } else {
    // A 1×1 bitmap replaces the texture when no resource matches, so the previous picture is not
    // left showing.
    const TkoBitmap Empty(1, 1);
    imageTexture->SetBitmap(&Empty);
    rectSelection->SetVisible(false);
  }
  imageTexture->Repaint();
}

void TfrmParticleDesign::rectSelectionChange(TkoPersistent*) {
  const float W = resizeLayout->GetWidth(), H = resizeLayout->GetHeight();
  // A zero, negative or NaN layout size returns before the division, and the emitter's rect stays
  // as it was.
  if (!(W > 0) || !(H > 0)) return;
  const TkoRect R = rectSelection->GetParentedRect();
  // Each edge becomes a fraction of the layout, clamped to 0..1, with non-finite values as 0. A
  // right edge of 320 on a layout 256 wide gives 1.
  const auto Unit = [](float V) { return std::isfinite(V) ? std::clamp(V, 0.f, 1.f) : 0.f; };
  Emitter->GetRect()->SetRect({Unit(R.Left / W), Unit(R.Top / H), Unit(R.Right / W), Unit(R.Bottom / H)});
}

void TfrmParticleDesign::btnAddBitmapClick(TkoPersistent*) {
  AddBitmap(*popupBitmap, [this] { cbBitmapListChange(nullptr); });
}

// --- the colours ---

void TfrmParticleDesign::ShowColor(int Stop, TkoColor Color) {
  // Stop must be 0 or 1, the two editors.
  const TColorEditor& E = Editors_[Stop];
  // Held handlers keep the picker, swatch and fields from writing back into the emitter.
  const TkoHoldHandlers Updating(Updating_);
  E.Picker->SetColor(Color);
  E.Box->SetColor(Color);
  E.Fields.Show(Color);
  // The gradient point numbered Stop takes the colour when it exists. Without it the gradient is
  // still repainted unchanged.
  if (TkoGradientPoint* Point = partGrad->GetFill()->GetGradient()->GetPoints()->GetPoint(Stop))
    Point->SetIntColor(Color);
  partGrad->Repaint();
}

void TfrmParticleDesign::PickedColor(int Stop) {
  const TColorEditor& E = Editors_[Stop];
  // The picked colour is read from the editor's swatch and stored as text through SetColorBegin or
  // SetColorEnd.
  const TkoColor Color = E.Box->GetColor();
  (Emitter->*E.SetColor)(qeColorToText(Color));
  ShowColor(Stop, Color);
}

void TfrmParticleDesign::TypedColor(int Stop, TkoColor Color) {
  // Stored as typed: the picker only follows, so hue, saturation and lightness do not
  // round the colour.
  const TColorEditor& E = Editors_[Stop];
  (Emitter->*E.SetColor)(qeColorToText(Color));
  ShowColor(Stop, Color);
}

// Each quad, number box and text box handler passes its editor's index (0 begin, 1 end) and, for
// typed input, the colour read from that editor's fields.
void TfrmParticleDesign::ColorQuad1Change(TkoPersistent*) { PickedColor(0); }
void TfrmParticleDesign::ColorQuad2Change(TkoPersistent*) { PickedColor(1); }
void TfrmParticleDesign::numRChange(TkoPersistent*) { TypedColor(0, Editors_[0].Fields.BoxesColor()); }
void TfrmParticleDesign::numR2Change(TkoPersistent*) { TypedColor(1, Editors_[1].Fields.BoxesColor()); }
void TfrmParticleDesign::textRGBAChange(TkoPersistent*) { TypedColor(0, Editors_[0].Fields.TextColor()); }
void TfrmParticleDesign::textRGBA2Change(TkoPersistent*) { TypedColor(1, Editors_[1].Fields.TextColor()); }

// --- dragging the emitter over the plane ---

bool TfrmParticleDesign::PlaneHit(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) const {
  // The hit counts only when the ray meets Plane1 and every coordinate is finite; a NaN or
  // infinite coordinate refuses it.
  if (!Plane1->RayCastIntersect(RayPos, RayDir, Hit)) return false;
  return std::isfinite(Hit.X) && std::isfinite(Hit.Y) && std::isfinite(Hit.Z);
}

void TfrmParticleDesign::Plane1MouseDown(TkoPersistent*, TkoMouseButton Button, TkoShiftState, float, float,
                                         const TqeVector& RayPos, const TqeVector& RayDir) {
  TqeVector Hit{};
  // Only a left press that hits the plane starts a drag. The emitter glides to the hit in X and Z
  // over 0.2, keeping its Y.
  if (Button != TkoMouseButton::mbLeft || !PlaneHit(RayPos, RayDir, Hit)) return;
  Emitter->AnimateFloat("Position.X", Hit.X, 0.2f);
  Emitter->AnimateFloat("Position.Z", Hit.Z, 0.2f);
  Dragging_ = true;
}

void TfrmParticleDesign::Plane1MouseMove(TkoPersistent*, TkoShiftState, float, float, const TqeVector& RayPos,
                                         const TqeVector& RayDir) {
  TqeVector Hit{};
  // Without a drag in progress, or without a hit, the move changes nothing.
  if (!Dragging_ || !PlaneHit(RayPos, RayDir, Hit)) return;
  // The glide to the press point would pull the emitter back from under the pointer.
  Emitter->StopPropertyAnimation("Position.X");
  Emitter->StopPropertyAnimation("Position.Z");
  // SetVector sets all three coordinates, so while dragging the emitter's Y also becomes the hit's
  // Y.
  Emitter->GetPosition()->SetVector(Hit);
}

void TfrmParticleDesign::Plane1MouseUp(TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                       const TqeVector&) {
  // On release the emitter glides back to 0 in X and Z over 0.3. Its Y keeps what the last move
  // set.
  if (!Dragging_) return;
  Emitter->AnimateFloat("Position.X", 0, 0.3f);
  Emitter->AnimateFloat("Position.Z", 0, 0.3f);
  Dragging_ = false;
}

// --- the dialog ---

TqeParticleDialog::TqeParticleDialog(TkoComponent* Owner)
    : TkoComponent(Owner), Emitter_(new TqeParticleEmitter(this)) {}

void TqeParticleDialog::SetEmitter(const TqeParticleEmitter* Value) {
  // For a null Value the dialog's emitter is left as it was.
  if (Value) Emitter_->Assign(*Value);
}

bool TqeParticleDialog::Execute(TqeScene* Scene) {
  // If the dialog is destroyed while the modal loop runs, Execute returns false without touching
  // its members.
  const TkoAliveGuard Alive(this);
  const TkoOwned<TfrmParticleDesign> Designer(new TfrmParticleDesign(nullptr));
  // Designer_ points at the designer only while it is shown; the designer itself is destroyed when
  // Execute returns.
  Designer_ = Designer.get();
  Designer->SetScene(Scene);
  Designer->modalLayout->SetVisible(true);
  // The designer edits its own Emitter, loaded from a copy of the dialog's emitter.
  Designer->SetEmitter(Emitter_);
  // OK is the only result that counts as accepted.
  const bool Ok = Designer->ShowModal() == mrOk;
  if (!Alive) return false;
  Designer_ = nullptr;
  // Cancel keeps the dialog's emitter as it was given.
  if (Ok) Emitter_->Assign(*Designer->Emitter);
  return Ok;
}

// Runs with the default Execute argument. Its result is dropped, and 0 is returned after OK and
// after Cancel alike.
int RunParticleDesigner() {
  const TkoOwned<TqeParticleDialog> Dialog(new TqeParticleDialog(nullptr));
  Dialog->Execute();
  return 0;
}

}  // namespace ko::design

// SPDX-License-Identifier: MIT
// The particle designer without a window: every slider and both colour editors set the
// preview emitter within the sliders' ranges (never NaN), loading an emitter shows it and
// leaves its values alone, the texture panel follows the chosen named bitmap, and a scene
// freed while the designer is open only takes its bitmaps off the list.
#include "design/particle_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "tests/design/scene_designer_fixture.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/gradient.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/selection.h"
#include "vector/host/shapes/shape.h"

namespace ko::design_test {
namespace {

using design::TfrmParticleDesign;
using design::TqeParticleDialog;

// Fixture over the shared scene-designer fixture, which supplies Designer and Host; the helpers
// below read state back out of the designer's controls so the tests check what a user would see.
class ParticleDesignTest : public SceneDesignerTest<TfrmParticleDesign> {
 protected:
  // The designer's own preview emitter, which every slider and editor writes to; tests compare
  // against it rather than against an emitter they passed in.
  TqeParticleEmitter& Preview() const { return *Designer->Emitter; }
  // Names in the bitmap popup, converted from wide strings to UTF-8 so they compare against plain
  // string literals.
  std::vector<std::string> Listed() const {
    std::vector<std::string> Names;
    const TkoWideStrings& Items = *Designer->popupBitmap->GetPopupBox()->GetItems();
    for (int I = 0; I < Items.GetCount(); ++I) Names.push_back(WideToUtf8(Items.Get(I)));
    return Names;
  }
  // Selecting by index goes through the popup's SetValue, so the designer reacts as if the user
  // picked the item.
  void Choose(int Index) { Designer->popupBitmap->SetValue(Index); }
  // ARGB integer colour of gradient stop Index in the colour preview; stop 0 follows the begin
  // colour and stop 1 the end colour, as the loading test checks.
  TkoColor GradientStop(int Index) const {
    return Designer->partGrad->GetFill()->GetGradient()->GetPoints()->GetPoint(Index)->GetIntColor();
  }
};

// Checks the form loaded from its stored layout: no form errors, the expected caption and client
// size, the modal layout hidden, only "(empty)" in the bitmap list, and the preview's starting
// rate and end colour.
TEST_F(ParticleDesignTest, TheStoredFormIsWhole) {
  // gtest evaluates the streamed message only when the assertion fails, so front() is never called
  // on an empty error list.
  EXPECT_TRUE(Designer->GetFormErrors().empty()) << Designer->GetFormErrors().front();
  EXPECT_EQ(Designer->GetCaption(), u"Particle FX Designer");
  EXPECT_EQ(Designer->GetClientWidth(), 938);
  EXPECT_EQ(Designer->GetClientHeight(), 562);
  EXPECT_FALSE(Designer->modalLayout->GetVisible());
  EXPECT_EQ(Listed(), std::vector<std::string>{"(empty)"});
  EXPECT_FLOAT_EQ(Preview().GetParticlePerSecond(), 20);
  EXPECT_EQ(Preview().GetColorEnd(), "#00FFFFFF");
}

// Table-driven: each case names a slider by pointer to member, a value inside its range, and a
// reader for the emitter property that slider must set.
TEST_F(ParticleDesignTest, EachSliderSetsItsOwnProperty) {
  struct TCase {
    // Pointer to a TfrmParticleDesign data member, so one loop can reach any slider on whichever
    // designer instance the fixture made.
    TkoCompoundTrackBar* TfrmParticleDesign::*Track;
    float Value;
    std::function<float(const TqeParticleEmitter&)> Read;
  };
  const TCase Cases[] = {
      {&TfrmParticleDesign::trackParticleCount, 120, [](auto& E) { return E.GetParticlePerSecond(); }},
      {&TfrmParticleDesign::trackLifetime, 4.5f, [](auto& E) { return E.GetLifeTime(); }},
      {&TfrmParticleDesign::trackSpread, 90, [](auto& E) { return E.GetSpreadAngle(); }},
      {&TfrmParticleDesign::trackDirectionAngle, 45, [](auto& E) { return E.GetDirectionAngle(); }},
      {&TfrmParticleDesign::trackVelocityMin, 1.5f, [](auto& E) { return E.GetVelocityMin(); }},
      {&TfrmParticleDesign::trackVelocityMax, 3, [](auto& E) { return E.GetVelocityMax(); }},
      {&TfrmParticleDesign::trackTangentMin, 2, [](auto& E) { return E.GetTangentVelMin(); }},
      {&TfrmParticleDesign::trackTangentMax, 7, [](auto& E) { return E.GetTangentVelMax(); }},
      {&TfrmParticleDesign::trackRadialMin, -2, [](auto& E) { return E.GetCentrifugalVelMin(); }},
      {&TfrmParticleDesign::trackRadialMax, -1, [](auto& E) { return E.GetCentrifugalVelMax(); }},
      {&TfrmParticleDesign::trackFriction, 0.5f, [](auto& E) { return E.GetFriction(); }},
      {&TfrmParticleDesign::trackSpinMin, 180, [](auto& E) { return E.GetSpinBegin(); }},
      {&TfrmParticleDesign::trackSpinMax, 720, [](auto& E) { return E.GetSpinEnd(); }},
      {&TfrmParticleDesign::trackScaleMin, 2, [](auto& E) { return E.GetScaleBegin(); }},
      {&TfrmParticleDesign::trackScaleMax, 0.5f, [](auto& E) { return E.GetScaleEnd(); }},
      {&TfrmParticleDesign::trackGravityX, -3, [](auto& E) { return E.GetGravity()->GetX(); }},
      {&TfrmParticleDesign::trackGravityY, 2, [](auto& E) { return E.GetGravity()->GetY(); }},
      {&TfrmParticleDesign::trackGravityZ, 9, [](auto& E) { return E.GetGravity()->GetZ(); }},
      {&TfrmParticleDesign::trackPositionDispersionX, 1, [](auto& E) { return E.GetPositionDispersion()->GetX(); }},
      {&TfrmParticleDesign::trackPositionDispersionY, 3, [](auto& E) { return E.GetPositionDispersion()->GetY(); }},
      {&TfrmParticleDesign::trackPositionDispersionZ, 5, [](auto& E) { return E.GetPositionDispersion()->GetZ(); }},
  };
  for (const TCase& Case : Cases) {
    // Applies the member pointer to the designer object to get that case's slider.
    TkoCompoundTrackBar& Track = *(Designer.get()->*Case.Track);
    Track.SetValue(Case.Value);
    // A 1e-4 tolerance allows for float rounding inside the slider; the slider's name labels any
    // failure.
    EXPECT_NEAR(Case.Read(Preview()), Case.Value, 1e-4f) << Track.GetName();
  }
  // Each dispersion slider writes its own axis only.
  EXPECT_FLOAT_EQ(Preview().GetPositionDispersion()->GetY(), 3);
  // The Z case ran last in the table, so X and Y still holding 1 and 3 shows a later axis slider
  // left the earlier axes alone.
  EXPECT_FLOAT_EQ(Preview().GetPositionDispersion()->GetX(), 1);
  // Index 1 of the blend popup maps to qeBlendBlend and index 0 to qeBlendAdditive; switching to 1
  // and back to 0 proves both directions are applied, not only the starting value.
  Designer->popupBlendMode->SetValue(1);
  EXPECT_EQ(Preview().GetBlendingMode(), TqeBlendingMode::qeBlendBlend);
  Designer->popupBlendMode->SetValue(0);
  EXPECT_EQ(Preview().GetBlendingMode(), TqeBlendingMode::qeBlendAdditive);
}

// Out-of-range and non-finite input must end up clamped to the slider's limits in the emitter: max
// float becomes 500 particles per second, minus max float becomes 1, infinity on gravity Z becomes
// 10, and a lifetime of -1 becomes 0.1.
TEST_F(ParticleDesignTest, ExtremeSliderValuesAreHeldWithinTheRange) {
  const float Huge = std::numeric_limits<float>::max(), NaN = std::numeric_limits<float>::quiet_NaN();
  Designer->trackParticleCount->SetValue(Huge);
  EXPECT_FLOAT_EQ(Preview().GetParticlePerSecond(), 500);
  Designer->trackParticleCount->SetValue(-Huge);
  EXPECT_FLOAT_EQ(Preview().GetParticlePerSecond(), 1);
  // NaN has no side to clamp toward, so only a finite friction is required.
  Designer->trackFriction->SetValue(NaN);
  EXPECT_TRUE(std::isfinite(Preview().GetFriction()));
  Designer->trackGravityZ->SetValue(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(Preview().GetGravity()->GetZ(), 10);
  Designer->trackLifetime->SetValue(-1);
  EXPECT_NEAR(Preview().GetLifeTime(), 0.1f, 1e-5f);
}

TEST_F(ParticleDesignTest, LoadingAnEmitterShowsItAndThePreviewTakesIt) {
  // A separate emitter with no owner, held by TkoOwned for the test's lifetime, stands for one
  // loaded from a scene.
  const TkoOwned<TqeParticleEmitter> Owned(new TqeParticleEmitter(nullptr));
  TqeParticleEmitter& Given = *Owned;
  Given.SetParticlePerSecond(200);
  Given.SetSpreadAngle(30);
  Given.SetFriction(1.5f);
  Given.SetColorBegin("#FF102030");
  Given.SetColorEnd("#80405060");
  Given.GetPositionDispersion()->SetY(4);
  Given.SetBlendingMode(TqeBlendingMode::qeBlendBlend);
  // A value no slider can show reaches the preview as the slider's value, not as NaN.
  Given.SetVelocityMax(std::numeric_limits<float>::quiet_NaN());
  // Loading must carry every value into the sliders, popups, colour text boxes, byte boxes and
  // gradient stops, and from there into the preview.
  Designer->SetEmitter(&Given);
  EXPECT_FLOAT_EQ(Designer->trackParticleCount->GetValue(), 200);
  EXPECT_FLOAT_EQ(Designer->trackSpread->GetValue(), 30);
  EXPECT_FLOAT_EQ(Designer->trackPositionDispersionY->GetValue(), 4);
  // The qeBlendBlend set on Given shows as popup index 1, the inverse of the mapping in the slider
  // test.
  EXPECT_EQ(Designer->popupBlendMode->GetValue(), 1);
  EXPECT_EQ(Designer->textRGBA->GetText(), u"#FF102030");
  EXPECT_EQ(Designer->textRGBA2->GetText(), u"#80405060");
  // numA2 shows the alpha byte of the end colour: 0x80 from "#80405060" is 128.
  EXPECT_FLOAT_EQ(Designer->numA2->GetValue(), 128);
  EXPECT_EQ(GradientStop(0), 0xFF102030u);
  EXPECT_EQ(GradientStop(1), 0x80405060u);
  EXPECT_FLOAT_EQ(Preview().GetParticlePerSecond(), 200);
  EXPECT_FLOAT_EQ(Preview().GetFriction(), 1.5f);
  // Shown exactly, not rounded through the picker.
  EXPECT_EQ(Preview().GetColorBegin(), "#FF102030");
  EXPECT_EQ(Preview().GetColorEnd(), "#80405060");
  // The NaN velocity maximum on Given comes through as a finite value, per the comment above the
  // SetVelocityMax call.
  EXPECT_TRUE(std::isfinite(Preview().GetVelocityMax()));
  // Given still has its begin colour after loading, so the designer did not write back into the
  // emitter it was given.
  EXPECT_EQ(Given.GetColorBegin(), "#FF102030");
}

// Colours typed into a text box or byte box, or picked on the second colour picker, must reach the
// begin or end colour of the preview and only that end.
TEST_F(ParticleDesignTest, ColoursTypedOrPickedReachTheirEndOfTheEmitter) {
  Type(Designer->textRGBA, u"#FF0000FF");
  Type(Designer->textRGBA2, u"#FF00FF00");
  EXPECT_EQ(Preview().GetColorEnd(), "#FF00FF00");
  EXPECT_EQ(Preview().GetColorBegin(), "#FF0000FF");
  // The green byte of "#FF00FF00" is FF, so the end colour's G box shows 255.
  EXPECT_FLOAT_EQ(Designer->numG2->GetValue(), 255);
  EXPECT_EQ(GradientStop(1), 0xFF00FF00u);
  // The byte boxes, exactly.
  Type(Designer->numR, u"1");
  Type(Designer->numA, u"7");
  EXPECT_EQ(Preview().GetColorBegin(), "#070100FF");
  EXPECT_EQ(Designer->textRGBA->GetText(), u"#070100FF");
  // A colour picked on the strip: the swatch's colour.
  Designer->ColorPicker2->SetHue(0);
  EXPECT_EQ(Preview().GetColorEnd(), ColorToText(Designer->ColorBox2->GetColor()));
  // The end text box shows the same text as the emitter, converted to wide for comparison.
  EXPECT_EQ(Designer->textRGBA2->GetText(), Utf8ToWide(Preview().GetColorEnd()));
  EXPECT_EQ(Preview().GetColorBegin(), "#070100FF");
}

// With the fixture's scene attached, its bitmap "wood" is listed after "(empty)"; choosing it sets
// the preview's bitmap name, shows the 64-pixel-wide picture and the selection frame.
TEST_F(ParticleDesignTest, TheTextureFollowsTheChosenBitmap) {
  Designer->SetScene(Host.get());
  // ASSERT stops the test before Choose(1) if the list lacks the second item.
  ASSERT_EQ(Listed(), (std::vector<std::string>{"(empty)", "wood"}));
  Choose(1);
  EXPECT_EQ(Preview().GetBitmap(), "wood");
  EXPECT_EQ(Designer->imageTexture->GetBitmap()->GetWidth(), 64);
  EXPECT_TRUE(Designer->rectSelection->GetVisible());
  // The frame gives the texture rectangle in 0..1.
  Designer->rectSelection->SetBounds(16, 8, 32, 16);
  // The change handler is called directly, as a drag of the frame would, so the preview's rect is
  // recomputed from the new bounds.
  Designer->rectSelectionChange(Designer->rectSelection);
  const TkoBounds& R = *Preview().GetRect();
  EXPECT_FLOAT_EQ(R.GetLeft(), 16 / Designer->resizeLayout->GetWidth());
  EXPECT_FLOAT_EQ(R.GetRight(), 48 / Designer->resizeLayout->GetWidth());
  // "(empty)" clears the bitmap, shrinks the preview and hides the frame.
  Choose(0);
  EXPECT_EQ(Preview().GetBitmap(), "");
  // After clearing, the texture preview holds a 1x1 picture rather than the last bitmap.
  EXPECT_EQ(Designer->imageTexture->GetBitmap()->GetWidth(), 1);
  EXPECT_EQ(Designer->imageTexture->GetBitmap()->GetHeight(), 1);
  EXPECT_FALSE(Designer->rectSelection->GetVisible());
}

// An emitter naming a bitmap the scene's list lacks leaves the popup at -1, no frame, a 1-pixel
// preview, and its bitmap name unchanged in the preview.
TEST_F(ParticleDesignTest, AnUnlistedBitmapSelectsNothingAndIsKept) {
  Designer->SetScene(Host.get());
  const TkoOwned<TqeParticleEmitter> Owned(new TqeParticleEmitter(nullptr));
  TqeParticleEmitter& Given = *Owned;
  Given.SetBitmap("stone");
  Designer->SetEmitter(&Given);
  EXPECT_EQ(Designer->popupBitmap->GetValue(), -1);
  EXPECT_FALSE(Designer->rectSelection->GetVisible());
  EXPECT_EQ(Designer->imageTexture->GetBitmap()->GetWidth(), 1);
  EXPECT_EQ(Preview().GetBitmap(), "stone");
}

// Freeing the scene under an open designer must clear its scene pointer and drop the scene's
// bitmaps from the list while the rest of the designer keeps working.
TEST_F(ParticleDesignTest, ASceneFreedWhileOpenOnlyLeavesTheList) {
  Designer->SetScene(Host.get());
  Choose(1);
  // Frees the fixture's scene after the designer has chosen one of its bitmaps.
  Host.reset();
  EXPECT_EQ(Designer->GetBitmapScene(), nullptr);
  EXPECT_EQ(Listed(), std::vector<std::string>{"(empty)"});
  // "Add..." without a scene does nothing (it would show the bitmap editor).
  Designer->btnAddBitmapClick(nullptr);
  Designer->trackSpread->SetValue(10);
  EXPECT_FLOAT_EQ(Preview().GetSpreadAngle(), 10);
}

// SetEmitter on the dialog keeps its own copy: changing Given from 12 to 13 afterwards leaves the
// dialog's emitter at 12, and the dialog reports no designer.
TEST_F(ParticleDesignTest, TheDialogKeepsItsOwnCopy) {
  const TkoOwned<TqeParticleDialog> Dialog(new TqeParticleDialog(nullptr));
  const TkoOwned<TqeParticleEmitter> Owned(new TqeParticleEmitter(nullptr));
  TqeParticleEmitter& Given = *Owned;
  Given.SetSpreadAngle(12);
  Dialog->SetEmitter(&Given);
  EXPECT_FLOAT_EQ(Dialog->GetEmitter()->GetSpreadAngle(), 12);
  Given.SetSpreadAngle(13);
  EXPECT_FLOAT_EQ(Dialog->GetEmitter()->GetSpreadAngle(), 12);
  EXPECT_EQ(Dialog->GetDesigner(), nullptr);
}

}  // namespace
}  // namespace ko::design_test

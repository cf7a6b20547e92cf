// SPDX-License-Identifier: MIT
// The material designer without a window: its preview turns, every control writes into
// both preview objects and the edited material at once, the colour list switches between
// the ambient and the diffuse colour, loading a material changes nothing in it, and a
// material or scene freed while the designer is open is written or offered no more.
#include "design/material_design.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/animation/qe_ani.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "tests/design/scene_designer_fixture.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/wide_strings.h"

namespace ko::design_test {
namespace {

using design::TfrmMaterialDesign;
using design::TqeMaterialDialog;

// The edited material is that of a cube in the caller's scene.
class MaterialDesignTest : public SceneDesignerTest<TfrmMaterialDesign> {
 protected:
  // The base SetUp runs first because the cube needs Host and HostRoot from the fixture.
  void SetUp() override {
    SceneDesignerTest::SetUp();
    // Owned by Host, so it goes with the scene unless a test frees it first.
    Edited = new TqeCube(Host.get());
    Edited->SetParent(HostRoot);
  }
  TqeMaterial& Material() const { return *Edited->GetMaterial(); }
  // Index 0 picks Cube1 and any other index Cube2; each preview cube has its own material.
  TqeMaterial& Preview(int Index) const { return *(Index == 0 ? Designer->Cube1 : Designer->Cube2)->GetMaterial(); }

  TqeCube* Edited = nullptr;
};

TEST_F(MaterialDesignTest, TheStoredFormIsWholeAndItsPreviewTurns) {
  EXPECT_TRUE(Designer->GetFormErrors().empty()) << Designer->GetFormErrors().front();
  EXPECT_EQ(Designer->GetCaption(), u"Material Designer");
  EXPECT_EQ(Designer->GetClientWidth(), 640);
  EXPECT_EQ(Designer->GetClientHeight(), 422);
  EXPECT_FALSE(Designer->modalLayout->GetVisible());
  // Both preview animations turn about Z from 0 to 360 over 10 seconds, looping.
  for (TqeFloatAnimation* Turn : {Designer->rotate, Designer->FloatAnimation1}) {
    EXPECT_EQ(Turn->GetPropertyName(), "RotateAngle.Z");
    EXPECT_FLOAT_EQ(Turn->GetStartValue(), 0);
    EXPECT_FLOAT_EQ(Turn->GetStopValue(), 360);
    EXPECT_FLOAT_EQ(Turn->GetDuration(), 10);
    EXPECT_TRUE(Turn->GetLoop());
    EXPECT_TRUE(Turn->GetEnabled());
  }
  // The colour list has two entries and starts on the second, the diffuse one. The preview starts
  // with diffuse "#FF6839E4".
  EXPECT_EQ(Designer->colorList->GetItemIndex(), 1);
  EXPECT_EQ(Preview(0).GetDiffuse(), "#FF6839E4");
  EXPECT_EQ(Designer->colorList->GetCount(), 2);
}

TEST_F(MaterialDesignTest, EveryControlWritesIntoTheMaterialAtOnce) {
  Designer->SetMaterial(&Material());
  Designer->SetScene(Host.get());
  Designer->popupFillMode->SetValue(1);
  // Fill mode value 1 means wireframe, and it reaches both previews and the edited material in one
  // step.
  for (TqeMaterial* M : {&Preview(0), &Preview(1), &Material()}) EXPECT_EQ(M->GetFillMode(), TqeFillMode::qeWireframe);
  Designer->popupShadeMode->SetValue(0);
  EXPECT_EQ(Material().GetShadeMode(), TqeShadeMode::qeFlat);
  Designer->popupModulation->SetValue(1);
  EXPECT_EQ(Material().GetBitmapMode(), TqeTexMode::qeTexReplace);
  Designer->trackTileX->SetValue(2.4f);
  EXPECT_NEAR(Material().GetBitmapTileX(), 2.4f, 1e-5f);
  // Tile Y is clamped: float max gives 10, and a NaN leaves the tile at 10.
  Designer->trackTileY->SetValue(std::numeric_limits<float>::max());
  EXPECT_FLOAT_EQ(Material().GetBitmapTileY(), 10);
  Designer->trackTileY->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(Material().GetBitmapTileY(), 10);
  Designer->checkLight->SetIsChecked(false);
  EXPECT_FALSE(Material().GetLighting());
  // Entry 0 clears the bitmap to "", and entry 1 is the scene's "wood" bitmap.
  ASSERT_EQ(Designer->popupBitmap->GetPopupBox()->GetItems()->GetCount(), 2);
  Designer->popupBitmap->SetValue(1);
  EXPECT_EQ(Material().GetBitmap(), "wood");
  EXPECT_EQ(Preview(1).GetBitmap(), "wood");
  Designer->popupBitmap->SetValue(0);
  EXPECT_EQ(Material().GetBitmap(), "");
}

TEST_F(MaterialDesignTest, TheColourListChoosesTheColourEdited) {
  Material().SetAmbientColor(0xFF112233u);
  Material().SetDiffuseColor(0xFF445566u);
  Designer->SetMaterial(&Material());
  Designer->colorList->SetItemIndex(0);
  EXPECT_EQ(Designer->textRGBA->GetText(), u"#FF112233");
  // With the ambient entry chosen, a hue change writes the colour box's colour into ambient only;
  // diffuse keeps 0xFF445566.
  Designer->ColorPicker1->SetHue(0.5f);
  EXPECT_EQ(Material().GetAmbientColor(), Designer->ColorBox1->GetColor());
  EXPECT_EQ(Material().GetDiffuseColor(), 0xFF445566u);
  Designer->colorList->SetItemIndex(1);
  EXPECT_EQ(Designer->textRGBA->GetText(), u"#FF445566");
  // 0x66 is 102, the blue byte of the diffuse colour.
  EXPECT_FLOAT_EQ(Designer->numB->GetValue(), 0x66);
  // The channel boxes follow: 0x68 is 104, 0x39 is 57, 0xE4 is 228 and 0xFF is 255.
  Type(Designer->textRGBA, u"#FF6839E4");
  for (TqeMaterial* M : {&Preview(0), &Preview(1), &Material()}) EXPECT_EQ(M->GetDiffuse(), "#FF6839E4");
  EXPECT_FLOAT_EQ(Designer->numR->GetValue(), 104);
  EXPECT_FLOAT_EQ(Designer->numG->GetValue(), 57);
  EXPECT_FLOAT_EQ(Designer->numB->GetValue(), 228);
  EXPECT_FLOAT_EQ(Designer->numA->GetValue(), 255);
  // Alpha 16 is 0x10, so only the leading byte changes to give "#106839E4".
  Type(Designer->numA, u"16");
  EXPECT_EQ(Material().GetDiffuse(), "#106839E4");
}

TEST_F(MaterialDesignTest, LoadingAMaterialChangesNothingInIt) {
  Material().SetAmbientColor(0xFF010203u);
  Material().SetDiffuseColor(0xFF0A0B0Cu);
  Material().SetBitmapTileX(2.4f);
  Material().SetBitmapTileY(0.05f);
  // Ambient is chosen before the material is set, so loading shows ambient without writing either
  // colour back.
  Designer->colorList->SetItemIndex(0);
  Designer->SetMaterial(&Material());
  EXPECT_EQ(Material().GetAmbientColor(), 0xFF010203u);
  EXPECT_EQ(Material().GetDiffuseColor(), 0xFF0A0B0Cu);
  EXPECT_NEAR(Material().GetBitmapTileX(), 2.4f, 1e-6f);
  EXPECT_NEAR(Material().GetBitmapTileY(), 0.05f, 1e-6f);
  // Reopened with "Ambient" still selected: the new material's ambient colour shows.
  EXPECT_EQ(Designer->colorList->GetItemIndex(), 0);
  EXPECT_EQ(Designer->textRGBA->GetText(), u"#FF010203");
  EXPECT_FLOAT_EQ(Designer->numB->GetValue(), 3);
  EXPECT_FLOAT_EQ(Designer->trackTileX->GetValue(), 2.4f);
}

TEST_F(MaterialDesignTest, AMaterialFreedWhileOpenIsWrittenNoMore) {
  Designer->SetMaterial(&Material());
  Designer->SetScene(Host.get());
  // Freeing the cube clears the designer's material. Later edits still reach the previews and
  // nothing else.
  TkoPersistent::Free(Edited);
  Edited = nullptr;
  EXPECT_EQ(Designer->GetMaterial(), nullptr);
  Designer->popupFillMode->SetValue(1);
  Type(Designer->textRGBA, u"#FF00FF00");
  Designer->trackTileX->SetValue(3);
  EXPECT_EQ(Preview(0).GetFillMode(), TqeFillMode::qeWireframe);
  // The scene going takes its bitmaps off the list.
  Host.reset();
  EXPECT_EQ(Designer->GetBitmapScene(), nullptr);
  EXPECT_EQ(Designer->popupBitmap->GetPopupBox()->GetItems()->GetCount(), 1);
  Designer->btnAddBitmapClick(nullptr);
}

TEST_F(MaterialDesignTest, TheDialogOnlyOwnsAMaterial) {
  // The dialog creates its own material, which starts with the default diffuse colour.
  const TkoOwned<TqeMaterialDialog> Dialog(new TqeMaterialDialog(nullptr));
  ASSERT_NE(Dialog->GetMaterial(), nullptr);
  EXPECT_EQ(Dialog->GetMaterial()->GetDiffuseColor(), DefaultDiffuseColor);
}

}  // namespace
}  // namespace ko::design_test

// SPDX-License-Identifier: MIT
// The brush designer without a window: each tab edits the brush of a shape in place,
// typed colours are stored exactly as typed, the gradient's angle follows its positions
// and back, "Make a Resource" names the new brush object before it joins the scene, and
// the designer lets go of a brush whose owner is freed while it is open.
#include "design/brush_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/boxes/popup_box.h"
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
#include "vector/core/controls/resources.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/position.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::design_test {
namespace {

using design::OpenBrushDesigner;
using design::SharedBrushDesigner;
using design::TkoBrushDesign;
using design::TkoBrushDialog;

// Input queries that record the text they offered before answering.
class TRecordingServices : public TkoFakePlatformServices {
 public:
  // Holds the default value offered by each query, in the order the queries were made.
  std::vector<std::u16string> Offered;
  bool InputQuery(const std::u16string& Caption, const std::u16string& Prompt, std::u16string& Value) override {
    // The value is recorded before the base class answers, because the answer is written into the
    // same Value.
    Offered.push_back(Value);
    return TkoFakePlatformServices::InputQuery(Caption, Prompt, Value);
  }
};

class BrushDesignTest : public controls_test::ControlsTest {
 protected:
  BrushDesignTest() {
    // The fixture's shape is a rectangle in the scene, and the designer starts with no brush
    // owner.
    Shape = Add<TkoRectangle>(10, 10, 50, 40);
    Design.reset(new TkoBrushDesign(nullptr));
  }
  // Tabs are chosen by their index in the tab control, as a click on the tab would choose them.
  void SelectTab(TkoTabItem* Tab) { Design->brushTabControl->SetItemIndex(Tab->GetIndex()); }
  // Typed and committed, as Enter does.
  void Type(TkoTextBox* Box, const std::string& Text) {
    // Each byte becomes one UTF-16 unit, which is right only for the ASCII text these tests type.
    Box->SetText(std::u16string(Text.begin(), Text.end()));
    Box->Change();
  }

  TRecordingServices Services;
  TkoRectangle* Shape = nullptr;
  TkoOwned<TkoBrushDesign> Design;
};

TEST_F(BrushDesignTest, TheStoredFormReadsWhole) {
  // The message is streamed only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Design->GetFormErrors().empty()) << Design->GetFormErrors().front();
  EXPECT_EQ(Design->GetCaption(), u"Brush Designer");
  EXPECT_EQ(Design->GetClientWidth(), 335);
  EXPECT_EQ(Design->GetClientHeight(), 461);
}

TEST_F(BrushDesignTest, AShapeListsFillAndStrokeAndEditsTheFirst) {
  Design->SetBrushOwner(Shape);
  EXPECT_EQ(Design->ListedBrushes(), (std::vector<TkoBrush*>{Shape->GetFill(), Shape->GetStroke()}));
  EXPECT_EQ(Design->GetBrush(), Shape->GetFill());
  // The list grows to fit its rows: 4 plus 23 for each of the two rows, 50 in all.
  EXPECT_FLOAT_EQ(Design->brushList->GetHeight(), 4 + 2 * 23);
  EXPECT_EQ(Design->brushList->GetItemIndex(), 0);
  // Choosing the second row edits the stroke.
  Design->brushList->SetItemIndex(1);
  EXPECT_EQ(Design->GetBrush(), Shape->GetStroke());
}

// Every tab sets the style of the same Fill object, so no new brush is made.
TEST_F(BrushDesignTest, TheTabsSetTheStyleOfTheBrushInPlace) {
  Design->SetBrushOwner(Shape);
  TkoBrush* Fill = Shape->GetFill();
  const std::pair<TkoTabItem*, TkoBrushStyle> Cases[] = {{Design->tabNone, TkoBrushStyle::muBrushNone},
                                                         {Design->tabGradient, TkoBrushStyle::muBrushGradient},
                                                         {Design->tabBitmap, TkoBrushStyle::muBrushBitmap},
                                                         {Design->tabRes, TkoBrushStyle::muBrushResource},
                                                         {Design->tabSolid, TkoBrushStyle::muBrushSolid}};
  for (const auto& [Tab, Style] : Cases) {
    SelectTab(Tab);
    EXPECT_EQ(Fill->GetStyle(), Style) << WideToUtf8(Tab->GetText());
    // "Make a Resource" is offered on every tab except None and Resource.
    const bool Offered = Style != TkoBrushStyle::muBrushNone && Style != TkoBrushStyle::muBrushResource;
    EXPECT_EQ(Design->btnMakeRes->GetVisible(), Offered) << WideToUtf8(Tab->GetText());
  }
}

TEST_F(BrushDesignTest, ASolidBrushShowsItsColourAndTheSquareRecolours) {
  // The colour is alpha 0x80, then red 0x33, green 0x66 and blue 0x99, as the boxes below show.
  Shape->GetFill()->SetSolidColor(0x80336699u);
  Design->SetBrushOwner(Shape);
  // Opening the brush changes nothing of it.
  EXPECT_EQ(Shape->GetFill()->GetSolidColor(), 0x80336699u);
  EXPECT_EQ(Design->brushTabControl->GetTab(Design->brushTabControl->GetItemIndex()), Design->tabSolid);
  EXPECT_EQ(Design->textSolidHex->GetText(), u"#80336699");
  EXPECT_FLOAT_EQ(Design->textSolidR->GetValue(), 0x33);
  EXPECT_FLOAT_EQ(Design->textSolidA->GetValue(), 0x80);
  // A pick in the square keeps the brush's alpha.
  Design->solidQuad->SetHue(0);
  Design->solidQuad->SetSat(1);
  Design->solidQuad->SetLum(0.5f);
  EXPECT_EQ(Shape->GetFill()->GetSolidColor(), 0x80FF0000u);
  EXPECT_EQ(Design->textSolidHex->GetText(), u"#80FF0000");
}

// Colours whose hue, saturation and lightness do not give the same bytes back.
const TkoColor TypedColors[] = {0xFF010203u, 0x7F123456u, 0x00FFFFFEu, 0xFF808081u, 0x01000000u, 0xFFFEFDFCu};

// Each colour is typed once as hex and once as four component boxes. It must arrive byte for byte,
// never passing through hue, saturation and lightness.
TEST_F(BrushDesignTest, TypedSolidColoursAreStoredExactly) {
  Design->SetBrushOwner(Shape);
  for (TkoColor Color : TypedColors) {
    Type(Design->textSolidHex, ColorToText(Color));
    EXPECT_EQ(Shape->GetFill()->GetSolidColor(), Color) << ColorToText(Color) << " typed as text";
    EXPECT_EQ(Design->textSolidHex->GetText(), Utf8ToWide(ColorToText(Color)));
  }
  for (TkoColor Color : TypedColors) {
    // The components are taken from the colour's bytes. 0x7F123456, for example, gives 127, 18, 52
    // and 86.
    Type(Design->textSolidA, std::to_string(Color >> 24));
    Type(Design->textSolidR, std::to_string((Color >> 16) & 0xFF));
    Type(Design->textSolidG, std::to_string((Color >> 8) & 0xFF));
    Type(Design->textSolidB, std::to_string(Color & 0xFF));
    EXPECT_EQ(Shape->GetFill()->GetSolidColor(), Color) << ColorToText(Color) << " typed in the boxes";
    EXPECT_EQ(Design->textSolidHex->GetText(), Utf8ToWide(ColorToText(Color)));
  }
}

TEST_F(BrushDesignTest, TypedStopColoursAreStoredExactly) {
  Shape->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
  Design->SetBrushOwner(Shape);
  for (TkoColor Color : TypedColors) {
    // Before a point is chosen, the hex box edits the gradient's first stop.
    Type(Design->textGradHex, ColorToText(Color));
    EXPECT_EQ(Shape->GetFill()->GetGradient()->GetPoints()->GetPoint(0)->GetIntColor(), Color) << ColorToText(Color);
  }
  Design->gradEditor->SetCurrentPoint(1);
  const TkoColor Color = 0x7F123456u;
  Type(Design->textGradA, "127");
  Type(Design->textGradR, "18");
  Type(Design->textGradG, "52");
  Type(Design->textGradB, "86");
  EXPECT_EQ(Shape->GetFill()->GetGradient()->GetPoints()->GetPoint(1)->GetIntColor(), Color);
  EXPECT_EQ(Design->textGradHex->GetText(), u"#7F123456");
}

// Going from (0, 1) to (1, 0) gives 45, so the angle grows as the stop rises on the screen (y
// going down). Going right gives 0 and going left gives -180.
TEST_F(BrushDesignTest, TheAngleFollowsTheGradientsDirection) {
  struct TCase {
    TkoPoint Start, Stop;
    float Angle;  // -90 is the angle button's own start
  };
  const TCase Cases[] = {{{0, 0.5f}, {1, 0.5f}, 0},
                         {{1, 0.5f}, {0, 0.5f}, -180},
                         {{0.5f, 0}, {0.5f, 1}, -90},  // vertical: left as it was
                         {{0, 1}, {1, 0}, 45}};
  for (const TCase& Case : Cases) {
    TkoBrush Brush(TkoBrushStyle::muBrushGradient, 0xFF000000u);
    Brush.GetGradient()->GetStartPosition()->SetPoint(Case.Start);
    Brush.GetGradient()->GetStopPosition()->SetPoint(Case.Stop);
    // The preset is -90, so the vertical case shows that its direction leaves the value unchanged.
    Design->gradAngle->SetValue(-90);
    Design->SetBrush(&Brush);
    EXPECT_NEAR(Design->gradAngle->GetValue(), Case.Angle, 1e-3) << Case.Stop.X << "," << Case.Stop.Y;
    // Showing the angle leaves the gradient as it was.
    EXPECT_EQ(Brush.GetGradient()->GetStartPosition()->GetPoint().X, Case.Start.X);
    // The designer lets go of the brush before the loop ends the life of this local Brush.
    Design->SetBrush(nullptr);
  }
}

TEST_F(BrushDesignTest, TurningTheAngleMovesTheBrushsGradient) {
  Shape->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
  Design->SetBrushOwner(Shape);
  // 45 puts the start at (0, 1) and the stop at (1, 0), the reverse of the mapping tested above.
  Design->gradAngle->SetValue(45);
  const TkoGradient* Gradient = Shape->GetFill()->GetGradient();
  EXPECT_NEAR(Gradient->GetStartPosition()->GetX(), 0, 2e-3);
  EXPECT_NEAR(Gradient->GetStartPosition()->GetY(), 1, 2e-3);
  EXPECT_NEAR(Gradient->GetStopPosition()->GetX(), 1, 2e-3);
  EXPECT_NEAR(Gradient->GetStopPosition()->GetY(), 0, 2e-3);
  EXPECT_EQ(Design->gradAngleLabel->GetText(), u"45");
  // Radial hides the angle.
  Design->gradKind->SetItemIndex(1);
  EXPECT_EQ(Shape->GetFill()->GetGradient()->GetStyle(), TkoGradientStyle::muRadialGradient);
  EXPECT_FALSE(Design->gradAngle->GetVisible());
}

TEST_F(BrushDesignTest, TheBitmapTabSetsPictureAndTileMode) {
  Design->SetBrushOwner(Shape);
  SelectTab(Design->tabBitmap);
  TkoBitmap Picture(3, 2);
  Picture.Clear(0xFF00FF00u);
  Design->SetBrushBitmap(Picture);
  EXPECT_EQ(Shape->GetFill()->GetBitmap()->GetBitmap()->GetWidth(), 3);
  // Row 2 of the tile list is stretched tiling; choosing it also keeps the brush style as Bitmap.
  Design->tileModeList->SetItemIndex(2);
  EXPECT_EQ(Shape->GetFill()->GetBitmap()->GetWrapMode(), TkoWrapMode::muWrapTileStretch);
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushBitmap);
}

TEST_F(BrushDesignTest, MakeAResourceNamesANewBrushObjectAndTheResourceTabUsesIt) {
  Shape->GetFill()->SetSolidColor(0xFF112233u);
  Design->SetBrushOwner(Shape);
  Services.InputAnswer = true;
  Services.InputValue = u"Ocean";
  // Each click queries a name and offers Brush1, then Brush2. The answered name becomes both the
  // resource name and the object name of a new brush object under Root, which copies the current
  // colour.
  Design->btnMakeResClick(nullptr);
  Services.InputValue = u"Sand";
  Design->btnMakeResClick(nullptr);
  EXPECT_EQ(Services.Offered, (std::vector<std::u16string>{u"Brush1", u"Brush2"}));
  std::vector<TkoBrushObject*> Made = Design->ListedResources();
  ASSERT_EQ(Made.size(), 2u);
  EXPECT_EQ(Made[0]->GetResourceName(), "Ocean");
  EXPECT_EQ(Made[0]->GetName(), "Ocean");
  EXPECT_EQ(Made[0]->GetParent(), Root);
  EXPECT_EQ(Made[0]->GetBrush()->GetSolidColor(), 0xFF112233u);
  // Choosing a resource row makes the brush refer to it.
  SelectTab(Design->tabRes);
  // Row 1 is "Sand", the second object made.
  Design->resList->SetItemIndex(1);
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushResource);
  EXPECT_EQ(Shape->GetFill()->GetResource()->GetResource(), Made[1]);
}

TEST_F(BrushDesignTest, ARefusedNameLeavesNothingBehind) {
  Design->SetBrushOwner(Shape);
  Services.InputAnswer = true;
  const int Children = Root->GetChildrenCount();
  // An empty name, a name with a leading digit and a name with a space are refused with
  // EComponentError. The object is named before it joins the scene, so no child is added.
  for (const char16_t* Name : {u"", u"1st", u"two words"}) {
    Services.InputValue = Name;
    EXPECT_THROW(Design->btnMakeResClick(nullptr), EComponentError) << WideToUtf8(Name);
    EXPECT_EQ(Root->GetChildrenCount(), Children);
  }
  // A cancelled query makes nothing either.
  Services.InputAnswer = false;
  // A cancelled query throws nothing and makes nothing.
  Design->btnMakeResClick(nullptr);
  EXPECT_EQ(Root->GetChildrenCount(), Children);
  EXPECT_TRUE(Design->ListedResources().empty());
}

TEST_F(BrushDesignTest, FreeingTheOwnerEmptiesTheDesigner) {
  Design->SetBrushOwner(Shape);
  // Freeing the owner makes the designer drop both the owner and its brush.
  TkoPersistent::Free(Shape);
  Shape = nullptr;
  EXPECT_EQ(Design->GetBrush(), nullptr);
  EXPECT_EQ(Design->GetBrushOwner(), nullptr);
  EXPECT_TRUE(Design->ListedBrushes().empty());
  // Every control still works and writes nowhere.
  Type(Design->textSolidHex, "#FF00FF00");
  SelectTab(Design->tabGradient);
  Design->gradAngle->SetValue(30);
  Design->btnMakeResClick(nullptr);
  EXPECT_EQ(Design->GetBrush(), nullptr);
}

TEST_F(BrushDesignTest, FreeingTheSceneEmptiesTheDesigner) {
  Design->SetBrushOwner(Shape);
  ASSERT_NE(Design->GetBrushScene(), nullptr);
  // The window is detached before the scene is freed.
  Window->Detach();
  Scene.reset();  // the shape goes with it
  Shape = nullptr;
  // Root went with the scene, so the fixture's pointer is cleared.
  Root = nullptr;
  EXPECT_EQ(Design->GetBrushScene(), nullptr);
  EXPECT_EQ(Design->GetBrush(), nullptr);
  EXPECT_TRUE(Design->ListedBrushes().empty());
  // With no scene, making a resource and filling the list both do nothing.
  Design->btnMakeResClick(nullptr);
  Design->FillResourceList();
  EXPECT_TRUE(Design->ListedResources().empty());
}

TEST_F(BrushDesignTest, FreeingAnEditedBrushStopsTheEditing) {
  auto* Brush = new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000u);
  // The brush has no owner, so freeing the brush itself must end the editing.
  Design->SetBrush(Brush);
  TkoPersistent::Free(Brush);
  EXPECT_EQ(Design->GetBrush(), nullptr);
  Type(Design->textSolidHex, "#FF00FF00");
  SelectTab(Design->tabGradient);
}

TEST_F(BrushDesignTest, TheDialogOffersOnlyItsStylesAndEditsItsOwnBrush) {
  // A dialog holds a brush of its own, which starts as solid 0xFF808080.
  TkoBrushDialog Dialog(nullptr);
  EXPECT_EQ(Dialog.GetBrush()->GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Dialog.GetBrush()->GetSolidColor(), 0xFF808080u);
  // With only Solid shown, every other tab and the resource-making row are hidden, and the OK
  // button is shown.
  Dialog.SetShowStyles({TkoBrushStyle::muBrushSolid});
  Dialog.Prepare(*Design);
  EXPECT_FALSE(Design->brushList->GetVisible());  // no owner
  EXPECT_TRUE(Design->btnOK->GetVisible());
  EXPECT_FALSE(Design->makeResLayout->GetVisible());
  for (TkoTabItem* Tab : {Design->tabNone, Design->tabGradient, Design->tabBitmap, Design->tabRes})
    EXPECT_FALSE(Tab->GetVisible()) << WideToUtf8(Tab->GetText());
  EXPECT_TRUE(Design->tabSolid->GetVisible());
  EXPECT_EQ(Design->GetBrush(), Dialog.GetBrush());
  Type(Design->textSolidHex, "#FF102030");
  EXPECT_EQ(Dialog.GetBrush()->GetSolidColor(), 0xFF102030u);
}

TEST_F(BrushDesignTest, TheSharedDesignerIsReusedAndClosingADialogsDesignerKeepsIt) {
  // Opening with a brush and its owner edits that brush and records the designer as the shared
  // one.
  TkoBrushDesign* Shared = OpenBrushDesigner(Shape->GetStroke(), Shape);
  EXPECT_EQ(SharedBrushDesigner(), Shared);
  EXPECT_EQ(Shared->GetBrush(), Shape->GetStroke());
  // An object: its brushes listed, none edited until a row is chosen.
  EXPECT_EQ(OpenBrushDesigner(Shape, nullptr), Shared);
  EXPECT_EQ(Shared->ListedBrushes().size(), 2u);
  EXPECT_EQ(Shared->GetBrush(), nullptr);
  Shared->brushList->SetItemIndex(1);
  EXPECT_EQ(Shared->GetBrush(), Shape->GetStroke());
  // Another designer closing (a dialog's) does not make the shared one forgotten.
  Design->Close();
  EXPECT_EQ(SharedBrushDesigner(), Shared);
  // Freeing the owner empties the shared designer; closing it frees it.
  TkoPersistent::Free(Shape);
  Shape = nullptr;
  EXPECT_EQ(Shared->GetBrush(), nullptr);
  // Closing the shared designer clears the shared pointer.
  Shared->Close();
  EXPECT_EQ(SharedBrushDesigner(), nullptr);
}

}  // namespace
}  // namespace ko::design_test

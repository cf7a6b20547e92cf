// SPDX-License-Identifier: MIT
// TkoShape through its simplest descendants: the shape rectangle, the drawing state handed
// to the canvas around painting, and what each setter repaints and marks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/vector/host/shapes/shapes_test_support.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/font.h"
#include "vector/core/values/path_data.h"
#include "vector/core/visual/effect.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shapes_basic.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {
namespace {

using shapes_test::NewShape;
using shapes_test::TRecordingScene;

// Formats a rectangle as "(Left,Top,Right,Bottom)" with FloatToDotText. The expected strings below
// show whole values with no decimals ("2") and fractions with three places ("0.500").
std::string RectText(const TkoRect& R) {
  return "(" + FloatToDotText(R.Left) + "," + FloatToDotText(R.Top) + "," + FloatToDotText(R.Right) + "," +
         FloatToDotText(R.Bottom) + ")";
}

// Worked example: a 100 by 50 ellipse with a solid stroke of thickness 4 is inset by 2 on every
// side, giving (2,2,98,48). Thickness 1 gives a 0.5 inset. A stroke style of none, or a thickness
// of 0, leaves the full local rectangle.
TEST(TkoShape, ShapeRectIsTheLocalRectInsetByHalfTheStrokeUnlessTheStrokePaintsNothing) {
  struct Case {
    TkoBrushStyle StrokeStyle;
    float Thickness;
    const char* Expected;
  };
  // The gradient case shows that any stroke style that paints causes the inset, not only a solid
  // one.
  const Case Cases[] = {
      {TkoBrushStyle::muBrushSolid, 1, "(0.500,0.500,99.500,49.500)"},
      {TkoBrushStyle::muBrushSolid, 4, "(2,2,98,48)"},
      {TkoBrushStyle::muBrushGradient, 3, "(1.500,1.500,98.500,48.500)"},
      {TkoBrushStyle::muBrushNone, 4, "(0,0,100,50)"},
      {TkoBrushStyle::muBrushSolid, 0, "(0,0,100,50)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Expected);
    // The position (7, 9) is not zero, yet every expected rectangle starts at 0,0, so the shape
    // rectangle is in local coordinates.
    TkoOwned<TkoEllipse> Shape(NewShape<TkoEllipse>(7, 9, 100, 50));
    Shape->GetStroke()->SetStyle(C.StrokeStyle);
    // Each case builds a fresh ellipse, so the style and thickness set here are the only changes
    // from the defaults.
    Shape->SetStrokeThickness(C.Thickness);
    EXPECT_EQ(RectText(Shape->GetShapeRect()), C.Expected);
  }
}

TEST(TkoShape, StartsWithALightGreyFillABlackOneUnitStrokeAndTheFirstStrokeSettings) {
  // Built with no owner and no scene, because only the starting values are read.
  TkoOwned<TkoEllipse> Shape(new TkoEllipse(nullptr));
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Shape->GetFill()->GetColor(), "#FFE0E0E0");
  EXPECT_EQ(Shape->GetStroke()->GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Shape->GetStroke()->GetColor(), "#FF000000");
  EXPECT_EQ(Shape->GetStrokeThickness(), 1);
  EXPECT_EQ(Shape->GetStrokeCap(), TkoStrokeCap::muCapFlat);
  EXPECT_EQ(Shape->GetStrokeJoin(), TkoStrokeJoin::muJoinMiter);
  EXPECT_EQ(Shape->GetStrokeDash(), TkoStrokeDash::muDashSolid);
}

// The shape passes its own brushes and stroke settings to the canvas for the draw. Afterwards it
// must put the stroke back to solid and one unit wide.
TEST(TkoShape, PaintsWithItsBrushesAndStrokeSettingsAndLeavesASolidOneUnitStroke) {
  TRecordingScene Scene;
  auto* Shape = Scene.Add<TkoEllipse>(0, 0, 40, 20);
  Shape->GetFill()->SetColor("#FFFF0000");
  Shape->GetStroke()->SetColor("#FF0000FF");
  Shape->SetStrokeThickness(3);
  Shape->SetStrokeCap(TkoStrokeCap::muCapRound);
  Shape->SetStrokeJoin(TkoStrokeJoin::muJoinBevel);
  Shape->SetStrokeDash(TkoStrokeDash::muDashDot);

  Scene.Paint(*Shape);

  // The state recorded with the DrawEllipse call is the canvas state at the moment the outline was
  // drawn, not after painting.
  const TkoRecordedState& During = Scene.Call("DrawEllipse").State;
  EXPECT_EQ(During.Fill, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFFFF0000}));
  EXPECT_EQ(During.Stroke, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFF0000FF}));
  EXPECT_EQ(During.StrokeThickness, 3);
  EXPECT_EQ(During.StrokeCap, TkoStrokeCap::muCapRound);
  EXPECT_EQ(During.StrokeJoin, TkoStrokeJoin::muJoinBevel);
  EXPECT_EQ(During.StrokeDash, TkoStrokeDash::muDashDot);
  // A dotted dash must reach the canvas as a real pattern, not just as the dash kind.
  EXPECT_FALSE(During.DashPattern.empty());

  // Copied by value, because this is the recorder's state after Paint returns, which is what later
  // drawing would inherit.
  const TkoRecordedState After = Scene.Recorder.CurrentState();
  EXPECT_EQ(After.StrokeDash, TkoStrokeDash::muDashSolid);
  EXPECT_TRUE(After.DashPattern.empty());
  EXPECT_EQ(After.StrokeThickness, 1);
}

// All ten shapes share one scene and one recorder. Checking after each paint shows that each shape
// restores the stroke itself, rather than relying on a later shape to do it.
TEST(TkoShape, EveryShapeLeavesTheCanvasStrokeSolidAndOneUnitWide) {
  TRecordingScene Scene;
  TkoShape* Shapes[] = {
      Scene.Add<TkoLine>(0, 0, 20, 20),
      Scene.Add<TkoEllipse>(0, 0, 20, 20),
      Scene.Add<TkoCircle>(0, 0, 20, 20),
      Scene.Add<TkoPie>(0, 0, 20, 20),
      Scene.Add<TkoArc>(0, 0, 20, 20),
      Scene.Add<TkoRectangle>(0, 0, 20, 20),
      Scene.Add<TkoSidesRectangle>(0, 0, 20, 20),
      Scene.Add<TkoBlurRectangle>(0, 0, 20, 20),
      Scene.Add<TkoRoundRect>(0, 0, 20, 20),
      Scene.Add<TkoBlurRoundRect>(0, 0, 20, 20),
  };
  for (TkoShape* Shape : Shapes) {
    SCOPED_TRACE(Shape->GetClassInfo().Name);
    // A thickness of 5 and a dash-dot differ from the restored values, so a shape that fails to
    // restore them is caught.
    Shape->SetStrokeThickness(5);
    Shape->SetStrokeDash(TkoStrokeDash::muDashDashDot);
    Scene.Paint(*Shape);
    EXPECT_EQ(Scene.Recorder.GetStrokeDash(), TkoStrokeDash::muDashSolid);
    EXPECT_EQ(Scene.Recorder.GetStrokeThickness(), 1);
  }
}

// --- what changes repaint and mark ---

// Gives the object an effect and paints it, so its effect picture is up to date.
void MakeEffectPictureCurrent(TkoVisualObject& Object) {
  // Attaching an effect as a child gives the object an effect picture. PaintEffects then renders
  // it and clears the EffectBitmap mark. Because ASSERT_FALSE sits in a void helper, a failure
  // returns only from the helper.
  auto* Effect = new TkoEffect(nullptr);
  Effect->SetParent(&Object);
  Object.PaintEffects();
  ASSERT_FALSE(Object.IsDirty(TkoVisualDirty::EffectBitmap));
}

// Each case pairs one way of building an object with one change to how it looks. Every change must
// both ask the host to repaint and mark the effect picture stale.
TEST(TkoShape, EveryChangeOfTheLookRepaintsAndMarksTheEffectPicture) {
  struct Case {
    const char* Name;
    // Make builds the object inside the scene it is given. Change applies exactly one property
    // change to it.
    std::function<TkoVisualObject*(TRecordingScene&)> Make;
    std::function<void(TkoVisualObject&)> Change;
  };
  const auto Ellipse = [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoEllipse>(0, 0, 40, 20); };
  const auto Rectangle = [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoRectangle>(0, 0, 40, 20); };
  const auto Text = [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoText>(0, 0, 40, 20); };
  const auto Image = [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoImage>(0, 0, 40, 20); };
  const auto Path = [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoPath>(0, 0, 40, 20); };
  // Converts an object to its shape type, for the cases that change settings every shape inherits.
  const auto Shape = [](TkoVisualObject& O) -> TkoShape& { return static_cast<TkoShape&>(O); };
  const Case Cases[] = {
      {"fill colour", Ellipse, [&](TkoVisualObject& O) { Shape(O).GetFill()->SetColor("#FF00FF00"); }},
      {"stroke style", Ellipse,
       [&](TkoVisualObject& O) { Shape(O).GetStroke()->SetStyle(TkoBrushStyle::muBrushNone); }},
      {"stroke thickness", Ellipse, [&](TkoVisualObject& O) { Shape(O).SetStrokeThickness(2); }},
      {"stroke cap", Ellipse, [&](TkoVisualObject& O) { Shape(O).SetStrokeCap(TkoStrokeCap::muCapRound); }},
      {"stroke join", Ellipse, [&](TkoVisualObject& O) { Shape(O).SetStrokeJoin(TkoStrokeJoin::muJoinRound); }},
      {"stroke dash", Ellipse, [&](TkoVisualObject& O) { Shape(O).SetStrokeDash(TkoStrokeDash::muDashDash); }},
      {"pie start angle", [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoPie>(0, 0, 40, 40); },
       [](TkoVisualObject& O) { static_cast<TkoPie&>(O).SetStartAngle(30); }},
      {"arc end angle", [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoArc>(0, 0, 40, 40); },
       [](TkoVisualObject& O) { static_cast<TkoArc&>(O).SetEndAngle(-45); }},
      {"line type", [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoLine>(0, 0, 40, 40); },
       [](TkoVisualObject& O) { static_cast<TkoLine&>(O).SetLineType(TkoLineType::muLineVertical); }},
      {"rectangle x radius", Rectangle, [](TkoVisualObject& O) { static_cast<TkoRectangle&>(O).SetXRadius(4); }},
      {"rectangle y radius", Rectangle, [](TkoVisualObject& O) { static_cast<TkoRectangle&>(O).SetYRadius(4); }},
      {"rectangle corner type", Rectangle,
       [](TkoVisualObject& O) { static_cast<TkoRectangle&>(O).SetCornerType(TkoCornerType::muCornerBevel); }},
      {"rectangle corners", Rectangle,
       [](TkoVisualObject& O) { static_cast<TkoRectangle&>(O).SetCorners({TkoCorner::muCornerTopLeft}); }},
      {"sides", [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoSidesRectangle>(0, 0, 40, 20); },
       [](TkoVisualObject& O) { static_cast<TkoSidesRectangle&>(O).SetSides({TkoSide::muSideTop}); }},
      {"round rect corners", [](TRecordingScene& S) -> TkoVisualObject* { return S.Add<TkoRoundRect>(0, 0, 40, 20); },
       [](TkoVisualObject& O) { static_cast<TkoRoundRect&>(O).SetCorners({}); }},
      {"text", Text, [](TkoVisualObject& O) { static_cast<TkoText&>(O).SetText(u"Ab"); }},
      {"font", Text, [](TkoVisualObject& O) { static_cast<TkoText&>(O).GetFont()->SetSize(20); }},
      {"word wrap", Text, [](TkoVisualObject& O) { static_cast<TkoText&>(O).SetWordWrap(false); }},
      {"horizontal text alignment", Text,
       [](TkoVisualObject& O) { static_cast<TkoText&>(O).SetHorzTextAlign(TkoTextAlign::muTextAlignNear); }},
      {"stretch", Text, [](TkoVisualObject& O) { static_cast<TkoText&>(O).SetStretch(true); }},
      {"image wrap mode", Image,
       [](TkoVisualObject& O) { static_cast<TkoImage&>(O).SetWrapMode(TkoImageWrap::muImageTile); }},
      {"image bitmap", Image,
       [](TkoVisualObject& O) {
         const TkoBitmap Other(4, 4);
         static_cast<TkoImage&>(O).SetBitmap(&Other);
       }},
      {"image margins", Image,
       [](TkoVisualObject& O) {
         // Nonzero margins differ from an image's starting margins, which the test relies on to
         // count as a change.
         static_cast<TkoImage&>(O).GetBitmapMargins()->SetRect({1, 1, 1, 1});
       }},
      {"image interpolation", Image,
       [](TkoVisualObject& O) { static_cast<TkoImage&>(O).SetDisableInterpolation(true); }},
      {"path data", Path, [](TkoVisualObject& O) { static_cast<TkoPath&>(O).GetPathData()->SetData("M 0,0 L 9,9"); }},
      {"path wrap mode", Path,
       [](TkoVisualObject& O) { static_cast<TkoPath&>(O).SetWrapMode(TkoPathWrap::muPathTile); }},
      {"opacity", Ellipse, [](TkoVisualObject& O) { O.SetOpacity(0.5f); }},
      {"width", Ellipse, [](TkoVisualObject& O) { O.SetWidth(30); }},
  };
  // A fresh scene for every case keeps the repaints and marks of one case from leaking into the
  // next.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    TkoVisualObject* Object = C.Make(Scene);
    // The picture is made current first, so the dirty check afterwards can only pass if the change
    // itself marked it.
    MakeEffectPictureCurrent(*Object);
    // Clears the update rectangles gathered while building and painting. Only the repaint caused
    // by the change is then counted.
    Scene.Host->UpdateRects.clear();

    C.Change(*Object);

    EXPECT_FALSE(Scene.Host->UpdateRects.empty()) << "not repainted";
    EXPECT_TRUE(Object->IsDirty(TkoVisualDirty::EffectBitmap));
  }
}

// A parent's effect picture includes its children, so a child's radius, position, size or
// visibility change must mark the parent as well.
TEST(TkoShape, AChildsChangeMarksTheEffectPictureOfItsParent) {
  const std::function<void(TkoVisualObject&)> Changes[] = {
      [](TkoVisualObject& C) { static_cast<TkoRectangle&>(C).SetXRadius(3); },
      [](TkoVisualObject& C) { C.GetPosition()->SetX(5); },
      [](TkoVisualObject& C) { C.SetHeight(5); },
      [](TkoVisualObject& C) { C.SetVisible(false); },
  };
  for (const auto& Change : Changes) {
    TRecordingScene Scene;
    auto* Panel = Scene.Add<TkoRectangle>(0, 0, 40, 20);
    auto* Child = NewShape<TkoRectangle>(0, 0, 10, 10);
    // The child is attached before the panel's picture is made current, so attaching it does not
    // count as the change under test.
    Child->SetParent(Panel);
    MakeEffectPictureCurrent(*Panel);
    Change(*Child);
    EXPECT_TRUE(Panel->IsDirty(TkoVisualDirty::EffectBitmap));
  }
}

// Writing a value equal to the current one must be a no-op, with neither a repaint nor a stale
// effect picture.
TEST(TkoShape, SettingAnUnchangedValueNeitherRepaintsNorMarks) {
  TRecordingScene Scene;
  auto* Shape = Scene.Add<TkoRectangle>(0, 0, 40, 20);
  // The radius and thickness are first moved off their defaults, so the repeats below test equal
  // values that are not the defaults.
  Shape->SetXRadius(3);
  Shape->SetStrokeThickness(2);
  MakeEffectPictureCurrent(*Shape);
  Scene.Host->UpdateRects.clear();

  Shape->SetXRadius(3);
  Shape->SetStrokeThickness(2);
  // A flat cap is the starting cap, and AllCorners is treated here as the rectangle's current
  // corners, so both calls repeat unchanged values.
  Shape->SetStrokeCap(TkoStrokeCap::muCapFlat);
  Shape->SetCorners(AllCorners);

  EXPECT_TRUE(Scene.Host->UpdateRects.empty());
  EXPECT_FALSE(Shape->IsDirty(TkoVisualDirty::EffectBitmap));
}

// The setters copy the brush's style and colour into the shape's own brush rather than adopting
// the given object.
TEST(TkoShape, SetFillAndSetStrokeCopyTheGivenBrush) {
  TkoOwned<TkoEllipse> Shape(new TkoEllipse(nullptr));
  TkoBrush Given(TkoBrushStyle::muBrushGradient, 0xFF112233);
  Shape->SetFill(Given);
  Shape->SetStroke(Given);
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushGradient);
  EXPECT_EQ(Shape->GetStroke()->GetStyle(), TkoBrushStyle::muBrushGradient);
  // GetSolidColor returns the colour as a number, so it can be compared directly with the value
  // given to the brush.
  EXPECT_EQ(Shape->GetFill()->GetSolidColor(), 0xFF112233u);
  // The fill's address differs from the given brush's address, so the shape keeps a separate brush
  // object.
  EXPECT_NE(Shape->GetFill(), &Given);
}

}  // namespace
}  // namespace ko

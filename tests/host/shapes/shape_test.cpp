// SPDX-License-Identifier: MIT
// TkoShape through its simplest descendants: the shape rectangle, the drawing state handed
// to the canvas around painting, and what each setter repaints and marks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/host/shapes/shapes_test_support.h"
#include "vector/core/visual/effect.h"
#include "vector/core/base/text_forms.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shapes_basic.h"

namespace ko {
namespace {

using shapes_test::NewShape;
using shapes_test::TRecordingScene;

// Turns a rectangle into text so cases compare as strings. Per the expected values, whole numbers
// print bare and others with three decimals.
std::string RectText(const TkoRect& R) {
  return "(" + FloatToDotText(R.Left) + "," + FloatToDotText(R.Top) + "," + FloatToDotText(R.Right) + "," +
         FloatToDotText(R.Bottom) + ")";
}

// The rect is inset by half the stroke thickness on every side. For example, thickness 1 on 100 x
// 50 gives (0.5, 0.5, 99.5, 49.5), and thickness 4 gives (2, 2, 98, 48). A gradient stroke insets
// like a solid one, while no brush or zero thickness gives the full rect.
TEST(TkoShape, ShapeRectIsTheLocalRectInsetByHalfTheStrokeUnlessTheStrokePaintsNothing) {
  struct Case {
    TkoBrushStyle StrokeStyle;
    float Thickness;
    const char* Expected;
  };
  const Case Cases[] = {
      {TkoBrushStyle::muBrushSolid, 1, "(0.500,0.500,99.500,49.500)"},
      {TkoBrushStyle::muBrushSolid, 4, "(2,2,98,48)"},
      {TkoBrushStyle::muBrushGradient, 3, "(1.500,1.500,98.500,48.500)"},
      {TkoBrushStyle::muBrushNone, 4, "(0,0,100,50)"},
      {TkoBrushStyle::muBrushSolid, 0, "(0,0,100,50)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Expected);
    // The shape sits at (7, 9), yet the expected rects start at 0 because the shape rect is in the
    // shape's own coordinates.
    TkoOwned<TkoEllipse> Shape(NewShape<TkoEllipse>(7, 9, 100, 50));
    Shape->GetStroke()->SetStyle(C.StrokeStyle);
    Shape->SetStrokeThickness(C.Thickness);
    EXPECT_EQ(RectText(Shape->GetShapeRect()), C.Expected);
  }
}

// A shape made with no owner and no scene still has both brushes and every stroke setting filled
// in.
TEST(TkoShape, StartsWithALightGreyFillABlackOneUnitStrokeAndTheFirstStrokeSettings) {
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

// Every stroke setting is set away from its default, so the recording shows whether each one
// reached the canvas and whether each was reset afterwards.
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

  // Call finds the recorded DrawEllipse together with the canvas state at the moment it was drawn.
  // The dot dash must have produced a dash pattern.
  const TkoRecordedState& During = Scene.Call("DrawEllipse").State;
  EXPECT_EQ(During.Fill, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFFFF0000}));
  EXPECT_EQ(During.Stroke, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFF0000FF}));
  EXPECT_EQ(During.StrokeThickness, 3);
  EXPECT_EQ(During.StrokeCap, TkoStrokeCap::muCapRound);
  EXPECT_EQ(During.StrokeJoin, TkoStrokeJoin::muJoinBevel);
  EXPECT_EQ(During.StrokeDash, TkoStrokeDash::muDashDot);
  EXPECT_FALSE(During.DashPattern.empty());

  // CurrentState is the canvas after the paint returned. The stroke must be back to solid, with no
  // pattern and thickness 1, so the next object painted does not inherit the ellipse's dash or
  // width.
  const TkoRecordedState After = Scene.Recorder.CurrentState();
  EXPECT_EQ(After.StrokeDash, TkoStrokeDash::muDashSolid);
  EXPECT_TRUE(After.DashPattern.empty());
  EXPECT_EQ(After.StrokeThickness, 1);
}

// Thickness 5 and dash-dot differ from the reset values. Each of the ten shape classes must
// therefore restore both values itself after its own paint.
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
  // The effect is parented to the object, and PaintEffects then builds its picture. The assertion
  // makes each case start with EffectBitmap clear, so a set flag afterwards comes from the change
  // alone.
  auto* Effect = new TkoEffect(nullptr);
  Effect->SetParent(&Object);
  Object.PaintEffects();
  ASSERT_FALSE(Object.IsDirty(TkoVisualDirty::EffectBitmap));
}

// Every change in the table repaints. Fill, stroke, radius and corner-type changes also mark the
// effect picture. Angles, line type, corner sets and sides repaint without marking it.
TEST(TkoShape, ChangesRepaintAndMarkTheEffectPictureOnlyWhereTheyChangeTheFigure) {
  struct Case {
    const char* Name;
    std::function<TkoShape*(TRecordingScene&)> Make;
    std::function<void(TkoShape&)> Change;
    bool MarksEffectPicture;
  };
  const auto Ellipse = [](TRecordingScene& S) -> TkoShape* { return S.Add<TkoEllipse>(0, 0, 40, 20); };
  const auto Rectangle = [](TRecordingScene& S) -> TkoShape* { return S.Add<TkoRectangle>(0, 0, 40, 20); };
  const Case Cases[] = {
      {"fill colour", Ellipse, [](TkoShape& S) { S.GetFill()->SetColor("#FF00FF00"); }, true},
      {"stroke style", Ellipse, [](TkoShape& S) { S.GetStroke()->SetStyle(TkoBrushStyle::muBrushNone); }, true},
      {"stroke thickness", Ellipse, [](TkoShape& S) { S.SetStrokeThickness(2); }, true},
      {"stroke cap", Ellipse, [](TkoShape& S) { S.SetStrokeCap(TkoStrokeCap::muCapRound); }, true},
      {"stroke join", Ellipse, [](TkoShape& S) { S.SetStrokeJoin(TkoStrokeJoin::muJoinRound); }, true},
      {"stroke dash", Ellipse, [](TkoShape& S) { S.SetStrokeDash(TkoStrokeDash::muDashDash); }, true},
      {"pie start angle", [](TRecordingScene& S) -> TkoShape* { return S.Add<TkoPie>(0, 0, 40, 40); },
       [](TkoShape& S) { static_cast<TkoPie&>(S).SetStartAngle(30); }, false},
      {"arc end angle", [](TRecordingScene& S) -> TkoShape* { return S.Add<TkoArc>(0, 0, 40, 40); },
       [](TkoShape& S) { static_cast<TkoArc&>(S).SetEndAngle(-45); }, false},
      {"line type", [](TRecordingScene& S) -> TkoShape* { return S.Add<TkoLine>(0, 0, 40, 40); },
       [](TkoShape& S) { static_cast<TkoLine&>(S).SetLineType(TkoLineType::muLineVertical); }, false},
      {"rectangle x radius", Rectangle, [](TkoShape& S) { static_cast<TkoRectangle&>(S).SetXRadius(4); }, true},
      {"rectangle y radius", Rectangle, [](TkoShape& S) { static_cast<TkoRectangle&>(S).SetYRadius(4); }, true},
      {"rectangle corner type", Rectangle,
       [](TkoShape& S) { static_cast<TkoRectangle&>(S).SetCornerType(TkoCornerType::muCornerBevel); }, true},
      {"rectangle corners", Rectangle,
       [](TkoShape& S) { static_cast<TkoRectangle&>(S).SetCorners({TkoCorner::muCornerTopLeft}); }, false},
      {"sides", [](TRecordingScene& S) -> TkoShape* { return S.Add<TkoSidesRectangle>(0, 0, 40, 20); },
       [](TkoShape& S) { static_cast<TkoSidesRectangle&>(S).SetSides({TkoSide::muSideTop}); }, false},
      {"round rect corners", [](TRecordingScene& S) -> TkoShape* { return S.Add<TkoRoundRect>(0, 0, 40, 20); },
       [](TkoShape& S) { static_cast<TkoRoundRect&>(S).SetCorners({}); }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    TkoShape* Shape = C.Make(Scene);
    MakeEffectPictureCurrent(*Shape);
    // Update rects from adding and effect painting are cleared, so only those caused by the change
    // are counted.
    Scene.Host->UpdateRects.clear();

    C.Change(*Shape);

    EXPECT_FALSE(Scene.Host->UpdateRects.empty()) << "not repainted";
    // The flag must match the table exactly: a change that marks too much fails just like one that
    // marks too little.
    EXPECT_EQ(Shape->IsDirty(TkoVisualDirty::EffectBitmap), C.MarksEffectPicture);
  }
}

TEST(TkoShape, SettingAnUnchangedValueNeitherRepaintsNorMarks) {
  TRecordingScene Scene;
  auto* Shape = Scene.Add<TkoRectangle>(0, 0, 40, 20);
  Shape->SetXRadius(3);
  Shape->SetStrokeThickness(2);
  MakeEffectPictureCurrent(*Shape);
  Scene.Host->UpdateRects.clear();

  // Each call repeats the value already held. 3 and 2 were just set, flat is the starting cap, and
  // the test expects AllCorners to be the rectangle's corners already.
  Shape->SetXRadius(3);
  Shape->SetStrokeThickness(2);
  Shape->SetStrokeCap(TkoStrokeCap::muCapFlat);
  Shape->SetCorners(AllCorners);

  EXPECT_TRUE(Scene.Host->UpdateRects.empty());
  EXPECT_FALSE(Shape->IsDirty(TkoVisualDirty::EffectBitmap));
}

// The shape takes the given brush's style and colour into its own brushes. The pointer check shows
// it keeps no reference to Given itself.
TEST(TkoShape, SetFillAndSetStrokeCopyTheGivenBrush) {
  TkoOwned<TkoEllipse> Shape(new TkoEllipse(nullptr));
  TkoBrush Given(TkoBrushStyle::muBrushGradient, 0xFF112233);
  Shape->SetFill(Given);
  Shape->SetStroke(Given);
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushGradient);
  EXPECT_EQ(Shape->GetStroke()->GetStyle(), TkoBrushStyle::muBrushGradient);
  EXPECT_EQ(Shape->GetFill()->GetSolidColor(), 0xFF112233u);
  EXPECT_NE(Shape->GetFill(), &Given);
}

}  // namespace
}  // namespace ko

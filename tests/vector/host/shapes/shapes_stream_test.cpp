// SPDX-License-Identifier: MIT
// The shapes in component streams: every registered shape class round-trips its published
// properties, and the values that equal another class's default or 0 survive.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/class_round_trip.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shape_registration.h"
#include "vector/host/shapes/shapes_basic.h"

namespace ko {
namespace {

// Scans the record's properties by name and stops at the first match. Nested properties are named
// with a dot, such as "Fill.Style".
bool Written(const TkoStreamComponent& Record, const std::string& Name) {
  for (const TkoStreamProperty& P : Record.Properties)
    if (P.Name == Name) return true;
  return false;
}

// Writes Source, reads it back through the binary and the text form into fresh objects of
// its class, and hands each to Check.
void RoundTrip(TkoComponent& Source, const std::function<void(TkoComponent&)>& Check) {
  // The record is written once and then reused for both stream forms, so both read back the same
  // data.
  const TkoStreamComponent Record = WriteComponentRecord(Source);
  for (const bool Text : {false, true}) {
    SCOPED_TRACE(Text ? "text" : "binary");
    // Each form goes through its own writer and reader, turning the record into a stream and back
    // into a record.
    const TkoStreamComponent Back = Text ? ReadTextComponentStream(WriteTextComponentStream(Record))
                                         : ReadBinaryComponentStream(WriteBinaryComponentStream(Record));
    // The fresh object of the same class has no owner, so any property missing from the stream
    // keeps its class default.
    TkoOwned<TkoComponent> Read(Source.GetClassInfo().Create(nullptr));
    TkoObjectReader({}).ReadRoot(*Read, Back);
    Check(*Read);
  }
}

// The tests call RegisterShapeClasses more than once in the same run, so calling it again must not
// fail.
TEST(RegisterShapeClasses, RegistersTheShapesUnderTheirCategoryAndForStreaming) {
  RegisterShapeClasses();
  for (const char* Name : {"TkoLine", "TkoRectangle", "TkoSidesRectangle", "TkoBlurRectangle", "TkoRoundRect",
                           "TkoBlurRoundRect", "TkoEllipse", "TkoCircle", "TkoArc", "TkoPie"}) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr);
    bool Offered = false;
    // Every category entry is scanned, so a class that is also listed under a category other than
    // "Shapes" fails the check.
    for (const auto& [Category, Registered] : CategoryRegistry())
      if (Registered == Class) {
        Offered = true;
        EXPECT_EQ(Category, "Shapes");
      }
    EXPECT_TRUE(Offered);
  }
}

// The text shape ties AutoSize to Stretch, so its own tests round-trip it.
TEST(RegisterShapeClasses, EveryFigureShapeRoundTripsItsPublishedProperties) {
  RegisterShapeClasses();
  for (const char* Name : {"TkoLine", "TkoRectangle", "TkoSidesRectangle", "TkoBlurRectangle", "TkoRoundRect",
                           "TkoBlurRoundRect", "TkoEllipse", "TkoCircle", "TkoArc", "TkoPie"}) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

// The default thickness is 1, so a thickness of 0 differs from it. It must be written and read
// back, not dropped as an empty value.
TEST(TkoShape, AStrokeThicknessOfZeroSurvivesARoundTrip) {
  for (const TkoClassInfo* Class :
       {&TkoLine::ClassInfo, &TkoEllipse::ClassInfo, &TkoCircle::ClassInfo, &TkoPie::ClassInfo, &TkoArc::ClassInfo,
        &TkoRectangle::ClassInfo, &TkoSidesRectangle::ClassInfo, &TkoBlurRectangle::ClassInfo, &TkoRoundRect::ClassInfo,
        &TkoBlurRoundRect::ClassInfo}) {
    SCOPED_TRACE(Class->Name);
    TkoOwned<TkoComponent> Source(Class->Create(nullptr));
    auto& Shape = static_cast<TkoShape&>(*Source);
    Shape.SetStrokeThickness(0);
    EXPECT_TRUE(Written(WriteComponentRecord(Shape), "StrokeThickness"));
    RoundTrip(Shape, [](TkoComponent& Read) { EXPECT_EQ(static_cast<TkoShape&>(Read).GetStrokeThickness(), 0); });
  }
}

// Going to 3 and back to 1 shows the rule depends on the current value, not on whether the setter
// was ever called.
TEST(TkoShape, AStrokeThicknessOfOneIsNotWritten) {
  TkoOwned<TkoEllipse> Shape(new TkoEllipse(nullptr));
  Shape->SetStrokeThickness(3);
  Shape->SetStrokeThickness(1);
  EXPECT_FALSE(Written(WriteComponentRecord(*Shape), "StrokeThickness"));
}

// An arc's fill style defaults to none, so nothing is written for a fresh arc. Solid is the
// default of other shapes, yet it must be written and survive here.
TEST(TkoArc, AFreshArcWritesNoFillStyleAndAChosenOneSurvives) {
  TkoOwned<TkoArc> Arc(new TkoArc(nullptr));
  EXPECT_FALSE(Written(WriteComponentRecord(*Arc), "Fill.Style"));
  Arc->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  RoundTrip(*Arc, [](TkoComponent& Read) {
    EXPECT_EQ(static_cast<TkoArc&>(Read).GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);
  });
}

TEST(TkoPie, AnglesSurviveARoundTrip) {
  TkoOwned<TkoPie> Pie(new TkoPie(nullptr));
  Pie->SetStartAngle(45);
  Pie->SetEndAngle(0);  // 0 differs from the default -90
  RoundTrip(*Pie, [](TkoComponent& Read) {
    EXPECT_EQ(static_cast<TkoPie&>(Read).GetStartAngle(), 45);
    EXPECT_EQ(static_cast<TkoPie&>(Read).GetEndAngle(), 0);
  });
}

TEST(TkoLine, ANormalLineTypeIsNotWrittenAndTheOthersSurvive) {
  TkoOwned<TkoLine> Line(new TkoLine(nullptr));
  EXPECT_FALSE(Written(WriteComponentRecord(*Line), "LineType"));
  Line->SetLineType(TkoLineType::muLineVertical);
  RoundTrip(*Line, [](TkoComponent& Read) {
    EXPECT_EQ(static_cast<TkoLine&>(Read).GetLineType(), TkoLineType::muLineVertical);
  });
}

// A fresh sides rectangle writes no Sides, while an empty set differs from that default. It must
// be written and read back empty.
TEST(TkoSidesRectangle, EmptySidesSurviveARoundTripAndAllFourAreNotWritten) {
  TkoOwned<TkoSidesRectangle> R(new TkoSidesRectangle(nullptr));
  EXPECT_FALSE(Written(WriteComponentRecord(*R), "Sides"));
  R->SetSides({});
  EXPECT_TRUE(Written(WriteComponentRecord(*R), "Sides"));
  RoundTrip(*R, [](TkoComponent& Read) { EXPECT_TRUE(static_cast<TkoSidesRectangle&>(Read).GetSides().Empty()); });
}

// An empty corner set and a fractional radius of 0.25 are checked through both the binary and the
// text form.
TEST(TkoRectangle, CornersAndCornerTypeSurviveARoundTrip) {
  TkoOwned<TkoRectangle> R(new TkoRectangle(nullptr));
  EXPECT_FALSE(Written(WriteComponentRecord(*R), "Corners"));
  R->SetCorners({});
  R->SetCornerType(TkoCornerType::muCornerInnerLine);
  R->SetXRadius(0.25f);
  RoundTrip(*R, [](TkoComponent& Read) {
    auto& Back = static_cast<TkoRectangle&>(Read);
    EXPECT_TRUE(Back.GetCorners().Empty());
    EXPECT_EQ(Back.GetCornerType(), TkoCornerType::muCornerInnerLine);
    EXPECT_EQ(Back.GetXRadius(), 0.25f);
  });
}

// A softness of 0 is checked on both blurred classes, the rectangle and the round rectangle.
TEST(TkoBlurRectangle, ASoftnessOfZeroSurvivesARoundTrip) {
  TkoOwned<TkoBlurRectangle> R(new TkoBlurRectangle(nullptr));
  R->SetSoftness(0);
  RoundTrip(*R, [](TkoComponent& Read) { EXPECT_EQ(static_cast<TkoBlurRectangle&>(Read).GetSoftness(), 0); });
  TkoOwned<TkoBlurRoundRect> Round(new TkoBlurRoundRect(nullptr));
  Round->SetSoftness(0);
  RoundTrip(*Round, [](TkoComponent& Read) { EXPECT_EQ(static_cast<TkoBlurRoundRect&>(Read).GetSoftness(), 0); });
}

// Both blurred classes start with no stroke, so choosing a solid stroke must be written and
// survive both forms.
TEST(TkoBlurRectangle, AChosenStrokeSurvivesARoundTrip) {
  for (const TkoClassInfo* Class : {&TkoBlurRectangle::ClassInfo, &TkoBlurRoundRect::ClassInfo}) {
    SCOPED_TRACE(Class->Name);
    TkoOwned<TkoComponent> Source(Class->Create(nullptr));
    auto& Shape = static_cast<TkoShape&>(*Source);
    EXPECT_FALSE(Written(WriteComponentRecord(Shape), "Stroke.Style")) << "no stroke is the default";
    Shape.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
    RoundTrip(Shape, [](TkoComponent& Read) {
      EXPECT_EQ(static_cast<TkoShape&>(Read).GetStroke()->GetStyle(), TkoBrushStyle::muBrushSolid);
    });
  }
}

}  // namespace
}  // namespace ko

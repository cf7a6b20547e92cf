// SPDX-License-Identifier: MIT
#include "vector/core/values/gradient.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/vector/core/values/value_test_host.h"
#include "vector/core/base/errors.h"

namespace ko::test {
namespace {

// One stop for SetStops. Colours in these tests are 0xAARRGGBB, matching the "#AARRGGBB" text that
// GetColor returns.
struct TStop {
  TkoColor Color;
  float Offset;
};

// Replaces every stop with the given list, in order, through AddPoint and the point setters.
// Points do not notify, so this fires no OnChange on the gradient.
void SetStops(TkoGradient& Gradient, const std::vector<TStop>& Stops) {
  TkoGradientPoints& Points = *Gradient.GetPoints();
  Points.Clear();
  for (const TStop& S : Stops) {
    TkoGradientPoint* P = Points.AddPoint();
    P->SetIntColor(S.Color);
    P->SetOffset(S.Offset);
  }
}

struct TColorAt {
  float Offset;
  TkoColor Expected;
};

// Compares through ColorToText so that a failure prints both colours as text instead of raw
// integers.
void ExpectColors(const TkoGradient& Gradient, std::initializer_list<TColorAt> Cases) {
  for (const TColorAt& C : Cases) {
    SCOPED_TRACE(testing::Message() << "offset " << C.Offset);
    EXPECT_EQ(ColorToText(Gradient.GetColorAt(C.Offset)), ColorToText(C.Expected));
  }
}

// A new gradient has a black stop at offset 0 and a white stop at offset 1, and its stop position
// is (0,1). Blended channels are truncated, not rounded, as the probes below show.
TEST(TkoGradient, NewGradientRunsFromBlackToWhite) {
  const TkoGradient Gradient;
  ASSERT_EQ(Gradient.GetPoints()->Count(), 2);
  EXPECT_EQ(Gradient.GetPoints()->GetPoint(0)->GetColor(), "#FF000000");
  EXPECT_EQ(Gradient.GetPoints()->GetPoint(1)->GetColor(), "#FFFFFFFF");
  EXPECT_EQ(Gradient.GetStopPosition()->GetPoint(), (TkoPoint{0, 1}));
  ExpectColors(Gradient, {
                             {-1, 0xFF000000u},  // clamped to 0
                             {0, 0xFF000000u},
                             {0.25f, 0xFF3F3F3Fu},  // 255 * 0.25 = 63.75, truncated
                             {0.5f, 0xFF7F7F7Fu},   // 127.5, truncated
                             {1, 0xFFFFFFFFu},
                             {2, 0xFFFFFFFFu},  // clamped to 1
                         });
}

// Each channel, alpha included, is blended separately between the two stops that surround the
// offset, using the offset's fraction of the distance between them.
TEST(TkoGradient, ColourBetweenThreeStopsUsesTheStopsAroundTheOffset) {
  TkoGradient Gradient;
  SetStops(Gradient, {{0xFFFF0000u, 0}, {0x8000FF00u, 0.5f}, {0xFF0000FFu, 1}});
  ExpectColors(Gradient, {
                             // red to half-transparent green, half way: 255 - 127.5 and 255 - 63.5
                             {0.25f, 0xBF7F7F00u},
                             {0.5f, 0x8000FF00u},
                             // green to blue, a quarter of the way: 128 + 127 * 0.25 = 159.75;
                             // 255 - 63.75 = 191.25; 63.75
                             {0.625f, 0x9F00BF3Fu},
                         });
}

// Before the first stop and after the last, the end colours hold. Between 0.2 and 0.8, the offset
// 0.5 lies half way and gives 127.5, truncated to 0x7F.
TEST(TkoGradient, StopsInsideZeroToOneKeepTheEndColoursOutside) {
  TkoGradient Gradient;
  SetStops(Gradient, {{0xFF000000u, 0.2f}, {0xFFFFFFFFu, 0.8f}});
  ExpectColors(Gradient, {
                             {0.1f, 0xFF000000u},
                             {0.5f, 0xFF7F7F7Fu},
                             {0.9f, 0xFFFFFFFFu},
                         });
}

// Three stops share offset 0.5. Below it the blend runs from black to red; above it the blend runs
// from the shared offset to white, so the colour jumps at 0.5.
TEST(TkoGradient, StopsAtOneOffsetMakeAHardEdge) {
  TkoGradient Gradient;
  SetStops(Gradient, {{0xFF000000u, 0}, {0xFFFF0000u, 0.5f}, {0xFF0000FFu, 0.5f}, {0xFFFFFFFFu, 0.5f}});
  // At 0.5 the last stop at or below is the blue one; its neighbour shares its offset.
  ExpectColors(Gradient, {{0.5f, 0xFF0000FFu}, {0.25f, 0xFF7F0000u}, {0.75f, 0xFFFFFFFFu}});
  // With every stop at 1, both 0.5 and 1 give the first stop's black, not the green of the second
  // stop.
  SetStops(Gradient, {{0xFF000000u, 1}, {0xFF00FF00u, 1}});
  ExpectColors(Gradient, {{0.5f, 0xFF000000u}, {1, 0xFF000000u}});
}

// With one stop or none, GetColorAt returns 0 for every offset instead of a stop colour.
TEST(TkoGradient, FewerThanTwoStopsGiveNoColour) {
  TkoGradient Gradient;
  SetStops(Gradient, {{0xFFFF0000u, 0.5f}});
  ExpectColors(Gradient, {{-1, 0}, {0, 0}, {0.5f, 0}, {1, 0}});
  SetStops(Gradient, {});
  ExpectColors(Gradient, {{0.5f, 0}});
}

// NaN is treated as offset 0, so the default gradient returns its first stop's black.
TEST(TkoGradient, AnOffsetThatIsNoNumberReadsAsZero) {
  const TkoGradient Gradient;
  EXPECT_EQ(Gradient.GetColorAt(std::numeric_limits<float>::quiet_NaN()), 0xFF000000u);
}

TEST(TkoGradient, PartsNotifyTheGradientButPointsDoNot) {
  TkoGradient Gradient;
  TChangeCounter Changes;
  Gradient.OnChange = Changes.Handler();
  // 1. A stop changes quietly; the one who changed it calls Changed.
  Gradient.GetPoints()->GetPoint(0)->SetColor("#FFFF0000");
  // Adding a point and colouring the first point through the gradient are silent as well.
  Gradient.GetPoints()->AddPoint();
  Gradient.SetFirstPointColor("#FF00FF00");
  EXPECT_EQ(Changes.Count, 0);
  Gradient.Changed();
  EXPECT_EQ(Changes.Count, 1);
  // 2. The end points and the radial transform notify through the gradient.
  Gradient.GetStartPosition()->SetX(0.5f);
  Gradient.GetStopPosition()->SetPoint({1, 1});
  Gradient.GetRadialTransform()->SetRotateAngle(30);
  // Each of the three part changes produced one notification.
  EXPECT_EQ(Changes.Count, 4);
  // The sender is the gradient, not the position or transform that changed.
  EXPECT_EQ(Changes.Sender, &Gradient);
  // 3. The style notifies only a change.
  Gradient.SetStyle(TkoGradientStyle::muLinearGradient);
  EXPECT_EQ(Changes.Count, 4);
  Gradient.SetStyle(TkoGradientStyle::muRadialGradient);
  EXPECT_EQ(Changes.Count, 5);
}

// SetStopPosition copies the given point into the position the gradient already owns. The pointer
// stays the same, the owned default (0,1) is kept, and the gradient notifies once.
TEST(TkoGradient, SettingAPartCopiesIntoTheOwnedOne) {
  TkoGradient Gradient;
  TkoPosition* Owned = Gradient.GetStopPosition();
  TChangeCounter Changes;
  Gradient.OnChange = Changes.Handler();
  const TkoPosition Given({0.25f, 0.75f});
  Gradient.SetStopPosition(&Given);
  EXPECT_EQ(Gradient.GetStopPosition(), Owned);
  EXPECT_EQ(Owned->GetPoint(), (TkoPoint{0.25f, 0.75f}));
  EXPECT_EQ(Owned->GetDefaultValue(), (TkoPoint{0, 1}));  // the owned default stays
  EXPECT_EQ(Changes.Count, 1);
}

// SetFirstPointColor colours point 0. With no points it does nothing and adds none.
TEST(TkoGradient, FirstPointColourNeedsAPoint) {
  TkoGradient Gradient;
  Gradient.SetFirstPointColor("#FF123456");
  EXPECT_EQ(Gradient.GetPoints()->GetPoint(0)->GetColor(), "#FF123456");
  SetStops(Gradient, {});
  Gradient.SetFirstPointColor("#FF123456");  // nothing to colour
  EXPECT_EQ(Gradient.GetPoints()->Count(), 0);
}

// GetPoint returns nullptr for any index outside 0 to Count()-1, including negative ones, instead
// of throwing.
TEST(TkoGradientPoints, IndexOutsideTheCollectionGivesNoPoint) {
  const TkoGradient Gradient;
  EXPECT_EQ(Gradient.GetPoints()->GetPoint(-1), nullptr);
  EXPECT_EQ(Gradient.GetPoints()->GetPoint(2), nullptr);
  EXPECT_NE(Gradient.GetPoints()->GetPoint(1), nullptr);
}

// SetColor accepts "#RRGGBB", which it makes opaque, colour names and "#AARRGGBB". Text it cannot
// read gives transparent black.
TEST(TkoGradientPoint, ColourTextTakesEveryColourForm) {
  TkoGradient Gradient;
  TkoGradientPoint& Point = *Gradient.GetPoints()->GetPoint(0);
  Point.SetColor("#00FF00");  // "#RRGGBB" is opaque
  EXPECT_EQ(Point.GetIntColor(), 0xFF00FF00u);
  Point.SetColor("red");
  EXPECT_EQ(Point.GetColor(), "#FFFF0000");
  Point.SetColor("not a colour");
  EXPECT_EQ(Point.GetColor(), "#00000000");
}

// Assign copies colour and offset from another point: point 1 is white at offset 1. Any other
// source type raises EConvertError.
TEST(TkoGradientPoint, AssignCopiesColourAndOffset) {
  TkoGradient Gradient;
  TkoGradientPoint& Target = *Gradient.GetPoints()->GetPoint(0);
  Target.Assign(*Gradient.GetPoints()->GetPoint(1));
  EXPECT_EQ(Target.GetColor(), "#FFFFFFFF");
  EXPECT_EQ(Target.GetOffset(), 1.f);
  EXPECT_THROW(Target.Assign(TkoPosition()), EConvertError);
}

// Only values that differ from the defaults are written. The first stop's offset 0 and the default
// start position are omitted. The rotate angle is omitted too, because the gradient is linear. No
// gradient style line appears, because linear is the default style.
TEST(TkoGradient, LinearGradientWritesPointsAndEndPoints) {
  auto Host = MakeHost();
  TkoBrush& Fill = *Host->GetFill();
  Fill.SetStyle(TkoBrushStyle::muBrushGradient);
  Fill.GetGradient()->GetStopPosition()->SetPoint({0, 0.5f});
  Fill.GetGradient()->GetRadialTransform()->SetRotateAngle(10);  // unused by a linear gradient
  EXPECT_EQ(WrittenText(*Host),
            "Fill.Style = muBrushGradient\n"
            "Fill.Gradient.Points = <\n"
            "item\n"
            "Color = '#FF000000'\n"
            "end\n"
            "item\n"
            "Color = '#FFFFFFFF'\n"
            "Offset = 1.0\n"
            "end>\n"
            "Fill.Gradient.StopPosition.Point = '(0,0.500)'\n");
}

// Three stops round-trip with their alpha intact, the fully transparent 0x00000000 included, and
// both end points are restored.
TEST(TkoGradient, LinearGradientRoundTripsThroughTheObjectStream) {
  auto Source = MakeHost();
  TkoGradient& Gradient = *Source->GetFill()->GetGradient();
  Source->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
  SetStops(Gradient, {{0x80FF0000u, 0}, {0xFF00FF00u, 0.25f}, {0x00000000u, 1}});
  Gradient.GetStartPosition()->SetPoint({1, 0});
  Gradient.GetStopPosition()->SetPoint({0, 0});

  auto Copy = MakeHost();
  ReadProperties(*Copy, WrittenProperties(*Source));
  const TkoGradient& Read = *Copy->GetFill()->GetGradient();
  ASSERT_EQ(Read.GetPoints()->Count(), 3);
  const char* Colors[] = {"#80FF0000", "#FF00FF00", "#00000000"};
  const float Offsets[] = {0, 0.25f, 1};
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Read.GetPoints()->GetPoint(I)->GetColor(), Colors[I]);
    EXPECT_EQ(Read.GetPoints()->GetPoint(I)->GetOffset(), Offsets[I]);
  }
  EXPECT_EQ(Read.GetStartPosition()->GetPoint(), (TkoPoint{1, 0}));
  EXPECT_EQ(Read.GetStopPosition()->GetPoint(), (TkoPoint{0, 0}));
}

// A radial gradient writes its style and transform and omits StartPosition, even though it was
// set. Reading back therefore leaves the start at (0,0), while the scale of 2 shows up as m11 of
// the matrix.
TEST(TkoGradient, RadialGradientWritesItsTransformInsteadOfTheEndPoints) {
  auto Source = MakeHost();
  Source->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
  TkoGradient& Gradient = *Source->GetFill()->GetGradient();
  Gradient.SetStyle(TkoGradientStyle::muRadialGradient);
  Gradient.GetStartPosition()->SetPoint({0.5f, 0.5f});  // not written for a radial gradient
  Gradient.GetRadialTransform()->GetScale()->SetPoint({2, 2});
  const std::string Text = WrittenText(*Source);
  EXPECT_NE(Text.find("Fill.Gradient.Style = muRadialGradient\n"), std::string::npos);
  EXPECT_NE(Text.find("Fill.Gradient.RadialTransform.Scale.Point = '(2,2)'\n"), std::string::npos);
  EXPECT_EQ(Text.find("StartPosition"), std::string::npos);

  auto Copy = MakeHost();
  ReadProperties(*Copy, WrittenProperties(*Source));
  const TkoGradient& Read = *Copy->GetFill()->GetGradient();
  EXPECT_EQ(Read.GetStyle(), TkoGradientStyle::muRadialGradient);
  EXPECT_EQ(Read.GetRadialTransform()->GetMatrix().m11, 2.f);
  EXPECT_EQ(Read.GetStartPosition()->GetPoint(), (TkoPoint{0, 0}));
}

// Assign always copies the stops and the style. It copies the end points only from a linear source
// and the transform only from a radial source, and it notifies once per call.
TEST(TkoGradient, AssignCopiesThePartsTheStyleUsesWithOneNotification) {
  TkoGradient Linear;
  SetStops(Linear, {{0xFF112233u, 0}, {0xFF445566u, 0.5f}, {0xFF778899u, 1}});
  Linear.GetStartPosition()->SetPoint({0.1f, 0.2f});
  Linear.GetStopPosition()->SetPoint({0.3f, 0.4f});
  TkoGradient Radial;
  Radial.SetStyle(TkoGradientStyle::muRadialGradient);
  Radial.GetRadialTransform()->SetRotateAngle(45);
  Radial.GetStopPosition()->SetPoint({0.9f, 0.9f});

  TkoGradient Target;
  TChangeCounter Changes;
  Target.OnChange = Changes.Handler();
  // 1. From a linear gradient: stops, style and end points; the transform stays.
  Target.GetRadialTransform()->SetRotateAngle(10);
  // The rotate-angle change just notified, so the count is reset before Assign is measured.
  Changes.Count = 0;
  Target.Assign(Linear);
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(Target.GetPoints()->Count(), 3);
  EXPECT_EQ(Target.GetPoints()->GetPoint(1)->GetColor(), "#FF445566");
  EXPECT_EQ(Target.GetStartPosition()->GetPoint(), (TkoPoint{0.1f, 0.2f}));
  EXPECT_EQ(Target.GetStopPosition()->GetPoint(), (TkoPoint{0.3f, 0.4f}));
  EXPECT_EQ(Target.GetRadialTransform()->GetRotateAngle(), 10.f);
  // 2. From a radial gradient: the transform; the end points stay.
  Target.Assign(Radial);
  EXPECT_EQ(Changes.Count, 2);
  EXPECT_EQ(Target.GetStyle(), TkoGradientStyle::muRadialGradient);
  // The stops are replaced by the radial source's two default stops.
  EXPECT_EQ(Target.GetPoints()->Count(), 2);
  EXPECT_EQ(Target.GetRadialTransform()->GetRotateAngle(), 45.f);
  EXPECT_EQ(Target.GetStopPosition()->GetPoint(), (TkoPoint{0.3f, 0.4f}));
  // 3. The parts still notify through the gradient afterwards.
  Target.GetStopPosition()->SetX(0);
  // The parts still notify through the target after Assign, so Assign copied into the owned parts
  // rather than replacing them.
  EXPECT_EQ(Changes.Count, 3);
  EXPECT_THROW(Target.Assign(TkoPosition()), EConvertError);
}

}  // namespace
}  // namespace ko::test

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/vector/core/values/value_test_host.h"
#include "vector/core/values/bounds.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/values/position.h"

namespace ko::test {
namespace {

// Checks each of the four fields with exact float equality, so a failing check names the one edge
// that differs instead of reporting the whole rectangle.
void ExpectRect(const TkoRect& Actual, const TkoRect& Expected) {
  EXPECT_EQ(Actual.Left, Expected.Left);
  EXPECT_EQ(Actual.Top, Expected.Top);
  EXPECT_EQ(Actual.Right, Expected.Right);
  EXPECT_EQ(Actual.Bottom, Expected.Bottom);
}

// Flattens both matrices row by row into nine floats and allows 1e-6 per element, since a rotated
// matrix may hold values that only come close to 0 or 1.
void ExpectMatrixNear(const TkoMatrix& M, const TkoMatrix& E) {
  const float A[] = {M.m11, M.m12, M.m13, M.m21, M.m22, M.m23, M.m31, M.m32, M.m33};
  const float B[] = {E.m11, E.m12, E.m13, E.m21, E.m22, E.m23, E.m31, E.m32, E.m33};
  // The trace label prints row and column as two digits: index 5 gives 5/3+1 = 2 and 5%3+1 = 3, so
  // it reads "element 23", which is m23.
  for (int I = 0; I < 9; ++I) EXPECT_NEAR(A[I], B[I], 1e-6f) << "element " << I / 3 + 1 << I % 3 + 1;
}

// --- TkoBounds ---

TEST(TkoBounds, WritesRectOnlyWhenAValueDiffersFromItsDefault) {
  auto Host = MakeHost();
  // A fresh host writes no text, so every property it streams starts at its default.
  EXPECT_EQ(WrittenText(*Host), "");
  Host->GetMargins()->SetLeft(8);
  // Only the left edge changed, yet the whole rectangle is written as one property in
  // Left,Top,Right,Bottom order.
  EXPECT_EQ(WrittenText(*Host), "Margins.Rect = '(8,0,0,0)'\n");
  // A default of (4,4,4,4): all zeros differ from it and are written.
  Host->GetMargins()->SetLeft(0);
  // Setting the left margin back to 0 restores its default, so only the padding line remains in
  // the expected text.
  Host->GetPadding()->SetRect({0, 0, 0, 0});
  EXPECT_EQ(WrittenText(*Host), "Padding.Rect = '(0,0,0,0)'\n");
}

TEST(TkoBounds, RectRoundTripsThroughTheObjectStream) {
  auto Source = MakeHost();
  // The values include a fraction, a negative and a number above 100, so the text form must keep
  // sign and fractional digits.
  Source->GetMargins()->SetRect({1.5f, -2, 300, 0.25f});
  Source->GetPadding()->SetRect({0, 0, 0, 0});
  auto Copy = MakeHost();
  // The source's written properties go straight into the copy's reader, so the copy receives only
  // the properties that differ from their defaults.
  ReadProperties(*Copy, WrittenProperties(*Source));
  ExpectRect(Copy->GetMargins()->GetRect(), {1.5f, -2, 300, 0.25f});
  ExpectRect(Copy->GetPadding()->GetRect(), {0, 0, 0, 0});
  EXPECT_EQ(Copy->MarginsChanges.Count, 1);  // four values, one notification
  EXPECT_EQ(Copy->PaddingChanges.Count, 1);
}

TEST(TkoBounds, UnreadableRectTextReadsAsTheZeroRectangle) {
  // Each text fails differently: empty, no numbers, too few values, a non-number in one slot, a
  // value beyond float range, unbalanced parentheses and nan.
  const char* Texts[] = {"", "abc", "(1,2,3", "(1,x,3,4)", "(1e39,0,0,0)", "((((", "(nan,1,2,3)"};
  for (const char* Text : Texts) {
    SCOPED_TRACE(Text);
    auto Host = MakeHost();
    Host->GetMargins()->SetRect({1, 2, 3, 4});
    // The count is reset after setup so only notifications caused by the reads are counted.
    Host->MarginsChanges.Count = 0;
    ReadProperties(*Host, {{"Margins.Rect", TkoStreamValue::String(Text)}});
    // A bad text does not keep the old rectangle: it stores zeros, which is a real change from
    // (1,2,3,4) and so notifies once.
    ExpectRect(Host->GetMargins()->GetRect(), {0, 0, 0, 0});
    EXPECT_EQ(Host->MarginsChanges.Count, 1);
    // Already zero: no change, no notification.
    ReadProperties(*Host, {{"Margins.Rect", TkoStreamValue::String(Text)}});
    EXPECT_EQ(Host->MarginsChanges.Count, 1);
  }
}

TEST(TkoBounds, RectThatIsNotTextIsAReadError) {
  auto Host = MakeHost();
  Host->GetMargins()->SetRect({1, 2, 3, 4});
  // An integer where a string is expected throws EReadError instead of falling back to zeros.
  EXPECT_THROW(ReadProperties(*Host, {{"Margins.Rect", TkoStreamValue::Int(5)}}), EReadError);
  // The rectangle still holds its earlier value, so the throw comes before any field is stored.
  ExpectRect(Host->GetMargins()->GetRect(), {1, 2, 3, 4});
}

TEST(TkoBounds, EachSetterNotifiesOnlyARealChange) {
  struct Case {
    const char* Name;
    // A pointer to member lets one loop body drive all four single-edge setters.
    void (TkoBounds::*Set)(float);
  } Cases[] = {{"Left", &TkoBounds::SetLeft},
               {"Top", &TkoBounds::SetTop},
               {"Right", &TkoBounds::SetRight},
               {"Bottom", &TkoBounds::SetBottom}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every edge starts at 1, so setting 1 is a no-op and setting 0 is a change.
    TkoBounds Bounds({1, 1, 1, 1});
    TChangeCounter Changes;
    Bounds.OnChange = Changes.Handler();
    (Bounds.*C.Set)(1);
    EXPECT_EQ(Changes.Count, 0);
    (Bounds.*C.Set)(0);
    EXPECT_EQ(Changes.Count, 1);
    // The handler receives the bounds object itself as sender.
    EXPECT_EQ(Changes.Sender, &Bounds);
    (Bounds.*C.Set)(0);
    EXPECT_EQ(Changes.Count, 1);
  }
}

TEST(TkoBounds, SetRectNotifiesOnceOrNotAtAll) {
  TkoBounds Bounds({1, 2, 3, 4});
  TChangeCounter Changes;
  Bounds.OnChange = Changes.Handler();
  // An equal rectangle leaves the values as they are and stays silent.
  Bounds.SetRect({1, 2, 3, 4});
  EXPECT_EQ(Changes.Count, 0);
  Bounds.SetRect({5, 6, 7, 8});
  EXPECT_EQ(Changes.Count, 1);
  Bounds.SetRect({5, 6, 7, 9});  // one value differs: all stored, one notification
  EXPECT_EQ(Changes.Count, 2);
  ExpectRect(Bounds.GetRect(), {5, 6, 7, 9});
}

TEST(TkoBounds, PaddingRectShrinksByTheFourValues) {
  const TkoBounds Bounds({1, 2, 3, 4});
  // Left and top move in, right and bottom move back: 10+1=11, 20+2=22, 110-3=107, 220-4=216.
  ExpectRect(Bounds.PaddingRect({10, 20, 110, 220}), {11, 22, 107, 216});
  const TkoBounds Negative({-5, 0, -5, 0});
  // Negative values widen the rectangle instead: left 0+(-5)=-5, right 10-(-5)=15.
  ExpectRect(Negative.PaddingRect({0, 0, 10, 10}), {-5, 0, 15, 10});
}

TEST(TkoBounds, EmptinessOfTheValuesAndOfTheRectangle) {
  struct Case {
    TkoRect R;
    // IsEmpty asks whether all four values are zero; IsRectEmpty whether the values taken as a
    // rectangle lack width or height, as (0,0,10,0) has width 10 but height 0.
    bool IsEmpty, IsRectEmpty;
  } Cases[] = {
      {{0, 0, 0, 0}, true, true},
      {{4, 4, 4, 4}, false, true},    // margins of 4 make no rectangle of their own
      {{0, 0, 10, 5}, false, false},  // a rectangle with area
      {{0, 0, 10, 0}, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.R.Left << "," << C.R.Top << "," << C.R.Right << "," << C.R.Bottom);
    const TkoBounds Bounds(C.R);
    EXPECT_EQ(Bounds.IsEmpty(), C.IsEmpty);
    EXPECT_EQ(Bounds.IsRectEmpty(), C.IsRectEmpty);
  }
}

TEST(TkoBounds, AssignCopiesTheRectangleWithOneNotification) {
  TkoBounds Source({1, 2, 3, 4});
  // A default-constructed target, whose default rectangle is the zero rectangle checked below.
  TkoBounds Target;
  TChangeCounter Changes;
  Target.OnChange = Changes.Handler();
  Target.Assign(Source);
  ExpectRect(Target.GetRect(), {1, 2, 3, 4});
  EXPECT_EQ(Changes.Count, 1);
  Target.Assign(Source);  // equal already
  EXPECT_EQ(Changes.Count, 1);
  // The default stays the target's own.
  ExpectRect(Target.GetDefaultValue(), {0, 0, 0, 0});
  // Assigning from a different value class such as TkoPosition throws EConvertError.
  EXPECT_THROW(Target.Assign(TkoPosition()), EConvertError);
}

// --- TkoPosition ---

TEST(TkoPosition, WritesPointOnlyWhenItDiffersFromItsDefault) {
  auto Host = MakeHost();
  // The expected text shows 112.054 written with its decimals and 168 as a whole number without
  // them.
  Host->GetPosition()->SetX(112.054f);
  Host->GetPosition()->SetY(168);
  EXPECT_EQ(WrittenText(*Host), "Position.Point = '(112.054,168)'\n");
  // Back at (0,0), the default, so the point is left out of the written text.
  Host->GetPosition()->SetPoint({0, 0});
  EXPECT_EQ(WrittenText(*Host), "");
}

TEST(TkoPosition, PointRoundTripsThroughTheObjectStream) {
  auto Source = MakeHost();
  Source->GetPosition()->SetPoint({-3.5f, 0.125f});
  auto Copy = MakeHost();
  ReadProperties(*Copy, WrittenProperties(*Source));
  EXPECT_EQ(Copy->GetPosition()->GetX(), -3.5f);
  EXPECT_EQ(Copy->GetPosition()->GetY(), 0.125f);
  // Both coordinates travel as one point property, so the copy notifies once.
  EXPECT_EQ(Copy->PositionChanges.Count, 1);
}

TEST(TkoPosition, UnreadablePointTextReadsAsTheZeroPoint) {
  // The texts lack a coordinate, hold a non-number, lack parentheses or exceed float range.
  const char* Texts[] = {"", "(1)", "(1,y)", "1,2", "(1e39,2)"};
  for (const char* Text : Texts) {
    SCOPED_TRACE(Text);
    auto Host = MakeHost();
    Host->GetPosition()->SetPoint({7, 8});
    Host->PositionChanges.Count = 0;
    // Goes through the full text reader rather than a prepared property list, so the quoted form
    // is parsed too.
    ReadText(*Host, "Position.Point = '" + std::string(Text) + "'\n");
    EXPECT_EQ(Host->GetPosition()->GetPoint(), (TkoPoint{0, 0}));
    EXPECT_EQ(Host->PositionChanges.Count, 1);
  }
}

TEST(TkoPosition, SetPointAlwaysNotifiesWhileSetXAndSetYNotifyOnlyChanges) {
  TkoPosition Position({1, 2});
  TChangeCounter Changes;
  Position.OnChange = Changes.Handler();
  Position.SetPoint({1, 2});  // the current point: still a notification
  EXPECT_EQ(Changes.Count, 1);
  // SetX and SetY at the current coordinates compare first and stay silent.
  Position.SetX(1);
  Position.SetY(2);
  EXPECT_EQ(Changes.Count, 1);
  Position.SetX(5);
  Position.SetY(6);
  // Each changed coordinate notifies on its own: 1 from SetPoint plus 1 for X plus 1 for Y gives
  // 3.
  EXPECT_EQ(Changes.Count, 3);
}

TEST(TkoPosition, AssignCopiesThePointAndNotifies) {
  TkoPosition Source({3, 4});
  TkoPosition Target({3, 4});
  TChangeCounter Changes;
  Target.OnChange = Changes.Handler();
  Target.Assign(Source);  // through SetPoint: notifies even when equal
  EXPECT_EQ(Changes.Count, 1);
  Source.SetPoint({9, -9});
  Target.Assign(Source);
  EXPECT_EQ(Target.GetPoint(), (TkoPoint{9, -9}));
  EXPECT_EQ(Changes.Count, 2);
  // Assigning a TkoBounds throws EConvertError, matching the bounds test in the other direction.
  EXPECT_THROW(Target.Assign(TkoBounds()), EConvertError);
}

// --- TkoTransform ---

TEST(TkoTransform, StartsAsTheIdentityWithCentreOneHalf) {
  const TkoTransform Transform;
  ExpectMatrixNear(Transform.GetMatrix(), IdentityMatrix);
  // Scale starts at (1,1), so a default transform leaves sizes unchanged.
  EXPECT_EQ(Transform.GetScale()->GetPoint(), (TkoPoint{1, 1}));
  EXPECT_EQ(Transform.GetRotateCenter()->GetPoint(), (TkoPoint{0.5f, 0.5f}));
}

TEST(TkoTransform, RotatingBy90DegreesRebuildsTheMatrix) {
  TkoTransform Transform;
  Transform.GetPosition()->SetPoint({3, 4});
  TChangeCounter Changes;
  Transform.OnChange = Changes.Handler();
  Transform.SetRotateAngle(90);
  EXPECT_EQ(Changes.Count, 1);
  // The rotation fills the upper 2x2 block, rows (0,1) and (-1,0), while the position (3,4) sits
  // in the third row.
  ExpectMatrixNear(Transform.GetMatrix(), {0, 1, 0, -1, 0, 0, 3, 4, 1});
  // The same angle again compares equal and neither notifies nor rebuilds.
  Transform.SetRotateAngle(90);
  EXPECT_EQ(Changes.Count, 1);
}

TEST(TkoTransform, MatrixRotatesFirstThenScalesAndMoves) {
  TkoTransform Transform;
  TChangeCounter Changes;
  Transform.OnChange = Changes.Handler();
  // 1. Scale and position go straight into the matrix.
  Transform.GetScale()->SetPoint({2, 3});
  Transform.GetPosition()->SetPoint({5, 6});
  // Each part's change reaches the transform's own handler, two so far.
  EXPECT_EQ(Changes.Count, 2);
  ExpectMatrixNear(Transform.GetMatrix(), {2, 0, 0, 0, 3, 0, 5, 6, 1});
  // 2. The rotation is applied before them: rows (0,3,0), (-2,0,0), (5,6,1).
  Transform.SetRotateAngle(90);
  ExpectMatrixNear(Transform.GetMatrix(), {0, 3, 0, -2, 0, 0, 5, 6, 1});
  // 3. The centre notifies but leaves the matrix alone.
  Transform.GetRotateCenter()->SetPoint({0, 0});
  // The angle and the centre each add one notification, giving 4.
  EXPECT_EQ(Changes.Count, 4);
  ExpectMatrixNear(Transform.GetMatrix(), {0, 3, 0, -2, 0, 0, 5, 6, 1});
}

TEST(TkoTransform, AssignCopiesEverythingWithOneNotification) {
  TkoTransform Source;
  Source.GetPosition()->SetPoint({1, 2});
  Source.GetScale()->SetPoint({2, 2});
  Source.GetRotateCenter()->SetPoint({0.25f, 0.75f});
  Source.SetRotateAngle(90);
  TkoTransform Target;
  TChangeCounter Changes;
  Target.OnChange = Changes.Handler();
  // Position, scale, centre and angle are all copied, yet the target notifies only once.
  Target.Assign(Source);
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(Target.GetPosition()->GetPoint(), (TkoPoint{1, 2}));
  EXPECT_EQ(Target.GetRotateCenter()->GetPoint(), (TkoPoint{0.25f, 0.75f}));
  EXPECT_EQ(Target.GetRotateAngle(), 90.f);
  // Scale 2 with 90 degrees gives rows (0,2,0) and (-2,0,0), and the position (1,2) fills the
  // third row.
  ExpectMatrixNear(Target.GetMatrix(), {0, 2, 0, -2, 0, 0, 1, 2, 1});
  // The parts still notify through the transform afterwards.
  Target.GetPosition()->SetX(0);
  EXPECT_EQ(Changes.Count, 2);
}

TEST(TkoTransform, RoundTripsThroughTheObjectStream) {
  auto Source = MakeHost();
  TkoTransform& T = *Source->GetTransform();
  T.GetPosition()->SetPoint({0.5f, 0});
  T.GetScale()->SetPoint({0, 2});  // a zero scale differs from the default (1,1)
  // The centre (0,0) differs from its default (0.5,0.5), so it is written too.
  T.GetRotateCenter()->SetPoint({0, 0});
  T.SetRotateAngle(-45);
  // Properties come out as position, scale, angle, centre; points are quoted text, the angle a
  // bare number with one decimal, and 0.5 is written as 0.500.
  EXPECT_EQ(WrittenText(*Source),
            "Transform.Position.Point = '(0.500,0)'\n"
            "Transform.Scale.Point = '(0,2)'\n"
            "Transform.RotateAngle = -45.0\n"
            "Transform.RotateCenter.Point = '(0,0)'\n");
  auto Copy = MakeHost();
  ReadProperties(*Copy, WrittenProperties(*Source));
  // Compared with a tolerance because the copy rebuilds its matrix from the values it read.
  ExpectMatrixNear(Copy->GetTransform()->GetMatrix(), T.GetMatrix());
  EXPECT_EQ(Copy->GetTransform()->GetRotateCenter()->GetPoint(), (TkoPoint{0, 0}));
}

TEST(TkoTransform, RotateAngleZeroIsWrittenWhenOnlyTheDefaultIsZero) {
  // The declared default of RotateAngle is 0, so 0 is left out and anything else written.
  auto Host = MakeHost();
  // Even a tiny nonzero angle differs from the default 0 and is written.
  Host->GetTransform()->SetRotateAngle(0.001f);
  EXPECT_NE(WrittenText(*Host).find("Transform.RotateAngle"), std::string::npos);
  Host->GetTransform()->SetRotateAngle(0);
  // With the angle back at 0 and every other part at its default, nothing is written.
  EXPECT_EQ(WrittenText(*Host), "");
}

// --- registration ---

TEST(VectorCoreRegistration, ValueObjectsAreFoundByClassName) {
  // Registration runs before the lookups, since FindClass can only find registered classes.
  RegisterVectorCoreClasses();
  const char* Names[] = {"TkoBrush",          "TkoBounds",        "TkoPosition", "TkoGradient",
                         "TkoGradientPoints", "TkoGradientPoint", "TkoVisual"};
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    // ASSERT ends this name's checks on a null result, so the name check below never reads through
    // a null pointer.
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Class->Name, Name);
  }
}

}  // namespace
}  // namespace ko::test

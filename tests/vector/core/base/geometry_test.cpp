// SPDX-License-Identifier: MIT
#include "vector/core/base/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "vector/core/base/longwords.h"

namespace ko {
namespace {

// Single-precision pi: it is not exactly π, so sines and cosines that should be 0 come out as tiny
// nonzero values, which is why the rotation tests compare with a tolerance.
constexpr float Pi = 3.14159265f;

// Compares all nine elements one by one with EXPECT_NEAR, so every element that is off is
// reported, not only the first.
void ExpectMatrixNear(const TkoMatrix& Actual, const TkoMatrix& Expected, float Tolerance) {
  const float A[9] = {Actual.m11, Actual.m12, Actual.m13, Actual.m21, Actual.m22,
                      Actual.m23, Actual.m31, Actual.m32, Actual.m33};
  const float E[9] = {Expected.m11, Expected.m12, Expected.m13, Expected.m21, Expected.m22,
                      Expected.m23, Expected.m31, Expected.m32, Expected.m33};
  for (int I = 0; I < 9; ++I) {
    // Labels each check with its element name, e.g. I = 7 prints "element m32".
    SCOPED_TRACE(::testing::Message() << "element m" << (I / 3 + 1) << (I % 3 + 1));
    EXPECT_NEAR(A[I], E[I], Tolerance);
  }
}

// A rectangle counts as empty when Right is not above Left or Bottom is not above Top, so reversed
// corners count as empty rather than being swapped.
TEST(RectHelpers, EmptyWhenWidthOrHeightIsZeroOrLess) {
  struct Case {
    TkoRect R;
    bool Empty;
  };
  const Case Cases[] = {
      {{0, 0, 10, 10}, false},  // an ordinary rectangle
      {{5, 5, 5, 10}, true},    // zero width
      {{5, 5, 10, 5}, true},    // zero height
      {{10, 0, 0, 10}, true},   // negative width: not normalised
      {{0, 0, 0.01f, 0.01f}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.R.Left << "," << C.R.Top << "," << C.R.Right << "," << C.R.Bottom);
    EXPECT_EQ(IsEmptyRect(C.R), C.Empty);
  }
  // RectWidth is just Right - Left with no normalising: 0 - 10 gives -10.
  EXPECT_EQ(RectWidth({10, 0, 0, 10}), -10);
}

// The rectangle is closed on all four sides: both corners (0, 0) and (10, 20) lie inside, and half
// a unit beyond any edge lies outside.
TEST(RectHelpers, PointInRectIncludesTheEdges) {
  const TkoRect R{0, 0, 10, 20};
  struct Case {
    TkoPoint P;
    bool Inside;
  };
  const Case Cases[] = {
      {{5, 5}, true},      {{0, 0}, true},      {{10, 20}, true}, {{10, 0}, true},
      {{-0.5f, 5}, false}, {{10.5f, 5}, false}, {{5, -1}, false}, {{5, 21}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.P.X << "," << C.P.Y);
    EXPECT_EQ(PointInRect(C.P, R), C.Inside);
  }
}

// A shared edge already counts as overlap here. IntersectRects below reports the same touching
// pair as not meeting.
TEST(RectHelpers, TouchingRectanglesOverlap) {
  EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {0, 10, 10, 20}));
  EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {2, 2, 3, 3}));
  EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {10.5f, 0, 20, 10}));
  EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {0, -5, 10, -0.5f}));
}

// Each call works on the result of the one before. Grow subtracts from Left and Top and adds to
// Right and Bottom. Scale multiplies all four coordinates, so Left 8 * 0.5 = 4 and Bottom 20 * 2 =
// 40.
TEST(RectHelpers, MoveGrowAndScaleChangeTheRectangleInPlace) {
  TkoRect R{1, 2, 11, 22};
  MoveRect(R, 5, -2);
  EXPECT_EQ(R, (TkoRect{6, 0, 16, 20}));
  GrowRect(R, 2, 3);
  EXPECT_EQ(R, (TkoRect{4, -3, 18, 23}));
  GrowRect(R, -4, -3);  // negative amounts shrink
  EXPECT_EQ(R, (TkoRect{8, 0, 14, 20}));
  ScaleRect(R, 0.5f, 2);
  EXPECT_EQ(R, (TkoRect{4, 0, 7, 40}));
}

// The union takes the least Left and Top and the greatest Right and Bottom without skipping empty
// rectangles.
TEST(RectHelpers, UniteRectsCountsEmptyRectanglesToo) {
  EXPECT_EQ(UniteRects({0, 0, 10, 10}, {5, -5, 20, 8}), (TkoRect{0, -5, 20, 10}));
  // An empty rectangle far away still widens the union.
  EXPECT_EQ(UniteRects({0, 0, 10, 10}, {50, 50, 50, 50}), (TkoRect{0, 0, 50, 50}));
}

// Swaps coordinates so that Left <= Right and Top <= Bottom. An already ordered rectangle is
// returned as it is.
TEST(RectHelpers, NormalizeRectOrdersTheCorners) {
  EXPECT_EQ(NormalizeRect({10, 20, 0, 5}), (TkoRect{0, 5, 10, 20}));
  EXPECT_EQ(NormalizeRect({0, 5, 10, 20}), (TkoRect{0, 5, 10, 20}));
}

// With no common area the call returns false and Result is the empty rectangle at A's Left/Top
// corner, e.g. {2, 3, 2, 3} for A = {2, 3, 10, 10}.
TEST(IntersectRects, GivesTheCommonAreaOrAnEmptyRectangleAtTheFirstCorner) {
  struct Case {
    const char* Name;
    TkoRect A, B;
    bool Overlap;
    TkoRect Result;
  };
  const Case Cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {"contained", {0, 0, 100, 100}, {-2, 30, 50, 40}, true, {0, 30, 50, 40}},
      {"apart", {2, 3, 10, 10}, {20, 20, 30, 30}, false, {2, 3, 2, 3}},
      {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}},
      // Coordinates beyond the 1/65535 grid's range are clamped to it: a huge rectangle still
      // holds a small one, and two rectangles far beyond the range collapse and do not meet.
      {"huge", {-1e10f, -1e10f, 1e10f, 1e10f}, {1, 2, 3, 4}, true, {1, 2, 3, 4}},
      {"beyond range", {40000, 0, 50000, 10}, {45000, 0, 60000, 10}, false, {40000, 0, 40000, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Preset to -1 everywhere so the checks show that every field is written in both outcomes.
    TkoRect Result{-1, -1, -1, -1};
    EXPECT_EQ(IntersectRects(C.A, C.B, Result), C.Overlap);
    EXPECT_EQ(Result, C.Result);
  }
}

TEST(IntersectRects, FractionsLandOnTheGridOf65535ths) {
  TkoRect Result;
  EXPECT_TRUE(IntersectRects({0.5f, 0.5f, 10, 10}, {0, 0, 2.5f, 2.5f}, Result));
  // 0.5 * 65535 = 32767.5 rounds to the even 32768, so the result is 32768/65535.
  EXPECT_FLOAT_EQ(Result.Left, 0.50000763f);
  // 2.5 * 65535 = 163837.5 also rounds to the even 163838, and 163838 / 65535 ≈ 2.50000763.
  EXPECT_FLOAT_EQ(Result.Right, 2.50000763f);
}

TEST(IntersectRects, NaNCoordinatesDoNotIntersect) {
  // A rectangle made of NaNs must never report an overlap with a real one.
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  TkoRect Result;
  // NaN counts as 0 on the grid, so A collapses to the origin.
  EXPECT_FALSE(IntersectRects({NaN, NaN, NaN, NaN}, {1, 1, 5, 5}, Result));
}

// Unlike the float version, touching edges give a Result of all zeros rather than a collapsed
// corner. An overlap gives {max Left, max Top, min Right, min Bottom}, here {0, 3, 4, 10}.
TEST(IntersectIntRects, TouchingEdgesGiveFalseAndZero) {
  TkoIntRect Result{7, 7, 7, 7};
  EXPECT_FALSE(IntersectIntRects({0, 0, 10, 10}, {10, 0, 20, 10}, Result));
  EXPECT_EQ(Result, (TkoIntRect{0, 0, 0, 0}));
  EXPECT_TRUE(IntersectIntRects({0, 0, 10, 10}, {-5, 3, 4, 30}, Result));
  EXPECT_EQ(Result, (TkoIntRect{0, 3, 4, 10}));
}

// The bounds start from Left/Top 61440 and Right/Bottom -61440. An empty array returns this
// inverted rectangle unchanged, with Right below Left.
TEST(PointsBounds, EmptyArrayGivesTheInvertedSentinel) {
  EXPECT_EQ(PointsBounds({}), (TkoRect{61440, 61440, -61440, -61440}));
}

// Each point is compared with the running minimum and maximum without clamping, so points beyond
// 61440 still set the bounds.
TEST(PointsBounds, SpansAllPointsEvenBeyondTheSentinel) {
  const TkoPolygon Points{{3, 4}, {-1, 10}, {7, -2}};
  EXPECT_EQ(PointsBounds(Points), (TkoRect{-1, -2, 7, 10}));
  const TkoPolygon Far{{70000, 70000}, {80000, 90000}};
  EXPECT_EQ(PointsBounds(Far), (TkoRect{70000, 70000, 80000, 90000}));
}

// CenterRect moves R in place and also returns it. The offset (100 - 11) / 2 = 44.5 rounds to the
// even 44, and (100 - 9) / 2 = 45.5 rounds to 46.
TEST(CenterRect, RoundsTheOffsetsHalfToEven) {
  struct Case {
    const char* Name;
    TkoRect R, Bounds, Expected;
  };
  // The offsets are measured from the bounds' corner, e.g. 10 + (100 - 10) / 2 = 55. A rectangle
  // larger than the bounds gets a negative offset: (20 - 40) / 2 = -10.
  const Case Cases[] = {
      {"44.5 rounds to 44", {0, 0, 11, 11}, {0, 0, 100, 100}, {44, 44, 55, 55}},
      {"45.5 rounds to 46", {0, 0, 9, 9}, {0, 0, 100, 100}, {46, 46, 55, 55}},
      {"moves to the bounds' corner", {5, 5, 15, 15}, {10, 20, 110, 120}, {55, 65, 65, 75}},
      {"larger than the bounds", {0, 0, 40, 10}, {0, 0, 20, 20}, {-10, 5, 30, 15}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoRect R = C.R;
    const TkoRect Returned = CenterRect(R, C.Bounds);
    EXPECT_EQ(R, C.Expected);
    EXPECT_EQ(Returned, C.Expected);
  }
}

// The returned ratio is the larger of width / bounds width and height / bounds height, e.g. 200 /
// 100 = 2 for a 200 x 100 rectangle. R is divided by that ratio only when it is above 1 and then
// centred. Bounds with no width leave R untouched and return 1.
TEST(FitRect, ShrinksToFitButNeverEnlarges) {
  struct Case {
    const char* Name;
    TkoRect R, Bounds, Expected;
    float Ratio;
  };
  const Case Cases[] = {
      {"too wide: shrunk by 2", {0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}, 2},
      {"small: only centred", {0, 0, 50, 50}, {0, 0, 100, 100}, {25, 25, 75, 75}, 0.5f},
      // 100/3 = 33.33 rounds to 33; the offset (100 - 33)/2 = 33.5 rounds to 34.
      {"size rounded", {0, 0, 300, 100}, {0, 0, 100, 100}, {0, 34, 100, 67}, 3},
      {"bounds without area", {3, 4, 30, 40}, {0, 0, 0, 100}, {3, 4, 30, 40}, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoRect R = C.R;
    EXPECT_FLOAT_EQ(FitRect(R, C.Bounds), C.Ratio);
    EXPECT_EQ(R, C.Expected);
  }
}

// 1e30 / 100 = 1e28 as the ratio, and the shrunk rectangle comes out exactly the bounds, with no
// overflow on the way.
TEST(FitRect, HugeRectanglesDoNotOverflow) {
  TkoRect R{0, 0, 1e30f, 1e30f};
  EXPECT_FLOAT_EQ(FitRect(R, {0, 0, 100, 100}), 1e28f);
  EXPECT_EQ(R, (TkoRect{0, 0, 100, 100}));
}

// Points are row vectors and the translation sits in the third row (m31, m32), so
// MatrixMultiply(A, B) applies A first. In the reverse order the 10 of the translation is itself
// scaled to 20.
TEST(TkoMatrix, MultiplyAppliesTheFirstMatrixFirst) {
  const TkoMatrix Scale{2, 0, 0, 0, 2, 0, 0, 0, 1};
  const TkoMatrix Translate{1, 0, 0, 0, 1, 0, 10, 0, 1};
  const TkoMatrix M = MatrixMultiply(Scale, Translate);
  EXPECT_EQ(M, (TkoMatrix{2, 0, 0, 0, 2, 0, 10, 0, 1}));
  // (1, 0) scaled to (2, 0), then moved to (12, 0).
  EXPECT_EQ(VectorTransform({1, 0, 1}, M), (TkoVector{12, 0, 1}));
  EXPECT_EQ(MatrixMultiply(Translate, Scale), (TkoMatrix{2, 0, 0, 0, 2, 0, 20, 0, 1}));
}

TEST(TkoMatrix, DeterminantAdjointAndInverseOfAWholeNumberMatrix) {
  // Rows (1,2,3), (0,1,4), (5,6,0): determinant 1, so the adjugate is the inverse.
  const TkoMatrix M{1, 2, 3, 0, 1, 4, 5, 6, 0};
  // Each element is a transposed cofactor, e.g. m11 = 1 * 0 - 4 * 6 = -24. MatrixAdjoint and
  // MatrixInvert both overwrite their argument.
  const TkoMatrix Inverse{-24, 18, 5, 20, -15, -4, -5, 4, 1};
  EXPECT_EQ(MatrixDeterminant(M), 1);
  TkoMatrix Adjoint = M;
  MatrixAdjoint(Adjoint);
  EXPECT_EQ(Adjoint, Inverse);
  TkoMatrix Inverted = M;
  MatrixInvert(Inverted);
  EXPECT_EQ(Inverted, Inverse);
}

// Inverting scale 2 plus move (10, 20) gives scale 0.5 and a move of -(10, 20) * 0.5 = (-5, -10).
TEST(TkoMatrix, InvertUndoesScaleAndTranslation) {
  TkoMatrix M{2, 0, 0, 0, 2, 0, 10, 20, 1};
  MatrixInvert(M);
  EXPECT_EQ(M, (TkoMatrix{0.5f, 0, 0, 0, 0.5f, 0, -5, -10, 1}));
}

// The second row is twice the first, so the determinant is 0. Instead of dividing by it,
// MatrixInvert replaces the matrix with the identity, and so does an all-zero matrix.
TEST(TkoMatrix, InvertingASingularMatrixGivesTheIdentity) {
  TkoMatrix M{1, 2, 3, 2, 4, 6, 0, 0, 1};
  MatrixInvert(M);
  EXPECT_EQ(M, IdentityMatrix);
  TkoMatrix Zero{};
  MatrixInvert(Zero);
  EXPECT_EQ(Zero, IdentityMatrix);
}

// A rotation matrix is orthogonal, so its inverse equals its transpose up to float rounding.
TEST(TkoMatrix, InvertedRotationIsItsTranspose) {
  TkoMatrix M = CreateRotationMatrix(0.5f);
  const TkoMatrix Transposed{M.m11, M.m21, M.m31, M.m12, M.m22, M.m32, M.m13, M.m23, M.m33};
  MatrixInvert(M);
  ExpectMatrixNear(M, Transposed, 1e-6f);
}

// Under the row-vector convention the first row (0, 1, 0) sends the x axis onto y.
TEST(TkoMatrix, RotationByAQuarterTurnMapsXOntoY) {
  const TkoMatrix M = CreateRotationMatrix(Pi / 2);
  ExpectMatrixNear(M, {0, 1, 0, -1, 0, 0, 0, 0, 1}, 1e-6f);
  const TkoVector V = VectorTransform({1, 0, 1}, M);
  EXPECT_NEAR(V.X, 0, 1e-6f);
  EXPECT_NEAR(V.Y, 1, 1e-6f);
}

// All nine elements are multiplied, including the third column and m33.
TEST(TkoMatrix, ScaleMultipliesEveryElement) {
  TkoMatrix M{1, 2, 3, 4, 5, 6, 7, 8, 9};
  MatrixScale(M, -0.5f);
  EXPECT_EQ(M, (TkoMatrix{-0.5f, -1, -1.5f, -2, -2.5f, -3, -3.5f, -4, -4.5f}));
}

// With W = 1 the third row adds the move: (2, 3) turns to (-3, 2) and then moves to (7, 22). With
// W = 0 only the turn is applied, yet the returned W is 1 in both cases.
TEST(TkoVector, TransformTranslatesPositionsButNotDirections) {
  const TkoMatrix M{0, 1, 0, -1, 0, 0, 10, 20, 1};  // quarter turn, then move by (10, 20)
  EXPECT_EQ(VectorTransform({2, 3, 1}, M), (TkoVector{7, 22, 1}));
  EXPECT_EQ(VectorTransform({2, 3, 0}, M), (TkoVector{-3, 2, 1}));
  EXPECT_EQ(VectorTransform(PointToVector({2, 3}, 1), M), (TkoVector{7, 22, 1}));
}

// Only X and Y take part, and VectorSubtract returns W = 1, not 0 - 7. The worked values are dot 3
// * 1 + 4 * -2 = -5 and cross 3 * -2 - 4 * 1 = -10. A vector with only W set has length 0, and its
// cosine comes out as 0 instead of a division by zero.
TEST(TkoVector, ArithmeticIgnoresW) {
  const TkoVector A{3, 4, 0};
  const TkoVector B{1, -2, 7};
  EXPECT_EQ(VectorSubtract(A, B), (TkoVector{2, 6, 1}));
  EXPECT_EQ(VectorLengthSquared(A), 25);
  EXPECT_EQ(VectorLength(A), 5);
  EXPECT_EQ(VectorDot(A, B), -5);
  EXPECT_EQ(VectorCrossZ(A, B), -10);
  EXPECT_EQ(VectorToPoint(B), (TkoPoint{1, -2}));
  EXPECT_FLOAT_EQ(VectorAngleCosine(A, {4, -3, 0}), 0);
  EXPECT_EQ(VectorAngleCosine(A, {0, 0, 1}), 0);  // no length
}

// The angle is in degrees and its sign is the opposite of the cross product's. An exactly zero
// cross product gives the negative side, so opposite vectors give -180.
TEST(TkoVector, AngleIsSignedByTheCrossProduct) {
  struct Case {
    const char* Name;
    TkoVector A, B;
    float Degrees;
  };
  const Case Cases[] = {
      {"cross above 0 gives a negative angle", {1, 0, 0}, {0, 1, 0}, -90},
      {"cross below 0 gives a positive angle", {1, 0, 0}, {0, -1, 0}, 90},
      {"opposite: cross exactly 0", {1, 0, 0}, {-1, 0, 0}, -180},
      // The float cosine of these parallel vectors comes out just above 1.
      {"parallel", {1, 1, 0}, {2, 2, 0}, 0},
      {"antiparallel", {1, 1, 0}, {-3, -3, 0}, -180},
      {"45 degrees", {1, 0, 0}, {1, -1, 0}, 45},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_NEAR(VectorAngle(C.A, C.B), C.Degrees, 1e-3f);
  }
}

// Results fall in [-180, 360): 450 loses 360 to give 90, -270 gains 360 to give 90, while -180 and
// 270 are already in range and stay.
TEST(Angles, NormalizeAngleKeepsTheRemainderAboveMinus180) {
  const struct {
    float In, Out;
  } Cases[] = {{450, 90}, {-270, 90}, {-190, 170}, {-180, -180}, {270, 270}, {720, 0}, {-720, 0}, {359, 359}, {0, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.In);
    EXPECT_EQ(NormalizeAngle(C.In), C.Out);
  }
}

// The exact comparisons for 1 radian and 1 degree pin the float constants the conversions use.
TEST(Angles, ConversionsUseSinglePrecisionConstants) {
  EXPECT_FLOAT_EQ(RadToDeg(Pi), 180);
  EXPECT_FLOAT_EQ(DegToRad(180), Pi);
  EXPECT_EQ(RadToDeg(1), 57.29578f);
  EXPECT_EQ(DegToRad(1), 0.017453292f);
  float Sin = 0, Cos = 0;
  SinCosSingle(Pi / 6, Sin, Cos);
  EXPECT_FLOAT_EQ(Sin, 0.5f);
  EXPECT_FLOAT_EQ(Cos, 0.8660254f);
  EXPECT_EQ(MaxFloat(-1, 2), 2);
  EXPECT_EQ(MinFloat(-1, 2), -1);
}

// Behaves like memmove: a forward overlapping move copies 1, 2, 3, 4 to index 2 without reading
// words it has already overwritten. The backward move shifts left by one, and a count of 0 changes
// nothing.
TEST(Longwords, MoveHandlesOverlappingAreas) {
  std::vector<std::uint32_t> Words{1, 2, 3, 4, 5, 6};
  MoveLongwords(Words.data(), Words.data() + 2, 4);
  EXPECT_EQ(Words, (std::vector<std::uint32_t>{1, 2, 1, 2, 3, 4}));
  MoveLongwords(Words.data() + 1, Words.data(), 5);
  EXPECT_EQ(Words, (std::vector<std::uint32_t>{2, 1, 2, 3, 4, 4}));
  MoveLongwords(Words.data(), Words.data() + 1, 0);
  EXPECT_EQ(Words, (std::vector<std::uint32_t>{2, 1, 2, 3, 4, 4}));
}

// Exactly Count words are written. Zero and negative counts write nothing, which is why Words[0]
// keeps the earlier fill.
TEST(Longwords, FillWritesExactlyCountWords) {
  std::vector<std::uint32_t> Words(7, 0);
  FillLongwords(Words.data(), 5, 0xAABBCCDD);  // a group of four and one more
  EXPECT_EQ(Words, (std::vector<std::uint32_t>{0xAABBCCDD, 0xAABBCCDD, 0xAABBCCDD, 0xAABBCCDD, 0xAABBCCDD, 0, 0}));
  FillLongwords(Words.data(), 0, 1);
  FillLongwords(Words.data(), -3, 1);
  EXPECT_EQ(Words[0], 0xAABBCCDDu);
}

// The buffer is 4 words wide and 3 rows high in row order. Right and Bottom are exclusive, and
// each bound is clipped to 0..width or 0..height, so "inside" fills columns 1 and 2 of row 1 only.
TEST(Longwords, FillRectStaysInsideTheBuffer) {
  struct Case {
    const char* Name;
    int Left, Top, Right, Bottom;
    std::vector<std::uint32_t> Expected;  // 4 x 3 pixels
  };
  const Case Cases[] = {
      {"inside", 1, 1, 3, 2, {0, 0, 0, 0, /**/ 0, 9, 9, 0, /**/ 0, 0, 0, 0}},
      {"right and bottom limited", 2, 1, 10, 10, {0, 0, 0, 0, /**/ 0, 0, 9, 9, /**/ 0, 0, 9, 9}},
      {"negative left and top limited to 0", -5, -5, 1, 1, {9, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
      {"empty", 2, 1, 2, 3, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
      {"top below the buffer", 0, 5, 4, 8, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::uint32_t> Bits(12, 0);
    FillLongwordRect(Bits.data(), 4, 3, C.Left, C.Top, C.Right, C.Bottom, 9);
    EXPECT_EQ(Bits, C.Expected);
  }
}

// The test only passes where IsWindows2000OrLater reports true.
TEST(Longwords, ThePlatformOffersPerPixelAlphaWindows) { EXPECT_TRUE(IsWindows2000OrLater()); }

}  // namespace
}  // namespace ko

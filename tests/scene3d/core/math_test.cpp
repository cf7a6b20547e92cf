// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "scene3d/core/math/qe_math.h"
#include "vector/core/base/errors.h"

namespace ko {
namespace {

// Pi as a float, for angles given in radians.
constexpr float kPi = 3.14159265f;

// Compares X, Y and Z only; W is not checked.
void ExpectNear(const TqeVector& A, const TqeVector& B, float Tolerance = 1e-5f) {
  EXPECT_NEAR(A.X, B.X, Tolerance);
  EXPECT_NEAR(A.Y, B.Y, Tolerance);
  EXPECT_NEAR(A.Z, B.Z, Tolerance);
}

// Each of the sixteen entries must lie within Tolerance, and a failure reports its row and column.
void ExpectNear(const TqeMatrix& A, const TqeMatrix& B, float Tolerance = 1e-5f) {
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 4; ++C) EXPECT_NEAR(A.M[R][C], B.M[R][C], Tolerance) << R << "," << C;
}

// Whole values print without a decimal point and others with six significant digits, small ones in
// exponent form; 123456.7 rounds to 123457.
TEST(Scene3DMathText, FloatsAreWrittenWholeOrWithSixSignificantDigits) {
  const struct {
    float Value;
    const char* Text;
  } Cases[] = {{1, "1"},        {-10, "-10"},          {0, "0"},        {0.5f, "0.5"},         {0.1f, "0.1"},
               {1.25f, "1.25"}, {1.f / 3, "0.333333"}, {-2.5f, "-2.5"}, {123456.7f, "123457"}, {1e-7f, "1e-07"}};
  for (const auto& C : Cases) EXPECT_EQ(qeFloatToDotText(C.Value), C.Text) << C.Value;
}

// Exponent notation is accepted; words and the empty string throw EConvertError.
TEST(Scene3DMathText, DotTextToFloatRefusesNonNumbers) {
  EXPECT_FLOAT_EQ(qeDotTextToFloat("-1.5e1"), -15.f);
  EXPECT_THROW(qeDotTextToFloat("abc"), EConvertError);
  EXPECT_THROW(qeDotTextToFloat(""), EConvertError);
}

// Point text is (x,y,z) with optional blanks. Missing parentheses, a missing coordinate or a bad
// number each give the zero point.
TEST(Scene3DMathText, PointsRoundTripAndBadTextGivesZero) {
  EXPECT_EQ(qePointToText({0, -10, 0}), "(0,-10,0)");
  EXPECT_EQ(qeTextToPoint(" ( 1.5 , 2 , -3 ) "), (TqePoint{1.5f, 2, -3}));
  EXPECT_EQ(qeTextToPoint("1,2,3"), (TqePoint{}));
  EXPECT_EQ(qeTextToPoint("(1,2)"), (TqePoint{}));
  EXPECT_EQ(qeTextToPoint("(1,x,2)"), (TqePoint{}));
  const TqePoint P{0.333333f, -7.25f, 1e6f};
  // Six significant digits are enough for these values to read back exactly.
  EXPECT_EQ(qeTextToPoint(qePointToText(P)), P);
}

// Quaternion text has four numbers: three go into the vector part and the last into the scalar.
// After a bad number, fields already read stay set and the rest keep their old values.
TEST(Scene3DMathText, QuaternionTextKeepsWhatWasReadBeforeAFailure) {
  EXPECT_EQ(qeQuaternionToText(IdentityQuaternion), "(0,0,0,1)");
  TqeQuaternion Q{{9, 9, 9, 9}, 9};
  qeTextToQuaternion("(0.5,0.25,-1,0.75)", Q);
  // The vector's fourth component is set to 0 rather than left at 9.
  EXPECT_EQ(Q, (TqeQuaternion{{0.5f, 0.25f, -1, 0}, 0.75f}));
  TqeQuaternion Partial{{9, 9, 9, 9}, 9};
  qeTextToQuaternion("(1,2,bad,4)", Partial);
  // Reading stopped at bad: 1 and 2 were stored, while Z, the vector's fourth component and the
  // scalar kept 9.
  EXPECT_EQ(Partial, (TqeQuaternion{{1, 2, 9, 9}, 9}));
}

// Colours write as # and eight hex digits, and read from #, $ or plain decimal. Names, empty text
// and a NUL character give 0.
TEST(Scene3DMathText, ColoursReadHexAndNumbersButNoNames) {
  EXPECT_EQ(qeColorToText(0xFF303030u), "#FF303030");
  EXPECT_EQ(qeTextToColor("#FF303030"), 0xFF303030u);
  EXPECT_EQ(qeTextToColor("255"), 255u);
  EXPECT_EQ(qeTextToColor("$FF00FF00"), 0xFF00FF00u);
  EXPECT_EQ(qeTextToColor(""), 0u);
  EXPECT_EQ(qeTextToColor("red"), 0u);
  EXPECT_EQ(qeTextToColor(std::string_view("\0", 1)), 0u);
}

TEST(Scene3DMathColor, OpacityAndInterpolation) {
  // Opacity scales alpha: 255 * 0.5 = 127.5 truncates to 0x7F. An opacity above 1 leaves alpha as
  // it was.
  EXPECT_EQ(qeColorWithOpacity(0xFF112233u, 0.5f), 0x7F112233u);
  EXPECT_EQ(qeColorWithOpacity(0xFF112233u, 1), 0xFF112233u);
  EXPECT_EQ(qeColorWithOpacity(0xFF112233u, 2), 0xFF112233u);
  // Halfway between 0 and 255 truncates to 0x7F in each colour channel.
  EXPECT_EQ(qeInterpolateColor(0xFF000000u, 0xFFFFFFFFu, 0.5f), 0xFF7F7F7Fu);
}

TEST(Scene3DMathScalar, AnglesPowersAndRounding) {
  // Angles fold into 0 up to 360: 370 gives 10, -190 gives 170, and 190 stays.
  EXPECT_FLOAT_EQ(qeNormalizeAngle(370), 10);
  EXPECT_FLOAT_EQ(qeNormalizeAngle(-190), 170);
  EXPECT_FLOAT_EQ(qeNormalizeAngle(190), 190);
  EXPECT_FLOAT_EQ(qeNormalizeAngle(-200), 160);
  EXPECT_FLOAT_EQ(qeNormalizeAngle(400), 40);
  EXPECT_FLOAT_EQ(qePower(2, 3), 8);
  EXPECT_NEAR(qePower(2, 0.5f), std::sqrt(2.f), 1e-6);
  EXPECT_FLOAT_EQ(qePower(0, 3), 0);
  EXPECT_FLOAT_EQ(qePower(5, 0), 1);
  // Halves round up, so 2.5 gives 3 and -2.5 gives -2; values beyond int32 clamp to INT32_MAX.
  EXPECT_EQ(qeRoundFloat(2.5f), 3);
  EXPECT_EQ(qeRoundFloat(-2.5f), -2);
  EXPECT_EQ(qeRoundFloat(1e20f), INT32_MAX);
  // The argument is clamped to -1..1, so 2 gives 0 and -2 gives pi.
  EXPECT_FLOAT_EQ(qeArcCos(2), 0);
  EXPECT_FLOAT_EQ(qeArcCos(-2), kPi);
  // Zero gives 1 and -4 is taken by magnitude, giving 0.5.
  EXPECT_FLOAT_EQ(qeInvSqrt(0), 1);
  EXPECT_FLOAT_EQ(qeInvSqrt(-4), 0.5f);
}

TEST(Scene3DMathVector, ArithmeticAndNormalisation) {
  // Normalising the zero vector gives all zeros, W included; other normalised results also have W
  // = 0.
  EXPECT_EQ(qeVectorNormalize({0, 0, 0, 1}), (TqeVector{0, 0, 0, 0}));
  ExpectNear(qeVectorNormalize({3, 0, 4, 1}), {0.6f, 0, 0.8f, 0});
  EXPECT_EQ(qeVectorCrossProduct({1, 0, 0, 0}, {0, 1, 0, 0}), (TqeVector{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(qeVectorDotProduct({1, 2, 3, 9}, {4, 5, 6, 9}), 32);
  // W is combined like X, Y and Z: 4 * 2 + 1 * 3 = 11.
  EXPECT_EQ(qeVectorLinearCombine({1, 2, 3, 4}, {1, 1, 1, 1}, 2, 3), (TqeVector{5, 7, 9, 11}));
  // A zero vector gives cosine 0 rather than a division by zero.
  EXPECT_FLOAT_EQ(qeVectorAngleCosine({1, 0, 0, 0}, {0, 0, 0, 0}), 0);
  ExpectNear(qeTriangleNormal({0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}), {0, 0, 1, 0});
}

// Inverting a translation negates it, and a singular matrix is left unchanged. A rotation, scale
// and translation product times its inverse gives the identity.
TEST(Scene3DMathMatrix, InvertTranslationAndSingular) {
  TqeMatrix T = qeTranslationMatrix(1, 2, 3);
  qeMatrixInvert(T);
  ExpectNear(T, qeTranslationMatrix(-1, -2, -3));
  TqeMatrix Singular = IdentityMatrix3D;
  // Copying row 0 into row 1 makes the matrix singular, and qeMatrixInvert leaves it as it was.
  Singular.SetRow(1, Singular.Row(0));
  qeMatrixInvert(Singular);
  EXPECT_EQ(Singular, IdentityMatrix3D);
  // A general matrix times its inverse is the identity.
  TqeMatrix M = qeMatrixMultiply(qeRotationMatrix({1, 2, 3, 0}, 0.7f), qeScaleMatrix(2, 3, 4));
  M = qeMatrixMultiply(M, qeTranslationMatrix(5, -6, 7));
  TqeMatrix Inverse = M;
  qeMatrixInvert(Inverse);
  ExpectNear(qeMatrixMultiply(M, Inverse), IdentityMatrix3D, 1e-5f);
  // The determinant of a scale matrix is the product 2 * 3 * 4 = 24.
  EXPECT_NEAR(qeMatrixDeterminant(qeScaleMatrix(2, 3, 4)), 24, 1e-5);
}

// A quaternion built from 90 degrees about Z turns +X to +Y, while qeRotationMatrix with pi / 2
// radians about Z turns +X to -Y. Quaternion and matrix conversions also agree both ways.
TEST(Scene3DMathQuaternion, MatrixConversionsAndTurningSense) {
  EXPECT_EQ(qeQuaternionToMatrix(IdentityQuaternion), IdentityMatrix3D);
  EXPECT_EQ(qeQuaternionFromMatrix(IdentityMatrix3D), IdentityQuaternion);
  const TqeQuaternion Z90 = qeQuaternionFromAngleAxis({0, 0, 1, 0}, 90);
  ExpectNear(qeVectorTransform({1, 0, 0, 1}, qeQuaternionToMatrix(Z90)), {0, 1, 0, 1});
  ExpectNear(qeVectorTransform({1, 0, 0, 1}, qeRotationMatrix({0, 0, 1, 0}, kPi / 2)), {0, -1, 0, 1});
  // Matrix to quaternion and back, also on the branches of a small trace.
  for (const TqeQuaternion Q :
       {qeQuaternionFromAngleAxis({1, 2, 3, 0}, 50), qeQuaternionFromAngleAxis({1, 0, 0, 0}, 180),
        qeQuaternionFromAngleAxis({0, 1, 0, 0}, 180), qeQuaternionFromAngleAxis({0, 0, 1, 0}, 180)})
    ExpectNear(qeQuaternionToMatrix(qeQuaternionFromMatrix(qeQuaternionToMatrix(Q))), qeQuaternionToMatrix(Q));
  // Normalising a zero quaternion gives the identity.
  TqeQuaternion Zero{{0, 0, 0, 0}, 0};
  qeQuaternionNormalize(Zero);
  EXPECT_EQ(Zero, IdentityQuaternion);
}

// Right-handed perspective, 90 degrees wide, aspect 2, near 1, far 101: M[2][2] and M[3][2] are
// both -far / (far - near) = -1.01, and W takes -Z.
TEST(Scene3DMathProjection, PerspectiveOrthoAndLookAt) {
  const TqeMatrix P = qeMatrixPerspectiveFovRH(kPi / 2, 2, 1, 101);
  EXPECT_NEAR(P.M[0][0], 0.5f, 1e-6);
  EXPECT_NEAR(P.M[1][1], 1, 1e-6);
  EXPECT_NEAR(P.M[2][2], -101.f / 100, 1e-6);
  EXPECT_EQ(P.M[2][3], -1);
  EXPECT_NEAR(P.M[3][2], -101.f / 100, 1e-6);
  EXPECT_EQ(P.M[3][3], 0);
  // Depth runs from 0 on the near plane to 1 on the far plane (after division by w).
  const auto Depth = [&](float Z) {
    const float Zc = Z * P.M[2][2] + P.M[3][2];
    const float Wc = -Z;
    return Zc / Wc;
  };
  EXPECT_NEAR(Depth(-1), 0, 1e-6);
  EXPECT_NEAR(Depth(-101), 1, 1e-6);
  // Off-centre orthographic over 0..800 by 0..600 with depth 1..1000: X scale 2 / 800, X offset
  // -1, depth offset 1 / (1 - 1000).
  const TqeMatrix O = qeMatrixOrthoOffCenterRH(0, 800, 0, 600, 1, 1000);
  EXPECT_FLOAT_EQ(O.M[0][0], 2.f / 800);
  EXPECT_FLOAT_EQ(O.M[3][0], -1);
  EXPECT_FLOAT_EQ(O.M[3][2], 1.f / (1 - 1000));
  // A camera at (0, -10, 0) looking along +Y with Z up sees the origin straight ahead.
  const TqeMatrix V = qeMatrixLookAtDirRH({0, -10, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0});
  ExpectNear(qeVectorTransform({0, 0, 0, 1}, V), {0, 0, -10, 1});
  ExpectNear(qeVectorTransform({1, -10, 0, 1}, V), {1, 0, 0, 1});
  // World +Z, the up vector, maps to view +Y, and world +X stays view +X.
  ExpectNear(qeVectorTransform({0, -10, 1, 1}, V), {0, 1, 0, 1});
}

// Shadow on the Z = 0 plane from a light at (0, 0, 10). P at height 5 is halfway down, so its
// shadow lands at twice its X and Y, (2, 2, 0), after division by W.
TEST(Scene3DMathProjection, ShadowMatrixDropsPointsOntoThePlane) {
  const TqeMatrix S = qeShadowMatrix({0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 10, 1});
  const TqeVector P{1, 1, 5, 1};
  TqeVector R;
  R.X = P.X * S.M[0][0] + P.Y * S.M[1][0] + P.Z * S.M[2][0] + S.M[3][0];
  R.Y = P.X * S.M[0][1] + P.Y * S.M[1][1] + P.Z * S.M[2][1] + S.M[3][1];
  R.Z = P.X * S.M[0][2] + P.Y * S.M[1][2] + P.Z * S.M[2][2] + S.M[3][2];
  const float W = P.X * S.M[0][3] + P.Y * S.M[1][3] + P.Z * S.M[2][3] + S.M[3][3];
  ExpectNear(TqeVector{R.X / W, R.Y / W, R.Z / W, 1}, TqeVector{2, 2, 0, 1});
}

// The sphere function returns a hit count: two from outside, one from inside with only the exit
// point, and none when the sphere is behind or beside the ray. Near and Far may each be null.
TEST(Scene3DMathRay, SphereCases) {
  TqeVector Near, Far;
  EXPECT_EQ(qeRaySphereIntersect({0, 0, -5, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, 1, &Near, &Far), 2);
  ExpectNear(Near, {0, 0, -1, 1});
  ExpectNear(Far, {0, 0, 1, 1});
  // Starting at the centre, inside the sphere, the single hit is the exit at Z = 1, written to
  // Near.
  EXPECT_EQ(qeRaySphereIntersect({0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, 1, &Near, nullptr), 1);
  ExpectNear(Near, {0, 0, 1, 1});
  EXPECT_EQ(qeRaySphereIntersect({0, 0, 5, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, 1, nullptr, nullptr), 0);
  EXPECT_EQ(qeRaySphereIntersect({0, 2, -5, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, 1, nullptr, nullptr), 0);
  // A ray 0.5 off the axis hits the unit sphere and one 1.5 off misses.
  EXPECT_TRUE(qeRayHitsSphere({0, 0.5f, -5, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, 1));
  EXPECT_FALSE(qeRayHitsSphere({0, 1.5f, -5, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, 1));
}

// A hit needs the plane in front of the origin, so a parallel ray, one pointing away, and one
// starting on the plane all return false.
TEST(Scene3DMathRay, PlaneParallelBehindAndThrough) {
  TqeVector Hit;
  EXPECT_TRUE(qeRayPlaneIntersect({0, 0, 5, 1}, {0, 0, -1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, &Hit));
  ExpectNear(Hit, {0, 0, 0, 1});
  EXPECT_FALSE(qeRayPlaneIntersect({0, 0, 5, 1}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, &Hit));
  EXPECT_FALSE(qeRayPlaneIntersect({0, 0, 5, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, &Hit));
  EXPECT_FALSE(qeRayPlaneIntersect({0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, &Hit));
}

// Points on the edges and at the corner (0, 0) count as hits, with the hit on the plane and normal
// (0, 0, 1, 1). Points just outside the edges miss.
TEST(Scene3DMathRay, TriangleEdgesCountAndTheOriginDoesNot) {
  const TqeVector P1{0, 0, 0, 1}, P2{1, 0, 0, 1}, P3{0, 1, 0, 1};
  const TqeVector Down{0, 0, -1, 0};
  const struct {
    float X, Y;
    bool Hit;
  } Cases[] = {{0.25f, 0.25f, true}, {0, 0.5f, true},       {0.5f, 0, true},    {0.5f, 0.5f, true},
               {0, 0, true},         {-0.01f, 0.5f, false}, {0.6f, 0.6f, false}};
  for (const auto& C : Cases) {
    TqeVector Hit, Normal;
    EXPECT_EQ(qeRayTriangleIntersect({C.X, C.Y, 1, 1}, Down, P1, P2, P3, &Hit, &Normal), C.Hit) << C.X << "," << C.Y;
    if (C.Hit) {
      ExpectNear(Hit, {C.X, C.Y, 0, 1});
      ExpectNear(Normal, {0, 0, 1, 1});
    }
  }
  // From the back side it hits too; on the plane (t = 0) or behind it misses.
  EXPECT_TRUE(qeRayTriangleIntersect({0.2f, 0.2f, -1, 1}, {0, 0, 1, 0}, P1, P2, P3));
  EXPECT_FALSE(qeRayTriangleIntersect({0.2f, 0.2f, 0, 1}, Down, P1, P2, P3));
  EXPECT_FALSE(qeRayTriangleIntersect({0.2f, 0.2f, -1, 1}, Down, P1, P2, P3));
  // A ray parallel to the triangle's plane misses.
  EXPECT_FALSE(qeRayTriangleIntersect({0.2f, 0.2f, 1, 1}, {1, 0, 0, 0}, P1, P2, P3));
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/base/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ko {

namespace {

// Rounds to the nearest whole number, halves to even, without going through an integer
// type, so huge or non-finite sizes cannot overflow.
float RoundHalfEven(double Value) { return static_cast<float>(std::rint(Value)); }

// IntersectRects works on a grid of 1/65535 units. Values that would leave the 32-bit
// range are clamped to it (NaN counts as 0) instead of overflowing.
std::int32_t ToIntersectGrid(float Value) {
  // The grid is 1/65535 of a unit, rounded to nearest with halves to even under the default
  // rounding mode: 1.5 scales to 98302.5 and becomes 98302.
  const double Scaled = std::rint(static_cast<double>(Value) * 65535.0);
  // NaN has to be caught before the clamp and the cast, since it would come through the clamp as
  // NaN and converting it to an integer is undefined.
  if (std::isnan(Scaled)) return 0;
  const double Clamped = std::clamp(Scaled, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                    static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  return static_cast<std::int32_t>(Clamped);
}

// Grid values come back quantised: 98302 gives about 1.4999924, not 1.5, so IntersectRects results
// can differ slightly from their inputs.
float FromIntersectGrid(std::int32_t Value) { return static_cast<float>(Value / 65535.0); }

}  // namespace

int32_t RoundToInt32(float Value) {
  // Under the default rounding mode nearbyint sends halves to even (2.5 gives 2), and it raises no
  // inexact flag.
  const double R = std::nearbyint(static_cast<double>(Value));
  if (std::isnan(R)) return 0;
  if (R <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  // Values at or beyond either end saturate. A float cannot hold 2147483647 and rounds it to
  // 2147483648, which this test catches before the cast.
  if (R >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(R);
}

TkoPoint MakePoint(float X, float Y) { return {X, Y}; }

TkoRect MakeRect(float Left, float Top, float Right, float Bottom) { return {Left, Top, Right, Bottom}; }

TkoIntRect MakeIntRect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  return {Left, Top, Right, Bottom};
}

float RectWidth(const TkoRect& R) { return R.Right - R.Left; }

float RectHeight(const TkoRect& R) { return R.Bottom - R.Top; }

// Comparisons with NaN are false, so a rectangle whose width or height is NaN does not count as
// empty.
bool IsEmptyRect(const TkoRect& R) { return RectWidth(R) <= 0 || RectHeight(R) <= 0; }

bool PointInRect(const TkoPoint& P, const TkoRect& R) {
  // Both edges are inclusive, so a point on the right or bottom edge is inside.
  return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

bool RectsOverlap(const TkoRect& A, const TkoRect& B) {
  // Rectangles that only touch count as overlapping here: A.Right 10 and B.Left 10 gives true,
  // while IntersectRects reports false for them.
  return !(A.Left > B.Right || A.Right < B.Left || A.Top > B.Bottom || A.Bottom < B.Top);
}

void MoveRect(TkoRect& R, float DX, float DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

// Each side moves outward by DX or DY, so the width grows by 2·DX. Negative values shrink the
// rectangle.
void GrowRect(TkoRect& R, float DX, float DY) {
  R.Left -= DX;
  R.Right += DX;
  R.Top -= DY;
  R.Bottom += DY;
}

// Scales about the origin, not the centre, so an offset rectangle also moves.
void ScaleRect(TkoRect& R, float SX, float SY) {
  R.Left *= SX;
  R.Right *= SX;
  R.Top *= SY;
  R.Bottom *= SY;
}

TkoRect UniteRects(const TkoRect& A, const TkoRect& B) {
  return {MinFloat(A.Left, B.Left), MinFloat(A.Top, B.Top), MaxFloat(A.Right, B.Right), MaxFloat(A.Bottom, B.Bottom)};
}

bool IntersectRects(const TkoRect& A, const TkoRect& B, TkoRect& Result) {
  // Both rectangles go onto the integer grid, so the overlap test and the result use whole grid
  // steps.
  const TkoIntRect IA{ToIntersectGrid(A.Left), ToIntersectGrid(A.Top), ToIntersectGrid(A.Right),
                      ToIntersectGrid(A.Bottom)};
  const TkoIntRect IB{ToIntersectGrid(B.Left), ToIntersectGrid(B.Top), ToIntersectGrid(B.Right),
                      ToIntersectGrid(B.Bottom)};
  TkoIntRect Common;
  if (IntersectIntRects(IA, IB, Common)) {
    Result = {FromIntersectGrid(Common.Left), FromIntersectGrid(Common.Top), FromIntersectGrid(Common.Right),
              FromIntersectGrid(Common.Bottom)};
    return true;
  }
  // With no overlap, Result is a zero-size rectangle at A's top-left corner.
  Result = {A.Left, A.Top, A.Left, A.Top};
  return false;
}

bool IntersectIntRects(const TkoIntRect& A, const TkoIntRect& B, TkoIntRect& Result) {
  // The inequalities are strict, so rectangles that share only an edge, and empty rectangles, have
  // no intersection.
  if (A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom) {
    Result = {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom)};
    return true;
  }
  Result = {};
  return false;
}

TkoRect PointsBounds(std::span<const TkoPoint> Points) {
  // An empty span gives an inverted rectangle that IsEmptyRect reports empty. Uniting it with a
  // box inside ±61440 yields that box.
  if (Points.empty()) return {61440, 61440, -61440, -61440};
  // Start from the first point, so points beyond +-61440 are bounded too.
  TkoRect Bounds{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TkoPoint& P : Points.subspan(1)) {
    Bounds.Left = MinFloat(Bounds.Left, P.X);
    Bounds.Top = MinFloat(Bounds.Top, P.Y);
    Bounds.Right = MaxFloat(Bounds.Right, P.X);
    Bounds.Bottom = MaxFloat(Bounds.Bottom, P.Y);
  }
  return Bounds;
}

TkoRect NormalizeRect(const TkoRect& R) {
  return {MinFloat(R.Left, R.Right), MinFloat(R.Top, R.Bottom), MaxFloat(R.Left, R.Right), MaxFloat(R.Top, R.Bottom)};
}

TkoRect CenterRect(TkoRect& R, const TkoRect& Bounds) {
  MoveRect(R, -R.Left, -R.Top);
  // Offsets are computed in double and halves go to even. A width of 31 in bounds of 100 gives
  // 34.5, which becomes 34.
  const float DX = RoundHalfEven((static_cast<double>(RectWidth(Bounds)) - RectWidth(R)) / 2);
  const float DY = RoundHalfEven((static_cast<double>(RectHeight(Bounds)) - RectHeight(R)) / 2);
  MoveRect(R, DX, DY);
  MoveRect(R, Bounds.Left, Bounds.Top);
  return R;
}

float FitRect(TkoRect& R, const TkoRect& Bounds) {
  const float BoundsWidth = RectWidth(Bounds);
  const float BoundsHeight = RectHeight(Bounds);
  // Degenerate bounds leave R untouched and give a ratio of 1.
  if (BoundsWidth * BoundsHeight == 0) return 1;
  const float Width = RectWidth(R);
  const float Height = RectHeight(R);
  // The larger ratio decides, so the aspect is kept. R is only shrunk, never enlarged: 200×50 in
  // 100×100 gives ratio 2, a 100×25 rectangle, and a DY of 37.5 that rounds to 38.
  const float Ratio = MaxFloat(Width / BoundsWidth, Height / BoundsHeight);
  if (Ratio >= 1)
    R = {0, 0, RoundHalfEven(static_cast<double>(Width) / Ratio), RoundHalfEven(static_cast<double>(Height) / Ratio)};
  else
    R = {0, 0, Width, Height};
  CenterRect(R, Bounds);
  return Ratio;
}

TkoMatrix MatrixMultiply(const TkoMatrix& A, const TkoMatrix& B) {
  TkoMatrix R;
  // Row-vector convention: a vector transformed by the product goes through A first, then B.
  R.m11 = A.m11 * B.m11 + A.m12 * B.m21 + A.m13 * B.m31;
  R.m12 = A.m11 * B.m12 + A.m12 * B.m22 + A.m13 * B.m32;
  R.m13 = A.m11 * B.m13 + A.m12 * B.m23 + A.m13 * B.m33;
  R.m21 = A.m21 * B.m11 + A.m22 * B.m21 + A.m23 * B.m31;
  R.m22 = A.m21 * B.m12 + A.m22 * B.m22 + A.m23 * B.m32;
  R.m23 = A.m21 * B.m13 + A.m22 * B.m23 + A.m23 * B.m33;
  R.m31 = A.m31 * B.m11 + A.m32 * B.m21 + A.m33 * B.m31;
  R.m32 = A.m31 * B.m12 + A.m32 * B.m22 + A.m33 * B.m32;
  R.m33 = A.m31 * B.m13 + A.m32 * B.m23 + A.m33 * B.m33;
  return R;
}

float MatrixDeterminant(const TkoMatrix& M) {
  // Cofactor expansion along the first row.
  return M.m11 * (M.m22 * M.m33 - M.m23 * M.m32) - M.m12 * (M.m21 * M.m33 - M.m23 * M.m31) +
         M.m13 * (M.m21 * M.m32 - M.m22 * M.m31);
}

void MatrixAdjoint(TkoMatrix& M) {
  const TkoMatrix A = M;
  // The adjugate, the transpose of the cofactor matrix, so that dividing it by the determinant
  // gives the inverse.
  M.m11 = A.m22 * A.m33 - A.m23 * A.m32;
  M.m12 = -(A.m12 * A.m33 - A.m13 * A.m32);
  M.m13 = A.m12 * A.m23 - A.m13 * A.m22;
  M.m21 = -(A.m21 * A.m33 - A.m23 * A.m31);
  M.m22 = A.m11 * A.m33 - A.m13 * A.m31;
  M.m23 = -(A.m11 * A.m23 - A.m13 * A.m21);
  M.m31 = A.m21 * A.m32 - A.m22 * A.m31;
  M.m32 = -(A.m11 * A.m32 - A.m12 * A.m31);
  M.m33 = A.m11 * A.m22 - A.m12 * A.m21;
}

void MatrixScale(TkoMatrix& M, float Factor) {
  for (float* Element : {&M.m11, &M.m12, &M.m13, &M.m21, &M.m22, &M.m23, &M.m31, &M.m32, &M.m33}) *Element *= Factor;
}

void MatrixInvert(TkoMatrix& M) {
  const float Det = MatrixDeterminant(M);
  // A determinant near zero yields the identity instead of an inverse.
  if (std::fabs(Det) < 1e-40f) {
    M = IdentityMatrix;
    return;
  }
  MatrixAdjoint(M);
  MatrixScale(M, 1 / Det);
}

TkoMatrix CreateRotationMatrix(float Angle) {
  float Sin, Cos;
  SinCosSingle(Angle, Sin, Cos);
  // For row vectors (x, y) this gives (x·cos − y·sin, x·sin + y·cos).
  return {Cos, Sin, 0, -Sin, Cos, 0, 0, 0, 1};
}

TkoVector MakeVector(float X, float Y, float W) { return {X, Y, W}; }

TkoVector PointToVector(const TkoPoint& P, float W) { return {P.X, P.Y, W}; }

TkoPoint VectorToPoint(const TkoVector& V) { return {V.X, V.Y}; }

TkoVector VectorTransform(const TkoVector& V, const TkoMatrix& M) {
  // The third column is ignored and W is forced to 1, so only affine transforms come out right.
  return {V.X * M.m11 + V.Y * M.m21 + V.W * M.m31, V.X * M.m12 + V.Y * M.m22 + V.W * M.m32, 1};
}

TkoVector VectorSubtract(const TkoVector& A, const TkoVector& B) { return {A.X - B.X, A.Y - B.Y, 1}; }

float VectorLengthSquared(const TkoVector& V) { return V.X * V.X + V.Y * V.Y; }

float VectorLength(const TkoVector& V) { return std::sqrt(VectorLengthSquared(V)); }

float VectorDot(const TkoVector& A, const TkoVector& B) { return A.X * B.X + A.Y * B.Y; }

float VectorCrossZ(const TkoVector& A, const TkoVector& B) { return A.X * B.Y - A.Y * B.X; }

float VectorAngleCosine(const TkoVector& A, const TkoVector& B) {
  const float Lengths = VectorLength(A) * VectorLength(B);
  if (Lengths == 0) return 0;
  return VectorDot(A, B) / Lengths;
}

float VectorAngle(const TkoVector& A, const TkoVector& B) {
  // Rounding can push the cosine of (anti)parallel vectors just past +-1, where the arc
  // cosine has no value; clamp so such vectors give 0 or 180 degrees.
  const float Cosine = std::clamp(VectorAngleCosine(A, B), -1.0f, 1.0f);
  const float Angle = RadToDeg(std::acos(Cosine));
  // The angle is positive when the z of the cross product is negative, and negative otherwise.
  return VectorCrossZ(A, B) < 0 ? Angle : -Angle;
}

void SinCosSingle(float Angle, float& Sin, float& Cos) {
  Sin = static_cast<float>(std::sin(static_cast<double>(Angle)));
  Cos = static_cast<float>(std::cos(static_cast<double>(Angle)));
}

float RadToDeg(float Radians) { return Radians * 57.29578f; }

float DegToRad(float Degrees) { return Degrees * 0.017453292f; }

float NormalizeAngle(float Angle) {
  // std::trunc keeps the quotient a float, so no angle overflows an integer.
  float Result = Angle - std::trunc(Angle * 0.0027777778f) * 360;
  if (Result < -180) Result += 360;
  return Result;
}

// If either argument is NaN, the comparison fails and B is returned. MinFloat behaves the same
// way.
float MaxFloat(float A, float B) { return A > B ? A : B; }

float MinFloat(float A, float B) { return A < B ? A : B; }

// An empty list counts as all finite.
bool AllFinite(std::initializer_list<float> Values) {
  for (const float V : Values)
    if (!std::isfinite(V)) return false;
  return true;
}

}  // namespace ko

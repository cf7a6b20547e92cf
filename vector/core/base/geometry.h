// SPDX-License-Identifier: MIT
// Points, rectangles, the 3x3 matrix and 2D vector maths, and the angle helpers that the
// whole 2D library and the 3D layers share. All values are 32-bit floats; nothing here
// keeps state. Only the rectangle and matrix operations that take a reference change it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace ko {

struct TkoPoint {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TkoPoint&, const TkoPoint&) = default;
};

// Width is Right - Left, height Bottom - Top; empty when either is 0 or less.
// Nothing normalises a rectangle unless it says so.
struct TkoRect {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  friend bool operator==(const TkoRect&, const TkoRect&) = default;
};

// To the nearest whole number, halves to even as the component library rounds, kept
// inside the integer range; not-a-number gives 0.
int32_t RoundToInt32(float Value);

// Whole-pixel rectangle, used for window invalidation and back-buffer flushing.
struct TkoIntRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const TkoIntRect&, const TkoIntRect&) = default;
};

// W is 1 for a position and 0 for a direction; only VectorTransform reads it.
struct TkoVector {
  float X = 0;
  float Y = 0;
  float W = 0;
  friend bool operator==(const TkoVector&, const TkoVector&) = default;
};

// Row-vector convention: x' = x*m11 + y*m21 + w*m31, y' = x*m12 + y*m22 + w*m32;
// m31 and m32 carry the translation.
struct TkoMatrix {
  float m11 = 0, m12 = 0, m13 = 0;
  float m21 = 0, m22 = 0, m23 = 0;
  float m31 = 0, m32 = 0, m33 = 0;
  friend bool operator==(const TkoMatrix&, const TkoMatrix&) = default;
};

inline constexpr TkoMatrix IdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

// A polyline or polygon; the point (65535, 65535) closes a figure.
using TkoPolygon = std::vector<TkoPoint>;
// Readers take any point whose X and Y are both 65535 or more as the end of a figure.
inline bool IsFigureSeparator(const TkoPoint& P) { return P.X >= 65535 && P.Y >= 65535; }

// Points and rectangles.
TkoPoint MakePoint(float X, float Y);
TkoRect MakeRect(float Left, float Top, float Right, float Bottom);
TkoIntRect MakeIntRect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom);
float RectWidth(const TkoRect& R);
float RectHeight(const TkoRect& R);
bool IsEmptyRect(const TkoRect& R);
// Edges included.
bool PointInRect(const TkoPoint& P, const TkoRect& R);
// Touching rectangles overlap.
bool RectsOverlap(const TkoRect& A, const TkoRect& B);
void MoveRect(TkoRect& R, float DX, float DY);
// Negative amounts shrink.
void GrowRect(TkoRect& R, float DX, float DY);
void ScaleRect(TkoRect& R, float SX, float SY);
// Empty rectangles take part like any other.
TkoRect UniteRects(const TkoRect& A, const TkoRect& B);
// Intersects on a 1/65535 grid. Touching rectangles do not intersect; then Result is the
// empty rectangle at A's top-left corner and the answer false.
bool IntersectRects(const TkoRect& A, const TkoRect& B, TkoRect& Result);
// Touching rectangles do not intersect; then Result is (0, 0, 0, 0) and the answer false.
bool IntersectIntRects(const TkoIntRect& A, const TkoIntRect& B, TkoIntRect& Result);
// No points give (61440, 61440, -61440, -61440).
TkoRect PointsBounds(std::span<const TkoPoint> Points);
TkoRect NormalizeRect(const TkoRect& R);
// Centres R in Bounds with the offsets rounded to whole units; R is changed and returned.
TkoRect CenterRect(TkoRect& R, const TkoRect& Bounds);
// Shrinks R (never enlarges it) to fit Bounds, keeping its proportions, and centres it.
// Returns the larger of the width and height ratios R / Bounds: 1 or more tells by how
// much R was shrunk. Bounds without area leave R as it is and give 1.
float FitRect(TkoRect& R, const TkoRect& Bounds);

// Matrices.
// A·B: with row vectors A is applied first, then B.
TkoMatrix MatrixMultiply(const TkoMatrix& A, const TkoMatrix& B);
float MatrixDeterminant(const TkoMatrix& M);
// Replaces M by its adjugate (the transposed cofactor matrix).
void MatrixAdjoint(TkoMatrix& M);
void MatrixScale(TkoMatrix& M, float Factor);
// A (nearly) singular matrix becomes the identity.
void MatrixInvert(TkoMatrix& M);
TkoMatrix CreateRotationMatrix(float Angle);  // radians

// Vectors. W is ignored except by VectorTransform and PointToVector.
TkoVector MakeVector(float X, float Y, float W);
TkoVector PointToVector(const TkoPoint& P, float W);
TkoPoint VectorToPoint(const TkoVector& V);
TkoVector VectorTransform(const TkoVector& V, const TkoMatrix& M);
TkoVector VectorSubtract(const TkoVector& A, const TkoVector& B);
float VectorLengthSquared(const TkoVector& V);
float VectorLength(const TkoVector& V);
float VectorDot(const TkoVector& A, const TkoVector& B);
float VectorCrossZ(const TkoVector& A, const TkoVector& B);
// 0 when either vector has no length.
float VectorAngleCosine(const TkoVector& A, const TkoVector& B);
// Degrees; positive when VectorCrossZ(A, B) < 0, otherwise negative.
float VectorAngle(const TkoVector& A, const TkoVector& B);

// Angles and numbers.
void SinCosSingle(float Angle, float& Sin, float& Cos);
float RadToDeg(float Radians);
float DegToRad(float Degrees);
// Degrees into -180 up to (not including) 360: 450 gives 90, -270 gives 90, 270 stays.
float NormalizeAngle(float Angle);
float MaxFloat(float A, float B);
float MinFloat(float A, float B);
// Every value is a finite number: geometry setters ignore the rest, readers refuse it.
bool AllFinite(std::initializer_list<float> Values);

}  // namespace ko

// SPDX-License-Identifier: MIT
// The value routines of the 3D library: vectors, matrices, quaternions, colours, ray
// tests, the projection and view matrices of the 3D canvas, and the text forms in which
// 3D values are streamed. Pure functions without state.
//
// Conventions: row vectors (p' = p x M, so A x B applies A first); right-handed view and
// projection matrices (the camera looks along -Z in view space, depth 0..1); angles in
// radians except qeQuaternionFromAngleAxis and qeNormalizeAngle (degrees). Text forms
// write "." whatever the locale and never touch it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vector/core/base/color.h"
#include "vector/core/base/geometry.h"

namespace ko {

// A homogeneous point (W 1) or direction (W 0); a ray is an origin and a unit direction.
struct TqeVector {
  float X = 0, Y = 0, Z = 0, W = 0;
  friend bool operator==(const TqeVector&, const TqeVector&) = default;
};

struct TqePoint {
  float X = 0, Y = 0, Z = 0;
  friend bool operator==(const TqePoint&, const TqePoint&) = default;
};

// Four rows: the object's X (right), Y (forward) and Z (up) axes, then its position.
struct TqeMatrix {
  float M[4][4] = {};
  TqeVector Row(int R) const { return {M[R][0], M[R][1], M[R][2], M[R][3]}; }
  void SetRow(int R, const TqeVector& V) {
    M[R][0] = V.X;
    M[R][1] = V.Y;
    M[R][2] = V.Z;
    M[R][3] = V.W;
  }
  friend bool operator==(const TqeMatrix&, const TqeMatrix&) = default;
};

// The vector part (its W carries no meaning) and the scalar part.
struct TqeQuaternion {
  TqeVector Vector;
  float W = 0;
  friend bool operator==(const TqeQuaternion&, const TqeQuaternion&) = default;
};

using TqeColor = TkoColor;

// Mesh vertex, stored raw in "Mesh" streams: position, normal, texture coordinates.
struct TqeTexVertexNormal {
  float X = 0, Y = 0, Z = 0;
  float NX = 0, NY = 0, NZ = 0;
  float U = 0, V = 0;
  friend bool operator==(const TqeTexVertexNormal&, const TqeTexVertexNormal&) = default;
};
static_assert(sizeof(TqeTexVertexNormal) == 32);

// Drawing vertex of the 3D canvas.
struct TqeColorTexVertexNormal {
  float X = 0, Y = 0, Z = 0;
  float NX = 0, NY = 0, NZ = 0;
  TqeColor Color = 0;
  float U = 0, V = 0;
  friend bool operator==(const TqeColorTexVertexNormal&, const TqeColorTexVertexNormal&) = default;
};
static_assert(sizeof(TqeColorTexVertexNormal) == 36);

inline constexpr TqeMatrix IdentityMatrix3D{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
inline constexpr TqeQuaternion IdentityQuaternion{{0, 0, 0, 0}, 1};

// --- text forms ---

// A whole value as its integer digits ("1", "-10"); any other with at most six
// significant digits ("0.5", "0.333333").
std::string qeFloatToDotText(float Value);
// Throws EConvertError when the text is no number.
float qeDotTextToFloat(std::string_view Text);
// "(X,Y,Z)" without blanks, as in "(0,-10,0)".
std::string qePointToText(const TqePoint& P);
// The three numbers after "(", blanks allowed; (0, 0, 0) when any does not convert.
TqePoint qeTextToPoint(std::string_view Text);
// "(x,y,z,w)": the "Quanternion" stream text.
std::string qeQuaternionToText(const TqeQuaternion& Q);
// Reads x, y, z and w as qeTextToPoint reads a point; a number that does not convert
// ends the reading and the values read before it stay in Q. The vector's W becomes 0.
void qeTextToQuaternion(std::string_view Text, TqeQuaternion& Q);
// "#" and eight upper-case hexadecimal digits, alpha first.
std::string qeColorToText(TqeColor Color);
// "#AARRGGBB", "#RRGGBB" (opaque), decimal or "$" hexadecimal numbers; anything else,
// colour names included, gives 0. Never throws.
TqeColor qeTextToColor(std::string_view Text);

// --- constructors ---
TqePoint qePoint(float X, float Y, float Z);
TqePoint qePointFromVector(const TqeVector& V);
TqeVector qeVector(float X, float Y, float Z, float W = 1);
TqeVector qeVectorFromPoint(const TqePoint& P, float W);
TqeTexVertexNormal qeTexVertexNormal(float X, float Y, float Z, float NX, float NY, float NZ, float U, float V);
TqeColorTexVertexNormal qeColorTexVertexNormal(float X, float Y, float Z, float NX, float NY, float NZ, TqeColor Color,
                                               float U, float V);

// --- scalars and colours (the 2D library's helpers where they are the same) ---
inline float qeMaxFloat(float A, float B) { return MaxFloat(A, B); }
inline float qeInterpolateFloat(float Start, float Stop, float T) { return InterpolateFloat(Start, Stop, T); }
inline float qeDegToRad(float Degrees) { return DegToRad(Degrees); }
inline float qeRadToDeg(float Radians) { return RadToDeg(Radians); }
inline void qeSinCos(float Angle, float& Sin, float& Cos) { SinCosSingle(Angle, Sin, Cos); }
// Degrees into [-180, 360): 370 gives 10, -190 gives 170.
inline float qeNormalizeAngle(float Angle) { return NormalizeAngle(Angle); }
inline TqeColor qeColorWithOpacity(TqeColor C, float Opacity) { return ColorWithOpacity(C, Opacity); }
inline TqeColor qeInterpolateColor(TqeColor Start, TqeColor Stop, float T) { return InterpolateColor(Start, Stop, T); }
// Clamped: above 1 gives 0, below -1 gives pi.
float qeArcCos(float X);
// Int(X + 0.5), truncating toward zero; saturates outside the 32-bit range.
int32_t qeRoundFloat(float X);
float qePower(float Base, float Exponent);
float qeIntPower(float Base, int32_t Exponent);
// 1 / sqrt(|X|); 1 for 0.
float qeInvSqrt(float X);

// --- vectors (X, Y, Z; "W 1" results set W to 1) ---
float qeVectorLengthSquared(const TqeVector& V);
float qeVectorLength(const TqeVector& V);
// W 0; a zero vector stays zero.
TqeVector qeVectorNormalize(const TqeVector& V);
void qeVectorNormalizeInPlace(TqeVector& V);
TqeVector qeVectorAdd(const TqeVector& A, const TqeVector& B);
TqeVector qeVectorSubtract(const TqeVector& A, const TqeVector& B);
TqeVector qeVectorScale(const TqeVector& V, float F);
TqeVector qeVectorAddScaled(const TqeVector& A, const TqeVector& B, float F);
void qeVectorAddScaledInPlace(TqeVector& V, const TqeVector& D, float F);
// On all four components.
TqeVector qeVectorLinearCombine(const TqeVector& A, const TqeVector& B, float F1, float F2);
float qeVectorDotProduct(const TqeVector& A, const TqeVector& B);
TqeVector qeVectorCrossProduct(const TqeVector& A, const TqeVector& B);
float qeVectorDistanceSquared(const TqeVector& A, const TqeVector& B);
// (P - Origin) . Direction
float qeRayProjectPoint(const TqeVector& P, const TqeVector& Origin, const TqeVector& Direction);
float qeVectorAngleCosine(const TqeVector& A, const TqeVector& B);
TqeVector qeTriangleNormal(const TqeVector& P1, const TqeVector& P2, const TqeVector& P3);
// V x M with V's own W; the result's W is 1 (no division by W).
TqeVector qeVectorTransform(const TqeVector& V, const TqeMatrix& M);
void qeVectorRotateInPlace(TqeVector& V, const TqeVector& Axis, float Angle);

// --- matrices ---
TqeMatrix qeMatrixMultiply(const TqeMatrix& A, const TqeMatrix& B);
float qeDeterminant3x3(float A1, float A2, float A3, float B1, float B2, float B3, float C1, float C2, float C3);
float qeMatrixDeterminant(const TqeMatrix& M);
// The transposed matrix of cofactors.
void qeMatrixAdjoint(TqeMatrix& M);
void qeMatrixScale(TqeMatrix& M, float F);
// A (nearly) singular matrix becomes the identity.
void qeMatrixInvert(TqeMatrix& M);
// Turns points by -Angle about the axis (row vectors).
TqeMatrix qeRotationMatrix(const TqeVector& Axis, float Angle);
TqeMatrix qeMatrixOrthoOffCenterRH(float Left, float Right, float Bottom, float Top, float ZNear, float ZFar);
TqeMatrix qeMatrixPerspectiveFovRH(float FovY, float Aspect, float ZNear, float ZFar);
TqeMatrix qeMatrixLookAtDirRH(const TqeVector& Eye, const TqeVector& Direction, const TqeVector& Up);
// Projects onto the plane from Light (W 1: a point light; W 0: a directional light).
TqeMatrix qeShadowMatrix(const TqeVector& PlanePoint, const TqeVector& PlaneNormal, const TqeVector& Light);
TqeMatrix qeTranslationMatrix(float X, float Y, float Z);
TqeMatrix qeScaleMatrix(float X, float Y, float Z);

// --- rays (the direction of unit length) ---
bool qeRayHitsSphere(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& Centre, float Radius);
// 0, 1 or 2 intersections, the near one first; outputs not reached are left untouched.
int qeRaySphereIntersect(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& Centre, float Radius,
                         TqeVector* Intersection1, TqeVector* Intersection2);
// False when parallel or the plane is not ahead of the origin.
bool qeRayPlaneIntersect(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& PlanePoint,
                         const TqeVector& PlaneNormal, TqeVector* Intersection);
// Two-sided; a hit on an edge counts, a hit at the origin (t = 0) does not. Normal is
// E1 x E2, not normalised.
bool qeRayTriangleIntersect(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& P1,
                            const TqeVector& P2, const TqeVector& P3, TqeVector* Intersection = nullptr,
                            TqeVector* Normal = nullptr);

// The face of the box of Size centred on the origin through which the ray enters: the
// planes +X, +Y, +Z, -X, -Y, -Z are tried in that order and the first whose point lies
// within Tolerance x Size of the centre on every axis, ahead of the origin, wins (a
// convex box has one entry face). False when the ray misses.
bool qeRayBoxEntry(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& Size, float Tolerance,
                   TqeVector& Intersection);

// --- quaternions ---
TqeQuaternion qeQuaternionFromAngleAxis(const TqeVector& Axis, float AngleDegrees);
TqeQuaternion qeQuaternionMultiply(const TqeQuaternion& A, const TqeQuaternion& B);
float qeQuaternionMagnitude(const TqeQuaternion& Q);
// Magnitude at most 1e-30 gives the identity.
void qeQuaternionNormalize(TqeQuaternion& Q);
// Turns points by +angle about the axis (row vectors).
TqeMatrix qeQuaternionToMatrix(const TqeQuaternion& Q);
TqeQuaternion qeQuaternionFromMatrix(const TqeMatrix& M);

}  // namespace ko

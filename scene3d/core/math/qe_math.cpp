// SPDX-License-Identifier: MIT
#include "scene3d/core/math/qe_math.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "vector/core/base/errors.h"
#include "vector/core/base/text_forms.h"

namespace ko {

namespace {

// Smaller than the least normal float, so qeMatrixInvert treats only a zero or subnormal
// determinant as singular. qeVectorAngleCosine uses it as the floor for its divisor.
constexpr float kMatrixEpsilon = 1e-40f;
// The threshold below which a ray counts as parallel to a plane or triangle. qeQuaternionNormalize
// also uses it as the smallest magnitude it will divide by.
constexpr float kRayEpsilon = 1e-30f;

// The numbers after the opening parenthesis, read one by one with GetToken; stops at the
// first that does not convert and tells how many were read.
template <std::size_t N>
std::size_t ReadParenthesisedNumbers(std::string_view Text, std::array<float, N>& Values) {
  // GetToken takes a modifiable string, so the text is copied first; each call then reads the next
  // token from Rest.
  std::string Rest(Text);
  GetToken(Rest, ",()");  // what stands before the opening parenthesis
  std::size_t Count = 0;
  try {
    // When DotTextToFloat throws, ++Count does not run, so Count stops at the failing index. For
    // "(1,2,x)" Values[0] and Values[1] are set and 2 is returned. Slots from Count onwards keep
    // what the caller put there.
    for (; Count < N; ++Count) Values[Count] = DotTextToFloat(GetToken(Rest, ",()"));
  } catch (const EConvertError&) {
  }
  return Count;
}

}  // namespace

// --- text forms ---

std::string qeFloatToDotText(float Value) {
  // Widened to double so that the whole-number test and to_chars work on the exact float value.
  const double Number = Value;
  // Whole numbers, infinities and NaN are written as the 2D form writes them.
  if (!std::isfinite(Number) || Number == std::trunc(Number)) return FloatToDotText(Value);
  std::array<char, 64> Buffer;
  // General format with six significant digits, as %g does. The float 0.1 widens to
  // 0.100000001490116… and is written "0.1". A third becomes "0.333333", and 1e-7 becomes "1e-07".
  // Sixty-four characters hold any such form.
  const auto Written =
      std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Number, std::chars_format::general, 6);
  return std::string(Buffer.data(), Written.ptr);
}

// Forwards to the 2D reader, so the same EConvertError escapes to the caller.
float qeDotTextToFloat(std::string_view Text) { return DotTextToFloat(Text); }

std::string qePointToText(const TqePoint& P) {
  // No blanks are inserted, so a point written here reads back through qeTextToPoint.
  return "(" + qeFloatToDotText(P.X) + "," + qeFloatToDotText(P.Y) + "," + qeFloatToDotText(P.Z) + ")";
}

TqePoint qeTextToPoint(std::string_view Text) {
  std::array<float, 3> V{};
  // All three numbers must convert: "(1,2)" or "(1,2,x)" gives the origin, not a partial point.
  if (ReadParenthesisedNumbers(Text, V) != 3) return {};
  return {V[0], V[1], V[2]};
}

std::string qeQuaternionToText(const TqeQuaternion& Q) {
  return "(" + qeFloatToDotText(Q.Vector.X) + "," + qeFloatToDotText(Q.Vector.Y) + "," + qeFloatToDotText(Q.Vector.Z) +
         "," + qeFloatToDotText(Q.W) + ")";
}

void qeTextToQuaternion(std::string_view Text, TqeQuaternion& Q) {
  std::array<float, 4> V{};
  const std::size_t Count = ReadParenthesisedNumbers(Text, V);
  // Maps a reading index to its field, so a partial read fills x, y, z and w in order and leaves
  // the rest of Q as it was.
  float* Fields[4] = {&Q.Vector.X, &Q.Vector.Y, &Q.Vector.Z, &Q.W};
  for (std::size_t I = 0; I < Count; ++I) *Fields[I] = V[I];
  // W of the vector part is cleared only once the whole vector part was read; with fewer numbers
  // it keeps its old value.
  if (Count >= 3) Q.Vector.W = 0;
}

std::string qeColorToText(TqeColor Color) { return ColorToText(Color); }

TqeColor qeTextToColor(std::string_view Text) {
  // A text of one NUL character is taken as no colour.
  if (Text.size() == 1 && Text[0] == '\0') return 0;
  std::size_t First = 0;
  while (First < Text.size() && static_cast<unsigned char>(Text[First]) <= 32) ++First;
  // The 3D library knows no colour names.
  if (First < Text.size() && std::isalpha(static_cast<unsigned char>(Text[First]))) return 0;
  // Letters are ruled out above; '#', '$' and digits reach the 2D reader with the original text,
  // leading blanks included.
  return TextToColor(Text);
}

// --- constructors ---

TqePoint qePoint(float X, float Y, float Z) { return {X, Y, Z}; }
TqePoint qePointFromVector(const TqeVector& V) { return {V.X, V.Y, V.Z}; }
TqeVector qeVector(float X, float Y, float Z, float W) { return {X, Y, Z, W}; }
TqeVector qeVectorFromPoint(const TqePoint& P, float W) { return {P.X, P.Y, P.Z, W}; }

TqeTexVertexNormal qeTexVertexNormal(float X, float Y, float Z, float NX, float NY, float NZ, float U, float V) {
  return {X, Y, Z, NX, NY, NZ, U, V};
}

TqeColorTexVertexNormal qeColorTexVertexNormal(float X, float Y, float Z, float NX, float NY, float NZ, TqeColor Color,
                                               float U, float V) {
  return {X, Y, Z, NX, NY, NZ, Color, U, V};
}

// --- scalars ---

float qeArcCos(float X) {
  // Out-of-range input is clamped rather than yielding NaN; a NaN input still passes through to
  // acos.
  if (X > 1) return 0;
  if (X < -1) return static_cast<float>(M_PI);
  return static_cast<float>(std::acos(static_cast<double>(X)));
}

int32_t qeRoundFloat(float X) {
  // Rounding half up holds only for positive values. -2.5 gives trunc(-2.0) = -2, and -2.7 gives
  // trunc(-2.2) = -2. The sum is formed in double so a large float gains no rounding error.
  const double T = std::trunc(static_cast<double>(X) + 0.5);
  // A NaN input rounds to 0. Infinities and values beyond the 32-bit range saturate in the two
  // lines below.
  if (std::isnan(T)) return 0;
  if (T >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (T <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(T);
}

float qeIntPower(float Base, int32_t Exponent) {
  // Computed in double and narrowed once, so negative bases and negative exponents follow
  // std::pow.
  return static_cast<float>(std::pow(static_cast<double>(Base), static_cast<double>(Exponent)));
}

float qePower(float Base, float Exponent) {
  // An exponent of 0 gives 1 for every base, 0 and NaN included.
  if (Exponent == 0) return 1;
  if (Base == 0 && Exponent > 0) return 0;
  // A whole-number exponent goes through qeIntPower, so (-2)^3 gives -8. The logarithm below would
  // give NaN for a negative base.
  if (Exponent == static_cast<float>(qeRoundFloat(Exponent))) return qeIntPower(Base, qeRoundFloat(Exponent));
  return static_cast<float>(std::exp(static_cast<double>(Exponent) * std::log(static_cast<double>(Base))));
}

float qeInvSqrt(float X) {
  // The zero case avoids a division by zero. The absolute value gives negative inputs a finite
  // result.
  if (X == 0) return 1;
  return static_cast<float>(1.0 / std::sqrt(std::fabs(static_cast<double>(X))));
}

// --- vectors ---

float qeVectorLengthSquared(const TqeVector& V) { return V.X * V.X + V.Y * V.Y + V.Z * V.Z; }

float qeVectorLength(const TqeVector& V) {
  return static_cast<float>(std::sqrt(static_cast<double>(qeVectorLengthSquared(V))));
}

TqeVector qeVectorNormalize(const TqeVector& V) {
  const float L = qeVectorLengthSquared(V);
  // A zero vector has no direction, so it is returned as zero instead of being scaled by
  // qeInvSqrt(0) = 1.
  if (L == 0) return {0, 0, 0, 0};
  const float F = qeInvSqrt(L);
  return {V.X * F, V.Y * F, V.Z * F, 0};
}

void qeVectorNormalizeInPlace(TqeVector& V) { V = qeVectorNormalize(V); }

// The result's W is always 1, whatever W the inputs carry; the same holds for the other "W 1"
// helpers here.
TqeVector qeVectorAdd(const TqeVector& A, const TqeVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z, 1}; }

TqeVector qeVectorSubtract(const TqeVector& A, const TqeVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z, 1}; }

TqeVector qeVectorScale(const TqeVector& V, float F) { return {V.X * F, V.Y * F, V.Z * F, 1}; }

TqeVector qeVectorAddScaled(const TqeVector& A, const TqeVector& B, float F) {
  return {A.X + B.X * F, A.Y + B.Y * F, A.Z + B.Z * F, 1};
}

void qeVectorAddScaledInPlace(TqeVector& V, const TqeVector& D, float F) { V = qeVectorAddScaled(V, D, F); }

TqeVector qeVectorLinearCombine(const TqeVector& A, const TqeVector& B, float F1, float F2) {
  // The only helper that blends W as well, so it can interpolate homogeneous values.
  return {A.X * F1 + B.X * F2, A.Y * F1 + B.Y * F2, A.Z * F1 + B.Z * F2, A.W * F1 + B.W * F2};
}

float qeVectorDotProduct(const TqeVector& A, const TqeVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }

TqeVector qeVectorCrossProduct(const TqeVector& A, const TqeVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, 1};
}

float qeVectorDistanceSquared(const TqeVector& A, const TqeVector& B) {
  return qeVectorLengthSquared(qeVectorSubtract(A, B));
}

float qeRayProjectPoint(const TqeVector& P, const TqeVector& Origin, const TqeVector& Direction) {
  // For a unit Direction this is the signed distance along the ray to the foot of P. It is
  // negative when P lies behind Origin.
  return qeVectorDotProduct(qeVectorSubtract(P, Origin), Direction);
}

float qeVectorAngleCosine(const TqeVector& A, const TqeVector& B) {
  // With a zero-length vector the divisor is floored at kMatrixEpsilon, and the zero dot product
  // then gives 0 rather than NaN.
  float Divisor = qeVectorLength(A) * qeVectorLength(B);
  if (std::fabs(Divisor) <= kMatrixEpsilon) Divisor = kMatrixEpsilon;
  return qeVectorDotProduct(A, B) / Divisor;
}

TqeVector qeTriangleNormal(const TqeVector& P1, const TqeVector& P2, const TqeVector& P3) {
  // Normalised (P2 − P1) × (P3 − P1). A degenerate triangle yields the zero vector through
  // qeVectorNormalize.
  return qeVectorNormalize(qeVectorCrossProduct(qeVectorSubtract(P2, P1), qeVectorSubtract(P3, P1)));
}

TqeVector qeVectorTransform(const TqeVector& V, const TqeMatrix& M) {
  // Row vector times matrix: V.W weights row 3. A direction with W 0 therefore ignores the
  // translation row.
  TqeVector R;
  R.X = V.X * M.M[0][0] + V.Y * M.M[1][0] + V.Z * M.M[2][0] + V.W * M.M[3][0];
  R.Y = V.X * M.M[0][1] + V.Y * M.M[1][1] + V.Z * M.M[2][1] + V.W * M.M[3][1];
  R.Z = V.X * M.M[0][2] + V.Y * M.M[1][2] + V.Z * M.M[2][2] + V.W * M.M[3][2];
  R.W = 1;
  return R;
}

void qeVectorRotateInPlace(TqeVector& V, const TqeVector& Axis, float Angle) {
  V = qeVectorTransform(V, qeRotationMatrix(Axis, Angle));
}

// --- matrices ---

TqeMatrix qeMatrixMultiply(const TqeMatrix& A, const TqeMatrix& B) {
  // With row vectors the product A × B applies A first, then B.
  TqeMatrix R;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J)
      R.M[I][J] = A.M[I][0] * B.M[0][J] + A.M[I][1] * B.M[1][J] + A.M[I][2] * B.M[2][J] + A.M[I][3] * B.M[3][J];
  return R;
}

float qeDeterminant3x3(float A1, float A2, float A3, float B1, float B2, float B3, float C1, float C2, float C3) {
  // Expansion by the first entries A1, B1 and C1, taking (A1, A2, A3), (B1, B2, B3) and (C1, C2,
  // C3) as the three columns.
  return A1 * (B2 * C3 - B3 * C2) - B1 * (A2 * C3 - A3 * C2) + C1 * (A2 * B3 - A3 * B2);
}

namespace {
// The 3x3 minor of M without row R and column C.
float Minor(const TqeMatrix& M, int R, int C) {
  // Gathers the nine entries left after dropping row R and column C, row by row.
  float V[9];
  int K = 0;
  for (int I = 0; I < 4; ++I) {
    if (I == R) continue;
    for (int J = 0; J < 4; ++J)
      if (J != C) V[K++] = M.M[I][J];
  }
  // qeDeterminant3x3 takes its nine values column by column of the minor's rows.
  return qeDeterminant3x3(V[0], V[3], V[6], V[1], V[4], V[7], V[2], V[5], V[8]);
}
}  // namespace

float qeMatrixDeterminant(const TqeMatrix& M) {
  // Laplace expansion along row 0 with alternating signs.
  return M.M[0][0] * Minor(M, 0, 0) - M.M[0][1] * Minor(M, 0, 1) + M.M[0][2] * Minor(M, 0, 2) -
         M.M[0][3] * Minor(M, 0, 3);
}

void qeMatrixAdjoint(TqeMatrix& M) {
  // The cofactors are written to a separate matrix. Writing into M directly would change entries
  // that later minors still read.
  TqeMatrix R;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) R.M[J][I] = ((I + J) % 2 == 0 ? 1.f : -1.f) * Minor(M, I, J);
  M = R;
}

void qeMatrixScale(TqeMatrix& M, float F) {
  for (auto& Row : M.M)
    for (float& E : Row) E *= F;
}

void qeMatrixInvert(TqeMatrix& M) {
  // The determinant must be taken before qeMatrixAdjoint overwrites M.
  const float Det = qeMatrixDeterminant(M);
  if (std::fabs(Det) < kMatrixEpsilon) {
    M = IdentityMatrix3D;
    return;
  }
  qeMatrixAdjoint(M);
  // Inverse = adjugate / determinant.
  qeMatrixScale(M, 1 / Det);
}

TqeMatrix qeRotationMatrix(const TqeVector& Axis, float Angle) {
  // The axis is normalised here, so callers may pass any length.
  const TqeVector A = qeVectorNormalize(Axis);
  float S, C;
  qeSinCos(Angle, S, C);
  const float T = 1 - C;
  const float X = A.X, Y = A.Y, Z = A.Z;
  TqeMatrix R = IdentityMatrix3D;
  // Rodrigues' rotation laid out in rows for row vectors. Row 3 keeps the identity's (0,0,0,1), so
  // the matrix never translates.
  R.SetRow(0, {T * X * X + C, T * X * Y - S * Z, T * X * Z + S * Y, 0});
  R.SetRow(1, {T * X * Y + S * Z, T * Y * Y + C, T * Y * Z - S * X, 0});
  R.SetRow(2, {T * X * Z - S * Y, T * Y * Z + S * X, T * Z * Z + C, 0});
  return R;
}

TqeMatrix qeMatrixOrthoOffCenterRH(float Left, float Right, float Bottom, float Top, float ZNear, float ZFar) {
  TqeMatrix R = IdentityMatrix3D;
  // X maps Left..Right to -1..1: with Left 0 and Right 100, M00 is 0.02 and M30 is -1, so x 0
  // gives -1 and x 100 gives 1.
  R.M[0][0] = 2 / (Right - Left);
  R.M[1][1] = 2 / (Top - Bottom);
  // Depth maps view z = -ZNear to 0 and z = -ZFar to 1: z' = (z + ZNear) / (ZNear - ZFar).
  R.M[2][2] = 1 / (ZNear - ZFar);
  R.M[3][0] = (Left + Right) / (Left - Right);
  R.M[3][1] = (Bottom + Top) / (Bottom - Top);
  R.M[3][2] = ZNear / (ZNear - ZFar);
  return R;
}

TqeMatrix qeMatrixPerspectiveFovRH(float FovY, float Aspect, float ZNear, float ZFar) {
  // H is the cotangent of half the field of view; FovY = π/2 gives H = 1.
  const float H = static_cast<float>(1.0 / std::tan(static_cast<double>(FovY) / 2));
  // R starts all zero, not as the identity, so W' comes only from the -1 at [2][3]: W' = -z.
  TqeMatrix R;
  R.M[0][0] = H / Aspect;
  R.M[1][1] = H;
  // At z = -ZNear the depth is 0 and W' is ZNear; at z = -ZFar it is ZFar and W' is ZFar. After
  // division this spans 0..1.
  R.M[2][2] = ZFar / (ZNear - ZFar);
  R.M[2][3] = -1;
  R.M[3][2] = ZNear * ZFar / (ZNear - ZFar);
  return R;
}

TqeMatrix qeMatrixLookAtDirRH(const TqeVector& Eye, const TqeVector& Direction, const TqeVector& Up) {
  // The view Z axis points against Direction, so the camera looks along -Z.
  const TqeVector Z = qeVectorNormalize({-Direction.X, -Direction.Y, -Direction.Z, 0});
  const TqeVector X = qeVectorNormalize(qeVectorCrossProduct(Up, Z));
  // Z and X are unit and at right angles, so their cross product needs no normalising. Up parallel
  // to Direction makes X zero.
  const TqeVector Y = qeVectorCrossProduct(Z, X);
  TqeMatrix R;
  // The axes go in as columns, the transpose of the camera's rotation. Row 3 moves Eye to the
  // origin.
  R.SetRow(0, {X.X, Y.X, Z.X, 0});
  R.SetRow(1, {X.Y, Y.Y, Z.Y, 0});
  R.SetRow(2, {X.Z, Y.Z, Z.Z, 0});
  R.SetRow(3, {-qeVectorDotProduct(X, Eye), -qeVectorDotProduct(Y, Eye), -qeVectorDotProduct(Z, Eye), 1});
  return R;
}

TqeMatrix qeShadowMatrix(const TqeVector& PlanePoint, const TqeVector& PlaneNormal, const TqeVector& Light) {
  const float D = -qeVectorDotProduct(PlanePoint, PlaneNormal);
  const float Plane[4] = {PlaneNormal.X, PlaneNormal.Y, PlaneNormal.Z, D};
  const float L[4] = {Light.X, Light.Y, Light.Z, Light.W};
  // K is the plane equation evaluated at the light.
  const float K = Plane[0] * L[0] + Plane[1] * L[1] + Plane[2] * L[2] + Plane[3] * L[3];
  TqeMatrix R;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) R.M[I][J] = (I == J ? K : 0) - Plane[I] * L[J];
  return R;
}

TqeMatrix qeTranslationMatrix(float X, float Y, float Z) {
  TqeMatrix R = IdentityMatrix3D;
  R.SetRow(3, {X, Y, Z, 1});
  return R;
}

TqeMatrix qeScaleMatrix(float X, float Y, float Z) {
  TqeMatrix R = IdentityMatrix3D;
  R.M[0][0] = X;
  R.M[1][1] = Y;
  R.M[2][2] = Z;
  return R;
}

// --- rays ---

bool qeRayHitsSphere(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& Centre, float Radius) {
  // The ray parameter of the point nearest the centre. It is clamped to 0 (NaN included) so a
  // sphere behind the ray is tested against the origin itself.
  float T = qeRayProjectPoint(Centre, Origin, Direction);
  if (!(T > 0)) T = 0;
  return Radius * Radius >= qeVectorDistanceSquared(Centre, qeVectorAddScaled(Origin, Direction, T));
}

int qeRaySphereIntersect(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& Centre, float Radius,
                         TqeVector* Intersection1, TqeVector* Intersection2) {
  // The unclamped foot F may lie behind the origin; the cases below decide which hits lie ahead.
  const float T = qeRayProjectPoint(Centre, Origin, Direction);
  const TqeVector F = qeVectorAddScaled(Origin, Direction, T);
  const float D = Radius * Radius - qeVectorDistanceSquared(Centre, F);
  // A negative discriminant misses, and so does a -0.0 result, which signbit tells apart from
  // +0.0.
  if (D < 0 || (D == 0 && std::signbit(D))) return 0;
  // A tangent touch counts only when it lies ahead of the origin.
  if (D == 0) {
    if (!(T > 0)) return 0;
    if (Intersection1) *Intersection1 = F;
    return 1;
  }
  const float S = static_cast<float>(std::sqrt(static_cast<double>(D)));
  // Both hits are ahead, or the near one is exactly at the origin. Origin (0,0,0), direction
  // (1,0,0), centre (10,0,0), radius 2: T 10, S 2, hits at x 8 and 12.
  if (T >= S) {
    if (Intersection1) *Intersection1 = qeVectorAddScaled(Origin, Direction, T - S);
    if (Intersection2) *Intersection2 = qeVectorAddScaled(Origin, Direction, T + S);
    return 2;
  }
  // Otherwise the origin is inside the sphere and only the far hit is reported, unless the whole
  // sphere lies behind.
  if (T + S < 0) return 0;
  if (Intersection1) *Intersection1 = qeVectorAddScaled(Origin, Direction, T + S);
  return 1;
}

bool qeRayPlaneIntersect(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& PlanePoint,
                         const TqeVector& PlaneNormal, TqeVector* Intersection) {
  const float D = qeVectorDotProduct(Direction, PlaneNormal);
  // Directions almost parallel to the plane are rejected before the division.
  if (D >= -kRayEpsilon && D <= kRayEpsilon) return false;
  const float T = qeVectorDotProduct(qeVectorSubtract(PlanePoint, Origin), PlaneNormal) / D;
  // The !(T > 0) form also rejects a NaN parameter and a hit at the origin.
  if (!(T > 0)) return false;
  if (Intersection) *Intersection = qeVectorAddScaled(Origin, Direction, T);
  return true;
}

bool qeRayBoxEntry(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& Size, float Tolerance,
                   TqeVector& Intersection) {
  const float Extent[3] = {Size.X, Size.Y, Size.Z};
  const TqeVector Normals[6] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}};
  for (int I = 0; I < 6; ++I) {
    const TqeVector& Nrm = Normals[I];
    const float Facing = qeVectorDotProduct(Nrm, Direction);
    // Only faces whose normal the ray travels along are tried. Each is the plane at -Size / 2
    // along that normal, the side the ray reaches first.
    if (!(Facing > 0)) continue;
    // Solves Nrm·(Origin + t·Direction) = -Extent / 2. Origin (-10,0,0), direction (1,0,0), size
    // (2,2,2): I 0 gives T 9 and P (-1,0,0).
    const float T = -(qeVectorDotProduct(Nrm, Origin) + 0.5f * Extent[I % 3]) / Facing;
    TqeVector P = qeVectorAddScaled(Origin, Direction, T);
    // With Tolerance 0.5 this is exactly the box face; a larger value accepts points beyond its
    // edges.
    if (std::fabs(P.X) > Tolerance * Size.X || std::fabs(P.Y) > Tolerance * Size.Y ||
        std::fabs(P.Z) > Tolerance * Size.Z)
      continue;
    // The hit must lie ahead of the origin: (P − Origin)·Direction > 0 is T > 0 scaled by
    // |Direction|².
    if (!(qeVectorDotProduct(qeVectorSubtract(P, Origin), Direction) > 0)) continue;
    P.W = 1;
    Intersection = P;
    return true;
  }
  return false;
}

bool qeRayTriangleIntersect(const TqeVector& Origin, const TqeVector& Direction, const TqeVector& P1,
                            const TqeVector& P2, const TqeVector& P3, TqeVector* Intersection, TqeVector* Normal) {
  const TqeVector E1 = qeVectorSubtract(P2, P1);
  const TqeVector E2 = qeVectorSubtract(P3, P1);
  const TqeVector Pv = qeVectorCrossProduct(Direction, E2);
  const float Det = qeVectorDotProduct(E1, Pv);
  // Möller–Trumbore. Either sign of Det is accepted, which makes the test two-sided; only rays
  // almost in the triangle's plane are rejected.
  if (Det > -kRayEpsilon && Det < kRayEpsilon) return false;
  const TqeVector Tv = qeVectorSubtract(Origin, P1);
  const float U = qeVectorDotProduct(Tv, Pv) / Det;
  // U and V are barycentric coordinates. Equality at 0 or 1 is allowed, so a hit on an edge
  // counts.
  if (U < 0 || U > 1) return false;
  const TqeVector Qv = qeVectorCrossProduct(Tv, E1);
  const float V = qeVectorDotProduct(Direction, Qv) / Det;
  if (V < 0 || U + V > 1) return false;
  const float T = qeVectorDotProduct(E2, Qv) / Det;
  if (!(T > 0)) return false;
  if (Intersection) *Intersection = qeVectorAddScaled(Origin, Direction, T);
  // The normal follows the winding P1, P2, P3, not the side the ray comes from.
  if (Normal) *Normal = qeVectorCrossProduct(E1, E2);
  return true;
}

// --- quaternions ---

TqeQuaternion qeQuaternionFromAngleAxis(const TqeVector& Axis, float AngleDegrees) {
  // The half angle is taken in degrees before conversion. Axis (0,0,2) at 90° gives H π/4 and the
  // vector (0,0,0.7071) with W 0.7071.
  const double H = qeDegToRad(AngleDegrees * 0.5f);
  // Dividing by the axis length normalises the axis inline.
  const float F = static_cast<float>(std::sin(H)) / qeVectorLength(Axis);
  return {{Axis.X * F, Axis.Y * F, Axis.Z * F, 0}, static_cast<float>(std::cos(H))};
}

TqeQuaternion qeQuaternionMultiply(const TqeQuaternion& A, const TqeQuaternion& B) {
  const TqeVector& a = A.Vector;
  const TqeVector& b = B.Vector;
  TqeQuaternion R;
  // Hamilton product. R's vector W stays at its default 0.
  R.W = A.W * B.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z;
  R.Vector.X = A.W * b.X + a.X * B.W + a.Y * b.Z - a.Z * b.Y;
  R.Vector.Y = A.W * b.Y + a.Y * B.W + a.Z * b.X - a.X * b.Z;
  R.Vector.Z = A.W * b.Z + a.Z * B.W + a.X * b.Y - a.Y * b.X;
  return R;
}

float qeQuaternionMagnitude(const TqeQuaternion& Q) {
  // Summed in double. The vector part's W is not counted.
  const double S = static_cast<double>(Q.Vector.X) * Q.Vector.X + static_cast<double>(Q.Vector.Y) * Q.Vector.Y +
                   static_cast<double>(Q.Vector.Z) * Q.Vector.Z + static_cast<double>(Q.W) * Q.W;
  return static_cast<float>(std::sqrt(S));
}

void qeQuaternionNormalize(TqeQuaternion& Q) {
  const float M = qeQuaternionMagnitude(Q);
  // The !(M > eps) form also sends a NaN magnitude to the identity.
  if (!(M > kRayEpsilon)) {
    Q = IdentityQuaternion;
    return;
  }
  Q.Vector.X /= M;
  Q.Vector.Y /= M;
  Q.Vector.Z /= M;
  Q.Vector.W /= M;
  Q.W /= M;
}

TqeMatrix qeQuaternionToMatrix(const TqeQuaternion& Quaternion) {
  // Works on a normalised copy so that a non-unit quaternion still gives a pure rotation.
  TqeQuaternion Q = Quaternion;
  qeQuaternionNormalize(Q);
  const float X = Q.Vector.X, Y = Q.Vector.Y, Z = Q.Vector.Z, W = Q.W;
  TqeMatrix R = IdentityMatrix3D;
  // The transpose of the column-vector rotation matrix, matching the row-vector convention. Row 3
  // stays (0,0,0,1).
  R.SetRow(0, {1 - 2 * (Y * Y + Z * Z), 2 * (X * Y + Z * W), 2 * (X * Z - Y * W), 0});
  R.SetRow(1, {2 * (X * Y - Z * W), 1 - 2 * (X * X + Z * Z), 2 * (Y * Z + X * W), 0});
  R.SetRow(2, {2 * (X * Z + Y * W), 2 * (Y * Z - X * W), 1 - 2 * (X * X + Y * Y), 0});
  return R;
}

TqeQuaternion qeQuaternionFromMatrix(const TqeMatrix& Matrix) {
  const auto M = [&](int R, int C) { return static_cast<double>(Matrix.M[R][C]); };
  // T equals 4w² for a rotation matrix. The identity gives T 4, S 4, W 1 and a zero vector part.
  const double T = 1 + M(0, 0) + M(1, 1) + M(2, 2);
  double X, Y, Z, W;
  if (T > 1e-30) {
    const double S = 2 * std::sqrt(T);
    X = (M(1, 2) - M(2, 1)) / S;
    Y = (M(2, 0) - M(0, 2)) / S;
    Z = (M(0, 1) - M(1, 0)) / S;
    W = S / 4;
  } else if (M(0, 0) > M(1, 1) && M(0, 0) > M(2, 2)) {
    // The max keeps the square root's argument positive for input that is not exactly orthonormal.
    const double S = 2 * std::sqrt(std::max(1 + M(0, 0) - M(1, 1) - M(2, 2), 1e-30));
    X = S / 4;
    Y = (M(1, 0) + M(0, 1)) / S;
    Z = (M(0, 2) + M(2, 0)) / S;
    W = (M(1, 2) - M(2, 1)) / S;
  } else if (M(1, 1) > M(2, 2)) {
    const double S = 2 * std::sqrt(std::max(1 + M(1, 1) - M(0, 0) - M(2, 2), 1e-30));
    X = (M(1, 0) + M(0, 1)) / S;
    Y = S / 4;
    Z = (M(2, 1) + M(1, 2)) / S;
    W = (M(2, 0) - M(0, 2)) / S;
  } else {
    const double S = 2 * std::sqrt(std::max(1 + M(2, 2) - M(0, 0) - M(1, 1), 1e-30));
    X = (M(0, 2) + M(2, 0)) / S;
    Y = (M(2, 1) + M(1, 2)) / S;
    Z = S / 4;
    W = (M(0, 1) - M(1, 0)) / S;
  }
  TqeQuaternion Q{{static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z), 0}, static_cast<float>(W)};
  // Normalised because float input rounds; W may come out negative, and q and −q describe the same
  // rotation.
  qeQuaternionNormalize(Q);
  return Q;
}

}  // namespace ko

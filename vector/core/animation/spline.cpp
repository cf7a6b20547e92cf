// SPDX-License-Identifier: MIT
#include "vector/core/animation/spline.h"

#include <cmath>
#include <cstddef>

namespace ko {

// L holds the diagonal and Mu the off-diagonal of the Cholesky factor; R is solved forward, then
// backward. Fewer than two values give all zeros.
std::vector<double> SolveNaturalSpline(const std::vector<double>& R) {
  const size_t N = R.size();
  std::vector<double> D(N);
  if (N < 2) return D;
  const size_t M = N - 1;
  std::vector<double> L(N), Mu(N), Z(N);
  // The first diagonal entry is 2 and its neighbour is 1, so L is √2 and Mu is 1/√2.
  L[0] = std::sqrt(2.0);
  Mu[0] = 1 / L[0];
  for (size_t I = 1; I < M; ++I) {
    L[I] = std::sqrt(4 - Mu[I - 1] * Mu[I - 1]);
    Mu[I] = 1 / L[I];
  }
  // The last diagonal entry is 2, not 4.
  L[M] = std::sqrt(2 - Mu[M - 1] * Mu[M - 1]);
  Z[0] = R[0] / L[0];
  for (size_t I = 1; I <= M; ++I) Z[I] = (R[I] - Mu[I - 1] * Z[I - 1]) / L[I];
  D[M] = Z[M] / L[M];
  for (size_t I = M; I-- > 0;) D[I] = (Z[I] - Mu[I] * D[I + 1]) / L[I];
  return D;
}

TkoSplineMatrix BuildSplineMatrix(const std::vector<double>& Values) {
  TkoSplineMatrix Matrix;
  const size_t N = Values.size();
  if (N < 2) return Matrix;
  const size_t M = N - 1;
  std::vector<double> R(N);
  // Example: values 0, 1, 2 give R = 3, 6, 3 and slopes D = 1, 1, 1, so C and E are 0 and each
  // segment is the line through its points.
  R[0] = 3 * (Values[1] - Values[0]);
  R[M] = 3 * (Values[M] - Values[M - 1]);
  for (size_t I = 1; I < M; ++I) R[I] = 3 * (Values[I + 1] - Values[I - 1]);
  const std::vector<double> D = SolveNaturalSpline(R);
  Matrix.resize(M);
  for (size_t I = 0; I < M; ++I) {
    const double A = Values[I], A1 = Values[I + 1];
    // C and E make the cubic reach A1 with slope D[I+1] at s = 1.
    const double C = 3 * (A1 - A) - 2 * D[I] - D[I + 1];
    const double E = -2 * (A1 - A) + D[I] + D[I + 1];
    // a + d s + c s^2 + e s^3 with s = x - i, expanded in x.
    const auto X = static_cast<double>(I);
    Matrix[I][3] = E;
    Matrix[I][2] = C - 3 * X * E;
    Matrix[I][1] = (3 * X * E - 2 * C) * X + D[I];
    Matrix[I][0] = ((C - X * E) * X - D[I]) * X + A;
  }
  return Matrix;
}

double SplineValue(int PointCount, double X, const TkoSplineMatrix& Matrix) {
  if (Matrix.empty()) return 0;
  // Points are PointCount - 1 apart at most, so the segment index fits an int; NaN
  // takes the first segment.
  size_t K;
  // Example: with PointCount 5 and X = 4, K becomes 4 and is clamped to segment 3, whose cubic
  // yields the last point.
  if (!(X > 0))
    K = 0;
  else if (X > static_cast<double>(PointCount - 1))
    K = static_cast<size_t>(PointCount - 1);
  else
    K = static_cast<size_t>(X);
  if (K >= Matrix.size()) K = Matrix.size() - 1;
  const TkoSplineVector& C = Matrix[K];
  return ((C[3] * X + C[2]) * X + C[1]) * X + C[0];
}

// X and Y are fitted separately but share the parameter, which is the point index.
TkoSpline::TkoSpline(const TkoPolygon& Polygon) : PointCount_(static_cast<int>(Polygon.size())) {
  std::vector<double> Xs, Ys;
  Xs.reserve(Polygon.size());
  Ys.reserve(Polygon.size());
  for (const TkoPoint& P : Polygon) {
    Xs.push_back(P.X);
    Ys.push_back(P.Y);
  }
  XMatrix_ = BuildSplineMatrix(Xs);
  YMatrix_ = BuildSplineMatrix(Ys);
}

void TkoSpline::SplineXY(double Parameter, float& X, float& Y) const {
  X = static_cast<float>(SplineValue(PointCount_, Parameter, XMatrix_));
  Y = static_cast<float>(SplineValue(PointCount_, Parameter, YMatrix_));
}

}  // namespace ko

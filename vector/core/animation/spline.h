// SPDX-License-Identifier: MIT
// TkoSpline: a parametric natural cubic spline through the points of a polygon, point k
// at parameter k. It keeps one cubic per segment for X and one for Y, in the global
// parameter. The path animation builds one at every start and owns it. Everything is
// computed in double: a flattened path has thousands of points, and the cubics of the
// far segments expanded in the global parameter cancel terms of the order k³, which
// 32-bit floats would leave pixels off the path.
#pragma once

#include <array>
#include <vector>

#include "vector/core/base/geometry.h"

namespace ko {

// The coefficients of one segment's cubic in the global parameter x: x^0, x^1, x^2, x^3.
using TkoSplineVector = std::array<double, 4>;
using TkoSplineMatrix = std::vector<TkoSplineVector>;

class TkoSpline {
 public:
  // Fewer than two points give a spline without segments: (0, 0) everywhere.
  explicit TkoSpline(const TkoPolygon& Polygon);

  // The point at Parameter; beyond either end the first or last segment's cubic goes on.
  void SplineXY(double Parameter, float& X, float& Y) const;

  int GetPointCount() const { return PointCount_; }
  const TkoSplineMatrix& GetXMatrix() const { return XMatrix_; }
  const TkoSplineMatrix& GetYMatrix() const { return YMatrix_; }

 private:
  TkoSplineMatrix XMatrix_;
  TkoSplineMatrix YMatrix_;
  int PointCount_ = 0;
};

// The slopes d of the natural spline through values whose right-hand side is R (the
// tridiagonal system 2, 4, …, 4, 2 with 1 beside the diagonal), by Cholesky factorisation.
std::vector<double> SolveNaturalSpline(const std::vector<double>& R);
// One cubic per segment through Values (at least two), in the global parameter.
TkoSplineMatrix BuildSplineMatrix(const std::vector<double>& Values);
// The value at X of the segment X falls in (the first for X <= 0, the last beyond the
// end); 0 without segments.
double SplineValue(int PointCount, double X, const TkoSplineMatrix& Matrix);

}  // namespace ko

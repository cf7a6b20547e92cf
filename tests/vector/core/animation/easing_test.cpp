// SPDX-License-Identifier: MIT
#include "vector/core/animation/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ko {
namespace {

using I = TkoInterpolationType;
using A = TkoAnimationType;
constexpr A In = A::muAnimationIn, Out = A::muAnimationOut, InOut = A::muAnimationInOut;

TEST(Easing, EachCurveFollowsItsFormulaOnTheUnitRange) {
  // B = 0, C = 1, D = 1, so T is the progress t and the in-out u is 2t. Expected values
  // worked out by hand from each formula.
  struct Case {
    I Interpolation;
    A Type;
    double T, Expected;
  };
  const Case Cases[] = {
      // Linear ignores the type.
      {I::muInterpolationLinear, In, 0, 0},
      {I::muInterpolationLinear, Out, 0.25, 0.25},
      {I::muInterpolationLinear, InOut, 1, 1},
      // Quadratic: t², −t(t − 2), u²/2 | −((u−1)(u−3) − 1)/2.
      {I::muInterpolationQuadratic, In, 0, 0},
      {I::muInterpolationQuadratic, In, 0.5, 0.25},
      {I::muInterpolationQuadratic, In, 1, 1},
      {I::muInterpolationQuadratic, Out, 0.5, 0.75},
      {I::muInterpolationQuadratic, Out, 1, 1},
      {I::muInterpolationQuadratic, InOut, 0.25, 0.125},
      {I::muInterpolationQuadratic, InOut, 0.5, 0.5},
      {I::muInterpolationQuadratic, InOut, 0.75, 0.875},
      {I::muInterpolationQuadratic, InOut, 1, 1},
      // Cubic.
      {I::muInterpolationCubic, In, 0.5, 0.125},
      {I::muInterpolationCubic, Out, 0.5, 0.875},
      {I::muInterpolationCubic, Out, 0, 0},
      {I::muInterpolationCubic, InOut, 0.25, 0.0625},
      {I::muInterpolationCubic, InOut, 0.75, 0.9375},
      {I::muInterpolationCubic, InOut, 1, 1},
      // Quartic.
      {I::muInterpolationQuartic, In, 0.5, 0.0625},
      {I::muInterpolationQuartic, Out, 0.5, 0.9375},
      {I::muInterpolationQuartic, InOut, 0.25, 0.03125},
      {I::muInterpolationQuartic, InOut, 0.75, 0.96875},
      {I::muInterpolationQuartic, InOut, 1, 1},
      // Quintic.
      {I::muInterpolationQuintic, In, 0.5, 0.03125},
      {I::muInterpolationQuintic, Out, 0.5, 0.96875},
      {I::muInterpolationQuintic, InOut, 0.25, 0.015625},
      {I::muInterpolationQuintic, InOut, 0.75, 0.984375},
      {I::muInterpolationQuintic, InOut, 0, 0},
      // Sinusoidal: 1 − cos(tπ/2), sin(tπ/2), (1 − cos(πt))/2.
      {I::muInterpolationSinusoidal, In, 0.5, 0.29289321881345254},
      {I::muInterpolationSinusoidal, In, 1, 1},
      {I::muInterpolationSinusoidal, Out, 0.5, 0.70710678118654757},
      {I::muInterpolationSinusoidal, InOut, 0.25, 0.14644660940672627},
      {I::muInterpolationSinusoidal, InOut, 0.5, 0.5},
      {I::muInterpolationSinusoidal, InOut, 0, 0},
      // Exponential: exact at both ends, 2^(10(t − 1)) and 1 − 2^(−10t) between.
      {I::muInterpolationExponential, In, 0, 0},
      {I::muInterpolationExponential, In, 0.5, 0.03125},
      {I::muInterpolationExponential, In, 1, 1},
      {I::muInterpolationExponential, Out, 0, 0},
      {I::muInterpolationExponential, Out, 0.5, 0.96875},
      {I::muInterpolationExponential, Out, 1, 1},
      {I::muInterpolationExponential, InOut, 0, 0},
      {I::muInterpolationExponential, InOut, 0.25, 0.015625},
      {I::muInterpolationExponential, InOut, 0.75, 0.984375},
      {I::muInterpolationExponential, InOut, 1, 1},
      // Circular: 1 − √(1 − t²), √(1 − (t − 1)²).
      {I::muInterpolationCircular, In, 0.5, 0.13397459621556135},
      {I::muInterpolationCircular, In, 1, 1},
      {I::muInterpolationCircular, Out, 0.5, 0.86602540378443865},
      {I::muInterpolationCircular, InOut, 0.25, 0.066987298107780677},
      {I::muInterpolationCircular, InOut, 0.75, 0.93301270189221932},
      // Elastic (A = C = 1, s = P/4; P = 0.3, or 0.45 in-out): sin(5π/6) = 1/2 at t = 1/2.
      {I::muInterpolationElastic, In, 0, 0},
      {I::muInterpolationElastic, In, 0.5, -0.015625},
      {I::muInterpolationElastic, In, 1, 1},
      {I::muInterpolationElastic, Out, 0.5, 1.015625},
      {I::muInterpolationElastic, Out, 1, 1},
      {I::muInterpolationElastic, InOut, 0.5, 0.5},                    // sin(−π/2) = −1
      {I::muInterpolationElastic, InOut, 0.25, 0.011969444274267726},  // −(1/64)·sin(230°)
      {I::muInterpolationElastic, InOut, 1, 1},
      // Back (S = 1.70158; 2.5949095 in-out).
      {I::muInterpolationBack, In, 0, 0},
      {I::muInterpolationBack, In, 0.5, -0.0876975},
      {I::muInterpolationBack, In, 1, 1},
      {I::muInterpolationBack, Out, 0.5, 1.0876975},
      {I::muInterpolationBack, Out, 1, 1},
      {I::muInterpolationBack, InOut, 0.25, -0.09968184375},
      {I::muInterpolationBack, InOut, 0.75, 1.09968184375},
      // Bounce: parabolas 7.5625 r² + 0, 0.75, 0.9375, 0.984375 broken at 1, 2, 2.5 / 2.75.
      {I::muInterpolationBounce, Out, 0, 0},
      {I::muInterpolationBounce, Out, 0.2, 0.3025},
      {I::muInterpolationBounce, Out, 0.5, 0.765625},
      {I::muInterpolationBounce, Out, 0.73, 0.99630625},  // already on the third parabola
      {I::muInterpolationBounce, Out, 0.8, 0.94},
      {I::muInterpolationBounce, Out, 1, 1},
      {I::muInterpolationBounce, In, 0, 0},
      {I::muInterpolationBounce, In, 0.5, 0.234375},
      {I::muInterpolationBounce, In, 1, 1},
      {I::muInterpolationBounce, InOut, 0.25, 0.1171875},
      {I::muInterpolationBounce, InOut, 0.75, 0.8828125},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(EnumNames(C.Interpolation)[static_cast<size_t>(C.Interpolation)]) + " " +
                 std::string(EnumNames(C.Type)[static_cast<size_t>(C.Type)]) + " T=" + std::to_string(C.T));
    EXPECT_NEAR(Ease(C.Interpolation, C.Type, C.T, 0, 1, 1), C.Expected, 1e-9);
  }
}

TEST(Easing, StartChangeAndDurationScaleTheCurve) {
  // B = 10, C = 20, D = 2: the unit curve at T / 2, times 20, plus 10.
  EXPECT_DOUBLE_EQ(EaseLinear(0.5, 10, 20, 2), 15);
  EXPECT_DOUBLE_EQ(EaseQuadratic(In, 1, 10, 20, 2), 15);
  EXPECT_DOUBLE_EQ(EaseExponential(Out, 2, 10, 20, 2), 30);
  EXPECT_DOUBLE_EQ(EaseBounce(Out, 1, 10, 20, 2), 25.3125);
  // The elastic period and amplitude default to 0.3 D and C: −(20/32)·sin(π/6) + 10.
  EXPECT_NEAR(EaseElastic(In, 1, 10, 20, 2, 0, 0), 9.6875, 1e-9);
}

TEST(Easing, ExplicitAmplitudeAndOvershootAreUsed) {
  // A = 2 > |C|: s = P/(2π)·asin(1/2) = 0.025; 2·2^−5·sin(7π/6) + 1.
  EXPECT_NEAR(EaseElastic(Out, 0.5, 0, 1, 1, 2, 0.3), 0.96875, 1e-9);
  // S = 1: t²(2t − 1) is 0 at the middle.
  EXPECT_NEAR(EaseBack(In, 0.5, 0, 1, 1, 1), 0, 1e-12);
}

TEST(Easing, BounceIsContinuousAndNeverPassesTheEnd) {
  // The curve may not jump at its breaks: neighbouring samples differ by at most the
  // steepest slope (2 · 7.5625 / 2.75 = 5.5) times the step.
  constexpr int Steps = 20000;
  for (const A Type : {In, Out, InOut}) {
    SCOPED_TRACE(static_cast<int>(Type));
    double Previous = EaseBounce(Type, 0, 0, 1, 1);
    for (int K = 1; K <= Steps; ++K) {
      const double Value = EaseBounce(Type, static_cast<double>(K) / Steps, 0, 1, 1);
      ASSERT_LE(std::fabs(Value - Previous), 5.5 / Steps + 1e-12) << "jump before t = " << K;
      ASSERT_LE(Value, 1 + 1e-12);
      ASSERT_GE(Value, -1e-12);
      Previous = Value;
    }
  }
  // Both sides of each break of the out curve meet at 1.
  for (const double Break : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
    EXPECT_NEAR(EaseBounceOut(Break - 1e-12, 0, 1, 1), EaseBounceOut(Break, 0, 1, 1), 1e-9) << Break;
  }
  EXPECT_NEAR(EaseBounceOut(2 / 2.75, 0, 1, 1), 1, 1e-12);
}

}  // namespace
}  // namespace ko

// SPDX-License-Identifier: MIT
#include "vector/core/animation/easing.h"

#include <cmath>
#include <numbers>

namespace ko {
namespace {

constexpr double Pi = std::numbers::pi;

// The in-out forms run the first half on u = T / (D / 2) < 1 and the second on u >= 1.
double Half(double T, double D) { return T / (D / 2); }

}  // namespace

// A straight line: T = D / 2 gives B + C / 2.
double EaseLinear(double T, double B, double C, double D) { return C * (T / D) + B; }

double EaseQuadratic(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn: {
      const double t = T / D;
      return C * t * t + B;
    }
    case TkoAnimationType::muAnimationOut: {
      const double t = T / D;
      // The out form mirrors the in form: t(2 - t) rises fast and flattens, reaching 1 at t = 1.
      return -C * t * (t - 2) + B;
    }
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  // In-out: the first half is the in curve over half the change, the second the out curve raised
  // by C / 2.
  const double u = Half(T, D);
  if (u < 1) return C / 2 * u * u + B;
  const double v = u - 1;
  // With v = u - 1 in 0 … 1, -(v(v - 2) - 1) runs from 1 to 2, so the value goes from B + C / 2 to
  // B + C.
  return -C / 2 * (v * (v - 2) - 1) + B;
}

double EaseCubic(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn: {
      const double t = T / D;
      return C * t * t * t + B;
    }
    case TkoAnimationType::muAnimationOut: {
      // Shifting to s in -1 … 0 mirrors the in cube: s = -1 gives B, s = 0 gives B + C.
      const double s = T / D - 1;
      return C * (s * s * s + 1) + B;
    }
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  const double u = Half(T, D);
  if (u < 1) return C / 2 * u * u * u + B;
  // v = u - 2 lies in -1 … 0, so v³ + 2 runs from 1 to 2 across the second half.
  const double v = u - 2;
  return C / 2 * (v * v * v + 2) + B;
}

double EaseQuartic(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn: {
      const double t = T / D;
      return C * t * t * t * t + B;
    }
    case TkoAnimationType::muAnimationOut: {
      const double s = T / D - 1;
      // An even power needs the sign flip: -(s⁴ - 1) runs from 0 to 1 as s goes from -1 to 0.
      return -C * (s * s * s * s - 1) + B;
    }
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  const double u = Half(T, D);
  if (u < 1) return C / 2 * u * u * u * u + B;
  const double v = u - 2;
  return -C / 2 * (v * v * v * v - 2) + B;
}

double EaseQuintic(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn: {
      const double t = T / D;
      return C * t * t * t * t * t + B;
    }
    case TkoAnimationType::muAnimationOut: {
      const double s = T / D - 1;
      return C * (s * s * s * s * s + 1) + B;
    }
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  const double u = Half(T, D);
  if (u < 1) return C / 2 * u * u * u * u * u + B;
  const double v = u - 2;
  return C / 2 * (v * v * v * v * v + 2) + B;
}

double EaseSinusoidal(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn:
      // 1 - cos rises from 0 at T = 0 to 1 at T = D over a quarter wave.
      return -C * std::cos(T / D * (Pi / 2)) + C + B;
    case TkoAnimationType::muAnimationOut:
      return C * std::sin(T / D * (Pi / 2)) + B;
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  // Half a cosine wave spans the whole duration, so no split at D / 2 is needed.
  return -C / 2 * (std::cos(Pi * T / D) - 1) + B;
}

double EaseExponential(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn:
      // 2^(10(t - 1)) is about 0.001 at t = 0, not 0; the guard makes the curve start exactly at B
      // (with C = 100 it would start near B + 0.098).
      if (T == 0) return B;
      return C * std::pow(2.0, 10 * (T / D - 1)) + B;
    case TkoAnimationType::muAnimationOut:
      // Likewise 1 - 2^-10 leaves the curve just short of B + C at T = D, so the end is returned
      // exactly.
      if (T == D) return B + C;
      return C * (1 - std::pow(2.0, -10 * T / D)) + B;
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  // Both ends are pinned for the same reason before the run is split into halves.
  if (T == 0) return B;
  if (T == D) return B + C;
  const double u = Half(T, D);
  if (u < 1) return C / 2 * std::pow(2.0, 10 * (u - 1)) + B;
  const double v = u - 1;
  return C / 2 * (2 - std::pow(2.0, -10 * v)) + B;
}

double EaseCircular(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn: {
      const double t = T / D;
      return -C * (std::sqrt(1 - t * t) - 1) + B;
    }
    case TkoAnimationType::muAnimationOut: {
      const double s = T / D - 1;
      return C * std::sqrt(1 - s * s) + B;
    }
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  const double u = Half(T, D);
  if (u < 1) return -C / 2 * (std::sqrt(1 - u * u) - 1) + B;
  const double v = u - 2;
  return C / 2 * (std::sqrt(1 - v * v) + 1) + B;
}

double EaseElastic(TkoAnimationType Type, double T, double B, double C, double D, double A, double P) {
  // The start is returned exactly, since the decaying wave is only near 0 there.
  if (T == 0) return B;
  const bool InOut = Type == TkoAnimationType::muAnimationInOut;
  const double t = InOut ? Half(T, D) : T / D;
  // t reaches 2 at the end of an in-out run and 1 otherwise; that end is returned exactly.
  if (t == (InOut ? 2 : 1)) return B + C;
  // A zero period picks the default: with D = 2, 0.6 for in or out and 0.9 for in-out.
  if (P == 0) P = D * (InOut ? 0.45 : 0.3);
  double s;
  // An amplitude of zero or smaller than |C| is replaced by C with the shift P / 4; a larger one
  // takes its phase from asin(C / A).
  if (A == 0 || A < std::fabs(C)) {
    A = C;
    s = P / 4;
  } else {
    s = P / (2 * Pi) * std::asin(C / A);
  }
  // Wave turns the scaled time r back into seconds, offsets it by s and runs one sine cycle per
  // period P.
  const auto Wave = [&](double r) { return std::sin((r * D - s) * (2 * Pi) / P); };
  switch (Type) {
    case TkoAnimationType::muAnimationIn: {
      const double r = t - 1;
      // The factor 2^(10r) makes the swings grow toward the end; the exact end value comes from
      // the guard above.
      return -(A * std::pow(2.0, 10 * r) * Wave(r)) + B;
    }
    case TkoAnimationType::muAnimationOut:
      return A * std::pow(2.0, -10 * t) * Wave(t) + C + B;
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  const double r = t - 1;
  if (t < 1) return -0.5 * A * std::pow(2.0, 10 * r) * Wave(r) + B;
  return 0.5 * A * std::pow(2.0, -10 * r) * Wave(r) + C + B;
}

double EaseBack(TkoAnimationType Type, double T, double B, double C, double D, double S) {
  // Zero picks the default overshoot: In at t = 0.5 gives C × 0.25 × (2.70158 × 0.5 - 1.70158) ≈
  // -0.088 C, a dip below B.
  if (S == 0) S = 1.70158;
  switch (Type) {
    case TkoAnimationType::muAnimationIn: {
      const double t = T / D;
      return C * t * t * ((S + 1) * t - S) + B;
    }
    case TkoAnimationType::muAnimationOut: {
      const double r = T / D - 1;
      return C * (r * r * ((S + 1) * r + S) + 1) + B;
    }
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  // The in-out form overshoots with S × 1.525, about 2.595 at the default.
  S *= 1.525;
  const double u = Half(T, D);
  if (u < 1) return C / 2 * (u * u * ((S + 1) * u - S)) + B;
  const double v = u - 2;
  return C / 2 * (v * v * ((S + 1) * v + S) + 2) + B;
}

double EaseBounceOut(double T, double B, double C, double D) {
  // Four parabolas that meet at their breaks: each bounce lands exactly on B + C. (The
  // second break sits at 2 / 2.75, so the curve never jumps or rises above B + C.)
  const double t = T / D;
  if (t < 1 / 2.75) return C * (7.5625 * t * t) + B;
  if (t < 2 / 2.75) {
    const double r = t - 1.5 / 2.75;
    return C * (7.5625 * r * r + 0.75) + B;
  }
  if (t < 2.5 / 2.75) {
    const double r = t - 2.25 / 2.75;
    return C * (7.5625 * r * r + 0.9375) + B;
  }
  const double r = t - 2.625 / 2.75;
  return C * (7.5625 * r * r + 0.984375) + B;
}

// The in bounce is the out bounce run backwards and flipped: T = 0 gives C - C + B = B.
double EaseBounceIn(double T, double B, double C, double D) { return C - EaseBounceOut(D - T, 0, C, D) + B; }

double EaseBounce(TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Type) {
    case TkoAnimationType::muAnimationIn:
      return EaseBounceIn(T, B, C, D);
    case TkoAnimationType::muAnimationOut:
      return EaseBounceOut(T, B, C, D);
    case TkoAnimationType::muAnimationInOut:
      break;
  }
  // Each half runs its curve at double speed over half the change: the first from B to B + C / 2,
  // the second from there to B + C.
  if (T < D / 2) return EaseBounceIn(T * 2, 0, C, D) * 0.5 + B;
  return EaseBounceOut(T * 2 - D, 0, C, D) * 0.5 + C * 0.5 + B;
}

double Ease(TkoInterpolationType Interpolation, TkoAnimationType Type, double T, double B, double C, double D) {
  switch (Interpolation) {
    case TkoInterpolationType::muInterpolationLinear:
      return EaseLinear(T, B, C, D);
    case TkoInterpolationType::muInterpolationQuadratic:
      return EaseQuadratic(Type, T, B, C, D);
    case TkoInterpolationType::muInterpolationCubic:
      return EaseCubic(Type, T, B, C, D);
    case TkoInterpolationType::muInterpolationQuartic:
      return EaseQuartic(Type, T, B, C, D);
    case TkoInterpolationType::muInterpolationQuintic:
      return EaseQuintic(Type, T, B, C, D);
    case TkoInterpolationType::muInterpolationSinusoidal:
      return EaseSinusoidal(Type, T, B, C, D);
    case TkoInterpolationType::muInterpolationExponential:
      return EaseExponential(Type, T, B, C, D);
    case TkoInterpolationType::muInterpolationCircular:
      return EaseCircular(Type, T, B, C, D);
    case TkoInterpolationType::muInterpolationElastic:
      return EaseElastic(Type, T, B, C, D, 0, 0);
    case TkoInterpolationType::muInterpolationBack:
      return EaseBack(Type, T, B, C, D, 0);
    case TkoInterpolationType::muInterpolationBounce:
      return EaseBounce(Type, T, B, C, D);
  }
  // Reached only for a value outside the enumerators, which then eases linearly.
  return EaseLinear(T, B, C, D);
}

bool AdvanceAnimationTime(float& Time, bool& Inverse, float Duration, bool Loop, bool AutoReverse, double DeltaTime) {
  // The step is computed in double and narrowed to float.
  Time = static_cast<float>(Inverse ? Time - DeltaTime : Time + DeltaTime);
  // Time 0.9, Duration 1 and DeltaTime 0.2 give 1.1, clamped to 1; without Loop the call returns
  // false, with AutoReverse Inverse turns true and Time stays 1, otherwise Time wraps to 0.
  if (Time >= Duration) {
    Time = Duration;
    if (!Loop) return false;
    if (AutoReverse)
      Inverse = true;
    else
      Time = 0;
  } else if (Time <= 0) {
    // The start end mirrors the stop end: a backward run past 0 stops at 0, turns forward under
    // AutoReverse, or wraps to Duration.
    Time = 0;
    if (!Loop) return false;
    if (AutoReverse)
      Inverse = false;
    else
      Time = Duration;
  }
  // True means the animation keeps running, including after every turn or wrap.
  return true;
}

}  // namespace ko

// SPDX-License-Identifier: MIT
// The easing functions of the animations: each turns an elapsed time T into the value at
// that time of a change from B by C over the duration D, following one of eleven curves
// in one of three forms (in, out, in-out). The 2D and 3D animations both call them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace ko {

// Which half of the curve runs: the slow start (in), the slow end (out) or both.
enum class TkoAnimationType : uint8_t { muAnimationIn, muAnimationOut, muAnimationInOut };
inline constexpr std::array<std::string_view, 3> TkoAnimationTypeNames = {"muAnimationIn", "muAnimationOut",
                                                                          "muAnimationInOut"};
constexpr std::span<const std::string_view> EnumNames(TkoAnimationType) { return TkoAnimationTypeNames; }

enum class TkoInterpolationType : uint8_t {
  muInterpolationLinear,
  muInterpolationQuadratic,
  muInterpolationCubic,
  muInterpolationQuartic,
  muInterpolationQuintic,
  muInterpolationSinusoidal,
  muInterpolationExponential,
  muInterpolationCircular,
  muInterpolationElastic,
  muInterpolationBack,
  muInterpolationBounce,
};
inline constexpr std::array<std::string_view, 11> TkoInterpolationTypeNames = {
    "muInterpolationLinear",  "muInterpolationQuadratic",  "muInterpolationCubic",       "muInterpolationQuartic",
    "muInterpolationQuintic", "muInterpolationSinusoidal", "muInterpolationExponential", "muInterpolationCircular",
    "muInterpolationElastic", "muInterpolationBack",       "muInterpolationBounce"};
constexpr std::span<const std::string_view> EnumNames(TkoInterpolationType) { return TkoInterpolationTypeNames; }

// T elapsed time, B start value, C total change, D duration (D > 0); the result is the
// value at T. The back and elastic curves leave B … B + C on the way.
double EaseLinear(double T, double B, double C, double D);
double EaseQuadratic(TkoAnimationType Type, double T, double B, double C, double D);
double EaseCubic(TkoAnimationType Type, double T, double B, double C, double D);
double EaseQuartic(TkoAnimationType Type, double T, double B, double C, double D);
double EaseQuintic(TkoAnimationType Type, double T, double B, double C, double D);
double EaseSinusoidal(TkoAnimationType Type, double T, double B, double C, double D);
double EaseExponential(TkoAnimationType Type, double T, double B, double C, double D);
double EaseCircular(TkoAnimationType Type, double T, double B, double C, double D);
// A amplitude (0: C), P period (0: 0.3 D, or 0.45 D in-out).
double EaseElastic(TkoAnimationType Type, double T, double B, double C, double D, double A, double P);
// S overshoot (0: 1.70158).
double EaseBack(TkoAnimationType Type, double T, double B, double C, double D, double S);
double EaseBounce(TkoAnimationType Type, double T, double B, double C, double D);
double EaseBounceIn(double T, double B, double C, double D);
double EaseBounceOut(double T, double B, double C, double D);

// The function Interpolation selects, with the default amplitude, period and overshoot.
double Ease(TkoInterpolationType Interpolation, TkoAnimationType Type, double T, double B, double C, double D);

// One step of an animation's running time: Time moves by DeltaTime seconds, backwards
// when Inverse, within 0 … Duration. At an end it stops there without Loop (the result is
// false: the animation ran its course); with Loop it turns round when AutoReverse (Inverse
// flips, Time stays at the end) and otherwise wraps to the other end.
bool AdvanceAnimationTime(float& Time, bool& Inverse, float Duration, bool Loop, bool AutoReverse, double DeltaTime);

}  // namespace ko

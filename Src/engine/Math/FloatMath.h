#pragma once
// The battle's floating-point maths: single-precision constants and float functions, so that every
// step of a battle computes in float, identically on every client (the build adds
// -ffp-contract=off and the logic thread rounds to nearest). They sit with the engine's maths
// records, below the trajectories and the logic, because the battle evaluates trajectories too
// (air strikes, the hand-over of scene units); they keep the namespace of the battle whose rules
// they follow.
// Rules: pure functions, any thread. Logic and trajectory code take their float maths from here, never a double
// overload by accident, and never a transcendental function of <cmath>: the C library rounds those
// differently by processor and the compiler folds constant calls otherwise again. All functions
// but the exact ones (abs, mod, sqrt, floor, ceil, trunc) are the battle's own
// (engine/Math/FloatMathKernels.h): worked out in double and rounded to float once, within one ulp
// of the correctly rounded value, identical on every IEEE machine and constexpr (a constant
// argument folds to the run-time value). scripts/check_float_maths.py keeps the logic and the trajectories to them.
#include <cmath>
#include <cstdint>

#include "engine/Math/FloatMathKernels.h"

namespace logic {

// Pi as acos(-1) rounded to float, 2 pi as pi + pi and pi / 2 as pi * 0.5, all in float.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = kPi + kPi;
inline constexpr float kHalfPi = kPi * 0.5f;

inline float FloatAbs(float x) { return std::fabs(x); }
// The exact remainder of x / y with the sign of x.
inline float FloatMod(float x, float y) { return std::fmod(x, y); }
inline bool IsFiniteFloat(float x) { return std::isfinite(x); }
// sin and cos: NaN for an infinite argument; exact range reduction over the whole float range.
constexpr float FloatSin(float x) { return float_kernels::RoundToFloat(float_kernels::Sin(x)); }
constexpr float FloatCos(float x) { return float_kernels::RoundToFloat(float_kernels::Cos(x)); }
// The angle of (x, y) in (-pi, pi], with C's atan2's signed zeros and infinities:
// atan2(+-0, +0) = +-0 and atan2(+-0, x < 0 or -0) = +-pi, so a y of -0 is the one way to -pi.
constexpr float FloatAtan2(float y, float x) { return float_kernels::RoundToFloat(float_kernels::Atan2(y, x)); }
inline float FloatSqrt(float x) { return std::sqrt(x); }
// NaN for an infinite argument; large, never infinite, near the poles.
constexpr float FloatTan(float x) { return float_kernels::RoundToFloat(float_kernels::Tan(x)); }
// The angle in [0, pi] whose cosine is x; NaN outside [-1, 1].
constexpr float FloatAcos(float x) { return float_kernels::RoundToFloat(float_kernels::Acos(x)); }
// The angle in [-pi / 2, pi / 2] whose sine is x; NaN outside [-1, 1].
constexpr float FloatAsin(float x) { return float_kernels::RoundToFloat(float_kernels::Asin(x)); }
// The length of (dx, dy) as sqrt(dx * dx + dy * dy) in float (not hypot, whose rounding differs).
inline float FloatLength(float dx, float dy) { return FloatSqrt(dx * dx + dy * dy); }
inline float FloatCeil(float x) { return std::ceil(x); }
inline float FloatFloor(float x) { return std::floor(x); }
// x without its fraction, rounded toward zero.
inline float FloatTrunc(float x) { return std::trunc(x); }
// The real cube root of x (negative for negative x; +-0, +-inf and NaN as they are).
constexpr float FloatCbrt(float x) { return float_kernels::RoundToFloat(float_kernels::Cbrt(x)); }
// The natural logarithm (-inf at +-0, NaN below, +inf at +inf, exactly 0 at 1).
constexpr float FloatLog(float x) { return float_kernels::RoundToFloat(float_kernels::Log(x)); }
// x to the power y with C's special cases: pow(x, +-0) = pow(1, y) = 1 (even for NaN),
// pow(-1, +-inf) = 1, pow(+-0, y) and pow(-inf, y) keep the sign for an odd integer y, a negative
// x to a non-integer power is NaN.
constexpr float FloatPow(float x, float y) { return float_kernels::RoundToFloat(float_kernels::Pow(x, y)); }
// sqrt(x * x + y * y) rounded once, never overflowing in between (where a formula names hypot);
// +inf when either argument is infinite, even beside a NaN.
constexpr float FloatHypot(float x, float y) { return float_kernels::RoundToFloat(float_kernels::Hypot(x, y)); }

// The one checked float-to-int32 conversion: truncated toward zero, as every client does, and kept
// defined for values no data should give (not a number counts 0, beyond the int range the
// nearest end). Damage, money and timer truncations all go through it.
inline int32_t TruncToInt32(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace logic

#pragma once
// The logic's floating-point maths: single-precision constants and float functions, so that every
// step of a battle computes in float, identically on every client (the build adds
// -ffp-contract=off and the logic thread rounds to nearest).
// Rules: pure functions, any thread. Logic code takes its float maths from here, never a double
// overload by accident.
#include <cmath>
#include <cstdint>

namespace logic {

// Pi as acos(-1) rounded to float, 2 pi as pi + pi and pi / 2 as pi * 0.5, all in float.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = kPi + kPi;
inline constexpr float kHalfPi = kPi * 0.5f;

inline float FloatAbs(float x) { return std::fabs(x); }
// The exact remainder of x / y with the sign of x.
inline float FloatMod(float x, float y) { return std::fmod(x, y); }
inline bool IsFiniteFloat(float x) { return std::isfinite(x); }
inline float FloatSin(float x) { return std::sin(x); }
inline float FloatCos(float x) { return std::cos(x); }
// The angle of (x, y) in (-pi, pi].
inline float FloatAtan2(float y, float x) { return std::atan2(y, x); }
inline float FloatSqrt(float x) { return std::sqrt(x); }
inline float FloatTan(float x) { return std::tan(x); }
// The angle in [0, pi] whose cosine is x; NaN outside [-1, 1].
inline float FloatAcos(float x) { return std::acos(x); }
// The angle in [-pi / 2, pi / 2] whose sine is x; NaN outside [-1, 1].
inline float FloatAsin(float x) { return std::asin(x); }
// The length of (dx, dy) as sqrt(dx * dx + dy * dy) in float (not hypot, whose rounding differs).
inline float FloatLength(float dx, float dy) { return FloatSqrt(dx * dx + dy * dy); }
inline float FloatCeil(float x) { return std::ceil(x); }
inline float FloatFloor(float x) { return std::floor(x); }
// x without its fraction, rounded toward zero.
inline float FloatTrunc(float x) { return std::trunc(x); }
// The real cube root of x (negative for negative x).
inline float FloatCbrt(float x) { return std::cbrt(x); }
// The natural logarithm (-inf at 0, NaN below).
inline float FloatLog(float x) { return std::log(x); }
// x to the power y.
inline float FloatPow(float x, float y) { return std::pow(x, y); }
// sqrt(x * x + y * y) as the library's float hypot rounds it (where a formula names hypot).
inline float FloatHypot(float x, float y) { return std::hypot(x, y); }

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

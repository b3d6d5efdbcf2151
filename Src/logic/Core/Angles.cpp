#include "logic/Core/Angles.h"

#include "engine/Math/FloatMath.h"

namespace logic {
namespace {

// Beyond this many radians from zero a turn is below half an ulp long before the stepping reaches
// its range, so the remainder is taken first (fmod is exact: the same on every client).
constexpr float kFarAway = 64.0f * kTwoPi;
constexpr float kEqualTolerance = 0.0001f;
constexpr float kPointTolerance = 0.025f;

float StepIntoRange(float angle, float reference) {
  while (angle < reference - kTwoPi) angle += kTwoPi;
  while (angle >= reference) angle -= kTwoPi;
  return angle;
}

}  // namespace

float WrapAngle(float angle, float reference) {
  if (!IsFiniteFloat(angle) || !IsFiniteFloat(reference)) return angle;
  if (FloatAbs(angle) > kFarAway) angle = FloatMod(angle, kTwoPi);
  if (FloatAbs(reference) > kFarAway) {
    return reference + StepIntoRange(angle - FloatMod(reference, kTwoPi), 0.0f);
  }
  return StepIntoRange(angle, reference);
}

bool AnglesEqual(float a, float b) { return FloatAbs(WrapAngle(a - b, kPi)) < kEqualTolerance; }

bool Point2Equal(const common::PointT<float>& a, const common::PointT<float>& b) {
  return FloatAbs(a.x - b.x) + FloatAbs(a.y - b.y) < kPointTolerance;
}

bool PositionEqual(const Position& a, const Position& b) {
  return Point2Equal({a.x, a.y}, {b.x, b.y}) && AnglesEqual(a.heading, b.heading);
}

float CircularMeanHeading(float sumSin, float sumCos, float count, float fallback) {
  if (FloatSqrt(sumSin * sumSin + sumCos * sumCos) < 1e-6f * count) return WrapAngle(fallback, kPi);
  const float mean = FloatAtan2(sumSin, sumCos);
  return mean >= kPi ? mean - kTwoPi : mean;
}

}  // namespace logic

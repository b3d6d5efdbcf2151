/*
 * Turns the time since a fall began into a rotation and, for a burning tree, a brightness. The
 * constructor makes all random draws and stores them as keyframes; Angle interpolates between
 * these, and Evaluate tilts the base rotation about m_axis by that angle. Evaluation changes no
 * member.
 */
#include "engine/Vegetation/FallEvalutor.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/Timer.h"

namespace {

constexpr float kLean = 0.17453294f;      // 10°
constexpr float kOvershoot = 1.7453293f;  // 100°
constexpr float kRebound = 1.4835299f;    // 85°
constexpr float kRest = 1.5707964f;       // 90°
constexpr float kForever = 1000000.0f;

float Unit() { return static_cast<float>(crv::CosmeticRandom()) / 32767.0f; }

}  // namespace

FallEvalutor::FallEvalutor(const float direction[3], float rotation, bool burn, float startTime) {
  const float c = std::cos(rotation), s = std::sin(rotation);
  const float base[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
  std::copy(base, base + 9, m_baseRotation);
  // up × direction, not normalised: a horizontal direction of unit length gives a pure rotation.
  m_axis[0] = direction[2];
  m_axis[1] = 0.0f;
  m_axis[2] = -direction[0];
  // q accumulates, so a late lean delays each later keyframe too, and the fixed steps keep the
  // times increasing. With draws of 0.5 the keyframes fall at 0.15, 0.7, 1.05 and 1.5 s.
  float q = 0.1f + 0.1f * Unit();
  m_vValues.push_back({0.0f, 0.0f});
  m_vValues.push_back({kLean, q});
  q += 0.1f * Unit();
  m_vValues.push_back({kOvershoot, q + 0.5f});
  q += 0.1f * Unit();
  m_vValues.push_back({kRebound, q + 0.8f});
  q += 0.1f * Unit();
  m_vValues.push_back({kRest, q + 1.2f});
  // A flat last segment holds the tree at rest, and Angle keeps returning true until this time is
  // reached.
  m_vValues.push_back({kRest, kForever});
  m_fStartTime = startTime;
  if (burn) {
    // The full ramp takes 20 to 30 s, but the minimum cuts it short: at 25 s the brightness is 0.6
    // after 10 s and stays at 0.3 from 17.5 s.
    m_fInvDarkenTime = 1.0f / (20.0f + 10.0f * Unit());
    m_fMinBrightness = 0.3f;
  }
}

FallEvalutor::FallEvalutor(const float direction[3], float rotation, bool burn)
    : FallEvalutor(direction, rotation, burn, crv::getEngineTimer()->getGameTime()) {}

bool FallEvalutor::Angle(float now, float& angle) const {
  angle = 0.0f;
  if (m_vValues.empty()) return false;
  const float t = now - m_fStartTime;
  for (size_t i = 0; i + 1 < m_vValues.size(); ++i) {
    const EvalutorValue& a = m_vValues[i];
    const EvalutorValue& b = m_vValues[i + 1];
    // The first keyframe later than t ends the segment. Between 10° at 0.15 s and 100° at 0.7 s, t
    // = 0.425 is halfway and gives 55°.
    if (b.fTime > t) {
      angle = a.fValue + (t - a.fTime) / (b.fTime - a.fTime) * (b.fValue - a.fValue);
      return true;
    }
  }
  angle = m_vValues.back().fValue;
  return false;
}

bool FallEvalutor::Evaluate(float now, float rotation[9], float& brightness) const {
  float angle = 0.0f;
  const bool running = Angle(now, angle);
  // Axis-angle matrix, a pure rotation only for a unit axis. Acting on column vectors, direction
  // (1, 0, 0) gives axis (0, 0, -1), and at 90° the up vector lands on (1, 0, 0).
  const float c = std::cos(-angle), s = std::sin(-angle), k = 1.0f - c;
  const float x = m_axis[0], y = m_axis[1], z = m_axis[2];
  const float fall[9] = {c + x * x * k,     x * y * k + z * s, x * z * k - y * s,  //
                         x * y * k - z * s, c + y * y * k,     y * z * k + x * s,  //
                         x * z * k + y * s, y * z * k - x * s, c + z * z * k};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = 0.0f;
      // The base rotation is the right-hand factor, so for column vectors the tree is turned first
      // and tilted afterwards.
      for (int n = 0; n < 3; ++n) sum += fall[i * 3 + n] * m_baseRotation[n * 3 + j];
      rotation[i * 3 + j] = sum;
    }
  }
  // Zero marks a tree that doesn't burn: `brightness` is then left untouched, and the caller must
  // have set it.
  if (m_fInvDarkenTime != 0.0f) {
    const float t = now - m_fStartTime;
    brightness = std::max(1.0f - t * m_fInvDarkenTime, m_fMinBrightness);
  }
  return running;
}

bool FallEvalutor::Evaluate(float rotation[9], float& brightness) const {
  return Evaluate(crv::getEngineTimer()->getGameTime(), rotation, brightness);
}

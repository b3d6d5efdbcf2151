// The unit's motion: its pose along its samples, its outline, and its flag and restriction tests.
#include <algorithm>
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "logic/Game/Angles.h"
#include "logic/Game/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

// Carriers are followed at most this deep, so a faulty ring of carriers cannot recurse forever.
constexpr int32_t kMaxCarrierDepth = 16;

int32_t Now() {
  const CombatState* state = GetCurrentCombatState();
  return state ? state->GetTime() : 0;
}

// The pose along the samples dt seconds after the current point (the unit's own samples only).
Position PoseAlongSamples(const Unit& unit, float dt) {
  const MoveSampleList& samples = unit.m_directMoveData.aLocalTraj;
  const size_t n = samples.size();
  if (n < 2) return unit.m_position;
  float r = std::min(unit.m_directMoveData.progressTime + dt, unit.m_directMoveData.stopTime);
  size_t e = 1;
  while (e < n && r - samples[e].time > 0.0f) {
    r = r - samples[e].time;
    ++e;
  }
  if (e == n) {
    const MoveSample& last = samples[n - 1];
    return {last.x, last.y, last.heading};
  }
  const MoveSample& a = samples[e - 1];
  const MoveSample& b = samples[e];
  // A zero span (never made by the builders) stays on the earlier sample instead of dividing by 0.
  const float f = b.time > 0.0f ? r / b.time : 0.0f;
  const float d = WrapAngle(b.heading - a.heading, kPi);
  return {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, WrapAngle(a.heading + f * d, kPi)};
}

Position PoseAt(const Unit& unit, float dt, int32_t depth) {
  const CombatState* state = GetCurrentCombatState();
  const Unit* carrier =
      (state && unit.m_transportID >= 0 && depth < kMaxCarrierDepth) ? state->GetUnit(unit.m_transportID) : nullptr;
  if (carrier == nullptr) return PoseAlongSamples(unit, dt);
  Position pose = PoseAt(*carrier, dt, depth + 1);
  if (unit.getPassabilityClass() != Unit::kInfantry) {
    const float back = 0.8f * (carrier->getPrototype()->coupling_distance + unit.getPrototype()->coupling_distance);
    pose.x -= FloatCos(pose.heading) * back;
    pose.y -= FloatSin(pose.heading) * back;
  }
  return pose;
}

}  // namespace

void Unit::restrictFor(uint32_t mask, int32_t duration) {
  const int64_t end = std::min<int64_t>(int64_t(Now()) + duration, INT32_MAX);
  for (int32_t i = 0; i < kRestrictionCount; ++i)
    if (mask & (1u << i))
      m_RestrictsExpirationTimes[i] = std::max<int32_t>(m_RestrictsExpirationTimes[i], static_cast<int32_t>(end));
}

bool Unit::isUnrestricted(uint32_t mask) const {
  const int32_t now = Now();
  for (int32_t i = 0; i < kRestrictionCount; ++i)
    if ((mask & (1u << i)) && now < m_RestrictsExpirationTimes[i]) return false;
  return true;
}

int32_t Unit::getRestrictionExpiry(uint32_t mask) const {
  int32_t latest = 0;
  for (int32_t i = 0; i < kRestrictionCount; ++i)
    if (mask & (1u << i)) latest = std::max(latest, m_RestrictsExpirationTimes[i]);
  return latest;
}

void Unit::resetTrajectory() {
  m_directMoveData.aLocalTraj.clear();
  m_directMoveData.aLocalTraj.push_back({m_position.x, m_position.y, m_position.heading, 0.5f});
  m_directMoveData.progressTime = 0.0f;
  m_directMoveData.stopTime = 0.0f;
}

Position Unit::calcPosition(float dt) const { return PoseAt(*this, dt, 0); }

void Unit::calcFootprint(std::vector<LineSegmentAndLine>& segments) const {
  const UnitPrototype* prototype = getPrototype();
  const float h = m_position.heading;
  const float halfWidth = prototype->width * 0.5f;
  const float halfLength = prototype->height * 0.5f;
  const float wx = FloatCos(h + kHalfPi) * halfWidth;
  const float wy = FloatSin(h + kHalfPi) * halfWidth;
  const float lx = FloatCos(h) * halfLength;
  const float ly = FloatSin(h) * halfLength;
  const float px = m_position.x;
  const float py = m_position.y;
  const float q[4][2] = {{px + lx + wx, py + ly + wy},
                         {px + lx - wx, py + ly - wy},
                         {px - lx - wx, py - ly - wy},
                         {px - lx + wx, py - ly + wy}};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t j = (i + 1) % 4;
    segments.push_back(LineSegmentAndLine::Make(q[i][0], q[i][1], q[j][0], q[j][1]));
  }
  if (m_companyID == -1) {
    segments.push_back(LineSegmentAndLine::Make(q[0][0], q[0][1], q[2][0], q[2][1]));
    segments.push_back(LineSegmentAndLine::Make(q[1][0], q[1][1], q[3][0], q[3][1]));
  }
}

bool Unit::isAwayFromTrafficTarget() const {
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr) return false;
  const Position& dest = state->m_trafficCtrlr->getUnitData(m_unitID).finalDest;
  return FloatAbs(m_position.x - dest.x) + FloatAbs(m_position.y - dest.y) >= 0.025f;
}

float Unit::getWeaponAimDirection() const {
  const CombatState* state = GetCurrentCombatState();
  for (const Weapon& weapon : m_weapons) {
    const Unit* target = state ? state->GetUnit(weapon.m_targetID) : nullptr;
    if (target == nullptr) continue;
    return FloatAtan2(target->m_position.y - m_position.y, target->m_position.x - m_position.x);
  }
  return m_position.heading;
}

}  // namespace logic

// The unit's motion: its pose along its samples, its outline, and its flag and restriction tests.
#include <algorithm>
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic {

namespace {

// Without a combat state the time reads 0, so in isUnrestricted an expiry above 0 then counts as
// still running.
int32_t Now() {
  const CombatState* state = GetCurrentCombatState();
  return state ? state->GetTime() : 0;
}

// The pose along the samples dt seconds after the current point (the unit's own samples only).
Position PoseAlongSamples(const Unit& unit, float dt) {
  const MoveSampleList& samples = unit.m_directMoveData.aLocalTraj;
  const size_t n = samples.size();
  if (n < 2) return unit.m_position;
  // The time is capped at stopTime, so a large dt cannot carry the pose past the stop.
  float r = std::min(unit.m_directMoveData.progressTime + dt, unit.m_directMoveData.stopTime);
  size_t e = 1;
  // Each sample's time is the span from the sample before it, so sample 0's is not read. With
  // spans 0.5 and 0.5 and r = 0.7, one span is used up, e becomes 2 and the remaining 0.2 gives f
  // = 0.4 below.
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
  // A span of 0 or less (never made by the builders) takes the later sample instead of dividing by 0.
  const float f = b.time > 0.0f ? r / b.time : 1.0f;
  // The heading difference is wrapped before it is scaled: from 3.0 to -3.0 the turn is about 0.28
  // across pi, not -6.0 back through 0.
  const float d = WrapAngle(b.heading - a.heading, kPi);
  return {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, WrapAngle(a.heading + f * d, kPi)};
}

// The unit's pose behind its carrier: infantry rides on the carrier's point, others are towed
// 0.8 x (both coupling distances) behind it along its heading.
Position BehindCarrier(const Unit& unit, const Unit& carrier, Position pose) {
  if (unit.getPassabilityClass() != Unit::kInfantry) {
    // Coupling distances of 10 and 5 give back = 12. The heading stays the carrier's, so the pair
    // is in line even in a turn.
    const float back = 0.8f * (carrier.getPrototype()->coupling_distance + unit.getPrototype()->coupling_distance);
    pose.x -= FloatCos(pose.heading) * back;
    pose.y -= FloatSin(pose.heading) * back;
  }
  return pose;
}

}  // namespace

void Unit::restrictFor(uint32_t mask, int32_t duration) {
  // Added in 64 bits because a duration of INT32_MAX, as ApplyDamage passes on a death, would
  // overflow; the end is held at INT32_MAX instead.
  const int64_t end = std::min<int64_t>(int64_t(Now()) + duration, INT32_MAX);
  for (int32_t i = 0; i < kRestrictionCount; ++i)
    if (mask & (1u << i))
      m_RestrictsExpirationTimes[i] = std::max<int32_t>(m_RestrictsExpirationTimes[i], static_cast<int32_t>(end));
}

// One running restriction among the mask's bits is enough for false; a restriction is over at its
// expiry time itself, and an empty mask gives true.
bool Unit::isUnrestricted(uint32_t mask) const {
  const int32_t now = Now();
  for (int32_t i = 0; i < kRestrictionCount; ++i)
    if ((mask & (1u << i)) && now < m_RestrictsExpirationTimes[i]) return false;
  return true;
}

// The result is not compared with the current time, so it may lie in the past; 0 means that none
// of the bits was ever set.
int32_t Unit::getRestrictionExpiry(uint32_t mask) const {
  int32_t latest = 0;
  for (int32_t i = 0; i < kRestrictionCount; ++i)
    if (mask & (1u << i)) latest = std::max(latest, m_RestrictsExpirationTimes[i]);
  return latest;
}

void Unit::resetTrajectory() {
  m_directMoveData.aLocalTraj.clear();
  // A single sample makes PoseAlongSamples return m_position, so the unit stands where it is.
  m_directMoveData.aLocalTraj.push_back({m_position.x, m_position.y, m_position.heading, 0.5f});
  m_directMoveData.progressTime = 0.0f;
  m_directMoveData.stopTime = 0.0f;
}

Position Unit::calcPosition(float dt) const {
  const CombatState* state = GetCurrentCombatState();
  // The chain of carriers, nearest first; one deeper than the limit is a ring (a damaged save).
  const Unit* chain[kMaxCarrierDepth + 1];
  int32_t depth = 0;
  const Unit* link = this;
  while (state != nullptr && link->m_transportID >= 0) {
    const Unit* carrier = state->GetUnit(link->m_transportID);
    if (carrier == nullptr) break;
    // Tested before the write, which keeps depth within chain; a ring falls back on the unit's own
    // samples.
    if (depth == kMaxCarrierDepth) return PoseAlongSamples(*this, dt);
    chain[depth++] = carrier;
    link = carrier;
  }
  if (depth == 0) return PoseAlongSamples(*this, dt);
  Position pose = PoseAlongSamples(*chain[depth - 1], dt);
  // Only the outermost carrier's samples count. For a unit on A, itself behind B, chain is {A, B}:
  // the pose starts at B, i = 1 places A behind it and i = 0 the unit behind A.
  for (int32_t i = depth - 1; i >= 0; --i) pose = BehindCarrier(i == 0 ? *this : *chain[i - 1], *chain[i], pose);
  return pose;
}

float Unit::getTrajectoryTime(int32_t n) const {
  const MoveSampleList& samples = m_directMoveData.aLocalTraj;
  float sum = 0.0f;
  // An n past the last sample gives the whole duration, and 0 or less gives 0.
  for (int32_t i = 1; i <= n && static_cast<size_t>(i) < samples.size(); ++i) sum += samples[static_cast<size_t>(i)].time;
  return sum;
}

namespace {

// The half-width vector w (across the heading) and half-length vector l (along it) of the unit's
// rectangle.
struct Rectangle {
  float wx, wy, lx, ly;
};

Rectangle RectangleOf(const Unit& unit, float h) {
  const UnitPrototype* prototype = unit.getPrototype();
  const float halfWidth = prototype->width * 0.5f;
  // The prototype's height is the extent along the heading, not a vertical one.
  const float halfLength = prototype->height * 0.5f;
  return {FloatCos(h + kHalfPi) * halfWidth, FloatSin(h + kHalfPi) * halfWidth, FloatCos(h) * halfLength,
          FloatSin(h) * halfLength};
}

}  // namespace

void Unit::calcFootprintWithRungs(std::vector<LineSegmentAndLine>& segments) const {
  const auto [wx, wy, lx, ly] = RectangleOf(*this, m_position.heading);
  const float px = m_position.x;
  const float py = m_position.y;
  // Crosswise lines at these shares of the half-length, the first and last being the front and
  // rear edges; the two long sides follow.
  for (float k : {1.0f, 0.3f, -0.3f, -1.0f})
    segments.push_back(LineSegmentAndLine::Make(px + k * lx + wx, py + k * ly + wy, px + k * lx - wx, py + k * ly - wy));
  segments.push_back(LineSegmentAndLine::Make(px + lx + wx, py + ly + wy, px - lx + wx, py - ly + wy));
  segments.push_back(LineSegmentAndLine::Make(px + lx - wx, py + ly - wy, px - lx - wx, py - ly - wy));
}

void Unit::calcFootprint(std::vector<LineSegmentAndLine>& segments) const { calcFootprintAt(m_position, segments); }

void Unit::calcFootprintAt(const Position& pose, std::vector<LineSegmentAndLine>& segments) const {
  const auto [wx, wy, lx, ly] = RectangleOf(*this, pose.heading);
  const float px = pose.x;
  const float py = pose.y;
  // The corners go round the rectangle, so neighbours in the array share a side and indices 0-2
  // and 1-3 are the diagonals.
  const float q[4][2] = {{px + lx + wx, py + ly + wy},
                         {px + lx - wx, py + ly - wy},
                         {px - lx - wx, py - ly - wy},
                         {px - lx + wx, py - ly + wy}};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t j = (i + 1) % 4;
    segments.push_back(LineSegmentAndLine::Make(q[i][0], q[i][1], q[j][0], q[j][1]));
  }
  // A unit with company -1 gets both diagonals as well, six segments instead of four.
  if (m_companyID == -1) {
    segments.push_back(LineSegmentAndLine::Make(q[0][0], q[0][1], q[2][0], q[2][1]));
    segments.push_back(LineSegmentAndLine::Make(q[1][0], q[1][1], q[3][0], q[3][1]));
  }
}

bool Unit::isAwayFromTrafficTarget() const {
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr) return false;
  const Position& dest = state->m_trafficCtrlr->getUnitData(m_unitID).finalDest;
  // The distance is |dx| + |dy|: offsets of 0.02 and 0.01 add up to 0.03 and count as away.
  return FloatAbs(m_position.x - dest.x) + FloatAbs(m_position.y - dest.y) >= 0.025f;
}

}  // namespace logic

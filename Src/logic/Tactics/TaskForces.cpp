#include "logic/Tactics/TaskForces.h"

#include <algorithm>
#include <cmath>


namespace logic::taskforce {

namespace {

constexpr float kPointTolerance = 0.025f;

bool NearlyEqual(const MapPoint2& a, const MapPoint2& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) <= kPointTolerance;
}

}  // namespace

bool Movement::isSameType(const TaskForce* other) const {
  if (!TaskForce::isSameType(other)) return false;
  const auto& that = static_cast<const Movement&>(*other);
  return m_bPreferBackward == that.m_bPreferBackward && m_sTempShape == that.m_sTempShape &&
         m_nForcedMoverFlags == that.m_nForcedMoverFlags && m_bIgnoreEnemies == that.m_bIgnoreEnemies &&
         std::ranges::equal(m_IntermediatePoints, that.m_IntermediatePoints, NearlyEqual) &&
         m_Destination.isEqual(that.m_Destination);
}

}  // namespace logic::taskforce

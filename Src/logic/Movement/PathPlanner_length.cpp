// PathPlanner::pathLength: how far a company would walk, as the reinforcement points are chosen.
#include <iterator>
#include <list>

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/PathPlanner.h"

namespace {

// The clearance a reinforcement's path is planned with.
constexpr float kReinforcementPathWidth = 20.0f;

}  // namespace

// The planner's clearance penalties steer which route is chosen, but the result is pure distance:
// the legs are summed without any penalty.
float PathPlanner::pathLength(logic::CombatState& state, common::PointT<float> from, common::PointT<float> to,
                              int32_t layer) {
  const float straight = logic::FloatLength(to.x - from.x, to.y - from.y);
  PathPlanner* planner = state.GetRoadPathFinder();
  if (planner == nullptr) return straight;
  // The layer serves as the passability type too. With a width of 20 the penalty starts below a
  // clearance of 9, so a cell of clearance 5 adds (9 - 5) * 0.4 = 1.6.
  const logic::PathCostContext context{state.m_pMap, state.m_grid.get(), kReinforcementPathWidth, layer};
  std::list<common::PointT<float>> checked;
  const std::list<common::PointT<float>> points = planner->planPoints(layer, {from, to}, context, false, checked);
  // This also protects the loop below, where std::next(it) needs a list that is not empty.
  if (points.size() < 2) return straight;
  float length = 0.0f;
  for (auto it = points.begin(); std::next(it) != points.end(); ++it) {
    const common::PointT<float> next = *std::next(it);
    length += logic::FloatLength(next.x - it->x, next.y - it->y);
  }
  return length;
}

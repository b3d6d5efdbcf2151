/*
 * Answers the movers' geometric questions from the current combat state, looked up anew at each
 * call, so callers hold no grid or map pointer. Obstacle pieces come from the grid and cell flags
 * from the map, and a missing source reads as open ground. The time helpers saturate instead of
 * overflowing.
 */
#include "logic/Movement/MoverGeometry.h"

#include <limits>
#include <list>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Orders/GridSegmentWalker.h"

namespace logic::squad {

namespace {

const Grid* CurrentGrid() {
  const CombatState* state = GetCurrentCombatState();
  return state ? state->m_grid.get() : nullptr;
}

}  // namespace

bool SegmentHits(common::PointT<float> a, common::PointT<float> b, uint32_t required, uint32_t excluded) {
  const Grid* grid = CurrentGrid();
  if (grid == nullptr) return false;
  // Only a yes or no comes from the walker; counting crossings goes through intersectSegment and
  // builds a list, so this is the test to use when one hit decides.
  return GridSegmentWalker(grid->GetSegmentCells())
      .walk(a.x, a.y, b.x, b.y, static_cast<int32_t>(required), static_cast<int32_t>(excluded));
}

std::list<common::PointT<float>> SegmentCrossingPoints(common::PointT<float> a, common::PointT<float> b,
                                                       uint32_t required, uint32_t excluded) {
  std::list<common::PointT<float>> points;
  const Grid* grid = CurrentGrid();
  if (grid == nullptr) return points;
  std::vector<common::PointT<float>> crossings;
  grid->intersectSegment(a.x, a.y, b.x, b.y, required, excluded, crossings);
  for (const common::PointT<float>& p : crossings) points.push_back({p.x, p.y});
  return points;
}

size_t SegmentCrossings(common::PointT<float> a, common::PointT<float> b, uint32_t required, uint32_t excluded) {
  return SegmentCrossingPoints(a, b, required, excluded).size();
}

bool CellHas(float x, float y, uint32_t mask) {
  const CombatState* state = GetCurrentCombatState();
  return state && state->m_pMap ? state->m_pMap->testCell(x, y, mask) : false;
}

float Distance(common::PointT<float> a, common::PointT<float> b) { return FloatLength(b.x - a.x, b.y - a.y); }

int32_t TruncToInt32(float value, int32_t fallback) {
  if (!IsFiniteFloat(value)) return fallback;
  // 2^31 itself is the first float beyond the range; -2^31 is still inside.
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t AddTime(int32_t a, int32_t b) {
  // Two 32-bit values cannot overflow the 64-bit sum; 2147483000 + 1000 is then cut to 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace logic::squad

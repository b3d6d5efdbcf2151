// CombatState::FindPassablePoint: where near a wished-for point something of a given size can
// stand, read from one passability layer of the map. A pure function of its arguments and the map,
// so every client gets the same point.
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"

namespace logic {

namespace {

constexpr float kBorderMargin = 14.0f;
constexpr float kSearchStep = 4.0f;
constexpr int32_t kSearchDirections = 24;
constexpr int32_t kStepsPerDirection = 50;
constexpr int32_t kRefinementRounds = 15;
constexpr float kRefinementEnd = 0.025f;
constexpr float kNoCandidate = -1000.0f;

// The point raised to the margin first, then lowered to the extent less the margin.
common::PointT<float> ClampToPlayable(const Map& map, float x, float y) {
  const float maxX = static_cast<float>(map.GetWidth()) - kBorderMargin;
  const float maxY = static_cast<float>(map.GetHeight()) - kBorderMargin;
  if (x < kBorderMargin) x = kBorderMargin;
  if (x > maxX) x = maxX;
  if (y < kBorderMargin) y = kBorderMargin;
  if (y > maxY) y = maxY;
  return {x, y};
}

// Whether the point lies on a passable cell whose clearance exceeds need (or reaches it when
// strict is false); a point outside the layer never does.
bool IsClear(const MapLayer& layer, common::PointT<float> p, float need, bool strict) {
  const MapLayer::Cell* cell = layer.GetCellAt(p.x, p.y);
  if (cell == nullptr || cell->basin < 0) return false;
  const float clearance = static_cast<float>(cell->clearance);
  return strict ? clearance > need : clearance >= need;
}

float SquaredDistance(common::PointT<float> a, common::PointT<float> b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Pulls the candidate back toward the origin while a point 4 units nearer the origin than the
// middle stays clear.
common::PointT<float> Refine(const MapLayer& layer, common::PointT<float> origin, common::PointT<float> candidate,
                             float need) {
  common::PointT<float> lo = origin;
  for (int32_t round = 0; round < kRefinementRounds; ++round) {
    const common::PointT<float> m{(lo.x + candidate.x) / 2.0f, (lo.y + candidate.y) / 2.0f};
    const float d = FloatSqrt(SquaredDistance(m, lo));
    if (d < kRefinementEnd) break;
    const float f = (d - kSearchStep) / d;
    const common::PointT<float> t{lo.x + (m.x - lo.x) * f, lo.y + (m.y - lo.y) * f};
    if (IsClear(layer, t, need, false))
      candidate = m;
    else
      lo = m;
  }
  return candidate;
}

}  // namespace

common::PointT<float> CombatState::FindPassablePoint(int32_t layerType, float x, float y, float radius, float towardX,
                                                     float towardY) const {
  if (m_pMap == nullptr) return {x, y};
  const Map& map = *m_pMap;
  const MapLayer& layer = map.getMapLayer(layerType);
  const float need = radius < kRefinementEnd ? 0.0f : 3.0f * radius + 2.0f;
  const common::PointT<float> origin = ClampToPlayable(map, x, y);
  if (IsClear(layer, origin, need, true)) return origin;

  std::vector<common::PointT<float>> candidates;
  if (towardX < -1.0f) {
    candidates.reserve(kSearchDirections);
    for (int32_t i = 0; i < kSearchDirections; ++i) {
      const float angle = static_cast<float>(i) * kPi / 12.0f;
      const float c = FloatCos(angle);
      const float s = FloatSin(angle);
      for (int32_t k = 0; k < kStepsPerDirection; ++k) {
        const float reach = kSearchStep * static_cast<float>(k);
        const common::PointT<float> sample = ClampToPlayable(map, origin.x + reach * c, origin.y + reach * s);
        if (!IsClear(layer, sample, need, true)) continue;
        const float beyond = kSearchStep * static_cast<float>(k + 2);
        candidates.push_back({origin.x + beyond * c, origin.y + beyond * s});
        break;
      }
    }
  } else {
    candidates.push_back({towardX, towardY});
  }

  common::PointT<float> best{kNoCandidate, kNoCandidate};
  for (const common::PointT<float>& candidate : candidates) {
    const common::PointT<float> refined = Refine(layer, origin, candidate, need);
    if (SquaredDistance(refined, origin) < SquaredDistance(best, origin) && IsClear(layer, refined, need, true))
      best = refined;
  }
  if (best.x > -10.0f) return best;
  if (towardX > 0.0f) return ClampToPlayable(map, towardX, towardY);
  return origin;
}

}  // namespace logic

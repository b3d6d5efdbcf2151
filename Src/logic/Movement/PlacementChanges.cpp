#include "logic/Movement/PlacementChanges.h"

#include <algorithm>

namespace logic {

namespace {

// Slack beyond the clearance, so that rounding at an outline never lets a reached spot pass.
constexpr float kSlack = 1.0f;

float SquaredDistanceToSegment(common::PointT<float> p, common::PointT<float> a, common::PointT<float> b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  float t = 0.0f;
  if (length2 > 0.0f) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f);
  const float ex = a.x + t * dx - p.x;
  const float ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

}  // namespace

void PlacementChanges::Box::grow(common::PointT<float> c, float r) {
  if (empty()) {
    x0 = c.x - r, y0 = c.y - r, x1 = c.x + r, y1 = c.y + r;
    return;
  }
  x0 = std::min(x0, c.x - r), y0 = std::min(y0, c.y - r);
  x1 = std::max(x1, c.x + r), y1 = std::max(y1, c.y + r);
}

void PlacementChanges::clear() {
  m_changes.clear();
  m_all = {};
  m_blocking = {};
}

void PlacementChanges::add(common::PointT<float> centre, float reach, bool blocksWay) {
  m_changes.push_back({centre, reach, blocksWay});
  m_all.grow(centre, reach);
  if (blocksWay) m_blocking.grow(centre, reach);
}

bool PlacementChanges::mayDisturb(common::PointT<float> spot, float clearance, common::PointT<float> centre) const {
  const float margin = clearance + kSlack;
  const bool nearSpot = !m_all.empty() && spot.x >= m_all.x0 - margin && spot.x <= m_all.x1 + margin &&
                        spot.y >= m_all.y0 - margin && spot.y <= m_all.y1 + margin;
  const bool nearWay = !m_blocking.empty() && std::max(spot.x, centre.x) >= m_blocking.x0 - margin &&
                       std::min(spot.x, centre.x) <= m_blocking.x1 + margin &&
                       std::max(spot.y, centre.y) >= m_blocking.y0 - margin &&
                       std::min(spot.y, centre.y) <= m_blocking.y1 + margin;
  if (!nearSpot && !nearWay) return false;
  for (const Change& change : m_changes) {
    const float within = change.reach + margin;
    const float dx = spot.x - change.centre.x;
    const float dy = spot.y - change.centre.y;
    if (dx * dx + dy * dy < within * within) return true;
    if (change.blocksWay && SquaredDistanceToSegment(change.centre, spot, centre) < within * within) return true;
  }
  return false;
}

}  // namespace logic

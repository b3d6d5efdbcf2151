#include "logic/Movement/PlacementChanges.h"

#include <algorithm>

namespace logic {

namespace {

// Slack beyond the clearance, so that rounding at an outline never lets a reached spot pass.
constexpr float kSlack = 1.0f;

}  // namespace

void PlacementChanges::clear() {
  m_changes.clear();
  m_x0 = 0.0f, m_y0 = 0.0f, m_x1 = -1.0f, m_y1 = -1.0f;
}

void PlacementChanges::add(common::PointT<float> centre, float reach) {
  if (m_changes.empty()) {
    m_x0 = centre.x - reach, m_y0 = centre.y - reach, m_x1 = centre.x + reach, m_y1 = centre.y + reach;
  } else {
    m_x0 = std::min(m_x0, centre.x - reach), m_y0 = std::min(m_y0, centre.y - reach);
    m_x1 = std::max(m_x1, centre.x + reach), m_y1 = std::max(m_y1, centre.y + reach);
  }
  m_changes.push_back({centre, reach});
}

bool PlacementChanges::mayDisturb(common::PointT<float> spot, float clearance) const {
  const float margin = clearance + kSlack;
  // Written so that a spot that is not a number is disturbed (and searched).
  if (m_changes.empty() || spot.x < m_x0 - margin || spot.x > m_x1 + margin || spot.y < m_y0 - margin ||
      spot.y > m_y1 + margin) {
    return false;
  }
  for (const Change& change : m_changes) {
    const float within = change.reach + margin;
    const float dx = spot.x - change.centre.x;
    const float dy = spot.y - change.centre.y;
    if (!(dx * dx + dy * dy >= within * within)) return true;
  }
  return false;
}

}  // namespace logic

/*
 * Decides whether a point lies inside a shape, and whether a blinking element is in its visible
 * phase. The shapes hold integers fixed at construction, and their tests change nothing. The blink
 * timer instead writes to a record its user owns, so asking it can start a new cycle.
 */
#include "zorez/XWin/XRegion.h"

#include <cstdlib>
#include <memory>

#include "zorez/XWin/XWinServices.h"

namespace kv {

namespace {

// Widened before subtracting, because two 32-bit values can lie up to 4294967295 apart.
int64_t Distance(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b); }

}  // namespace

bool XCircleRegion::Contains(XPoint point) const {
  // In 128 bits: a distance of up to 2^32 squares to 2^64, beyond a signed 64-bit product.
  const __int128 dx = Distance(point.x, m_x);
  const __int128 dy = Distance(point.y, m_y);
  const __int128 r = m_radius;
  return dx * dx + dy * dy <= r * r;
}

XEllipseRegion::XEllipseRegion(int32_t top, int32_t left, int32_t right, int32_t bottom)
    : m_x(static_cast<int32_t>((int64_t{left} + right) / 2)),
      m_y(static_cast<int32_t>((int64_t{top} + bottom) / 2)),
      m_radiusX(static_cast<int32_t>((int64_t{right} - left) / 2)),
      m_radiusY(static_cast<int32_t>((int64_t{bottom} - top) / 2)) {}

bool XEllipseRegion::Contains(XPoint point) const {
  // In 128 bits where 64 would overflow: radii and distances of up to 2^32 square to 2^64.
  const __int128 dx = Distance(point.x, m_x);
  const __int128 dy = Distance(point.y, m_y);
  const __int128 rx = m_radiusX;
  const __int128 ry = m_radiusY;
  // The ellipse equation multiplied through by both squared radii, which avoids division and
  // rounding. With radii 10 and 5, the point 6 across and 4 down gives 900 + 1600 <= 2500, just
  // inside.
  return ry * ry * dx * dx + rx * rx * dy * dy <= rx * rx * ry * ry;
}

XRectRegion::XRectRegion(int32_t top, int32_t left, int32_t right, int32_t bottom, int32_t cornerRadius)
    : m_x(static_cast<int32_t>((int64_t{left} + right) / 2)),
      m_y(static_cast<int32_t>((int64_t{top} + bottom) / 2)),
      m_halfWidth(static_cast<int32_t>((int64_t{right} - left) / 2)),
      m_halfHeight(static_cast<int32_t>((int64_t{bottom} - top) / 2)),
      m_radius(cornerRadius) {}

bool XRectRegion::Contains(XPoint point) const {
  const int64_t dx = Distance(point.x, m_x);
  const int64_t dy = Distance(point.y, m_y);
  const int64_t hw = m_halfWidth;
  const int64_t hh = m_halfHeight;
  const int64_t r = m_radius;
  if (dx <= hw - r) return dy <= hh;
  if (dy <= hh - r) return dx <= hw;
  // The corner's distances reach 2^33 (a distance of 2^32 less a radius of -2^31): their squares
  // are taken in 128 bits.
  const __int128 cx = dx - (hw - r);
  const __int128 cy = dy - (hh - r);
  // With half sizes 20 and 10 and radius 4, distances 18 and 9 leave 2 and 3 from the corner's
  // centre: 13 < 16, inside. The arc itself is outside, while the straight edges above count as
  // inside.
  return cx * cx + cy * cy < static_cast<__int128>(r) * r;
}

XPolygonRegion::XPolygonRegion(const std::vector<int32_t>& coordinates) {
  for (size_t i = 0; i + 1 < coordinates.size(); i += 2) m_vertices.push_back(XPoint{coordinates[i], coordinates[i + 1]});
}

bool XPolygonRegion::Contains(XPoint point) const {
  if (m_vertices.size() < 2) return false;
  bool inside = false;
  const double lineY = static_cast<double>(point.y) + 0.5;
  for (size_t i = 0; i + 1 < m_vertices.size(); ++i) {
    const XPoint a = m_vertices[i];
    const XPoint b = m_vertices[i + 1];
    // Skips edges that do not cross this row, horizontal ones included, so the division below
    // never has a zero divisor.
    if ((a.y > point.y) == (b.y > point.y)) continue;
    const double crossing = a.x + (lineY - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
    const double low = a.x < b.x ? a.x : b.x;
    const double high = a.x < b.x ? b.x : a.x;
    // For a closed square from 0 to 10, x = 5 passes one edge and is inside; x = 10 passes both
    // and is outside.
    if (crossing <= point.x && crossing >= low && crossing <= high) inside = !inside;
  }
  return inside;
}

GUITimeManager& GUITimeManager::Instance() {
  static const std::unique_ptr<GUITimeManager> instance = std::make_unique<GUITimeManager>();
  return *instance;
}

// Keeps a reference, so the cycle record must outlive this object.
XTimeCyclicBlock::XTimeCyclicBlock(XBlinkCycle& cycle) : m_cycle(cycle) { GUITimeManager::Instance(); }

XTimeCyclicBlock::~XTimeCyclicBlock() { GUITimeManager::Instance(); }

bool XTimeCyclicBlock::IsOn() {
  GUITimeManager::Instance();
  const float now = XWinServices::Get().GetTimeSeconds(true);
  if (now > m_cycle.start + m_cycle.on + m_cycle.off) {
    // The new cycle starts now, not at the old one's end, so a long pause is not caught up. With
    // the defaults and start 10, 10.3 is on, 10.7 is off and 11.2 restarts.
    m_cycle.start = now;
    return true;
  }
  return now < m_cycle.start + m_cycle.on;
}

}  // namespace kv

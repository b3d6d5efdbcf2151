/*
 * Holds a formation as a map of owned shapes plus one reference position, and copies, moves,
 * compares and archives the two together. An entry may hold a null shape, so the loops test for it
 * before use. The map's ascending id order decides how isEqual pairs shapes and how getCompanyIds
 * lists them.
 */
#include "logic/Orders/Layout.h"

#include <algorithm>
#include <cmath>

#include "logic/Combat/BattleRules.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {

namespace {

// Serves for angles in radians as well as for distances and sizes.
constexpr float kTolerance = 0.01f;

// The cheap distance estimate the comparison uses: max + 0.4 min of the axis differences.
float Distance(float dx, float dy) {
  // Differences of 3 and -4 give 4 + 0.4 * 3 = 5.2, where the exact distance is 5; no square root
  // is needed.
  const float ax = FloatAbs(dx);
  const float ay = FloatAbs(dy);
  return std::max(ax, ay) + 0.4f * std::min(ax, ay);
}

// The difference is wrapped, not the angles: 3.14 and -3.14 differ by 6.28, which wraps to about
// -0.003 and counts as equal.
bool SameAngle(float a, float b) { return FloatAbs(WrapAngle(a - b, kPi)) <= kTolerance; }

}  // namespace

// Clears first, so copying a layout onto itself would empty it; operator= tests for that. Null
// entries are copied as null, which keeps the entry count.
void Layout::copy(const Layout& other) {
  clear();
  for (const auto& [id, shape] : other.m_shapes) m_shapes[id] = shape ? shape->clone() : nullptr;
  m_reference = other.m_reference;
}

void Layout::clear() {
  m_shapes.clear();
  m_reference = {};
}

Shape* Layout::getShape(int32_t companyID) const {
  const auto it = m_shapes.find(companyID);
  return it == m_shapes.end() ? nullptr : it->second.get();
}

std::unique_ptr<Shape> Layout::takeShape(int32_t companyID) {
  const auto it = m_shapes.find(companyID);
  if (it == m_shapes.end()) return nullptr;
  // The shape is moved out before the erase, which would otherwise destroy it.
  std::unique_ptr<Shape> shape = std::move(it->second);
  m_shapes.erase(it);
  return shape;
}

void Layout::transform(const Position& reference, bool moveShapes) {
  if (moveShapes) {
    const float a = m_reference.heading;
    const float b = reference.heading;
    const float ca = FloatCos(a), sa = FloatSin(a);
    const float cb = FloatCos(b), sb = FloatSin(b);
    for (auto& [id, shape] : m_shapes) {
      if (!shape) continue;
      const float dx = shape->getX() - m_reference.x;
      const float dy = shape->getY() - m_reference.y;
      // The offset is turned by -a into the old reference's frame, then by b into the new one.
      // With the reference going from (0, 0, 0) to (5, 5, pi/2), a shape at (10, 0) has u = 10, v
      // = 0 and lands at (5, 15).
      const float u = ca * dx + sa * dy;
      const float v = -sa * dx + ca * dy;
      shape->setPosition(reference.x + cb * u - sb * v, reference.y + sb * u + cb * v, b + (shape->getDirection() - a));
    }
  }
  m_reference = reference;
}

bool Layout::isEqual(const Layout& other) const {
  if (!SameAngle(m_reference.heading, other.m_reference.heading)) return false;
  if (Distance(m_reference.x - other.m_reference.x, m_reference.y - other.m_reference.y) > kTolerance) return false;
  auto a = m_shapes.begin();
  auto b = other.m_shapes.begin();
  for (; a != m_shapes.end() && b != other.m_shapes.end(); ++a, ++b) {
    const Shape* p = a->second.get();
    const Shape* q = b->second.get();
    if (p == nullptr || q == nullptr) {
      // Two null shapes match; a null against a real shape does not.
      if (p != q) return false;
      continue;
    }
    if (!SameAngle(p->getDirection(), q->getDirection())) return false;
    if (Distance(p->getX() - q->getX(), p->getY() - q->getY()) > kTolerance) return false;
    if (FloatAbs(p->getSize().y - q->getSize().y) > kTolerance) return false;
    if (FloatAbs(p->getSize().x - q->getSize().x) > kTolerance) return false;
  }
  // Both maps must end together, so two entries never equal three.
  return a == m_shapes.end() && b == other.m_shapes.end();
}

void Layout::Serialize(kv::Archive& ar) {
  ar.Member("reference", m_reference);
  // Shapes held before the load are dropped, so they cannot mix with the stored ones.
  if (ar.IsLoading()) m_shapes.clear();
  ar.Member("shapes", m_shapes);
  if (!ar.IsLoading() || ar.Failed()) return;
  const auto cap = static_cast<size_t>(BattleRules::m_nMaxLayoutShapes);
  const bool finite =
      std::isfinite(m_reference.x) && std::isfinite(m_reference.y) && std::isfinite(m_reference.heading);
  // A refused load leaves no shapes behind. Of the values, this tests just the reference.
  if (m_shapes.size() > cap || !finite) {
    m_shapes.clear();
    ar.MarkFailed("logic::Layout::Serialize", finite ? "more shapes than a layout may hold" : "a value is not a finite number");
  }
}

std::vector<int32_t> Layout::getCompanyIds() const {
  std::vector<int32_t> ids;
  for (const auto& [id, shape] : m_shapes)
    if (shape) ids.push_back(id);
  return ids;
}

}  // namespace logic

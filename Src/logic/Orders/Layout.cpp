#include "logic/Orders/Layout.h"

#include "logic/Game/Angles.h"
#include "logic/Game/FloatMath.h"

namespace logic {

void AbsoluteShape::setUnitPoint(size_t index, float x, float y, float heading) {
  if (index >= m_unitPoints.size()) m_unitPoints.resize(index + 1);
  const float c = FloatCos(getDirection());
  const float s = FloatSin(getDirection());
  const float dx = x - getX();
  const float dy = y - getY();
  m_unitPoints[index] = {dx * c + dy * s, -dx * s + dy * c, WrapAngle(heading - getDirection(), kPi)};
}

Layout::Layout(const Layout& other) { *this = other; }

Layout& Layout::operator=(const Layout& other) {
  if (this == &other) return *this;
  m_shapes.clear();
  for (const auto& [id, shape] : other.m_shapes) m_shapes[id] = shape ? shape->clone() : nullptr;
  m_x = other.m_x;
  m_y = other.m_y;
  m_angle = other.m_angle;
  return *this;
}

Shape* Layout::getShape(int32_t companyID) const {
  const auto it = m_shapes.find(companyID);
  return it == m_shapes.end() ? nullptr : it->second.get();
}

void Layout::transform(float x, float y, float angle, bool moveShapes) {
  if (moveShapes) {
    const float turn = angle - m_angle;
    const float c = FloatCos(turn);
    const float s = FloatSin(turn);
    for (auto& [id, shape] : m_shapes) {
      if (!shape) continue;
      const float dx = shape->getX() - m_x;
      const float dy = shape->getY() - m_y;
      shape->setPosition(x + dx * c - dy * s, y + dx * s + dy * c, WrapAngle(shape->getDirection() + turn, kPi));
    }
  }
  m_x = x;
  m_y = y;
  m_angle = angle;
}

std::vector<int32_t> Layout::getCompanyIds() const {
  std::vector<int32_t> ids;
  for (const auto& [id, shape] : m_shapes)
    if (shape) ids.push_back(id);
  return ids;
}

}  // namespace logic

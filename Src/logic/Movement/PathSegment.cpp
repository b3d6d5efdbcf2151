/*
 * Turns a distance travelled into a position, heading and curvature for straight pieces and arcs.
 * The constructors derive the length, and the line's direction or the arc's sense of travel, from
 * the end data; the queries then rely on those stored values, so changing an end or angle
 * afterwards needs them updated too. The base class answers with neutral values.
 */
#include "logic/Movement/PathSegment.h"

#include <limits>

#include "engine/Math/FloatMath.h"
#include "zorez/Archive/Archive.h"

namespace logic {

void PathSegment::Serialize(kv::Archive& ar) { ar.Member("m_length", m_length); }

common::PointT<float> PathSegment::getPoint(float, float) const { return {}; }

common::PointT<float> PathSegment::getDirection(float) const { return {}; }

float PathSegment::getRadius(float) const { return 0.0f; }

common::PointT<float> PathSegment::getEndPoint() const { return {}; }

LineSegment::LineSegment(common::PointT<float> from, common::PointT<float> to) : m_p1(from), m_p2(to) {
  m_length = FloatLength(to.x - from.x, to.y - from.y);
  // Skipping a zero length avoids a division by zero; getPoint then gives m_p1 for any distance
  // with no offset.
  if (m_length > 0.0f) m_v = {(to.x - from.x) / m_length, (to.y - from.y) / m_length};
}

void LineSegment::Serialize(kv::Archive& ar) {
  ar.BaseClass<PathSegment>(*this).Member("m_p1", m_p1).Member("m_p2", m_p2).Member("m_v", m_v);
}

common::PointT<float> LineSegment::getPoint(float distance, float offset) const {
  // (-m_v.y, m_v.x) is the left normal: heading along +x, an offset of 2 adds 2 to y.
  return {m_p1.x + distance * m_v.x + offset * -m_v.y, m_p1.y + distance * m_v.y + offset * m_v.x};
}

float LineSegment::getRadius(float) const { return std::numeric_limits<float>::infinity(); }

CircularSegment::CircularSegment(common::PointT<float> center, float radius, float angle1, float angle2)
    : m_center(center), m_radius(radius), m_angle1(angle1), m_angle2(angle2), m_clockwise(angle1 > angle2) {
  m_length = radius * FloatAbs(angle2 - angle1);
}

void CircularSegment::Serialize(kv::Archive& ar) {
  ar.BaseClass<PathSegment>(*this)
      .Member("m_angle1", m_angle1)
      .Member("m_angle2", m_angle2)
      .Member("m_center", m_center)
      .Member("m_clockwise", m_clockwise)
      .Member("m_radius", m_radius);
}

float CircularSegment::AngleAt(float distance) const {
  // A degenerate arc turns on the spot: no distance along it changes the angle.
  if (m_radius < 0.001f) return m_angle1;
  // Arc length over radius is the angle in radians: 5 units on a radius of 10 turn by 0.5.
  return m_clockwise ? m_angle1 - distance / m_radius : m_angle1 + distance / m_radius;
}

common::PointT<float> CircularSegment::getPoint(float distance, float offset) const {
  if (m_radius < 0.001f) return m_center;
  const float phi = AngleAt(distance);
  // Left is away from the centre on a clockwise arc and toward it otherwise: radius 10 and offset
  // 4 give 14 or 6.
  const float rho = m_clockwise ? m_radius + offset : m_radius - offset;
  return {m_center.x + rho * FloatCos(phi), m_center.y + rho * FloatSin(phi)};
}

common::PointT<float> CircularSegment::getDirection(float distance) const {
  const float phi = AngleAt(distance);
  // The tangent of the circle, reversed for clockwise travel: at angle 0 it is (0, -1) instead of
  // (0, 1).
  if (m_clockwise) return {FloatSin(phi), -FloatCos(phi)};
  return {-FloatSin(phi), FloatCos(phi)};
}

common::PointT<float> CircularSegment::getEndPoint() const {
  return {m_center.x + m_radius * FloatCos(m_angle2), m_center.y + m_radius * FloatSin(m_angle2)};
}

}  // namespace logic

#pragma once
// logic::PathSegment and its elements: what a unit travels, measured by the distance from the
// element's start. LineSegment is a straight piece, CircularSegment an arc; logic::Path (Path.h)
// chains them. Created by class name through kv::PatternFactory<logic::PathSegment>
// ("PathSegment", "LineSegment", "CircularSegment", "Path"). Every operation computes in single
// precision through engine/Math/FloatMath.h.
// Rules: logic thread only; battle state (saved with the path that owns the element).
#include <memory>

#include "logic/Core/PointT.h"
#include "zorez/Factory/PatternFactory.h"

namespace kv {
class Archive;
}  // namespace kv

namespace logic {

class PathSegment : public kv::UsingClassFactory<PathSegment> {
 public:
  static constexpr const char* kTypeName = "class logic::PathSegment";

  PathSegment() = default;
  PathSegment(const PathSegment&) = default;
  PathSegment& operator=(const PathSegment&) = default;
  virtual ~PathSegment() = default;

  // "m_length".
  virtual void Serialize(kv::Archive& ar);
  // A new copy owned by the caller; the base gives none.
  virtual std::unique_ptr<PathSegment> clone() const { return nullptr; }
  // The point at distance from the start, moved offset to the left of the direction of travel
  // (negative: to the right). Distances outside the element extrapolate it. Base: (0, 0).
  virtual common::PointT<float> getPoint(float distance, float offset) const;
  float getLength() const { return m_length; }
  // The unit direction of travel at distance. Base: (0, 0).
  virtual common::PointT<float> getDirection(float distance) const;
  // The radius of curvature at distance. Base: 0.
  virtual float getRadius(float distance) const;
  // Where the element ends. Base: (0, 0).
  virtual common::PointT<float> getEndPoint() const;

  float m_length = 0.0f;
};

// A straight piece from m_p1 to m_p2; m_v is the unit direction, (0, 0) for a zero length.
class LineSegment : public PathSegment {
 public:
  static constexpr const char* kTypeName = "class logic::LineSegment";

  LineSegment() = default;
  LineSegment(common::PointT<float> from, common::PointT<float> to);

  // "BaseClass<PathSegment>(*this)", "m_p1", "m_p2", "m_v".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<PathSegment> clone() const override { return std::make_unique<LineSegment>(*this); }
  common::PointT<float> getPoint(float distance, float offset) const override;
  common::PointT<float> getDirection(float) const override { return m_v; }
  // Positive infinity.
  float getRadius(float) const override;
  common::PointT<float> getEndPoint() const override { return m_p2; }

  common::PointT<float> m_p1;
  common::PointT<float> m_p2;
  common::PointT<float> m_v;
};

// An arc around m_center from the angle m_angle1 to m_angle2 (radians from +x); travel runs toward
// decreasing angles when m_clockwise (m_angle1 > m_angle2). m_length = m_radius |m_angle2 - m_angle1|.
class CircularSegment : public PathSegment {
 public:
  static constexpr const char* kTypeName = "class logic::CircularSegment";

  CircularSegment() = default;
  // Sets every field and derives the length and the sense of travel.
  CircularSegment(common::PointT<float> center, float radius, float angle1, float angle2);

  // "BaseClass<PathSegment>(*this)", "m_angle1", "m_angle2", "m_center", "m_clockwise", "m_radius".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<PathSegment> clone() const override { return std::make_unique<CircularSegment>(*this); }
  // The centre for a radius below 0.001; beyond the arc the circle continues.
  common::PointT<float> getPoint(float distance, float offset) const override;
  common::PointT<float> getDirection(float distance) const override;
  float getRadius(float) const override { return m_radius; }
  common::PointT<float> getEndPoint() const override;

  common::PointT<float> m_center;
  float m_radius = 1.0f;
  float m_angle1 = 0.0f;
  float m_angle2 = 0.0f;
  bool m_clockwise = false;

 private:
  // The angle seen from the centre at distance along the arc.
  float AngleAt(float distance) const;
};

}  // namespace logic

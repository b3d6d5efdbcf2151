#pragma once
// logic::Path: the route a unit or squad follows, a chain of lines and arcs measured by the
// distance from its start. It is built lazily from its corner points: a caller asking for a
// distance beyond what is built, or building explicitly with a corner radius, turns the next
// corners into a line to the corner's arc, the arc, and a line to the middle of the next leg. It
// records where it reaches the order's waypoints (its check points). A path is itself a segment;
// its length is that of its built part.
// Rules: logic thread only; battle state, saved whole (remaining corners and both check-point
// lists included) so that a loaded path continues building where it stopped.
#include <cstddef>
#include <memory>
#include <list>
#include <utility>
#include <vector>

#include "logic/Core/Position.h"
#include "logic/Movement/PathSegment.h"

namespace logic {

class Path : public PathSegment {
 public:
  static constexpr const char* kTypeName = "class logic::Path";
  // Corner points within this (|dx| + |dy|) of each other count once.
  static constexpr float kCornerTolerance = 0.001f;
  // A check point is reached by a corner within this (|dx| + |dy|).
  static constexpr float kCheckPointTolerance = 0.025f;
  // The length of the start segment that gives a new path its start and heading.
  static constexpr float kStartSegmentLength = 0.0002f;

  // An empty path, only for loading a saved one.
  Path() = default;
  // A path from at least one corner point (start first, destination last), the order's waypoints
  // as check points, and the default corner size width (arcs get half of it as radius).
  Path(const std::list<common::PointT<float>>& points, const std::list<common::PointT<float>>& checkPoints,
       float width);
  ~Path() override;
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;

  // "BaseClass<PathSegment>(*this)", "m_segments", "m_unusedPoints", "m_width", "m_x",
  // "m_checkPtsCenters", "m_restCheckPts". Loading refuses a path nested in a path and segment
  // and distance tables that do not match (the archive fails, the path is left empty).
  void Serialize(kv::Archive& ar) override;
  // A copy of what is built and of the remaining corners; its check-point lists start empty.
  std::unique_ptr<PathSegment> clone() const override;

  // What is built only; these never build.
  common::PointT<float> getPoint(float distance, float offset) const override;
  common::PointT<float> getDirection(float distance) const override;
  float getRadius(float distance) const override;
  common::PointT<float> getEndPoint() const override;

  // Builds corners until the built length exceeds upTo or no corner is left; a negative radius
  // stands for m_width. Arcs get half the radius.
  void buildSegments(float upTo, float radius);
  // Builds far enough first (a distance of 0 or below up to length 1, a larger one up to it),
  // then answers from what is built.
  common::PointT<float> getPointAt(float distance, float offset);
  common::PointT<float> getDirectionAt(float distance);
  // The point at distance with the heading of the direction there (radians from +x).
  Position getPositionAt(float distance, float offset);
  // The distance at which building reached the check point within 0.025 of point; -1 when none.
  float getCheckPointDistance(common::PointT<float> point) const;
  // Replaces the list's content with the corners not built yet.
  void getUnusedPoints(std::list<common::PointT<float>>& points) const { points = m_unusedPoints; }
  // The sum of the segments' lengths; m_length after any building.
  float sumSegmentLengths() const;

  // The arc at corner p1 joining the leg p0 -> p1 to p1 -> p2, with radius r or smaller so that
  // its tangent points stay on the legs; radius 0 for a straight passage or a reversal.
  static CircularSegment fitCornerArc(common::PointT<float> p0, common::PointT<float> p1, common::PointT<float> p2,
                                      float r);

  std::vector<std::unique_ptr<PathSegment>> m_segments;  // in order of travel
  std::vector<float> m_x;  // where each segment begins, then m_length: one more than m_segments
  std::list<common::PointT<float>> m_unusedPoints;  // corners not built yet; the first is where building continues
  std::list<common::PointT<float>> m_restCheckPts;  // check points building has not come to
  float m_width = 0.0f;
  std::list<std::pair<common::PointT<float>, float>> m_checkPtsCenters;  // reached check points, with distances

 private:
  void appendCorners(const std::list<common::PointT<float>>& points);
  void addStartSegment(common::PointT<float> point, float heading);
  void recordCheckPoint(common::PointT<float> point, float distance);
  void recomputeDistances();
  void removeShortSegments();
  // The segment holding distance x: the last for x at or beyond the length, the first below 0;
  // -1 without segments.
  ptrdiff_t segmentIndexAt(float x) const;
  // Builds with radius -1 up to what a lookup at distance needs.
  void buildFor(float distance);
};

}  // namespace logic

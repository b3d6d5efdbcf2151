/*
 * Answers where a path is, which way it heads and how tightly it turns at a given distance. A
 * lookup finds the segment through the running distances in m_x, subtracts that segment's start
 * and hands the remainder to the segment. The constructor lays a tiny start segment and queues the
 * corners; the lookups ending in At ask for more building first, the const ones use what is there.
 * Whatever changes m_segments has to refresh m_x and then m_length, since lookups rely on all
 * three agreeing.
 */
#include "logic/Movement/Path.h"

#include <algorithm>
#include <list>

#include "engine/Math/FloatMath.h"
#include "zorez/Archive/Archive.h"

namespace logic {

namespace {

// The sum of the axis distances, not the straight one: (0,0) to (3,4) gives 7. The tolerances
// compared with it therefore describe a diamond around a point.
float Manhattan(common::PointT<float> a, common::PointT<float> b) { return FloatAbs(a.x - b.x) + FloatAbs(a.y - b.y); }

// Paths loaded inside the current thread's path being loaded; a path's segments are lines and
// arcs, so a nested one is refused (hostile archives could otherwise nest them without end).
thread_local int32_t t_loadingPaths = 0;

// Counts by scope, so each return from Serialize lowers the counter again. A copy would lower it
// without having raised it, hence no copying.
struct LoadingPath {
  LoadingPath() { ++t_loadingPaths; }
  ~LoadingPath() { --t_loadingPaths; }
  LoadingPath(const LoadingPath&) = delete;
  LoadingPath& operator=(const LoadingPath&) = delete;
};

}  // namespace

Path::Path(const std::list<common::PointT<float>>& points, const std::list<common::PointT<float>>& checkPoints,
           float width)
    : m_restCheckPts(checkPoints), m_width(width) {
  if (points.empty()) return;  // callers never pass none; the path then stays empty
  const common::PointT<float> first = points.front();
  // A single point has no direction, so the heading is 0, along +x. Its corner lies within
  // tolerance of the start segment's end, and appendCorners leaves nothing to build.
  if (points.size() == 1) {
    addStartSegment(first, 0.0f);
  } else {
    const common::PointT<float> second = *std::next(points.begin());
    addStartSegment(first, FloatAtan2(second.y - first.y, second.x - first.x));
  }
  appendCorners(points);
}

Path::~Path() = default;

void Path::appendCorners(const std::list<common::PointT<float>>& points) {
  // Each point is compared with the last one kept, not with its predecessor: for x = 0, 0.0006 and
  // 0.0012 the second is dropped and the third stays, being 0.0012 from the first.
  for (const common::PointT<float>& p : points)
    if (m_unusedPoints.empty() || Manhattan(p, m_unusedPoints.back()) > kCornerTolerance) m_unusedPoints.push_back(p);
  if (m_unusedPoints.empty()) return;
  const common::PointT<float> end = getPoint(m_length, 0.0f);
  if (Manhattan(end, m_unusedPoints.front()) > kCornerTolerance)
    m_unusedPoints.push_front(end);  // building continues from the built end
  else if (m_unusedPoints.size() == 1)
    m_unusedPoints.clear();  // nothing is left to build
}

// Gives a new path a direction and a valid table before any corner is built: m_x becomes {0,
// 0.0002} and m_length 0.0002.
void Path::addStartSegment(common::PointT<float> point, float heading) {
  const common::PointT<float> ahead{point.x + kStartSegmentLength * FloatCos(heading),
                                    point.y + kStartSegmentLength * FloatSin(heading)};
  m_segments.push_back(std::make_unique<LineSegment>(point, ahead));
  recomputeDistances();
  m_length = m_x.back();
}

void Path::Serialize(kv::Archive& ar) {
  // Tested before this path counts itself: an outermost path sees 0, one loaded among its segments
  // sees 1 and fails the archive.
  if (ar.IsLoading() && t_loadingPaths > 0) {
    ar.MarkFailed("Path::Serialize", "a path inside a path");
    return;
  }
  LoadingPath loading;
  ar.BaseClass<PathSegment>(*this)
      .Member("m_segments", m_segments)
      .Member("m_unusedPoints", m_unusedPoints)
      .Member("m_width", m_width)
      .Member("m_x", m_x)
      .Member("m_checkPtsCenters", m_checkPtsCenters)
      .Member("m_restCheckPts", m_restCheckPts);
  if (!ar.IsLoading()) return;
  // Three segments need four distances. Without segments both an empty table and the lone 0 that
  // recomputeDistances writes are accepted.
  const bool matching = m_segments.empty() ? m_x.empty() || m_x.size() == 1 : m_x.size() == m_segments.size() + 1;
  const bool whole = std::none_of(m_segments.begin(), m_segments.end(), [](const auto& s) { return s == nullptr; });
  // Lookups call through the segment pointers unchecked, so a null one must be refused here. An
  // archive that has already failed is not marked again.
  if (!ar.Failed() && (!matching || !whole)) ar.MarkFailed("Path::Serialize", "segments and distances do not match");
  if (ar.Failed()) {
    // Left empty, so that a caller that still asks it gets answers from nothing.
    m_segments.clear();
    m_x.clear();
    m_unusedPoints.clear();
    m_length = 0.0f;
  }
}

std::unique_ptr<PathSegment> Path::clone() const {
  auto copy = std::make_unique<Path>();
  copy->m_length = m_length;
  copy->m_x = m_x;
  copy->m_unusedPoints = m_unusedPoints;
  copy->m_width = m_width;
  copy->m_segments.reserve(m_segments.size());
  for (const auto& segment : m_segments) {
    std::unique_ptr<PathSegment> element = segment->clone();
    // A segment whose clone gives null is replaced by a copy of its base part, which keeps the
    // segment count in step with the copied m_x.
    copy->m_segments.push_back(element ? std::move(element) : std::make_unique<PathSegment>(*segment));
  }
  return copy;
}

// With m_x = {0, 2, 5}, distance 3 falls in the second segment at its local distance 1. Distances
// outside the path are not clamped: the first segment may get a negative value, the last one more
// than its length.
common::PointT<float> Path::getPoint(float distance, float offset) const {
  const ptrdiff_t i = segmentIndexAt(distance);
  if (i < 0) return {};
  return m_segments[size_t(i)]->getPoint(distance - m_x[size_t(i)], offset);
}

common::PointT<float> Path::getDirection(float distance) const {
  const ptrdiff_t i = segmentIndexAt(distance);
  if (i < 0) return {};
  return m_segments[size_t(i)]->getDirection(distance - m_x[size_t(i)]);
}

float Path::getRadius(float distance) const {
  const ptrdiff_t i = segmentIndexAt(distance);
  if (i < 0) return 0.0f;
  return m_segments[size_t(i)]->getRadius(distance - m_x[size_t(i)]);
}

common::PointT<float> Path::getEndPoint() const {
  return m_segments.empty() ? common::PointT<float>{} : m_segments.back()->getEndPoint();
}

// A distance inside the built part, m_length included, builds nothing.
void Path::buildFor(float distance) {
  if (distance <= 0.0f)
    buildSegments(1.0f, -1.0f);
  else if (distance > m_length)
    buildSegments(distance, -1.0f);
}

common::PointT<float> Path::getPointAt(float distance, float offset) {
  buildFor(distance);
  return getPoint(distance, offset);
}

common::PointT<float> Path::getDirectionAt(float distance) {
  buildFor(distance);
  return getDirection(distance);
}

Position Path::getPositionAt(float distance, float offset) {
  const common::PointT<float> direction = getDirectionAt(distance);
  const common::PointT<float> point = getPointAt(distance, offset);
  return Position{point.x, point.y, FloatAtan2(direction.y, direction.x)};
}

// The list is in order of recording, so a place reached twice answers with the entry recorded
// first.
float Path::getCheckPointDistance(common::PointT<float> point) const {
  for (const auto& [center, distance] : m_checkPtsCenters)
    if (Manhattan(center, point) < kCheckPointTolerance) return distance;
  return -1.0f;
}

float Path::sumSegmentLengths() const {
  float sum = 0.0f;
  for (const auto& segment : m_segments) sum += segment->getLength();
  return sum;
}

// Goes through the whole list, so waypoints sharing a place are all used up at once, each leaving
// its own entry. The entry holds the given point rather than the waypoint; asking for the waypoint
// still finds it, as both tests use the same tolerance.
void Path::recordCheckPoint(common::PointT<float> point, float distance) {
  for (auto it = m_restCheckPts.begin(); it != m_restCheckPts.end();) {
    if (Manhattan(*it, point) < kCheckPointTolerance) {
      it = m_restCheckPts.erase(it);
      m_checkPtsCenters.emplace_back(point, distance);
    } else {
      ++it;
    }
  }
}

// Lengths 2 and 3 give {0, 2, 5}. m_length is left alone; the caller sets it from the last entry.
void Path::recomputeDistances() {
  m_x.assign(1, 0.0f);
  m_x.reserve(m_segments.size() + 1);
  float sum = 0.0f;
  for (const auto& segment : m_segments) {
    sum += segment->getLength();
    m_x.push_back(sum);
  }
}

// One segment is kept however short, so the path doesn't become empty. Lengths 0.0002, 4 and
// 0.0005 leave just the 4: the start segment goes once a longer one follows.
void Path::removeShortSegments() {
  for (size_t i = 0; i < m_segments.size();) {
    if (m_segments.size() >= 2 && m_segments[i]->getLength() < kCornerTolerance)
      m_segments.erase(m_segments.begin() + ptrdiff_t(i));
    else
      ++i;
  }
  recomputeDistances();
  m_length = m_x.back();
}

ptrdiff_t Path::segmentIndexAt(float x) const {
  const ptrdiff_t n = ptrdiff_t(m_segments.size());
  if (n == 0 || m_x.size() != m_segments.size() + 1) return -1;
  if (x >= m_length) return n - 1;
  if (x < 0.0f) return 0;
  // Finds the first boundary not below x. In {0, 2, 5}, x = 3 stops at 5 and steps back to segment
  // 1, while x = 2 hits its boundary exactly and belongs to segment 1, which begins there.
  const auto it = std::lower_bound(m_x.begin(), m_x.end(), x);
  if (it == m_x.end()) return n - 1;
  ptrdiff_t index = it - m_x.begin();
  if (x < *it) --index;
  return std::clamp<ptrdiff_t>(index, 0, n - 1);
}

}  // namespace logic

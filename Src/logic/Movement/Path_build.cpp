// Building a path's segments from its corner points, and the arc fitted into each corner.
#include <algorithm>

#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Path.h"

namespace logic {

// Builds only until the segments reach beyond upTo and leaves the other corners in m_unusedPoints,
// so a later call resumes where this one stopped. Each round consumes one point, which guarantees
// an end.
void Path::buildSegments(float upTo, float radius) {
  const float r = 0.5f * (radius < 0.0f ? m_width : radius);
  float built = sumSegmentLengths();
  while (!m_unusedPoints.empty() && upTo > built) {
    if (m_unusedPoints.size() < 3) {
      // The last leg: the line to the destination (a lone corner, only from a damaged archive,
      // has nothing left to build).
      if (m_unusedPoints.size() == 2) {
        const common::PointT<float> a = m_unusedPoints.front();
        const common::PointT<float> b = m_unusedPoints.back();
        auto line = std::make_unique<LineSegment>(a, b);
        recordCheckPoint(a, built);
        built += line->getLength();
        recordCheckPoint(b, built);
        m_segments.push_back(std::move(line));
      }
      m_unusedPoints.clear();
      break;
    }
    auto it = m_unusedPoints.begin();
    const common::PointT<float> p0 = *it++;
    const common::PointT<float> p1 = *it;
    const common::PointT<float> p2 = *std::next(it);
    const common::PointT<float> middle{(p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f};
    m_unusedPoints.pop_front();
    // The midpoint of the next leg replaces the corner as the start of the next round, so two
    // neighbouring corners each get half of the leg between them. For (0,0), (10,0), (10,10) this
    // round ends at (10,5), and the last leg runs from there.
    m_unusedPoints.front() = middle;
    auto arc = std::make_unique<CircularSegment>(fitCornerArc(p0, p1, middle, r));
    const common::PointT<float> t1 = arc->getPoint(0.0f, 0.0f);
    const common::PointT<float> t2 = arc->getPoint(arc->getLength(), 0.0f);
    recordCheckPoint(p0, built);
    auto in = std::make_unique<LineSegment>(p0, t1);
    built += in->getLength();
    m_segments.push_back(std::move(in));
    recordCheckPoint(p1, built);
    built += arc->getLength();
    m_segments.push_back(std::move(arc));
    auto out = std::make_unique<LineSegment>(t2, middle);
    built += out->getLength();
    m_segments.push_back(std::move(out));
  }
  removeShortSegments();
  // Summed anew, because built was counted before removeShortSegments ran.
  m_length = sumSegmentLengths();
}

// The arc touches both legs at the distance tangent from p1. With legs (0,0)-(10,0)-(10,5) and r =
// 2, t is 1, the centre is (8,2) and the arc runs from (8,0) to (10,2).
CircularSegment Path::fitCornerArc(common::PointT<float> p0, common::PointT<float> p1, common::PointT<float> p2,
                                   float r) {
  const float l1 = FloatLength(p1.x - p0.x, p1.y - p0.y);
  const float l2 = FloatLength(p2.x - p1.x, p2.y - p1.y);
  const float l3 = FloatLength(p2.x - p0.x, p2.y - p0.y);
  // A leg of no length (only from a damaged archive) has no direction: turn on the spot.
  if (!(l1 > 0.0f) || !(l2 > 0.0f)) return CircularSegment(p1, 0.0f, 0.0f, 0.0f);
  float headingIn = FloatAtan2(p1.y - p0.y, p1.x - p0.x);
  const float headingOut = FloatAtan2(p2.y - p1.y, p2.x - p1.x);
  // Rounding can push the quotient slightly past 1 or -1, where the arc cosine is undefined.
  const float cosine = std::clamp((l1 * l1 + l2 * l2 - l3 * l3) / (2.0f * l1 * l2), -1.0f, 1.0f);
  const float inner = FloatAcos(cosine);  // pi for a straight passage, 0 for a reversal
  const float t = FloatTan(inner / 2.0f);
  float radius = r;
  float tangent = 0.0f;
  if (FloatAbs(t) < 0.0001f)
    radius = 0.0f;
  else
    tangent = r / t;
  const float shorter = std::min(l1, l2);
  // The arc may not start before p0 or end after p2, so the radius shrinks with the tangent: r = 8
  // at a right angle with legs 10 and 5 becomes 5.
  if (tangent > shorter) {
    tangent = shorter;
    radius = t * shorter;
  }
  const common::PointT<float> back{(p0.x - p1.x) / l1, (p0.y - p1.y) / l1};
  const float cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  const bool right = cross < 0.0f;
  const common::PointT<float> normal =
      right ? common::PointT<float>{-back.y, back.x} : common::PointT<float>{back.y, -back.x};
  const common::PointT<float> center{p1.x + tangent * back.x + radius * normal.x,
                                     p1.y + tangent * back.y + radius * normal.y};
  const float turn = WrapAngle(headingIn - headingOut, kPi);
  // Without this, a tiny difference of the wrong sign would make the steps below add a full circle
  // to a nearly straight passage.
  if (FloatAbs(turn) < 0.0001f) headingIn = headingOut;
  float angle1 = 0.0f;
  float angle2 = 0.0f;
  if (right) {
    angle1 = headingIn + kHalfPi;
    angle2 = headingOut + kHalfPi;
    // The constructor reads the sense of travel from the order of the angles. Headings -3.0 to 3.0
    // give -1.43 and 4.57; adding a turn makes 4.85 and 4.57, a short clockwise arc.
    if (angle1 < angle2) angle1 += kTwoPi;
  } else {
    angle1 = headingIn - kHalfPi;
    angle2 = headingOut - kHalfPi;
    if (angle1 > angle2) angle2 += kTwoPi;
  }
  return CircularSegment(center, radius, angle1, angle2);
}

}  // namespace logic

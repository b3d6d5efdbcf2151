#include "logic/Orders/Figure.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "logic/Combat/BattleRules.h"
#include "logic/Core/FloatLanes.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/PackedOutline.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {
namespace {

constexpr float kCircleTolerance = Circle::kInsideTolerance;
constexpr float kTolerance = Polygon::kBoundaryTolerance;  // also segment and intersection tests

constexpr float kConvexTolerance = 0.025f;
constexpr float kCircleExitFactor = 1.1f;

// Points handed to callers are finite where the operations promise it: NaN becomes (0, 0).
void AddFinite(std::vector<common::PointT<float>>& points, float x, float y) {
  if (x != x || y != y) {
    points.push_back({0.0f, 0.0f});
  } else {
    points.push_back({x, y});
  }
}

// Whether value lies strictly between 0 and bound, either sign of bound: the only numerators
// whose quotient by bound can round to a value strictly between 0 and 1 (rounding keeps the order,
// and 0 and 1 are exact). False for NaN.
bool StrictlyBetweenZeroAnd(float value, float bound) {
  return bound > 0.0f ? 0.0f < value && value < bound : bound < value && value < 0.0f;
}

using lanes::AnyLane;
using lanes::AsLanes;
using lanes::AsMask;
using lanes::kLanes;
using lanes::kSignBit;
using lanes::LaneMask;
using lanes::Lanes;
using lanes::LoadLanes;
using lanes::Splat;
constexpr int32_t kMostPackedCorners = 64;  // larger outlines meet their edges one at a time

// Two corners as they lie in memory: x, y, x, y.
static_assert(sizeof(common::PointT<float>) == 2 * sizeof(float));
Lanes LoadCorners(const common::PointT<float>* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// The distance from (x, y) to the nearest of the points p[0..n-1] (n >= 1), the same value as the
// least FloatLength to them: a square root never falls as its argument grows, so the root of the
// least square is the least root, and one root serves all points. A first square that is not a
// number stays the answer, as it would through std::min.
float NearestPointDistance(const common::PointT<float>* p, int32_t n, float x, float y) {
  const auto square = [x, y](common::PointT<float> q) { return (x - q.x) * (x - q.x) + (y - q.y) * (y - q.y); };
  float least = square(p[0]);
  for (int32_t i = 1; i < n; ++i) least = std::min(least, square(p[i]));
  return FloatSqrt(least);
}

// The crossing of edge p-(p + e) with another edge, from the pair's numerators and determinant,
// when it lies strictly inside both edges.
void AddEdgeCrossing(common::PointT<float> p, float ex, float ey, float sTimesDet, float tTimesDet, float det,
                     std::vector<common::PointT<float>>& found) {
  const float sAlong = sTimesDet / det;
  const float tAlong = tTimesDet / det;
  if (0.0f < sAlong && sAlong < 1.0f && 0.0f < tAlong && tAlong < 1.0f) {
    found.push_back({p.x + sAlong * ex, p.y + sAlong * ey});
  }
}

}  // namespace

void FigureBox::Serialize(kv::Archive& ar) {
  ar.Member("top", maxY).Member("left", minX).Member("right", maxX).Member("bottom", minY);
}

void FigureLine::Serialize(kv::Archive& ar) { ar.Member("a", a).Member("b", b).Member("c", c); }

// ---- Figure ----

void Figure::Serialize(kv::Archive& ar) {
  ar.Member("small_obstacle", small_obstacle).Member("radius", radius).Member("tempflag", tempflag).Member("box", box);
}

bool Figure::intersectCircle(Circle, std::vector<common::PointT<float>>&) { return false; }
bool Figure::intersectPolygon(Polygon&, std::vector<common::PointT<float>>&) { return false; }
bool Figure::getExitPoints(float, float, std::vector<common::PointT<float>>&) { return false; }
bool Figure::isInside(float, float) { return false; }
bool Figure::isInsideConvex(float, float) { return false; }
bool Figure::getExitPointsToward(float x, float y, std::vector<common::PointT<float>>& points, float, float) {
  return getExitPoints(x, y, points);
}
void Figure::setRadius(float r) { radius = r; }
float Figure::distance(float, float) { return 0.0f; }
int32_t Figure::getKind() { return 0; }

void Figure::intersectWith(Figure& figure, Figure& other, std::vector<common::PointT<float>>& points) {
  if (!FigureBoxesOverlap(figure.box, other.box)) return;
  switch (other.getKind()) {
    case kKindCircle: figure.intersectCircle(static_cast<Circle&>(other), points); break;
    case kKindPolygon: figure.intersectPolygon(static_cast<Polygon&>(other), points); break;
    default: break;
  }
}

// ---- Circle ----

Circle::Circle(float x, float y, float r) : baseradius(r), center{x, y} {
  radius = r;
  box = {x - r, y + r, x + r, y - r};
}

void Circle::Serialize(kv::Archive& ar) {
  ar.BaseClass<Figure>(*this).Member("baseradius", baseradius).Member("center", center);
}

void Circle::setRadius(float r) {
  radius = baseradius + r;
  box = {center.x - radius, center.y + radius, center.x + radius, center.y - radius};
}

float Circle::distance(float x, float y) {
  const float d = FloatLength(x - center.x, y - center.y);
  return d < radius ? 0.0f : d - radius;
}

bool Circle::intersectCircle(Circle other, std::vector<common::PointT<float>>& points) {
  const float r1 = radius;
  const float r2 = other.radius;
  const float dx = other.center.x - center.x;
  const float dy = other.center.y - center.y;
  const float d = FloatLength(dx, dy);
  if (d < kTolerance) return false;
  if (!(r2 + r1 > d + kTolerance && r1 + kTolerance < r2 + d && r2 + kTolerance < r1 + d)) return false;
  const float h = (r1 * r1 + d * d - r2 * r2) / (2.0f * d);
  const float k = FloatSqrt(r1 * r1 - h * h);
  AddFinite(points, center.x + (h * dx - k * dy) / d, center.y + (h * dy + k * dx) / d);
  AddFinite(points, center.x + (h * dx + k * dy) / d, center.y + (h * dy - k * dx) / d);
  return true;
}

bool Circle::intersectPolygon(Polygon& polygon, std::vector<common::PointT<float>>& points) {
  return polygon.intersectCircle(*this, points);
}

bool Circle::getExitPoints(float x, float y, std::vector<common::PointT<float>>& points) {
  if (!isInside(x, y)) return false;
  const float cx = center.x;
  const float cy = center.y;
  const float d = FloatLength(x - cx, y - cy);
  if (d < kCircleTolerance) {
    AddFinite(points, cx + radius, cy);
    AddFinite(points, cx - radius, cy);
    AddFinite(points, cx, cy + radius);
    AddFinite(points, cx, cy - radius);
    return true;
  }
  const float scale = kCircleExitFactor * radius / d;
  const float vx = (x - cx) * scale;
  const float vy = (y - cy) * scale;
  AddFinite(points, cx + vx, cy + vy);
  AddFinite(points, cx - vx, cy - vy);
  AddFinite(points, cx - vy, cy + vx);
  AddFinite(points, cx + vy, cy - vx);
  return true;
}

// ---- InnerCircle ----

void InnerCircle::Serialize(kv::Archive& ar) { ar.BaseClass<Circle>(*this); }

bool InnerCircle::isInside(float x, float y) {
  const float dx = x - center.x;
  const float dy = y - center.y;
  return dx * dx + dy * dy - kCircleTolerance > radius * radius;
}

bool InnerCircle::getExitPoints(float x, float y, std::vector<common::PointT<float>>& points) {
  if (!isInside(x, y)) return false;
  const float d = FloatLength(x - center.x, y - center.y);
  AddFinite(points, center.x + (x - center.x) * radius / d, center.y + (y - center.y) * radius / d);
  return true;
}

// ---- segment and circle ----

bool IntersectSegmentCircle(common::PointT<float> a, common::PointT<float> b, common::PointT<float> c, float r,
                            std::vector<common::PointT<float>>& points) {
  const float ex = b.x - a.x;
  const float ey = b.y - a.y;
  const float squared = ex * ex + ey * ey;
  if (squared < kTolerance) return false;
  const float length = FloatSqrt(squared);
  const float ux = ex / length;
  const float uy = ey / length;
  // Signed distance of the centre from the line through A along u (normal (uy, -ux)).
  const float f = uy * (c.x - a.x) - ux * (c.y - a.y);
  if (FloatAbs(f) > r + kTolerance) return false;
  const float t = FloatSqrt(r * r - f * f);
  const float footX = c.x - f * uy;
  const float footY = c.y + f * ux;
  const float loX = std::min(a.x, b.x) - kTolerance;
  const float hiX = std::max(a.x, b.x) + kTolerance;
  const float loY = std::min(a.y, b.y) - kTolerance;
  const float hiY = std::max(a.y, b.y) + kTolerance;
  bool added = false;
  for (const float s : {-t, t}) {
    const float px = footX + s * ux;
    const float py = footY + s * uy;
    if (loX < px && px < hiX && loY < py && py < hiY) {
      AddFinite(points, px, py);
      added = true;
    }
  }
  return added;
}

// ---- Polygon ----

Polygon::Polygon(std::vector<FigureSegment>& segments, float r) { reshape(segments, r); }

void Polygon::reshape(std::vector<FigureSegment>& segments, float r) {
  small_obstacle = false;
  radius = 0.0f;
  tempflag = 0;
  box = FigureBox();
  n = static_cast<int32_t>(segments.size() * 2);
  // Every element is written below (the outline here, the grown one in setRadius) unless there are
  // no points, when the arrays are those of an empty polygon.
  if (n > 0) {
    resizeArrays();
  } else {
    sizeArrays();
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    initp[2 * i] = {segments[i].x1, segments[i].y1};
    initp[2 * i + 1] = {segments[i].x2, segments[i].y2};
  }
  segments.clear();
  float sum = 0.0f;
  if (n > 0) {
    initp[n] = initp[0];
    for (int32_t i = 0; i < n; ++i) sum += initp[i].x * initp[i + 1].y - initp[i + 1].x * initp[i].y;
  }
  sign = sum > 0.0f ? 1 : -1;
  computeNormals();
  setRadius(r);
}

void Polygon::forgetGrown() {
  m_grown = false;
  for (Grown& kept : m_before) kept.valid = false;
}

void Polygon::sizeArrays() {
  forgetGrown();
  const size_t count = static_cast<size_t>(n);
  points.assign(count + 1, {});
  initp.assign(count + 1, {});
  lines.assign(count, {});
  lines1.assign(count, {});
  lines2.assign(count, {});
  normals.assign((count + 1) / 2, {});
}

void Polygon::resizeArrays() {
  forgetGrown();
  const size_t count = static_cast<size_t>(n);
  points.resize(count + 1);
  initp.resize(count + 1);
  lines.resize(count);
  lines1.resize(count);
  lines2.resize(count);
  normals.resize((count + 1) / 2);
}

void Polygon::computeNormals() {
  forgetGrown();
  for (int32_t i = 0; i + 1 <= n; i += 2) {
    const common::PointT<float> p1 = initp[i];
    const common::PointT<float> p2 = initp[i + 1];
    const float length = FloatLength(p2.x - p1.x, p2.y - p1.y);
    common::PointT<float> normal{0.0f, 0.0f};
    if (length > 0.0f) normal = {(p2.y - p1.y) / length, (p1.x - p2.x) / length};
    normals[static_cast<size_t>(i / 2)] = normal;
  }
}

void Polygon::clear() {
  n = 0;
  sign = 0;
  sizeArrays();
}

void Polygon::Serialize(kv::Archive& ar) {
  ar.BaseClass<Figure>(*this).Member("n", n).Member("sign", sign);
  if (ar.IsLoading()) {
    // n comes from outside: refuse it before anything is sized by it.
    if (!ar.Failed()) {
      const int32_t maxPoints = BattleRules::m_nMaxFigurePoints;
      if (n < 0) {
        ar.MarkFailed("Polygon::Serialize", "negative point count");
      } else if (n > maxPoints) {
        ar.MarkFailed("Polygon::Serialize", "more points than a figure may hold");
      } else if (ar.CheckCount(static_cast<uint64_t>(n) + 1, kv::Detail::MinElementBytes<common::PointT<float>>(ar),
                               "polygon points")) {
        sizeArrays();
      }
    }
    // A figure whose load failed is left empty, never with a count its arrays do not have.
    if (ar.Failed()) {
      clear();
      return;
    }
  }
  ar.Member("kv::Array(points, n+1)", kv::Array(points.data(), n + 1))
      .Member("kv::Array(initp, n+1)", kv::Array(initp.data(), n + 1))
      .Member("kv::Array(lines, n)", kv::Array(lines.data(), n))
      .Member("kv::Array(lines1, n)", kv::Array(lines1.data(), n))
      .Member("kv::Array(lines2, n)", kv::Array(lines2.data(), n));
  if (ar.IsLoading()) {
    if (ar.Failed()) {
      clear();
    } else {
      computeNormals();
    }
  }
}

void Polygon::setRadius(float r) {
  const uint32_t bits = std::bit_cast<uint32_t>(r);
  if (m_grown && n > 0) {
    if (bits == std::bit_cast<uint32_t>(radius)) return;
    // The outline grown by the radius left behind is kept, in the place of the one asked for when
    // that is kept, else of an empty one or the one left behind longest ago.
    Grown* slot = nullptr;
    for (Grown& kept : m_before)
      if (kept.valid && kept.radiusBits == bits) slot = &kept;
    const bool back = slot != nullptr;
    if (!back) {
      // An empty one first, else the one left behind longest ago.
      slot = &m_before[0];
      for (Grown& kept : m_before) {
        if (!kept.valid) {
          slot = &kept;
          break;
        }
        if (kept.used < slot->used) slot = &kept;
      }
    }
    points.swap(slot->points);
    lines.swap(slot->lines);
    lines1.swap(slot->lines1);
    lines2.swap(slot->lines2);
    std::swap(box, slot->box);
    slot->radiusBits = std::bit_cast<uint32_t>(radius);
    slot->used = ++m_uses;
    slot->valid = true;
    radius = r;
    if (back) return;
    // The arrays swapped in are rewritten below; they need the sizes of this outline.
    const size_t count = static_cast<size_t>(n);
    points.resize(count + 1);
    lines.resize(count);
    lines1.resize(count);
    lines2.resize(count);
  }
  radius = r;
  if (n <= 0) return;
  const float push = r * static_cast<float>(sign);
  for (int32_t i = 0; i + 1 <= n; i += 2) {
    const common::PointT<float> p1 = initp[i];
    const common::PointT<float> p2 = initp[i + 1];
    const float mx = normals[static_cast<size_t>(i / 2)].x;
    const float my = normals[static_cast<size_t>(i / 2)].y;
    points[i] = {p1.x + push * mx, p1.y + push * my};
    if (i + 1 < n) points[i + 1] = {p2.x + push * mx, p2.y + push * my};
  }
  points[n] = points[0];
  for (int32_t j = 0; j < n; ++j) {
    const common::PointT<float> p = points[j];
    const common::PointT<float> q = points[j + 1];
    const float length = FloatLength(q.x - p.x, q.y - p.y);
    float ux = 1.0f;
    float uy = 0.0f;
    if (length > kTolerance) {
      ux = (q.x - p.x) / length;
      uy = (q.y - p.y) / length;
    }
    lines[j] = {uy, -ux, -(uy * p.x - ux * p.y)};
    lines1[j] = {ux, uy, -(ux * p.x + uy * p.y)};
    lines2[j] = {ux, uy, -(ux * q.x + uy * q.y)};
  }
  box = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (int32_t i = 1; i < n; ++i) {
    box.minX = std::min(box.minX, points[i].x);
    box.maxX = std::max(box.maxX, points[i].x);
    box.minY = std::min(box.minY, points[i].y);
    box.maxY = std::max(box.maxY, points[i].y);
  }
  m_grown = true;
}

bool Polygon::isInside(float x, float y) {
  if (!(box.minX + kTolerance <= x && x <= box.maxX - kTolerance && box.minY + kTolerance <= y &&
        y <= box.maxY - kTolerance)) {
    return false;
  }
  return isInsideInBounds(x, y);
}

bool Polygon::isInsideInBounds(float x, float y) const {
  if (n <= 0) return false;
  // Inside when the crossings to the left are odd and the point keeps the tolerance from every
  // corner and edge. The crossings are cheap and decide most points, so they go first; the
  // distances (square roots) are only needed for a point the crossings put inside.
  int32_t crossings = 0;
  int32_t i = 0;
  {
    // Four edges at a time, each lane with the single edge's own operations: whether the edge
    // spans the point's row and where it crosses it. Which edges span follows no pattern a branch
    // could learn, so every lane works out its crossing and only the spanning ones count (a lane
    // that does not span may divide by zero; its quotient is never looked at).
    const Lanes xs = Splat(x), ys = Splat(y), tolerance = Splat(kTolerance);
    LaneMask counted{0, 0, 0, 0};
    for (; i + kLanes <= n; i += kLanes) {
      // Corners i to i + 3 and i + 1 to i + 4, each as two rows: x and y.
      const common::PointT<float>* c = points.data() + i;
      const Lanes from0 = LoadCorners(c), from2 = LoadCorners(c + 2);
      const Lanes from1 = LoadCorners(c + 1), from3 = LoadCorners(c + 3);
      const Lanes px = __builtin_shufflevector(from0, from2, 0, 2, 4, 6);
      const Lanes py = __builtin_shufflevector(from0, from2, 1, 3, 5, 7);
      const Lanes qx = __builtin_shufflevector(from1, from3, 0, 2, 4, 6);
      const Lanes qy = __builtin_shufflevector(from1, from3, 1, 3, 5, 7);
      const Lanes dy = py - qy;
      const LaneMask steep = (dy > tolerance) | (dy < -tolerance);  // |p.y - q.y| above the tolerance
      const LaneMask spans = steep & (((py < ys) & (ys <= qy)) | ((qy <= ys) & (ys < py)));
      const Lanes crossing = px + (qx - px) * (ys - py) / (qy - py);
      counted -= spans & (crossing < xs);  // a true lane is all bits set: -1
    }
    crossings = counted[0] + counted[1] + counted[2] + counted[3];
  }
  for (; i < n; ++i) {
    const common::PointT<float> p = points[i];
    const common::PointT<float> q = points[i + 1];
    if (FloatAbs(p.y - q.y) > kTolerance && ((p.y < y && y <= q.y) || (q.y <= y && y < p.y))) {
      if (p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y) < x) ++crossings;
    }
  }
  if ((crossings & 1) == 0) return false;
  // Not inside when the nearest corner, or an edge the point faces, lies within the tolerance:
  // the least of those distances is below it exactly when one of them is, so the first one found
  // settles it. A nearest corner that is not a number would stay the least (every comparison
  // with it is false): the point then counts as inside. Of an edge's three tests the distance
  // from its line goes first: a point well inside is near few of the lines, and the three tests
  // have no effects, so their order cannot change the answer.
  const float g = NearestPointDistance(points.data(), n, x, y);
  if (g != g) return true;
  if (g < kTolerance) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (FloatAbs(lines[i].At(x, y)) < kTolerance && lines1[i].At(x, y) > -kTolerance &&
        lines2[i].At(x, y) < kTolerance) {
      return false;
    }
  }
  return true;
}

namespace {

// The packed outline's edge count: the polygon's, rounded up to whole lanes.
int32_t PackedEdges(int32_t n) { return (std::max(n, 0) + kLanes - 1) / kLanes * kLanes; }
using packed_outline::kAcross;
using packed_outline::kFromEnd;
using packed_outline::kFromStart;
using packed_outline::kLineRows;
using packed_outline::kUx;
using packed_outline::kUy;

uint32_t BitsOfFloat(float v) { return std::bit_cast<uint32_t>(v); }
// Whether edge i's lines are of one unit direction as setRadius writes them, bit for bit.
bool LinesShareDirection(const Polygon& polygon, size_t i) {
  const FigureLine& across = polygon.lines[i];
  const FigureLine& start = polygon.lines1[i];
  const FigureLine& end = polygon.lines2[i];
  return BitsOfFloat(across.a) == BitsOfFloat(start.b) && BitsOfFloat(across.b) == BitsOfFloat(-start.a) &&
         BitsOfFloat(end.a) == BitsOfFloat(start.a) && BitsOfFloat(end.b) == BitsOfFloat(start.b);
}

}  // namespace

size_t PackedCornerFloats(int32_t n) { return 2 * (static_cast<size_t>(PackedEdges(n)) + 1); }
size_t PackedLineFloats(int32_t n) { return kLineRows * static_cast<size_t>(PackedEdges(n)); }

bool PackOutline(const Polygon& polygon, float* corners, float* lines) {
  const int32_t n = std::max(polygon.n, 0);
  for (int32_t i = 0; i < n; ++i)
    if (!LinesShareDirection(polygon, static_cast<size_t>(i))) return false;
  const int32_t m = PackedEdges(n);
  float* xs = corners;
  float* ys = xs + m + 1;
  for (int32_t c = 0; c <= n; ++c) {
    const common::PointT<float> p = polygon.points[static_cast<size_t>(c)];
    xs[c] = p.x;
    ys[c] = p.y;
  }
  // Past the closing corner the edges have no length: they span no row and face no point.
  for (int32_t c = n + 1; c <= m; ++c) {
    xs[c] = xs[n];
    ys[c] = ys[n];
  }
  float* const rows[kLineRows] = {lines + kUx * m, lines + kUy * m, lines + kAcross * m, lines + kFromStart * m,
                                  lines + kFromEnd * m};
  for (int32_t i = 0; i < n; ++i) {
    const auto at = static_cast<size_t>(i);
    rows[kUx][i] = polygon.lines1[at].a;
    rows[kUy][i] = polygon.lines1[at].b;
    rows[kAcross][i] = polygon.lines[at].c;
    rows[kFromStart][i] = polygon.lines1[at].c;
    rows[kFromEnd][i] = polygon.lines2[at].c;
  }
  // Past the last edge the offsets are not numbers: no test of them passes.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int32_t i = n; i < m; ++i) {
    rows[kUx][i] = 0.0f;
    rows[kUy][i] = 0.0f;
    rows[kAcross][i] = nan;
    rows[kFromStart][i] = nan;
    rows[kFromEnd][i] = nan;
  }
  return true;
}

namespace {

using packed_outline::CornerSquares;
using packed_outline::CrossesLeft;
using packed_outline::FacesWithin;
using packed_outline::LeastLane;

// PackedOutlineHolds for an outline of whole lanes, a function of its own.
template <int32_t N>
[[gnu::noinline]] bool WholeLanesOutlineHolds(const float* corners, const float* lines, float x, float y) {
  return packed_outline::WholeLanesHolds<N>(corners, lines, x, y);
}

// PackedOutlineHolds for any other point count.
[[gnu::noinline]] bool AnyLanesOutlineHolds(const float* corners, const float* lines, int32_t n, float x, float y) {
  if (n <= 0) return false;
  const int32_t m = PackedEdges(n);
  const float* xs = corners;
  const float* ys = xs + m + 1;
  const Lanes xv = Splat(x), yv = Splat(y);
  LaneMask odd{0, 0, 0, 0};
  for (int32_t i = 0; i < m; i += kLanes) odd ^= CrossesLeft(xs, ys, i, xv, yv);
  if (!lanes::OddLaneCount(odd)) return false;
  // The nearest corner: a first square that is not a number answers "inside"; past it the least
  // of the squares that are numbers is the one the corners' std::min keeps, in any order.
  const float first = (x - xs[0]) * (x - xs[0]) + (y - ys[0]) * (y - ys[0]);
  if (first != first) return true;
  Lanes least = Splat(std::numeric_limits<float>::infinity());
  const LaneMask lane{0, 1, 2, 3};
  for (int32_t i = 0; i < m; i += kLanes) {
    const Lanes square = CornerSquares(xs, ys, i, xv, yv);
    least = lanes::Select((square < least) & (lane + i < n), square, least);
  }
  if (FloatSqrt(LeastLane(least)) < kTolerance) return false;
  for (int32_t i = 0; i < m; i += kLanes)
    if (AnyLane(FacesWithin(lines, m, i, xv, yv))) return false;
  return true;
}

}  // namespace

bool PackedOutlineHolds(const float* corners, const float* lines, int32_t n, float x, float y) {
  // The steps of isInsideInBounds, four edges (or corners) at a time, each lane with the single
  // edge's own operations; each form a function of its own, so that the common one (a unit's
  // grown footprint has eight points) is reached without the others' setup.
  if (n == 8) return WholeLanesOutlineHolds<8>(corners, lines, x, y);
  if (n == 4) return WholeLanesOutlineHolds<4>(corners, lines, x, y);
  return AnyLanesOutlineHolds(corners, lines, n, x, y);
}

bool Polygon::isInsideConvex(float x, float y) {
  if (n <= 1) return false;
  bool haveFirst = false;
  float first = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const common::PointT<float> p = points[i];
    const common::PointT<float> q = points[i + 1];
    const float ex = q.x - p.x;
    const float ey = q.y - p.y;
    if (ex * ex + ey * ey < kConvexTolerance) continue;
    const float e = (y - p.y) * ex - (x - p.x) * ey;
    if (FloatAbs(e) < kConvexTolerance) return false;
    if (!haveFirst) {
      haveFirst = true;
      first = e;
    } else if (first * e < kConvexTolerance) {
      return false;
    }
  }
  return haveFirst;
}

namespace {

// The polygon's distance from the point (it has points), given its nearest corner's distance.
float DistanceBeyondCorner(Polygon& polygon, float x, float y, float corner) {
  if (polygon.isInside(x, y)) return 0.0f;
  float best = corner;
  for (int32_t i = 0; i < polygon.n; ++i) {
    if (polygon.lines1[i].At(x, y) > -kTolerance && polygon.lines2[i].At(x, y) < kTolerance) {
      best = std::min(best, FloatAbs(polygon.lines[i].At(x, y)));
    }
  }
  return best;
}

}  // namespace

float Polygon::distance(float x, float y) {
  if (n <= 0) return 0.0f;
  return DistanceBeyondCorner(*this, x, y, NearestPointDistance(points.data(), n, x, y));
}

bool Polygon::isWithin(float x, float y, float limit) {
  // The distance is never more than the nearest corner's (and 0 without corners), so a corner
  // within the limit gives the answer distance() would; anything else finishes distance()'s work
  // from that corner.
  if (n <= 0) return distance(x, y) <= limit;
  const float corner = NearestPointDistance(points.data(), n, x, y);
  return corner <= limit || DistanceBeyondCorner(*this, x, y, corner) <= limit;
}

bool Polygon::intersectCircle(Circle circle, std::vector<common::PointT<float>>& found) {
  for (int32_t i = 0; i < n; ++i) {
    if (IntersectSegmentCircle(points[i], points[i + 1], circle.center, circle.radius, found)) return true;
  }
  return false;
}

bool Polygon::intersectPolygon(Polygon& other, std::vector<common::PointT<float>>& found) {
  // The other outline's corners in two packed rows, so that its edges are met four at a time.
  const int32_t m = other.n;
  const bool packed = m <= kMostPackedCorners;
  float xs[kMostPackedCorners + 1];
  float ys[kMostPackedCorners + 1];
  if (packed) {
    for (int32_t j = 0; j <= m; ++j) {
      xs[j] = other.points[j].x;
      ys[j] = other.points[j].y;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    const common::PointT<float> p = points[i];
    const common::PointT<float> q = points[i + 1];
    // A built outline repeats each corner (every segment adds both ends): such an empty edge is
    // parallel to everything and crosses nothing, on either side.
    if (p.x == q.x && p.y == q.y) continue;
    if (std::max(p.x, q.x) < other.box.minX || std::min(p.x, q.x) > other.box.maxX ||
        std::max(p.y, q.y) < other.box.minY || std::min(p.y, q.y) > other.box.maxY) {
      continue;
    }
    const float ex = q.x - p.x;
    const float ey = q.y - p.y;
    int32_t j = 0;
    if (packed) {
      // Each lane works out one pair exactly as the single pairs below do; almost every pair
      // misses, and the few that pass the tests go through the divisions one by one, in order.
      const Lanes pxs = Splat(p.x), pys = Splat(p.y), exs = Splat(ex), eys = Splat(ey);
      const Lanes zero = Splat(0.0f), tolerance = Splat(kTolerance);
      for (; j + kLanes <= m; j += kLanes) {
        const Lanes rx = LoadLanes(xs + j), ry = LoadLanes(ys + j);
        const Lanes sx = LoadLanes(xs + j + 1), sy = LoadLanes(ys + j + 1);
        const Lanes fx = sx - rx;
        const Lanes fy = sy - ry;
        const Lanes det = exs * fy - eys * fx;
        const Lanes gx = rx - pxs;
        const Lanes gy = ry - pys;
        const Lanes sTimesDet = gx * fy - gy * fx;
        const Lanes tTimesDet = gx * eys - gy * exs;
        const LaneMask empty = (rx == sx) & (ry == sy);
        // A numerator lies strictly between 0 and det exactly when, with det's sign taken off both
        // (negation is exact, and a comparison with a NaN stays false), it lies strictly between 0
        // and |det|; |det| below the tolerance is a parallel pair.
        const LaneMask detSign = AsMask(det) & kSignBit;
        const Lanes size = AsLanes(AsMask(det) & ~kSignBit);
        const Lanes sAlong = AsLanes(AsMask(sTimesDet) ^ detSign);
        const Lanes tAlong = AsLanes(AsMask(tTimesDet) ^ detSign);
        const LaneMask parallel = size < tolerance;
        const LaneMask sBetween = (zero < sAlong) & (sAlong < size);
        const LaneMask tBetween = (zero < tAlong) & (tAlong < size);
        const LaneMask pass = ~empty & ~parallel & sBetween & tBetween;
        if (!AnyLane(pass)) continue;
        for (int32_t k = 0; k < kLanes; ++k)
          if (pass[k] != 0) AddEdgeCrossing(p, ex, ey, sTimesDet[k], tTimesDet[k], det[k], found);
      }
    }
    for (; j < m; ++j) {
      const common::PointT<float> r = other.points[j];
      const common::PointT<float> s = other.points[j + 1];
      if (r.x == s.x && r.y == s.y) continue;
      const float fx = s.x - r.x;
      const float fy = s.y - r.y;
      const float det = ex * fy - ey * fx;
      if (FloatAbs(det) < kTolerance) continue;
      const float gx = r.x - p.x;
      const float gy = r.y - p.y;
      const float sTimesDet = gx * fy - gy * fx;
      const float tTimesDet = gx * ey - gy * ex;
      // Most pairs miss: a quotient whose numerator lies outside the open span from 0 to det is
      // not strictly between 0 and 1 once rounded either, so those pairs are refused before the
      // divisions, with the answer the divisions give.
      if (!StrictlyBetweenZeroAnd(sTimesDet, det) || !StrictlyBetweenZeroAnd(tTimesDet, det)) continue;
      AddEdgeCrossing(p, ex, ey, sTimesDet, tTimesDet, det, found);
    }
  }
  return false;
}

bool Polygon::getExitPoints(float x, float y, std::vector<common::PointT<float>>& found) {
  if (!isInside(x, y)) return false;
  for (int32_t i = 0; i < n; ++i) {
    const float d = lines[i].At(x, y);
    AddFinite(found, x - d * lines[i].a, y - d * lines[i].b);
  }
  return true;
}

bool Polygon::getExitPointsToward(float x, float y, std::vector<common::PointT<float>>& found, float rx, float ry) {
  if (!isInside(x, y)) return false;
  for (int32_t i = 0; i < n; ++i) {
    const float d = lines[i].At(x, y);
    const float e = lines[i].At(rx, ry);
    if (small_obstacle || 2.0f * radius > FloatAbs(e) || (d < 0.0f && 0.0f < e) || (e < 0.0f && 0.0f < d)) {
      AddFinite(found, x - d * lines[i].a, y - d * lines[i].b);
    }
  }
  return true;
}

void Polygon::getEdges(std::vector<FigureSegment>& edges) const {
  edges.clear();
  for (int32_t i = 0; i < n; ++i) edges.push_back({initp[i].x, initp[i].y, initp[i + 1].x, initp[i + 1].y});
}

}  // namespace logic

// The straightening of one planned leg: points pushed off obstacles and split where the ground
// is tight, short detours dropped, free spans replaced by straight runs, corners turned toward
// cheaper and straighter ground, and corners around heavy obstacles widened.
#include <iterator>

#include "logic/Combat/Map.h"
#include "logic/Core/FloatMath.h"
#include "logic/Movement/PathPlanner.h"

using logic::MapPoint;
using logic::MapPointList;
using logic::PathCostContext;

namespace {

// A move below sqrt of this has no direction of its own.
constexpr float kNoDirection = 0.025f;
// Pushes and the walk of subdivide look for at least this clearance.
constexpr int16_t kMinClearance = 1;
constexpr int32_t kMaxSubdivideDepth = 8;
// Two short legs below this around a point make a detour that is dropped.
constexpr float kShortLeg = 24.0f;
// A straight span gets a point every this many units, at most kMaxSpanPoints - 1 of them.
constexpr float kSpanSpacing = 25.0f;
constexpr int32_t kMaxSpanPoints = 100;
constexpr int32_t kSmoothingPasses = 20;
constexpr float kSmoothingTurn = 0.1f;
// A corner's clearance penalty counts as unchanged within this.
constexpr float kSameCost = 0.001f;

MapPoint Sub(MapPoint a, MapPoint b) { return {a.x - b.x, a.y - b.y}; }
MapPoint Add(MapPoint a, MapPoint b) { return {a.x + b.x, a.y + b.y}; }
MapPoint Scale(MapPoint a, float k) { return {a.x * k, a.y * k}; }
float Length(MapPoint a) { return logic::FloatLength(a.x, a.y); }
float Dot(MapPoint a, MapPoint b) { return a.x * b.x + a.y * b.y; }
// a scaled to length 1; a zero vector stays zero.
MapPoint Unit(MapPoint a) {
  const float length = Length(a);
  return length > 0.0f ? MapPoint{a.x / length, a.y / length} : a;
}
// The cosine of the corner at c between the directions toward r and toward u.
float CornerCosine(MapPoint r, MapPoint c, MapPoint u) { return Dot(Unit(Sub(r, c)), Unit(Sub(u, c))); }
// v turned about the origin by the angle whose cosine and sine are given.
MapPoint Turn(MapPoint v, float cosine, float sine) { return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine}; }

bool HasClearance(const MapLayer* layer, MapPoint p) {
  if (layer == nullptr) return false;
  const MapLayer::Cell* cell = layer->GetCellAt(p.x, p.y);
  return cell != nullptr && cell->clearance >= kMinClearance;
}

uint32_t LayerBit(int32_t layer) { return layer >= 0 && layer <= 2 ? 1u << layer : 1u; }

}  // namespace

void PathPlanner::straighten(MapPointList& points, int32_t layer, const PathCostContext& context) const {
  subdivideAll(points, layer);
  if (points.size() < 3) return;
  removeShortDetours(points, layer);
  if (points.size() < 3) return;
  subdivideAll(points, layer);
  straightenSpan(points, points.begin(), std::prev(points.end()), layer);
  for (int32_t pass = 0; pass < kSmoothingPasses; ++pass) {
    if (points.size() < 3) break;
    for (auto q = std::next(points.begin()); std::next(q) != points.end(); ++q) {
      MapPoint& r = *std::prev(q);
      MapPoint& u = *std::next(q);
      if (pass % 2 == 0)
        smoothCorner(r, *q, u, layer, context);
      else
        smoothCorner(u, *q, r, layer, context);
    }
  }
  widenHeavyCorners(points, layer);
}

MapPoint PathPlanner::pushToClearance(MapPoint p, MapPoint d, int32_t layer) const {
  if (Dot(d, d) < kNoDirection) d = MapPoint{2.0f, 5.0f};
  const float length = Length(d);
  const MapPoint normal{-d.y / length, d.x / length};
  const MapLayer* cells = layerOf(layer);
  static constexpr float kSteps[] = {0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f, 4.0f, -4.0f, 5.0f};
  for (float k : kSteps) {
    const MapPoint candidate = Add(p, Scale(normal, k));
    if (HasClearance(cells, candidate)) return candidate;
  }
  return p;
}

void PathPlanner::subdivideAll(MapPointList& points, int32_t layer) const {
  if (points.size() < 2) return;
  for (auto p = points.begin(); std::next(p) != points.end();) {
    const auto q = std::next(p);
    const MapPoint d = Sub(*q, *p);
    *p = pushToClearance(*p, d, layer);
    *q = pushToClearance(*q, d, layer);
    subdivide(points, p, q, 0, layer);
    p = q;
  }
}

void PathPlanner::subdivide(MapPointList& points, MapPointList::iterator p, MapPointList::iterator q, int32_t depth,
                            int32_t layer) const {
  const MapPoint from = *p;
  const MapPoint to = *q;
  const MapPoint d = Sub(to, from);
  if (depth > kMaxSubdivideDepth || Dot(d, d) < kNoDirection) return;
  const MapPoint u = Unit(d);
  const MapLayer* cells = layerOf(layer);
  bool tight = false;
  // Each step comes one unit nearer; the length bounds the walk where floats grow too coarse.
  const float steps = Length(d) + 2.0f;
  MapPoint x = Add(from, u);
  for (float step = 0.0f; step < steps && liesBetween(from, to, x); step += 1.0f, x = Add(x, u)) {
    if (!HasClearance(cells, x)) {
      tight = true;
      break;
    }
  }
  if (!tight) return;
  const MapPoint middle = pushToClearance(Scale(Add(from, to), 0.5f), u, layer);
  const uint32_t bit = LayerBit(layer);
  if (isSegmentBlocked(from, middle, bit, kSmallObstacle) || isSegmentBlocked(to, middle, bit, kSmallObstacle)) return;
  const auto m = points.insert(q, middle);
  subdivide(points, p, m, depth + 1, layer);
  subdivide(points, m, q, depth + 1, layer);
}

void PathPlanner::removeShortDetours(MapPointList& points, int32_t layer) const {
  const uint32_t bit = LayerBit(layer);
  auto p = points.begin();
  while (points.size() > 2 && p != points.end() && std::next(p) != points.end() &&
         std::next(p, 2) != points.end()) {
    const auto q = std::next(p);
    const auto r = std::next(q);
    if (Length(Sub(*q, *p)) < kShortLeg && Length(Sub(*r, *q)) < kShortLeg && !isLegBlocked(*p, *r, bit))
      points.erase(q);
    else
      p = q;
  }
}

void PathPlanner::straightenSpan(MapPointList& points, MapPointList::iterator first, MapPointList::iterator last,
                                 int32_t layer) const {
  if (first == last) return;
  if (isLegBlocked(*first, *last, LayerBit(layer))) {
    auto forward = first;
    auto backward = last;
    while (forward != backward) {
      ++forward;
      if (forward == backward) break;
      --backward;
    }
    if (forward == first || forward == last) return;
    straightenSpan(points, first, forward, layer);
    straightenSpan(points, forward, last, layer);
    return;
  }
  points.erase(std::next(first), last);
  const MapPoint f = *first;
  const MapPoint g = *last;
  if (Length(Sub(g, f)) < kSpanSpacing) return;
  const MapPoint v = Unit(Sub(g, f));
  for (int32_t k = 1; k < kMaxSpanPoints; ++k) {
    const MapPoint added = Add(f, Scale(v, kSpanSpacing * static_cast<float>(k)));
    if (Length(Sub(g, added)) < kSpanSpacing) break;
    points.insert(last, added);
  }
}

void PathPlanner::smoothCorner(MapPoint pivot, MapPoint& point, MapPoint other, int32_t layer,
                               const PathCostContext& context) const {
  static const float kCos = logic::FloatCos(kSmoothingTurn);
  static const float kSin = logic::FloatSin(kSmoothingTurn);
  const float cost = clearancePenalty(context, point);
  const float straightness = CornerCosine(pivot, point, other);
  const auto better = [&](MapPoint candidate) {
    const float candidateCost = clearancePenalty(context, candidate);
    return candidateCost < cost - kSameCost ||
           (candidateCost < cost + kSameCost && CornerCosine(pivot, candidate, other) < straightness);
  };
  const MapPoint arm = Sub(point, pivot);
  MapPoint candidate = Add(pivot, Turn(arm, kCos, kSin));
  if (!better(candidate)) {
    candidate = Add(pivot, Turn(arm, kCos, -kSin));
    if (!better(candidate)) return;
  }
  const uint32_t bit = LayerBit(layer);
  if (isLegBlocked(pivot, candidate, bit) || isLegBlocked(candidate, other, bit)) return;
  point = candidate;
}

void PathPlanner::widenHeavyCorners(MapPointList& points, int32_t layer) const {
  if (points.size() < 3) return;
  const uint32_t heavy = LayerBit(layer) | kGrowHeavyGraph;
  const auto clear = [&](MapPoint a, MapPoint b) { return !isSegmentBlocked(a, b, heavy, 0); };
  for (auto q = std::next(points.begin()); std::next(q) != points.end(); ++q) {
    const MapPoint r = *std::prev(q);
    const MapPoint u = *std::next(q);
    if (clear(r, u)) continue;
    const MapPoint corner = *q;
    const MapPoint a = Unit(Sub(r, corner));
    const MapPoint b = Unit(Sub(u, corner));
    const MapPoint h = Unit(Add(a, b));
    const MapPoint side = a.y * h.x - a.x * h.y > 0.0f ? MapPoint{-h.y, h.x} : MapPoint{h.y, -h.x};
    // From 4 along the bisector down to -4, the first place with 10 units of room across it.
    for (int32_t i = 0; i <= 16; ++i) {
      const float n = 4.0f - 0.5f * static_cast<float>(i);
      const MapPoint centre = Add(corner, Scale(h, n));
      if (!clear(Add(centre, Scale(side, 5.0f)), Sub(centre, Scale(side, 5.0f)))) continue;
      for (float back : {5.0f, 2.0f}) {
        const MapPoint base = Add(corner, Scale(h, n - back));
        const MapPoint near = Add(base, Scale(side, 4.0f));
        const MapPoint far = Sub(base, Scale(side, 4.0f));
        if (!clear(near, far)) continue;
        points.insert(q, near);
        *q = far;
        break;
      }
      break;
    }
  }
}

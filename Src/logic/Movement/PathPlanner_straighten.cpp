// The straightening of one planned leg: points pushed off obstacles and split where the ground
// is tight, short detours dropped, free spans replaced by straight runs, corners turned toward
// cheaper and straighter ground, and corners around heavy obstacles widened.
#include <iterator>
#include <list>

#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/PathPlanner.h"

using logic::PathCostContext;

namespace {

// A move below sqrt of this has no direction of its own.
constexpr float kNoDirection = 0.025f;
// Pushes and the walk of subdivide look for at least this clearance.
constexpr int16_t kMinClearance = 1;
// The first split is at depth 0 and depth 8 may still split, so one pair gains at most 1 + 2 + ...
// + 256 = 511 points.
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

common::PointT<float> Sub(common::PointT<float> a, common::PointT<float> b) { return {a.x - b.x, a.y - b.y}; }
common::PointT<float> Add(common::PointT<float> a, common::PointT<float> b) { return {a.x + b.x, a.y + b.y}; }
common::PointT<float> Scale(common::PointT<float> a, float k) { return {a.x * k, a.y * k}; }
float Length(common::PointT<float> a) { return logic::FloatLength(a.x, a.y); }
float Dot(common::PointT<float> a, common::PointT<float> b) { return a.x * b.x + a.y * b.y; }
// a scaled to length 1; a zero vector stays zero.
common::PointT<float> Unit(common::PointT<float> a) {
  const float length = Length(a);
  return length > 0.0f ? common::PointT<float>{a.x / length, a.y / length} : a;
}
// The cosine of the corner at c between the directions toward r and toward u.
float CornerCosine(common::PointT<float> r, common::PointT<float> c, common::PointT<float> u) {
  return Dot(Unit(Sub(r, c)), Unit(Sub(u, c)));
}
// v turned about the origin by the angle whose cosine and sine are given.
common::PointT<float> Turn(common::PointT<float> v, float cosine, float sine) {
  return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine};
}

// A point outside the layer, or a missing layer, counts as tight: pushes pass over it and
// subdivide tries to split there.
bool HasClearance(const MapLayer* layer, common::PointT<float> p) {
  if (layer == nullptr) return false;
  const MapLayer::Cell* cell = layer->GetCellAt(p.x, p.y);
  return cell != nullptr && cell->clearance >= kMinClearance;
}

// An unknown layer gets the bit of layer 0, matching the layer that layerOf falls back to. Layer 2
// gives 4.
uint32_t LayerBit(int32_t layer) { return layer >= 0 && layer <= 2 ? 1u << layer : 1u; }

}  // namespace

// The order matters: the points added by subdivideAll are the places where straightenSpan can
// later split a blocked leg, and smoothing works on what that leaves. Only the two subdivideAll
// calls may move the leg's first and last points; the later steps change just the points between
// them.
void PathPlanner::straighten(std::list<common::PointT<float>>& points, int32_t layer,
                             const PathCostContext& context) const {
  subdivideAll(points, layer);
  if (points.size() < 3) return;
  removeShortDetours(points, layer);
  if (points.size() < 3) return;
  // Dropping detours leaves longer legs that may again cross tight ground, so the split is
  // repeated.
  subdivideAll(points, layer);
  // Both iterators stay valid throughout, since a list keeps its other nodes when points strictly
  // between them are erased or inserted.
  straightenSpan(points, points.begin(), std::prev(points.end()), layer);
  for (int32_t pass = 0; pass < kSmoothingPasses; ++pass) {
    if (points.size() < 3) break;
    for (auto q = std::next(points.begin()); std::next(q) != points.end(); ++q) {
      // References into the list, so a corner moved here is already in its new place when the next
      // corner is handled.
      common::PointT<float>& r = *std::prev(q);
      common::PointT<float>& u = *std::next(q);
      // The pivot alternates between the previous and the next point. A turn keeps the distance to
      // its pivot, so using one side alone would never change the length of that leg by the
      // corner's own move.
      if (pass % 2 == 0)
        smoothCorner(r, *q, u, layer, context);
      else
        smoothCorner(u, *q, r, layer, context);
    }
  }
  widenHeavyCorners(points, layer);
}

// Tries the point itself first, then places ever farther to both sides. For d = (10, 0) the normal
// is (0, 1), so the candidates are p, one unit up, one unit down, two units up and so on. The
// result may still be tight when none fits.
common::PointT<float> PathPlanner::pushToClearance(common::PointT<float> p, common::PointT<float> d,
                                                   int32_t layer) const {
  if (Dot(d, d) < kNoDirection) d = common::PointT<float>{2.0f, 5.0f};
  const float length = Length(d);
  const common::PointT<float> normal{-d.y / length, d.x / length};
  const MapLayer* cells = layerOf(layer);
  static constexpr float kSteps[] = {0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f, 4.0f, -4.0f, 5.0f};
  for (float k : kSteps) {
    const common::PointT<float> candidate = Add(p, Scale(normal, k));
    if (HasClearance(cells, candidate)) return candidate;
  }
  return p;
}

void PathPlanner::subdivideAll(std::list<common::PointT<float>>& points, int32_t layer) const {
  if (points.size() < 2) return;
  for (auto p = points.begin(); std::next(p) != points.end();) {
    const auto q = std::next(p);
    // Taken before either end moves, so both are pushed along the same normal. A shared point is
    // pushed again as the start of the next pair, but stays put if it already has clearance.
    const common::PointT<float> d = Sub(*q, *p);
    *p = pushToClearance(*p, d, layer);
    *q = pushToClearance(*q, d, layer);
    subdivide(points, p, q, 0, layer);
    // Continues at the old neighbour, so the points that subdivide put between are not visited
    // again.
    p = q;
  }
}

// Works on copies of the end coordinates and never moves p or q; it only inserts between them.
// Recursion ends when a half has clearance all along, is too short, is cut off by an obstacle or
// is too deep.
void PathPlanner::subdivide(std::list<common::PointT<float>>& points, std::list<common::PointT<float>>::iterator p,
                            std::list<common::PointT<float>>::iterator q, int32_t depth, int32_t layer) const {
  const common::PointT<float> from = *p;
  const common::PointT<float> to = *q;
  const common::PointT<float> d = Sub(to, from);
  if (depth > kMaxSubdivideDepth || Dot(d, d) < kNoDirection) return;
  const common::PointT<float> u = Unit(d);
  const MapLayer* cells = layerOf(layer);
  bool tight = false;
  // Each step comes one unit nearer; the length bounds the walk where floats grow too coarse.
  const float steps = Length(d) + 2.0f;
  // The walk starts one unit in, so the clearance of from itself is not tested here.
  common::PointT<float> x = Add(from, u);
  for (float step = 0.0f; step < steps && liesBetween(from, to, x); step += 1.0f, x = Add(x, u)) {
    if (!HasClearance(cells, x)) {
      tight = true;
      break;
    }
  }
  if (!tight) return;
  // u has length 1, so the push is across the leg and never falls back to the default direction,
  // even for a short leg.
  const common::PointT<float> middle = pushToClearance(Scale(Add(from, to), 0.5f), u, layer);
  const uint32_t bit = LayerBit(layer);
  // Both halves are tested before the insertion, so a refused split leaves the list as it was.
  if (isSegmentBlocked(from, middle, bit, kSmallObstacle) || isSegmentBlocked(to, middle, bit, kSmallObstacle)) return;
  const auto m = points.insert(q, middle);
  subdivide(points, p, m, depth + 1, layer);
  subdivide(points, m, q, depth + 1, layer);
}

// After a removal p stays, so its new neighbour is tested at once and a run of close points can
// collapse into one leg. It ends when a leg reaches 24 or the shortcut is blocked; only then does
// p advance.
void PathPlanner::removeShortDetours(std::list<common::PointT<float>>& points, int32_t layer) const {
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

// Needs first to come before last in the list, or to equal it. A blocked span of two neighbours is
// kept as it is, since there is no point to split at.
void PathPlanner::straightenSpan(std::list<common::PointT<float>>& points,
                                 std::list<common::PointT<float>>::iterator first,
                                 std::list<common::PointT<float>>::iterator last, int32_t layer) const {
  if (first == last) return;
  if (isLegBlocked(*first, *last, LayerBit(layer))) {
    auto forward = first;
    auto backward = last;
    // The two iterators close in from both ends to find the middle without counting. For points A
    // B C D they meet at C, giving the spans A-C and C-D.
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
  const common::PointT<float> f = *first;
  const common::PointT<float> g = *last;
  if (Length(Sub(g, f)) < kSpanSpacing) return;
  const common::PointT<float> v = Unit(Sub(g, f));
  for (int32_t k = 1; k < kMaxSpanPoints; ++k) {
    const common::PointT<float> added = Add(f, Scale(v, kSpanSpacing * static_cast<float>(k)));
    // Stops before a point would land within 25 of the end, so the last gap is usually the
    // longest. A span of 60 gets a point at 25 only: one at 50 would leave just 10.
    if (Length(Sub(g, added)) < kSpanSpacing) break;
    points.insert(last, added);
  }
}

// The turn keeps the length of the arm: with an arm of 10 the point moves by about 1 unit. Only
// point is written, and only after all tests pass.
void PathPlanner::smoothCorner(common::PointT<float> pivot, common::PointT<float>& point, common::PointT<float> other,
                               int32_t layer, const PathCostContext& context) const {
  static const float kCos = logic::FloatCos(kSmoothingTurn);
  static const float kSin = logic::FloatSin(kSmoothingTurn);
  const float cost = clearancePenalty(context, point);
  const float straightness = CornerCosine(pivot, point, other);
  const auto better = [&](common::PointT<float> candidate) {
    const float candidateCost = clearancePenalty(context, candidate);
    // A smaller cosine means a straighter corner, with -1 for a straight line. Cheaper ground wins
    // even if the corner gets sharper.
    return candidateCost < cost - kSameCost ||
           (candidateCost < cost + kSameCost && CornerCosine(pivot, candidate, other) < straightness);
  };
  const common::PointT<float> arm = Sub(point, pivot);
  common::PointT<float> candidate = Add(pivot, Turn(arm, kCos, kSin));
  if (!better(candidate)) {
    // The opposite turn is tried only when the first is no better; a better first turn that proves
    // blocked ends the attempt.
    candidate = Add(pivot, Turn(arm, kCos, -kSin));
    if (!better(candidate)) return;
  }
  const uint32_t bit = LayerBit(layer);
  if (isLegBlocked(pivot, candidate, bit) || isLegBlocked(candidate, other, bit)) return;
  point = candidate;
}

void PathPlanner::widenHeavyCorners(std::list<common::PointT<float>>& points, int32_t layer) const {
  if (points.size() < 3) return;
  // Both bits are required together, so obstacles that carry only one of them do not count here.
  const uint32_t heavy = LayerBit(layer) | kGrowHeavyGraph;
  const auto clear = [&](common::PointT<float> a, common::PointT<float> b) {
    return !isSegmentBlocked(a, b, heavy, 0);
  };
  for (auto q = std::next(points.begin()); std::next(q) != points.end(); ++q) {
    const common::PointT<float> r = *std::prev(q);
    const common::PointT<float> u = *std::next(q);
    if (clear(r, u)) continue;
    const common::PointT<float> corner = *q;
    const common::PointT<float> a = Unit(Sub(r, corner));
    const common::PointT<float> b = Unit(Sub(u, corner));
    // Points from the corner into the bend, between the two legs, toward the chord that was found
    // blocked.
    const common::PointT<float> h = Unit(Add(a, b));
    // Picks the perpendicular that leans toward the previous point r, so that near followed by far
    // keeps the order of travel.
    const common::PointT<float> side =
        a.y * h.x - a.x * h.y > 0.0f ? common::PointT<float>{-h.y, h.x} : common::PointT<float>{h.y, -h.x};
    // From 4 along the bisector down to -4, the first place with 10 units of room across it.
    for (int32_t i = 0; i <= 16; ++i) {
      const float n = 4.0f - 0.5f * static_cast<float>(i);
      const common::PointT<float> centre = Add(corner, Scale(h, n));
      if (!clear(Add(centre, Scale(side, 5.0f)), Sub(centre, Scale(side, 5.0f)))) continue;
      // Backs away from the place found, against the bisector: from n = 4 the new points lie at
      // -1, or at 2 if that is blocked. If both fail, the corner stays as it was.
      for (float back : {5.0f, 2.0f}) {
        const common::PointT<float> base = Add(corner, Scale(h, n - back));
        const common::PointT<float> near = Add(base, Scale(side, 4.0f));
        const common::PointT<float> far = Sub(base, Scale(side, 4.0f));
        if (!clear(near, far)) continue;
        // The old corner becomes far and near goes in front of it, so the loop goes on with far as
        // the previous point of the next corner.
        points.insert(q, near);
        *q = far;
        break;
      }
      break;
    }
  }
}

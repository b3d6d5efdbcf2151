// Routing on the road graph: the shortest route between two road points, and a leg's detour
// along the roads.
#include <cstdint>
#include <list>
#include <queue>
#include <vector>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Orders/GridSegmentWalker.h"

namespace logic {

namespace {

// An improvement of a road point's distance smaller than this does not count.
constexpr float kImprovement = 0.025f;
// The map property of small obstacles, which do not keep a leg from the road.
constexpr int32_t kSmallObstacle = 0x800000;

// A queued road point: the smallest distance first, then the one queued first.
struct Queued {
  int32_t index;
  float distance;
  uint64_t order;
};
struct LaterFirst {
  bool operator()(const Queued& a, const Queued& b) const {
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order > b.order;
  }
};

float Distance(common::PointT<float> a, common::PointT<float> b) { return FloatLength(a.x - b.x, a.y - b.y); }

// Whether the road point `from` lies behind `toward` as seen along the road to `next`: the angle
// between from -> next and from -> toward is at most 0.375 pi. A zero vector is not normalised,
// so its product is 0.
bool Behind(common::PointT<float> from, common::PointT<float> next, common::PointT<float> toward) {
  static const float kLimit = FloatCos(0.375f * kPi);
  float ax = next.x - from.x, ay = next.y - from.y;
  float bx = toward.x - from.x, by = toward.y - from.y;
  const float la = FloatLength(ax, ay);
  const float lb = FloatLength(bx, by);
  if (la > 0.0f) ax /= la, ay /= la;
  if (lb > 0.0f) bx /= lb, by /= lb;
  return ax * bx + ay * by >= kLimit;
}

}  // namespace

float RoadsMap::findRoute(int32_t start, int32_t goal, std::list<int32_t>& route) const {
  const size_t count = m_RoadPoints.size();
  const bool goalInside = goal >= 0 && size_t(goal) < count && m_Connections.size() == count;
  const bool startInside = start >= 0 && size_t(start) < count && m_Connections.size() == count;
  if (!goalInside) return kNoRoute;
  std::vector<float> dist(count, kNoRoute);
  std::vector<int32_t> prev(count, -1);
  if (startInside) {
    std::priority_queue<Queued, std::vector<Queued>, LaterFirst> queue;
    uint64_t queued = 0;
    dist[size_t(start)] = 0.0f;
    queue.push({start, 0.0f, queued++});
    while (!queue.empty()) {
      const Queued top = queue.top();
      queue.pop();
      if (top.index == goal) break;
      if (top.distance > dist[size_t(top.index)] + kImprovement) continue;  // stale
      for (int32_t next : m_Connections[size_t(top.index)]) {
        const float f = top.distance + ConnectionLength(top.index, next);
        if (f <= dist[size_t(next)] - kImprovement) {
          dist[size_t(next)] = f;
          prev[size_t(next)] = top.index;
          queue.push({next, f, queued++});
        }
      }
    }
  }
  std::list<int32_t> found;
  for (int32_t at = goal; at != -1 && found.size() < kMaxRouteIndices; at = prev[size_t(at)]) found.push_front(at);
  route.splice(route.end(), found);
  return dist[size_t(goal)];
}

void RoadsMap::routeAlongRoads(int32_t layer, std::list<common::PointT<float>>& points,
                               const GridSegmentWalker& walker) const {
  if (points.size() < 2) return;
  auto entry = points.begin();
  int32_t start = -1;
  for (; entry != points.end(); ++entry)
    if ((start = findNearestPoint(entry->x, entry->y, kReachRadius)) >= 0) break;
  if (start < 0) return;
  auto exit = std::prev(points.end());
  int32_t goal = -1;
  for (; exit != entry; --exit)
    if ((goal = findNearestPoint(exit->x, exit->y, kReachRadius)) >= 0) break;
  if (exit == entry || goal == start) return;

  std::list<int32_t> route;
  findRoute(start, goal, route);
  // A route cut short at its length limit does not begin at the entry's road point: no route.
  if (route.empty() || route.back() != goal || route.front() != start) return;
  const common::PointT<float> e = *entry;
  const common::PointT<float> x = *exit;
  while (route.size() >= 2 &&
         Behind(m_RoadPoints[size_t(route.front())], m_RoadPoints[size_t(*std::next(route.begin()))], e))
    route.pop_front();
  while (route.size() >= 2 &&
         Behind(m_RoadPoints[size_t(route.back())], m_RoadPoints[size_t(*std::prev(route.end(), 2))], x))
    route.pop_back();
  if (route.size() < 2) return;

  const common::PointT<float> first = m_RoadPoints[size_t(route.front())];
  const common::PointT<float> last = m_RoadPoints[size_t(route.back())];
  const int32_t layerBit = layer >= 0 && layer < 3 ? 1 << layer : 1;
  if (walker.walk(e.x, e.y, first.x, first.y, layerBit, kSmallObstacle) ||
      walker.walk(x.x, x.y, last.x, last.y, layerBit, kSmallObstacle))
    return;

  float detour = Distance(e, first) + Distance(x, last);
  for (auto it = route.begin(); std::next(it) != route.end(); ++it) detour += ConnectionLength(*it, *std::next(it));
  float straight = 0.0f;
  for (auto it = entry; it != exit; ++it) straight += Distance(*it, *std::next(it));
  if (detour > 2.0f * straight + 30.0f) return;

  points.erase(std::next(entry), exit);
  for (int32_t index : route) points.insert(exit, m_RoadPoints[size_t(index)]);
}

}  // namespace logic

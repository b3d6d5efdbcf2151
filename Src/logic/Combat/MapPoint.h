#pragma once
// logic::MapPoint: a point of the map plane in map units, as the placement searches, the map's
// descent chains, paths and roads answer it. MapPointList: an ordered list of them (a route's
// corners, a path's waypoints).
// Rules: a plain value, any thread.
#include <list>

namespace kv {
class Archive;
}  // namespace kv

namespace logic {

struct MapPoint {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }
  // "x", "y".
  void Serialize(kv::Archive& ar);
};

using MapPointList = std::list<MapPoint>;

}  // namespace logic

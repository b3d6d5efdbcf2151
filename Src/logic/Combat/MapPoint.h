#pragma once
// logic::MapPoint: a point of the map plane in map units, as the placement searches answer it.
// Rules: a plain value, any thread.
#include "zorez/Archive/Archive.h"

namespace logic {

struct MapPoint {
  float x = 0.0f;
  float y = 0.0f;
  // "x", "y".
  void Serialize(kv::Archive& ar) { ar.Member("x", x).Member("y", y); }
  friend bool operator==(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }
};

}  // namespace logic

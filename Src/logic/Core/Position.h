#pragma once
// logic::Position: a point of the battlefield with a heading in radians, kept in [-pi, pi).
// Rules: a plain value, any thread.
#include "zorez/Archive/Archive.h"

namespace logic {

struct Position {
  static constexpr const char* kTypeName = "struct logic::Position";
  float x = 0.0f;
  float y = 0.0f;
  float heading = 0.0f;

  // "x", "y", "heading".
  void Serialize(kv::Archive& ar) { ar.Member("x", x).Member("y", y).Member("heading", heading); }
  friend bool operator==(const Position& a, const Position& b) {
    return a.x == b.x && a.y == b.y && a.heading == b.heading;
  }
};

}  // namespace logic

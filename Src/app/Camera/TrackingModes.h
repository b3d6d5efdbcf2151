#pragma once
// app::TrackingModes: what a scripted scene's camera maneuver attaches to and follows, from its
// algorithm (algType) and its tracking sub-type (attachType: 0, 1 unit, 2 weapon).
// Rules: pure; any thread.
#include <cstdint>

namespace app {

class FancyManeuver;

struct TrackingModes {
  // Sets attachKind and followFlags: algorithm 1 attaches to the map and follows nothing,
  // whatever the sub-type; algorithm 2 with sub-type 1 a unit, 2 a weapon, following position
  // and angle, 0 a unit following nothing; algorithm 3 the same but following the position only.
  // Any other algorithm leaves the maneuver as it is (true); a sub-type outside 0-2 with
  // algorithm 2 or 3 answers false and changes nothing.
  static bool Resolve(FancyManeuver& maneuver);
};

}  // namespace app

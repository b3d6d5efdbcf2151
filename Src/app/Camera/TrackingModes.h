#pragma once
// app::TrackingModes: the two tracking values of a camera move from its tracking mode (the
// maneuver's algType: 1 trajectory, 2 static, 3 trajectory tracking a unit) and its attaching
// type (0, 1, 2). Rules: pure; any thread.
#include <cstdint>

namespace app {

class FancyManeuver;

struct TrackingModes {
  // Sets the maneuver's trackingFirst and trackingSecond: mode 1 gives (3, 0); modes 2 and 3
  // give (attach 1 -> 1, attach 2 -> 2, attach 0 -> 1) and a second value of 3 for mode 2 and 1
  // for mode 3, except that attach 0 gives 0. false, and nothing changed, for a mode or attaching
  // type outside the table.
  static bool Resolve(FancyManeuver& maneuver);
};

}  // namespace app

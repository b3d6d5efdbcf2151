#include "app/Camera/TrackingModes.h"

#include "app/Camera/FancyManeuver.h"

namespace app {

bool TrackingModes::Resolve(FancyManeuver& maneuver) {
  struct Values {
    int32_t first;
    int32_t second;
  };
  // Rows: tracking modes 1 to 3; columns: attaching types 0 to 2.
  static constexpr Values kTable[3][3] = {
      {{3, 0}, {3, 0}, {3, 0}},
      {{1, 0}, {1, 3}, {2, 3}},
      {{1, 0}, {1, 1}, {2, 1}},
  };
  const int32_t mode = maneuver.algType;
  const int32_t attach = maneuver.attachType;
  if (mode < 1 || mode > 3 || attach < 0 || attach > 2) return false;
  const Values& values = kTable[mode - 1][attach];
  maneuver.trackingFirst = values.first;
  maneuver.trackingSecond = values.second;
  return true;
}

}  // namespace app

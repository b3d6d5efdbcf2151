/*
 * Derives what a maneuver is attached to and what it follows from two of its fields, checking the
 * sub-type before writing anything.
 */
#include "app/Camera/TrackingModes.h"

#include "app/Camera/FancyManeuver.h"

namespace app {

bool TrackingModes::Resolve(FancyManeuver& maneuver) {
  const int32_t algorithm = maneuver.algType;
  if (algorithm == FancyManeuver::kAlongTrajectory) {
    maneuver.attachKind = FancyManeuver::kAttachMap;
    maneuver.followFlags = 0;
    return true;
  }
  if (algorithm != FancyManeuver::kClosingUp && algorithm != FancyManeuver::kOverForces) return true;
  const int32_t sub = maneuver.attachType;
  if (sub < 0 || sub > 2) return false;
  // Kept apart from the attach kind because sub-type 0 drops it: algorithm 2 ends with kAttachUnit
  // and flags 0 for sub-type 0, but with kAttachWeapon and both flags for sub-type 2.
  const int32_t follows = algorithm == FancyManeuver::kClosingUp
                              ? FancyManeuver::kFollowPoint | FancyManeuver::kFollowAngle
                              : FancyManeuver::kFollowPoint;
  maneuver.attachKind = sub == 2 ? FancyManeuver::kAttachWeapon : FancyManeuver::kAttachUnit;
  maneuver.followFlags = sub == 0 ? 0 : follows;
  return true;
}

}  // namespace app

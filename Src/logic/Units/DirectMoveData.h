#pragma once
// logic::MoveSample and logic::DirectMoveData: the timed poses a unit follows. The trajectory
// builders and the traffic controller fill them, the unit reads its pose from them and the
// movement reviewer advances along them.
// Rules: plain values, logic thread.
#include <vector>

#include "logic/Core/Position.h"
#include "zorez/Archive/Archive.h"

namespace logic {

// One pose of a planned motion: x, y (map units), heading (radians, in [-pi, pi)) and time, the
// seconds taken from the previous sample (the first sample of a list carries the time step).
struct MoveSample {
  float x = 0.0f;
  float y = 0.0f;
  float heading = 0.0f;
  float time = 0.0f;
  // A pair: the pose, then the time.
  void Serialize(kv::Archive& ar) {
    Position pose{x, y, heading};
    ar.Member("first", pose).Member("second", time);
    x = pose.x;
    y = pose.y;
    heading = pose.heading;
  }
};

using MoveSampleList = std::vector<MoveSample>;

// A unit's planned motion: the samples, the seconds already travelled along them and the seconds
// after which the motion ends.
struct DirectMoveData {
  MoveSampleList aLocalTraj;
  float progressTime = 0.0f;
  float stopTime = 0.0f;
  // "aLocalTraj", "progressTime", "stopTime".
  void Serialize(kv::Archive& ar) {
    ar.Member("aLocalTraj", aLocalTraj).Member("progressTime", progressTime).Member("stopTime", stopTime);
  }
};

}  // namespace logic

#pragma once
// logic::MoveSample and logic::DirectMoveData: the timed poses a unit follows. The trajectory
// builders and the traffic controller fill them, the unit reads its pose from them and the
// movement reviewer advances along them.
// Rules: plain values, logic thread.
#include <vector>

namespace logic {

// One pose of a planned motion: x, y (map units), heading (radians, in [-pi, pi)) and time, the
// seconds taken from the previous sample (the first sample of a list carries the time step).
struct MoveSample {
  float x = 0.0f;
  float y = 0.0f;
  float heading = 0.0f;
  float time = 0.0f;
};

using MoveSampleList = std::vector<MoveSample>;

// A unit's planned motion: the samples, the seconds already travelled along them and the seconds
// after which the motion ends.
struct DirectMoveData {
  MoveSampleList aLocalTraj;
  float progressTime = 0.0f;
  float stopTime = 0.0f;
};

}  // namespace logic

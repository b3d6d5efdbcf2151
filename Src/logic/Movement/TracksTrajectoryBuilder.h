#pragma once
// logic::TracksTrajectoryBuilder: the local trajectory builder of tracked vehicles (any traj_builder other than
// "Wheel", "Feet" and "Towed"): they turn in place, may reverse, and restart from rest when their velocity points more
// than 60 degrees off the goal. Rules: as logic::LocalTrajectoryBuilder.
#include "logic/Movement/LocalTrajectoryBuilder.h"

namespace logic {

class TracksTrajectoryBuilder : public LocalTrajectoryBuilder {
 public:
  // At most int(20.5 / (dt + 0.025)) samples, clamped to [10, 100] (26 at dt 0.75, 74 at 0.25).
  int32_t getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit, bool backward, float dt,
                                      MoveSampleList& samples) const override;
  // One step of this kind's step model from cur toward goal.
  static MoveSample CalculatePosition(const UnitStateInfo& state, const MoveSample& cur, const Position& goal,
                                      const float velocity[2], float speedLimit, bool backward, float dt);
};

}  // namespace logic

#pragma once
// logic::GunsTrajectoryBuilder: the local trajectory builder of towed guns (traj_builder "Towed"): pushed guns turn in
// place and may be moved rear first. Rules: as logic::LocalTrajectoryBuilder.
#include "logic/Movement/LocalTrajectoryBuilder.h"

namespace logic {

class GunsTrajectoryBuilder : public LocalTrajectoryBuilder {
 public:
  // At most 30 samples.
  int32_t getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit, bool backward, float dt,
                                      MoveSampleList& samples) const override;
  // One step of this kind's step model from cur toward goal.
  static MoveSample CalculatePosition(const UnitStateInfo& state, const MoveSample& cur, const Position& goal,
                                      const float velocity[2], float speedLimit, bool backward, float dt);
};

}  // namespace logic

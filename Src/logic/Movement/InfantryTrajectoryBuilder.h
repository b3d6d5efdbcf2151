#pragma once
// logic::InfantryTrajectoryBuilder: the local trajectory builder of infantry (traj_builder "Feet"): soldiers turn in
// place and ignore the backward flag. Rules: as logic::LocalTrajectoryBuilder.
#include "logic/Movement/LocalTrajectoryBuilder.h"

namespace logic {

class InfantryTrajectoryBuilder : public LocalTrajectoryBuilder {
 public:
  // At most 30 samples; backward is ignored.
  int32_t getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit, bool backward, float dt,
                                      MoveSampleList& samples) const override;
  // One step of this kind's step model from cur toward goal.
  static MoveSample CalculatePosition(const UnitStateInfo& state, const MoveSample& cur, const Position& goal,
                                      const float velocity[2], float speedLimit, bool backward, float dt);
};

}  // namespace logic

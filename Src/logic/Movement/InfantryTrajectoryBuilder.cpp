#include "logic/Movement/InfantryTrajectoryBuilder.h"

namespace logic {

namespace {

// Never reverses, keeps its speed through sharp turns, shortens the last step even while only turning.
constexpr LocalTrajectoryBuilder::StepRules kRules = {false, false, false, true, ""};

}  // namespace

MoveSample InfantryTrajectoryBuilder::CalculatePosition(const UnitStateInfo& state, const MoveSample& cur,
                                                        const Position& goal, const float velocity[2], float speedLimit,
                                                        bool backward, float dt) {
  return StepToward(kRules, state, cur, goal, velocity, speedLimit, backward, dt);
}

int32_t InfantryTrajectoryBuilder::getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit,
                                                               bool backward, float dt, MoveSampleList& samples) const {
  return BuildStepwise(unitID, goal, speedLimit, backward, dt, 30, &CalculatePosition, samples);
}

}  // namespace logic

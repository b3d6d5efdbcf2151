#include "logic/Movement/TracksTrajectoryBuilder.h"

namespace logic {

namespace {

// Reverses when asked, logs turns beyond pi, restarts after a sharp turn, shortens only a moving last step.
constexpr LocalTrajectoryBuilder::StepRules kRules = {true, true, true, false,
                                                      "TracksTrajectoryBuilder::CalculatePosition incorrect angle"};

// The step budget of a build with time step dt.
int32_t TrackBudget(float dt) {
  const float steps = 20.5f / (dt + 0.025f);
  if (!(steps >= 10.0f)) return 10;  // also a NaN step
  if (steps >= 100.0f) return 100;
  return static_cast<int32_t>(steps);
}

}  // namespace

MoveSample TracksTrajectoryBuilder::CalculatePosition(const UnitStateInfo& state, const MoveSample& cur,
                                                      const Position& goal, const float velocity[2], float speedLimit,
                                                      bool backward, float dt) {
  return StepToward(kRules, state, cur, goal, velocity, speedLimit, backward, dt);
}

int32_t TracksTrajectoryBuilder::getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit,
                                                             bool backward, float dt, MoveSampleList& samples) const {
  return BuildStepwise(unitID, goal, speedLimit, backward, dt, TrackBudget(dt), &CalculatePosition, samples);
}

}  // namespace logic
